/** @file battle_text.h Announcement texts of the battle events, from the language file or a plain fallback. */
#pragma once

/// Puts the text keyed `key` of section "menu" into text_buffer with p0 and p1 (either may
/// be null) as text parameters 0 and 1. Without a language text the announcement still
/// carries its facts: a plain English sentence is used instead.
void compose_menu_text(const char* key, const char* p0, const char* p1);

/// Appends text to text_buffer, cut to its size.
void append_to_text_buffer(const char* text);
