/** @file battle_state_hash.cpp A hash of the whole battle state, and the text form of a run's hashes. */
#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "game/model/battle_tables.h"
#include "game/model/battle_tables_io.h"
#include "game/battle/battle_runner.h"
#include "vorlak/core/random.h"

namespace {

/// 64-bit FNV-1a over the bytes as they are saved, so that the hash is the same on every
/// machine whatever its byte order.
struct fnv64 {
    // The state carries over from call to call, so the hash depends on the order in which the
    // tables and words are fed in.
    uint64_t h = 0xcbf29ce484222325ull;
    void bytes(const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 0x100000001b3ull;
        }
    }
    // The low byte goes first by shifting the value, not by reading memory: 0x0102 feeds 02, 01
    // and six zeros, and -1 feeds eight FF bytes.
    void word(int64_t v) {
        uint8_t b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
        bytes(b, sizeof b);
    }
};

}  // namespace

uint64_t battle_state_hash() {
    fnv64 f;
    // One buffer serves each kind of record in turn; only the byte count the writer returns is
    // hashed, so leftovers of a longer record stay out.
    uint8_t buffer[UNIT_RECORD_BYTES];
    for (const auto& side : unit_table)
        for (const unit_record& u : side) f.bytes(buffer, write_unit_record(u, buffer, sizeof buffer));
    for (const auto& side : command_table)
        for (const command_record& c : side) f.bytes(buffer, write_command_record(c, buffer, sizeof buffer));
    for (const place_record& p : place_table) f.bytes(buffer, write_place_record(p, buffer, sizeof buffer));
    for (const scenario_unit_entry& e : scenario_unit_list)
        f.bytes(buffer, write_scenario_entry(e, buffer, sizeof buffer));
    f.bytes(buffer, write_battle_tally(battle_tally, buffer, sizeof buffer));
    for (const auto& side : pending_arrivals) {
        f.word(side[0]);
        f.word(side[1]);
    }
    f.word(game_clock);
    f.word(battle_deadline);
    f.word(elapsed_minutes);
    f.word(vorlak::random_state());
    return f.h;
}

// A line is the clock, a space and 16 zero-padded hex digits: clock 1920 with hash 0xab gives
// "1920 00000000000000ab".
std::string format_hash_lines(const std::vector<runner_hash>& hashes) {
    std::string out;
    char line[64];
    for (const runner_hash& h : hashes) {
        std::snprintf(line, sizeof line, "%d %016" PRIx64 "\n", h.clock, h.hash);
        out += line;
    }
    return out;
}

// The old contents go first and nothing is rolled back, so on false the vector holds the lines
// read before the bad one.
bool parse_hash_lines(const std::string& text, std::vector<runner_hash>& hashes) {
    hashes.clear();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        int32_t clock = 0;
        uint64_t hash = 0;
        char rest = 0;
        // The final %c catches trailing text: "5 ab x" converts three fields and fails, "5"
        // converts one and fails, while trailing blanks still pass.
        if (std::sscanf(line.c_str(), "%d %" SCNx64 " %c", &clock, &hash, &rest) != 2) return false;
        hashes.push_back({clock, hash});
    }
    return true;
}
