/** @file dialogue_script.h The briefing script language: its line kinds and commands, the markers it moves over the map, and the player that runs a script.
 *
 *  A script ("u07.dlg" for the Union side, "c07.dlg" for the Confederate side) is plain text,
 *  read line by line. What a line does is told by its first character:
 *
 *    "*" or " "   a comment
 *    "@"          a command; its letter is the second character, its arguments follow it,
 *                 decimal numbers separated by commas (positions are map cells, x 0-66,
 *                 y 0-97). Commands are ignored while the script runs silently:
 *        @A name,x,y,icon   adds a marker (name up to the comma, at most 23 characters) at a
 *                           cell with icon 0-19; at most 24 markers, a 25th is ignored
 *        @D name            hides that marker; an unknown name does nothing
 *        @E                 hides every marker
 *        @G name,x,y,icon   gives that marker a target cell and a new icon; it moves there
 *                           during the next animation
 *        @L x,y  @R x,y     target cell of the left / right pointing hand
 *        @M x,y             shows the overview map, the view centred on that cell
 *        @S [3]             next speaker: toggles between 0 and 1; "@S3" makes speaker 2
 *        @X                 the next text line draws the scene afresh
 *        @? d               waits until the narration has passed its cue point d (or has
 *                           ended); a key or click ends the wait and silences the script
 *    "?"          the yes/no question; "??" asks nobody and answers by itself
 *    ">"          a,b[,c]: next scenario after a Union victory, a Confederate victory and a
 *                 draw (-1 when c is left out)
 *    "<"          end of the yes branch: after a "no" the lines up to and including the
 *                 next "<" line are skipped
 *    "!"          the end: the rest of the line names the next script or scenario file
 *    "."          a text line with a longer pause
 *    anything else  a text line: the first draws the scene, one after commands animates them
 *
 *  Malformed commands (missing or non-numeric arguments, an unknown letter) are ignored. */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// What a script line is.
enum class script_line_kind : int32_t {
    comment,
    command,
    question,
    next_numbers,
    branch_end,
    end,
    text,
    pause_text,
    invalid,  ///< a malformed command: ignored
};

constexpr int32_t DIALOGUE_MARKER_COUNT = 24;
constexpr int32_t DIALOGUE_NAME_SIZE = 24;
constexpr int32_t DIALOGUE_ICON_COUNT = 20;
constexpr int32_t MAP_CELL_COLUMNS = 67;
constexpr int32_t MAP_CELL_ROWS = 98;

/// One line taken apart.
struct script_line {
    script_line_kind kind = script_line_kind::comment;
    char command = 0;            ///< the command's letter (upper case)
    bool ask_nobody = false;     ///< "??"
    char name[DIALOGUE_NAME_SIZE] = {};  ///< commands A, D, G
    int32_t numbers[3] = {-1, -1, -1};   ///< arguments after the name, or of ">" lines
    int32_t count = 0;           ///< numbers given
    const char* rest = "";       ///< text after the first character ("!" and "?" lines)
};

/// Takes one line apart (without its line break). Cell arguments are clamped to the map and
/// icons outside 0..19 make the command invalid.
script_line parse_script_line(const char* line);

/// One named marker of the briefing map.
struct dialogue_marker {
    char name[DIALOGUE_NAME_SIZE];
    int32_t x, y;                ///< cell; x -1 hidden
    int32_t target_x, target_y;  ///< target cell, x -1 none
    int32_t icon;
};
extern dialogue_marker dialogue_markers[DIALOGUE_MARKER_COUNT];
extern int32_t dialogue_markers_used;
/// Set while the overview map a script showed is still on the screen.
extern int32_t map_shown;

/// Hides every marker and forgets them (a script's start).
void clear_dialogue_markers();
/// Applies A, D, E or G to the marker table; false for other commands.
bool apply_marker_command(const script_line& line);

/// Animation steps of the markers and of the hands: 32 and 24, halved with option bit 10.
int32_t marker_steps();
int32_t hand_steps();
/// The cosine ease of a hand from `start` towards `target` at step t of h (t beyond h stays
/// at the target), in map units.
int32_t hand_ease(int32_t start, int32_t target, int32_t t, int32_t h);
/// A marker's place at step t of s on its straight way between two cells, in map units
/// from the cell's corner (cell * 512): it moves a little every step, not cell by cell.
int32_t marker_glide(int32_t start_cell, int32_t target_cell, int32_t t, int32_t s);
/// Hop height of a hand at step t of h: highest half way.
int32_t hand_hop(int32_t t, int32_t h);

/// The answer a question gets without asking ("??", silent, or no delay): in a campaign "n"
/// half the time, "y" otherwise; outside a campaign always "y".
char automatic_answer();

/// The next campaign name from a script's last line: from its second character, line breaks
/// removed, at most 15 characters; a name ending neither in "g" nor in "n" becomes
/// "marro" + the script's number + ".scn".
void next_name_from_end_line(const char* line, int32_t number, char* out, int32_t out_size);

/// The narration a script waits on: the test seam of the sound.
class narration {
public:
    virtual ~narration() = default;
    /// False when the file cannot be had.
    virtual bool open(const char* path) = 0;
    virtual void start() = 0;
    virtual bool playing() = 0;
    /// Cue points passed so far; -1 when unknown.
    virtual int64_t cues_passed() = 0;
    virtual void stop() = 0;
};
/// Makes the narration objects of scripts; null restores the sound engine's.
void set_narration_factory(narration* (*factory)());

/// Plays a script: 0 when it ran, 1 when its file is missing (".hlg" names fall back to
/// ".dlg"). Afterwards campaign_script_name holds the next name.
int32_t run_dialogue_script(const char* name);

/// A script's text taken apart into its lines, as the player reads them: a ^Z ends the text; a
/// line ends at LF, CR LF or a CR alone (an old Mac editor's line end, which read otherwise
/// would make the whole script one comment); byte-order marks and page ends (\f, \v) at a
/// line's start are passed over, as an editor leaves them before a line and they are no text
/// of it. Blanks stay: a blank-begun line is a comment.
void split_script_lines(std::string_view text, std::vector<std::string>& lines);
