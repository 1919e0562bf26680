/** @file model_scenario.cpp Fuzz target: the scenario reader, header and body, at every level. */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/model/battle_tables.h"
#include "game/model/scenario.h"
#include "game/model/parse_number.h"
#include "vorlak/core/language.h"
#include "vorlak/core/random.h"
#include "vorlak/core/log_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vorlak::logging_off = true;  // refusals are expected here by the thousand
    if (size == 0) return 0;
    // The first byte sets the level and language; the rest is the file.
    difficulty = data[0] & 3;
    vorlak::set_language((data[0] >> 2) % 3);
    variant_option = (data[0] >> 4) % 3;
    vorlak::random_seed(data[0]);
    const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
    parse_scenario("marro00.scn", content, true);
    parse_scenario("marro00.scn", content, false);
    int32_t value = 0;
    parse_number(content.c_str(), value, 10);
    parse_number(content.c_str(), value, 16);
    if (std::memchr(scenario_title, 0, sizeof scenario_title) == nullptr) __builtin_trap();
    if (std::memchr(variant_name, 0, sizeof variant_name) == nullptr) __builtin_trap();
    for (const auto& line : scenario_briefing)
        if (std::memchr(line, 0, sizeof line) == nullptr) __builtin_trap();
    if (scenario_icon < 0 || scenario_icon >= SCENARIO_ICON_COUNT) __builtin_trap();
    if (scenario_icon_place < -1 || scenario_icon_place >= PLACE_COUNT) __builtin_trap();
    difficulty = 0;
    vorlak::set_language(0);
    variant_option = 0;
    return 0;
}
