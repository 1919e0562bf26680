/** @file null_backend.cpp The headless back end: keeps the presented picture for tests. */
#include <cstdint>
#include <deque>
#include <string>

#include "../core/backend_iface.h"
#include "plat/msgbox.h"

namespace plat::detail {
namespace {

class null_backend final : public backend {
public:
    const char* name() const override { return "null"; }
    int open(const display_options&) override { return 0; }
    void close() override {}
    // Kept as indices and colours: most frames are never read back, and turning every one
    // into colours took most of a headless run's time.
    void present(const uint8_t* pixels, int width, int height, const rgb* palette) override {
        pixels_.assign(pixels, pixels + size_t(width) * size_t(height));
        palette_.assign(palette, palette + 256);
        width_ = width;
        height_ = height;
    }
    void poll_input() override {}
    void set_cursor(const cursor_image*, bool) override {}
    void warp_mouse(int, int) override {}
    int message_box(const char* text, const char*, uint32_t flags) override;
    bool read_presented(std::vector<rgb>& out, int& width, int& height) override {
        if (width_ == 0) return false;
        out.resize(pixels_.size());
        for (size_t i = 0; i < pixels_.size(); ++i) out[i] = palette_[pixels_[i]];
        width = width_;
        height = height_;
        return true;
    }
    void set_fullscreen(bool) override {}
    void set_title(const char*) override {}

private:
    std::vector<uint8_t> pixels_;
    std::vector<rgb> palette_;
    int width_ = 0, height_ = 0;
};

std::deque<int> g_answers;
std::string g_last_text;

int null_backend::message_box(const char* text, const char*, uint32_t flags) {
    g_last_text = text ? text : "";
    if (!g_answers.empty()) {
        const int a = g_answers.front();
        g_answers.pop_front();
        return a;
    }
    return (flags & 0xF) == MB_YES_NO ? ID_YES : ID_OK;
}

}  // namespace

backend* make_null_backend() { return new null_backend; }

}  // namespace plat::detail

namespace plat {
void queue_message_box_answer(int answer) { detail::g_answers.push_back(answer); }
const char* last_message_box_text() { return detail::g_last_text.c_str(); }
}  // namespace plat
