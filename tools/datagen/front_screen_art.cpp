/** @file front_screen_art.cpp The pictures of the screens before a battle: side choice, opposing generals, battle options, preferences, hall of fame and its ribbons. */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "flag_stars.h"
#include "front_art.h"
#include "front_kit.h"
#include "front_people.h"
#include "rng.h"

namespace datagen {

namespace {

const colour INK{40, 28, 18}, GOLD{226, 184, 80}, WHITE{250, 246, 236};
const colour BLUE{34, 52, 140}, RED{176, 32, 40}, GREY{140, 140, 132};

bool save(const paint_canvas& c, const std::string& path, const std::string& preview, bool dither = true) {
    if (!write_front_pcx(c, path, dither)) {
        std::fprintf(stderr, "datagen: could not write %s\n", path.c_str());
        return false;
    }
    if (!preview.empty()) write_front_png(c, preview);
    return true;
}

std::string pv(const std::string& preview, const std::string& name) { return preview.empty() ? std::string() : preview + "/" + name + ".png"; }

/// A waving cloth: rows shaded by a sine.
float wave_shade(int x, int y) { return 0.82f + 0.18f * std::sin(x * 0.03f + y * 0.012f); }

/// The Union's stars and stripes in a rectangle: thirteen stripes and the 35 stars of 1863.
void union_flag(paint_canvas& c, int x0, int y0, int w, int h, float light) {
    const int canton_w = w * 2 / 5, canton_h = h * 7 / 13;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool canton = x < canton_w && y < canton_h;
            colour col = canton ? BLUE : ((y * 13 / h) % 2 == 0 ? RED : WHITE);
            if (canton && on_union_star(x + 0.5, y + 0.5, canton_w, canton_h)) col = WHITE;
            c.set(x0 + x, y0 + y, mix({0, 0, 0}, col, wave_shade(x, y) * light));
        }
}

/// The Confederacy's battle flag: a blue saltire with stars on red.
void confed_flag(paint_canvas& c, int x0, int y0, int w, int h, float light) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / w, v = float(y) / h;
            const float d1 = std::fabs(u - v) * std::min(w, h), d2 = std::fabs(u + v - 1) * std::min(w, h);
            colour col = RED;
            if (d1 < 30 || d2 < 30) col = WHITE;
            if (d1 < 22 || d2 < 22) col = BLUE;
            c.set(x0 + x, y0 + y, mix({0, 0, 0}, col, wave_shade(x, y) * light));
        }
}

const char* const TEXT_CHOOSE_SIDE[3] = {"Choose your side", "Choisissez votre camp", "W\xE4hlen Sie Ihre Seite"};
const char* const TEXT_UNION[3] = {"The Union", "L'Union", "Die Union"};
const char* const TEXT_CONFED[3] = {"The Confederacy", "La Conf\xE9""d\xE9ration", "Die Konf\xF6""deration"};
const char* const TEXT_OPPONENT[3] = {"Choose your opponent", "Choisissez votre adversaire", "W\xE4hlen Sie Ihren Gegner"};
const char* const TEXT_LEVELS[3][4] = {{"Cautious", "Able", "Bold", "Brilliant"},
                                       {"Prudent", "Comp\xE9tent", "Audacieux", "Brillant"},
                                       {"Vorsichtig", "F\xE4hig", "K\xFChn", "Gl\xE4nzend"}};
const char* const TEXT_LEVEL_HINT[3][4] = {{"an easy foe", "a fair fight", "a hard fight", "a master"},
                                           {"un adversaire facile", "un combat \xE9quilibr\xE9", "un combat difficile", "un ma\xEEtre"},
                                           {"ein leichter Gegner", "ein fairer Kampf", "ein harter Kampf", "ein Meister"}};

paint_canvas side_background() {
    paint_canvas c(800, 600, {16, 12, 10});
    confed_flag(c, 30, 110, 340, 260, 0.7f);
    union_flag(c, 430, 110, 340, 260, 0.7f);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (y > 400) c.at(x, y) = mix({40, 30, 20}, {10, 8, 6}, (y - 400) / 200.0f);
    c.fill(398, 0, 4, 600, {90, 70, 40});
    return c;
}

paint_canvas side_titles(int language) {
    paint_canvas c(800, 600);
    c.clear_to_key();
    paint_text(c, TEXT_CHOOSE_SIDE[language], 400, 24, 44, GOLD, true);
    paint_text(c, TEXT_CONFED[language], 200, 420, 34, WHITE, true);
    paint_text(c, TEXT_UNION[language], 600, 420, 34, WHITE, true);
    paint_text(c, "1 / C", 200, 470, 22, GREY, true);
    paint_text(c, "2 / U", 600, 470, 22, GREY, true);
    return c;
}

paint_canvas side_highlight(int side) {
    paint_canvas c(800, 600);
    c.clear_to_key();
    const int x0 = side == 1 ? 30 : 430;
    c.frame(x0 - 10, 100, 360, 280, 6, GOLD);
    if (side == 1)
        confed_flag(c, x0, 110, 340, 260, 1.0f);
    else
        union_flag(c, x0, 110, 340, 260, 1.0f);
    return c;
}

/// The background of a side's quotes: its flag, dim, behind a dark veil.
paint_canvas quote_background(int side) {
    paint_canvas c(800, 600, {10, 8, 6});
    if (side == 1)
        confed_flag(c, 0, 0, 800, 600, 0.32f);
    else
        union_flag(c, 0, 0, 800, 600, 0.32f);
    return c;
}

/// Column order of the four generals on each screen (index: column, value: difficulty).
const int GENERAL_COLUMNS[2][4] = {{0, 2, 3, 1}, {3, 1, 0, 2}};
/// Left edge and width of the columns in pixels on the Union and Confederate screens.
int column_left(int side, int col) { return side == 0 ? col * 125 : 35 + col * 120; }
int column_width(int side) { return side == 0 ? 125 : 120; }
/// The right-hand list's row height in pixels.
int row_height(int side) { return side == 0 ? 137 : 125; }

/// The generals' screen: the four generals of `side` standing in columns, in colour or
/// faded, and the list of levels on the right.
paint_canvas generals(int side, bool coloured) {
    paint_canvas c(800, 600, {30, 24, 18});
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) c.at(x, y) = mix({60, 48, 34}, {18, 14, 10}, y / 600.0f + 0.2f * soft_noise(5, float(x), float(y), 70));
    for (int col = 0; col < 4; ++col) {
        const int d = GENERAL_COLUMNS[side][col];
        paint_canvas p(180, 180);
        paint_portrait(p, 0, 0, 180, side, static_cast<uint64_t>(400 + side * 10 + d));
        if (!coloured)
            for (int y = 0; y < 180; ++y)
                for (int x = 0; x < 180; ++x) {
                    colour& q = p.at(x, y);
                    const float g = (q.r * 0.3f + q.g * 0.5f + q.b * 0.2f) * 0.7f;
                    q = {g * 1.05f, g * 0.95f, g * 0.8f};
                }
        const int x = column_left(side, col) + (column_width(side) - 110) / 2;
        // Scaled to 110 wide.
        for (int y = 0; y < 110; ++y)
            for (int xx = 0; xx < 110; ++xx) c.set(x + xx, 200 + y, p.at(xx * 180 / 110, y * 180 / 110));
    }
    for (int row = 0; row < 4; ++row) {
        const int y = row * row_height(side);
        c.frame(512, y + 10, 276, row_height(side) - 20, 2, coloured ? GOLD : colour{90, 80, 60});
    }
    return c;
}

/// The one general of a difficulty in colour, and its row lit; the rest transparent.
paint_canvas general_highlight(int side, int difficulty) {
    const paint_canvas full = generals(side, true);
    paint_canvas c(800, 600);
    c.clear_to_key();
    int col = 0;
    while (GENERAL_COLUMNS[side][col] != difficulty) ++col;
    const int x0 = column_left(side, col), w = column_width(side);
    // The frame closes below the general's name (written from y 311, 22 pixels high), so
    // that its lower edge never runs through the letters.
    for (int y = 180; y < 352; ++y)
        for (int x = x0; x < x0 + w; ++x) c.set(x, y, full.at(x, y));
    c.frame(x0 + 2, 186, w - 4, 162, 4, GOLD);
    const int y = difficulty * row_height(side);
    for (int yy = y + 12; yy < y + row_height(side) - 10; ++yy)
        for (int x = 514; x < 786; ++x) c.set(x, yy, mix({120, 90, 30}, {60, 40, 10}, float(yy - y) / row_height(side)));
    return c;
}

paint_canvas general_titles(int side, int language) {
    paint_canvas c(800, 600);
    c.clear_to_key();
    paint_text(c, TEXT_OPPONENT[language], 250, 60, 34, GOLD, true);
    for (int d = 0; d < 4; ++d) {
        const int y = d * row_height(side);
        paint_text(c, TEXT_LEVELS[language][d], 650, y + 30, 32, WHITE, true);
        paint_text(c, TEXT_LEVEL_HINT[language][d], 650, y + 72, 20, {220, 200, 150}, true);
    }
    // Each general is named by his level, as the list on the right names it: a digit under
    // him would read as a numbering that the columns' order does not follow.
    for (int col = 0; col < 4; ++col) {
        const int d = GENERAL_COLUMNS[side][col];
        int size = 22;
        while (size > 12 && text_extent(TEXT_LEVELS[language][d], size) > column_width(side) - 8) --size;
        paint_text(c, TEXT_LEVELS[language][d], column_left(side, col) + column_width(side) / 2, 311, size, GOLD, true);
    }
    return c;
}

const char* const OPT_TITLE[3] = {"Battle options", "Options de bataille", "Schlachtoptionen"};
const char* const OPT_VARIANT[3][3] = {{"Historical", "Variant", "Random"}, {"Historique", "Variante", "Al\xE9""atoire"},
                                       {"Historisch", "Variante", "Zuf\xE4llig"}};
const char* const OPT_PAIR_A[3][3] = {{"Cautious foe", "Steady foe", "Bold foe"}, {"Ennemi prudent", "Ennemi ferme", "Ennemi audacieux"},
                                      {"Vorsichtiger Feind", "Standhafter Feind", "K\xFChner Feind"}};
const char* const OPT_PAIR_B[3][3] = {{"Early help", "Help on time", "Late help"}, {"Renforts t\xF4t", "Renforts \xE0 l'heure", "Renforts tard"},
                                      {"Fr\xFChe Hilfe", "P\xFCnktliche Hilfe", "Sp\xE4te Hilfe"}};
/// What each row of the options chooses, written left of the row so that a new player can
/// tell the deployment row from the general's skill and the two manners of the foe.
const char* const OPT_ROW_CAPTION[3][4] = {{"Deployment", "Opponent", "Manner", "Support"},
                                           {"D\xE9ploiement", "Adversaire", "Attitude", "Soutien"},
                                           {"Aufstellung", "Gegner", "Haltung", "Beistand"}};
/// Top of each row and its height, in the order of the captions.
const int OPT_ROW_TOP[4] = {85, 232, 371, 477};
const int OPT_ROW_HEIGHT[4] = {90, 95, 96, 96};
/// The caption column: left of the pair rows' first cell (x 110, its frame at 114), clear of
/// the screen's edge and of that frame by 8 pixels.
constexpr int OPT_CAPTION_CENTRE = 57, OPT_CAPTION_WIDTH = 98;
/// A cell's text stands inside its frame (4 pixels in, 2 wide) with 5 pixels to spare.
constexpr int OPT_CELL_INSET = 4 + 2 + 5;

/// The options art: plain (`lit` false) or every cell lit; the player's opponent's side colours.
paint_canvas options(int side, int language, bool lit) {
    paint_canvas c(800, 600);
    const colour panel = side == 0 ? colour{30, 40, 80} : colour{80, 78, 72};
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) c.at(x, y) = mix(panel, {10, 8, 6}, y / 700.0f + 0.15f * soft_noise(3, float(x), float(y), 50));
    paint_text(c, OPT_TITLE[language], 400, 16, 40, GOLD, true);
    // Each row of cells: its captions in one size, the largest at which all of them fit.
    auto row = [&](int left, int top, int w, int h, const char* const* texts, int count) {
        const std::vector<std::string> all(texts, texts + count);
        const int room = w - 2 * OPT_CELL_INSET;
        const int size = row_caption_size(all, room, 22, 20, 12);
        for (int k = 0; k < count; ++k) {
            const int x = left + w * k;
            const colour face = lit ? colour{210, 160, 60} : colour{60, 50, 40};
            for (int yy = top + 4; yy < top + h - 4; ++yy)
                for (int xx = x + 4; xx < x + w - 4; ++xx) c.set(xx, yy, mix(face, {0, 0, 0}, float(yy - top) / h * 0.4f));
            c.frame(x + 4, top + 4, w - 8, h - 8, 2, lit ? WHITE : colour{140, 120, 80});
            paint_caption(c, all[static_cast<size_t>(k)], x + w / 2, top + h / 2, size, room, lit ? INK : WHITE, !lit);
        }
    };
    // The variants stand right to left: variant v at 495 - 175 v.
    const char* const variants[3] = {OPT_VARIANT[language][2], OPT_VARIANT[language][1], OPT_VARIANT[language][0]};
    row(145, 85, 175, 90, variants, 3);
    row(150, 232, 125, 95, TEXT_LEVELS[language], 4);
    row(110, 371, 125, 96, OPT_PAIR_A[language], 3);
    row(110, 477, 125, 96, OPT_PAIR_B[language], 3);
    // The row captions share one size too.
    const std::vector<std::string> captions(OPT_ROW_CAPTION[language], OPT_ROW_CAPTION[language] + 4);
    const int size = row_caption_size(captions, OPT_CAPTION_WIDTH, 20, 12, 12);
    for (int r = 0; r < 4; ++r)
        paint_caption(c, captions[static_cast<size_t>(r)], OPT_CAPTION_CENTRE, OPT_ROW_TOP[r] + OPT_ROW_HEIGHT[r] / 2, size,
                      OPT_CAPTION_WIDTH, GOLD, true);
    c.frame(496, 366, 191, 207, 4, GOLD);
    return c;
}

/// The opposing general for a pair of options, in the area (500, 370) 183 x 199.
paint_canvas option_general(int side, int variant) {
    paint_canvas c(800, 600, {20, 16, 12});
    paint_canvas p(180, 180);
    paint_portrait(p, 0, 0, 180, side, static_cast<uint64_t>(700 + side * 20 + variant));
    for (int y = 0; y < 199; ++y)
        for (int x = 0; x < 183; ++x) c.set(500 + x, 370 + y, p.at(std::min(179, x * 180 / 183), std::min(179, y * 180 / 199)));
    return c;
}

/// The order sheet behind the preferences.
paint_canvas order_sheet(int side) {
    paint_canvas c(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const float n = soft_noise(21, float(x), float(y), 60) * 0.5f + soft_noise(22, float(x), float(y), 9) * 0.2f;
            c.at(x, y) = mix({230, 214, 172}, {170, 140, 96}, n + std::hypot(x - 400.0f, y - 300.0f) / 1400.0f);
        }
    c.frame(10, 10, 780, 580, 3, side == 0 ? BLUE : RED);
    c.frame(20, 20, 760, 560, 1, INK);
    // A title ribbon of the side for the screen's heading, under the whole height of its
    // title (drawn from y 4) and over the frame's rules.
    c.fill(200, 2, 400, 52, side == 0 ? colour{28, 40, 96} : colour{100, 26, 30});
    c.frame(200, 2, 400, 52, 2, GOLD);
    return c;
}

const char* const HALL_TITLE[3] = {"Hall of Fame", "Temple de la renomm\351e", "Ruhmeshalle"};

paint_canvas hall() {
    paint_canvas c(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const float panel = ((x / 100 + y / 150) & 1) ? 0.08f : 0.0f;
            c.at(x, y) = mix({96, 60, 34}, {40, 24, 14}, 0.4f + panel + 0.3f * soft_noise(9, float(x), float(y * 4), 40));
        }
    static const int xs[7] = {275, 166, 410, 30, 546, 166, 410}, ys[7] = {212, 30, 30, 222, 222, 414, 414};
    for (int k = 0; k < 7; ++k) {
        const int w = k == 0 ? 250 : 225, h = k == 0 ? 190 : 172;
        c.frame(xs[k] - 6, ys[k] - 6, w + 12, h + 12, 5, GOLD);
    }
    // The title stands in the free corner at the top left.
    paint_text(c, "Hall of", 82, 60, 34, GOLD, true);
    paint_text(c, "Fame", 82, 100, 40, GOLD, true);
    // The reset button under label 26 at design (33, 198), and the leave button at (287, 196).
    c.frame(44, 478, 76, 32, 2, GOLD);
    c.frame(680, 478, 76, 32, 2, GOLD);
    return c;
}

paint_canvas hall_title(int language) {
    paint_canvas c(800, 150);
    c.clear_to_key();
    // The first pixel is the transparent colour the program cuts with.
    // Covers the English title in the top left corner with the language's.
    c.fill(4, 50, 156, 98, {64, 40, 24});
    const std::string title = HALL_TITLE[language];
    const size_t space = title.find(' ');
    paint_text(c, title.substr(0, space), 82, 60, 26, GOLD, true);
    if (space != std::string::npos) paint_text(c, title.substr(space + 1), 82, 100, 22, GOLD, true);
    return c;
}

/// A flag base of a side, drawn at 9/32 (or 5/16): the flag on its pole, with a plaque.
paint_canvas flag_base(int side) {
    paint_canvas c(800, 600);
    c.clear_to_key();
    c.fill(14, 0, 14, 600, {120, 84, 40});
    if (side == 1)
        confed_flag(c, 28, 10, 480, 400, 1.0f);
    else
        union_flag(c, 28, 10, 480, 400, 1.0f);
    return c;
}

/// One ribbon: stripes by the name's letters, the level's band (gold wins, dark losses).
paint_canvas ribbon(const std::string& name, int level_digit) {
    paint_canvas c(512, 56);
    const uint64_t seed = static_cast<uint64_t>(name[2]) * 31 + static_cast<uint64_t>(name[3]);
    rng r(seed);
    const colour base = name[0] == 'u' ? BLUE : RED;
    const colour other = mix(WHITE, GREY, static_cast<float>(r.unit()));
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 512; ++x) {
            const int stripe = (x * 9 / 512);
            colour col = stripe % 2 ? base : other;
            if (stripe == 4) col = mix(base, GOLD, static_cast<float>(seed % 5) / 5.0f);
            c.at(x, y) = mix(col, {0, 0, 0}, (y < 4 || y > 51) ? 0.5f : 0.0f);
        }
    const bool win = level_digit <= 3;
    const int strength = win ? 4 - level_digit : level_digit - 3;
    for (int k = 0; k < strength; ++k) c.fill(30 + k * 40, 12, 24, 32, win ? GOLD : colour{30, 24, 20});
    return c;
}

/// The rating marks: Union row (stars in blue) and Confederate row (stars on red), levels 1-3.
paint_canvas rating() {
    paint_canvas c(180, 120);
    c.clear_to_key();
    for (int side = 0; side < 2; ++side)
        for (int level = 1; level <= 3; ++level) {
            const float x = (level - 1) * 60 + 30.0f, y = side * 60 + 30.0f;
            for (int k = 0; k < level; ++k) c.disc(x - (level - 1) * 8 + k * 16, y, 9, side == 0 ? BLUE : RED);
            for (int k = 0; k < level; ++k) c.disc(x - (level - 1) * 8 + k * 16, y, 4, GOLD);
        }
    return c;
}

const char* const RIBBON_NAMES[2][23] = {
    {"u0a1", "u0b2", "u0a3", "u0b7", "u0b5", "u0a6", "u0a8", "u0b1", "u0a2", "u0a5", "u0a4", "u0b4",
     "u0b6", "u0e1", "u0c3", "u0c1", "u0a7", "u0xx", "u0c2", "u0b3", "u0d2", "u0xx", "u0d1"},
    {"c0a1", "c0b1", "c0a2", "c0b7", "c0b3", "c0a4", "c0a8", "c0b2", "c0a3", "c0a5", "c0a7", "c0b4",
     "c0b5", "c0e1", "c0c2", "c0c3", "c0a6", "c0xx", "c0c1", "c0b6", "c0d1", "c0xx", "c0d2"}};

}  // namespace

bool write_screen_art(const std::string& dir, const std::string& preview) {
    std::filesystem::create_directories(dir + "/flags");
    if (!save(side_background(), dir + "/sideflg.pcx", pv(preview, "sideflg"))) return false;
    if (!save(side_highlight(0), dir + "/sidesu.pcx", pv(preview, "sidesu"))) return false;
    if (!save(side_highlight(1), dir + "/sidesc.pcx", pv(preview, "sidesc"))) return false;
    if (!save(quote_background(0), dir + "/sideu.pcx", pv(preview, "sideu"))) return false;
    if (!save(quote_background(1), dir + "/sidec.pcx", pv(preview, "sidec"))) return false;
    static const char* const tags[4] = {"eas", "abl", "bol", "bri"};
    for (int side = 0; side < 2; ++side) {
        const std::string s = side ? "c" : "u";
        if (!save(generals(side, true), dir + "/" + s + "difall.pcx", pv(preview, s + "difall"))) return false;
        if (!save(generals(side, false), dir + "/" + s + "difbw.pcx", pv(preview, s + "difbw"))) return false;
        for (int d = 0; d < 4; ++d)
            if (!save(general_highlight(side, d), dir + "/" + s + "dif" + tags[d] + ".pcx", pv(preview, s + "dif" + tags[d]))) return false;
        for (int language = 0; language < 3; ++language) {
            const std::string ext = picture_extension(language);
            if (!save(general_titles(side, language), dir + "/" + s + "difsel" + ext, language ? "" : pv(preview, s + "difsel"), false)) return false;
            if (!save(options(side, language, true), dir + "/" + s + "optlt" + ext, language ? "" : pv(preview, s + "optlt"))) return false;
            if (!save(options(side, language, false), dir + "/" + s + "optdk" + ext, language ? "" : pv(preview, s + "optdk"))) return false;
        }
        for (int v = 1; v <= 9; ++v)
            if (!save(option_general(side, v), dir + "/" + s + "optge0" + std::to_string(v) + ".pcx", "")) return false;
        if (!save(order_sheet(side), dir + (side ? "/ORDERCSA.PCX" : "/ORDERUSA.PCX"), pv(preview, side ? "ORDERCSA" : "ORDERUSA"))) return false;
        if (!save(flag_base(side), dir + "/flags/" + s + "base.pcx", pv(preview, s + "base"))) return false;
        for (const char* name : RIBBON_NAMES[side])
            for (int digit = 1; digit <= 6; ++digit) {
                std::string file = name;
                file[1] = static_cast<char>('0' + digit);
                if (!save(ribbon(name, digit), dir + "/flags/" + file + ".pcx", "", false)) return false;
            }
    }
    for (int language = 0; language < 3; ++language) {
        if (!save(side_titles(language), dir + "/side01" + picture_extension(language), language ? "" : pv(preview, "side01"), false)) return false;
    }
    if (!save(hall(), dir + "/flags/hall.pcx", pv(preview, "hall"))) return false;
    if (!save(hall_title(1), dir + "/flags/hallf.pcx", pv(preview, "hallf"), false)) return false;
    if (!save(hall_title(2), dir + "/flags/hallg.pcx", pv(preview, "hallg"), false)) return false;
    return save(rating(), dir + "/flags/rating.pcx", pv(preview, "rating"), false);
}

}  // namespace datagen
