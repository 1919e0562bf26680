/** @file session_screen_test.cpp The session browser between in-process sessions: the list and the portrait wall, refresh, join, create, back, and the service choice before it. */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/multiplayer/game_session.h"
#include "game/multiplayer/session_screen.h"
#include "game/shell/library_look.h"
#include "game/shell/program_fixture.h"
#include "plat/input.h"
#include "plat/net.h"
#include "plat/profile.h"
#include "support/screen_png.h"
#include "vorlak/dialog/choice_item.h"
#include "vorlak/dialog/editbox_item.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/dialog/text_dialog.h"
#include "vorlak/net/net_errors.h"
#include "vorlak/net/network.h"

namespace {

const uint8_t OTHER_APP[16] = {1, 2, 3};

/// Steps that each wait for their moment; one runs per pass of whichever loop runs now (the
/// browser's or a dialog's). Loops are ended by force after a bounded number of passes.
struct script_state {
    std::vector<std::function<bool()>> steps;
    size_t next = 0;
    int passes = 0;
    bool forced = false;
};
script_state& script() {
    static script_state s;
    return s;
}
/// Hosts whose programs run beside the browser: each pass pumps them, as their own loops would,
/// so that they answer the browser's questions.
std::vector<vorlak::network*>& running_hosts() {
    static std::vector<vorlak::network*> hosts;
    return hosts;
}
int32_t play_script() {
    for (vorlak::network* n : running_hosts()) n->pump();
    script_state& s = script();
    if (++s.passes > 6000) {
        s.forced = true;
        return 0;
    }
    if (s.next < s.steps.size() && s.steps[s.next]()) ++s.next;
    return 1;
}
void set_script(std::vector<std::function<bool()>> steps) { script() = script_state{std::move(steps)}; }
bool script_done() { return script().next == script().steps.size() && !script().forced; }

/// A step for the browser's own loop (waits while a dialog runs).
std::function<bool()> in_browser(std::function<void()> fn) {
    return [fn] {
        if (vorlak::current_dialog() != nullptr || session_screen::active() == nullptr) return false;
        fn();
        return true;
    };
}
/// A step for the dialog that runs now (waits until one runs).
std::function<bool()> in_dialog(std::function<void()> fn) {
    return [fn] {
        vorlak::text_dialog* d = vorlak::current_dialog();
        if (d == nullptr || d->hwnd() == 0) return false;
        fn();
        return true;
    };
}
std::function<bool()> answer_fields(std::vector<std::string> texts) {
    return in_dialog([texts] {
        for (size_t k = 0; k < texts.size(); ++k)
            vorlak::current_dialog()->edit()->set_field_text(texts[k].c_str(), static_cast<int32_t>(k));
        vorlak::current_dialog()->on_command(-1);
    });
}
/// The texts the two fields of the dialog that runs now offer.
std::vector<std::string> offered_fields() {
    std::vector<std::string> out;
    for (int32_t k = 0; k < 2; ++k) out.push_back(vorlak::current_dialog()->edit()->field_text(k));
    return out;
}
std::function<bool()> choose(int32_t value) {
    return in_dialog([value] {
        vorlak::text_dialog* d = vorlak::current_dialog();
        if (d->choice()) d->choice()->set_selected_value(value);
        else d->list()->select_value(value);
        d->on_command(-1);
    });
}
std::function<bool()> cancel_dialog() {
    return in_dialog([] { vorlak::current_dialog()->on_command(-2); });
}
/// Waits a number of passes (the refresh runs meanwhile).
std::function<bool()> passes(int n) {
    auto left = std::make_shared<int>(n);
    return [left] { return --*left <= 0; };
}

void click(int32_t x, int32_t y) {
    plat::inject_mouse_move(x, y);
    plat::inject_mouse_button(0, true);
    plat::inject_mouse_button(0, false);
}
void press_escape() {
    plat::inject_key(plat::VK_ESCAPE, true, 27);
    plat::inject_key(plat::VK_ESCAPE, false);
}
void click_zone(int32_t zone) { click(SESSION_ZONE_X[zone] + 40, SESSION_ZONE_Y + 20); }

std::vector<std::string> rows() {
    std::vector<std::string> out;
    session_screen* s = session_screen::active();
    for (int32_t i = 0; s != nullptr && i < s->list().item_count(); ++i) out.push_back(s->list().text_at(i));
    return out;
}

/// Selects the row of the session named `name` as a click on it would.
void select_row(const std::string& name) {
    session_list_box& l = session_screen::active()->list();
    for (int32_t i = 0; i < l.item_count(); ++i)
        if (name == l.text_at(i)) {
            l.select_index(i);
            l.redraw();
            l.flush();
            if (l.on_change) l.on_change(l.selected_value());
            return;
        }
    ADD_FAILURE() << "no row " << name;
}

class session_screen_test : public main_window_test {
protected:
    void SetUp() override {
        main_window_test::SetUp();
        plat::net_set_transport(plat::net_transport::in_process);
        plat::net_set_faults(nullptr);
        set_session_screen_idle(play_script);
        vorlak::set_popup_idle(play_script);
        vorlak::set_connect_idle(play_script);
        write_settings("");
    }
    void TearDown() override {
        running_hosts().clear();
        set_session_screen_idle(nullptr);
        vorlak::set_popup_idle(nullptr);
        vorlak::set_connect_idle(nullptr);
        vorlak::popup_close();
        plat::net_set_transport(plat::net_transport::udp);
        main_window_test::TearDown();
    }
    /// A session open for players, hosted by a network object of the library's plain rules.
    static void host(vorlak::network& n, const char* session, const char* player, int32_t max,
                     const uint8_t* app = GAME_APPLICATION_GUID) {
        select_lan(n, app);
        vorlak::session_info* own = n.create_session(session, max, nullptr);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(n.join_session(own, player, nullptr), 0u);
    }
    static void select_lan(vorlak::network& n, const uint8_t* app = GAME_APPLICATION_GUID) {
        n.set_game_rules(false);
        ASSERT_EQ(n.init(app, 0, 8), vorlak::OK);
        vorlak::service_list services;
        ASSERT_EQ(n.enum_services(&services), vorlak::OK);
        ASSERT_EQ(services.first(), 1);
        ASSERT_EQ(n.select_service(services.current()), vorlak::OK);
    }
    static void game_side(game_session& g) {
        ASSERT_EQ(g.init(GAME_APPLICATION_GUID, 0, 8), vorlak::OK);
        vorlak::service_list services;
        ASSERT_EQ(g.enum_services(&services), vorlak::OK);
        services.first();
        ASSERT_EQ(g.select_service(services.current()), vorlak::OK);
    }
    /// Pixels of the name ink on the plate of place i of an n-player session.
    static int32_t ink_on_plate(int32_t n, int32_t i) {
        const silhouette_point p = silhouette_points(n)[i];
        int32_t ink = 0;
        for (int32_t y = p.y + 129; y < p.y + 150; ++y)
            for (int32_t x = p.x + 3; x < p.x + 142; ++x) ink += main_window.get_pixel(x, y) == 235 ? 1 : 0;
        return ink;
    }
    /// The pixels of the portrait wall where the figure of place i of an n-player session stands.
    static std::vector<int32_t> figure_area(int32_t n, int32_t i) {
        const silhouette_point p = silhouette_points(n)[i];
        std::vector<int32_t> out;
        for (int32_t y = p.y + 20; y < p.y + 120; y += 4)
            for (int32_t x = p.x + 20; x < p.x + 126; x += 4) out.push_back(main_window.get_pixel(x, y));
        return out;
    }
};

TEST_F(session_screen_test, the_list_shows_every_open_battle_and_the_wall_its_players) {
    game_session g;
    game_side(g);
    vorlak::network a, b, other;
    std::vector<std::string> empty_rows, full_rows;
    std::vector<int32_t> wall[8];
    std::vector<int32_t> four[4];
    int32_t plate_ink[4] = {}, two_player_ink[2] = {};
    const vorlak::session_info* shown_empty = nullptr;
    bool shown_after = false;
    set_script({
        in_browser([&] {
            // Nothing on the network yet: one row saying so, and an empty wall.
            empty_rows = rows();
            shown_empty = session_screen::active()->shown_session();
            for (int32_t i = 0; i < 4; ++i) wall[i] = figure_area(4, i);
            golden::save_screen_png(golden::screenshot_path("session_screen_empty"));
            host(a, "Fort Ridge", "Hostia", 4);
            host(b, "Mill Creek", "Bram", 2);
            host(other, "Another game", "Nobody", 2, OTHER_APP);
        }),
        // Both battles are listed once their answers have come (the pass bound ends a list that
        // never fills, and the checks below fail).
        [] { return session_screen::active() != nullptr && rows().size() == 2; },
        in_browser([&] {
            full_rows = rows();
            select_row("Fort Ridge");
            shown_after = session_screen::active()->shown_session() != nullptr &&
                          std::string(session_screen::active()->shown_session()->name) == "Fort Ridge";
            for (int32_t i = 0; i < 4; ++i) {
                four[i] = figure_area(4, i);
                plate_ink[i] = ink_on_plate(4, i);
            }
            golden::save_screen_png(golden::screenshot_path("session_screen_four"));
            select_row("Mill Creek");
            for (int32_t i = 0; i < 2; ++i) two_player_ink[i] = ink_on_plate(2, i);
            golden::save_screen_png(golden::screenshot_path("session_screen_two"));
        }),
        in_browser([] { click_zone(SESSION_ZONE_BACK); }),
    });
    running_hosts() = {&a, &b, &other};
    session_screen screen(g);
    EXPECT_EQ(screen.run(), 0u) << "Back joins nothing";
    running_hosts().clear();
    EXPECT_TRUE(script_done());
    EXPECT_EQ(empty_rows, std::vector<std::string>{"No battles found"});
    EXPECT_EQ(shown_empty, nullptr);
    EXPECT_EQ(std::set<std::string>(full_rows.begin(), full_rows.end()), (std::set<std::string>{"Fort Ridge", "Mill Creek"}))
        << "another program's session is not listed";
    EXPECT_EQ(full_rows.size(), 2u);
    EXPECT_TRUE(shown_after);
    for (int32_t i = 0; i < 4; ++i) EXPECT_NE(four[i], wall[i]) << "a figure stands at place " << i;
    EXPECT_GT(plate_ink[0], 20) << "the host's name on the first plate";
    for (int32_t i = 1; i < 4; ++i) EXPECT_EQ(plate_ink[i], 0) << "no name on the empty place " << i;
    EXPECT_GT(two_player_ink[0], 20);
    EXPECT_EQ(two_player_ink[1], 0);
    EXPECT_EQ(g.own_player_id, 0u);
}

TEST_F(session_screen_test, a_refresh_keeps_the_chosen_row_and_drops_a_battle_that_ended) {
    vorlak::network a, b;
    host(a, "Fort Ridge", "Hostia", 4);
    host(b, "Mill Creek", "Bram", 2);
    game_session g;
    game_side(g);
    std::string second, kept_row, kept_wall, after_row, after_wall;
    std::vector<std::string> after_rows;
    auto selected_text = [] {
        session_list_box& l = session_screen::active()->list();
        return std::string(l.text_at(l.selected_index()));
    };
    auto wall = [] {
        const vorlak::session_info* s = session_screen::active()->shown_session();
        return s != nullptr && s->name != nullptr ? std::string(s->name) : std::string("-");
    };
    set_script({
        passes(250),  // both listed
        in_browser([&] {
            // The second row, so that falling back to the first would show.
            second = rows().size() == 2 ? rows()[1] : "";
            select_row(second);
        }),
        passes(250),  // at least one refresh
        in_browser([&] {
            kept_row = selected_text();
            kept_wall = wall();
            select_row("Fort Ridge");
            b.unload();  // Mill Creek ends
        }),
        // It leaves once the answers of a whole enumeration window have run out; a list that
        // never changes is ended by the pass bound and fails below.
        [] { return session_screen::active() != nullptr && rows().size() == 1; },
        in_browser([&] {
            after_rows = rows();
            after_row = selected_text();
            after_wall = wall();
            press_escape();
        }),
    });
    running_hosts() = {&a, &b};
    session_screen screen(g);
    EXPECT_EQ(screen.run(), 0u);
    running_hosts().clear();
    EXPECT_TRUE(script_done());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(kept_row, second);
    EXPECT_EQ(kept_wall, second);
    EXPECT_EQ(after_rows, std::vector<std::string>{"Fort Ridge"});
    EXPECT_EQ(after_row, "Fort Ridge");
    EXPECT_EQ(after_wall, "Fort Ridge");
}

TEST_F(session_screen_test, join_takes_the_selected_battle_and_keeps_the_name) {
    vorlak::network a, b;
    host(a, "Fort Ridge", "Hostia", 4);
    host(b, "Mill Creek", "Bram", 3);
    game_session g;
    game_side(g);
    set_script({
        in_browser([] { select_row("Mill Creek"); }),
        in_browser([] { click_zone(SESSION_ZONE_JOIN); }),
        answer_fields({"Cara"}),
    });
    session_screen screen(g);
    const uint32_t id = screen.run();
    EXPECT_TRUE(script_done());
    EXPECT_GE(id, plat::NET_FIRST_PLAYER_ID);
    EXPECT_EQ(id, g.own_player_id);
    EXPECT_STREQ(g.own_session.name, "Mill Creek");
    EXPECT_EQ(g.own_session.max_players, 3);
    char kept[64] = {};
    plat::get_private_profile_string("Tolvane's Marrowdale", "Net Name", "", kept, sizeof kept, SETTINGS_FILE);
    EXPECT_STREQ(kept, "Cara");
    // The joiner takes part (a word to the host): from then on the host counts him.
    const char word = 'w';
    EXPECT_NE(g.send_checked(&word, 1, b.own_player_id, 0), 0u);
    for (int i = 0; i < 20; ++i) b.pump();
    EXPECT_STREQ(b.player_name(id), "Cara");
}

TEST_F(session_screen_test, a_double_click_joins_and_a_cancelled_name_stays_in_the_browser) {
    vorlak::network a;
    host(a, "Fort Ridge", "Hostia", 2);
    game_session g;
    game_side(g);
    bool still_there = false;
    set_script({
        in_browser([] { click_zone(SESSION_ZONE_JOIN); }),
        cancel_dialog(),
        in_browser([&] {
            still_there = !session_screen::active()->done();
            // A double click on the row.
            session_list_box& l = session_screen::active()->list();
            const plat::point p = plat::client_to_screen(l.hwnd(), {10, 5});
            click(p.x, p.y);
            click(p.x, p.y);
        }),
        answer_fields({"Dora"}),
    });
    session_screen screen(g);
    const uint32_t id = screen.run();
    EXPECT_TRUE(script_done());
    EXPECT_TRUE(still_there);
    EXPECT_GE(id, plat::NET_FIRST_PLAYER_ID);
    EXPECT_STREQ(g.own_session.name, "Fort Ridge");
}

TEST_F(session_screen_test, create_makes_a_battle_of_the_chosen_size_and_hosts_it) {
    game_session g;
    game_side(g);
    std::vector<std::string> offered;
    set_script({
        in_browser([] { click_zone(SESSION_ZONE_CREATE); }),
        in_dialog([&] { offered = offered_fields(); }),
        answer_fields({"", "Ava"}),  // no battle name: told, then asked again
        in_dialog([] { vorlak::current_dialog()->on_command(-1); }),
        answer_fields({"Stone Bridge", "Ava"}),
        cancel_dialog(),  // no count: the names are asked again
        answer_fields({"Stone Bridge", "Ava"}),
        choose(5),
    });
    session_screen screen(g);
    const uint32_t id = screen.run();
    EXPECT_TRUE(script_done());
    EXPECT_GE(id, plat::NET_FIRST_PLAYER_ID);
    EXPECT_TRUE(g.flags & vorlak::NET_CREATED_SESSION);
    EXPECT_STREQ(g.own_session.name, "Stone Bridge");
    EXPECT_EQ(g.own_session.max_players, 5);
    EXPECT_EQ(offered, (std::vector<std::string>{"My Session", "My Name"})) << "each field starts from its own name";
    char kept[64] = {};
    plat::get_private_profile_string("Tolvane's Marrowdale", "Net Session", "", kept, sizeof kept, SETTINGS_FILE);
    EXPECT_STREQ(kept, "Stone Bridge");
}

// The names the create dialog offers come from the settings file as they read; taken as
// offered, the file keeps them byte for byte however often a battle is created, and a name
// typed anew replaces the whole old one.
TEST_F(session_screen_test, create_keeps_the_names_exactly_as_taken) {
    const std::string kept = "Net Session=Stone Bridge ; mine\r\nNet Name=Bob ; me\r\n";
    write_settings(kept);
    const struct {
        const char* typed;  ///< the player's name as typed, none: as offered
        std::string file;
        const char* name;
    } rounds[] = {
        {nullptr, "[Tolvane's Marrowdale]\r\n" + kept, "Bob ; me"},
        {nullptr, "[Tolvane's Marrowdale]\r\n" + kept, "Bob ; me"},
        {"Alice", "[Tolvane's Marrowdale]\r\nNet Session=Stone Bridge ; mine\r\nNet Name=Alice\r\n", "Alice"},
    };
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.name);
        game_session g;
        game_side(g);
        std::vector<std::string> offered;
        set_script({
            in_browser([] { click_zone(SESSION_ZONE_CREATE); }),
            passes(30),  // the dialog is painted meanwhile
            in_dialog([&] {
                offered = offered_fields();
                if (r.typed) {
                    golden::save_screen_png(golden::screenshot_path("create_offers_kept_names"));
                    vorlak::current_dialog()->edit()->set_field_text(r.typed, 1);
                }
                vorlak::current_dialog()->on_command(-1);
            }),
            choose(2),
        });
        session_screen screen(g);
        const uint32_t id = screen.run();
        EXPECT_TRUE(script_done());
        ASSERT_GE(id, plat::NET_FIRST_PLAYER_ID);
        EXPECT_EQ(offered, (std::vector<std::string>{"Stone Bridge ; mine", "Bob ; me"}));
        EXPECT_STREQ(g.player_name(id), r.name);
        EXPECT_EQ(read_file("Marrowdale.INI"), r.file);
    }
}

TEST_F(session_screen_test, ways_out_that_join_nothing) {
    struct way {
        const char* name;
        std::function<std::vector<std::function<bool()>>()> steps;
    };
    const way ways[] = {
        {"escape", [] { return std::vector<std::function<bool()>>{in_browser([] { press_escape(); })}; }},
        {"back", [] { return std::vector<std::function<bool()>>{in_browser([] { click_zone(SESSION_ZONE_BACK); })}; }},
        // Join on the "none found" row asks nothing and stays; a cancelled create stays too.
        {"join nothing, cancel create, back",
         [] {
             return std::vector<std::function<bool()>>{in_browser([] { click_zone(SESSION_ZONE_JOIN); }), passes(20),
                                                       in_browser([] { click_zone(SESSION_ZONE_CREATE); }), cancel_dialog(),
                                                       in_browser([] { click_zone(SESSION_ZONE_BACK); })};
         }},
    };
    for (const way& w : ways) {
        SCOPED_TRACE(w.name);
        game_session g;
        game_side(g);
        set_script(w.steps());
        session_screen screen(g);
        EXPECT_EQ(screen.run(), 0u);
        EXPECT_TRUE(script_done());
        EXPECT_FALSE(screen.failed());
        EXPECT_EQ(g.own_player_id, 0u);
    }
}

}  // namespace

namespace {

TEST_F(session_screen_test, connect_asks_the_service_then_browses) {
    struct road {
        const char* name;
        std::function<std::vector<std::function<bool()>>()> steps;
        int32_t result;
        bool connected;
    };
    std::string offered;
    const road roads[] = {
        {"service cancelled", [] { return std::vector<std::function<bool()>>{cancel_dialog()}; }, 1, false},
        {"back from the browser",
         [&] {
             return std::vector<std::function<bool()>>{
                 in_dialog([] {}), passes(30),  // the dialog is painted meanwhile
                 in_dialog([&] {
                     const auto& e = vorlak::current_dialog()->entries();
                     offered = e.empty() ? "" : e[0].text;
                     golden::save_screen_png(golden::screenshot_path("service_choice"));
                     vorlak::current_dialog()->list()->select_value(0);
                     vorlak::current_dialog()->on_command(-1);
                 }),
                 in_browser([] { click_zone(SESSION_ZONE_BACK); })};
         },
         1, false},
        {"created from the browser",
         [] {
             return std::vector<std::function<bool()>>{choose(0), in_browser([] { click_zone(SESSION_ZONE_CREATE); }),
                                                       answer_fields({"Stone Bridge", "Ava"}), choose(2)};
         },
         0, true},
    };
    for (const road& r : roads) {
        SCOPED_TRACE(r.name);
        game_session g;
        set_script(r.steps());
        EXPECT_EQ(g.connect(), r.result);
        // A browser that was not meant to show would outlive the script.
        EXPECT_TRUE(script_done());
        EXPECT_EQ(g.own_player_id != 0, r.connected);
    }
    EXPECT_EQ(offered, "Local network (UDP)");
}

TEST_F(session_screen_test, the_service_choice_names_the_service_in_the_players_language) {
    const char* const offered_in[3] = {"Local network (UDP)", "R\xe9seau local (UDP)", "Lokales Netzwerk (UDP)"};
    const char* const tongues[3] = {"en", "fr", "de"};
    for (int32_t language = 0; language < 3; ++language) {
        SCOPED_TRACE(tongues[language]);
        // The program's start in that language: its words, and the library's boxes dressed in them.
        speak(language);
        apply_library_look();
        static std::string offered, picture;
        offered.clear();
        picture = golden::screenshot_path((std::string("service_choice_") + tongues[language]).c_str());
        game_session g;
        set_script({in_dialog([] {}), passes(30), in_dialog([] {
                         const auto& e = vorlak::current_dialog()->entries();
                         offered = e.empty() ? "" : e[0].text;
                         golden::save_screen_png(picture);
                         vorlak::current_dialog()->on_command(-2);
                     })});
        EXPECT_EQ(g.connect(), 1);
        EXPECT_TRUE(script_done());
        EXPECT_EQ(offered, offered_in[language]);
    }
    speak(0);
}

}  // namespace
namespace {

/// A name wider than its place is cut at its end: the browser's row and the player's plate
/// keep to their own space; the start of the name is what shows.
TEST_F(session_screen_test, a_name_too_long_for_its_place_is_cut_at_its_end_within_it) {
    apply_game_colours();
    game_session g;
    game_side(g);
    vorlak::network short_one, long_one;
    const std::string long_session = "The Second Evening at the Stone Bridge over the Marrow and Beyond It";
    const std::string long_player = "Brigadier General Ambrose Thaddeus Whitcombe of the Third";
    // Rows of the two places' plates, across the whole panel, with each session shown.
    const silhouette_point first = silhouette_points(2)[0], second = silhouette_points(2)[1];
    auto band = [&] {
        std::vector<int32_t> out;
        for (int32_t y = first.y + 129; y < first.y + 150; ++y)
            for (int32_t x = 329; x < 793; ++x) out.push_back(main_window.get_pixel(x, y));
        return out;
    };
    std::vector<int32_t> with_short, with_long;
    std::vector<std::string> listed;
    int32_t first_ink_x = -1;
    set_script({
        in_browser([&] {
            host(short_one, "Short", "Ava", 2);
            host(long_one, long_session.c_str(), long_player.c_str(), 2);
        }),
        [] { return session_screen::active() != nullptr && rows().size() == 2; },
        in_browser([&] {
            listed = rows();
            select_row("Short");
            with_short = band();
            select_row(long_session);
            with_long = band();
            for (int32_t x = first.x + 3; x < first.x + 142 && first_ink_x < 0; ++x)
                for (int32_t y = first.y + 129; y < first.y + 150; ++y)
                    if (main_window.get_pixel(x, y) == 235) {
                        first_ink_x = x - (first.x + 3);
                        break;
                    }
            golden::save_screen_png(golden::screenshot_path("session_screen_long_names"));
        }),
        in_browser([] { click_zone(SESSION_ZONE_BACK); }),
    });
    running_hosts() = {&short_one, &long_one};
    session_screen screen(g);
    EXPECT_EQ(screen.run(), 0u);
    running_hosts().clear();
    EXPECT_TRUE(script_done());
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), (std::set<std::string>{"Short", long_session}));
    ASSERT_EQ(with_short.size(), with_long.size());
    ASSERT_FALSE(with_short.empty());
    int32_t spilled = 0;
    for (size_t i = 0; i < with_short.size(); ++i) {
        const int32_t x = 329 + static_cast<int32_t>(i % (793 - 329));
        const bool on_first_plate = x >= first.x + 3 && x < first.x + 142;
        const bool on_second_plate = x >= second.x + 3 && x < second.x + 142;
        if (!on_first_plate && !on_second_plate && with_short[i] != with_long[i]) ++spilled;
    }
    EXPECT_EQ(spilled, 0) << "the long name is written beyond its plate";
    EXPECT_GE(first_ink_x, 0) << "the name is on its plate";
    EXPECT_LT(first_ink_x, 6) << "the name's start shows at the plate's left edge";
}

}  // namespace
