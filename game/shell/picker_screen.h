/** @file picker_screen.h The picker's list screen: the list picture with place names, the list box, the buttons, the preview and its input. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/shell/label_spread.h"
#include "game/shell/scenario_picker.h"
#include "vorlak/dialog/listbox_item.h"
#include "vorlak/graphics/sprite.h"
#include "vorlak/graphics/surface.h"
#include "vorlak/window/window.h"

/// A principal place's name on the picker's map: the place and the box its name is written
/// in (screen pixels, right and bottom exclusive).
struct picker_place_name {
    int32_t place;
    vorlak::rect box;
};
/// The names of the places A to Z on the picker's map in font `f`: each hanging from its
/// point, kept on the map; where that would meet a name before it or one of `keep_clear`
/// (the preview's arrow and plate), beside its point within picker_name_reach(f), clear
/// where such a place is, else where it covers least.
std::vector<picker_place_name> picker_place_names(vorlak::font* f, const std::vector<label_box>& keep_clear = {});
/// How far (pixels between a name and its place's point) a name on the picker's map may
/// stand off to find room: one line of the font.
int32_t picker_name_reach(vorlak::font* f);

/// The list box of the picker: Enter, Escape and 'O' end the list before the box's own
/// first-letter search can take them.
class picker_list : public vorlak::listbox_item {
public:
    int32_t on_key_down(int32_t key) override;
};

/**
 * Owns what the list screen needs for one run of the picker (icon sprites, list picture,
 * list box) and frees all of it when it goes, on every way out.
 */
class picker_screen {
public:
    picker_screen(const picker_setup& setup, bool tutorial);
    ~picker_screen();
    picker_screen(const picker_screen&) = delete;
    picker_screen& operator=(const picker_screen&) = delete;

    /// Shows the list and runs it until a key ends it; the key (13, 27 or 'O'). The chosen
    /// row is in picker_selection.
    int32_t run_list();
    /// Tells the player that the chosen battle could not be made.
    void show_failure();

    /// One step of the preview (every PICKER_TICK_MS while the list runs).
    void preview_tick();
    /// The icon and place the preview shows now (-1 none), for tests.
    int32_t shown_icon() const { return shown_icon_; }
    int32_t shown_place() const { return shown_place_; }
    /// The places' names on the map as they stand now, and the box of the preview's arrow
    /// they keep clear of (width 0 when none is shown), for tests.
    const std::vector<picker_place_name>& shown_names() const { return names_; }
    label_box shown_arrow() const { return arrow_; }
    /// The shaded box of the preview's texts as last drawn (the names it meets are left out).
    const vorlak::rect& shown_preview_box() const { return preview_box_; }
    picker_list& list() { return list_; }
    /// Ends the list with a key, as the hooks do.
    void end_with(int32_t key) { end_key_ = key; }
    /// The picker screen that runs now, null when none.
    static picker_screen* active();

private:
    bool load_icons();
    void prepare_background();
    void fill_rows();
    void draw_heading_and_buttons();
    /// The places' names on the map, set apart from each other and the preview box.
    void draw_place_names();
    /// The box the arrow covers at a place, both of its blinking pictures (`icon` and
    /// `other`) together; width 0 when there is none.
    label_box arrow_box(int32_t icon, int32_t other, int32_t place) const;
    /// Writes the places' names on the screen, set around the arrow at `arrow` and the
    /// preview's plate; those the plate still meets are left out.
    void show_names(const label_box& arrow, const vorlak::rect& plate);
    bool meets_plate(const vorlak::rect& name) const;
    void draw_icon(int32_t icon, int32_t place);
    struct preview_line {
        std::string text;
        vorlak::font* font;
        int32_t y, colour;
    };
    /// The preview's texts and the shaded box they stand in.
    struct preview_plate {
        std::vector<preview_line> lines;
        vorlak::rect box;
    };
    preview_plate plate_for(bool random_row) const;
    void draw_plate(const preview_plate& plate);
    void build_shade_table();
    static void on_selection(int32_t value);
    static void on_activate(int32_t value);
    static int32_t on_screen_char(int32_t character, int32_t key);
    static void on_screen_click(int32_t x, int32_t y);

    picker_setup setup_;
    bool tutorial_;
    vorlak::surface icon_sheet_;
    vorlak::sprite icons_[PICKER_ORDERED_POSITIONS];
    label_box icon_ink_[PICKER_ORDERED_POSITIONS] = {};  ///< each icon's own pixels, drawn at (0, 0)
    bool icons_loaded_ = false;
    vorlak::surface back_;
    vorlak::surface plain_;  // the map without its place names, under the preview's texts
    picker_list list_;
    vorlak::window_callbacks saved_callbacks_{};
    uint8_t shade_[256] = {};
    int32_t end_key_ = 0;
    int32_t tick_ = 0;
    int32_t header_of_ = -100;  // list position whose header was read last
    bool header_ok_ = false;
    int32_t random_place_ = -1;
    int32_t random_icon_ = -1;
    int32_t shown_icon_ = -1;
    int32_t shown_place_ = -1;
    vorlak::rect preview_box_{};  ///< the shaded box of the preview texts, last drawn
    std::vector<picker_place_name> names_;        ///< the names as they stand now
    label_box arrow_{0, 0, 0, 0};                 ///< the arrow they keep clear of
    picker_screen* outer_ = nullptr;
};
