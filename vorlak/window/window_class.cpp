/** @file window_class.cpp The window module's shared state and the registration of the library window class. */
#include <algorithm>

#include "plat/input.h"
#include "plat/screen.h"
#include "plat/window.h"
#include "vorlak/graphics/font.h"
#include "vorlak/window/window.h"
#include "vorlak/window/window_parts.h"
#include "vorlak/window/window_registry.h"
#include "vorlak/window/window_state.h"

namespace vorlak {
namespace {

struct module_state {
    int32_t class_references = 0;
    uintptr_t instance = 0;
    window* current = nullptr;
    window* key = nullptr;
    window* modal_stack[MODAL_STACK_DEPTH] = {};
    int32_t modal_count = 0;
    uint32_t modal_loops = 0;
    plat::hwnd redirect = 0;
    int32_t last_key = 0;
    int32_t screen_width = 0;
    int32_t screen_height = 0;
    frame_settings defaults;
    window_part_hooks parts;
};

module_state& state() {
    static module_state s;
    return s;
}

// Any non-zero token does: our windows need no module handle, callers only test it.
constexpr uintptr_t INSTANCE_TOKEN = 0x400000;

}  // namespace

result register_window_class() {
    module_state& s = state();
    if (++s.class_references > 1) return OK;
    std::fill(std::begin(s.modal_stack), std::end(s.modal_stack), nullptr);
    s.modal_count = 0;
    s.instance = INSTANCE_TOKEN;
    s.screen_width = plat::screen_width();
    s.screen_height = plat::screen_height() - 1;
    if (plat::register_class(WINDOW_CLASS_NAME, window_proc, plat::CS_DBLCLKS) == 0) return OK;
    // Still registered from an earlier round whose windows outlived the last reference: the
    // class is there and usable.
    return plat::class_window_count(WINDOW_CLASS_NAME) >= 0 ? OK : LIBERR_GENERAL;
}

void unregister_window_class() {
    module_state& s = state();
    if (s.class_references <= 0) return;
    if (--s.class_references > 0) return;
    plat::unregister_class(WINDOW_CLASS_NAME);
    s.instance = 0;
}

int32_t window_class_references() { return state().class_references; }
uintptr_t library_instance() { return state().instance; }

window* current_window() { return state().current; }

window* set_current_window(window* w) {
    window* before = state().current;
    state().current = w;
    return before;
}

void set_key_window(window* w) { state().key = w; }
window* key_window() { return state().key; }

window* modal_window() {
    const module_state& s = state();
    return s.modal_count > 0 ? s.modal_stack[s.modal_count - 1] : nullptr;
}
int32_t modal_count() { return state().modal_count; }
uint32_t modal_loops_begun() { return state().modal_loops; }
window* modal_entry(int32_t i) {
    const module_state& s = state();
    return i >= 0 && i < s.modal_count ? s.modal_stack[i] : nullptr;
}

plat::hwnd mouse_redirect() { return state().redirect; }
int32_t last_key() { return state().last_key; }

int32_t screen_width() { return state().screen_width; }
int32_t screen_height() { return state().screen_height; }
void set_screen_size(int32_t width, int32_t height) {
    state().screen_width = width;
    state().screen_height = height;
}

frame_settings& library_frame_defaults() { return state().defaults; }
void set_default_title_font(font* f) { state().defaults.title_font = f; }

void set_window_part_hooks(const window_part_hooks* hooks) { state().parts = hooks ? *hooks : window_part_hooks{}; }
const window_part_hooks& window_parts() { return state().parts; }

int32_t key_to_char(int32_t key) { return key < 0 ? 0 : plat::vk_to_char(uint32_t(key)) & 0xFFFF; }

// Our platform never swaps the buttons, so the logical buttons are the physical ones.
bool is_left_button_down() { return plat::async_key_down(plat::VK_LBUTTON); }
bool is_right_button_down() { return plat::async_key_down(plat::VK_RBUTTON); }

namespace detail {

bool modal_push(window* w) {
    module_state& s = state();
    if (s.modal_count >= MODAL_STACK_DEPTH) return false;
    s.modal_stack[s.modal_count++] = w;
    ++s.modal_loops;
    return true;
}

void modal_pop_if_top(window* w) {
    module_state& s = state();
    if (s.modal_count == 0 || s.modal_stack[s.modal_count - 1] != w) return;
    s.modal_stack[--s.modal_count] = nullptr;
}

void set_mouse_redirect(plat::hwnd target) { state().redirect = target; }
void set_last_key(int32_t key) { state().last_key = key; }

}  // namespace detail

void forget_window_references(window* w) {
    module_state& s = state();
    if (s.key == w) s.key = nullptr;
    if (s.current == w) s.current = nullptr;
    if (s.redirect != 0 && (s.redirect == w->hwnd_ || s.redirect == w->frame_hwnd_)) s.redirect = 0;
    // Every entry of the window goes, wherever it stands; the rest keep their order.
    int32_t kept = 0;
    for (int32_t i = 0; i < s.modal_count; ++i)
        if (s.modal_stack[i] != w) s.modal_stack[kept++] = s.modal_stack[i];
    for (int32_t i = kept; i < s.modal_count; ++i) s.modal_stack[i] = nullptr;
    s.modal_count = kept;
    // Windows that named it as parent without living below it (popups) forget it.
    for (window* other : detail::live_windows())
        if (other->parent_ == w) other->parent_ = nullptr;
}

}  // namespace vorlak
