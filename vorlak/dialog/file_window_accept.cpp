/** @file file_window_accept.cpp What the file chooser does with a typed or picked name: walk folders, refuse bad names, ask before losing data. */
#include <strings.h>

#include <string>

#include "plat/files.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/file_window.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/window/startup_dialogs.h"

namespace vorlak {

namespace {

// Turns the name field's text or the list's selected row into a folder walk, a prompt or a chosen
// path. accept() picks the source and the kind of row, act_on() branches on that kind, and
// choose_file() completes the name, looks on the disk and, when nothing objects, stores the path
// before it ends the modal loop. A refused name returns with done_ still false, so the window
// stays open for another try.
std::string trimmed(const char* text) {
    std::string s = text != nullptr ? text : "";
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

/// A name that could reach outside the listed folder or match several files is no file name.
bool refused_name(const std::string& name) { return name.find_first_of("/\\:*?") != std::string::npos; }

}  // namespace

void file_window::accept() {
    take_focus_note();
    const bool from_field = field_focused_last_;
    if (!from_field) {
        const int32_t i = list_.selected_index();
        const char* label = list_.text_at(i);
        if (label == nullptr) return;
        act_on(label, list_.value_at(i), false);
    } else {
        const std::string typed = trimmed(name_.text());
        name_.set_text(typed.c_str());
        if (typed.empty()) return;
        if (typed == "..") {
            act_on(typed, FILE_ROW_PARENT, true);
        } else {
            // A typed name that matches a row without regard to case takes that row's kind and
            // spelling: "saves" typed beside a folder row "Saves" walks into the folder. The first
            // match wins, and a name with no row stays a file, which is how a new save gets its
            // name.
            int32_t value = FILE_ROW_FILE;
            std::string label = typed;
            for (int32_t i = 0; i < list_.item_count(); ++i) {
                const char* t = list_.text_at(i);
                if (t != nullptr && *t != '\0' && ::strcasecmp(t, typed.c_str()) == 0) {
                    value = list_.value_at(i);
                    label = t;
                    break;
                }
            }
            act_on(label, value, true);
        }
    }
    // Once a file is chosen the focus is left alone; after a folder walk or a refusal it returns
    // to the control the name came from.
    if (hwnd() == 0 || done_) return;
    set_focus_child(from_field ? static_cast<window*>(&name_) : static_cast<window*>(&list_));
    field_focused_last_ = from_field;
}

void file_window::act_on(const std::string& label, int32_t value, bool typed) {
    if (value == FILE_ROW_FOLDER) {
        list_folder(label);
        if (typed) name_.set_text("");
        return;
    }
    if (value == FILE_ROW_PARENT) {
        list_folder("..");
        if (typed) name_.set_text("");
        return;
    }
    if (refused_name(label)) {
        prompt("FILEWIN_LOAD", label, 0);
        return;
    }
    choose_file(label);
}

void file_window::choose_file(std::string name) {
    // With ".sav", "game" becomes "game.sav", "game.sav" passes and "game.txt" is dropped without
    // a prompt. An empty extension lets every name through.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        name += extension_;
    } else if (!extension_.empty() && !has_extension(name, extension_)) {
        return;  // another kind of file: the player meant something else
    }
    if (name.size() == extension_.size()) return;  // only the extension: no name at all
    // The root folder "/" already ends in the separator, hence the test for more than one
    // character.
    std::string path = folder_ + (folder_.size() > 1 ? "/" : "") + name;
    const bool exists = plat::file_exists(path.c_str());
    if (exists) {
        // The file's own spelling: the caller opens exactly what the player saw.
        const std::string real = plat::resolve_path(path.c_str());
        const size_t slash = real.rfind('/');
        name = slash == std::string::npos ? real : real.substr(slash + 1);
        path = folder_ + (folder_.size() > 1 ? "/" : "") + name;
    }
    if (mode_ == FILE_WINDOW_LOAD && !exists) {
        prompt("FILEWIN_LOAD", name, 0);
        return;
    }
    // Only the answer 0 goes on to overwrite; any other leaves the chooser open.
    if (mode_ == FILE_WINDOW_SAVE && exists && prompt("FILEWIN_SAVEEXISTS", name, 0x40) != 0) return;
    file_name_ = name;
    result_path_ = path;
    done_ = true;
    end_modal();
}

int32_t file_window::prompt(const char* key, const std::string& name, uint32_t flags) {
    set_text_param(0, name.c_str());
    if (flags == 0) return popup_show(LIBRARY_TEXT_FILE, key, idle_);
    return popup_message(LIBRARY_TEXT_FILE, key, flags, idle_);
}

}  // namespace vorlak
