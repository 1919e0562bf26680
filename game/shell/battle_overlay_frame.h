/** @file battle_overlay_frame.h The battle loop's overlay step: the input and settings handed to the overlay pass, the pass, and the screen shown. */
#pragma once

/// Copies the pointer, buttons, modifier keys and label settings into overlay_input, draws
/// the overlay pass and presents the screen.
void draw_battle_overlay_frame();
