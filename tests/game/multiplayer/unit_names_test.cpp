/** @file unit_names_test.cpp The scenario's custom unit names dealt out at the second barrier: what the host announces and sends, and what a client takes. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_link.h"
#include "game/model/scenario.h"

namespace {

// Replaces the whole table. The count is also the write index, so it has to be cleared first, and
// entries keep the order given.
void set_names(std::initializer_list<std::pair<int32_t, const char*>> names) {
    clear_custom_unit_names();
    for (const auto& [id, name] : names) {
        custom_unit_name& e = custom_unit_names[custom_unit_name_count++];
        e.id = id;
        std::snprintf(e.name, sizeof e.name, "%s", name);
    }
}

// Flattens the table into one string, ids in hex and entries joined by semicolons, so a row can
// compare count, order and text at once. Ids 0x131 and 0x111 give "131=...;111=...", and an empty
// table gives "".
std::string names_held() {
    std::string s;
    for (int32_t i = 0; i < custom_unit_name_count; ++i) {
        char entry[48];
        std::snprintf(entry, sizeof entry, "%s%x=%s", s.empty() ? "" : ";", static_cast<unsigned>(custom_unit_names[i].id),
                      custom_unit_names[i].name);
        s += entry;
    }
    return s;
}

// The name table outlives a fixture, so it is emptied on the way out and no names reach the next
// row or test.
struct names_fixture : network_battle_fixture {
    using network_battle_fixture::network_battle_fixture;
    ~names_fixture() { clear_custom_unit_names(); }
};

TEST(UnitNames, TheHostAnnouncesAndSendsTheScenariosNames) {
    names_fixture f(2, 0);
    // The second name is exactly 16 characters, the longest that is kept, and must go out uncut.
    set_names({{0x131, "Sorrel Greys"}, {0x111, "Thistle Rifles16"}});
    EXPECT_EQ(make_setup_state().custom_name_count, 2);
    const unit_names_msg m = make_unit_names();
    EXPECT_EQ(m.keys[0], 0x131);
    EXPECT_EQ(m.keys[1], 0x111);
    EXPECT_STREQ(m.names[0], "Sorrel Greys");
    EXPECT_STREQ(m.names[1], "Thistle Rifles16");
    EXPECT_EQ(m.keys[2], 0);
    EXPECT_STREQ(m.names[2], "");
    clear_custom_unit_names();
    EXPECT_EQ(make_setup_state().custom_name_count, 0);
}

TEST(UnitNames, AClientTakesWhatTheHostAnnounced) {
    const struct {
        const char* what;
        // This limits the message slots read, not the names kept: with two announced and a bad
        // first key, the second slot is still taken.
        int32_t announced;
        std::vector<std::pair<int32_t, const char*>> sent;
        uint32_t from;  // player index of the sender
        // "7=Stale" means the message was ignored. An empty string means it was accepted and the
        // old names went, though no new one was valid.
        const char* held;
    } rows[] = {
        {"both names", 2, {{0x131, "Sorrel Greys"}, {0x111, "Thistle Rifles"}}, 0, "131=Sorrel Greys;111=Thistle Rifles"},
        {"only as many as announced", 1, {{0x131, "Sorrel Greys"}, {0x111, "Thistle Rifles"}}, 0, "131=Sorrel Greys"},
        {"a key that is no unit id names nothing", 2, {{0x1131, "Nobody"}, {0x111, "Thistle Rifles"}}, 0,
         "111=Thistle Rifles"},
        {"a negative key names nothing", 1, {{-1, "Nobody"}}, 0, ""},
        {"a name longer than a scenario keeps is cut", 1, {{0x22, "ABCDEFGHIJKLMNOPQ"}}, 0, "22=ABCDEFGHIJKLMNOP"},
        {"names from another client change nothing", 1, {{0x22, "Intruders"}}, 2, "7=Stale"},
    };
    for (const auto& r : rows) {
        names_fixture f(3, 1);
        set_names({{0x7, "Stale"}});  // the client's own last scenario
        setup_state_msg state;
        state.custom_name_count = r.announced;
        // The count has to arrive before the names, since it decides how many of them are taken.
        f.deliver(0, encode_game_message(state));
        ASSERT_EQ(announced_custom_names, r.announced) << r.what;
        unit_names_msg m;
        for (size_t i = 0; i < r.sent.size(); ++i) {
            m.keys[i] = r.sent[i].first;
            std::snprintf(m.names[i], sizeof m.names[i], "%s", r.sent[i].second);
        }
        unit_names_taken = 0;
        f.deliver(r.from, encode_game_message(m));
        EXPECT_EQ(names_held(), r.held) << r.what;
        // The counter goes up once per accepted message, even for the negative key that leaves no
        // name.
        EXPECT_EQ(unit_names_taken, r.from == 0 ? 1u : 0u) << r.what;
    }
}

}  // namespace
