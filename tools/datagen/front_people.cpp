/** @file front_people.cpp Painted people of the briefings and screens: generals' portraits and the pointing hands. */
#include "front_people.h"

#include <cmath>

#include "rng.h"

namespace datagen {

namespace {

// Paints people as stacks of ellipses, strokes, polygons and fills laid from back to front, so the
// order of the calls decides what stays visible. Portraits are laid out in a 180-unit square and
// scaled to the size asked for, while hands use fixed pixel offsets from the finger tip. Both take
// their cloth colour from coat_of.
const colour SKIN{226, 182, 146}, SKIN_SHADE{176, 126, 96};
const colour UNION_COAT{34, 50, 110}, CONFED_COAT{128, 128, 120};
const colour GOLD{220, 176, 70};

colour coat_of(int side) { return side == 0 ? UNION_COAT : CONFED_COAT; }

}  // namespace

// The seed reaches only the hair colour and the beard's size; the pose, coat and hat follow from
// `side`.
void paint_portrait(paint_canvas& c, int x0, int y0, int size, int side, uint64_t seed) {
    rng r(seed);
    const float s = size / 180.0f;
    const float cx = x0 + size / 2.0f;
    // Oval frame on dark ground.
    c.fill(x0, y0, size, size, {22, 18, 14});
    // The gold oval is 6 units larger in both radii than the dark one, which leaves the rim.
    c.ellipse(cx, y0 + 90 * s, 84 * s, 88 * s, {196, 156, 70});
    c.ellipse(cx, y0 + 90 * s, 78 * s, 82 * s, mix({70, 60, 48}, {150, 130, 100}, 0.3f));
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) {
            // Offsets in units of the inner oval's radii: a squared sum below 1 is inside, so the
            // gradient never touches the gold rim.
            const float dx = (x - cx) / (78 * s), dy = (y - (y0 + 90 * s)) / (82 * s);
            if (dx * dx + dy * dy < 1) c.set(x, y, mix({90, 78, 60}, {40, 34, 28}, (y - y0) / float(size)));
        }
    const colour coat = coat_of(side);
    // Shoulders and coat.
    c.ellipse(cx, y0 + 168 * s, 70 * s, 44 * s, coat);
    c.polygon({{cx - 14 * s, y0 + 126 * s}, {cx + 14 * s, y0 + 126 * s}, {cx, y0 + 160 * s}}, {230, 226, 214});
    for (int b = 0; b < 3; ++b) c.disc(cx, y0 + (140 + 10 * b) * s, 2.2f * s, GOLD);
    // Shoulder straps.
    c.fill(static_cast<int>(cx - 58 * s), static_cast<int>(y0 + 134 * s), static_cast<int>(22 * s), static_cast<int>(8 * s), GOLD);
    c.fill(static_cast<int>(cx + 36 * s), static_cast<int>(y0 + 134 * s), static_cast<int>(22 * s), static_cast<int>(8 * s), GOLD);
    // Neck and face.
    c.fill(static_cast<int>(cx - 10 * s), static_cast<int>(y0 + 110 * s), static_cast<int>(20 * s), static_cast<int>(20 * s), SKIN_SHADE);
    c.ellipse(cx, y0 + 88 * s, 27 * s, 34 * s, SKIN);
    c.ellipse(cx + 8 * s, y0 + 92 * s, 16 * s, 26 * s, mix(SKIN, SKIN_SHADE, 0.35f), 0.5f);
    // The second draw happens only when the first fails: half the faces brown, a quarter grey, a
    // quarter dark.
    const colour hair = r.chance(0.5) ? colour{70, 50, 34} : (r.chance(0.5) ? colour{140, 130, 120} : colour{40, 30, 24});
    // Beard and moustache, of a varying size.
    const float beard = 0.5f + 0.5f * static_cast<float>(r.unit());
    // A larger beard grows mostly downwards: factor 0.5 spans 92 to 134 units, factor 1 spans 88
    // to 144. It covers the mouth's place, so moustache and mouth come after it.
    c.ellipse(cx, y0 + (110 + 6 * beard) * s, 24 * s, (14 + 14 * beard) * s, hair);
    c.ellipse(cx, y0 + 101 * s, 14 * s, 5 * s, hair);
    c.ellipse(cx, y0 + 107 * s, 6 * s, 3 * s, {110, 50, 44});
    // Eyes, brows, nose.
    for (int e = -1; e <= 1; e += 2) {
        c.ellipse(cx + e * 10 * s, y0 + 82 * s, 5 * s, 2.6f * s, {240, 236, 226});
        c.disc(cx + e * 10 * s, y0 + 82 * s, 2 * s, {40, 50, 70});
        c.stroke(cx + e * 4 * s, y0 + 75 * s, cx + e * 15 * s, y0 + 74 * s, 1.6f * s, hair);
    }
    c.stroke(cx, y0 + 84 * s, cx + 3 * s, y0 + 96 * s, 2.2f * s, SKIN_SHADE);
    // Hat: a kepi for the Union, a slouch hat for the Confederacy.
    if (side == 0) {
        // No hair is painted on the skull, whose top is at 54 units; the hat must come last to
        // cover it.
        c.polygon({{cx - 28 * s, y0 + 70 * s}, {cx + 26 * s, y0 + 70 * s}, {cx + 20 * s, y0 + 40 * s}, {cx - 24 * s, y0 + 44 * s}}, {28, 38, 86});
        c.ellipse(cx - 2 * s, y0 + 72 * s, 30 * s, 5 * s, {20, 20, 24});
        c.disc(cx, y0 + 58 * s, 5 * s, GOLD);
    } else {
        c.ellipse(cx, y0 + 66 * s, 48 * s, 9 * s, {70, 64, 54});
        c.ellipse(cx, y0 + 52 * s, 28 * s, 18 * s, {84, 76, 64});
        c.stroke(cx - 26 * s, y0 + 60 * s, cx + 26 * s, y0 + 60 * s, 2.4f * s, GOLD);
    }
}

// Wipes the whole canvas first, so anything to be kept must be drawn afterwards.
void paint_hand(paint_canvas& c, int side, bool left, bool moving, int tip_x, int tip_y) {
    c.clear_to_key();
    const colour coat = coat_of(side);
    const colour cuff = side == 0 ? colour{30, 44, 96} : colour{150, 150, 140};
    const float dir = left ? 1.0f : -1.0f;  // the way the finger points
    // The arm reaches in from the picture's edge to the wrist behind the finger tip.
    const float lift = moving ? -26.0f : 0.0f;
    // The wrist takes 0.3 of the lift, about 8 of 26 pixels, and the finger tip none, so a moving
    // arm swings about the tip.
    const float wrist_x = tip_x - dir * 96, wrist_y = tip_y + 22 + lift * 0.3f;
    // 40 pixels outside an 800-wide picture, more than the sleeve's half width of 34, so its round
    // end stays out of sight.
    const float shoulder_x = left ? -40.0f : 840.0f, shoulder_y = tip_y + 150 + lift;
    for (int k = 0; k < 3; ++k)
        c.stroke(shoulder_x, shoulder_y + k * 4, wrist_x - dir * 30, wrist_y + k * 2, 34.0f - k * 4, mix(coat, {0, 0, 0}, 0.25f * k));
    c.stroke(shoulder_x, shoulder_y - 8, wrist_x - dir * 30, wrist_y - 10, 10, mix(coat, {255, 255, 255}, 0.18f));
    // Gold braid on the cuff.
    c.stroke(wrist_x - dir * 34, wrist_y - 26, wrist_x - dir * 28, wrist_y + 26, 8, cuff);
    c.stroke(wrist_x - dir * 40, wrist_y - 26, wrist_x - dir * 34, wrist_y + 26, 2.5f, {220, 176, 70});
    // Palm, curled fingers, thumb, and the pointing finger, shaded from the light above.
    const colour skin{226, 182, 146}, shade{176, 126, 96};
    // Lower and larger than the skin above it, this leaves a 7-pixel shadow under the palm and
    // none on top.
    c.ellipse(wrist_x + dir * 20, wrist_y + 4, 42, 34, shade);
    c.ellipse(wrist_x + dir * 18, wrist_y, 40, 31, skin);
    for (int f = 0; f < 3; ++f) {
        const float fx = wrist_x + dir * (46 + 5 * f), fy = wrist_y + 12 + 12 * f;
        c.ellipse(fx, fy + 2, 20, 10, shade);
        c.ellipse(fx, fy, 19, 9, mix(skin, shade, 0.15f * f));
    }
    c.stroke(wrist_x + dir * 6, wrist_y - 20, wrist_x + dir * 48, wrist_y - 30 + (moving ? -8 : 0), 11, mix(skin, shade, 0.3f));
    c.stroke(wrist_x + dir * 30, tip_y + 10.0f, static_cast<float>(tip_x) - dir * 4, static_cast<float>(tip_y) + 2, 12, shade);
    // Anchored to tip_y, not the wrist, so lifting leaves it still. The round end is centred 5
    // pixels short of tip_x and, 11 in half width, reaches 6 past it.
    c.stroke(wrist_x + dir * 30, tip_y + 7.0f, static_cast<float>(tip_x) - dir * 5, static_cast<float>(tip_y), 11, {232, 190, 154});
    c.ellipse(static_cast<float>(tip_x) - dir * 10, static_cast<float>(tip_y) - 3, 6, 3.5f, {244, 220, 206});
}

}  // namespace datagen
