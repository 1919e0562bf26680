/** @file art_people.cpp The figures built from capsules, boxes and ellipsoids. */
#include "art_people.h"

#include <cmath>

namespace datagen {

namespace {

// Builds soldiers, riders, horses, guns and limbers out of simple solids in a space where x runs
// to the figure's right, y forward and z up from the ground. uniform_of() picks a side's
// materials; soldier() and rider() then work out a few points such as hip and chest and hang
// limbs, coat, head and weapon on them, so moving one point carries its parts along. Both share
// add_head(), while add_musket() serves foot soldiers. Each public function fills a fresh model
// and returns it, keeping nothing between calls. Side 0 is tested for, and any other value gets
// the second side's look.
struct uniform {
    // Each material is a colour ramp with a low and a high bound on it, so parts can share a ramp
    // and still differ: the blue coat uses 0.05 to 0.75, the blue hat 0.0 to 0.45.
    material coat, trousers, hat, kit, skin, wood, metal, leather;
    bool slouch;
};

// Skin, wood, metal and leather are common to both sides and set first. Each branch must fill the
// other four materials and `slouch`, which has no value until then.
uniform uniform_of(int side) {
    uniform u;
    u.skin = {art::SKIN, 0.1, 1.0};
    u.wood = {art::ROAD, 0.1, 0.45};
    u.metal = {art::GREY, 0.3, 1.0};
    u.leather = {art::DARK_RAMP, 0.0, 1.0};
    if (side == 0) {
        u.coat = {art::BLUE, 0.05, 0.75};
        u.trousers = {art::BLUE, 0.35, 1.0};
        u.hat = {art::BLUE, 0.0, 0.45};
        u.kit = {art::DARK_RAMP, 0.0, 0.6};
        u.slouch = false;
    } else {
        u.coat = {art::GREY, 0.15, 1.0};
        u.trousers = {art::BUTTERNUT, 0.2, 1.0};
        u.hat = {art::BUTTERNUT, 0.0, 0.55};
        u.kit = {art::CREAM, 0.0, 0.6};
        u.slouch = true;
    }
    return u;
}

// `at` is the centre of the head, and the hat parts are offsets from it. The slouch hat is a flat
// disc of radius 4.4, twice the head's width, under a crown; the other is a cap tilted slightly
// forward with a leather peak at +y.
void add_head(model& m, const uniform& u, vec3 at) {
    m.add_ellipsoid(at, {2.2, 2.3, 2.6}, u.skin);
    if (u.slouch) {
        m.add_ellipsoid(at + vec3{0, 0, 2.0}, {4.4, 4.4, 0.7}, u.hat);
        m.add_ellipsoid(at + vec3{0, 0, 2.8}, {2.4, 2.4, 1.6}, u.hat);
    } else {
        m.add_capsule(at + vec3{0, -0.3, 2.0}, at + vec3{0, 0.3, 4.0}, 2.1, u.hat);
        m.add_box(at + vec3{0, 2.2, 1.6}, {1.8, 1.0, 0.35}, u.leather);
    }
}

/// A musket from butt to muzzle, with a bayonet past the muzzle when fixed.
void add_musket(model& m, const uniform& u, vec3 butt, vec3 muzzle, bool bayonet) {
    // Stock and barrel meet 35% of the way from the butt, so the proportions hold for any length.
    // The bayonet continues the same line by a quarter of it: a musket 20 long gets 7 of wood, 13
    // of metal and 5 of blade.
    const vec3 mid = butt + (muzzle - butt) * 0.35;
    m.add_capsule(butt, mid, 0.75, u.wood);
    m.add_capsule(mid, muzzle, 0.5, u.metal);
    if (bayonet) m.add_capsule(muzzle, muzzle + (muzzle - butt) * 0.25, 0.3, {art::CREAM, 0.4, 1.0});
}

}  // namespace

model soldier(int side, pose p, int phase) {
    const uniform u = uniform_of(side);
    model m;
    m.shadow_rx = 6;
    m.shadow_ry = 4;
    // Six phases make one full cycle, so phase 6 would repeat phase 0. Phases 0 and 3 give a sine
    // of zero, which brings the legs together in mid-stride.
    const double t = 2 * M_PI * phase / 6.0;
    // Defaults are an upright man with his hips at 13. `swing` is the leg angle in radians, `lean`
    // the forward shift of the chest, and the pose tests below override only what differs.
    double swing = 0, lean = 0, hip_z = 13, crouch = 0;
    if (p == pose::march) swing = 0.45 * std::sin(t);
    if (p == pose::run) { swing = 0.8 * std::sin(t); lean = 2.5; }
    if (p == pose::melee) { lean = 3.0; swing = 0.5; }
    if (p == pose::kneel_fire || p == pose::kneel) { hip_z = 6.5; crouch = 1; }
    // A fallen man is laid out in absolute coordinates and returned early, since none of the hip
    // and chest arithmetic below applies to him. `phase` has no effect here, and the shadow grows
    // from 6 by 4 to 9 by 9 to lie under the stretched body.
    if (p == pose::fallen) {
        // Lying on his back along the facing, head forward.
        m.add_capsule({-1.6, -12, 1.4}, {-1.4, -3, 1.6}, 1.6, u.trousers);
        m.add_capsule({1.6, -12, 1.4}, {1.4, -3, 1.6}, 1.6, u.trousers);
        m.add_ellipsoid({0, 2, 2.2}, {3.6, 5.5, 2.4}, u.coat);
        m.add_ellipsoid({0, 9, 2.2}, {2.2, 2.4, 2.2}, u.skin);
        m.add_ellipsoid({3, 11, 1}, {3.6, 3.6, 0.8}, u.hat);
        m.add_capsule({-4.5, 1, 1.2}, {-6, 7, 1.0}, 1.1, u.coat);
        add_musket(m, u, {5, -6, 0.8}, {8, 10, 0.8}, false);
        m.shadow_rx = 9;
        m.shadow_ry = 9;
        return m;
    }
    // Legs: from the hips to the feet, swinging for the gait.
    for (int s = -1; s <= 1; s += 2) {
        const vec3 hip{1.7 * s, lean * 0.3, hip_z};
        // Kneeling legs are fixed points rather than an angle, so this branch skips the gait code.
        // The points suit a hip height of 6.5 and need changing along with it.
        if (crouch > 0) {
            // Kneeling: the left knee down, the right foot planted forward.
            if (s < 0) {
                m.add_capsule(hip, {-1.8, -1, 1.2}, 1.6, u.trousers);
                m.add_capsule({-1.8, -1, 1.2}, {-1.8, -6.5, 1.0}, 1.4, u.trousers);
            } else {
                m.add_capsule(hip, {1.8, 5.5, 6}, 1.6, u.trousers);
                m.add_capsule({1.8, 5.5, 6}, {1.8, 5.5, 0.8}, 1.4, u.trousers);
                m.add_ellipsoid({1.8, 6.5, 0.7}, {1.1, 2.0, 0.8}, u.leather);
            }
            continue;
        }
        const double a = swing * s;
        // The leg turns about the hip as a rigid rod of length hip_z, so the foot rises as it
        // moves out. Marching at phase 1, swing is 0.39 and the right foot lands at y 4.9, z 0.98,
        // with the left foot as far behind. The floor of 0.8 keeps the shoe from sinking when the
        // leg hangs straight.
        const vec3 foot{1.8 * s, hip_z * std::sin(a), std::max(0.8, hip_z - hip_z * std::cos(a))};
        m.add_capsule(hip, foot, 1.6, u.trousers);
        m.add_ellipsoid(foot + vec3{0, 0.9, 0}, {1.1, 2.0, 0.8}, u.leather);
    }
    // Body: a coat that flares a little below the belt, the kit on the back.
    const double base = hip_z - 0.5;
    const vec3 chest{0, lean, base + 7.5};
    // The skirt of the coat takes half the lean and the chest all of it, which bends the body
    // forward gradually instead of shifting it in one piece.
    m.add_ellipsoid({0, lean * 0.5, base + 2.5}, {3.4, 2.5, 3.5}, u.coat);
    m.add_ellipsoid(chest, {3.5, 2.4, 5.0}, u.coat);
    m.add_box({0, lean * 0.5, base + 3.2}, {3.3, 2.4, 0.5}, u.leather);
    // Side 0 carries a box behind the chest; the other side wears a roll slung from behind the
    // left shoulder to the front of the right hip.
    if (side == 0) m.add_box(chest + vec3{0, -3.0, 0.5}, {2.6, 1.2, 2.4}, u.kit);
    else m.add_capsule(chest + vec3{-3.2, -2.4, 3.5}, chest + vec3{3.2, 2.0, -2.5}, 1.2, u.kit);
    const vec3 head = chest + vec3{0, lean * 0.3, 7.8};
    add_head(m, u, head);
    // Arms and musket by pose.
    const vec3 ls = chest + vec3{-3.6, 0, 3.2}, rs = chest + vec3{3.6, 0, 3.2};
    // The elbow is the midpoint of shoulder and hand, pushed 0.5 back and 1.2 down so the arm
    // bends. Nothing limits the reach: a distant hand simply stretches the sleeve, so hand
    // positions must stay plausible.
    auto arm = [&](vec3 shoulder, vec3 hand) {
        const vec3 elbow = shoulder + (hand - shoulder) * 0.5 + vec3{0, -0.5, -1.2};
        m.add_capsule(shoulder, elbow, 1.3, u.coat);
        m.add_capsule(elbow, hand, 1.2, u.coat);
        m.add_ellipsoid(hand, {0.9, 0.9, 0.9}, u.skin);
    };
    const double sh = chest.z;
    switch (p) {
    case pose::march: {
        // Right shoulder shift: the musket slopes back over the right shoulder.
        arm(rs, rs + vec3{0.5, 2.0, -2.0});
        // The left hand swings with the same t as the legs, while the right stays fixed on the
        // musket.
        arm(ls, ls + vec3{-0.3, -3.5 * std::sin(t), -6.5});
        add_musket(m, u, rs + vec3{0.6, 3.0, -2.5}, rs + vec3{1.2, -4.5, 12.0}, false);
        break;
    }
    case pose::run: {
        // Port arms: across the chest, muzzle up and to the left.
        arm(rs, chest + vec3{2.0, 3.5, -3.0});
        arm(ls, chest + vec3{-2.0, 3.5, 2.5});
        add_musket(m, u, chest + vec3{3.5, 3.8, -5.5}, chest + vec3{-4.5, 4.2, 9.0}, true);
        break;
    }
    case pose::stand: {
        arm(rs, rs + vec3{0.8, 1.0, -7.0});
        arm(ls, ls + vec3{-0.3, 0.5, -7.5});
        // The butt stays at z 0.6 by the right foot while the muzzle follows the chest height, 26
        // for a standing man.
        add_musket(m, u, {4.5, 1.2, 0.6}, {4.5, 1.2, sh + 6.0}, false);
        break;
    }
    case pose::fire:
    case pose::kneel_fire: {
        // Aimed forward from the right shoulder.
        const vec3 butt = rs + vec3{-0.8, 0.8, 0.2};
        arm(rs, butt + vec3{0, 2.5, -0.5});
        arm(ls, butt + vec3{-0.8, 8.5, -0.3});
        add_musket(m, u, butt, butt + vec3{-1.2, 19.0, 0.6}, false);
        break;
    }
    case pose::load:
    case pose::kneel: {
        // Musket upright in front, the right hand driving the rammer.
        const vec3 base_pt = crouch > 0 ? vec3{0.5, 4.5, 2.0} : vec3{0.5, 4.0, 0.8};
        const vec3 top = base_pt + vec3{0, 0.5, 19.0};
        add_musket(m, u, base_pt, top, false);
        arm(ls, base_pt + vec3{-0.6, 0, 10.0});
        // phase % 2 moves the right hand between 2 and 3 above the muzzle, so successive phases
        // show a ramming stroke. The rammer itself stays still.
        arm(rs, top + vec3{0.8, 0, 2.0 + phase % 2});
        m.add_capsule(top, top + vec3{0.8, 0, 5.0}, 0.25, u.metal);
        break;
    }
    case pose::melee:
    case pose::ready: {
        // Charge bayonets: the musket levelled low and forward.
        const double reach = p == pose::melee ? 4.0 : 0.0;
        const vec3 butt = chest + vec3{3.0, -1.0 + reach * 0.3, -4.0};
        arm(rs, butt + vec3{0, 1.5, 0.5});
        arm(ls, butt + vec3{-2.5, 7.0 + reach * 0.5, 2.0});
        add_musket(m, u, butt, butt + vec3{-2.5, 16.0 + reach, 3.5}, true);
        break;
    }
    case pose::crew_ram: {
        // A gunner with the rammer staff held level in both hands.
        arm(rs, chest + vec3{2.5, 4.0, -1.0});
        arm(ls, chest + vec3{-2.5, 4.0, -0.5});
        // The staff passes the right hand and ends 18 ahead of the chest, where the leather ball
        // forms its head; both lines must use the same end point.
        m.add_capsule(chest + vec3{3.5, 4.0, -1.0}, chest + vec3{-3.0, 18.0, -2.5}, 0.5, u.wood);
        m.add_ellipsoid(chest + vec3{-3.0, 18.0, -2.5}, {1.0, 1.0, 1.0}, u.leather);
        break;
    }
    case pose::crew_carry: {
        // Carrying a round forward in both hands.
        arm(rs, chest + vec3{1.2, 4.0, -3.0});
        arm(ls, chest + vec3{-1.2, 4.0, -3.0});
        m.add_ellipsoid(chest + vec3{0, 4.5, -3.0}, {1.6, 1.6, 1.6}, {art::DARK_RAMP, 0.2, 0.9});
        break;
    }
    case pose::crew_point: {
        // The gun commander pointing the way with his right arm.
        arm(rs, rs + vec3{1.0, 8.5, 3.5});
        arm(ls, ls + vec3{-0.3, 0.5, -7.5});
        break;
    }
    case pose::fallen: break;
    }
    return m;
}

model rider(int side, int variant) {
    const uniform u = uniform_of(side);
    model m;
    // Variants from 10 up are generals, and 10 is taken off below to give their own number.
    const bool general = variant >= 10;
    // The lowest part of the rider's body sits at 22.0, exactly the top of a standing horse's
    // saddle cloth in horse(). Changing either height opens a gap or sinks the rider. A galloping
    // horse's lift does not reach the rider.
    const double seat = 23.0;
    // Legs down the horse's flanks.
    for (int s = -1; s <= 1; s += 2) {
        m.add_capsule({4.6 * s, 0.5, seat}, {5.8 * s, 3.0, seat - 5.5}, 1.6, u.trousers);
        m.add_capsule({5.8 * s, 3.0, seat - 5.5}, {5.6 * s, 1.5, seat - 11.0}, 1.4, u.leather);
    }
    // A general's coat replaces the uniform one in body and sleeves, using a different stretch of
    // the same ramp; trousers and hat still come from `u`.
    const material coat = general ? material{side == 0 ? art::BLUE : art::GREY, side == 0 ? 0.0 : 0.3, side == 0 ? 0.55 : 1.0} : u.coat;
    const vec3 chest{0, 0.5, seat + 6.0};
    m.add_ellipsoid({0, 0, seat + 1.5}, {3.6, 2.6, 2.5}, coat);
    m.add_ellipsoid(chest, {3.5, 2.4, 5.0}, coat);
    m.add_box({0, 0.4, seat + 2.4}, {3.4, 2.5, 0.5}, general ? material{art::BRASS, 0.3, 1.0} : u.leather);
    if (general) {
        m.add_box(chest + vec3{-3.6, 0, 3.8}, {0.9, 1.6, 0.6}, {art::BRASS, 0.4, 1.0});
        m.add_box(chest + vec3{3.6, 0, 3.8}, {0.9, 1.6, 0.6}, {art::BRASS, 0.4, 1.0});
    }
    add_head(m, u, chest + vec3{0, 0.3, 7.8});
    const vec3 ls = chest + vec3{-3.6, 0, 3.2}, rs = chest + vec3{3.6, 0, 3.2};
    auto arm = [&](vec3 shoulder, vec3 hand) {
        const vec3 elbow = shoulder + (hand - shoulder) * 0.5 + vec3{0, -0.5, -1.2};
        m.add_capsule(shoulder, elbow, 1.3, coat);
        m.add_capsule(elbow, hand, 1.2, coat);
        m.add_ellipsoid(hand, {0.9, 0.9, 0.9}, u.skin);
    };
    arm(ls, chest + vec3{-1.5, 5.0, -3.5});  // the reins
    // Variant 12, for example, becomes 2 and raises the field glass. Any general number from 13 up
    // falls through to the waved hat, and any non-zero trooper number to the raised sabre.
    const int v = general ? variant - 10 : variant;
    if (!general && v == 0) {
        arm(rs, chest + vec3{2.0, 4.5, -3.0});
        m.add_capsule(chest + vec3{2.5, 4.5, -3.0}, chest + vec3{4.5, -1.0, 9.0}, 0.35, {art::CREAM, 0.3, 1.0});
    } else if (!general) {
        arm(rs, rs + vec3{0.5, 3.0, 6.5});
        m.add_capsule(rs + vec3{0.5, 3.0, 6.5}, rs + vec3{0.8, 11.0, 13.0}, 0.35, {art::CREAM, 0.3, 1.0});
    } else if (v == 0) {
        arm(rs, chest + vec3{2.0, 4.5, -3.0});
    } else if (v == 1) {
        // A headquarters flag on a staff beside him.
        arm(rs, rs + vec3{1.0, 1.5, 2.0});
        m.add_capsule(rs + vec3{1.0, 1.5, -6.0}, rs + vec3{1.0, 1.5, 20.0}, 0.35, u.wood);
        // The cloth hangs behind the staff, its front edge just short of it, and its top is half a
        // unit below the staff's tip.
        m.add_box(rs + vec3{1.0, -3.2, 16.5}, {0.25, 4.5, 3.0}, side == 0 ? material{art::BLUE, 0.4, 1.0} : material{art::BRICK, 0.3, 1.0});
    } else if (v == 2) {
        // Field glass raised to the eyes.
        arm(rs, chest + vec3{1.2, 3.8, 7.5});
        m.add_capsule(chest + vec3{0.8, 3.0, 7.8}, chest + vec3{0.8, 6.0, 7.8}, 0.8, {art::BRASS, 0.2, 1.0});
    } else {
        // Hat waved high.
        arm(rs, rs + vec3{1.5, 1.0, 8.5});
        m.add_ellipsoid(rs + vec3{1.5, 1.0, 10.0}, {3.0, 3.0, 1.0}, u.hat);
    }
    return m;
}

model horse(int coat, int phase) {
    // Unlisted coat numbers come out grey.
    material hide;
    switch (coat) {
    case 0: hide = {art::ROAD, 0.05, 0.5}; break;
    case 1: hide = {art::ROAD, 0.0, 0.3}; break;
    case 2: hide = {art::ROAD, 0.25, 0.75}; break;
    default: hide = {art::GREY, 0.3, 1.0}; break;
    }
    const material dark{art::DARK_RAMP, 0.0, 0.7};
    model m;
    m.shadow_rx = 8;
    m.shadow_ry = 14;
    // A negative phase means standing: the angle is held at 0 and the lift and leg swing are
    // switched off.
    const double t = 2 * M_PI * (phase < 0 ? 0 : phase) / 6.0;
    const double lift = phase < 0 ? 0 : 1.2 * std::sin(t);
    // The whole animal hangs on this point, so the gallop's lift of up to about 1 raises neck,
    // head, tail and saddle together.
    const vec3 body{0, 0, 16.0 + lift};
    m.add_ellipsoid(body, {5.2, 11.0, 5.4}, hide);
    m.add_capsule(body + vec3{0, 8.5, 2.0}, body + vec3{0, 13.0, 9.0}, 2.6, hide);
    m.add_capsule(body + vec3{0, 13.5, 10.0}, body + vec3{0, 18.0, 6.5}, 1.8, hide);
    m.add_capsule(body + vec3{0, 9.5, 5.0}, body + vec3{0, 13.0, 10.5}, 0.9, dark);   // mane
    m.add_capsule(body + vec3{0, -10.5, 2.5}, body + vec3{0, -13.5, -5.0}, 1.2, dark); // tail
    m.add_box(body + vec3{0, 0.5, 5.4}, {5.3, 3.5, 0.6}, {art::DARK_RAMP, 0.1, 0.8});  // saddle cloth
    // Legs: a rotary gallop, each leg a quarter out of step; standing legs are straight.
    const double offsets[4] = {0.0, 0.25, 0.55, 0.8};
    // Order is front left, front right, hind left, hind right, matching `offsets` index for index.
    const vec3 tops[4] = {{-2.8, 7.5, -2.0}, {2.8, 7.5, -2.0}, {-2.8, -7.5, -2.0}, {2.8, -7.5, -2.0}};
    for (int i = 0; i < 4; ++i) {
        const vec3 top = body + tops[i];
        double a = 0;
        if (phase >= 0) a = 0.75 * std::sin(t + 2 * M_PI * offsets[i]);
        // Leg length is taken from the hip's current height, so a straight leg ends at z 0.5
        // however far the body has lifted.
        const double len = top.z - 0.5;
        const vec3 knee = top + vec3{0, std::sin(a) * len * 0.5, -std::cos(a) * len * 0.5};
        // The lower leg folds back only while the cosine is positive, which is while the leg
        // swings forward. At phase 0 the front left leg has a = 0 and b = -0.6, so its hoof trails
        // 3.8 behind the knee and clears the ground at z 1.7.
        const double b = phase >= 0 ? a - 0.6 * std::max(0.0, std::cos(t + 2 * M_PI * offsets[i])) : 0;
        const vec3 hoof = knee + vec3{0, std::sin(b) * len * 0.5, -std::cos(b) * len * 0.5};
        m.add_capsule(top, knee, 1.3, hide);
        // Even indices are the left legs, whose lower half stops at 80% of the hide's upper bound
        // and so looks a little darker.
        m.add_capsule(knee, hoof, 0.9, i % 2 ? hide : material{hide.ramp, hide.lo, hide.hi * 0.8});
        m.add_ellipsoid(hoof, {0.9, 1.0, 0.6}, dark);
    }
    return m;
}

model field_gun(int side, double recoil) {
    const material barrel = side == 0 ? material{art::DARK_RAMP, 0.1, 0.8} : material{art::BRASS, 0.0, 1.0};
    const material wood{art::ROAD, 0.05, 0.4};
    const material iron{art::DARK_RAMP, 0.0, 0.5};
    // A field gun stands as tall as a man's chest, its wheels well up his thigh: drawn smaller
    // it sank out of sight behind the crew that stands round it.
    constexpr double k = 1.6;
    model m;
    m.shadow_rx = 9 * k;
    m.shadow_ry = 14 * k;
    // Recoil is given in unscaled units and moves every part back together: 2 gives y0 = -3.2. New
    // parts need y0 in their y or they stay behind.
    const double y0 = -recoil * k;
    for (int s = -1; s <= 1; s += 2) {
        // Wheel radius and axle height are both 7 * k, so the rim just touches the ground; they
        // have to change together.
        m.add_ellipsoid({6.0 * k * s, y0, 7.0 * k}, {0.9 * k, 7.0 * k, 7.0 * k}, wood);
        m.add_ellipsoid({6.6 * k * s, y0, 7.0 * k}, {0.5 * k, 1.6 * k, 1.6 * k}, iron);
    }
    m.add_capsule({-6.0 * k, y0, 7.0 * k}, {6.0 * k, y0, 7.0 * k}, 0.8 * k, iron);
    m.add_box({0, y0 - 8.0 * k, 4.5 * k}, {1.6 * k, 8.5 * k, 1.2 * k}, wood, 0);
    m.parts.back().kind = part::box;
    // The bore rises 1 for every 16 forward, a slight elevation. The second side's barrel is
    // thicker, 1.8 against 1.4 before scaling.
    m.add_capsule({0, y0 - 1.0 * k, 9.5 * k}, {0, y0 + 15.0 * k, 10.5 * k}, (side == 0 ? 1.4 : 1.8) * k, barrel);
    m.add_ellipsoid({0, y0 - 1.8 * k, 9.5 * k}, {2.2 * k, 2.2 * k, 2.2 * k}, barrel);
    return m;
}

// Sizes are used as written, without field_gun()'s factor of 1.6: the wheels have radius 7 where
// the gun's have 11.2.
model limber() {
    const material wood{art::ROAD, 0.05, 0.45};
    const material iron{art::DARK_RAMP, 0.0, 0.5};
    model m;
    m.shadow_rx = 9;
    m.shadow_ry = 12;
    for (int s = -1; s <= 1; s += 2) m.add_ellipsoid({6.0 * s, 0, 7.0}, {0.9, 7.0, 7.0}, wood);
    m.add_capsule({-6.0, 0, 7.0}, {6.0, 0, 7.0}, 0.8, iron);
    m.add_box({0, 0, 11.0}, {4.5, 3.0, 3.0}, {art::GREY, 0.0, 0.5});
    m.add_box({0, 0, 14.2}, {4.6, 3.1, 0.4}, wood);
    m.add_capsule({0, 3.0, 7.0}, {0, 18.0, 8.0}, 0.6, wood);
    return m;
}

}  // namespace datagen
