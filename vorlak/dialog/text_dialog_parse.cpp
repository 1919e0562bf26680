/** @file text_dialog_parse.cpp Reading a dialog description: key lines, body lines, item lines and edit fields. */
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "vorlak/core/text_fault.h"
#include "vorlak/core/text_file.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/text_dialog.h"

namespace vorlak {

namespace {

// Turns one section of a text file into calls on the dialog's setters. parse empties or extends
// the dialog, then takes the section line by line: a non-empty line has its parameters expanded
// and goes to read_key when it starts with '@', otherwise to the item list or the body, as
// item_mode says. read_key changes that mode and signals the end through its two reference
// arguments, and add_item_line chooses between list entries and edit fields from flags_. Order
// within the section matters, since a key acts on the lines after it.
enum class key_id { width, height, x, y, columns, title, checkbox, editbox, listbox, fallback_default, text, itemlist, button };

// `compared` is how many leading characters must match, so longer spellings are accepted too:
// "@itemlist" matches "iteml". `takes_value` marks keys that require "="; the list box's is
// optional and handled apart.
struct key_word {
    const char* word;
    size_t compared;
    key_id id;
    bool takes_value;
};

// Tried in this order; the first whose leading characters match wins.
constexpr key_word KEYS[] = {
    {"width", 5, key_id::width, true},      {"height", 6, key_id::height, true},
    {"x", 1, key_id::x, true},              {"y", 1, key_id::y, true},
    {"columns", 7, key_id::columns, true},  {"title", 5, key_id::title, true},
    {"checkbox", 8, key_id::checkbox, false}, {"editbox", 7, key_id::editbox, false},
    {"listbox", 7, key_id::listbox, false}, {"default", 7, key_id::fallback_default, true},
    {"text", 4, key_id::text, false},       {"iteml", 5, key_id::itemlist, false},
    {"button", 6, key_id::button, true},
};

bool matches(const char* word, const key_word& key) {
    for (size_t i = 0; i < key.compared; ++i) {
        // A line shorter than the key fails at its terminator, so nothing past the end is read.
        // The table's words must be lower case, as only the line's side is folded.
        if (std::tolower(static_cast<unsigned char>(word[i])) != key.word[i]) return false;
    }
    return true;
}

// Decimal with an optional sign, leading digits only; no digits give 0.
int32_t read_number(const char* s) {
    bool negative = false;
    if (*s == '-' || *s == '+') negative = *s++ == '-';
    // 64 bits leave room for one digit past the limit: the loop stops once v reaches 0x7fffffff,
    // so "99999999999" stops at 9999999999 and is then cut to 2147483647.
    int64_t v = 0;
    while (std::isdigit(static_cast<unsigned char>(*s)) && v < 0x7fffffff) v = v * 10 + (*s++ - '0');
    if (v > 0x7fffffff) v = 0x7fffffff;
    return static_cast<int32_t>(negative ? -v : v);
}

const char* skip_blanks(const char* s) {
    while (*s == ' ' || *s == '\t') ++s;
    return s;
}

}  // namespace

void text_dialog::read_key(const char* line, bool& item_mode, bool& ended) {
    const char* word = line + 1;
    if (*word == '@') return;  // a comment
    const key_word* key = nullptr;
    for (const key_word& k : KEYS) {
        if (matches(word, k)) {
            key = &k;
            break;
        }
    }
    if (!key) {
        // Any unknown word after '@', or none at all, closes the description.
        ended = true;
        return;
    }
    // The word runs to the first blank or "=".
    const char* rest = word;
    while (*rest && *rest != '=' && *rest != ' ' && *rest != '\t') ++rest;
    if (key->id == key_id::listbox) {
        flags_ |= 0x2;
        kind_ = DIALOG_KIND_LISTBOX;
        // Without "=" right after the word, the row count stays as it was.
        if (*rest == '=') set_listbox_lines(read_number(rest + 1));
        return;
    }
    if (!key->takes_value) {
        switch (key->id) {
            case key_id::checkbox:
                flags_ |= 0x1;
                kind_ = DIALOG_KIND_CHECKBOX;
                break;
            case key_id::editbox:
                flags_ |= 0x4;
                kind_ = DIALOG_KIND_EDITBOX;
                break;
            case key_id::text:
                item_mode = false;
                break;
            default:
                item_mode = true;
                break;
        }
        return;
    }
    rest = skip_blanks(rest);
    // A value key without its "=" also ends the description.
    if (*rest != '=') {
        ended = true;
        return;
    }
    const char* value = skip_blanks(rest + 1);
    switch (key->id) {
        case key_id::width: set_width(read_number(value)); break;
        case key_id::height: set_height(read_number(value)); break;
        case key_id::x: set_position(read_number(value), DIALOG_POSITION_KEEP); break;
        case key_id::y: set_position(DIALOG_POSITION_KEEP, read_number(value)); break;
        case key_id::columns: set_columns(read_number(value)); break;
        case key_id::title: set_title(value); break;
        case key_id::fallback_default: set_default(read_number(value)); break;
        // Only the button key is left here. add_button's code is dropped, so a seventh button is
        // ignored and reading goes on.
        default: add_button(value); break;
    }
}

void text_dialog::add_item_line(const char* line) {
    // The bit comes from the caller's flags or an earlier editbox key. Otherwise the line becomes
    // an entry whose value is its index: the third one gets 2.
    if ((flags_ & 0x4) == 0) {
        add_item(line, static_cast<int32_t>(entries_.size()));
        return;
    }
    const int32_t n = static_cast<int32_t>(fields_.size());
    if (n >= DIALOG_MAX_FIELDS) return;
    const char* initial = "";
    if (n == 0 && has_field0_text_) {
        initial = field0_text_.c_str();  // the caller's text wins over text slot 0
    } else if (n < 8) {
        initial = global_text_params().text_params[n];
    }
    // default_value_ serves as the field's maximum length here, so a default key must stand before
    // the field lines it is meant for.
    add_edit_field(line, initial, default_value_);
}

result text_dialog::parse(const char* file, const char* section, int32_t default_value, const char* field0_text,
                          uint32_t flags) {
    kind_ = dialog_kind_from_flags(flags);
    if ((flags & DIALOG_KEEP_CONTENTS) == 0) {
        const result r = init(flags, 4096);
        if (r != OK) return r;
    } else {
        flags_ |= flags;
    }
    // Set after init, which puts it back to -1, and before reading, so that a default key in the
    // section can override it.
    default_value_ = default_value;
    // Checked after init, so a null section still leaves the dialog emptied with the new flags.
    if (!section) return INVALID_PARAM;
    if (field0_text) {
        field0_text_ = field0_text;
        has_field0_text_ = true;
    }
    text_file reader;
    if (reader.status() != OK) return OUT_OF_MEMORY;
    if (reader.open(file ? file : default_text_file(), section) != 0) {
        text_fault fault;
        fault.kind = text_fault_kind::section_missing;
        char name[TEXT_FILE_NAME_SIZE];
        text_file_full_name(file ? file : default_text_file(), name, sizeof name);
        fault.file = name;
        fault.line = reader.line_number();
        fault.section = section;
        report_text_fault(fault);
        return LIBERR_GENERAL;
    }
    bool item_mode = false;
    bool ended = false;
    bool begun = false;  // empty lines an editor left before the first line are no item switch
    char expanded[DIALOG_LINE_SIZE];
    // Only a line that ends the description completes it; one that runs to the end of its
    // file keeps what was read but is reported as unfinished.
    while (!ended) {
        const char* line = reader.next_line();
        if (!line) break;
        if (*line == '\0') {
            // After "@title=Hi" and an empty line, the following lines are items; a text key
            // switches back to body lines.
            if (begun) item_mode = true;
            continue;
        }
        begun = true;
        expanded[0] = '\0';
        expand_text_params(line, expanded, sizeof expanded);
        // Tested after expansion, so a parameter's text can itself supply a key line.
        if (expanded[0] == '@') {
            read_key(expanded, item_mode, ended);
        } else if (item_mode) {
            add_item_line(expanded);
        } else {
            add_text_line(expanded);
        }
    }
    reader.close();
    return ended ? OK : LIBERR_GENERAL;
}

}  // namespace vorlak
