/** @file main.cpp menuart: writes the title and main menu pictures into the game directory given as its argument. */
#include <cstdio>
#include <string>
#include <vector>

#include "plat/files.h"
#include "tools/menuart/menu_painter.h"
#include "vorlak/graphics/picture.h"
#include "vorlak/graphics/surface.h"

// Paints the title and menu pictures for both sides and writes 14 files, seven per side. Each pass
// paints a fresh surface, encodes it and writes it before the next begins. The first failure ends
// the run with 1, leaving the earlier files in place; a missing argument returns 2.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: menuart <game directory>\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Indexed by language, in the order of the painter's g_rows: English, French, German.
    static const char* const extensions[3] = {".pcx", ".pcf", ".pcg"};
    struct job {
        menuart::art kind;
        const char* suffix;
        bool per_language;
    };
    const job jobs[] = {
        {menuart::art::title, "", false},
        {menuart::art::plain, "2", true},
        {menuart::art::highlighted, "1", true},
    };
    for (int side = 0; side < 2; ++side)
        for (const job& j : jobs)
            for (int language = 0; language < (j.per_language ? 3 : 1); ++language) {
                vorlak::surface s;
                // The size must match the painter's W and H, which paint covers pixel by pixel.
                if (s.create(800, 600) != vorlak::OK || !menuart::paint(s, side, language, j.kind)) {
                    std::fprintf(stderr, "menuart: cannot paint (fonts missing?)\n");
                    return 1;
                }
                // Side 1, highlighted, language 2 gives "open_s1.pcg"; side 0's title gives
                // "open_n.pcx".
                const std::string path = dir + "/open_" + (side ? "s" : "n") + j.suffix + extensions[language];
                const std::vector<uint8_t> bytes = vorlak::encode_pcx(s);
                if (!plat::write_whole_file(path.c_str(), bytes.data(), bytes.size())) {
                    std::fprintf(stderr, "menuart: cannot write %s\n", path.c_str());
                    return 1;
                }
            }
    return 0;
}
