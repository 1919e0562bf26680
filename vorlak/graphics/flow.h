/** @file flow.h Text flows: a text added piece by piece, joined by spaces and wrapped line by line. */
#pragma once
#include <cstdint>

#include "vorlak/graphics/surface.h"

// One flow runs at a time in the whole program, drawing or measuring; pass the same surface
// to all of its calls. A flow needs a positive width: a begin with a width of 0 or less runs
// no flow (nothing is drawn and adds return 0). Ending a flow resets the surface's drawing,
// line-breaking and measuring styles to style 0.

namespace vorlak {

/// Longest line a drawing flow holds before it has to draw it.
constexpr int32_t FLOW_LINE_CAPACITY = 1023;

/// Starts a flow of left-aligned lines at (x, y) in the width and adds the first piece;
/// flow_add's result.
int32_t flow_begin(surface& s, const char* text, int32_t x, int32_t y, int32_t width);
/// Adds a piece after one space; lines that fill up are drawn. The y of the current line; 0
/// when no flow is running. A null or empty piece adds nothing.
int32_t flow_add(surface& s, const char* text);
/// Draws the unfinished line and ends the flow; the y below the last line drawn.
int32_t flow_end(surface& s);

/// The same with every line centred in (x, width).
int32_t flow_centered_begin(surface& s, const char* text, int32_t x, int32_t y, int32_t width);
int32_t flow_centered_add(surface& s, const char* text);
/// Draws the unfinished line centred and ends the flow; the flow's y plus one line height
/// (also when there was nothing left to draw).
int32_t flow_centered_end(surface& s);

/// Starts a measuring flow in the width and adds the first piece; the height so far.
int32_t measure_flow_begin(surface& s, const char* text, int32_t width);
/// Adds a piece; the height so far (0 when no flow is running).
int32_t measure_flow_add(surface& s, const char* text);
/// Ends the measuring flow; the total height the pieces take.
int32_t measure_flow_end(surface& s);

/// Whether a flow is running.
bool flow_running();

}  // namespace vorlak
