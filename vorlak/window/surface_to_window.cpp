/** @file surface_to_window.cpp A surface stretched onto a window: lives with the windows because it needs one. */
#include "plat/dc.h"
#include "plat/window.h"
#include "vorlak/graphics/palette.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/window/window.h"

namespace vorlak {

namespace {

/// Coordinates this far from the origin keep every difference and screen offset of the
/// mapping inside 32 bits.
constexpr int32_t FARTHEST = 1 << 28;

bool mappable(const rect& r) {
    for (int32_t v : {r.left, r.top, r.right, r.bottom})
        if (v > FARTHEST || v < -FARTHEST) return false;
    return true;
}

}  // namespace

result surface::stretch_to_window(window* target, const rect* destination_area, const rect* source_area) {
    if (!bits_) return NOT_INITED;
    if (!target || !destination_area || !source_area) return NULL_ARGUMENT;
    const plat::hwnd h = target->hwnd();
    if (h == 0 || !plat::is_window(h)) return NOT_INITED;
    if (!mappable(*destination_area) || !mappable(*source_area)) return INVALID_PARAM;
    const plat::dc_handle dc = plat::get_dc(h);
    if (dc == 0) return NOT_INITED;
    vorlak::rect clip{};
    target->get_clip_rect(&clip);
    const plat::rect whole{destination_area->left, destination_area->top, destination_area->right,
                           destination_area->bottom};
    const plat::rect from{source_area->left, source_area->top, source_area->right, source_area->bottom};
    const plat::rect shown = plat::intersect(whole, plat::rect{clip.left, clip.top, clip.right, clip.bottom});
    if (shown.empty() || from.empty()) {
        plat::release_dc(h, dc);
        return OK;
    }
    if (palette* current = current_palette()) {
        set_colors(current);
        target->update_palette();
        current->apply();
    }
    // The whole source maps onto the whole destination; the context's clip, which is the
    // window's clip rectangle, cuts what lies outside, so a partly hidden destination shows
    // its part of the picture rather than all of it squeezed.
    plat::dc_stretch(dc, whole, bits_, pitch_, width(), height(), from);
    plat::release_dc(h, dc);
    plat::validate_rect(h, &shown);
    return OK;
}

}  // namespace vorlak
