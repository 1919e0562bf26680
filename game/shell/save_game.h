/** @file save_game.h Saved games: one walker that writes and reads the whole battle state, and the file around it. */
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/model/battle_tables.h"
#include "game/shell/history.h"
#include "plat/file_bounds.h"
#include "vorlak/core/result.h"

// File layout: every number a 32-bit little-endian signed integer unless given otherwise,
// records through their field writers (battle_tables_io.h), no padding between blocks.
//
//   0     128  header: "Beta 0.02", NUL, zeros (only the text up to the NUL counts on load)
//   128   4    game_clock            132  difficulty         136  player_side
//   140   4    battle_start_minute   144  battle_day  148 battle_month  152 battle_year
//   156   4    N0 = last occupied slot of side 0 + 1 (0..200)
//   160   4    N1 = the same for side 1
//   164        N0 x 436 unit records of side 0, then N1 x 436 of side 1
//   then  4    E = last scenario entry with id != -1, + 1 (0..200); E x 48 entries
//         3520 command_table (2 x 40 x 44)       200  battle_tally
//         6552 place_table (182 x 36)
//         64   scenario_title, 64 scenario_description (NUL inside; zeros after it)
//         4 x 8 scenario start minute, day, month, year; end minute, day, month, year
//         4 x 11 human_side_mask, selected_unit, view_centre x, y, zoom_level,
//              view_direction, reserved 0, reserved 0, scenario_number,
//              battle_detail_option, reserved 0
//         1024 strength_percent (2 x 512 signed bytes)   4096 initial_strength (2 x 512)
//         4    scenario_variant
//         4    H (0..HISTORY_LIMIT); H x 4 history words
//         128  award_list (16 x 8 bytes)
//         4 x 13 award_count, multiplayer_setup_word, elapsed_minutes,
//              minutes_to_scenario_end, variant_option, battle options, battle_deadline,
//              random_battle_code, pending_arrivals (4 integers), battle_mode_flags
//         4 x 4 next scenario on union win, on confederate win, minutes_left, on draw
//         4    C = custom_name_count (0..32); C x 4 keys; C x 18 names (NUL inside each)
//         4    variant_difficulty    4 lowest_difficulty
// The file ends there: a file with bytes left over, or too short for its counts, is refused.
// All 200 unit slots of a side can be stored: slot 199 is state like any other.

constexpr const char* SAVE_VERSION_TEXT = "Beta 0.02";
constexpr size_t SAVED_DESCRIPTION_BYTES = 64;
constexpr size_t SAVE_HEADER_BYTES = 128;
constexpr int32_t CUSTOM_NAME_LIMIT = 32;
constexpr size_t CUSTOM_NAME_BYTES = 18;
constexpr size_t AWARD_LIST_BYTES = 128;

constexpr int SAVE_TYPE_AUTOSAVE = 4;
constexpr int SAVE_TYPE_QUIT = 5;
constexpr int SAVE_TYPE_END = 6;

/// The saved fields that no other module keeps: the scenario's description, the detail
/// option, the awards of the battle report, the multiplayer set-up word and the custom
/// names. The report fills the awards here and reads them back after a load. The view,
/// selection, clocks, campaign numbers and difficulties of a save come from and go back
/// to their own globals.
struct saved_session_fields {
    /// The award list starts empty (scenario byte 255 in each entry): zero bytes would read
    /// as sixteen awards of scenario 0, and a battle would find no free entry for its own.
    saved_session_fields() {
        for (size_t i = 0; i < AWARD_LIST_BYTES; i += 8) award_list[i] = 255;
    }
    char scenario_description[SAVED_DESCRIPTION_BYTES] = {};
    int32_t battle_detail_option = 0;
    uint8_t award_list[AWARD_LIST_BYTES] = {};
    int32_t award_count = 0, multiplayer_setup_word = 0;
    int32_t custom_name_count = 0;
    int32_t custom_name_keys[CUSTOM_NAME_LIMIT] = {};
    char custom_names[CUSTOM_NAME_LIMIT][CUSTOM_NAME_BYTES] = {};
};
extern saved_session_fields saved_session;

/// The scenario's description as the report shows it, as much as the saved field holds
/// (cut after a whole word), zeros after it.
void fill_saved_description(char (&field)[SAVED_DESCRIPTION_BYTES]);
/// The title and description a loaded game shows: those of its own scenario file (the battle
/// or lesson under `number` whose title in some language is the saved `title`), whole and in
/// the player's language, wherever that file is there; else both as saved. The scenario's
/// other globals are left as loaded.
void take_saved_title_and_description(const char (&field)[SAVED_DESCRIPTION_BYTES], const char* title,
                                      int32_t number, bool random_battle);

/// Everything a saved game holds, copied out of the globals or read from a file before it
/// is committed, so that a damaged file never touches the running game.
struct game_snapshot;
/// Frees a snapshot (the type is large and kept out of headers).
struct game_snapshot_deleter { void operator()(game_snapshot* s) const; };
using snapshot_ptr = std::unique_ptr<game_snapshot, game_snapshot_deleter>;

/// The globals as they are now.
snapshot_ptr capture_game();
/// Overwrites the globals from a snapshot that was read and checked whole.
void commit_game(const game_snapshot& snapshot);

/// Walks the blocks of the layout above in order over a byte buffer: writing appends to
/// `bytes`; reading takes from `bytes` and checks every count, terminator and index field.
class save_walker {
public:
    save_walker(std::vector<uint8_t>& bytes, bool reading) : bytes_(bytes), reading_(reading) {}
    bool reading() const { return reading_; }
    bool failed() const { return failed_; }
    void fail() { failed_ = true; }
    size_t position() const { return pos_; }
    size_t remaining() const { return reading_ ? bytes_.size() - pos_ : 0; }
    void raw(void* data, size_t size);
    void i32(int32_t& value);
    /// A count stored before its block; reading fails when it lies outside 0..limit.
    void count(int32_t& value, int32_t limit);
    /// A fixed-size text field; reading fails when no NUL lies inside it.
    void text(char* text, size_t size);
    template <class R, class W, class Rd>
    void record(R& rec, size_t size, W writer, Rd reader) {
        if (failed_) return;
        if (!reading_) {
            const size_t at = bytes_.size();
            bytes_.resize(at + size);
            if (writer(rec, bytes_.data() + at, size) != size) failed_ = true;
            return;
        }
        if (remaining() < size || reader(bytes_.data() + pos_, size, rec) != vorlak::OK) { failed_ = true; return; }
        pos_ += size;
    }

private:
    std::vector<uint8_t>& bytes_;
    bool reading_;
    bool failed_ = false;
    size_t pos_ = 0;
};

constexpr int SERIALIZE_OK = 0;
constexpr int SERIALIZE_BAD_HEADER = 1;
constexpr int SERIALIZE_DAMAGED = 2;

/// Writes or reads one snapshot; SERIALIZE_BAD_HEADER when a read header text is not ours
/// (`found_version` then holds it), SERIALIZE_DAMAGED for any other refused file.
int serialize_game(save_walker& walker, game_snapshot& snapshot, std::string* found_version = nullptr);

/// The current game as file bytes.
std::vector<uint8_t> save_game_bytes();
/// Reads file bytes into a staging snapshot and commits them only when the whole file
/// checks out, then forgets what the file does not hold and settles the game
/// (forget_unsaved_battle_state, settle_saved_game); SERIALIZE_OK,
/// SERIALIZE_BAD_HEADER or SERIALIZE_DAMAGED.
int load_game_bytes(const uint8_t* data, size_t size, std::string* found_version = nullptr);

/// What decides the battle's course and no file holds: the computer opponent's memory
/// between assessments (forgotten: the next decision step plans afresh from the tables) and
/// the library generator (seeded from the file's bytes). Only a load calls it: after it the
/// file alone fixes how the battle goes on, so two processes loading one file play the same
/// battle. A save leaves the running battle as it is.
void settle_saved_game(const std::vector<uint8_t>& bytes);
/// The rest of what a load leaves behind of the game before it: the loop's end and verdict
/// state (the next report decides again from the tables), the quarter hour, tips, shell
/// effects and message lines.
void forget_unsaved_battle_state();
/// The generator seed a saved file gives (a hash of all its bytes).
uint32_t saved_game_seed(const std::vector<uint8_t>& bytes);
/// Why the last refused load was refused (the first value out of range, or "layout" and
/// "version"); empty after a load that was taken.
const std::string& last_load_refusal();

/// Records why a load was refused (for refusals found outside the walker).
void set_load_refusal(const std::string& why);

/// A saved game beyond its bound is refused before it is read (the bound is the file kinds' own).
using plat::SAVE_FILE_MAX_BYTES;

/// A saved game's header text as a message may show it: every control byte (line breaks,
/// tabs ...) as "?", and at most 32 characters, a longer one ending in "...".
std::string shown_save_version(const std::string& header);

/// Outcome of load_game_file.
constexpr int LOAD_OK = 1;
constexpr int LOAD_MISSING = 0;   ///< the file cannot be opened
constexpr int LOAD_DAMAGED = -1;  ///< short, too long, or a value out of range
constexpr int LOAD_OTHER_VERSION = -2;

/// Loads a saved file: LOAD_OK, or one of the refusals above (the game stays as it was).
/// `error_text`, when given, gets the message for the player in the game's language;
/// `found_version` the header text of a file of another version as it may be shown (see
/// shown_save_version; else it is left empty).
int load_game_file(const char* path, std::string* error_text = nullptr, std::string* found_version = nullptr);

/// Writes the current game to `path` without changing anything of the running battle. The
/// bytes go to a temporary of their own beside the target (a unique name, created
/// exclusively, never through a link), are flushed and synced, and the temporary is renamed
/// into place before the folder is synced: a failure never loses the previous save, and two
/// processes saving into one folder never mix their files. An existing target that its
/// owner may not write (no owner-write bit in its mode, or no write access for this user)
/// is left alone with EACCES: the rename would otherwise replace a read-only file. Returns 0
/// or the system error number (13 no write access, 28 disk full, ...).
int write_save_file(const char* path);

/// Called between writing a save's temporary and renaming it into place, with the
/// temporary's path; null normally. Lets a test interleave two processes' saves.
extern void (*save_before_rename)(const char* temp_path);

/// The proposed file name of a manual save: `side_label` (label 205 or 204), "_", the title
/// cut at its first ":", " ", the clock text and ".sav"; ":", "/", "\", "*", "?", quotes,
/// "<", ">", "|" and control characters become "_", and dots are left out (a name is kept
/// as "Latest Save" up to its first dot).
std::string default_save_name(const std::string& side_label, const char* title, const std::string& clock_text);

/// The fixed file name of save types 4, 5 and 6, or nullptr for a file the player chooses.
const char* fixed_save_name(int type);
