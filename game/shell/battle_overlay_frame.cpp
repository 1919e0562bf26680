/** @file battle_overlay_frame.cpp The battle loop's overlay step: the input and settings handed to the overlay pass, the pass, and the screen shown. */
#include "game/shell/battle_overlay_frame.h"

#include "game/battle/battle_input.h"
#include "game/battle/battle_menus.h"
#include "game/battle/unit_overlay.h"
#include "game/shell/front_end.h"
#include "game/battle/input_record.h"
#include "game/shell/settings.h"
#include "plat/input.h"

void draw_battle_overlay_frame() {
    overlay_input_state& in = overlay_input;
    const plat::point p = plat::cursor_pos();
    in.pointer_x = p.x;
    in.pointer_y = p.y;
    in.mouse_held = key_state.mouse_held;
    in.press_x = input_record.press_x * 5 / 2;
    in.press_y = input_record.press_y * 5 / 2;
    in.double_click = input_record.double_click;
    in.shift = plat::async_key_down(plat::VK_SHIFT) ? 1 : 0;
    in.ctrl = plat::async_key_down(plat::VK_CONTROL) ? 1 : 0;
    in.text_on_top = text_on_top;
    in.menu_titles_shown = p.y * 2 / 5 < 16 ? 1 : 0;
    draw_battle_overlay();
    // The titles go over the finished overlay, and the bar's state follows the pointer.
    in.menu_titles_shown = update_menu_bar(p.y * 2 / 5);
    present_screen();
}
