/** @file connect_window_test.cpp The connect window, the service choice, the connect prompts and the error popup, between in-process sessions with scripted answers. */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../dialog/text_dialog_fixture.h"
#include "net_fixture.h"
#include "plat/net.h"
#include "support/screen_png.h"
#include "vorlak/core/language.h"
#include "vorlak/core/library_popup.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/choice_item.h"
#include "vorlak/dialog/editbox_item.h"
#include "vorlak/dialog/listbox_item.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/net/connect_window.h"
#include "vorlak/net/net_errors.h"
#include "vorlak/net/network.h"
#include "vorlak/window/startup_images.h"
#include "vorlak/window/window_state.h"

using namespace vorlak;
namespace {

/// The answers of one run: each step waits for its moment (a dialog to answer, or none),
/// one step per pass of whichever modal loop runs; the loops are ended by force after a
/// bounded number of passes, which the test then sees.
struct script_state {
    // A step returns true once it has done its work; false means its moment has not come and it is
    // asked again on the next pass.
    std::vector<std::function<bool()>> steps;
    size_t next = 0;
    // Counts the passes of the whole script, waiting ones included, not those of a single step or
    // loop.
    int passes = 0;
    // Set when the pass limit ended a loop, so that a script which got stuck can be told from one
    // that ran through.
    bool forced = false;
};
// The idle hooks are set as bare function names, which carry no context, so the script lives in
// one static object that play_script and the tests both reach.
script_state& script() {
    static script_state s;
    return s;
}
// The idle hook of both the connect window and the popups. Returning 1 lets the running loop go
// on, 0 ends it. Pass 20001 is the first one refused, and since the count is not reset, each later
// pass is refused too, so nested loops end one after the other instead of hanging the test.
int32_t play_script() {
    script_state& s = script();
    if (++s.passes > 20000) {
        s.forced = true;
        return 0;
    }
    // The cursor moves only after the step has returned. A step must therefore not start a modal
    // loop of its own, because that loop would ask the same step again. Once the steps are used up
    // the loop simply idles on, until something closes it or the pass limit is reached.
    if (s.next < s.steps.size() && s.steps[s.next]()) ++s.next;
    return 1;
}
// Replaces the whole state, so the cursor, the pass count and the forced mark start afresh. Call
// it between runs and not from a step, which would destroy the function being executed. Whatever
// the steps capture by reference has to outlive the run.
void set_script(std::vector<std::function<bool()>> steps) { script() = script_state{std::move(steps)}; }
// Both halves matter: a run cut off by the pass limit may have used up its steps and still have
// hung afterwards.
bool script_done() { return script().next == script().steps.size() && !script().forced; }

/// A step for the running dialog (waits until one runs).
std::function<bool()> in_dialog(std::function<void()> fn) {
    return [fn] {
        text_dialog* d = current_dialog();
        // A dialog object can be current before its window exists; the step waits for the window
        // too, as it may type or press at once.
        if (d == nullptr || d->hwnd() == 0) return false;
        fn();
        return true;
    };
}
/// A step for the connect window's own loop (waits while a dialog runs).
std::function<bool()> in_window(std::function<void()> fn) {
    // The condition is the reverse of in_dialog, so a step placed after a dialog's answer holds
    // back until that dialog is no longer the current one.
    return [fn] {
        if (current_dialog() != nullptr) return false;
        fn();
        return true;
    };
}

/// Windows and the library's own texts in a temp folder, the in-process transport on the
/// manual clock, every connect dialog answered by the script.
class connect_test : public dlg::text_dialog_test {
protected:
    // The base class comes first, since its folder receives the copies. Transport, faults and
    // clock are global and are set before a test makes its first network object.
    void SetUp() override {
        text_dialog_test::SetUp();
        for (const char* ext : {".TXT", ".FRE", ".GER"})
            std::filesystem::copy_file(std::filesystem::path(MARRO_SOURCE_DIR) / "data" / (std::string("vorlak") + ext),
                                       dir_ / (std::string("vorlak") + ext));
        std::filesystem::copy_file(std::filesystem::path(MARRO_GAME_DIR) / "vorlak.pcx", dir_ / "vorlak.pcx");
        ASSERT_EQ(load_connect_icons(), OK);
        plat::net_set_transport(plat::net_transport::in_process);
        plat::net_set_faults(nullptr);
        plat::use_manual_clock(true, 100000);
        // One function serves both hooks, so a single list of steps runs on across the window's
        // own loop and the dialogs opened from it.
        set_connect_idle(play_script);
        set_popup_idle(play_script);
        set_library_popup(library_popup_service);
    }
    // Everything set here is global and would leak into the next test. The hooks go first, so no
    // loop run during the rest of the clean-up can reach steps whose captured locals are gone. The
    // language is put back because one test changes it.
    void TearDown() override {
        set_connect_idle(nullptr);
        set_popup_idle(nullptr);
        set_library_popup(nullptr);
        free_connect_icons();
        popup_close();
        plat::use_manual_clock(false);
        plat::net_set_transport(plat::net_transport::udp);
        set_language(LANGUAGE_ENGLISH);
        text_dialog_test::TearDown();
    }
    /// A host network object with its session and player.
    static void host(network& n, const char* session, const char* player, int32_t max = 4) {
        // The ASSERT lines in these helpers leave only the helper, not the test that called it;
        // the test goes on after a failure here.
        connect(n);
        session_info* own = n.create_session(session, max, nullptr);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(n.join_session(own, player, nullptr), 0u);
    }
    static void connect(network& n) {
        n.set_game_rules(false);
        ASSERT_EQ(n.init(nettest::APP_GUID, 0, 8), OK);
        service_list services;
        ASSERT_EQ(n.enum_services(&services), OK);
        // first() is called before current() is read, so the service selected is the one at the
        // head of the list.
        ASSERT_EQ(services.first(), 1);
        ASSERT_EQ(n.select_service(services.current()), OK);
    }
    /// Presses a button of a window through the mouse.
    static void press(const window& w) {
        // Four pixels in from the top left corner lies within the button; on_screen turns the
        // window's own coordinates into those the mouse uses.
        const plat::point p = on_screen(w, 4, 4);
        click_at(p.x, p.y);
    }
    /// The step that types the fields of the running edit popup and confirms it.
    static void type_fields(const std::vector<std::string>& texts) {
        // The position in the vector is the field's index. Fields beyond the last text keep what
        // they hold, while an empty string is written like any other text.
        for (size_t k = 0; k < texts.size(); ++k)
            current_dialog()->edit()->set_field_text(texts[k].c_str(), static_cast<int32_t>(k));
        // Throughout these tests the command -1 confirms a dialog and -2 backs out of it.
        current_dialog()->on_command(-1);
    }
    static std::function<bool()> answer_fields(std::vector<std::string> texts) {
        // The texts are captured by value, because the step runs long after the argument of this
        // call is gone.
        return in_dialog([texts] { type_fields(texts); });
    }
    static void choose_now(int32_t value) {
        // Some dialogs offer buttons of choice and others a list. Either way the argument is the
        // entry's value, not its row: choosing 3 from the entries 2, 3 and 4 takes the middle one.
        if (current_dialog()->choice()) current_dialog()->choice()->set_selected_value(value);
        else current_dialog()->list()->select_value(value);
        current_dialog()->on_command(-1);
    }
    static std::function<bool()> choose(int32_t value) {
        return in_dialog([value] { choose_now(value); });
    }
    static std::function<bool()> confirm() {
        return in_dialog([] { current_dialog()->on_command(-1); });
    }
    static std::function<bool()> cancel() {
        return in_dialog([] { current_dialog()->on_command(-2); });
    }
    static std::string row_text(connect_window& w, int32_t i) {
        const char* t = w.sessions_box().text_at(i);
        // A row without text gives an empty string, as a std::string must not be built from a null
        // pointer.
        return t ? t : "";
    }

};

TEST_F(connect_test, create_refuses_missing_arguments) {
    network net;
    vorlak::font no_handle;
    connect_window w;
    struct bad_case {
        network* n;
        vorlak::font* f;
        int32_t max;
        result expected;
    };
    const bad_case cases[] = {
        {&net, &font, 0, INVALID_PARAM}, {nullptr, &font, 4, NULL_ARGUMENT},
        {&net, nullptr, 4, NULL_ARGUMENT}, {&net, &no_handle, 4, NOT_INITED}};
    // The same window object takes every bad call in turn, so the check after the loop shows that
    // no refused call left a window behind.
    for (const bad_case& c : cases) EXPECT_EQ(w.create(c.n, "Connect", c.f, 600, 440, c.max), c.expected);
    EXPECT_EQ(w.hwnd(), 0u);
}

TEST_F(connect_test, join_lists_the_host_session_with_its_players_and_joins_it) {
    network a;
    host(a, "Alpha", "Hostia");
    network b;
    connect(b);
    connect_window w;
    ASSERT_EQ(w.create(&b, "Connect", &font, 600, 440, 4), OK);
    std::string first_row;
    bool picture = false;
    int passes = 0;
    // The first 30 calls return false and the 31st lets the script go on.
    set_script({[&] { return ++passes > 30; },  // the window is painted meanwhile
                in_window([&] {
                    // Row and picture are taken while the window still runs and are judged after
                    // run() has returned.
                    first_row = row_text(w, 0);
                    picture = golden::save_screen_png(golden::screenshot_path("connect_window"));
                }),
                in_window([&] { press(w.button(CONNECT_JOIN)); }), answer_fields({"Bryn"})});
    const uint32_t id = w.run();
    EXPECT_TRUE(script_done());
    EXPECT_EQ(first_row, "Alpha");
    EXPECT_TRUE(picture);
    EXPECT_GE(id, plat::NET_FIRST_PLAYER_ID);
    // The id returned by run() and the one the network object keeps must agree, since later sends
    // go out under the latter.
    EXPECT_EQ(id, b.own_player_id);
    EXPECT_EQ(w.last_result, OK);
    EXPECT_FALSE(w.refreshing()) << "the refresh timer ends with the window";
    // The joiner takes part (a word to the host): from then on the host counts him.
    const char word = 'w';
    EXPECT_NE(b.send_checked(&word, 1, a.own_player_id, 0), 0u);
    for (int i = 0; i < 20; ++i) a.pump();
    EXPECT_STREQ(a.player_name(id), "Bryn");
}

TEST_F(connect_test, without_sessions_join_changes_nothing_and_cancel_returns_no_player) {
    network b;
    connect(b);
    connect_window w;
    ASSERT_EQ(w.create(&b, "Connect", &font, 600, 440, 4), OK);
    std::string row;
    // Even with an empty list the join button brings up the name form, so the script has to answer
    // it before the window can take the press on cancel.
    set_script({in_window([&] { row = row_text(w, 0); }), in_window([&] { press(w.button(CONNECT_JOIN)); }),
                answer_fields({"Bryn"}), in_window([&] { press(w.button(CONNECT_CANCEL)); })});
    EXPECT_EQ(w.run(), 0u);
    EXPECT_TRUE(script_done()) << "the cancel button ended the window";
    EXPECT_EQ(row, "NO SESSIONS (Translate this)");
    EXPECT_EQ(b.own_player_id, 0u);
}

TEST_F(connect_test, the_list_follows_a_session_that_appears_at_the_next_refresh) {
    network b;
    connect(b);
    connect_window w;
    ASSERT_EQ(w.create(&b, "Connect", &font, 600, 440, 4), OK);
    network a;
    connect(a);
    std::string before, after;
    // Shared by both waiting steps: the first is through at the 51st call, the second counts on
    // from there and is through at the 101st, so each allows about 50 passes.
    int waits = 0;
    set_script({in_window([&] { before = row_text(w, 0); }),
                in_window([&] {
                    // The session is made from within the running window, after the first row has
                    // been read, so it cannot have been found when the window was created.
                    session_info* own = a.create_session("Late", 4, nullptr);
                    ASSERT_NE(own, nullptr);
                    a.join_session(own, "Hostia", nullptr);
                }),
                // The first refresh asks; the answer is listed by the refresh after it, without
                // holding the window for it.
                in_window([] { plat::advance_clock(CONNECT_REFRESH_MS); }),
                [&] { return ++waits > 50; },  // the refresh tick is a queued message
                in_window([] { plat::advance_clock(CONNECT_REFRESH_MS); }),
                [&] { return ++waits > 100; },
                in_window([&] { after = row_text(w, 0); }), in_window([&] { press(w.button(CONNECT_CANCEL)); })});
    w.run();
    EXPECT_TRUE(script_done());
    EXPECT_EQ(before, "NO SESSIONS (Translate this)");
    EXPECT_EQ(after, "Late");
}

TEST_F(connect_test, create_asks_again_for_missing_names_then_creates_and_joins) {
    network b;
    connect(b);
    connect_window w;
    ASSERT_EQ(w.create(&b, "Connect", &font, 600, 440, 4), OK);
    std::string first_session_text;
    std::vector<int32_t> offered;
    set_script({in_window([&] { press(w.button(CONNECT_CREATE)); }),
                in_dialog([&] {
                    // Read before type_fields overwrites it: this is the name the form suggests by
                    // itself.
                    first_session_text = current_dialog()->edit()->field_text(0);
                    type_fields({"", "Ava", ""});
                }),
                confirm(),  // "The battle needs a name."
                answer_fields({"Fort", "Ava", "secret"}),
                confirm(),  // the password notice
                cancel(),   // no count yet: back to the form
                answer_fields({"Fort", "Ava", ""}),
                in_dialog([&] {
                    // The counts run from 2 up to the 4 given to create(). The last form had no
                    // password, so no notice comes between it and this dialog.
                    for (const auto& e : current_dialog()->entries()) offered.push_back(e.value);
                    choose_now(3);
                })});
    const uint32_t id = w.run();
    EXPECT_TRUE(script_done());
    EXPECT_EQ(first_session_text, "My Session");
    EXPECT_EQ(offered, (std::vector<int32_t>{2, 3, 4}));
    EXPECT_GE(id, plat::NET_FIRST_PLAYER_ID);
    EXPECT_STREQ(b.own_session.name, "Fort");
    // The count chosen in the dialog, not the limit of 4 the window was created with.
    EXPECT_EQ(b.own_session.max_players, 3);
    EXPECT_STREQ(b.player_name(id), "Ava");
}

TEST_F(connect_test, service_choice_selects_cancels_and_needs_init) {
    network n;
    EXPECT_EQ(select_service_dialog(&n), NOT_INITED);
    n.set_game_rules(false);
    ASSERT_EQ(n.init(nettest::APP_GUID, 0, 8), OK);
    session_list none;
    EXPECT_EQ(n.enum_sessions(&none, nullptr), NOT_INITED) << "no service chosen yet";
    // Backing out gives 1, which is neither OK nor the error for a missing init, so a caller can
    // tell the three apart.
    set_script({cancel()});
    EXPECT_EQ(select_service_dialog(&n), 1);
    std::string listed;
    set_script({in_dialog([&] {
        // An empty list becomes an empty string, so a missing entry fails the comparison below
        // instead of being read out of bounds.
        listed = current_dialog()->entries().empty() ? "" : current_dialog()->entries()[0].text;
        choose_now(0);
    })});
    EXPECT_EQ(select_service_dialog(&n), OK);
    EXPECT_EQ(listed, "Local network (UDP)");
    // The same call was refused above; that it now succeeds proves the choice reached the network
    // object.
    EXPECT_EQ(n.enum_sessions(&none, nullptr), OK);
}

TEST_F(connect_test, the_services_are_offered_in_the_players_language) {
    network n;
    n.set_game_rules(false);
    ASSERT_EQ(n.init(nettest::APP_GUID, 0, 8), OK);
    struct language_case {
        int32_t language;
        // Texts are single bytes in the Windows code page: the French accented letter is the one
        // byte E9, not a UTF-8 pair.
        const char* offered;
    } cases[] = {{LANGUAGE_ENGLISH, "Local network (UDP)"},
                 {LANGUAGE_FRENCH, "R\xe9seau local (UDP)"},
                 {LANGUAGE_GERMAN, "Lokales Netzwerk (UDP)"}};
    // Static, so that the steps below can use it without capturing anything.
    static std::string listed;
    for (const language_case& c : cases) {
        set_language(c.language);
        listed.clear();
        set_script({in_dialog([] {
            listed = current_dialog()->entries().empty() ? "" : current_dialog()->entries()[0].text;
            choose_now(0);
        })});
        EXPECT_EQ(select_service_dialog(&n), OK) << c.language;
        EXPECT_EQ(listed, c.offered) << c.language;
    }
    // A list that names the service wrongly (a digit short, another id) or not at all leaves
    // the name the network gives it.
    for (const char* names : {"4D4152524F5544509A316C0E55217B0 Short\r\n", "0D4152524F5544509A316C0E55217B01 Other\r\n",
                              "4D4152524F5544509A316C0E55217B01\r\n", ""}) {
        // The stream is a temporary and closes at the end of this statement, so the whole file is
        // on disk before the language is set and the dialog opens. Opening it replaces the French
        // texts copied in SetUp, in the temp folder only.
        std::ofstream(dir_ / "vorlak.FRE", std::ios::binary)
            << "@SELECTSERVICE\r\n@title=Connexion\r\n^Choisissez :\r\n@listbox=6\r\n@SERVICENAMES\r\n" << names;
        set_language(LANGUAGE_FRENCH);
        set_script({in_dialog([] {
            listed = current_dialog()->entries().empty() ? "" : current_dialog()->entries()[0].text;
            choose_now(0);
        })});
        EXPECT_EQ(select_service_dialog(&n), OK) << names;
        EXPECT_EQ(listed, "Local network (UDP)") << names;
    }
}

TEST_F(connect_test, prompts_search_choose_and_join) {
    network a;
    host(a, "Alpha", "Hostia");
    network b;
    EXPECT_EQ(b.connect_prompts(), 0u) << "before init";
    connect(b);
    // The values are those of three dialogs in turn: 1 searches for sessions, 0 takes the first
    // one found, and the form then asks for the player's name.
    set_script({choose(1), choose(0), answer_fields({"Cara"})});
    const uint32_t id = b.connect_prompts();
    EXPECT_TRUE(script_done());
    EXPECT_GE(id, plat::NET_FIRST_PLAYER_ID);
    EXPECT_STREQ(b.player_name(id), "Cara");
}

TEST_F(connect_test, prompts_create_asks_again_for_too_many_players) {
    network b;
    connect(b);
    std::string shown_count;
    set_script({choose(0), in_dialog([&] {
                    // Field 1 holds the player count. The form suggests 8, the same number
                    // connect() hands to init(), so the 9 typed next is one too many and the form
                    // returns, while 3 is accepted.
                    shown_count = current_dialog()->edit()->field_text(1);
                    type_fields({"Gale", "9", ""});
                }),
                answer_fields({"Gale", "3", ""}), answer_fields({"Dana"})});
    const uint32_t id = b.connect_prompts();
    EXPECT_TRUE(script_done());
    EXPECT_EQ(shown_count, "8");
    EXPECT_GE(id, plat::NET_FIRST_PLAYER_ID);
    EXPECT_STREQ(b.own_session.name, "Gale");
    EXPECT_EQ(b.own_session.max_players, 3);
}

TEST_F(connect_test, prompts_backing_out_of_an_empty_search_returns_instead_of_ending_the_process) {
    network b;
    connect(b);
    set_script({choose(1), choose(1)});  // search, then "No" to trying again
    EXPECT_EQ(b.connect_prompts(), 0u);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(b.own_player_id, 0u);
}

TEST_F(connect_test, prompts_backing_out_of_the_name_form_returns_0_and_joins_nothing) {
    struct path {
        const char* name;
        // The answers that lead up to the name form; the loop below adds the step that backs out
        // of it.
        std::vector<std::function<bool()>> to_the_name_form;
    };
    const path paths[] = {
        {"a found session", {choose(1), choose(0)}},
        {"a new session", {choose(0), answer_fields({"Hale", "3", ""})}},
    };
    for (const path& p : paths) {
        SCOPED_TRACE(p.name);
        // New objects for each path, so the second does not start from what the first left behind.
        network a;
        host(a, "Alpha", "Hostia");
        network b;
        connect(b);
        // A copy, because the table is const and the last step captures a local of this round.
        std::vector<std::function<bool()>> steps = p.to_the_name_form;
        bool name_form = false;
        steps.push_back(in_dialog([&] {
            // Recorded to show that the script backed out of an edit form and not of some earlier
            // dialog.
            name_form = current_dialog()->edit() != nullptr && current_dialog()->edit()->field(0) != nullptr;
            current_dialog()->edit()->set_field_text("Cara", 0);  // typed, then thought better of
            current_dialog()->on_command(-2);
        }));
        set_script(steps);
        EXPECT_EQ(b.connect_prompts(), 0u);
        EXPECT_TRUE(script_done());
        EXPECT_TRUE(name_form);
        EXPECT_EQ(b.own_player_id, 0u) << "no player was made";
    }
}

TEST_F(connect_test, error_popup_names_known_failures_and_keeps_the_slot_for_others) {
    struct error_case {
        int32_t code;
        const char* slot_after;
    };
    // A known starting value, so the first case shows that the slot is overwritten.
    set_text_param(0, "earlier");
    const error_case cases[] = {
        {plat::NET_NOSESSIONS, "DPERR_NOSESSIONS"},
        {plat::NET_CANTADDPLAYER, "DPERR_CANTADDPLAYER"},
        {0, "DPERR_CANTADDPLAYER"},     // success is no failure
        {9999, "DPERR_CANTADDPLAYER"},  // nor is a code the service never gives
    };
    // The order of the cases counts: the last two expect the text left by the second, which shows
    // that an unnamed code leaves the slot alone.
    for (const error_case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string body;
        set_script({in_dialog([&] {
            for (const auto& line : current_dialog()->body()) body += line.text + "\n";
            current_dialog()->on_command(-2);
        })});
        EXPECT_EQ(report_dplay_error(c.code), 0);
        EXPECT_TRUE(script_done());
        EXPECT_STREQ(global_text_params().text_params[0], c.slot_after);
        // The popup shows whatever the slot holds, so for 0 and 9999 its body still carries the
        // name from the case before.
        EXPECT_NE(body.find(c.slot_after), std::string::npos) << body;
    }
}

TEST_F(connect_test, going_on_from_the_error_popup_runs_the_set_up_offer) {
    std::string next_title;
    // Command 1 goes on to the next dialog, unlike the -2 that closes the popup in the test above;
    // the second step then answers the dialog that follows.
    set_script({in_dialog([] { current_dialog()->on_command(1); }),  // "Continue"
                in_dialog([&] {
                    next_title = current_dialog()->title();
                    current_dialog()->on_command(-2);
                })});
    // Still 0, although a second dialog ran: the result does not tell which way the popup was
    // left.
    EXPECT_EQ(report_dplay_error(plat::NET_TIMEOUT), 0);
    EXPECT_TRUE(script_done());
    EXPECT_EQ(next_title, "Set-up") << "the offer to install the system components follows";
}

}  // namespace
