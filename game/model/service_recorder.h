/** @file service_recorder.h A seam that records what the battle model asks of the screen, shell and network, and scripts the screens' answers. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// While no screen, sound engine or session is up, the services log their calls here when
// a recorder is installed; tests install one to see what the rules asked for.

struct recorded_sound {
    int id;
    int volume;      ///< play_sound only
    int pan;         ///< play_sound only
    int pitch;
    int delay;       ///< play_sound only
    bool at_view;    ///< true for play_sound_at_view
    int32_t x;       ///< play_sound_at_view only
    int32_t y;
    int queued;      ///< play_sound_at_view only
};

struct recorded_courier_entry {
    std::string text;
    int32_t a;
    int32_t b;
    int32_t clock;
};

struct recorded_unit_update {
    int side;
    int slot;
    int keep_acks;
    int to;
};

struct service_recorder {
    std::vector<recorded_sound> sounds;
    std::vector<std::string> message_lines;
    std::vector<recorded_courier_entry> courier_entries;
    std::vector<recorded_unit_update> unit_updates;
    std::vector<std::string> context_tips;  ///< "side,slot,events"
    int shell_effects = 0;

    // Scripted answers of the front-end screens (the back-out answers by default).
    int side_choice = -1;         ///< what choose_side_screen puts in player_side
    int opponent_choice = 1;      ///< choose_opponent_and_options in a campaign
    int options_choice = 1;       ///< run_options_screen
    int load_game_choice = 1;     ///< load_game_dialog
};

/// Installs `recorder` (nullptr to stop recording); returns the previous one.
service_recorder* set_service_recorder(service_recorder* recorder);
service_recorder* current_service_recorder();

/// Installs a recorder for the life of the object.
class scoped_service_recorder {
public:
    scoped_service_recorder() : previous_(set_service_recorder(&log)) {}
    ~scoped_service_recorder() { set_service_recorder(previous_); }
    scoped_service_recorder(const scoped_service_recorder&) = delete;
    scoped_service_recorder& operator=(const scoped_service_recorder&) = delete;

    service_recorder log;

private:
    service_recorder* previous_;
};
