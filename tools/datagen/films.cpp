/** @file films.cpp The scenes of our films and their writing: 320 x 240, 15 frames a second, run-length frames, 8-bit sound. */
#include "films.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "avi_writer.h"
#include "films_art.h"
#include "films_sound.h"
#include "rng.h"

namespace datagen {

namespace {

// Composes each film frame by frame and writes it as an AVI file. write_films draws the map once,
// finds the town and runs write_film for every row of the FILMS table. write_film picks length,
// palette and tune from the row, paints the frames on one reused canvas, and hands them to the
// writer, followed by the sound. The row's side and verdict also index the caption tables, so they
// must stay within those arrays.
constexpr int FPS = 15;

enum class scene { logo, opening, evening, victory, defeat };

struct film_plan {
    const char* name;
    scene kind;
    int side;         ///< whose film it is (the winner's in a victory, the loser's in a defeat)
    int verdict;      ///< evening: 2 good, 1 ok, 0 bad; endings: 2 decisive, 1 tactical, 0 marginal
};

// The name becomes the file name without its extension, and film_names lists the rows in this
// order.
constexpr film_plan FILMS[] = {
    {"logo", scene::logo, 0, 0},
    {"u_opening", scene::opening, 0, 0},   {"c_opening", scene::opening, 1, 0},
    {"un_good", scene::evening, 0, 2},     {"un_ok", scene::evening, 0, 1},     {"un_bad", scene::evening, 0, 0},
    {"cn_good", scene::evening, 1, 2},     {"cn_ok", scene::evening, 1, 1},     {"cn_bad", scene::evening, 1, 0},
    {"cv_dec", scene::victory, 1, 2},      {"cv_tac", scene::victory, 1, 1},    {"cv_mar", scene::victory, 1, 0},
    {"cd_mar", scene::defeat, 1, 0},       {"cd_tac", scene::defeat, 1, 1},
    {"ud_tac", scene::defeat, 0, 1},       {"ud_mar", scene::defeat, 0, 0},
    {"uv_mar", scene::victory, 0, 0},      {"uv_tac", scene::victory, 0, 1},    {"uv_dec", scene::victory, 0, 2},
};

// Indexed by the plan's side: 0 is the Union, 1 the Confederacy.
const char* const SIDE_NAME[2] = {"The Army of the Union", "The Confederate Army"};
const char* const SIDE_CAUSE[2] = {"for the Union", "for the Confederacy"};
const char* const SIDE_RETREAT[2] = {"The Union army falls back", "The Confederate army falls back"};

/// The town's cell, where the films look.
std::pair<int, int> town_cell(const battlefield& field) {
    // The first town in the list wins; a field without one falls back to the middle cell, (33,
    // 49).
    for (const place& p : field.places)
        if (p.kind == place_kind::town) return {p.x, p.y};
    return {MAP_COLUMNS / 2, MAP_ROWS / 2};
}

/// A dark banner across the top with the title, and a caption line under the picture.
void draw_banner(canvas& c, const std::string& title, const std::string& caption, double reveal) {
    c.fill(0, 0, FILM_WIDTH - 1, 37, BANNER);
    c.fill(0, 38, FILM_WIDTH - 1, 38, BANNER_EDGE);
    draw_title(c, title, FILM_WIDTH / 2, 5, 24, reveal);
    // An empty caption leaves the foot of the picture uncovered.
    if (!caption.empty()) {
        c.fill(0, FILM_HEIGHT - 26, FILM_WIDTH - 1, FILM_HEIGHT - 1, BANNER);
        c.fill(0, FILM_HEIGHT - 27, FILM_WIDTH - 1, FILM_HEIGHT - 27, BANNER_EDGE);
        draw_title(c, caption, FILM_WIDTH / 2, FILM_HEIGHT - 23, 16, reveal);
    }
}

void logo_frame(canvas& c, int f) {
    // Multiplying before dividing spreads the shades evenly over the height, with the last row
    // still inside the sky's range.
    for (int y = 0; y < FILM_HEIGHT; ++y) c.fill(0, y, FILM_WIDTH - 1, y, static_cast<uint8_t>(SKY_FIRST + y * SKY_SHADES / FILM_HEIGHT));
    // A dark ridge along the bottom.
    for (int x = 0; x < FILM_WIDTH; ++x) {
        // The two waves add up to at most 12, so the ridge top stays between rows 188 and 212,
        // where the flagpoles stand.
        const int top = 200 + static_cast<int>(8 * std::sin(x * 0.03) + 4 * std::sin(x * 0.11));
        c.fill(x, top, x, FILM_HEIGHT - 1, terrain_colour(RAMP_WOODS, 1));
    }
    // The flags are fully up at frame 24, 1.6 seconds in.
    const double raised = std::min(1.0, f / 24.0);
    draw_flag(c, 40, 212, 0, f, raised, 56);
    draw_flag(c, 256, 212, 1, f + 3, raised, 56);
    // The title starts at frame 18 and is complete at 38; frame 28 gives 0.5.
    const double reveal = std::clamp((f - 18) / 20.0, 0.0, 1.0);
    if (reveal > 0) {
        draw_title(c, "Tolvane's", FILM_WIDTH / 2, 62, 22, reveal);
        draw_title(c, "Marrowdale!", FILM_WIDTH / 2, 88, 44, reveal);
    }
    if (f >= 40) {
        // The line under the title grows 8 pixels a frame on each side and reaches its full 110 at
        // frame 54.
        const int len = std::min(110, (f - 40) * 8);
        c.fill(FILM_WIDTH / 2 - len, 142, FILM_WIDTH / 2 + len, 143, GOLD_FIRST + 2);
    }
}

/// Fires of a camp with their smoke; `f` makes them flicker and the smoke rise.
void draw_camp(canvas& c, int x, int y, int f, int seed) {
    // Seeding from camp and frame makes the sparks differ between frames yet come out the same on
    // every run. The factor exceeds any film's frame count, so no two camps share a seed.
    rng r(static_cast<uint64_t>(seed * 7919 + f));
    for (int k = 0; k < 14; ++k) {
        // Puffs stand 3 pixels apart and climb one pixel a frame before wrapping after three, so
        // each lands where the next one stood and the smoke seems to rise without end.
        const int sx = x + static_cast<int>(std::sin((f + k * 5 + seed) * 0.2) * 3), sy = y - k * 3 - (f % 3);
        c.fill(sx, sy, sx + 1, sy + 1, static_cast<uint8_t>(SMOKE_FIRST + std::min(7, k / 2)));
    }
    c.fill(x - 3, y - 3, x + 3, y + 1, FIRE_FIRST);
    for (int k = 0; k < 14; ++k) c.set(x + r.range(-2, 3), y + r.range(-4, 1), static_cast<uint8_t>(FIRE_FIRST + r.range(1, 4)));
    c.fill(x - 2, y + 1, x + 2, y + 1, LEATHER);
}

bool write_film(const film_plan& plan, const canvas& map, std::pair<int, int> town, const std::string& path) {
    // At 15 frames a second, 60 frames last 4 seconds and 75 last 5.
    const int frames = plan.kind == scene::logo || plan.kind == scene::evening ? 60 : 75;
    const double dusk = plan.kind == scene::evening ? 1.0 : 0.0;
    // Defeats are drained of most colour, a bad evening of some, and the rest of none.
    const double grey = plan.kind == scene::defeat ? 0.75 : (plan.kind == scene::evening && plan.verdict == 0 ? 0.4 : 0.0);
    const film_palette pal = make_film_palette(dusk, grey);
    avi_layout layout;
    layout.with_sound = true;
    layout.sound_rate = FILM_SOUND_RATE;
    layout.frames_per_second = FPS;
    // The palette is given once, so one set of colours must serve the whole film.
    avi_writer writer(layout, pal.rgb);

    const int side = plan.side;
    // The view: on the town, the openings from each side's approach.
    const int tx = town.first * MAP_SCALE, ty = town.second * MAP_SCALE;
    // Reused for every frame, so each scene lays its background first to cover the last picture.
    canvas frame(FILM_WIDTH, FILM_HEIGHT);
    for (int f = 0; f < frames; ++f) {
        // Marching advances on every second frame.
        const int step = f / 2;
        switch (plan.kind) {
            case scene::logo: logo_frame(frame, f); break;
            case scene::opening: {
                // Two shots: the approach, then the town.
                const bool second = f >= frames / 2;
                // Rows grow southward, so -1 looks from north of the town for the Union and 1 from
                // the south for the Confederacy.
                const int dir = side == 0 ? -1 : 1;
                // The approach lies 260 pixels from the town's view, the second shot only 70.
                const int vy = second ? ty - 120 + dir * 70 : ty - 120 + dir * 260;
                frame.view_of(map, tx - 200 + (second ? 60 : 0), vy);
                // Counting restarts at the cut, so the columns march in from the left again.
                const int local = second ? f - frames / 2 : f;
                draw_column(frame, 40 + local * 3, 150, side, 5, 3, step);
                draw_column(frame, -10 + local * 3, 196, side, 4, 3, step + 1);
                draw_banner(frame, SIDE_NAME[side], "Marrowdale", std::min(1.0, f / 12.0));
                break;
            }
            case scene::evening: {
                frame.view_of(map, tx - 160 + side * 60, ty - 110 + (side == 0 ? -90 : 90));
                for (int k = 0; k < 7; ++k) draw_camp(frame, 40 + k * 40 + (k % 2) * 9, 120 + (k % 3) * 30, f, k);
                // After a bad day the flag hangs still, its frame held at 0, at about a third of
                // its height.
                draw_flag(frame, 22, 200, side, plan.verdict == 0 ? 0 : f, plan.verdict == 0 ? 0.35 : 1.0, 60);
                static const char* const verdict[3] = {"A hard day", "The lines hold", "The day is ours"};
                draw_banner(frame, "Evening", verdict[plan.verdict], std::min(1.0, f / 15.0));
                break;
            }
            case scene::victory:
            case scene::defeat: {
                frame.view_of(map, tx - 160, ty - 120);
                const bool won = plan.kind == scene::victory;
                const double t = std::min(1.0, f / 45.0);
                // A winner's flag rises over 45 frames; a loser's sinks from full height to 0.2
                // and does not wave.
                draw_flag(frame, 150, 180, side, won ? f : 0, won ? t : 1.0 - 0.8 * t, 100);
                if (won) draw_column(frame, 20 + f * 2, 196, side, 6, 3, step);
                static const char* const win[3] = {"Marginal Victory", "Tactical Victory", "Decisive Victory"};
                static const char* const loss[3] = {"Marginal Defeat", "Tactical Defeat", "Decisive Defeat"};
                draw_banner(frame, won ? win[plan.verdict] : loss[plan.verdict], won ? SIDE_CAUSE[side] : SIDE_RETREAT[side], std::min(1.0, f / 15.0));
                break;
            }
        }
        writer.add_frame(frame.data());
    }
    // The march remains for openings and victories; the lines below replace it for the other
    // scenes.
    film_tune tune = film_tune::march;
    if (plan.kind == scene::logo) tune = film_tune::fanfare;
    if (plan.kind == scene::evening) tune = plan.verdict == 0 ? film_tune::lament : film_tune::evening;
    if (plan.kind == scene::defeat) tune = film_tune::lament;
    // Matches the sound to the picture's length; the cast keeps the fraction should a count not
    // divide by 15.
    const std::vector<uint8_t> sound = film_music(tune, static_cast<double>(frames) / FPS);
    writer.add_sound(sound.data(), sound.size());
    const std::string bytes = writer.finish();
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // False when the file could not be opened, which stops write_films.
    return static_cast<bool>(out);
}

}  // namespace

std::vector<std::string> film_names() {
    std::vector<std::string> names;
    for (const film_plan& p : FILMS) names.emplace_back(p.name);
    return names;
}

bool write_films(const battlefield& field, const std::string& folder) {
    std::error_code ec;
    // The error code keeps this from throwing; a folder that could not be made shows up when the
    // first film fails to open.
    std::filesystem::create_directories(folder, ec);
    const canvas map = draw_map(field);
    const auto town = town_cell(field);
    // Stops at the first failure and leaves the films already written in place.
    for (const film_plan& p : FILMS)
        if (!write_film(p, map, town, folder + "/" + p.name + ".avi")) return false;
    return true;
}

}  // namespace datagen
