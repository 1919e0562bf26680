/** @file film_window.h The game's film window: one film in a child of the main window at double size, and play_video. */
#pragma once
#include <cstdint>

#include "plat/types.h"
#include "vorlak/movie/movie.h"

/// The notice the film window posts to itself when its film has ended (first parameter
/// FILM_NOTIFY_SUCCESSFUL, or FILM_NOTIFY_FAILURE when the film could not be played through).
constexpr uint32_t FILM_NOTIFY = 0x3B9;
constexpr uintptr_t FILM_NOTIFY_SUCCESSFUL = 1;
constexpr uintptr_t FILM_NOTIFY_FAILURE = 8;

/// What the films need of the program around them. The start-up fills it once the main
/// window exists; every member may stay null (no parent: no film is played). The sound
/// output is suspended around a film through the library's playback driver.
struct film_host {
    plat::hwnd parent = 0;                 ///< the main window's (client) system window
    int (*input_waiting)() = nullptr;      ///< non-zero: a key waits for the player's screens
    void (*restore_palette)() = nullptr;   ///< applies the game's palette again after a film
    vorlak::movie_sound* sound = nullptr;  ///< the films' sound track; null: the library's film sound
};
void set_film_host(const film_host& host);
const film_host& current_film_host();

/// Cleared when a film is asked for, set once it has started, cleared again when the player
/// stopped it or it could not be played through.
extern int32_t film_completed;

/// One film in a child window of the parent, shown at double size; keys and left clicks in it
/// go on to the parent and mark the film as stopped by the player.
class avi_window {
public:
    avi_window() = default;
    ~avi_window() { close(); }
    avi_window(const avi_window&) = delete;
    avi_window& operator=(const avi_window&) = delete;

    /// 0; NULL_ARGUMENT (16) for a missing file or parent; 1 when the sound output cannot be
    /// suspended or the film cannot be opened (then the output is resumed again).
    int open(const char* file, plat::hwnd parent, int32_t x, int32_t y);
    /// Shows the window and starts the film; 0, or 1 without an open film.
    int play();
    /// Hides the window and stops the film.
    void stop();
    /// stop, then frees the film and the window and resumes the sound output.
    void close();
    bool is_playing() const { return (flags_ & 1) != 0; }

    /// After a pump: posts the completion notice once the film has stopped by itself.
    void check_completion();
    /// A key or a left click came through the window.
    bool stopped_by_player() const { return stopped_by_player_; }
    /// The film stopped short: a frame could not be read or decoded.
    bool failed() const { return movie_.failed(); }
    plat::hwnd handle() const { return window_; }
    const vorlak::movie& film() const { return movie_; }

    /// The window procedure (its user data is the avi_window).
    static intptr_t proc(plat::hwnd window, uint32_t msg, uintptr_t wparam, intptr_t lparam);

private:
    uint32_t flags_ = 0;  ///< bit 0: playing
    plat::hwnd window_ = 0;
    plat::hwnd parent_ = 0;
    plat::hwnd old_focus_ = 0;
    int32_t x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    vorlak::movie movie_;
    bool output_suspended_ = false;
    bool notice_posted_ = false;
    bool stopped_by_player_ = false;
};

/// Plays "path" in the film window: at (80, 60) for 320-pixel-wide films (doubled, filling
/// 640 x 480), else at (0, 0). 1 when the film ran to its end; 0 when the player stopped it,
/// its file is missing or it could not be played through.
int play_video(const char* path, int width);
