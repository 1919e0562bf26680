/** @file sound_channel_panel.cpp One sound's strip in the sound test window: layout, slider and button actions, drawing. */
#include "vorlak/sound/sound_channel_panel.h"

#include <cstdio>
#include <cstring>

#include "vorlak/graphics/font.h"
#include "vorlak/graphics/text_draw.h"
#include "vorlak/sound/effect_sound.h"

namespace vorlak {

namespace {
// Puts one sound's controls in a child window and turns what the user does with them into calls on
// that sound. open() creates the window, stores the sound and font, then makes the sliders,
// buttons and number field. Later on_scroll() and on_command() act on the stored pointer, while
// draw() paints the file name and the values read back from the sliders. The strip owns its
// controls but only borrows the sound and the font, so both must outlive their use here; destroy()
// forgets the sound without unloading it.
constexpr int32_t SLIDER_TOP = 20, SLIDER_BOTTOM = 170;
constexpr int32_t VALUE_Y = 172;
constexpr int32_t BUTTON_Y = 192, BUTTON_H = 22;
constexpr int32_t SLIDER_X[3] = {8, 40, 72};
constexpr int32_t BACKGROUND = 5;
}  // namespace

sound_channel_panel::~sound_channel_panel() { destroy(); }

result sound_channel_panel::make_slider(scroll_bar& bar, int32_t id, int32_t x, int32_t top, int32_t bottom,
                                        int32_t value) {
    const result made = bar.create_vertical(x, SLIDER_TOP, SLIDER_BOTTOM - SLIDER_TOP, this, id);
    if (made != OK) return made;
    // The high end at the top, as on a mixing desk.
    bar.set_range(top, bottom);
    // An eighth of the range whichever end is larger: volume gives 127 / 8 = 15, pitch 2400 / 8 =
    // 300.
    bar.set_page_step(top > bottom ? (top - bottom) / 8 : (bottom - top) / 8);
    bar.set_position(value);
    bar.show();
    return OK;
}

// A failed step returns at once and leaves the parts made so far standing; destroy(), which the
// destructor also calls, takes them down.
result sound_channel_panel::open(window* parent, int32_t x, int32_t y, sound_object* s, font* small_font) {
    // Creation destroys any earlier incarnation first, which forgets the sound: take it after.
    result made = create(x, y, SOUND_PANEL_WIDTH, SOUND_PANEL_HEIGHT, nullptr, WINDOW_CHILD, parent);
    if (made != OK) return made;
    sound_ = s;
    small_ = small_font;
    if (small_) set_fonts(*this, small_, nullptr, nullptr);
    // Null for a sound of another class, whose pitch slider then starts at 0 and is ignored by
    // on_scroll().
    auto* effect = dynamic_cast<effect_sound*>(s);
    if ((made = make_slider(volume_, PANEL_VOLUME, SLIDER_X[0], 127, 0, s->volume)) != OK) return made;
    if ((made = make_slider(pitch_, PANEL_PITCH, SLIDER_X[1], 1200, -1200, effect ? effect->pitch : 0)) != OK)
        return made;
    if ((made = make_slider(pan_, PANEL_PAN, SLIDER_X[2], 63, -64, s->pan)) != OK) return made;
    struct button_spec {
        control* c;
        const char* text;
        int32_t id, x, row, width;
    };
    // Two columns of 45 pixels at 2 and 49 end at 94, as does the wide button (2 + 92). Rows stand
    // 24 apart, at 192, 216 and 240, and the number field follows at 266.
    const button_spec specs[] = {
        {&play_, "Play", PANEL_PLAY, 2, 0, 45},  {&stop_, "Stop", PANEL_STOP, 49, 0, 45},
        {&fade_, "fade", PANEL_FADE, 2, 1, 45},  {&loop_, "loop", PANEL_LOOP, 49, 1, 45},
        {&load_, "Load / Unload", PANEL_LOAD, 2, 2, 92},
    };
    for (const button_spec& b : specs) {
        made = b.c->create(b.text, b.id, b.x, BUTTON_Y + b.row * (BUTTON_H + 2), b.width, BUTTON_H, this, 0);
        if (made != OK) return made;
        if (small_) b.c->set_fonts(small_, nullptr, nullptr);
    }
    // Has to come after the buttons are made, since it returns without effect while the loop
    // button has no window.
    show_loop_state();
    made = number_.create(2, BUTTON_Y + 3 * (BUTTON_H + 2) + 2, 92, 20, this, 0);
    if (made != OK) return made;
    number_.set_text("0");
    number_.show();
    show();
    redraw();
    flush();
    return OK;
}

// Clearing the sound last leaves a closed strip harmless to use: with a null sound, on_scroll(),
// on_command() and update_number() return at once and progress() answers 0.
void sound_channel_panel::destroy() {
    volume_.destroy();
    pitch_.destroy();
    pan_.destroy();
    play_.destroy();
    stop_.destroy();
    fade_.destroy();
    load_.destroy();
    loop_.destroy();
    number_.destroy();
    drawn_window::destroy();
    sound_ = nullptr;
}

control& sound_channel_panel::button(int32_t id) {
    switch (id) {
        case PANEL_PLAY: return play_;
        case PANEL_STOP: return stop_;
        case PANEL_FADE: return fade_;
        case PANEL_LOAD: return load_;
        default: return loop_;
    }
}

// The result points into the sound's own name, so it holds only until that string changes.
const char* sound_channel_panel::file_name() const {
    if (!sound_) return "";
    const char* name = sound_->name.c_str();
    // Game names use backslashes; names the file search found are paths of this system.
    const char* slash = std::strrchr(name, '\\');
    const char* solidus = std::strrchr(name, '/');
    // The later separator wins, so a path mixing both kinds is still cut after its last folder.
    if (solidus > slash) slash = solidus;
    return slash ? slash + 1 : name;
}

intptr_t sound_channel_panel::progress() {
    if (!sound_) return 0;
    auto* effect = dynamic_cast<effect_sound*>(sound_);
    if (effect && (sound_->mode_flags() & 0x1)) return effect->op40(0);
    return sound_->op24();
}

void sound_channel_panel::update_number() {
    if (!sound_ || number_.hwnd() == 0) return;
    char text[24];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(progress()));
    // The test window's monitor calls this over and over; comparing first means the field is
    // repainted only when the digits change.
    if (std::strcmp(text, number_.text()) == 0) return;
    number_.set_text(text);
    number_.redraw();
    number_.flush();
}

void sound_channel_panel::on_scroll(int32_t id, int32_t position) {
    if (!sound_) return;
    switch (id) {
        case PANEL_VOLUME: sound_->set_volume(position); break;
        case PANEL_PITCH:
            if (auto* effect = dynamic_cast<effect_sound*>(sound_)) effect->set_pitch(position);
            break;
        case PANEL_PAN: sound_->set_pan(position); break;
        default: return;
    }
    // The figures under the sliders are painted by draw(), so the strip needs a repaint after each
    // accepted move.
    redraw();
    flush();
}

void sound_channel_panel::on_command(int32_t id) {
    if (!sound_) return;
    switch (id) {
        case PANEL_PLAY: sound_->play(); break;
        case PANEL_STOP: sound_->stop(); break;
        case PANEL_FADE: sound_->fade(); break;
        // One button does both jobs. The base unload() leaves the name in place, which gives the
        // next press a path to load from.
        case PANEL_LOAD:
            if (sound_->is_loaded()) {
                sound_->unload();
            } else {
                // load() may replace the stored name; keep a copy of what to read.
                const std::string path = sound_->name;
                sound_->load(path.c_str());
            }
            break;
        case PANEL_LOOP:
            // The object keeps the loop switch it last gave the engine.
            sound_->set_loop(sound_->loop ? 0 : 1);
            show_loop_state();
            break;
        default: return;
    }
}

void sound_channel_panel::show_loop_state() {
    if (!sound_ || loop_.hwnd() == 0) return;
    loop_.set_face_color(sound_->loop ? PANEL_LOOP_ON_COLOUR : PANEL_LOOP_OFF_COLOUR);
    loop_.redraw();
    loop_.flush();
}

void sound_channel_panel::draw() {
    if (!has_pixels()) return;
    clear(BACKGROUND);
    draw_bevel_ltrb(0, 0, surface_width() - 1, surface_height() - 1, 7, 248);
    set_plain_style(*this, 255, -1, 1, 1);
    set_markup(*this, false);
    const char* name = file_name();
    const vorlak::rect title{2, 2, surface_width() - 2, SLIDER_TOP - 2};
    // Keeps a long name inside the title area above the sliders. The clip must be lifted again
    // before the values are drawn, as they lie at y 172, far below it.
    surface::set_clip(&title);
    draw_text_hcentered(*this, name, 2, 2, surface_width() - 4, static_cast<int32_t>(std::strlen(name)));
    surface::reset_clip();
    // The window exists before open() makes its sliders, so a draw in between has no positions to
    // show.
    if (volume_.hwnd() == 0) return;
    scroll_bar* bars[3] = {&volume_, &pitch_, &pan_};
    for (int i = 0; i < 3; ++i) {
        char value[16];
        std::snprintf(value, sizeof value, "%d", bars[i]->position());
        draw_text_centered_on(*this, value, SLIDER_X[i] + SCROLL_BAR_THICKNESS / 2, VALUE_Y,
                              static_cast<int32_t>(std::strlen(value)));
    }
}

}  // namespace vorlak
