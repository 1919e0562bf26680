/** @file art_sheets.cpp The table of sheet drawers and the writing of the battle art. */
#include "art_sheets.h"

#include <cstdio>

namespace datagen {

namespace {

struct entry {
    art::sheet_id id;
    sheet_drawer draw;
};

constexpr entry DRAWERS[] = {
    {art::GTEX3, draw_gtex3},
    {art::TEXTURE, draw_road_strips},
    {art::RTEX3, draw_detail_strips},
    {art::STUFF, draw_stuff},
};

constexpr const char* LANGUAGE_EXTENSIONS[3] = {".pcx", ".pcf", ".pcg"};

}  // namespace

sheet_drawer drawer_of(art::sheet_id id) {
    for (const entry& e : DRAWERS)
        if (e.id == id) return e.draw;
    return nullptr;
}

std::string sheet_file_name(art::sheet_id id, int language) {
    std::string name = art::SHEETS[id].name;
    if (art::has_language_variants(id)) name += LANGUAGE_EXTENSIONS[language];
    return name;
}

canvas draw_sheet(art::sheet_id id, int language) {
    canvas c(art::SHEETS[id].width, art::SHEETS[id].height);
    if (sheet_drawer d = drawer_of(id)) d(c, language);
    return c;
}

std::vector<std::string> art_sheet_files() {
    std::vector<std::string> out;
    for (const entry& e : DRAWERS) {
        const int languages = art::has_language_variants(e.id) ? 3 : 1;
        for (int l = 0; l < languages; ++l) out.push_back(sheet_file_name(e.id, l));
    }
    return out;
}

bool write_art_sheets(const std::string& dir, const std::string& preview_dir) {
    for (const entry& e : DRAWERS) {
        const int languages = art::has_language_variants(e.id) ? 3 : 1;
        for (int l = 0; l < languages; ++l) {
            const canvas c = draw_sheet(e.id, l);
            const std::string name = sheet_file_name(e.id, l);
            if (!write_bytes(dir + "/" + name, encode_pcx(c))) {
                std::fprintf(stderr, "datagen: could not write %s/%s\n", dir.c_str(), name.c_str());
                return false;
            }
            if (!preview_dir.empty() && !write_bytes(preview_dir + "/" + name + ".png", encode_png(c, c.width() <= 400 ? 3 : 1))) return false;
        }
    }
    return true;
}

}  // namespace datagen
