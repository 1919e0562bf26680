/** @file figure_places.h Formation layouts of a unit's figures, and figure_offset for many figures at once. */
#pragma once
#include <cstdint>

#include "game/model/battle_tables.h"
#include "game/model/geometry.h"

namespace figure_layout {

// Lateral step (right of the heading) and depth step (ahead) of each figure, in units of
// 20 map units, for formations 0 column, 1 line, 2 skirmish, 3 broken and 4 close column.
inline constexpr int8_t LAYOUT[5][FIGURE_SLOTS][2] = {
    {{0, 0}, {-4, 0}, {0, -4}, {-4, -4}, {0, -8}, {-4, -8}, {0, -12}, {-4, -12},
     {0, -16}, {-4, -16}, {0, -20}, {-4, -20}, {0, -24}, {-4, -24}, {0, -28}, {-4, -28}},
    {{0, 0}, {-4, 0}, {4, 0}, {-8, 0}, {8, 0}, {-2, -4}, {2, -4}, {-6, -4},
     {6, -4}, {-10, -4}, {-12, 0}, {10, -4}, {12, 0}, {14, -4}, {4, -8}, {-8, -8}},
    {{0, 0}, {-6, 0}, {6, 0}, {-12, 0}, {12, 0}, {-18, 0}, {18, 0}, {-3, -6},
     {3, -6}, {-9, -6}, {9, -6}, {-15, -6}, {15, -6}, {-24, 0}, {24, 0}, {-18, -6}},
    {{0, 0}, {-4, 0}, {4, 0}, {0, -4}, {0, 4}, {3, 3}, {3, -3}, {-3, 3},
     {-3, -3}, {0, -2}, {0, 2}, {2, 0}, {0, 0}, {4, 0}, {-4, 0}, {0, -4}},
    {{0, 0}, {-4, 0}, {0, -4}, {-4, -4}, {0, -8}, {-4, -8}, {0, -12}, {-4, -12},
     {0, -16}, {-4, -16}, {0, -20}, {-4, -20}, {0, 0}, {-4, 0}, {0, -4}, {-4, -4}},
};

/// The largest layout step, in either direction: with the widest spacing (artillery, three
/// times, depth doubled) no offset reaches 65535, where the sine's scaling changes.
constexpr int LAYOUT_REACH = 28;
constexpr bool layout_within_reach() {
    for (const auto& formation : LAYOUT)
        for (const auto& step : formation)
            for (int8_t v : step)
                if (v > LAYOUT_REACH || v < -LAYOUT_REACH) return false;
    return LAYOUT_REACH * 3 * 40 < 65535;
}
static_assert(layout_within_reach());

/// Spacing factor of a kind: commanders 2, artillery 3, others 1.
inline int spacing_of(int kind) {
    if (kind == UNIT_COMMANDER) return 2;
    if (kind == UNIT_ARTILLERY) return 3;
    return 1;
}

constexpr uint32_t FLAG_FACED_ABOUT = 0x80000;

}  // namespace figure_layout

/// figure_offset(x, y, formation, heading, n, ..., side, slot) for every n of one unit: the
/// layout and the sine and cosine of the heading are looked up once, not for each figure.
/// The movement tick places every figure of every unit so, several times a tick. A column's
/// followers key on the figure ahead as it stands when they are placed, as figure_offset does;
/// the unit's kind and facing are read when the places are made.
class figure_places {
public:
    figure_places(int32_t x, int32_t y, int formation, uint32_t heading, int side, int slot)
        : x_(x), y_(y) {
        using namespace figure_layout;
        const scaled_sine sin_h = scaled_sine_of(heading);
        const scaled_sine cos_h = scaled_cosine_of(heading);
        unit_ = valid_unit_ref(side, slot) ? &unit_table[side][slot] : nullptr;
        const int kind = unit_ ? unit_->kind : UNIT_INFANTRY;
        const int m = spacing_of(kind);
        int layout = formation;
        if (kind == UNIT_ARTILLERY) {
            layout = 1;
        } else if (kind == UNIT_COMMANDER) {
            layout = 0;
            commander_ = true;
        } else if (layout < 0 || layout > 4) {
            layout = 0;
        }
        layout_ = LAYOUT[layout];
        snakes_ = layout == 0;
        lateral_scale_ = m * 20;
        if (unit_ && (unit_->flags & FLAG_FACED_ABOUT)) lateral_scale_ = -lateral_scale_;
        depth_scale_ = kind == UNIT_ARTILLERY ? m * 40 : m * 20;
        const int32_t snake = -80 * (kind == UNIT_CAVALRY ? 2 : m);
        snake_x_ = sin_h.times(snake);
        snake_y_ = cos_h.times(snake);
        sin_k_ = signed_factor(sin_h);
        cos_k_ = signed_factor(cos_h);
    }

    void place(int n, int32_t& fx, int32_t& fy) const {
        fx = x_;
        fy = y_;
        if (n <= 0 || n >= FIGURE_SLOTS) return;
        const int index = commander_ ? 2 * n : n;
        if (snakes_ && index >= 2) {
            const int ahead = commander_ ? n - 1 : n - 2;
            const int32_t ax = unit_ ? unit_->figure_x[ahead] : x_;
            const int32_t ay = unit_ ? unit_->figure_y[ahead] : y_;
            fx = saturate_to_int32(static_cast<int64_t>(ax) + snake_x_);
            fy = saturate_to_int32(static_cast<int64_t>(ay) - snake_y_);
            return;
        }
        // Depth first: faced about mirrors only the lateral step, and the sums run in the
        // order figure_offset adds them.
        const int32_t lateral = layout_[index][0] * lateral_scale_;
        const int32_t depth = layout_[index][1] * depth_scale_;
        fx = x_ + times(sin_k_, depth) + times(cos_k_, lateral);
        fy = y_ + times(sin_k_, lateral) - times(cos_k_, depth);
    }

private:
    // Below 65535 in size a radius scales in one step, (s * r) >> 16, with both turns of the
    // sign (the folded half turn and the negative sine) taken into the factor once.
    static int64_t signed_factor(const scaled_sine& f) {
        return f.flip != f.factor.negative ? -f.factor.s : f.factor.s;
    }
    static int32_t times(int64_t k, int32_t r) { return static_cast<int32_t>((k * r) >> 16); }


    int32_t x_;
    int32_t y_;
    int64_t sin_k_ = 0;
    int64_t cos_k_ = 0;
    const unit_record* unit_ = nullptr;
    const int8_t (*layout_)[2] = nullptr;
    bool commander_ = false;
    bool snakes_ = false;
    int32_t lateral_scale_ = 0;
    int32_t depth_scale_ = 0;
    int32_t snake_x_ = 0;
    int32_t snake_y_ = 0;
};
