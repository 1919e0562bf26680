/** @file surface.cpp Surface lifetime, clipping, colour table, presenting and pixel access. */
#include "vorlak/graphics/surface.h"

#include "vorlak/core/memory.h"
#include "vorlak/graphics/surface_internal.h"

namespace vorlak {

font* default_surface_font = nullptr;

// The font pointer is copied now, so a default set later reaches this surface only through
// release() or a create() that changes the size.
surface::surface() {
    text_.fonts[0] = default_surface_font;
    info_.header.colours_used = 256;
}

surface::~surface() { release(); }

result surface::create(int32_t width, int32_t height) {
    if (width < 0 || height < 0 || width > MAX_SURFACE_SIDE || height > MAX_SURFACE_SIDE)
        return INVALID_PARAM;
    // An unchanged size also keeps the clip, the colours and the text settings, not just the
    // pixels.
    if (width == this->width() && height == this->height()) return OK;
    release();
    // Rounds up to a multiple of four: width 5 gives 8, width 8 stays 8.
    const int32_t row = (width + 3) & ~3;
    info_.header.width = width;
    // A negative height marks the rows as top-down in a bitmap header; height() negates it back.
    info_.header.height = -height;
    info_.header.size_image = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    info_.header.colours_used = 256;
    bounds_ = rect{0, 0, width, height};
    // A 10 x 0 surface keeps its size in the bounds, but has no pixels, a pitch of 0 and an empty
    // clip.
    if (width == 0 || height == 0) {
        clip_ = rect{0, 0, 0, 0};
        return OK;
    }
    bits_ = static_cast<uint8_t*>(global_alloc(static_cast<size_t>(row) * static_cast<size_t>(height)));
    if (!bits_) {
        // Sets the size back to zero as well; otherwise a retry with the same size would take the
        // shortcut above and report OK without pixels.
        release();
        return LIBERR_GENERAL;
    }
    pitch_ = row;
    clip_ = bounds_;
    text_.fonts[0] = default_surface_font;
    return OK;
}

void surface::release() {
    global_free(bits_);
    bits_ = nullptr;
    info_.header = bitmap_info_header{};
    bounds_ = rect{0, 0, 0, 0};
    clip_ = rect{0, 0, 0, 0};
    // The entries of the colour table stay; with the serial cleared, the next set_colors() no
    // longer takes them for those of the earlier palette.
    palette_serial_ = 0;
    pitch_ = 0;
    colours_set_ = 0;
    first_colour_ = 0;
    text_ = text_styles{};
    text_.fonts[0] = default_surface_font;
}

result surface::set_clip(const rect* area) {
    if (!area) return INVALID_PARAM;
    rect c = detail::intersection(*area, bounds_);
    // Stored even when empty, so after a miss drawing is clipped away entirely. With bounds of 100
    // x 50, the area (90, 40, 120, 60) becomes (90, 40, 100, 50). The copying code relies on the
    // clip never leaving the bounds.
    clip_ = c;
    return detail::is_empty(c) ? LIBERR_GENERAL : OK;
}

result surface::set_clip_xywh(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!bits_) return NOT_INITED;
    rect r = detail::xywh(x, y, width, height);
    return set_clip(&r);
}

void surface::reset_clip() { clip_ = bits_ ? bounds_ : rect{0, 0, 0, 0}; }

result surface::set_colors(const palette* source) {
    if (!bits_) return NOT_INITED;
    if (!source) return INVALID_PARAM;
    if (palette_serial_ != source->serial()) {
        // The serial is taken over only with the colours, so a copy that could not be made
        // (no screen palette yet) is tried again next time.
        if (source->get_rgbquads(info_.colours, 0, 256) == OK) palette_serial_ = source->serial();
    }
    // Set on every call that gets this far, also when the serial matched or the copy could not be
    // made.
    colours_set_ = 1;
    return OK;
}

void surface::present(const rect* area) {
    if (bits_ && owner_) owner_->present_area(area);
}

void surface::present_xywh(int32_t x, int32_t y, int32_t width, int32_t height) {
    rect r = detail::xywh(x, y, width, height);
    present(&r);
}

// The one bounds check behind get_pixel and set_pixel. Rows are pitch_ bytes apart, not width()
// bytes: with a pitch of 8, pixel (3, 2) is at offset 2 * 8 + 3 = 19.
uint8_t* surface::pixel_address(int32_t x, int32_t y) {
    if (!bits_ || x < 0 || y < 0 || x >= width() || y >= height()) return nullptr;
    return bits_ + static_cast<size_t>(y) * static_cast<size_t>(pitch_) + static_cast<size_t>(x);
}

const uint8_t* surface::pixel_address(int32_t x, int32_t y) const {
    return const_cast<surface*>(this)->pixel_address(x, y);
}

int32_t surface::get_pixel(int32_t x, int32_t y) const {
    const uint8_t* p = pixel_address(x, y);
    // Colour 0 is also the answer outside the surface, so callers cannot tell the two apart.
    return p ? *p : 0;
}

result surface::set_pixel(int32_t x, int32_t y, int32_t colour) {
    if (!bits_) return NOT_INITED;
    uint8_t* p = pixel_address(x, y);
    // A position outside the surface is ignored without an error, and nothing is presented.
    if (!p) return OK;
    *p = static_cast<uint8_t>(colour);
    present_xywh(x, y, 1, 1);
    return OK;
}

}  // namespace vorlak
