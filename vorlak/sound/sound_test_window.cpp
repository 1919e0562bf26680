/** @file sound_test_window.cpp The sound test window: creation, strips over the sound list, paging, the open item and the progress monitor. */
#include "vorlak/sound/sound_test_window.h"

#include "plat/clock.h"
#include "vorlak/core/pump.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/popup.h"
#include "vorlak/sound/effect_sound.h"
#include "vorlak/sound/sound_errors.h"

namespace vorlak {

sound_test_window sound_test;

namespace {

int32_t listed_count() {
    int32_t n = 0;
    for (sound_object* s = sound_list.head; s; s = s->next()) ++n;
    return n;
}

sound_object* listed_at(int32_t index) {
    sound_object* s = sound_list.head;
    for (int32_t i = 0; s && i < index; ++i) s = s->next();
    return s;
}

void menu_chosen(int32_t item) {
    if (item == SOUND_TEST_ITEM_OPEN) sound_test.ask_and_open();
}

}  // namespace

sound_test_window::~sound_test_window() { destroy(); }

result sound_test_window::open(window* parent) {
    if (hwnd() != 0) return OK;
    bar_.clear();
    bar_.add_menu(SOUND_TEST_MENU_FILE, "file", 0);
    bar_.add_menu_item(SOUND_TEST_MENU_FILE, SOUND_TEST_ITEM_OPEN, "open");
    bar_.set_command_callback(menu_chosen);
    if (small_.handle() == 0) small_.create("Arial", 12, 0);
    // Without a parent the window stands on the screen by itself: a child needs a parent.
    const uint32_t style = parent != nullptr ? SOUND_TEST_STYLE : (SOUND_TEST_STYLE & ~WINDOW_CHILD);
    opening_ = true;
    const result made = create(SOUND_TEST_LEFT, SOUND_TEST_TOP, SOUND_TEST_RIGHT - SOUND_TEST_LEFT,
                               SOUND_TEST_BOTTOM - SOUND_TEST_TOP, SOUND_TEST_TITLE, style, parent, &bar_);
    opening_ = false;
    if (made != OK) {
        bar_.clear();
        show_library_error(made);
        return made;
    }
    const int32_t bottom = surface_height() - 26;
    back_.create("<<<", SOUND_TEST_BACK, 4, bottom, 60, 22, this, 0);
    forward_.create(">>>", SOUND_TEST_FORWARD, surface_width() - 64, bottom, 60, 22, this, 0);
    first_ = 0;
    show();
    show_strips();
    redraw();
    flush();
    return OK;
}

void sound_test_window::destroy() {
    monitoring_ = false;
    panels_.clear();
    back_.destroy();
    forward_.destroy();
    drawn_window::destroy();
    bar_.destroy();
    // Creation destroys first and then makes the bar from its menus: those stay meanwhile.
    if (!opening_) bar_.clear();
    for (auto& s : opened_) s->unload();
    opened_.clear();
    first_ = 0;
}

void sound_test_window::show_strips() {
    panels_.clear();
    if (hwnd() == 0) return;
    sound_object* s = listed_at(first_);
    for (int32_t i = 0; s && i < SOUND_TEST_STRIPS; ++i, s = s->next()) {
        auto strip = std::make_unique<sound_channel_panel>();
        if (strip->open(this, 4 + i * SOUND_PANEL_STEP, 4, s, small_.handle() ? &small_ : nullptr) != OK) break;
        panels_.push_back(std::move(strip));
    }
}

int32_t sound_test_window::open_sound(const char* path) {
    auto effect = std::make_unique<effect_sound>();
    const int32_t loaded = effect->load(path);
    // A sound that failed to load is not listed; the box names the reason.
    if (loaded != 0) {
        show_sound_error(loaded);
        return loaded;
    }
    opened_.push_back(std::move(effect));
    show_strips();
    return loaded;
}

void sound_test_window::ask_and_open() {
    if (popup_ask_text("vorlak", "SOUNDTEST_OPEN", 60, "", nullptr) < 0) return;
    const char* typed = global_text_params().text_params[0];
    if (typed[0] != '\0') open_sound(typed);
}

void sound_test_window::on_command(int32_t id) {
    if (id == SOUND_TEST_BACK && first_ > 0) {
        --first_;
    } else if (id == SOUND_TEST_FORWARD && first_ + shown() < listed_count()) {
        ++first_;
    } else {
        return;
    }
    show_strips();
    redraw();
    flush();
}

int32_t sound_test_window::on_char(int32_t character, int32_t key) {
    if (character != SOUND_TEST_MONITOR_KEY && character != SOUND_TEST_MONITOR_KEY + 32) return 0;
    (void)key;
    if (monitoring_) {
        monitoring_ = false;
    } else {
        run_monitor();
    }
    return 1;
}

void sound_test_window::run_monitor() {
    // Runs inside the key's delivery: the loop pumps the queue itself, so the same key
    // arriving again (or the window closing) ends it.
    monitoring_ = true;
    while (monitoring_ && hwnd() != 0) {
        for (auto& p : panels_) p->update_number();
        if (pump_message() == 0) plat::sleep_ms(10);
    }
    monitoring_ = false;
}

void sound_test_window::on_close() { monitoring_ = false; }

void sound_test_window::draw() {
    if (!has_pixels()) return;
    clear(SOUND_TEST_BACKGROUND);
}

}  // namespace vorlak
