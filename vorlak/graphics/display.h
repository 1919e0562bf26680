/** @file display.h The display mode: the OS window full screen over the virtual screen, and its errors. */
#pragma once
#include <cstdint>

#include "plat/types.h"
#include "vorlak/core/result.h"

namespace vorlak {

/// Display errors are numbered 1 .. DISPLAY_ERROR_COUNT in the order of their names; the
/// player sees the name. Numbers outside that range have no name.
constexpr int32_t DISPLAY_ERROR_COUNT = 103;
/// The name of a display error ("DDERR_..."), or none.
const char* display_error_name(int32_t code);
/// The number of a named display error, 0 for an unknown name.
int32_t display_error_code(const char* name);

/// Largest side of a display mode the virtual screen can take.
constexpr int32_t MAX_DISPLAY_SIDE = 4096;
/// The only depth the virtual screen has.
constexpr int32_t DISPLAY_BITS_PER_PIXEL = 8;
/// Dialog flags of the error popup: a Cancel button (0x40) and no OK button (0x10000).
constexpr uint32_t DISPLAY_ERROR_POPUP_FLAGS = 0x10040;

/// What the display needs of the layers above the graphics; any may be missing. The window
/// layer keeps the screen size it places windows by; the dialogs show popups; the library
/// start-up offers an installation of the display drivers.
struct display_services {
    void (*set_screen_size)(int32_t width, int32_t height) = nullptr;
    /// Shows the dialog `key` of the text file `file` modally; -1 for Cancel.
    int32_t (*popup_message)(const char* file, const char* key, uint32_t flags) = nullptr;
    int32_t (*offer_setup)() = nullptr;
};
void set_display_services(const display_services& services);
const display_services& get_display_services();

/**
 * The program's display mode. Opening it for a window makes the one OS window cover the
 * desktop, the virtual screen (given the mode's size) scaled to fit and letter-boxed; closing
 * returns the OS window to a window. Drawing never goes through the display: windows keep
 * drawing into their surfaces. Headless, the mode only sizes the virtual screen.
 */
class display {
public:
    display() = default;
    ~display();
    display(const display&) = delete;
    display& operator=(const display&) = delete;

    /// Sets the mode for the window. 0 (nothing done) for a depth of 0; 16 for no window; 7
    /// for a handle that names no live window; 18 after the error popup when the mode cannot
    /// be set (a depth other than 8, a side outside 1 .. MAX_DISPLAY_SIDE); 1 when the virtual
    /// screen has no pixels afterwards. A width or height of 0 takes the virtual screen's
    /// present size. When the OS will not make the window full screen the mode is set all the
    /// same and the window stays a window (plat::fullscreen_state() tells which).
    result open(plat::hwnd window, int32_t width, int32_t height, int32_t bits_per_pixel);
    result open_at_screen_size(plat::hwnd window, int32_t bits_per_pixel) {
        return open(window, 0, 0, bits_per_pixel);
    }
    /// Unlocks, leaves full screen when open, and gives the window layer the system's
    /// screen size again (height minus one, as class registration keeps it).
    void close();
    /// The virtual screen's pixels for reading, kept until unlock; none when closed.
    const uint8_t* lock();
    void unlock();
    /// Names the error in text slot 0 (unnamed codes leave the slot alone), shows the
    /// "DDRAWERROR" dialog of the library's text file "vorlak" with Cancel and without OK;
    /// 0 when cancelled, else the result of the setup offer (0 without one).
    int32_t report_ddraw_error(int32_t code);

    bool is_open() const { return open_; }
    bool is_locked() const { return locked_bits_ != nullptr; }
    plat::hwnd window() const { return window_; }
    int32_t pitch() const { return pitch_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t bits_per_pixel() const { return bits_per_pixel_; }

private:
    bool open_ = false;
    plat::hwnd window_ = 0;
    bool primary_ = false;
    const uint8_t* locked_bits_ = nullptr;
    int32_t pitch_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t bits_per_pixel_ = 0;
};

/// The library's one display, closed at exit.
display& global_display();

}  // namespace vorlak
