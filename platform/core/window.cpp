/** @file window.cpp Window classes, the window table, creation, destruction and the tree. */
#include <algorithm>
#include <deque>

#include "plat/window.h"
#include "window_table.h"

namespace plat {
namespace detail {
namespace {

// A deque keeps records in place while procedures create windows during a call that
// still holds a record.
std::deque<window_rec>& slots() {
    static std::deque<window_rec> s(1);  // slot 0 is never used: handle 0 is no window
    return s;
}
std::vector<window_class>& classes() {
    static std::vector<window_class> c;
    return c;
}
std::vector<uint32_t> g_free_slots;

int find_class(const char* name) {
    if (!name) return -1;
    auto& c = classes();
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].registered && c[i].name == name) return int(i);
    return -1;
}

// Lists a window before its children, depth first. The handle must be live, as the lookup is not
// checked.
void add_in_order(hwnd h, std::vector<hwnd>& out) {
    out.push_back(h);
    for (hwnd c : find(h)->children) add_in_order(c, out);
}

hwnd allocate() {
    auto& s = slots();
    uint32_t index;
    if (!g_free_slots.empty()) {
        index = g_free_slots.back();
        g_free_slots.pop_back();
    } else {
        // The index has to fit in the low 16 bits of a handle.
        if (s.size() >= 0xFFFF) return 0;
        index = uint32_t(s.size());
        s.emplace_back();
    }
    window_rec& w = s[index];
    const uint16_t gen = uint16_t(w.generation + 1 == 0 ? 1 : w.generation + 1);
    // The reset wipes the previous window's state and the generation with it, which is why gen is
    // worked out first.
    w = window_rec{};
    w.generation = gen;
    w.alive = true;
    // Generation in the high half, slot index in the low half: slot 3 with generation 2 gives
    // 0x00020003.
    return (uint32_t(gen) << 16) | index;
}

void release_slot(hwnd h) {
    const uint32_t index = h & 0xFFFF;
    window_rec& w = slots()[index];
    const uint16_t gen = w.generation;
    w = window_rec{};
    // The generation survives the reset so that the next window in this slot gets a different one
    // and old handles to the slot fail in find.
    w.generation = gen;
    g_free_slots.push_back(index);
}

// Removes the handle from the one list that holds it, its parent's children or the top-level list.
// It must run while the window and its parent can still be found.
void unlink(hwnd h) {
    window_rec* w = find(h);
    std::vector<hwnd>& list = w->parent ? find(w->parent)->children : top_levels();
    list.erase(std::remove(list.begin(), list.end(), h), list.end());
}

}  // namespace

// Resolves a handle, or returns null for 0, an index out of range, a dead window or a generation
// that no longer matches. If slot 5 has moved on to generation 2, handle 0x00010005 is refused
// even though the slot is in use. Look a handle up again after sending messages, since a procedure
// may have destroyed the window.
window_rec* find(hwnd h) {
    const uint32_t index = h & 0xFFFF;
    auto& s = slots();
    if (index == 0 || index >= s.size()) return nullptr;
    window_rec& w = s[index];
    if (!w.alive || w.generation != (h >> 16)) return nullptr;
    return &w;
}

std::vector<hwnd>& top_levels() {
    static std::vector<hwnd> t;
    return t;
}

std::vector<hwnd> all_windows_in_order() {
    std::vector<hwnd> out;
    for (hwnd h : top_levels()) add_in_order(h, out);
    return out;
}

// The pointer leads into a vector that register_class can grow, so do not keep it across a
// registration.
window_class* class_of(const window_rec& w) {
    auto& c = classes();
    return (w.cls >= 0 && size_t(w.cls) < c.size()) ? &c[size_t(w.cls)] : nullptr;
}

}  // namespace detail

using detail::find;

int register_class(const char* name, window_proc proc, uint32_t class_style) {
    if (!name || !*name || detail::find_class(name) >= 0) return 1;
    auto& c = detail::classes();
    detail::window_class k;
    k.name = name;
    k.proc = proc;
    k.style = class_style;
    k.registered = true;
    // Windows refer to their class by index, so entries are never erased or moved to another
    // index; a free entry is overwritten in place.
    for (auto& slot : c)
        if (!slot.registered && slot.windows == 0) {
            slot = k;
            return 0;
        }
    c.push_back(k);
    return 0;
}

int unregister_class(const char* name) {
    const int i = detail::find_class(name);
    if (i < 0) return 1;
    auto& k = detail::classes()[size_t(i)];
    // A class with windows stays registered, because their cls would otherwise point at an entry
    // open to reuse.
    if (k.windows > 0) return 2;
    k.registered = false;
    return 0;
}

int class_window_count(const char* name) {
    const int i = detail::find_class(name);
    return i < 0 ? -1 : detail::classes()[size_t(i)].windows;
}

// Returns 0 for an unknown class, a negative size, a bad parent, a full table, or a window that is
// gone by the end of its creation messages.
hwnd create_window(const char* class_name, const char* title, uint32_t style, int32_t x, int32_t y,
                   int32_t width, int32_t height, hwnd parent, intptr_t param) {
    const int cls = detail::find_class(class_name);
    if (cls < 0 || width < 0 || height < 0) return 0;
    const bool child = (style & WS_CHILD) != 0;
    if (child && !find(parent)) return 0;
    if (parent && !find(parent)) return 0;
    const hwnd h = detail::allocate();
    if (!h) return 0;
    detail::window_rec& w = *find(h);
    w.cls = cls;
    w.title = title ? title : "";
    // Visibility is kept in the visible flag, not in the stored style. The window starts hidden
    // and is shown at the end, after its creation messages.
    w.style = style & ~WS_VISIBLE;
    w.enabled = (style & WS_DISABLED) == 0;
    w.r = {x, y, x + width, y + height};
    // Each window gets its own copy of the class procedure, so set_window_proc affects that window
    // alone.
    w.proc = detail::classes()[size_t(cls)].proc;
    w.thread = std::this_thread::get_id();
    if (child) {
        w.parent = parent;
        // New windows go to the front of their list, ahead of their siblings.
        find(parent)->children.insert(find(parent)->children.begin(), h);
    } else {
        // For a window without WS_CHILD the parent argument names an owner, raised to its
        // top-level window. destroy_window relies on this, as it looks for owned windows just when
        // destroying a window without a parent.
        w.owner = parent ? get_top_level(parent) : 0;
        detail::top_levels().insert(detail::top_levels().begin(), h);
    }
    // Counted before WM_CREATE, because destroy_window lowers the count again if creation is
    // refused.
    detail::classes()[size_t(cls)].windows++;
    if (send_message(h, WM_CREATE, 0, param) == -1) {
        destroy_window(h);
        return 0;
    }
    // The procedure may have destroyed the window while returning something other than -1. The
    // same check is repeated after WM_SIZE and WM_MOVE.
    if (!find(h)) return 0;
    send_message(h, WM_SIZE, SIZE_RESTORED, make_point_param(width, height));
    send_message(h, WM_MOVE, 0, make_point_param(x, y));
    if ((style & WS_VISIBLE) && find(h)) show_window(h, SW_SHOW);
    return find(h) ? h : 0;
}

bool destroy_window(hwnd h) {
    detail::window_rec* w = find(h);
    if (!w) return false;
    // A procedure that destroys its window again from WM_DESTROY ends here instead of recursing.
    if (w->destroying) return true;
    w->destroying = true;
    // Owned popups go first, as they cannot outlive their owner.
    if (!w->parent)
        for (hwnd t : std::vector<hwnd>(detail::top_levels()))
            if (find(t) && find(t)->owner == h) destroy_window(t);
    std::vector<hwnd> subtree;
    detail::add_in_order(h, subtree);
    {
        detail::expose_tracker tracker;
        // WM_DESTROY goes to a parent before its children, while the tree is still linked and its
        // handles work, so procedures can still query their windows.
        for (hwnd s : subtree)
            if (find(s)) send_message(s, WM_DESTROY, 0, 0);
        if (find(h)) detail::unlink(h);
        for (hwnd s : subtree) {
            detail::window_rec* d = find(s);
            if (!d) continue;
            d->visible = false;
            // The whole subtree is marked dead before the tracker commits; the slots are released
            // afterwards in a separate loop.
            d->alive = false;  // invisible to the tracker and to every lookup from now on
        }
        tracker.commit();
    }
    for (hwnd s : subtree) {
        const uint32_t index = s & 0xFFFF;
        detail::window_rec& d = detail::slots()[index];
        if (d.generation != (s >> 16)) continue;
        d.alive = true;  // briefly, so the forget helpers can look at it
        detail::forget_window_in_queue(s);
        detail::forget_window_timers(s);
        detail::forget_window_input_state(s);
        // The class count is lowered before release_slot, which wipes the class index.
        if (auto* k = detail::class_of(d)) k->windows--;
        d.alive = false;
        detail::release_slot(s);
    }
    return true;
}

bool is_window(hwnd h) { return find(h) != nullptr; }

hwnd get_parent(hwnd h) {
    auto* w = find(h);
    return w ? w->parent : 0;
}

hwnd get_owner(hwnd h) {
    auto* w = find(h);
    return w ? w->owner : 0;
}

// Climbs parent links and does not follow owners, so an owned popup is its own top-level window.
hwnd get_top_level(hwnd h) {
    auto* w = find(h);
    if (!w) return 0;
    while (w->parent) {
        h = w->parent;
        w = find(h);
    }
    return h;
}

// True for descendants at any depth, but not for the window itself or for windows it merely owns.
bool is_child_of(hwnd ancestor, hwnd h) {
    auto* w = find(h);
    if (!w || !ancestor) return false;
    while (w && w->parent) {
        if (w->parent == ancestor) return true;
        w = find(w->parent);
    }
    return false;
}

std::vector<hwnd> child_windows(hwnd h, bool recursive) {
    std::vector<hwnd> out;
    auto* w = find(h);
    if (!w) return out;
    for (hwnd c : w->children) {
        if (recursive)
            detail::add_in_order(c, out);
        else
            out.push_back(c);
    }
    return out;
}

std::vector<hwnd> thread_windows() {
    std::vector<hwnd> out;
    const auto me = std::this_thread::get_id();
    // The lookup needs no check: destroy_window unlinks a top-level window before marking it dead.
    for (hwnd h : detail::top_levels())
        if (find(h)->thread == me) out.push_back(h);
    return out;
}

window_proc get_window_proc(hwnd h) {
    auto* w = find(h);
    return w ? w->proc : nullptr;
}

// Returns the previous procedure, so a replacement can pass on the messages it does not handle.
window_proc set_window_proc(hwnd h, window_proc proc) {
    auto* w = find(h);
    if (!w) return nullptr;
    window_proc old = w->proc;
    w->proc = proc;
    return old;
}

intptr_t get_window_user_data(hwnd h) {
    auto* w = find(h);
    return w ? w->user : 0;
}

intptr_t set_window_user_data(hwnd h, intptr_t data) {
    auto* w = find(h);
    if (!w) return 0;
    const intptr_t old = w->user;
    w->user = data;
    return old;
}

uint32_t get_window_style(hwnd h) {
    auto* w = find(h);
    if (!w) return 0;
    // The visible bit comes from the flag because create_window strips it from the stored style.
    return w->style | (w->visible ? WS_VISIBLE : 0) | (w->enabled ? 0 : WS_DISABLED);
}

// The pointer refers to the window's own title and is good until the title changes or the window
// is destroyed; copy the text to keep it longer.
const char* get_window_text(hwnd h) {
    auto* w = find(h);
    return w ? w->title.c_str() : "";
}

void set_window_text(hwnd h, const char* text) {
    if (auto* w = find(h)) w->title = text ? text : "";
}

}  // namespace plat
