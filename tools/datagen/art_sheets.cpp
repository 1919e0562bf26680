/** @file art_sheets.cpp The table of sheet drawers and the writing of the battle art. */
#include "art_sheets.h"

#include <cstdio>

namespace datagen {

namespace {

// Ties each sheet id to the function that draws it and turns that table into files. Drawing and
// naming both start from a sheet id and a language number: the drawer fills a canvas of the
// sheet's size, which is then encoded as PCX and, on request, as a PNG preview. The list of file
// names and the writer walk the same table with the same language count, so the two agree on names
// and order.
struct entry {
    art::sheet_id id;
    sheet_drawer draw;
};

// A sheet without a row here is neither listed nor written. Row order is the order of output, and
// drawer_of takes the first row that matches an id.
constexpr entry DRAWERS[] = {
    {art::GTEX3, draw_gtex3},
    {art::TEXTURE, draw_road_strips},
    {art::RTEX3, draw_detail_strips},
    {art::STUFF, draw_stuff},
    {art::REGIMENT, draw_regiment},
    {art::ARTILLRY, draw_artillry},
    {art::BRIGADE, draw_brigade},
    {art::GREYREGT, draw_greyregt},
    {art::GREYART, draw_greyart},
    {art::GREYBRIG, draw_greybrig},
    {art::EYEBALL, draw_eyeball},
    {art::TERRBIG, draw_terrbig},
    {art::NORTH, draw_north},
    {art::HGLASS, draw_hglass},
    {art::ICONS2, draw_icons2},
    {art::ICONS, draw_icons},
    {art::REPLAY, draw_replay},
    {art::SCENICONS, draw_scenicons},
    {art::DIFBOX, draw_difbox},
    {art::FLAGS2, draw_flags2},
    {art::FLAGGLOW, draw_flagglow},
    {art::EXPLODE, draw_explode},
    {art::TREES, draw_trees},
    {art::HOUSES, draw_houses},
    {art::HOUSES2, draw_houses2},
    {art::HOUSES3, draw_houses3},
    {art::BLDG, draw_bldg},
    {art::BLDG2, draw_bldg2},
    {art::STUFF2, draw_stuff2},
    {art::UMARCH, draw_umarch},
    {art::URUN, draw_urun},
    {art::USTAND, draw_ustand},
    {art::CMARCH, draw_cmarch},
    {art::CRUN, draw_crun},
    {art::CSTAND, draw_cstand},
    {art::CVHORUS, draw_cvhorus},
    {art::CVHORCS, draw_cvhorcs},
    {art::UGENHORS, draw_ugenhors},
    {art::CGENHORS, draw_cgenhors},
    {art::USGEN, draw_usgen},
    {art::CSGEN, draw_csgen},
    {art::CAVSTAND, draw_cavstand},
    {art::UN1, draw_un1},
    {art::UN2, draw_un2},
    {art::UN3, draw_un3},
    {art::UR1, draw_ur1},
    {art::UR2, draw_ur2},
    {art::UR3, draw_ur3},
    {art::CN1, draw_cn1},
    {art::CN2, draw_cn2},
    {art::CN3, draw_cn3},
    {art::CR1, draw_cr1},
    {art::CR2, draw_cr2},
    {art::CR3, draw_cr3},
};

// Indexed directly by the language number, so that number must be 0, 1 or 2.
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
    // With no drawer in the table the canvas is returned as it was constructed, at the sheet's
    // size.
    if (sheet_drawer d = drawer_of(id)) d(c, language);
    return c;
}

std::vector<std::string> art_sheet_files() {
    std::vector<std::string> out;
    for (const entry& e : DRAWERS) {
        // Must match the count in write_art_sheets, or the build's list and the files on disk
        // differ.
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
            // The first failure ends the whole run; sheets written before it stay on disk.
            if (!write_bytes(dir + "/" + name, encode_pcx(c))) {
                std::fprintf(stderr, "datagen: could not write %s/%s\n", dir.c_str(), name.c_str());
                return false;
            }
            // The last argument falls as the sheet gets wider: 3 up to 480 pixels, 2 up to 800, 1
            // beyond, so a 640-wide sheet gets 2.
            if (!preview_dir.empty() && !write_bytes(preview_dir + "/" + name + ".png", encode_png(c, c.width() <= 480 ? 3 : (c.width() <= 800 ? 2 : 1)))) return false;
        }
    }
    return true;
}

}  // namespace datagen
