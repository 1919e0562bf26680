/** @file font_hook.h How the font service plugs text rendering into device contexts. */
#pragma once
#include <cstdint>

namespace plat {

/// Receives the ink of rendered text as horizontal runs: `count` pixels from (x, y),
/// relative to the text's top-left corner.
using ink_sink = void (*)(void* context, int32_t x, int32_t y, int32_t count);

/// Filled by the font service; fonts are its own handles.
struct font_hooks {
    /// Renders the text bi-level, calling `sink` for every run of ink; 0 on success.
    int (*render)(uintptr_t font, const char* text, int length, ink_sink sink, void* context);
    /// Width (sum of advances) and height (ascent plus descent); 0 on success.
    int (*measure)(uintptr_t font, const char* text, int length, int32_t* width, int32_t* height);
};

/// Installs the font service (null removes it: text then draws nothing and measures 0 x 0).
void set_font_hooks(const font_hooks* hooks);
const font_hooks* get_font_hooks();

}  // namespace plat
