/** @file terrain.cpp Lays water, roads, town, farms, fields, woods and rocks, and writes "gmapc.pcx". */
#include "terrain.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "design.h"
#include "rng.h"

namespace datagen {

namespace {

// Fills the battlefield grid from the design and writes it out at four bytes a cell. Streams and
// roads come first, as chains of neighbouring cells joined by direction bits; the ground cover
// follows in passes that decide by the type, feature and road bits the earlier ones left. Heights
// and places must already be in the field, since slopes, rocks and farms depend on them. A link
// sets a bit in both cells, the second pointing back: octant 1 sets bit 1 in a and bit 5 in b.
// Steps with no octant are ignored.
void link(battlefield& field, std::pair<int, int> a, std::pair<int, int> b, bool water) {
    const int o = octant_of_step(b.first - a.first, b.second - a.second);
    if (o < 0) return;
    const uint8_t there = static_cast<uint8_t>(1u << o);
    const uint8_t back = static_cast<uint8_t>(1u << ((o + 4) & 7));
    if (water) {
        field.at(a.first, a.second).detail |= there;
        field.at(b.first, b.second).detail |= back;
    } else {
        field.at(a.first, a.second).road |= there;
        field.at(b.first, b.second).road |= back;
    }
}

// The mark is held in feature, not in type, so assigning feature outright clears it too.
bool is_water(const cell& c) { return (c.feature & FEATURE_WATER) != 0; }

/// Ground the farmers would plough: not water, not built on, not a road, not already covered.
bool free_ground(const battlefield& field, int x, int y) {
    // Tested before the cell is fetched, so callers may pass coordinates beyond the edge.
    if (!battlefield::on_map(x, y)) return false;
    const cell& c = field.at(x, y);
    // Asking for no feature at all also rules out rail beds and other marked cells that are still
    // of open type.
    return c.type == TYPE_OPEN && c.road == 0 && !is_water(c) && c.feature == 0;
}

// The largest height difference to any of the eight neighbours, up or down. A cell of height 10
// between neighbours of 8 and 13 has slope 3. Neighbours off the map are left out.
int slope_at(const battlefield& field, int x, int y) {
    int steepest = 0;
    for (int o = 0; o < 8; ++o) {
        const int nx = x + COMPASS_DX[static_cast<size_t>(o)];
        const int ny = y + COMPASS_DY[static_cast<size_t>(o)];
        if (battlefield::on_map(nx, ny)) steepest = std::max(steepest, std::abs(field.h(nx, ny) - field.h(x, y)));
    }
    return steepest;
}

// Measures a square, not a circle: reach 0 matches only the place's own cell, reach 1 the 3 by 3
// block around it. Places of other kinds do not count.
bool near_place(const battlefield& field, int x, int y, int reach) {
    for (const place& p : field.places) {
        if (std::abs(p.x - x) <= reach && std::abs(p.y - y) <= reach &&
            (p.kind == place_kind::farm || p.kind == place_kind::landmark || p.kind == place_kind::town))
            return true;
    }
    return false;
}

void lay_town(battlefield& field) {
    const town_plan& t = battlefield_design().town;
    for (int x = 0; x < MAP_COLUMNS; ++x) {
        for (int y = 0; y < MAP_ROWS; ++y) {
            cell& c = field.at(x, y);
            if (is_water(c)) continue;
            // Offsets are divided by the radii, so a sum of squares up to 1 lies inside the
            // ellipse. With a radius of 4, a cell 3 columns away scores 0.56 and is inside.
            const double bx = (x - t.centre.x) / t.block_rx;
            const double by = (y - t.centre.y) / t.block_ry;
            const double ex = (x - t.centre.x) / t.edge_rx;
            const double ey = (y - t.centre.y) / t.edge_ry;
            const double noise = lattice_value(MAP_SEED + 7, x, y);
            // The inner ellipse is built up solidly. In the outer one every road cell gets houses,
            // but other cells only where the noise is below 0.55, which thins the town towards its
            // edge.
            if (bx * bx + by * by <= 1.0) {
                c.type = TYPE_HOUSES;
                // Added with OR so that pike and rail marks on streets survive.
                c.feature |= FEATURE_TOWN_BLOCK;
            } else if (ex * ex + ey * ey <= 1.0 && (c.road != 0 || noise < 0.55)) {
                c.type = TYPE_HOUSES;
            }
        }
    }
}

void lay_woods(battlefield& field) {
    for (const woods_feature& w : battlefield_design().woods) {
        for (int x = 0; x < MAP_COLUMNS; ++x) {
            for (int y = 0; y < MAP_ROWS; ++y) {
                cell& c = field.at(x, y);
                // Only open cells are taken, so where two woods overlap the first one listed keeps
                // the cell and its marks. Roads do not stop the trees here.
                if (c.type != TYPE_OPEN || is_water(c)) continue;
                const double dx = (x - w.centre.x) / w.rx;
                const double dy = (y - w.centre.y) / w.ry;
                const double d = dx * dx + dy * dy;
                // Moves the limit from cell to cell so the edge is not a clean ellipse: a noise
                // value of 0 gives 0.775, 1 gives 1.225.
                const double ragged = 1.0 + 0.45 * (lattice_value(MAP_SEED + 11, x, y) - 0.5);
                if (d > ragged) continue;
                c.type = TYPE_WOODS;
                // d is a squared distance, so 0.45 reaches about two thirds of the radius. Old
                // trees fill that core, and thin trees appear only near the ragged edge.
                if (w.old_growth && d < 0.45) c.feature |= FEATURE_OLD_TREES;
                else if (d > 0.8 * ragged && lattice_value(MAP_SEED + 12, x, y) < 0.3) c.feature |= FEATURE_SPARSE;
            }
        }
    }
    // Woodlots left standing on the steeper slopes, where nobody ploughs.
    for (int x = 1; x < MAP_COLUMNS - 1; ++x) {
        // The outermost cells are left out of this pass.
        for (int y = 1; y < MAP_ROWS - 1; ++y) {
            cell& c = field.at(x, y);
            if (c.type != TYPE_OPEN || is_water(c) || c.road != 0 || near_place(field, x, y, 1)) continue;
            // Dividing by 3 gives each 3 by 3 block one shared value, which makes the trees clump,
            // while the per-cell part breaks up the block edges. A block value of 0.8 and a cell
            // value of 0.5 give 0.71, enough to pass 0.62.
            const double n = lattice_value(MAP_SEED + 13, x / 3, y / 3) * 0.7 + lattice_value(MAP_SEED + 14, x, y) * 0.3;
            if (slope_at(field, x, y) >= 2 && n > 0.62) c.type = TYPE_WOODS;
        }
    }
}

void lay_rocks(battlefield& field) {
    const design& plan = battlefield_design();
    for (int x = 0; x < MAP_COLUMNS; ++x) {
        for (int y = 0; y < MAP_ROWS; ++y) {
            cell& c = field.at(x, y);
            // Reach 0 spares only the cells of the places themselves; their surroundings may still
            // turn to rock.
            if (is_water(c) || c.type == TYPE_HOUSES || near_place(field, x, y, 0)) continue;
            const int hh = field.h(x, y);
            if (hh >= 25) {
                c.type = TYPE_ROCKS;
                // Tree marks go because the cell is no longer wooded, while road marks such as the
                // pike stay. Heights 25 and 26 are plain rock, and ledges start at 27.
                c.feature = static_cast<uint8_t>((c.feature & ~(FEATURE_OLD_TREES | FEATURE_SPARSE)) |
                                                 (hh >= 27 ? FEATURE_LEDGES : 0));
            }
        }
    }
    // The stone quarry on the crown of Stonecutter Hill.
    for (const hill_feature& h : plan.hills) {
        // Found by name, so renaming this hill in the design would leave the quarry out without
        // any error.
        if (std::string(h.name) != "Stonecutter Hill") continue;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const int x = static_cast<int>(h.top.x) + dx;
                const int y = static_cast<int>(h.top.y) + dy;
                if (!battlefield::on_map(x, y) || field.at(x, y).road != 0 || near_place(field, x, y, 0)) continue;
                field.at(x, y).type = TYPE_ROCKS;
                // The middle row and column of the 3 by 3 block get ledges, the four corners plain
                // rock. Any earlier marks are replaced.
                field.at(x, y).feature = (dx == 0 || dy == 0) ? FEATURE_LEDGES : 0;
            }
        }
    }
}

/// A rectangle of free ground becomes one fenced field; false when it does not fit.
bool try_field(battlefield& field, int x0, int y0, int w, int hgt, uint8_t feature, rng& r) {
    // The whole rectangle is checked before anything is written, so a refusal leaves the map
    // unchanged. free_ground comes first because it rejects cells off the map before their slope
    // is looked up.
    for (int x = x0; x < x0 + w; ++x)
        for (int y = y0; y < y0 + hgt; ++y)
            if (!free_ground(field, x, y) || slope_at(field, x, y) > 2) return false;
    for (int x = x0; x < x0 + w; ++x)
        for (int y = y0; y < y0 + hgt; ++y) {
            field.at(x, y).type = TYPE_FIELD;
            field.at(x, y).feature = feature;
        }
    // Only fields without a feature can get a haystack, and the chance is drawn only for them. The
    // number of draws therefore depends on what fitted, and a change here shifts all the random
    // layout that follows.
    if (feature == 0 && r.chance(0.5)) {
        field.at(x0 + r.range(0, w), y0 + r.range(0, hgt)).feature = FEATURE_HAYSTACKS;
    }
    return true;
}

void lay_farms(battlefield& field, rng& r) {
    for (const place& p : field.places) {
        if (p.kind != place_kind::farm && p.kind != place_kind::landmark) continue;
        cell& home = field.at(p.x, p.y);
        // A landmark's own building is drawn at the place; an ordinary farm gets houses.
        home.type = p.kind == place_kind::farm ? TYPE_HOUSES : TYPE_OPEN;
        // An earlier farm's field may already cover this cell and have marked it sparse.
        home.feature &= static_cast<uint8_t>(~(FEATURE_OLD_TREES | FEATURE_SPARSE));
        // The orchard behind the house.
        if (r.chance(0.7)) {
            // Offsets of 1 or -2 put the 2 by 2 orchard on one side of the house without touching
            // its column: for x = 10 it takes 11 and 12, or 8 and 9. Rows work the same way, so it
            // lies off a corner.
            const int ox = p.x + (r.chance(0.5) ? 1 : -2);
            const int oy = p.y + (r.chance(0.5) ? 1 : -2);
            for (int x = ox; x < ox + 2; ++x)
                for (int y = oy; y < oy + 2; ++y)
                    if (free_ground(field, x, y)) field.at(x, y).type = TYPE_ORCHARD;
        }
        // Fields around it, some ploughed, some grazed.
        const int wanted = r.range(2, 5);
        // The limit of 40 tries ends the search where the ground is too steep or crowded, so a
        // farm may get fewer fields than wanted.
        for (int tries = 0, made = 0; tries < 40 && made < wanted; ++tries) {
            const int w = r.range(2, 5);
            const int hgt = r.range(2, 4);
            const int x0 = p.x + r.range(-5, 4);
            const int y0 = p.y + r.range(-5, 4);
            // FEATURE_SPARSE is used on fields as well as on woods, so it has to be read together
            // with the cell's type.
            if (try_field(field, x0, y0, w, hgt, r.chance(0.4) ? FEATURE_SPARSE : 0, r)) ++made;
        }
    }
}

void lay_open_fields(battlefield& field, rng& r) {
    // Patchwork on the low, gentle ground between the farms.
    for (int tries = 0; tries < 900; ++tries) {
        const int x0 = r.range(1, MAP_COLUMNS - 4);
        const int y0 = r.range(1, MAP_ROWS - 4);
        // Only the first corner is tested for height; the other cells are held in check by the
        // slope limit in try_field.
        if (field.h(x0, y0) > 12) continue;
        try_field(field, x0, y0, r.range(2, 5), r.range(2, 4), r.chance(0.45) ? FEATURE_SPARSE : 0, r);
    }
}

void lay_tree_rows(battlefield& field, rng& r) {
    // Rows of trees planted along the field edges as wind breaks.
    for (int made = 0, tries = 0; made < 28 && tries < 4000; ++tries) {
        const int x0 = r.range(1, MAP_COLUMNS - 1);
        const int y0 = r.range(1, MAP_ROWS - 1);
        const bool east = r.chance(0.5);
        const int len = r.range(4, 8);
        bool beside_field = false;
        bool fits = true;
        // Each cell of the row must be free, but a single field cell next to it, at y + 1 for an
        // east row or x + 1 otherwise, is enough to accept it.
        for (int i = 0; i < len && fits; ++i) {
            const int x = east ? x0 + i : x0;
            const int y = east ? y0 : y0 + i;
            if (!free_ground(field, x, y)) fits = false;
            else if (east ? (battlefield::on_map(x, y + 1) && field.at(x, y + 1).type == TYPE_FIELD)
                          : (battlefield::on_map(x + 1, y) && field.at(x + 1, y).type == TYPE_FIELD))
                beside_field = true;
        }
        if (!fits || !beside_field) continue;
        // Planting waits until the whole row has passed. The new cells are no longer open, so
        // later rows cannot cross them.
        for (int i = 0; i < len; ++i) {
            cell& c = field.at(east ? x0 + i : x0, east ? y0 : y0 + i);
            c.type = TYPE_WOODS;
            c.feature = FEATURE_SPARSE;
        }
        ++made;
    }
}

/// The cells reachable along road bits from (x, y).
std::vector<std::vector<int>> road_components(const battlefield& field, int& count) {
    // -1 means no road or not yet visited; networks are numbered from 0, and count ends as how
    // many there are.
    std::vector<std::vector<int>> label(MAP_COLUMNS, std::vector<int>(MAP_ROWS, -1));
    count = 0;
    for (int x = 0; x < MAP_COLUMNS; ++x)
        for (int y = 0; y < MAP_ROWS; ++y) {
            if (field.at(x, y).road == 0 || label[static_cast<size_t>(x)][static_cast<size_t>(y)] >= 0) continue;
            std::vector<std::pair<int, int>> todo{{x, y}};
            label[static_cast<size_t>(x)][static_cast<size_t>(y)] = count;
            while (!todo.empty()) {
                auto [cx, cy] = todo.back();
                todo.pop_back();
                for (int o = 0; o < 8; ++o) {
                    // Follows the road bits alone, so cells that touch without a link stay in
                    // separate networks. The neighbour is not checked against the map edge: a bit
                    // must only ever point to a cell on the map, as link ensures by marking both
                    // ends.
                    if (!(field.at(cx, cy).road & (1u << o))) continue;
                    const int nx = cx + COMPASS_DX[static_cast<size_t>(o)];
                    const int ny = cy + COMPASS_DY[static_cast<size_t>(o)];
                    int& l = label[static_cast<size_t>(nx)][static_cast<size_t>(ny)];
                    if (l < 0) {
                        // Labelled when pushed, not when popped, so no cell enters the list twice.
                        l = count;
                        todo.emplace_back(nx, ny);
                    }
                }
            }
            ++count;
        }
    return label;
}

/// Two roads that cross on a diagonal share no cell; where a road network touches another
/// without a link, join them there so that every road leads on to the rest.
void join_road_networks(battlefield& field) {
    // A new link merges two networks and makes the labels stale, so each round adds one link and
    // then labels afresh. Sixteen rounds can bring up to 17 networks down to one.
    for (int round = 0; round < 16; ++round) {
        int count = 0;
        auto label = road_components(field, count);
        if (count <= 1) return;
        bool joined = false;
        for (int x = 0; x < MAP_COLUMNS && !joined; ++x)
            for (int y = 0; y < MAP_ROWS && !joined; ++y) {
                const int a = label[static_cast<size_t>(x)][static_cast<size_t>(y)];
                if (a < 0) continue;
                for (int o = 0; o < 8 && !joined; ++o) {
                    const int nx = x + COMPASS_DX[static_cast<size_t>(o)];
                    const int ny = y + COMPASS_DY[static_cast<size_t>(o)];
                    if (!battlefield::on_map(nx, ny)) continue;
                    const int b = label[static_cast<size_t>(nx)][static_cast<size_t>(ny)];
                    // Skips neighbours without a road and those already in the same network.
                    if (b < 0 || b == a) continue;
                    link(field, {x, y}, {nx, ny}, false);
                    joined = true;
                }
            }
        // The networks left do not touch anywhere, and no road is built across the gap between
        // them.
        if (!joined) return;
    }
}

} // namespace

// Streams go first because the rail rule below looks for water. A road crossing a creek adds its
// road bits but leaves the cell's type and water mark alone.
void lay_water_and_roads(battlefield& field) {
    const design& plan = battlefield_design();
    for (const stream_feature& s : plan.streams) {
        const auto course = trace_course(s.course, true);
        for (size_t i = 0; i < course.size(); ++i) {
            cell& c = field.at(course[i].first, course[i].second);
            c.type = TYPE_CREEK;
            c.feature = FEATURE_WATER;
            if (i > 0) link(field, course[i - 1], course[i], true);
        }
    }
    for (const road_feature& road : plan.roads) {
        const auto course = trace_course(road.course, false);
        for (size_t i = 0; i < course.size(); ++i) {
            cell& c = field.at(course[i].first, course[i].second);
            if (road.kind == road_kind::pike) {
                // The pike wins over a rail bed whichever is laid first: it clears the mark here,
                // and the rail branch skips cells that already have a pike.
                c.feature = static_cast<uint8_t>((c.feature & ~FEATURE_RAILBED) | FEATURE_PIKE);
            } else if (road.kind == road_kind::rail && !is_water(c) && !(c.feature & FEATURE_PIKE)) {
                c.feature |= FEATURE_RAILBED;
            }
            if (i > 0) link(field, course[i - 1], course[i], false);
        }
    }
    // Has to wait until all roads are laid, or networks that a later road connects would be given
    // needless links.
    join_road_networks(field);
}

// The order matters. Woods take only open cells, so town and farms come before them; rocks then
// replace woods and fields on high ground. The last two passes use only what is still free, and
// tree rows need the fields in place to stand beside. One generator runs through three passes, so
// an extra draw in the farms changes the patchwork and the tree rows too.
void build_ground_cover(battlefield& field) {
    rng r(MAP_SEED ^ 0x7E22A1Dull);
    lay_town(field);
    lay_farms(field, r);
    lay_woods(field);
    lay_rocks(field);
    lay_open_fields(field, r);
    lay_tree_rows(field, r);
}

bool write_terrain(const battlefield& field, const std::string& path) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(MAP_COLUMNS) * MAP_ROWS * 4);
    // Columns form the outer loop, so cell (x, y) starts at byte (x * MAP_ROWS + y) * 4. A reader
    // has to use the same order.
    for (int x = 0; x < MAP_COLUMNS; ++x) {
        for (int y = 0; y < MAP_ROWS; ++y) {
            const cell& c = field.at(x, y);
            // Little-endian: type, feature, road, detail.
            bytes.push_back(static_cast<char>(c.type));
            bytes.push_back(static_cast<char>(c.feature));
            bytes.push_back(static_cast<char>(c.road));
            bytes.push_back(static_cast<char>(c.detail));
        }
    }
    // Binary mode stops platforms that translate line ends from altering bytes that happen to
    // equal a newline.
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace datagen
