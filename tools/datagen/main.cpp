/** @file main.cpp datagen: writes the generated game data into the game directory given as its argument. */
#include <cstdio>
#include <cstring>
#include <string>

#include "art_pages.h"
#include "art_sheets.h"
#include "battlefield.h"
#include "credits_art.h"
#include "film_screen_art.h"
#include "films.h"
#include "flat_map.h"
#include "front_art.h"
#include "sounds_battle.h"
#include "heights.h"
#include "list_pictures.h"
#include "places.h"
#include "terrain.h"
#include "vorlak_picture.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: datagen <game directory> [--preview | --art-preview <folder> | --films | --sounds]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool preview = argc > 2 && std::strcmp(argv[2], "--preview") == 0;
    const std::string art_preview = argc > 3 && std::strcmp(argv[2], "--art-preview") == 0 ? argv[3] : "";

    static datagen::battlefield field; // large: keep it off the stack
    datagen::build_heights(field);
    datagen::lay_water_and_roads(field);
    if (!datagen::build_places(field)) return 1;
    datagen::build_ground_cover(field);

    // The battle sounds too (the spoken lines take a while).
    if (argc > 2 && std::strcmp(argv[2], "--sounds") == 0) return datagen::write_battle_sounds(dir) ? 0 : 1;
    // The front-end and briefing pictures and sounds: datagen <dir> --front <scripts> [<preview>].
    if (argc > 3 && std::strcmp(argv[2], "--front") == 0) {
        const std::string shots = argc > 4 ? argv[4] : "";
        return datagen::write_briefing_art(field, dir, shots) && datagen::write_screen_art(dir, shots) &&
                       datagen::write_session_art(dir, shots) && datagen::write_credits_art(dir, shots) &&
                       datagen::write_film_screen_art(dir, shots) &&
                       datagen::write_briefing_sounds(argv[3], dir)
                   ? 0
                   : 1;
    }
    // The films are made by a run of their own, so that the build makes them beside the rest.
    if (argc > 2 && std::strcmp(argv[2], "--films") == 0) return datagen::write_films(field, dir + "/video") ? 0 : 1;

    if (preview) {
        for (int y = 0; y < datagen::MAP_ROWS; ++y) std::printf("%s\n", datagen::picture_row(field, y).c_str());
        return 0;
    }
    struct product {
        const char* name;
        bool (*write)(const datagen::battlefield&, const std::string&);
    };
    const product products[] = {
        {"newelevs.txt", datagen::write_heights},
        {"gmapc.pcx", datagen::write_terrain},
        {"names.txt", datagen::write_names},
        {"gmapa.pcx", datagen::write_flat_map_upper},
        {"gmapb.pcx", datagen::write_flat_map_lower},
        {"vorlak.pcx", [](const datagen::battlefield&, const std::string& path) { return datagen::write_vorlak_picture(path); }},
        {"listmap.pcx", datagen::write_list_map},
        {"listicon.pcx", [](const datagen::battlefield&, const std::string& path) { return datagen::write_list_icons(path); }},
    };
    for (const product& p : products) {
        if (!p.write(field, dir + "/" + p.name)) {
            std::fprintf(stderr, "datagen: could not write %s/%s\n", dir.c_str(), p.name);
            return 1;
        }
    }
    if (!datagen::write_art_sheets(dir, art_preview)) return 1;
    if (!datagen::write_page_art(dir)) return 1;
    return 0;
}
