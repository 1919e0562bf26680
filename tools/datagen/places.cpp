/** @file places.cpp Sites and names the places of the battlefield and writes "names.txt". */
#include "places.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "design.h"
#include "rng.h"

namespace datagen {

namespace {

// Places are sited one after another into a single list, and each accepted place blocks the ground
// around it, so the order of siting decides who wins a contested spot. The 26 principal places
// come first and must succeed, then the optional secondary ones, the landmark buildings and last
// the farms. Only then are indices dealt out and field.places filled. The picture and the name
// lines are both drawn from that list, and the picture is decoded again before anything is
// written.
constexpr int PLACE_SPACING = 3;  ///< cells between two places, also keeps picture marks apart
constexpr int OBJECTIVE_PLACES = 104; ///< places that random battles may draw as objectives
// Upper limit for the whole list, principal places and landmarks included. It is tested only while
// farms are added, since they fill whatever room is left.
constexpr size_t MAX_PLACES = 166;

// A sited place that has no index yet. For the first 26 the position in the list becomes the
// index; the others get theirs at the end of build_places.
struct candidate {
    place_kind kind;
    std::string name;
    int x;
    int y;
};

// Null when the plan has no hill of that name, so a caller must test the result before using it.
const hill_feature* find_hill(const char* name) {
    for (const hill_feature& h : battlefield_design().hills)
        if (std::string(h.name) == name) return &h;
    return nullptr;
}

const woods_feature* find_woods(const char* name) {
    for (const woods_feature& w : battlefield_design().woods)
        if (std::string(w.name) == name) return &w;
    return nullptr;
}

// Number of bits set in the cell's road mask. Three or more is what this code takes for a
// crossing.
int road_bit_count(const cell& c) { return __builtin_popcount(c.road); }

// Holds the places accepted so far and refuses new ones that crowd them. The searches only propose
// a cell; nothing is reserved until add() is called.
class sitter {
public:
    explicit sitter(battlefield& field) : field_(field) {}

    // The blocked area is a square: a cell is refused only when both distances are below the
    // spacing. With spacing 3, a place at (10, 10) blocks (12, 12) but not (13, 10). In the
    // picture this keeps a neighbour's digit out of the column three to the right of a letter,
    // where decode_picture looks first.
    bool clear_of_others(int x, int y, int spacing = PLACE_SPACING) const {
        for (const candidate& c : chosen_)
            if (std::abs(c.x - x) < spacing && std::abs(c.y - y) < spacing) return false;
        return true;
    }

    /// The highest free cell within `radius` of (cx, cy) (the first of equals, scanning west to east).
    bool highest_near(double cx, double cy, int radius, int& ox, int& oy) const {
        // Starting below zero lets ground of height 0 qualify, and best stays -1 when no cell was
        // free. In that case ox and oy are left untouched.
        int best = -1;
        // The centre is cut to whole cells, so 44.5 with radius 2 searches columns 42 to 46. The
        // area is a square, not a circle.
        for (int x = static_cast<int>(cx) - radius; x <= static_cast<int>(cx) + radius; ++x)
            for (int y = static_cast<int>(cy) - radius; y <= static_cast<int>(cy) + radius; ++y) {
                if (!battlefield::on_map(x, y) || !clear_of_others(x, y)) continue;
                if (field_.at(x, y).feature & FEATURE_WATER) continue;
                // Strictly greater, so the first of several equal cells is kept; >= would move
                // places on flat tops.
                if (field_.h(x, y) > best) {
                    best = field_.h(x, y);
                    ox = x;
                    oy = y;
                }
            }
        return best >= 0;
    }

    /// The nearest free cell to (cx, cy) within `radius` that passes `ok`.
    template <class pred>
    bool nearest_where(double cx, double cy, int radius, pred ok, int& ox, int& oy) const {
        double best = 1e9;
        for (int x = static_cast<int>(cx) - radius; x <= static_cast<int>(cx) + radius; ++x)
            for (int y = static_cast<int>(cy) - radius; y <= static_cast<int>(cy) + radius; ++y) {
                if (!battlefield::on_map(x, y) || !clear_of_others(x, y) || !ok(field_.at(x, y))) continue;
                // Squared distance to the centre before it is cut to whole cells, so a fraction in
                // cx or cy still decides between neighbouring cells. Equal distances keep the
                // first cell found.
                const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d < best) {
                    best = d;
                    ox = x;
                    oy = y;
                }
            }
        return best < 1e9;
    }

    // Tests the spacing again because some callers pass fixed coordinates without a search. It
    // does not look at water, roads or the map edge; that is up to the caller.
    bool add(place_kind kind, const std::string& name, int x, int y) {
        if (!clear_of_others(x, y)) return false;
        chosen_.push_back({kind, name, x, y});
        return true;
    }
    // False either when no dry, free cell lies in reach or when add() refuses, and then the list
    // is unchanged.
    bool add_height(const std::string& name, double cx, double cy, int radius) {
        int x = 0, y = 0;
        return highest_near(cx, cy, radius, x, y) && add(place_kind::height, name, x, y);
    }
    // Gives out the list itself, not a copy, so a change made through it also changes what the
    // spacing test sees.
    std::vector<candidate>& chosen() { return chosen_; }

private:
    battlefield& field_;
    std::vector<candidate> chosen_;
};

bool inside_woods(double x, double y) {
    for (const woods_feature& w : battlefield_design().woods) {
        const double dx = (x - w.centre.x) / w.rx;
        const double dy = (y - w.centre.y) / w.ry;
        // A limit of 1.5 instead of 1 widens the ellipse by about 1.22 in both directions, so
        // farms stay off the edge of the woods as well.
        if (dx * dx + dy * dy < 1.5) return true;
    }
    return false;
}

// The margin is added to both radii in cells. Farms use 1.5 and the crossing scan 1.0.
bool inside_town(double x, double y, double margin) {
    const town_plan& t = battlefield_design().town;
    const double dx = (x - t.centre.x) / (t.edge_rx + margin);
    const double dy = (y - t.centre.y) / (t.edge_ry + margin);
    return dx * dx + dy * dy <= 1.0;
}

/// Cells where a family could farm: moderate, even ground near a road, clear of town and woods.
std::vector<std::pair<int, int>> farm_sites(const battlefield& field, rng& r) {
    std::vector<std::pair<int, int>> sites;
    for (int x = 2; x <= 64; ++x)
        for (int y = 2; y <= 95; ++y) {
            const cell& c = field.at(x, y);
            const int hh = field.h(x, y);
            // Heights 5 to 15 only. The lower limit also means that a farm never falls among the
            // low places when indices are dealt out.
            if (c.road != 0 || (c.feature & FEATURE_WATER) || hh < 5 || hh > 15) continue;
            if (inside_town(x, y, 1.5) || inside_woods(x, y)) continue;
            int steep = 0;
            bool road_near = false;
            bool water_next = false;
            // One pass serves two ranges: a road counts within 3 cells, while slope and water are
            // judged on the eight direct neighbours only.
            for (int dx = -3; dx <= 3; ++dx)
                for (int dy = -3; dy <= 3; ++dy) {
                    if (!battlefield::on_map(x + dx, y + dy)) continue;
                    const cell& n = field.at(x + dx, y + dy);
                    if (n.road != 0) road_near = true;
                    if (std::abs(dx) <= 1 && std::abs(dy) <= 1) {
                        steep = std::max(steep, std::abs(field.h(x + dx, y + dy) - hh));
                        if (n.feature & FEATURE_WATER) water_next = true;
                    }
                }
            if (steep > 2 || water_next) continue;
            // Away from a road a cell needs a hash of 0.7 or more, which keeps roughly three in
            // ten. The hash depends on the cell and the map seed alone, so it draws nothing from
            // r.
            if (!road_near && lattice_value(MAP_SEED + 21, x, y) < 0.7) continue;
            sites.emplace_back(x, y);
        }
    // Fisher-Yates shuffle. range() excludes its upper bound, so i - 1 may swap with itself and
    // every index stays valid. Without it the sites would be taken column by column from the west
    // and the farms would crowd there.
    for (size_t i = sites.size(); i > 1; --i) std::swap(sites[i - 1], sites[static_cast<size_t>(r.range(0, static_cast<int>(i)))]);
    return sites;
}

// Used in this order, one family per farm. The word comes from FARM_WORDS by the same counter
// modulo 8, so the fourth family gives "Dunnock Place" and the fifth "Elsworth Homestead".
const char* const FARM_FAMILIES[] = {
    "Abernay", "Bellweather", "Cotterill", "Dunnock", "Elsworth", "Farrant", "Gilchrest", "Haverly",
    "Ingleby", "Jessop", "Kettering", "Lowrie", "Mayhew", "Nettleton", "Oakshott", "Penhallow",
    "Quennell", "Ruddock", "Stavely", "Tolley", "Upjohn", "Vickery", "Whitlock", "Yelland",
    "Ashdown", "Brannock", "Crewe", "Dimmock", "Eastlake", "Fairlie", "Gosling", "Hartop",
    "Ivey", "Kimber", "Larkin", "Morrell", "Norcott", "Orde", "Pellow", "Rowntree",
    "Sallis", "Threlkeld", "Udall", "Varley", "Wardle", "Ambler", "Birtwell", "Coney",
    "Drabble", "Everard", "Fothergill", "Gammage", "Inchbald", "Kershaw", "Lumb", "Midgley",
    "Nuttall", "Ormerod", "Redfern", "Scargill", "Tattersall", "Wadsworth", "Blenkin", "Catterall"};
const char* const FARM_WORDS[] = {"Farm", "Farm", "Farm", "Place", "Homestead", "Farm", "Barn", "Farm"};

/// The buildings the battlefield view draws itself, in the order of places 52..63 and 67.
const char* const LANDMARK_NAMES[] = {
    "Quillon Farm", "Ashgrove Hall", "Threadgill Barn", "Crane Tavern", "Mortlake Farm",
    "Penrose Barn", "Sedley Barn", "Pinfold School", "Greyfield Church", "Hollin Chapel",
    "Corbet Farm", "Widdop Farm", "Fenner Farm"};
// Runs parallel to LANDMARK_NAMES: entry k is the place index of name k, so "Fenner Farm" gets 67.
// Both lists must keep the same length and order.
constexpr int LANDMARK_INDICES[] = {52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 67};

const char* const CROSSING_NAMES[] = {
    "Crane Crossroads", "Tollgate Corner", "Five Oaks Corner", "Pinfold Cross", "Weaver's Corner",
    "Hatch Crossroads", "Beggar's Cross", "Cold Spring Corner", "Whitsun Cross", "Gibbet Corner",
    "Lark Crossroads", "Tinker's Cross", "Drover's Corner", "Owlet Crossroads"};
const char* const BRIDGE_NAMES[] = {
    "Brindle Bridge", "Mill Bridge", "Lantern Bridge", "Stone Bridge", "Widow's Bridge",
    "Lower Bridge", "Tanner's Bridge", "Ferry Bridge", "Plank Bridge", "Heron Bridge"};

// Letter is index modulo 26, digit is index divided by 26, and the digit is left out below 26.
// Index 67 gives 15 and 2, so "P2". A single digit only reaches index 259.
std::string place_code(int index) {
    std::string code(1, static_cast<char>('A' + index % 26));
    if (index >= 26) code += static_cast<char>('0' + index / 26);
    return code;
}

} // namespace

bool build_places(battlefield& field) {
    const design& plan = battlefield_design();
    sitter s(field);
    rng r(MAP_SEED ^ 0x51ACE5ull);

    // The principal places, A..Z, in this exact order.
    const pt town = plan.town.centre;
    // The results of these first two calls are not tested here; the count of 26 further down
    // catches a refusal.
    s.add(place_kind::town, "Marrowdale", static_cast<int>(town.x), static_cast<int>(town.y));
    s.add_height("Tallow Ridge", 46, 48, 2);
    auto hill = [&](const char* name) {
        const hill_feature* h = find_hill(name);
        return h && s.add_height(name, h->top.x, h->top.y, 2);
    };
    auto woods = [&](const char* name) {
        const woods_feature* w = find_woods(name);
        int x = 0, y = 0;
        // Looks for the cell nearest the middle of the woods that carries neither road nor water.
        return w && s.nearest_where(w->centre.x, w->centre.y, 3,
                                    [](const cell& c) { return c.road == 0 && !(c.feature & FEATURE_WATER); }, x, y) &&
               s.add(place_kind::woods, name, x, y);
    };
    auto crossing_near = [&](const char* name, double cx, double cy) {
        int x = 0, y = 0;
        return s.nearest_where(cx, cy, 3, [](const cell& c) { return road_bit_count(c) >= 3; }, x, y) &&
               s.add(place_kind::crossing, name, x, y);
    };
    auto rail_near = [&](const char* name, double cx, double cy, place_kind kind) {
        int x = 0, y = 0;
        return s.nearest_where(cx, cy, 3, [](const cell& c) { return (c.feature & FEATURE_RAILBED) != 0; }, x, y) &&
               s.add(kind, name, x, y);
    };
    // The order of this chain fixes the letters C to Z, so a place may not be moved or inserted
    // without changing codes. && stops at the first failure, and the number printed below then
    // tells how far it got.
    bool ok = hill("Cobble Knob") && hill("Harrick's Hill") && s.add_height("Vessen Heights", 30, 11, 2) &&
              s.add_height("Thistle Ridge", 13, 46, 2) && hill("Kettle Hill") &&
              crossing_near("Ormsby Crossroads", 7, 43) && hill("Lantern Hill") && hill("Little Cobble") &&
              s.add_height("Gallow Ridge", 61, 70, 2) && hill("Saddle Knoll") && hill("Quarry Hill") &&
              hill("Fenwick Rise") && hill("Stonecutter Hill") && hill("Sorrel Hill") &&
              s.add_height("North Tallow Ridge", 44.5, 31, 2) && s.add_height("South Tallow Ridge", 47.5, 61, 2) &&
              woods("Dunmere Woods") && hill("Heron Knoll") && hill("Wickham Heights") && hill("Gorse Hill") &&
              woods("Pellow Woods") && hill("Juniper Rise") && hill("Mossback Hill") &&
              rail_near("Railway Cut", 45, 40, place_kind::height);
    if (!ok || s.chosen().size() != 26) {
        std::fprintf(stderr, "datagen: a principal place could not be sited (%zu sited)\n", s.chosen().size());
        return false;
    }

    // Secondary places: more of the heights, the woods, the town's quarters and the crossings.
    const size_t first_secondary = s.chosen().size();
    // From here to the fords a place that finds no free cell is simply left out. Earlier calls
    // have first claim on the ground, so moving a line can make a later place vanish.
    rail_near("Marrowdale Depot", 35, 40, place_kind::town);
    s.add(place_kind::town, "Marrowdale North End", 35, 42);
    s.add(place_kind::town, "Marrowdale South End", 35, 50);
    s.add(place_kind::town, "Market Row", 38, 46);
    s.add(place_kind::town, "Church Row", 32, 46);
    s.add_height("North Thistle Ridge", 11.5, 27, 2);
    s.add_height("South Thistle Ridge", 12, 66, 2);
    s.add_height("North Gallow Ridge", 60.5, 59, 2);
    s.add_height("South Gallow Ridge", 61.5, 82, 2);
    s.add_height("West Vessen Heights", 24, 9, 2);
    s.add_height("East Vessen Heights", 37, 13, 2);
    s.add_height("Tallow Gap", 49, 64, 1);
    s.add_height("Middle Tallow Ridge", 45.5, 40, 2);
    for (const char* name : {"Lantern Woods", "Thistle Woods", "Gallow Woods", "Vessen Woods", "Bramble Wood",
                             "Heron Woods", "Blackthorn Wood", "Kettle Woods", "Harrick Woods", "Gorse Woods"})
        woods(name);
    // Crossings of two roads away from the town.
    size_t crossing_name = 0;
    // Scans column by column from the west, north to south within a column, and hands out the
    // names in that order.
    for (int x = 0; x < MAP_COLUMNS; ++x)
        for (int y = 0; y < MAP_ROWS; ++y) {
            const cell& c = field.at(x, y);
            if (road_bit_count(c) < 3 || inside_town(x, y, 1.0) || (c.feature & FEATURE_WATER)) continue;
            // A name is used up only when add() accepts the cell. Neighbouring cells of the same
            // crossing are refused by the spacing and cost no name.
            if (crossing_name < std::size(CROSSING_NAMES) && s.add(place_kind::crossing, CROSSING_NAMES[crossing_name], x, y))
                ++crossing_name;
        }
    // Bridges, the mill and the ford lie low, by the water.
    size_t bridge_name = 0;
    for (int x = 0; x < MAP_COLUMNS; ++x)
        for (int y = 0; y < MAP_ROWS; ++y) {
            const cell& c = field.at(x, y);
            // Road and water in one cell is what makes a bridge here.
            if (c.road == 0 || !(c.feature & FEATURE_WATER)) continue;
            if (bridge_name < std::size(BRIDGE_NAMES) && s.add(place_kind::bridge, BRIDGE_NAMES[bridge_name], x, y))
                ++bridge_name;
        }
    {
        int x = 0, y = 0;
        // The mill and the fords want water without a road, which keeps them off the bridge cells.
        auto water = [](const cell& c) { return (c.feature & FEATURE_WATER) != 0 && c.road == 0; };
        if (s.nearest_where(23, 21, 3, water, x, y)) s.add(place_kind::bridge, "Vessen Mill", x, y);
        if (s.nearest_where(29, 52, 3, water, x, y)) s.add(place_kind::bridge, "Tanyard Ford", x, y);
        if (s.nearest_where(14, 63, 3, water, x, y)) s.add(place_kind::bridge, "Brindle Ford", x, y);
        if (s.nearest_where(34, 84, 3, water, x, y)) s.add(place_kind::bridge, "Shallows", x, y);
    }

    // Farms and the landmark buildings on good ground; landmarks first, inside the field of battle.
    auto sites = farm_sites(field, r);
    std::vector<candidate> landmarks;
    for (auto [x, y] : sites) {
        if (landmarks.size() == std::size(LANDMARK_NAMES)) break;
        // Stays well inside the map and asks for 5 cells of spacing instead of 3. Passing the
        // wider test means add() cannot refuse, so chosen().back() below is certain to be this
        // landmark.
        if (x < 8 || x > 60 || y < 10 || y > 88 || !s.clear_of_others(x, y, 5)) continue;
        const std::string name = LANDMARK_NAMES[landmarks.size()];
        s.add(place_kind::landmark, name, x, y);
        landmarks.push_back(s.chosen().back());
        s.chosen().pop_back();
        s.chosen().push_back(landmarks.back()); // keep it for the spacing test
    }
    size_t family = 0;
    for (auto [x, y] : sites) {
        // Ends at 166 places or when the 64 family names run out, whichever comes first. Sites
        // already taken by landmarks fall to the spacing test.
        if (s.chosen().size() >= MAX_PLACES || family >= std::size(FARM_FAMILIES)) break;
        if (!s.clear_of_others(x, y, 5)) continue;
        const std::string name = std::string(FARM_FAMILIES[family]) + " " + FARM_WORDS[family % std::size(FARM_WORDS)];
        ++family;
        s.add(place_kind::farm, name, x, y);
    }
    // Each landmark has a fixed index, so a missing one cannot be made up for by another place and
    // the whole run fails.
    if (landmarks.size() != std::size(LANDMARK_NAMES)) {
        std::fprintf(stderr, "datagen: only %zu landmark sites\n", landmarks.size());
        return false;
    }

    // Indices: principal places 0..25, landmarks at the building slots, then the rest in
    // order of worth: high ground first into the slots a random battle may draw from.
    field.places.clear();
    // One flag per index. Landmarks set theirs before the other places are dealt out, which is how
    // those slots stay reserved.
    std::vector<bool> used(PLACE_SLOTS, false);
    auto put = [&](const candidate& c, int index) {
        used[static_cast<size_t>(index)] = true;
        field.places.push_back({c.kind, index, c.x, c.y, c.name});
    };
    for (size_t i = 0; i < 26; ++i) put(s.chosen()[i], static_cast<int>(i));
    std::vector<candidate> rest;
    for (size_t i = first_secondary; i < s.chosen().size(); ++i) {
        const candidate& c = s.chosen()[i];
        if (c.kind == place_kind::landmark) {
            // Finds the slot by name rather than by position in the list, so the pairing with
            // LANDMARK_INDICES holds however the landmarks were sited.
            for (size_t k = 0; k < std::size(LANDMARK_NAMES); ++k)
                if (c.name == LANDMARK_NAMES[k]) put(c, LANDMARK_INDICES[k]);
        } else {
            rest.push_back(c);
        }
    }
    // Secondary places before farms (stable order), low places last.
    std::stable_sort(rest.begin(), rest.end(), [&](const candidate& a, const candidate& b) {
        auto rank = [&](const candidate& c) {
            if (c.kind == place_kind::bridge || field.h(c.x, c.y) < 5) return 2;
            return c.kind == place_kind::farm ? 1 : 0;
        };
        return rank(a) < rank(b);
    });
    // Moves upward only and skips used slots. The first place here gets 26, since 0 to 25 are
    // taken; after 51 comes 64, and after 66 comes 68, because the landmarks hold 52 to 63 and 67.
    int next = 0;
    for (const candidate& c : rest) {
        const bool low = c.kind == place_kind::bridge || field.h(c.x, c.y) < 5;
        // The first low place jumps to 104, so that low ground never gets an index a random battle
        // may draw. Slots skipped this way stay empty. The test must match rank 2 above, since it
        // relies on all low places coming last.
        if (low && next < OBJECTIVE_PLACES) next = OBJECTIVE_PLACES;
        while (next < PLACE_SLOTS && used[static_cast<size_t>(next)]) ++next;
        // Out of slots: the places still waiting, which are the lowest in rank, are dropped.
        if (next >= PLACE_SLOTS) break;
        put(c, next);
    }
    // Landmarks were put in ahead of smaller indices, so the list is sorted to make the name lines
    // follow the index.
    std::sort(field.places.begin(), field.places.end(), [](const place& a, const place& b) { return a.index < b.index; });
    for (const place& p : field.places) {
        if (p.name.size() > 23) {
            std::fprintf(stderr, "datagen: place name too long: %s\n", p.name.c_str());
            return false;
        }
    }
    return true;
}

// Later tests overwrite earlier ones: a road hides woods or houses, and water hides even the road,
// so a bridge cell shows as water until its letter is written.
std::string picture_row(const battlefield& field, int y) {
    std::string row;
    for (int x = 0; x < MAP_COLUMNS; ++x) {
        const cell& c = field.at(x, y);
        char ch = '.';
        if (field.h(x, y) >= 14) ch = '^';
        if (c.type == TYPE_FIELD) ch = ':';
        if (c.type == TYPE_ORCHARD) ch = 'o';
        if (c.type == TYPE_WOODS) ch = '%';
        if (c.type == TYPE_ROCKS) ch = '@';
        if (c.type == TYPE_HOUSES) ch = (c.feature & FEATURE_TOWN_BLOCK) ? '#' : 'h';
        if (c.road != 0) ch = (c.feature & FEATURE_PIKE) ? '=' : (c.feature & FEATURE_RAILBED) ? '-' : '+';
        if (c.feature & FEATURE_WATER) ch = '~';
        row += ch;
    }
    for (const place& p : field.places) {
        if (p.y != y) continue;
        // Marks go in after the terrain and replace it. Index 67 writes P in its own column and 2
        // in the next. At the last column there is no room for the digit, and the read-back in
        // write_names then fails.
        row[static_cast<size_t>(p.x)] = static_cast<char>('A' + p.index % 26);
        if (p.index >= 26 && p.x + 1 < MAP_COLUMNS) row[static_cast<size_t>(p.x + 1)] = static_cast<char>('0' + p.index / 26);
    }
    return row;
}

std::vector<std::pair<int, std::pair<int, int>>> decode_picture(const std::vector<std::string>& rows) {
    std::vector<std::pair<int, std::pair<int, int>>> marks;
    auto digit_at = [](const std::string& row, size_t i) { return i < row.size() && row[i] >= '0' && row[i] <= '9'; };
    for (size_t y = 0; y < rows.size(); ++y) {
        const std::string& row = rows[y];
        for (size_t c = 0; c < row.size() && c < static_cast<size_t>(MAP_COLUMNS); ++c) {
            if (row[c] < 'A' || row[c] > 'Z') continue;
            int index = row[c] - 'A';
            // The digit is looked for three columns on before the next column, and the order
            // matters. Terrain signs are never capitals or digits, so only marks can match. P
            // followed by 2 gives 15 + 2 * 26 = 67; a letter without a digit stays 0 to 25.
            if (digit_at(row, c + 3)) index += 26 * (row[c + 3] - '0');
            else if (digit_at(row, c + 1)) index += 26 * (row[c + 1] - '0');
            if (index < PLACE_SLOTS) marks.push_back({index, {static_cast<int>(c), static_cast<int>(y)}});
        }
    }
    return marks;
}

// Checks the picture before the file is opened, so a picture that fails leaves an existing names
// file alone.
bool write_names(const battlefield& field, const std::string& path) {
    std::vector<std::string> rows;
    for (int y = 0; y < MAP_ROWS; ++y) rows.push_back(picture_row(field, y));
    // The picture must read back as exactly the places it was drawn from.
    auto marks = decode_picture(rows);
    std::map<int, std::pair<int, int>> expected;
    for (const place& p : field.places) expected[p.index] = {p.x, p.y};
    std::map<int, std::pair<int, int>> got;
    for (auto& m : marks) {
        // Two marks with one index would overwrite each other in the map, so this is caught before
        // the comparison.
        if (got.count(m.first)) {
            std::fprintf(stderr, "datagen: place %d marked twice in the picture\n", m.first);
            return false;
        }
        got[m.first] = m.second;
    }
    // Comparing whole maps finds missing marks, extra marks and marks in the wrong cell alike.
    if (got != expected) {
        std::fprintf(stderr, "datagen: the place picture does not read back as drawn\n");
        return false;
    }
    // Binary mode keeps the written "\r\n" as it is; text mode on Windows would add a second
    // carriage return.
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    // The count of name lines first: a file cut after its picture, or among its names, is
    // told from a whole one by it.
    out << "*#lines " << field.places.size() << "\r\n";
    out << "* Marrowdale battlefield: the places. The picture below has one line per map row, north at\r\n"
           "* the top, one character per column: a capital letter (with the digit after it) marks a place;\r\n"
           "* ~ water, = pike, + lane, - railway bed, # town, h houses, % woods, o orchard, : fields,\r\n"
           "* @ rocks, ^ high ground, . open ground.\r\n";
    for (const std::string& row : rows) out << row << "\r\n";
    out << "* The names: a place code (letter and digit) and the name.\r\n";
    for (const place& p : field.places) {
        const std::string code = place_code(p.index);
        // A one-letter code gets a space in place of its digit, so the name starts in the third
        // column on every line.
        out << code << (code.size() == 1 ? " " : "") << p.name << "\r\n";
    }
    return static_cast<bool>(out);
}

} // namespace datagen
