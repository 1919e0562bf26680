/** @file unit_panel_title.cpp The unit panel's title line: name, place in the order of battle, strength and situation. */
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/battle/battle_services.h"
#include "game/battle/unit_overlay.h"
#include "game/battle/unit_panel.h"
#include "game/model/battle_tables.h"
#include "game/model/players.h"
#include "game/battle/view_state.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/text_params.h"

namespace {

const char* const CORPS_NAMES[15] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "Cav.", "XII", "Atty"};

void add(const char* text) {
    const size_t used = std::strlen(text_buffer);
    std::snprintf(text_buffer + used, TEXT_BUFFER_SIZE - used, "%s", text);
}
/// The title is joined from parts, some of which a language or a unit leaves empty: a word
/// comes after one blank (none at the start or after an opening bracket), an empty one leaves
/// nothing, and a mark (comma, full stop) stands against the word before it. The label reader
/// trims its lines, so these blanks are ours.
void add_word(const char* word) {
    if (word == nullptr || word[0] == '\0') return;
    const size_t used = std::strlen(text_buffer);
    if (used > 0 && text_buffer[used - 1] != ' ' && text_buffer[used - 1] != '(') add(" ");
    add(word);
}
void add_mark(const char* mark) {
    size_t used = std::strlen(text_buffer);
    while (used > 0 && text_buffer[used - 1] == ' ') text_buffer[--used] = '\0';
    add(mark);
}
void add_expanded(int label, const char* name) {
    char out[256];
    vorlak::set_text_param(0, name);
    if (vorlak::expand_text_params(vorlak::label_text(label), out) != 0) out[0] = '\0';
    add(out);
}
bool quality_known(int q) { return q >= 2 && q <= 5; }

/// The longest word of a label outside its placeholders ("Brigade" of "%CMDR0's Brigade").
std::string label_word(const char* label) {
    std::string best, word;
    bool placeholder = false;
    for (const char* p = label;; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '%') placeholder = true;
        if (std::isalpha(c) || c >= 0xC0) {
            if (!placeholder) word += static_cast<char>(std::tolower(c));
            continue;
        }
        if (!std::isdigit(c)) placeholder = false;
        if (word.size() > best.size()) best = word;
        word.clear();
        if (c == '\0') return best;
    }
}

/// True when a commander's name already names his brigade (a scenario may call the head of a
/// line "Your Brigade"): the label's own word stands in it as a whole word.
bool names_the_brigade(const char* name, const char* label) {
    const std::string word = label_word(label);
    if (word.size() < 4) return false;
    std::string lower;
    for (const char* p = name; *p; ++p) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    for (size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
        const bool starts = at == 0 || !std::isalpha(static_cast<unsigned char>(lower[at - 1]));
        const size_t end = at + word.size();
        const bool ends = end == lower.size() || !std::isalpha(static_cast<unsigned char>(lower[end]));
        if (starts && ends) return true;
    }
    return false;
}

/// The brigade a regiment belongs to: the commander above it in the slots, by the label
/// "%CMDR0's Brigade" or by the commander's own name when that is already a brigade's.
void add_brigade_name(int side, int leader) {
    const unit_record& head = unit_table[side][leader];
    if (head.kind != UNIT_COMMANDER) return;  // no commander above: no brigade to name
    if (names_the_brigade(head.name, vorlak::label_text(156)))
        add(head.name);
    else
        add_expanded(156, head.name);
}

}  // namespace

const char* corps_name(int digit) { return digit >= 0 && digit < 15 ? CORPS_NAMES[digit] : ""; }

void build_unit_title(int side, int slot, int language) {
    text_buffer[0] = '\0';
    if (!valid_unit_ref(side, slot)) return;
    const unit_record& u = unit_table[side][slot];
    const int corps = (u.id >> 8) & 0xF, division = (u.id >> 4) & 0xF, brigade = u.id & 0xF;
    const bool commander = u.kind == UNIT_COMMANDER, battery = u.kind == UNIT_ARTILLERY;
    int leader = slot;
    while (leader > 0 && unit_table[side][leader].kind != UNIT_COMMANDER) --leader;
    if (u.flags & 0x40000) add("(");
    if (commander) {
        // Our order of battle names carry their own rank; a title label is added only when the
        // language's table holds one.
        add_word(vorlak::label_text(149));
        if ((network_mode & 1) && u.owner_player != local_player_index && u.owner_player < MAX_PLAYERS) {
            add_word("'");
            add(player_table[u.owner_player].name);
            add("'");
        }
    }
    if (battery) add_expanded(155, u.name);
    else add_word(u.name);
    if (u.kind == UNIT_INFANTRY || u.kind == UNIT_CAVALRY) add(",");
    if (u.flags & 0x40000) add(")");
    if (battery || commander) {
        // The unit's place in the order of battle; the army's own commander has none.
        std::string number = corps_name(corps);
        if (division) number += "/" + std::to_string(division);
        if (brigade && commander) number += "/" + std::to_string(brigade);
        add_word(number.c_str());
    } else {
        add(" ");
        add_brigade_name(side, leader);
    }
    if (commander) {
        if (language == 1) add_mark(",");
        else if (quality_known(u.quality)) { add_mark(","); add_word(vorlak::label_text(107 + u.quality)); }
    }
    if (language == 1 && commander) add_word(u.id != 0 ? "Cmdt. de" : "Commandant");
    if (brigade && !battery) { if (commander) add_word(vorlak::label_text(114)); }
    else if (division) add_word(vorlak::label_text(57));
    else if (corps) add_word(vorlak::label_text(58));
    if (commander) {
        if (language != 1) add_word(vorlak::label_text(115));
        else if (quality_known(u.quality)) { add_word(vorlak::label_text(107 + u.quality)); add_mark("."); }
    } else if (battery) {
        add_word(std::to_string(u.men).c_str()); add_word(vorlak::label_text(169)); add_mark(",");
        add_word(std::to_string((u.men + 10) / 20).c_str()); add_word(vorlak::label_text((u.flags & 0x20000000) ? 116 : 117));
        add_mark(".");
    } else {
        add_word(std::to_string(u.men).c_str());
        if (language == 1) add_word(vorlak::label_text(122));
        add_word(vorlak::label_text(quality_known(u.quality) ? 116 + u.quality : 122));
        add_mark(".");
    }
    if (u.formation == 3 && !commander) {
        if (u.recovery != 0 && u.dest_x == -1) {
            add_word(vorlak::label_text(124));
            int stage = u.recovery / 8;
            // A count past the table reads as its last line.
            stage = stage < 0 ? 0 : stage > 2 ? 2 : stage;
            add_word(vorlak::label_text(125 + stage)); add_mark(".");
        } else {
            add_word(vorlak::label_text(123));
        }
    }
    if (u.flags & 2) add_word(vorlak::label_text(143));
    if (u.flags & 8) {
        add_word(vorlak::label_text(144));
        if (u.order_x >= 0 && u.order_x < UNITS_PER_SIDE) add_word(unit_table[side][u.order_x].name);
    }
    if (show_posture_line && (u.flags & 0x400)) add_word(vorlak::label_text(145));
    if (battery && (u.flags & (0x4000 | 0x8000))) add_word(vorlak::label_text(148));
    if (show_posture_line) {
        char s[64];
        const int initial = u.strength_index >= 0 && u.strength_index < OOB_LINE_COUNT ? initial_strength[side][u.strength_index] : u.men;
        std::snprintf(s, sizeof s, "(%d:%d/%d)", slot, initial - u.men, u.order_y);
        add_word(s);
    }
    if (!commander && u.target >= 0 && u.target < UNITS_PER_SIDE) {
        add_word("(>");
        add(unit_table[1 - side][u.target].name);
        add(")");
    }
}
