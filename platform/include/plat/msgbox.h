/** @file msgbox.h A blocking message box with a text, a caption and buttons. */
#pragma once
#include <cstdint>

#include "plat/types.h"

namespace plat {

/// Button sets (low bits of the flags) and the answers.
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OK_CANCEL = 0x1;
constexpr uint32_t MB_YES_NO = 0x4;
constexpr uint32_t MB_ICON_ERROR = 0x10;
constexpr uint32_t MB_ICON_QUESTION = 0x20;
constexpr uint32_t MB_ICON_WARNING = 0x30;
constexpr uint32_t MB_ICON_INFORMATION = 0x40;

constexpr int ID_OK = 1;
constexpr int ID_CANCEL = 2;
constexpr int ID_YES = 6;
constexpr int ID_NO = 7;

/// Shows the box and waits for the answer; texts are Windows-1252. Headless, the answer is
/// the next one queued by queue_message_box_answer, else the first button of the set.
int message_box(hwnd owner, const char* text, const char* caption, uint32_t flags);

/// Headless scripting: the answer of the next message box.
void queue_message_box_answer(int answer);
/// Headless: the text of the last message box shown (empty before any).
const char* last_message_box_text();

/// The system's default beep (refused keyboard input). The SDL back end stays silent; every
/// back end counts the beeps so that tests can see them.
void beep();
/// Beeps since the layer started (or since reset_beep_count).
uint32_t beep_count();
void reset_beep_count();

}  // namespace plat
