/** @file main_window.h The game's one top-level window: its surface is the screen every screen draws on, and its events fill the input record. */
#pragma once
#include <cstdint>

#include "vorlak/graphics/palette.h"
#include "vorlak/window/drawn_window.h"

/// 800 x 600 at (0, 0); the surface of every screen. Its event slots only store values
/// (input_record.h); screens read them after pumping.
class main_window_class : public vorlak::drawn_window {
public:
    /// The system's close request ends the program at once with exit code 3.
    void on_close() override;
    void on_click(int32_t x, int32_t y) override;
    void on_left_down(int32_t x, int32_t y) override;
    void on_left_up(int32_t x, int32_t y) override;
    void on_right_click(int32_t x, int32_t y) override;
    void on_right_down(int32_t x, int32_t y) override;
    void on_right_up(int32_t x, int32_t y) override;
    int32_t on_char(int32_t character, int32_t key) override;
    int32_t on_key_down(int32_t key) override;
    int32_t on_key_up(int32_t key) override;
    void on_left_double_click(int32_t x, int32_t y) override;
    void on_right_double_click(int32_t x, int32_t y) override;
};

extern main_window_class main_window;

constexpr const char* MAIN_WINDOW_TITLE = "Tolvane's Marrowdale!";
constexpr uint32_t MAIN_WINDOW_STYLE = 0x400000;

/// Stores a click of the main window (pixels) into the input record.
void store_click(int32_t x, int32_t y, int32_t button, int32_t double_click);

/// The game's palette.
extern vorlak::palette main_palette;

/// Flushes the main window to the screen and shows it.
void present_screen();
