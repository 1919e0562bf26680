/** @file side_plan.h The computer opponent's per-tick side plan: holding the places worth holding. */
#pragma once
#include <cstdint>

/// Radius of the high-ground search around a place worth holding.
constexpr int32_t SIDE_PLAN_SEARCH_RADIUS = 480;
/// An own place with no enemy foot or horse nearer than this needs no holders.
constexpr int32_t SIDE_PLAN_QUIET_DISTANCE = 5120;
/// An enemy nearer than this stands on the place: nobody is sent.
constexpr int32_t SIDE_PLAN_OCCUPIED_DISTANCE = 960;
/// A unit nearer than this to its point holds it rather than marching.
constexpr int32_t SIDE_PLAN_HOLD_DISTANCE = 640;

/// One side plan step for a computer-played side: sends the nearest foot and horse to the
/// high ground by every place of value 3 or more that needs holding, and lets the holders
/// deploy in line, dig in and recover. Called after the side's units moved and decided.
void plan_side(int32_t side);
