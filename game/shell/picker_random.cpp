/** @file picker_random.cpp The picker's random battle prompts: the type choice and the battle code loop. */
#include <cctype>
#include <cstring>

#include "game/model/battle_code.h"
#include "game/model/random_battle.h"
#include "game/shell/scenario_picker.h"
#include "vorlak/core/random.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/popup.h"

namespace {

constexpr int32_t CHOICE_CODE = 4;
constexpr uint32_t CHOICE_FLAGS = 0x42;  // a list with a Cancel button: the way back to the scenarios
constexpr uint32_t CODE_FLAGS = 0x44;    // an edit field with Cancel
constexpr const char* MENU_FILE = "menu";

/// Puts a sample code into text slot 0: "S12345" with a random type letter.
void propose_code() {
    char code[] = "S12345";
    code[0] = battle_type_letter(vorlak::random_range(0, 4));
    vorlak::set_text_param(0, code);
}

/// The code loop: 1 with a type and seed, 0 when the player cancelled the code prompt.
int32_t ask_code(int32_t& type, int32_t& seed) {
    const vorlak::idle_function idle = current_picker_setup().idle;
    for (;;) {
        propose_code();
        char proposed[vorlak::TEXT_PARAM_SIZE];
        std::strcpy(proposed, vorlak::global_text_params().text_params[0]);
        if (vorlak::popup_with_text(MENU_FILE, "ENTERCODE", BATTLE_CODE_LENGTH, proposed, CODE_FLAGS, idle) < 0) return 0;
        char typed[vorlak::TEXT_PARAM_SIZE];
        std::strcpy(typed, vorlak::global_text_params().text_params[0]);
        for (char* c = typed; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        if (parse_battle_code(typed, type, seed) == vorlak::OK) return 1;
        vorlak::popup_show(MENU_FILE, "INVALIDCODE", idle);
    }
}

}  // namespace

int32_t ask_random_battle(int32_t& type, int32_t& seed) {
    const vorlak::idle_function idle = current_picker_setup().idle;
    for (;;) {
        const int32_t choice = vorlak::popup_message(MENU_FILE, "SELECTSCENARIOTYPE", CHOICE_FLAGS, idle);
        if (choice >= 0 && choice < CHOICE_CODE) {
            type = choice;
            seed = RANDOM_NEW_SEED;
            return 1;
        }
        if (choice != CHOICE_CODE) return 0;  // cancelled or no dialog: back to the list
        if (ask_code(type, seed)) return 1;
    }
}
