/** @file play_video.cpp play_video: one film in the film window while the pumps run, until it ends or the player stops it. */
#include "game/battle/battle_services.h"
#include "game/battle/harness.h"
#include "game/shell/film_window.h"
#include "game/shell/shell_services.h"
#include "plat/clock.h"
#include "plat/input.h"
#include "vorlak/core/data_file.h"
#include "vorlak/core/pump.h"

namespace {

/// Milliseconds between two rounds of the pumps: each round gives the film one or more steps.
constexpr uint32_t FILM_PUMP_MS = 5;

}  // namespace

int play_video(const char* path, int width) {
    plat::set_cursor_pos(scale_from_320(160), scale_from_320(238));
    film_completed = 0;
    const char* found = path != nullptr ? vorlak::locate_data_file(path) : nullptr;
    const film_host& host = current_film_host();
    if (found == nullptr || host.parent == 0) return 0;
    avi_window film;
    const bool doubled = width == 320;
    // A film that cannot be opened is not shown, and not reported as seen either.
    if (film.open(found, host.parent, doubled ? 80 : 0, doubled ? 60 : 0) != 0) return 0;
    if (film.play() != 0) return 0;
    flush_input();
    film_completed = 1;
    while (film.is_playing()) {
        vorlak::pump_all_messages();
        film.check_completion();
        if (film.stopped_by_player() || (host.input_waiting != nullptr && host.input_waiting() != 0)) {
            film.stop();
            film_completed = 0;
            break;
        }
        harness_film_pass(film.film().shown_frame(), film.film().frames_shown(), film.film().frame_count(), false);
        plat::sleep_ms(FILM_PUMP_MS);
    }
    harness_film_pass(film.film().shown_frame(), film.film().frames_shown(), film.film().frame_count(), true);
    if (film.failed()) film_completed = 0;
    if (host.restore_palette != nullptr) host.restore_palette();
    flush_input();
    film.close();
    return film_completed != 0 ? 1 : 0;
}
