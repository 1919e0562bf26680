/** @file video_loader.cpp Film decoding through the video module, loaded beside this library on the first film. */
#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "plat/library.h"
#include "plat/video.h"
#include "../video_module/video_calls.h"

namespace plat {
namespace {

/// The module's table, or null when it is missing or of another version (films then do not
/// decode, as with a codec the installed library lacks; everything else goes on).
const video_calls* calls() {
    static const video_calls* table = [] () -> const video_calls* {
        std::string folder = module_file_of(reinterpret_cast<const void*>(&open_video_decoder));
        const auto slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
        const std::string path = folder + "/plat_video.so";
        void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr) {
            std::fprintf(stderr, "plat: no film decoding: %s\n", dlerror());
            return nullptr;
        }
        auto entry = reinterpret_cast<const video_calls* (*)()>(dlsym(lib, "plat_video_calls"));
        const video_calls* t = entry != nullptr ? entry() : nullptr;
        if (t == nullptr || t->version != VIDEO_CALLS_VERSION) {
            std::fprintf(stderr, "plat: no film decoding: %s is not this library's module\n", path.c_str());
            return nullptr;
        }
        return t;
    }();
    return table;
}

}  // namespace

video_decoder* open_video_decoder(const video_stream_info& info) {
    const video_calls* c = calls();
    return c != nullptr ? c->open(info) : nullptr;
}

// A decoder exists only when the module is loaded, so the calls below find the table.
void close_video_decoder(video_decoder* decoder) {
    if (decoder != nullptr) calls()->close(decoder);
}

bool video_is_palettised(const video_decoder* decoder) {
    return decoder != nullptr && calls()->is_palettised(decoder);
}

void set_video_remap(video_decoder* decoder, const uint8_t* remap) {
    if (decoder != nullptr) calls()->set_remap(decoder, remap);
}

void set_video_colour_lookup(video_decoder* decoder, const uint8_t* lookup) {
    if (decoder != nullptr) calls()->set_colour_lookup(decoder, lookup);
}

int decode_video_frame(video_decoder* decoder, const uint8_t* data, size_t size, bool hurry) {
    if (decoder == nullptr) return VIDEO_FRAME_FAILED;
    return calls()->decode(decoder, data, size, hurry);
}

video_picture video_frame_picture(const video_decoder* decoder) {
    if (decoder == nullptr) return {};
    return calls()->picture(decoder);
}

bool video_palette(const video_decoder* decoder, rgb* out) {
    return decoder != nullptr && calls()->palette(decoder, out);
}

}  // namespace plat
