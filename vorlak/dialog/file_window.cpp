/** @file file_window.cpp The file chooser's window: building it, running it, the folder listing and the row icons. */
#include "vorlak/dialog/file_window.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "plat/directory.h"
#include "plat/files.h"
#include "vorlak/graphics/font.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/window/dialog_owner.h"
#include "vorlak/window/startup_dialogs.h"
#include "vorlak/window/startup_images.h"
#include "vorlak/window/window_state.h"

namespace vorlak {

namespace {

// Builds and runs a modal file chooser: a list of folders and matching files, a name field, and OK
// and Cancel buttons. create comes first, and since it goes through destroy, which restores the
// defaults, the extension, pattern and proposed name have to be set after it. run lists the
// starting folder, picks the first focus and loops until done_ is set. Each listing replaces
// folder_ and the rows together, and later relative names are resolved against that folder. The
// outcome comes back through mode_ and result_path_.
constexpr int32_t ICON_SIDE = 16;
// The icons lie 17 apart, 16 pixels and a gap of one. A row's value is the index into this order,
// so it must agree with the FILE_ROW constants.
constexpr int32_t ICON_X[3] = {1, 18, 35};  // folder, file, parent folder in the library picture

/// The icons, or see-through placeholders when the library picture cannot be had: the list
/// still works without pictures.
void load_icons(sprite (&icons)[3]) {
    surface work;
    bool cut = work.create(ICON_SIDE, ICON_SIDE) == OK &&
               work.load_picture(LIBRARY_PICTURE, nullptr, LIBRARY_PICTURE_FIRST_COLOUR, LIBRARY_PICTURE_COLOURS) == OK;
    for (int32_t k = 0; k < 3; ++k) {
        // Without the picture all three become placeholders; a single failed cut replaces only
        // that icon.
        if (cut && icons[k].cut(&work, LIBRARY_IMAGE_KEY, ICON_X[k], 1, ICON_SIDE, ICON_SIDE, nullptr) == OK) continue;
        icons[k].make_placeholder(ICON_SIDE, ICON_SIDE, LIBRARY_IMAGE_KEY);
        icons[k].recolour(SHADOW_COLOUR, LIBRARY_IMAGE_KEY);
    }
}

/// The absolute, tidied form of a folder name. A relative name belongs to the folder being
/// listed: it is joined to that folder before its spelling is matched, so that a namesake
/// in the process's current folder never stands in for it.
std::string absolute_folder(const std::string& base, const std::string& name) {
    std::string program_name = name;
    // Only the forward slash separates folders in paths on this platform, so backslashes in a
    // program's names are converted first.
    std::replace(program_name.begin(), program_name.end(), '\\', '/');
    std::filesystem::path p(program_name);
    if (p.is_relative()) p = std::filesystem::path(base) / p;
    p = plat::resolve_path(p.lexically_normal().string().c_str());
    // Normalising "/games/saves/.." leaves "/games/" with a trailing slash, which the loop below
    // removes. A lone "/" is kept, because list_folder compares with it to recognise the root.
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

// Compares the end of the name without regard to case, so ".sav" accepts "GAME.SAV". An empty
// extension accepts every name.
bool file_window::has_extension(const std::string& name, const std::string& extension) {
    if (name.size() < extension.size()) return false;
    return ::strcasecmp(name.c_str() + name.size() - extension.size(), extension.c_str()) == 0;
}

file_window::file_window() = default;

file_window::~file_window() { destroy(); }

result file_window::create(const char* title, font* f, int32_t w, int32_t h, int32_t list_x, int32_t list_y,
                           int32_t list_width, int32_t list_height) {
    if (f == nullptr) return NULL_ARGUMENT;
    if (f->handle() == 0) return NOT_INITED;
    destroy();
    // Margins scale with the window: 10 at 600 by 440, 15 across at a width of 900.
    const int32_t mx = w * 10 / 600;
    const int32_t my = h * 10 / 440;
    const int32_t button_h = f->size() * 7 / 4;
    // A list size of 0 takes the room above the name field and the buttons.
    if (list_width <= 0) list_width = std::max(ICON_SIDE * 4, w - list_x - mx);
    // Leaves two button heights and three margins below the list. With h 440, list_y 10 and font
    // size 16, button_h is 28 and the list gets 344; the buttons then start at 402 and end at 430,
    // one margin above the edge.
    if (list_height <= 0) list_height = std::max(ICON_SIDE * 2, h - list_y - 2 * button_h - 3 * my);
    window* owner = dialog_owner_window();
    // An owner whose window is not open cannot be a parent, so the chooser is made without one.
    if (owner != nullptr && owner->hwnd() == 0) owner = nullptr;
    // Making the window destroys any earlier one through destroy(): what it owns comes after.
    result made = drawn_window::create(0, 0, w, h, title, WINDOW_SIZE_IS_CLIENT, owner);
    if (made != OK) return made;
    font_ = f;
    load_icons(icons_);
    set_fonts(*this, f, nullptr, nullptr);
    center_on_screen();
    list_rect_ = {list_x, list_y, list_x + list_width, list_y + list_height};
    const char* label = file_window_label();
    // Room for the label plus two spaces; without a label it is 0 and the field takes the full
    // width of the list.
    label_width_ = label != nullptr ? f->text_width(label) + 2 * f->text_width(" ") : 0;
    const int32_t name_y = list_y + list_height + my;
    name_rect_ = {list_x, name_y, list_x + list_width, name_y + button_h};
    made = name_.create(list_x + label_width_, name_y, std::max(ICON_SIDE, list_width - label_width_), button_h, this, 0);
    // The window and the controls made so far stay after a failure, until destroy.
    if (made != OK) return made;
    set_fonts(name_, f, nullptr, nullptr);
    name_.set_max_length(TEXT_FIELD_CAPACITY);
    name_.set_file_name_field(true);
    name_.show();
    const int32_t button_w = w * 172 / 600;
    const int32_t button_y = list_y + list_height + button_h + 2 * my;
    // The pair meets around the middle: at width 600, OK spans 118 to 290 and Cancel 300 to 472.
    made = ok_.create_text_button(f, default_ok_text(), COMMAND_OK, w / 2 - button_w - mx, button_y, button_w, this, 0);
    if (made == OK)
        made = cancel_.create_text_button(f, default_cancel_text(), COMMAND_CANCEL, w / 2, button_y, button_w, this, 0);
    return made;
}

result file_window::set_extension(const char* text) {
    if (text == nullptr) {
        extension_.clear();
        return OK;
    }
    std::string e(text);
    if (!e.empty() && e[0] != '.') e.insert(e.begin(), '.');
    // The limit counts the dot: "sav" becomes ".sav" and passes, "save" becomes five characters
    // and is refused, leaving the previous extension in force.
    if (e.size() > 4) return INVALID_PARAM;
    extension_ = e;
    return OK;
}

result file_window::set_file_name(const char* text) {
    const std::string t = text != nullptr ? text : "";
    if (t.size() > 64) return INVALID_PARAM;
    file_name_ = t;
    return OK;
}

// The folder is only stored here; whether it can be listed shows when run starts.
result file_window::set_pattern(const char* folder) {
    if (folder == nullptr) return INVALID_PARAM;
    pattern_ = *folder != '\0' ? folder : ".";
    return OK;
}

// The controls go before the window that holds them. Clearing result_path_ also ends the life of
// the pointer that run returned.
void file_window::destroy() {
    hide();
    ok_.destroy();
    cancel_.destroy();
    name_.reset();
    list_.reset();
    drawn_window::destroy();
    result_path_.clear();
    file_name_.clear();
    extension_ = ".sav";
    pattern_ = ".";
    folder_.clear();
    for (sprite& s : icons_) s.release();
    font_ = nullptr;
    label_width_ = 0;
}

bool file_window::list_folder(const std::string& name) {
    // folder_ is empty at the start of a run, so the first name is taken relative to the process's
    // current folder.
    const std::string base = folder_.empty() ? plat::current_directory() : folder_;
    const std::string target = absolute_folder(base, name);
    std::vector<plat::directory_entry> entries;
    const int32_t listed = plat::list_directory(target.c_str(), entries);
    // A listing cut short by too many entries is still shown. Any other failure returns before a
    // member changes, so the old folder and rows stay.
    if (listed != plat::DIRECTORY_OK && listed != plat::DIRECTORY_TOO_MANY) return false;
    folder_ = target;
    list_.items().clear();
    if (folder_ != "/") list_.add_item("..", FILE_ROW_PARENT);
    for (const plat::directory_entry& e : entries) {
        if (e.is_folder) {
            list_.add_item(e.name.c_str(), FILE_ROW_FOLDER);
            continue;
        }
        // The extension filters files only; folders were added above whatever their name.
        if (has_extension(e.name, extension_)) list_.add_item(e.name.c_str(), FILE_ROW_FILE);
    }
    // The list window is made at the first listing, since its place and font are known only after
    // create; later listings just refresh it.
    if (list_.hwnd() == 0) {
        list_.x = list_rect_.left;
        list_.y = list_rect_.top;
        list_.set_width(rect_width(list_rect_));
        list_.set_height(rect_height(list_rect_));
        list_.row_height = ICON_SIDE * 3 / 2;
        list_.set_text_indent(ICON_SIDE * 3 / 2);
        list_.set_fonts(font_, nullptr, nullptr);
        list_.set_item_drawn(draw_row_icon);
        list_.create_in_place(this, WINDOW_CHILD);
    } else {
        list_.refresh();
    }
    list_.select_index(0);
    list_.redraw();
    return true;
}

const char* file_window::run(int32_t mode, idle_function idle) {
    if (hwnd() == 0) return nullptr;
    mode_ = mode;
    idle_ = idle;
    done_ = false;
    result_path_.clear();
    folder_.clear();
    // A failed listing leaves folder_ empty, so "." here means the process's current folder.
    if (!list_folder(pattern_)) list_folder(".");
    name_.set_text(file_name_.c_str());
    // A proposed name is what the player most likely wants: it starts with the focus.
    field_focused_last_ = !file_name_.empty();
    set_focus_child(field_focused_last_ ? static_cast<window*>(&name_) : static_cast<window*>(&list_));
    redraw();
    run_modal(idle);
    hide();
    idle_ = nullptr;
    if (mode_ == FILE_WINDOW_CANCELLED || result_path_.empty()) return nullptr;
    // Points into this object's own string, so the caller must copy it before the next run or
    // destroy.
    return result_path_.c_str();
}

int32_t file_window::modal_tick() {
    // Noted on each turn of the loop, because by the time a button's command arrives the focus may
    // have left both the field and the list.
    take_focus_note();
    return done_ ? 0 : 1;
}

// When neither holds the focus, the earlier note stands.
void file_window::take_focus_note() {
    if (name_.has_focus()) field_focused_last_ = true;
    if (list_.has_focus()) field_focused_last_ = false;
}

void file_window::on_command(int32_t id) {
    if (id == COMMAND_OK) {
        accept();
    } else if (id == COMMAND_CANCEL) {
        // Overwrites the mode given to run, which tests for this value and then returns null even
        // if a path was stored.
        mode_ = FILE_WINDOW_CANCELLED;
        done_ = true;
        end_modal();
    } else if (id == FILE_WINDOW_UP) {
        // Resolved against the folder being shown; at the root, ".." normalises to the root again.
        list_folder("..");
    }
}

void file_window::on_child_activated(int32_t) {
    // Set before accept, so the note names the list even if no tick has passed since the focus
    // moved.
    field_focused_last_ = false;
    accept();
}

void file_window::draw() {
    clear(CONTROL_FACE_COLOR);
    const char* label = file_window_label();
    if (label != nullptr && font_ != nullptr) {
        set_plain_style(*this, 0, -1, 1, 1);
        // The label starts at the left edge of name_rect_, in the strip of label_width_ that the
        // field leaves free.
        draw_text_vcentered_with_font(*this, font_, label, &name_rect_, int32_t(std::strlen(label)));
    }
}

void file_window::draw_row_icon(window* box, int32_t value, int32_t index, int32_t left, int32_t top, int32_t height) {
    auto* list = dynamic_cast<listbox_item*>(box);
    auto* owner = list != nullptr ? dynamic_cast<file_window*>(list->drawn_window::parent()) : nullptr;
    // The value indexes the three icons, so others are dropped, as is a box that is not a list
    // inside a file_window.
    if (owner == nullptr || value < 0 || value > 2) return;
    const bool selected = index == list->selected_index() && list->has_focus();
    // Meant to keep the icon in step with the row's text: a selected row without a selected text
    // colour of its own (-1) uses the list's background colour.
    const int32_t colour = selected ? (list->selected_text_colour != -1 ? list->selected_text_colour
                                                                        : list->background_colour)
                                    : list->style_colour[0];
    sprite& icon = owner->icons_[value];
    // In a row of 24 the 16-pixel icon sits 4 below the top and 4 from the left, inside the text
    // indent of 24.
    icon.fill_shape(list, left + ICON_SIDE / 4, top + (height - ICON_SIDE) / 2, uint8_t(colour));
}

}  // namespace vorlak
