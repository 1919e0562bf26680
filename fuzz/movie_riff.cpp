/** @file movie_riff.cpp Fuzz target: the movie player's RIFF walk, index checks and frame steps on any file. */
#include <cstddef>
#include <cstdint>
#include <string>

#include <unistd.h>

#include "plat/clock.h"
#include "plat/files.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/movie/movie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vorlak;
    static const std::string path = "/tmp/movie_riff_fuzz_" + std::to_string(::getpid()) + ".avi";
    static bool started = [] {
        create_gdi_palette(false);
        plat::use_manual_clock(true, 1000);
        return true;
    }();
    (void)started;
    if (!plat::write_whole_file(path.c_str(), data, size)) return 0;
    movie m;
    if (m.open(path.c_str()) == OK) {
        // Whatever opens plays to an end without reading outside the file or the surface.
        m.play();
        for (int i = 0; i < 400 && m.is_playing(); ++i) {
            m.service();
            plat::advance_clock(20);
        }
        m.seek(m.frame_count() / 2);
        m.show_first_frame(-7, 5);
    }
    plat::remove_file(path.c_str());
    return 0;
}
