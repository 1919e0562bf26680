/** @file startup_dialogs.cpp The dialog module's library-wide defaults and the file window's label. */
#include "vorlak/window/startup_dialogs.h"

#include <cstring>

#include "vorlak/core/memory.h"
#include "vorlak/core/text_fault.h"
#include "vorlak/core/text_file.h"
#include "plat/files.h"
#include "vorlak/graphics/font.h"

namespace vorlak {

namespace {

// The three texts are heap copies owned by this struct and swapped through replace(), while the
// fonts are borrowed pointers that nothing here frees.
struct dialog_defaults {
    font* text_font = nullptr;
    font* button_font = nullptr;
    char* ok_text = nullptr;
    char* cancel_text = nullptr;
    char* file_label = nullptr;
};

dialog_defaults& dialog_settings() {
    static dialog_defaults d;
    return d;
}

// The size counts the terminator, so "OK" takes 3 bytes. Null comes back when the allocation
// fails; text itself must not be null, because strlen reads it.
char* heap_text(const char* text) {
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(global_alloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

// Takes ownership of value. It must not be the pointer already in slot, which is freed first.
void replace(char*& slot, char* value) {
    global_free(slot);
    slot = value;
}

}  // namespace

// Both copies are made before the shared settings are touched, so running out of memory leaves
// earlier fonts and texts as they were. A repeated call frees the previous texts.
result start_text_dialogs() {
    char* ok = heap_text("OK");
    char* cancel = heap_text("Cancel");
    if (!ok || !cancel) {
        global_free(ok);
        global_free(cancel);
        return OUT_OF_MEMORY;
    }
    dialog_defaults& d = dialog_settings();
    d.text_font = default_font();
    d.button_font = default_font();
    replace(d.ok_text, ok);
    replace(d.cancel_text, cancel);
    return OK;
}

// The file window's label is left alone; free_file_window_texts() releases it.
void stop_text_dialogs() {
    dialog_defaults& d = dialog_settings();
    d.text_font = nullptr;
    d.button_font = nullptr;
    replace(d.ok_text, nullptr);
    replace(d.cancel_text, nullptr);
}

font* dialog_text_font() { return dialog_settings().text_font; }
font* dialog_button_font() { return dialog_settings().button_font; }
// The pointer stays owned by the settings and dangles once the text is replaced or the dialogs are
// stopped.
const char* default_ok_text() { return dialog_settings().ok_text; }
const char* default_cancel_text() { return dialog_settings().cancel_text; }

namespace {
// Copying before freeing lets a caller pass the current text itself, as in
// set_default_ok_text(default_ok_text()).
result replace_text(char*& slot, const char* text) {
    if (!text) return INVALID_PARAM;
    char* copy = heap_text(text);
    if (!copy) return OUT_OF_MEMORY;
    replace(slot, copy);
    return OK;
}
}  // namespace

result set_default_ok_text(const char* text) { return replace_text(dialog_settings().ok_text, text); }
result set_default_cancel_text(const char* text) { return replace_text(dialog_settings().cancel_text, text); }

result load_file_window_texts() {
    dialog_defaults& d = dialog_settings();
    // Dropping the old label first means every failure below leaves file_window_label() null.
    replace(d.file_label, nullptr);
    text_fault fault;
    fault.section = "FILEWIN";
    if (open_text_section(LIBRARY_TEXT_FILE, "FILEWIN") != 0) {
        char name[TEXT_FILE_NAME_SIZE];
        text_file_full_name(LIBRARY_TEXT_FILE, name, sizeof name);
        fault.file = name;
        fault.line = global_text_file().line_number();
        fault.kind = plat::file_exists(name) ? text_fault_kind::section_missing : text_fault_kind::unreadable;
        // fault.file points into the local name buffer, so the report has to be made inside this
        // block.
        report_text_fault(fault);
        return FILE_NOT_FOUND;
    }
    // Empty lines an editor left after the "@" line are passed over; the reader hands out an
    // empty line at the end of the file, and the next "@" line starts another section: neither
    // is a label.
    const char* line = next_text_line();
    while (line && !*line && !global_text_file().at_end()) line = next_text_line();
    const bool has_line = line && line[0] != '\0' && line[0] != '@';
    result code = LIBERR_GENERAL;
    if (has_line) {
        // The slot was emptied at the start, so plain assignment leaks nothing.
        d.file_label = heap_text(line);
        code = d.file_label ? OK : OUT_OF_MEMORY;
    } else {
        fault.kind = text_fault_kind::line_missing;
        fault.file = global_text_file().file_name();
        fault.line = global_text_file().line_number();
        report_text_fault(fault);
    }
    // Closing waits until the label is copied or the fault has taken its file name and line number
    // from the global text file.
    close_text_file();
    return code;
}

void free_file_window_texts() { replace(dialog_settings().file_label, nullptr); }

const char* file_window_label() { return dialog_settings().file_label; }

}  // namespace vorlak
