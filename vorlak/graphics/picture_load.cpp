/** @file picture_load.cpp Picture names by language, the loaders, and the second format's stubs. */
#include <cstring>

#include "vorlak/core/language.h"
#include "vorlak/core/mapped_file.h"
#include "vorlak/graphics/picture.h"
#include "vorlak/graphics/surface.h"

namespace vorlak {

namespace {

// Turns a picture name into a file name for the current language, maps that file and hands its
// bytes to decode_pcx. The loaders share one path: argument checks, decoding, presenting, and last
// the decoder's result. Of the two process-wide settings, g_present_on_load steers the presenting
// step, while g_tag_extra is only stored and handed out here. The two stubs make similar checks
// but decode nothing and end in NOT_FEATURE.
size_t g_tag_extra = 1;
bool g_present_on_load = true;

/// The loaders' working name, terminator included.
constexpr size_t PICTURE_NAME_SIZE = 260;

}  // namespace

void set_picture_tag_extra(size_t bytes) { g_tag_extra = bytes; }
size_t picture_tag_extra() { return g_tag_extra; }
void set_present_on_load(bool on) { g_present_on_load = on; }
bool present_on_load() { return g_present_on_load; }

bool complete_picture_name(const char* name, int language_id, char* out, size_t out_size) {
    if (!name || !out) return false;
    const size_t length = std::strlen(name);
    bool has_dot = false;
    // Index 0 is never tested, so ".face" counts as having no dot and becomes ".face.pcx"; an
    // empty name skips the loop.
    for (size_t i = length; i-- > 1;) {
        if (name[i] == '.') {
            has_dot = true;
            break;
        }
    }
    const char* extension = language_id == LANGUAGE_FRENCH   ? ".pcf"
                            : language_id == LANGUAGE_GERMAN ? ".pcg"
                                                             : ".pcx";
    // For "face" this is 4 + 4 = 8, so out_size must be at least 9; the check comes before any
    // byte is written to out.
    const size_t total = length + (has_dot ? 0 : 4);
    if (total + 1 > out_size) return false;
    std::memcpy(out, name, length);
    if (!has_dot) std::memcpy(out + length, extension, 4);
    out[total] = '\0';
    return true;
}

result surface::load_picture(const char* name, palette* target, int32_t first_colour,
                             int32_t count) {
    if (!name) return INVALID_PARAM;
    char path[PICTURE_NAME_SIZE];
    if (!complete_picture_name(name, language(), path, sizeof path)) return INVALID_PARAM;
    mapped_file file;
    if (!file.open(path, true)) return FILE_NOT_FOUND;
    result r = decode_pcx(static_cast<const uint8_t*>(file.view()), file.size(), target,
                          first_colour, count);
    // Presenting happens even when decoding failed; r keeps the decoder's result for the caller.
    if (g_present_on_load) present(nullptr);
    return r;
}

result surface::load_pcx_mapped(const mapped_file* file, palette* target, int32_t first_colour,
                                int32_t count) {
    if (!file) return INVALID_PARAM;
    if (!file->view()) return NOT_INITED;
    result r = decode_pcx(static_cast<const uint8_t*>(file->view()), file->size(), target,
                          first_colour, count);
    if (g_present_on_load) present(nullptr);
    return r;
}

result load_picture_palette(const char* name, palette* target, int32_t first_colour,
                            int32_t count) {
    surface scratch;
    return scratch.load_picture(name, target, first_colour, count);
}

result surface::load_mapped_stub(const mapped_file* file, palette*, int32_t, int32_t) {
    if (!file) return INVALID_PARAM;
    if (!file->view()) return NOT_INITED;
    if (g_present_on_load) present(nullptr);
    return NOT_FEATURE;
}

// The name is opened exactly as given, without a language extension, and the open only tells a
// missing file from an unsupported one.
result surface::load_file_stub(const char* name, palette*, int32_t, int32_t) {
    if (!name) return INVALID_PARAM;
    mapped_file file;
    if (!file.open(name, true)) return FILE_NOT_FOUND;
    if (g_present_on_load) present(nullptr);
    return NOT_FEATURE;
}

}  // namespace vorlak
