/** @file movie_riff.cpp Fuzz target: the movie player's RIFF walk, index checks and frame steps on any file; a refused file leaves the player closed, an accepted one plays within its own frames. */
#include <cstddef>
#include <cstdint>
#include <string>

#include <unistd.h>

#include "plat/clock.h"
#include "plat/files.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/movie/movie.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

/// Every frame number the player reports lies inside the film.
void check_within_film(const vorlak::movie& m) {
    check(m.current_frame() >= 0 && m.current_frame() < m.frame_count());
    check(m.shown_frame() >= -1 && m.shown_frame() < m.frame_count());
    check(!(m.finished() && m.is_playing()) && !(m.failed() && m.is_playing()));
}

}  // namespace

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
    const result opened = m.open(path.c_str());
    if (opened != OK) {
        // Refused with a reason, and nothing of the file kept: there is nothing to play.
        check(opened == INVALID_PARAM || opened == LIBERR_GENERAL || opened == OUT_OF_MEMORY);
        check(!m.is_open() && !m.is_playing() && m.frame_count() == 0 && m.queued() == 0);
        check(!m.picture().has_pixels());
        check(m.play() == NOT_INITED && m.seek(0) == NOT_INITED && !m.is_playing());
    } else {
        // An accepted film has frames, each an indexed chunk of its own 16-byte index entry,
        // no more than its header counts, and a picture of a size it can hold.
        check(m.is_open() && m.frame_count() >= 1);
        check(static_cast<size_t>(m.frame_count()) <= size / 16);
        check(static_cast<uint32_t>(m.frame_count()) <= m.video_header().length);
        check(m.picture().has_pixels() && m.picture().width() >= 1 && m.picture().width() <= 4096);
        check(m.picture().height() >= 1 && m.picture().height() <= 4096);
        // Whatever opens plays to an end without reading outside the file or the surface.
        m.play();
        for (int i = 0; i < 400 && m.is_playing(); ++i) {
            m.service();
            plat::advance_clock(20);
            check_within_film(m);
        }
        if (m.finished()) check(m.shown_frame() == m.frame_count() - 1);
        const result sought = m.seek(m.frame_count() / 2);
        check(sought == OK || sought == LIBERR_GENERAL);
        const int32_t first = m.show_first_frame(-7, 5);
        check(first >= 0 && first < m.frame_count());
        check_within_film(m);
    }
    plat::remove_file(path.c_str());
    return 0;
}
