/** @file focus.cpp The keyboard focus among a window's children: joining and leaving the focus order, moving the focus. */
#include "vorlak/window/window.h"
#include "vorlak/window/window_registry.h"

namespace vorlak {

void window::join_parent_focus(window* parent) {
    if ((style_ & WINDOW_INERT) || parent == nullptr || !parent->allows_child_focus()) return;
    if (!parent->focus_list_.contains(this) && parent->focus_list_.add(this) != OK) return;
    // The first child that joined keeps (or gets back) the focus, without notifications.
    parent->focus_list_.go_to(0);
    parent_ = parent;
}

void window::leave_parent_focus() {
    if (parent_ != nullptr) parent_->focus_list_.remove(this);
    parent_ = nullptr;
}

void window::set_focus_child(window* child) {
    if (child == nullptr || focus_list_.count() == 0) return;
    window* before = focus_list_.current();
    if (before == child || !focus_list_.contains(child)) return;
    const plat::hwnd child_h = child->hwnd_;
    focus_list_.find(child);
    if (before != nullptr && focus_list_.count() > 1) {
        before->on_focus(0);
        if (!detail::still_alive(child, child_h)) return;
    }
    child->on_focus(1);
}

void window::focus_next() {
    window* p = parent_;
    if (p == nullptr || p->focus_list_.count() < 2) return;
    window* next = p->focus_list_.next();
    const plat::hwnd next_h = next->hwnd_;
    on_focus(0);
    if (detail::still_alive(next, next_h)) next->on_focus(1);
}

bool window::has_focus() const { return parent_ != nullptr && parent_->focus_list_.current() == this; }

}  // namespace vorlak
