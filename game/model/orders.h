/** @file orders.h A commander's orders to his brigade, the formation slots they put units in, and formation changes of one unit. */
#pragma once
#include <cstdint>

/// Formation change ordered for one unit: at once where it can, else made pending.
void set_unit_formation(int side, int slot, int formation);

/// Map point of slot `slot` (0..11, -1 the leader's own place) of command formation
/// `order` around a leader at (x, y) with `leader_heading`. `count` is the number of units
/// in the formation; `men_first` / `men_second` the men of its two largest units (999 when
/// not known). `leader_slot` and `unit_slot` are not used by the layout.
void formation_slot_position(int side, int32_t x, int32_t y, uint32_t leader_flags, int order,
                             uint32_t leader_heading, int slot, int32_t& out_x, int32_t& out_y,
                             int count, int leader_slot, int unit_slot, int men_first,
                             int men_second);

/// A commander's order to its brigade. mode 0 re-issue without calls, 1 by the player or
/// the rules, 2 the local side or a network game, 3 by the computer opponent.
void issue_order(int side, int slot, int order, int mode);

/// True when the order being given came from a double click (the heading is then the
/// commander's own); the battle input sets it around its call of issue_order.
extern bool order_by_double_click;
