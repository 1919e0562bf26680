/** @file text_lookup.h The shared work buffer of the text lookup. */
#pragma once

constexpr int SCRATCH_TEXT_SIZE = 1024;
/// Work buffer: load_text assembles an entry here before expanding it into text_buffer; the
/// prompts and other screens use it as a line buffer too.
extern char scratch_text[SCRATCH_TEXT_SIZE];

/// Puts entry `entry` of language text file `file` into text_buffer (appended when
/// `append` is 1); 1 when the entry is missing, else 0.
int load_text(const char* file, const char* entry, int append);
