/** @file file_window.h The library's modal file chooser for loading and saving: folders and files of one extension, a name field, OK and Cancel. */
#pragma once
#include <cstdint>
#include <string>

#include "vorlak/core/result.h"
#include "vorlak/dialog/listbox_item.h"
#include "vorlak/dialog/text_field.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/window/control.h"
#include "vorlak/window/drawn_window.h"

namespace vorlak {

class font;

/// file_window::mode values.
constexpr int32_t FILE_WINDOW_SAVE = 100;
constexpr int32_t FILE_WINDOW_LOAD = 200;
constexpr int32_t FILE_WINDOW_CANCELLED = 300;

/// Kinds of the file list's rows (the rows' values).
constexpr int32_t FILE_ROW_FOLDER = 0;
constexpr int32_t FILE_ROW_FILE = 1;
constexpr int32_t FILE_ROW_PARENT = 2;

/// Commands of the window: OK and Cancel are the buttons', "up" walks to the parent folder.
constexpr int32_t FILE_WINDOW_UP = 3;

/**
 * Lists the sub-folders and the files with one extension of a folder it keeps itself (the
 * process's current directory is never changed), walks folders, and takes a name typed or
 * picked. Loading a missing file shows "FILEWIN_LOAD", saving over an existing one asks
 * "FILEWIN_SAVEEXISTS" (both from the library's text file). Typed names holding "/", "\", ":",
 * "*" or "?" are refused with "FILEWIN_LOAD"; a name without "." gets the extension, a name
 * whose last extension is another one is ignored.
 *
 * Use: create, set_extension / set_pattern / set_file_name, run_save or run_load (the full
 * path of the chosen file, or null when cancelled), destroy.
 */
class file_window : public drawn_window {
public:
    file_window();
    ~file_window() override;

    /// Builds the window of that client size, its list at (list x, list y) of the given size
    /// (a width or height of 0 takes the room left), the name field below it and the buttons.
    /// 16 without a font, 7 for a font without a handle, else the window's code.
    result create(const char* title, font* f, int32_t width, int32_t height, int32_t list_x, int32_t list_y,
                  int32_t list_width, int32_t list_height);
    /// At most 4 characters ("sav" and ".sav" alike); null empties it (every file is listed). 3 when longer.
    result set_extension(const char* text);
    /// The name proposed in the name field when the window runs; at most 64 characters (3).
    result set_file_name(const char* text);
    /// The folder listed when the window runs (a program name, "." the current directory); 3
    /// for a null text.
    result set_pattern(const char* folder);

    /// Run modally; the chosen file's full path, null when cancelled. `idle` is given to the
    /// modal loop and to the prompts (null: none).
    const char* run_save(idle_function idle = nullptr) { return run(FILE_WINDOW_SAVE, idle); }
    const char* run_load(idle_function idle = nullptr) { return run(FILE_WINDOW_LOAD, idle); }

    void destroy() override;

    /// What OK, Enter and a double click do: take the name field's text when it had the focus
    /// last, else the list's selected row, and act on it.
    void accept();
    /// Lists a folder (relative names are taken from the folder shown now). False when it
    /// cannot be read: nothing changes then.
    bool list_folder(const std::string& folder);

    void on_command(int32_t id) override;
    void on_child_activated(int32_t value) override;
    int32_t modal_tick() override;
    void draw() override;

    int32_t mode() const { return mode_; }
    /// The absolute folder being shown.
    const std::string& folder() const { return folder_; }
    const std::string& extension() const { return extension_; }
    const std::string& file_name() const { return file_name_; }
    listbox_item& file_list() { return list_; }
    text_field& name_field() { return name_; }

    /// Whether the name ends in the extension, without regard to case.
    static bool has_extension(const std::string& name, const std::string& extension);

private:
    const char* run(int32_t mode, idle_function idle);
    void take_focus_note();
    void act_on(const std::string& label, int32_t value, bool typed);
    void choose_file(std::string name);
    /// The library's prompt about `name`; its answer.
    int32_t prompt(const char* key, const std::string& name, uint32_t flags);
    static void draw_row_icon(window* box, int32_t value, int32_t index, int32_t left, int32_t top, int32_t height);

    std::string result_path_;
    std::string file_name_;
    std::string extension_ = ".sav";
    std::string pattern_ = ".";
    std::string folder_;
    int32_t mode_ = FILE_WINDOW_CANCELLED;
    bool done_ = false;
    bool field_focused_last_ = false;
    idle_function idle_ = nullptr;
    font* font_ = nullptr;
    vorlak::rect list_rect_{};
    vorlak::rect name_rect_{};
    int32_t label_width_ = 0;
    button ok_;
    button cancel_;
    text_field name_;
    listbox_item list_;
    sprite icons_[3];
};

}  // namespace vorlak
