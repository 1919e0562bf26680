/** @file font_internal.h What the font service's files share: the lock, FreeType, the faces. */
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plat/fonts.h"

namespace plat::fonts_detail {

/// One lock for the whole service: fonts are made and drawn on the interface thread, but the
/// service must not break when a second thread measures.
std::mutex& service_lock();

/// FreeType, started under the lock; null when it cannot start.
FT_Library library_locked();

/// Resolution without taking the lock (callers hold it).
bool resolve_locked(const char* face, uint32_t flags, font_match* out);

/// One rendered character: a 0/1 mask of `width` x `rows`, `left` pixels right of the pen and
/// `top` rows above the baseline.
struct glyph {
    int32_t advance = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t rows = 0;
    std::vector<uint8_t> mask;
};

/// A FreeType face at one pixel size with the 256 characters of Windows-1252 rendered on
/// first use.
class face_object {
public:
    ~face_object();
    face_object(const face_object&) = delete;
    face_object& operator=(const face_object&) = delete;

    /// Null when the file cannot be opened or the size cannot be set.
    static std::unique_ptr<face_object> open(FT_Library lib, const font_match& match, int32_t size, uint32_t flags);

    const font_metrics& metrics() const { return metrics_; }
    const std::string& file() const { return file_; }
    const glyph& glyph_of(uint8_t byte);

private:
    face_object() = default;
    void load(uint8_t byte);

    FT_Face face_ = nullptr;
    font_metrics metrics_{};
    std::string file_;
    bool synthetic_bold_ = false;
    bool synthetic_italic_ = false;
    std::array<glyph, 256> glyphs_{};
    std::array<bool, 256> loaded_{};
};

}  // namespace plat::fonts_detail
