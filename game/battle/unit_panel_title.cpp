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
void add_label(int n) { add(vorlak::label_text(n)); }
void add_number(int n) {
    char s[16];
    std::snprintf(s, sizeof s, "%d", n);
    add(s);
}
void add_expanded(int label, const char* name) {
    char out[256];
    vorlak::set_text_param(0, name);
    if (vorlak::expand_text_params(vorlak::label_text(label), out) != 0) out[0] = '\0';
    add(out);
}
/// A state word after the strength or the rout: the label reader trims its lines, so the
/// blank that keeps it apart from the word before is ours.
void add_state_label(int n) {
    const size_t used = std::strlen(text_buffer);
    if (used > 0 && text_buffer[used - 1] != ' ') add(" ");
    add_label(n);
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
        if (vorlak::label_text(149)[0] != '\0') {
            add_label(149);
            add(" ");
        }
        if ((network_mode & 1) && u.owner_player != local_player_index && u.owner_player < MAX_PLAYERS) {
            add("'");
            add(player_table[u.owner_player].name);
            add("' ");
        }
    }
    if (battery) add_expanded(155, u.name);
    else add(u.name);
    if (u.kind == UNIT_INFANTRY || u.kind == UNIT_CAVALRY) add(",");
    if (u.flags & 0x40000) add(")");
    add(" ");
    if (battery) {
        add(corps_name(corps));
        if (division) { add("/"); add_number(division); }
    } else if (commander) {
        add(corps_name(corps));
        if (division) { add("/"); add_number(division); }
        if (brigade) { add("/"); add_number(brigade); }
        if (language == 1) add(", ");
        else if (quality_known(u.quality)) { add(", "); add_label(107 + u.quality); add(" "); }
    } else {
        add_brigade_name(side, leader);
    }
    if (!commander) add(" ");
    if (language == 1 && commander) add(u.id != 0 ? "Cmdt. de " : "Commandant ");
    // The label reader trims its lines, so the blank between the level and "in command" is ours.
    if (brigade && !battery) { if (commander) { add_label(114); if (language != 1) add(" "); } else add(" "); }
    else if (division) { add_label(57); add(" "); }
    else if (corps) { add_label(58); add(" "); }
    if (commander) {
        if (language != 1) add_label(115);
        else if (quality_known(u.quality)) { add(" "); add_label(107 + u.quality); add("."); }
    } else if (battery) {
        add(" "); add_number(u.men); add(" "); add_label(169); add(", ");
        add_number((u.men + 10) / 20); add(" "); add_label((u.flags & 0x20000000) ? 116 : 117); add(". ");
    } else {
        add(" "); add_number(u.men);
        if (language == 1) { add(" "); add_label(122); }
        if (quality_known(u.quality)) { add(" "); add_label(116 + u.quality); }
        else { add(" "); add_label(122); }
        add(". ");
    }
    if (u.formation == 3 && !commander) {
        if (u.recovery != 0 && u.dest_x == -1) {
            add_label(124); add(" ");
            int stage = u.recovery / 8;
            // A count past the table reads as its last line.
            stage = stage < 0 ? 0 : stage > 2 ? 2 : stage;
            add_label(125 + stage); add(".");
        } else {
            add_label(123);
        }
    }
    if (u.flags & 2) add_state_label(143);
    if (u.flags & 8) {
        add_state_label(144);
        if (u.order_x >= 0 && u.order_x < UNITS_PER_SIDE) {
            add(" ");
            add(unit_table[side][u.order_x].name);
        }
    }
    if (show_posture_line && (u.flags & 0x400)) add_state_label(145);
    if (battery && (u.flags & (0x4000 | 0x8000))) add_state_label(148);
    if (show_posture_line) {
        char s[64];
        const int initial = u.strength_index >= 0 && u.strength_index < OOB_LINE_COUNT ? initial_strength[side][u.strength_index] : u.men;
        std::snprintf(s, sizeof s, " (%d:%d/%d)", slot, initial - u.men, u.order_y);
        add(s);
    }
    if (!commander && u.target >= 0 && u.target < UNITS_PER_SIDE) {
        add(" (>");
        add(unit_table[1 - side][u.target].name);
        add(")");
    }
}
