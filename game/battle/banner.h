/** @file banner.h The banner line in a large font at the top (side 0) or bottom (side 1) of the screen, with what it covered kept to put back. */
#pragma once

/// Makes the banner font ("Times New Roman Bold" 22) and its save surface, releasing earlier ones.
void create_banner_font();
void free_banner_font();
/// Puts back what the last banner covered, then draws `text` centred in colour 255 and
/// presents both areas. Nothing without the font, the save surface, a text or a screen.
void show_banner_text(const char* text);
