/** @file model_oob.cpp Fuzz target: the order-of-battle reader and the deployment of what it read. */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/battle_services.h"
#include "game/model/battle_tables.h"
#include "game/model/deploy.h"
#include "game/model/order_of_battle.h"
#include "vorlak/core/log_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vorlak::logging_off = true;  // refusals are expected here by the thousand
    const std::string content(reinterpret_cast<const char*>(data), size);
    std::vector<oob_record> records;
    if (parse_oob("obu.txt", content, records) != vorlak::OK) return 0;
    reset_battle_tables();
    // Deploy every line as the scenario would name it, alone and as a brigade, until the
    // side is full; the tables must hold whatever the file asks for.
    int32_t n = 0;
    for (const oob_record& r : records) {
        const int32_t formation = n % 7;
        deploy_oob_records(records, "obu.txt", n & 1, r.id, 1, 256 + 512 * (n % 60), 256 + 512 * (n % 90), formation,
                           n % 16, 40 + (n * 37) % 120, (n & 2) ? 0xC000u | 0x1000u : 0u, n % 200);
        deploy_oob_records(records, "obu.txt", n & 1, r.id | 0xB000, 1, 1000, 1000, 1, 0, 100, 0, -1);
        ++n;
        if (n > 120) break;
    }
    for (const auto& side : unit_table)
        for (const unit_record& u : side)
            if (u.kind != UNIT_NONE && (u.men < 0 || u.men > 659)) __builtin_trap();
    reset_battle_tables();
    return 0;
}
