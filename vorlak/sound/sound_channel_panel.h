/** @file sound_channel_panel.h One strip of the sound test window: a listed sound's name, its sliders, buttons and number field. */
#pragma once
#include <cstdint>

#include "vorlak/dialog/scroll_bar.h"
#include "vorlak/dialog/text_field.h"
#include "vorlak/sound/sound_object.h"
#include "vorlak/window/control.h"
#include "vorlak/window/drawn_window.h"

namespace vorlak {

class font;

/// Width of one strip; strips stand this far apart.
constexpr int32_t SOUND_PANEL_STEP = 100;
constexpr int32_t SOUND_PANEL_WIDTH = 96;
constexpr int32_t SOUND_PANEL_HEIGHT = 290;

// Ids of the strip's children (they report to the strip with these).
constexpr int32_t PANEL_VOLUME = 1, PANEL_PITCH = 2, PANEL_PAN = 3;
constexpr int32_t PANEL_PLAY = 10, PANEL_STOP = 11, PANEL_FADE = 12, PANEL_LOAD = 13, PANEL_LOOP = 14;

/// Loop button face while looping / while not.
constexpr int32_t PANEL_LOOP_ON_COLOUR = 33;
constexpr int32_t PANEL_LOOP_OFF_COLOUR = 247;

/**
 * Shows one sound of `sound_list`: its file name (after the last backslash), vertical
 * sliders for volume 0..127, pitch -1200..1200 cents and pan -64..63 with their values, the
 * buttons "Play", "Stop", "fade", "Load / Unload" and "loop", and a number field that the
 * window's monitor fills with the sound's progress. Every control calls the sound at once.
 */
class sound_channel_panel : public drawn_window {
public:
    sound_channel_panel() = default;
    ~sound_channel_panel() override;

    /// Makes the strip at x inside `parent` for `s`, with the small font for its labels.
    result open(window* parent, int32_t x, int32_t y, sound_object* s, font* small_font);
    void destroy() override;
    sound_object* sound() const { return sound_; }

    /// The progress number: op40(0) of an effect whose mode word has 0x1, else op24.
    intptr_t progress();
    /// Writes progress() into the number field.
    void update_number();

    scroll_bar& slider(int32_t id) { return id == PANEL_VOLUME ? volume_ : (id == PANEL_PITCH ? pitch_ : pan_); }
    control& button(int32_t id);
    text_field& number() { return number_; }
    /// The file part of the sound's name.
    const char* file_name() const;

    void on_scroll(int32_t id, int32_t position) override;
    void on_scroll_end(int32_t id, int32_t position) override { on_scroll(id, position); }
    void on_command(int32_t id) override;
    void draw() override;

private:
    void show_loop_state();
    result make_slider(scroll_bar& bar, int32_t id, int32_t x, int32_t top, int32_t bottom, int32_t value);

    sound_object* sound_ = nullptr;
    font* small_ = nullptr;
    scroll_bar volume_, pitch_, pan_;
    vorlak::button play_, stop_, fade_, load_, loop_;
    text_field number_;
};

}  // namespace vorlak
