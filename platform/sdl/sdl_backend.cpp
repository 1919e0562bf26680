/** @file sdl_backend.cpp The SDL2 back end: one OS window showing the virtual screen scaled,
 *  OS input turned into the layer's input, cursors and message boxes. */
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "../core/backend_iface.h"
#include "../core/screen_fit.h"
#include "cp1252.h"
#include "plat/input.h"
#include "plat/msgbox.h"
#include "plat/screen.h"
#include "sdl_keys.h"
#include "x11_display.h"

namespace plat::detail {
namespace {

/// How far inside the screen's edge a pointer that left the window rests, in pixels.
constexpr int32_t POINTER_INSET = 4;

/// How often the window's size is asked of the window system when nothing announced a change.
constexpr Uint32 SIZE_CHECK_MS = 250;

SDL_SystemCursor sdl_cursor_of(int id) {
    switch (id) {
    case CURSOR_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case CURSOR_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case CURSOR_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case CURSOR_SIZE_NWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case CURSOR_SIZE_NESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case CURSOR_SIZE_WE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case CURSOR_SIZE_NS: return SDL_SYSTEM_CURSOR_SIZENS;
    case CURSOR_SIZE_ALL: return SDL_SYSTEM_CURSOR_SIZEALL;
    case CURSOR_NO: return SDL_SYSTEM_CURSOR_NO;
    case CURSOR_HAND: return SDL_SYSTEM_CURSOR_HAND;
    case CURSOR_APP_STARTING: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

class sdl_backend final : public backend {
public:
    ~sdl_backend() override { close(); }
    const char* name() const override { return "sdl"; }

    int open(const display_options& options) override {
        // A terminate or interrupt signal ends the program as the system means it to, at once:
        // SDL's handlers would only queue a quit event, which nobody reads once the program
        // no longer polls (a display that went away, a long wait).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 2;
        video_ = true;
        const int scale = options.scale < 1 ? 1 : options.scale;
        Uint32 flags = SDL_WINDOW_RESIZABLE;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(cp1252_to_utf8(options.title).c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, screen_width() * scale, screen_height() * scale, flags);
        if (!window_) {
            close();
            return 2;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            close();
            return 2;
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        SDL_StartTextInput();
        end_when_x_display_lost();
        follow_real_size();
        return 0;
    }

    void close() override {
        if (cursor_) SDL_FreeCursor(cursor_);
        cursor_ = nullptr;
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
    }

    void present(const uint8_t* pixels, int width, int height, const rgb* palette) override {
        if (!renderer_) return;
        if (!texture_ || width != tex_w_ || height != tex_h_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
            if (!texture_) return;
            tex_w_ = width;
            tex_h_ = height;
        }
        if (size_check_due_) follow_real_size();
        uint32_t lut[256];
        for (int i = 0; i < 256; ++i)
            lut[i] = 0xFF000000u | (uint32_t(palette[i].r) << 16) | (uint32_t(palette[i].g) << 8) | palette[i].b;
        void* dst = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &dst, &pitch) != 0) return;
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst) + size_t(y) * size_t(pitch));
            const uint8_t* src = pixels + size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x) row[x] = lut[src[x]];
        }
        SDL_UnlockTexture(texture_);
        draw();
        SDL_RenderPresent(renderer_);
    }

    void poll_input() override {
        if (!window_) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
        flush_pending_key();
        if (size_check_due_ || SDL_GetTicks() - size_checked_at_ >= SIZE_CHECK_MS) follow_real_size();
    }

    void set_cursor(const cursor_image* image, bool visible) override {
        if (!window_) return;
        if (!visible || !image) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_Cursor* made = nullptr;
        if (image->system_id) {
            made = SDL_CreateSystemCursor(sdl_cursor_of(image->system_id));
        } else if (!image->rgba.empty()) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image->rgba.data()), image->width,
                                                                image->height, 32, image->width * 4,
                                                                SDL_PIXELFORMAT_RGBA32);
            if (s) {
                made = SDL_CreateColorCursor(s, image->hot_x, image->hot_y);
                SDL_FreeSurface(s);
            }
        }
        if (made) {
            SDL_SetCursor(made);
            if (cursor_) SDL_FreeCursor(cursor_);
            cursor_ = made;
        }
        SDL_ShowCursor(SDL_ENABLE);
    }

    void warp_mouse(int x, int y) override {
        if (!window_ || !renderer_) return;
        const point at = screen_to_window(shown_for_pointer(), tex_w_, tex_h_, {x, y});
        SDL_WarpMouseInWindow(window_, at.x, at.y);
    }

    int message_box(const char* text, const char* caption, uint32_t flags) override {
        const std::string t = cp1252_to_utf8(text), c = cp1252_to_utf8(caption);
        SDL_MessageBoxButtonData buttons[2];
        int count = 0;
        switch (flags & 0xF) {
        case MB_OK_CANCEL:
            buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ID_OK, "OK"};
            buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ID_CANCEL, "Cancel"};
            break;
        case MB_YES_NO:
            buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ID_YES, "Yes"};
            buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ID_NO, "No"};
            break;
        default:
            buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ID_OK,
                                "OK"};
            break;
        }
        const Uint32 kind = (flags & 0xF0) == MB_ICON_ERROR     ? SDL_MESSAGEBOX_ERROR
                            : (flags & 0xF0) == MB_ICON_WARNING ? SDL_MESSAGEBOX_WARNING
                                                                : SDL_MESSAGEBOX_INFORMATION;
        const SDL_MessageBoxData data{kind, window_, c.c_str(), t.c_str(), count, buttons, nullptr};
        int answer = buttons[0].buttonid;
        if (SDL_ShowMessageBox(&data, &answer) != 0 || answer < 0) answer = buttons[count - 1].buttonid;
        return answer;
    }

    bool read_presented(std::vector<rgb>& out, int& width, int& height) override {
        if (!renderer_ || !texture_) return false;
        // Drawn once more without presenting, then read back from the renderer's target.
        draw();
        int ow = 0, oh = 0;
        if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return false;
        std::vector<uint32_t> argb(size_t(ow) * size_t(oh));
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), ow * 4) != 0) return false;
        out.resize(argb.size());
        for (size_t i = 0; i < argb.size(); ++i)
            out[i] = {uint8_t(argb[i] >> 16), uint8_t(argb[i] >> 8), uint8_t(argb[i])};
        width = ow;
        height = oh;
        return true;
    }

    void set_fullscreen(bool fullscreen) override {
        if (!window_) return;
        SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (fullscreen) return;
        // Back in a window: a window system that never made it cover the desktop has left it
        // at the size it had, while SDL still counts the desktop's.
        SDL_PumpEvents();
        follow_real_size();
    }

    void set_title(const char* title) override {
        if (window_) SDL_SetWindowTitle(window_, cp1252_to_utf8(title).c_str());
    }

private:
    // SDL counts the size it last set for its window and takes a full screen as done whether
    // the window system made it or not: an X server without a window manager keeps the window
    // as it was while SDL counts the desktop's size, and goes on counting it once the window
    // is a window again. The renderer then draws for a larger window than the one shown (the
    // player sees one corner of the picture, too big) and the pointer is read against it.
    // Outside full screen the size the X server gives is the one SDL is told to count.
    void follow_real_size() {
        size_checked_at_ = SDL_GetTicks();
        size_check_due_ = false;
        if (!window_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) return;
        int real_w = 0, real_h = 0;
        if (!x11_window_size(window_, real_w, real_h) || real_w <= 0 || real_h <= 0) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w != real_w || h != real_h) SDL_SetWindowSize(window_, real_w, real_h);
    }

    // The picture fills as much of the window as the window has now, whatever size it was
    // asked to take: the window system may have refused or changed it.
    void draw() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        int ow = 0, oh = 0;
        if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) return;
        const rect shown = screen_in_window(ow, oh, tex_w_, tex_h_);
        const SDL_Rect to{shown.left, shown.top, shown.width(), shown.height()};
        SDL_RenderCopy(renderer_, texture_, nullptr, &to);
    }

    // The picture's place in the window's own units, which the pointer's positions come in
    // (they may differ from the drawing's pixels on a high-density display).
    rect shown_for_pointer() const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        return screen_in_window(ww, wh, tex_w_, tex_h_);
    }

    point pointer_on_screen(int x, int y) const {
        if (tex_w_ <= 0 || tex_h_ <= 0) return {x, y};
        return window_to_screen(shown_for_pointer(), tex_w_, tex_h_, {x, y});
    }

    // A window that changed size or was uncovered shows the last picture again at once.
    void show_again() {
        if (!texture_) return;
        draw();
        SDL_RenderPresent(renderer_);
    }

    // A pointer that left the window is at none of the screen's edges: whatever scrolls or
    // highlights at an edge must not go on while the player's pointer is elsewhere. SDL sends
    // no more motion then, so the last position is moved the inset inside the edge it left
    // by, and stays near where it was.
    void pointer_left() {
        if (tex_w_ <= 2 * POINTER_INSET || tex_h_ <= 2 * POINTER_INSET) return;
        flush_pending_key();
        const point p = cursor_pos();
        const int32_t x = std::clamp(p.x, POINTER_INSET, tex_w_ - 1 - POINTER_INSET);
        const int32_t y = std::clamp(p.y, POINTER_INSET, tex_h_ - 1 - POINTER_INSET);
        if (x != p.x || y != p.y) inject_mouse_move(x, y);
    }

    // A key that types text waits for its text-input event, which SDL sends right after it.
    void flush_pending_key(int character = -1) {
        if (!pending_vk_) return;
        inject_key(pending_vk_, true, character);
        pending_vk_ = 0;
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            inject_close_request();
            break;
        case SDL_MOUSEMOTION: {
            flush_pending_key();
            const point p = pointer_on_screen(e.motion.x, e.motion.y);
            inject_mouse_move(p.x, p.y);
            break;
        }
        case SDL_WINDOWEVENT:
            size_check_due_ = true;
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) pointer_left();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED)
                show_again();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            flush_pending_key();
            const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                               : e.button.button == SDL_BUTTON_RIGHT ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
            if (button < 0) break;
            const point p = pointer_on_screen(e.button.x, e.button.y);
            if (cursor_pos().x != p.x || cursor_pos().y != p.y) inject_mouse_move(p.x, p.y);
            inject_mouse_button(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_KEYDOWN: {
            flush_pending_key();
            const bool types_text = sdl_key_types_text(e.key.keysym.sym, e.key.keysym.mod);
            const uint32_t vk = vk_of_typing_key(e.key.keysym.sym, types_text);
            if (!vk) break;
            if (types_text)
                pending_vk_ = vk;
            else
                inject_key(vk, true);
            break;
        }
        case SDL_KEYUP: {
            flush_pending_key();
            const uint32_t vk = vk_of_typing_key(e.key.keysym.sym, sdl_key_types_text(e.key.keysym.sym, 0));
            if (vk) inject_key(vk, false);
            break;
        }
        case SDL_TEXTINPUT: {
            const int c = utf8_first_to_cp1252(e.text.text);
            if (pending_vk_) {
                flush_pending_key(c < 0 ? -1 : c);
            } else if (c > 0) {
                // Text without a key of its own (a key the keymap does not know, a composed
                // character): it still types, as a key that carries only its character.
                inject_key(VK_PACKET, true, c);
                inject_key(VK_PACKET, false);
            }
            break;
        }
        default:
            break;
        }
    }

    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Cursor* cursor_ = nullptr;
    int tex_w_ = 0, tex_h_ = 0;
    uint32_t pending_vk_ = 0;
    Uint32 size_checked_at_ = 0;
    bool size_check_due_ = false;
};

}  // namespace

backend* make_sdl_backend() { return new sdl_backend; }

}  // namespace plat::detail
