/** @file damaged_data_test.cpp Damaged scenario and order-of-battle files through the battle runner: each is refused naming its file and line, or starts a battle whose tables stay sound and whose sides both have an army to come. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "game/battle/arrivals.h"
#include "game/battle/battle_runner.h"
#include "game/model/battle_tables.h"
#include "game/model/scenario_text.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines, size_t count) {
    std::string text;
    for (size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i];
    return text;
}

/// A game folder of links to the real one, with one file replaced by a damaged copy.
class DamagedData : public ::testing::Test {
protected:
    void SetUp() override {
        old_cwd_ = fs::current_path();
        std::string templ = (fs::temp_directory_path() / "marro-damaged-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        for (const auto& entry : fs::directory_iterator(MARRO_GAME_DIR))
            fs::create_symlink(entry.path(), dir_ / entry.path().filename());
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
    }
    static std::string original(const char* name) {
        std::ifstream in(std::string(MARRO_GAME_DIR) + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void replace(const char* name, const std::string& text) {
        fs::remove(dir_ / name);
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    void restore(const char* name) {
        fs::remove(dir_ / name);
        fs::create_symlink(fs::path(MARRO_GAME_DIR) / name, dir_ / name);
    }

    /// Runs marro01 on the folder as it stands. A refusal must name a file and line and speak
    /// of the damaged `file` (an army that lost the lines a side needs is refused at the
    /// scenario's end, naming the army's file); a battle that starts must keep its tables
    /// sound and give each side an army on the field or lines still to come that can deploy.
    void check(const char* file, const std::string& what) {
        runner_options o;
        o.scenario = "marro01.scn";
        o.seed = 5;
        o.max_ticks = 40;
        o.hash_period = 0;
        o.check_invariants = true;
        const vorlak::result r = load_headless_battle(o);
        if (r != vorlak::OK) {
            ++refused_;
            static const std::regex names("^(marro01\\.scn|obu\\.txt):[0-9]+: .+");
            EXPECT_TRUE(std::regex_match(headless_load_refusal(), names)) << what << ": " << headless_load_refusal();
            EXPECT_NE(headless_load_refusal().find(file), std::string::npos) << what << ": " << headless_load_refusal();
            return;
        }
        ++started_;
        for (int side = 0; side < SIDE_COUNT; ++side) {
            int army = 0;
            for (const unit_record& u : unit_table[side]) army += u.is_used();
            for (const scenario_unit_entry& e : scenario_unit_list)
                army += e.side == side && e.id != -1 && line_in_drawn_variant(e);
            EXPECT_GT(army, 0) << what << ": side " << side << " starts with no army";
        }
        runner_result result;
        run_headless_battle(o, result);
        EXPECT_EQ(result.invariant_failure, "") << what;
    }

    fs::path dir_, old_cwd_;
    int refused_ = 0, started_ = 0;
};

/// Damages one text many ways: cut after each line, a line's fields dropped, and single
/// bytes changed to values that break numbers, fields and lines.
void damage_each_way(const std::string& good, uint32_t seed, int byte_changes, size_t cut_step,
                     const std::function<void(const std::string&, const std::string&)>& run) {
    const std::vector<std::string> lines = lines_of(good);
    for (size_t n = 0; n < lines.size(); n += cut_step) run(joined(lines, n), "cut after line " + std::to_string(n));
    for (size_t i = 0; i < lines.size(); i += cut_step) {
        std::vector<std::string> shortened = lines;
        const size_t comma = shortened[i].find(',', shortened[i].size() / 2);
        if (comma == std::string::npos) continue;
        shortened[i] = shortened[i].substr(0, comma) + "\r\n";
        run(joined(shortened, lines.size()), "line " + std::to_string(i + 1) + " cut short");
    }
    const char values[] = {'-', ',', '9', 'x', 'Z', '\n', ' ', '0', ':', '.', 'F', '\0', '\x7f'};
    uint32_t state = seed;
    for (int k = 0; k < byte_changes; ++k) {
        state = state * 1664525u + 1013904223u;
        std::string bad = good;
        const size_t at = (state >> 8) % bad.size();
        bad[at] = values[(state >> 3) % sizeof values];
        run(bad, "byte " + std::to_string(at) + " changed");
    }
}

TEST_F(DamagedData, ScenariosAreRefusedWithFileAndLineOrStartSound) {
    damage_each_way(original("marro01.scn"), 17, 400, 1, [&](const std::string& text, const std::string& what) {
        replace("marro01.scn", text);
        check("marro01.scn", what);
    });
    EXPECT_GT(refused_, 20) << "cut files and broken lines are refused";
    EXPECT_GT(started_, 20) << "harmless damage still plays";
}

TEST_F(DamagedData, OrdersOfBattleAreRefusedWithFileAndLineOrStartSound) {
    const std::string good = original("obu.txt");
    damage_each_way(good, 29, 200, 6, [&](const std::string& text, const std::string& what) {
        replace("obu.txt", text);
        check("obu.txt", what);
    });
    // An id left out, and a brigade given a thirteenth regiment: refused at the line.
    std::vector<std::string> lines = lines_of(good);
    size_t regiment = 0;
    for (size_t i = 1; i < lines.size() && regiment == 0; ++i)
        if (lines[i][0] != '*' && lines[i].find(",I,") != std::string::npos) regiment = i;
    ASSERT_GT(regiment, 0u);
    std::vector<std::string> no_id = lines;
    no_id[regiment] = no_id[regiment].substr(no_id[regiment].find(','));
    replace("obu.txt", joined(no_id, no_id.size()));
    clear_data_error();
    runner_options o;
    o.scenario = "marro01.scn";
    EXPECT_NE(load_headless_battle(o), vorlak::OK);
    EXPECT_EQ(headless_load_refusal().rfind("obu.txt:" + std::to_string(regiment + 1) + ":", 0), 0u)
        << headless_load_refusal();
    std::vector<std::string> crowded = lines;
    crowded.insert(crowded.begin() + static_cast<std::ptrdiff_t>(regiment), 12, lines[regiment]);
    replace("obu.txt", joined(crowded, crowded.size()));
    EXPECT_NE(load_headless_battle(o), vorlak::OK);
    EXPECT_NE(headless_load_refusal().find("regiments"), std::string::npos) << headless_load_refusal();
    EXPECT_EQ(headless_load_refusal().rfind("obu.txt:", 0), 0u) << headless_load_refusal();
    restore("obu.txt");
    EXPECT_EQ(load_headless_battle(o), vorlak::OK) << headless_load_refusal();
}

}  // namespace
