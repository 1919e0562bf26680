/** @file data_damage_test.cpp Damaged scenario and order-of-battle files: refused with file and line, or the battle told what they left out. */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/model/battle_tables.h"
#include "game/model/order_of_battle.h"
#include "game/model/scenario.h"
#include "game/model/scenario_reader.h"
#include "game/model/scenario_text.h"
#include "scenario_globals.h"

namespace data_damage_test {

namespace fs = std::filesystem;

const std::string HEADER = "Test\n-00A\n9:00,1,7,1850\n18:00,1,7,1850,F\nonly\nseule\neinzige\n";
const std::string UNION_LINE = "u123,10.50,20,l,4,80,x,9:00,0,A,0,12,30.25\n";
const std::string CONFEDERATE_LINE = "c100,20,30,l,4,80,x,9:00,0,A,0,0,0\n";
const std::string UNION_ARMY = "123,C,100,Iron Brigade,R\n123,I,300,2nd Foot,R\n";
const std::string CONFEDERATE_ARMY = "100,C,100,Good,R\n";

// The armies and the scenario are read from the current folder: a fresh one per test.
class data_damage : public ::testing::Test {
protected:
    void SetUp() override {
        reset_scenario_globals(1234);
        for (place_record& p : place_table) p.x = -1;
        old_cwd_ = fs::current_path();
        std::string templ = (fs::temp_directory_path() / "marro-damage-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        fs::current_path(dir_);
        put("obu.txt", UNION_ARMY);
        put("obc.txt", CONFEDERATE_ARMY);
        clear_data_error();
        // A pipe would hold a blocking read for ever: the alarm fails the test instead.
        ::alarm(60);
    }
    void TearDown() override {
        ::alarm(0);
        fs::current_path(old_cwd_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static void put(const char* name, const std::string& bytes) {
        fs::remove(name);
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static int32_t taken() {
        int32_t n = 0;
        while (n < SCENARIO_ENTRY_COUNT && scenario_unit_list[n].side != 255) ++n;
        return n;
    }
    fs::path dir_, old_cwd_;
};

enum class make { bytes, sparse, fifo, folder };

struct damage_case {
    const char* what;
    const char* file;  ///< the file damaged: "obu.txt" or "marro07.scn"
    make how;
    std::string bytes;        ///< its bytes (make::bytes), or its size (make::sparse)
    vorlak::result expected;  ///< of load_scenario
    const char* error;        ///< the refusal starts so ("" when none)
};

std::vector<damage_case> cases() {
    const std::string scenario = HEADER + UNION_LINE + CONFEDERATE_LINE;
    const std::string big = std::to_string(DATA_TEXT_MAX_BYTES + 1);
    return {
        {"whole files", "obu.txt", make::bytes, UNION_ARMY, vorlak::OK, ""},
        {"an end-of-text mark that ends the file", "obu.txt", make::bytes, UNION_ARMY + "\x1a\x1a", vorlak::OK, ""},
        {"an end-of-text mark inside an army", "obu.txt", make::bytes,
         "123,C,100,Iron Brigade,R\n\x1a" "123,I,300,2nd Foot,R\n", vorlak::INVALID_TEXT,
         "obu.txt:2: an end-of-text mark (byte 0x1A) in the middle of the file"},
        {"a NUL byte inside an army line", "obu.txt", make::bytes,
         std::string("123,C,100,Iron Brigade,R\n123,I,300,2nd\0Foot,R\n", 46), vorlak::INVALID_TEXT,
         "obu.txt:2: a byte 0x00 that cannot stand in a text file"},
        {"an army cut short", "obu.txt", make::bytes, "123,C,100,Iron Brigade,R\n123,I,300,2nd Foot,R",
         vorlak::INVALID_TEXT, "obu.txt:2: the file ends inside this line: it was cut short"},
        {"an army larger than any", "obu.txt", make::sparse, big, vorlak::INVALID_TEXT,
         "obu.txt:0: cannot be read: it is larger than any file of its kind"},
        {"an army that is a pipe", "obu.txt", make::fifo, "", vorlak::INVALID_TEXT,
         "obu.txt:0: cannot be read: it is a pipe or a device, not a file"},
        {"an army that is a folder", "obu.txt", make::folder, "", vorlak::INVALID_TEXT,
         "obu.txt:0: cannot be read: it is a folder, not a file"},
        {"a scenario cut inside a unit line", "marro07.scn", make::bytes, HEADER + UNION_LINE + "c100,20,30,l,4,8",
         vorlak::INVALID_TEXT, "marro07.scn:9: the file ends inside this line: it was cut short"},
        {"an end-of-text mark inside a scenario", "marro07.scn", make::bytes,
         HEADER + UNION_LINE + "\x1a" + CONFEDERATE_LINE, vorlak::INVALID_TEXT,
         "marro07.scn:9: an end-of-text mark (byte 0x1A) in the middle of the file"},
        {"a scenario of 300 MB", "marro07.scn", make::sparse, std::to_string(300 << 20), vorlak::INVALID_TEXT,
         "marro07.scn:0: cannot be read: it is larger than any file of its kind"},
        {"a scenario that is a pipe", "marro07.scn", make::fifo, "", vorlak::INVALID_TEXT,
         "marro07.scn:0: cannot be read: it is a pipe or a device, not a file"},
        // Our own scenarios say how many body lines they hold: one cut at a line end is told.
        {"a counted scenario whole", "marro07.scn", make::bytes,
         "*#lines 3\n" + scenario + "T,10,10\n", vorlak::OK, ""},
        {"a counted scenario cut at a line end", "marro07.scn", make::bytes, "*#lines 3\n" + scenario,
         vorlak::INVALID_TEXT, "marro07.scn:10: the file says it holds 3 body lines but 2 were found: it was cut short"},
        {"a counted scenario cut inside its variant names", "marro07.scn", make::bytes,
         "*#lines 2\nTest\n-00A\n9:00,1,7,1850\n18:00,1,7,1850,F\nonly\n", vorlak::INVALID_TEXT,
         "marro07.scn:6: the file says it holds 2 body lines but 0 were found: it was cut short"},
        {"a counted scenario whose unit line became a comment", "marro07.scn", make::bytes,
         "*#lines 2\n" + HEADER + "*" + UNION_LINE.substr(1) + CONFEDERATE_LINE, vorlak::INVALID_TEXT,
         "marro07.scn:10: the file says it holds 2 body lines but 1 were found: it was cut short"},
        {"a damaged line count", "marro07.scn", make::bytes, "*#lines two\n" + scenario, vorlak::INVALID_TEXT,
         "marro07.scn:1: the line count at the head of the file is damaged"},
        // Nothing that comes before the count hides it.
        {"a counted scenario cut, an empty line before its count", "marro07.scn", make::bytes,
         "\r\n*#lines 3\n" + scenario, vorlak::INVALID_TEXT,
         "marro07.scn:11: the file says it holds 3 body lines but 2 were found: it was cut short"},
        {"a counted scenario cut, blank lines before its count", "marro07.scn", make::bytes,
         " \t \n\n*#lines 3\n" + scenario, vorlak::INVALID_TEXT,
         "marro07.scn:12: the file says it holds 3 body lines but 2 were found: it was cut short"},
        {"a counted scenario cut, its count begun with blanks", "marro07.scn", make::bytes,
         "   *#lines 3\n" + scenario, vorlak::INVALID_TEXT,
         "marro07.scn:10: the file says it holds 3 body lines but 2 were found: it was cut short"},
        {"a counted scenario cut, a comment above its count", "marro07.scn", make::bytes,
         "* edited by hand\n*#lines 3\n" + scenario, vorlak::INVALID_TEXT,
         "marro07.scn:11: the file says it holds 3 body lines but 2 were found: it was cut short"},
        {"a counted scenario cut, a blank-begun line above its count", "marro07.scn", make::bytes,
         "  notes\n*#lines 3\n" + scenario, vorlak::INVALID_TEXT,
         "marro07.scn:11: the file says it holds 3 body lines but 2 were found: it was cut short"},
        {"a damaged count under a comment", "marro07.scn", make::bytes, "* edited\n*#lines 3x\n" + scenario,
         vorlak::INVALID_TEXT, "marro07.scn:2: the line count at the head of the file is damaged"},
        {"a counted scenario whole under a comment", "marro07.scn", make::bytes,
         "\n* edited by hand\n*#lines 2\n" + scenario, vorlak::OK, ""},
        // A count below the title is no count: the title is the file's first line of content.
        {"a count line among the body lines is a comment", "marro07.scn", make::bytes,
         HEADER + "*#lines 9\n" + UNION_LINE + CONFEDERATE_LINE, vorlak::OK, ""},
        // The armies carry a count of their unit lines too.
        {"a counted army whole", "obu.txt", make::bytes, "*#lines 2\n" + UNION_ARMY, vorlak::OK, ""},
        {"a counted army cut at a line end", "obu.txt", make::bytes, "*#lines 2\n123,C,100,Iron Brigade,R\n",
         vorlak::INVALID_TEXT, "obu.txt:2: the file says it holds 2 unit lines but 1 were found: it was cut short"},
        {"a counted army cut, a comment above its count", "obu.txt", make::bytes,
         "* the army\n  \n*#lines 2\n123,C,100,Iron Brigade,R\n", vorlak::INVALID_TEXT,
         "obu.txt:4: the file says it holds 2 unit lines but 1 were found: it was cut short"},
        {"a counted army cut, its count begun with blanks", "obu.txt", make::bytes,
         "  *#lines 2\n123,C,100,Iron Brigade,R\n", vorlak::INVALID_TEXT,
         "obu.txt:2: the file says it holds 2 unit lines but 1 were found: it was cut short"},
        {"a counted army whose regiment became a comment", "obu.txt", make::bytes,
         "*#lines 2\n123,C,100,Iron Brigade,R\n*123,I,300,2nd Foot,R\n", vorlak::INVALID_TEXT,
         "obu.txt:2: the file says it holds 2 unit lines but 1 were found: it was cut short"},
        {"a counted army with a line too many", "obu.txt", make::bytes,
         "*#lines 1\n" + UNION_ARMY, vorlak::INVALID_TEXT,
         "obu.txt:3: the file says it holds 1 unit lines but 2 were found: it is damaged"},
        {"a damaged army count", "obc.txt", make::bytes, "*#lines\n" + CONFEDERATE_ARMY, vorlak::INVALID_TEXT,
         "obc.txt:1: the line count at the head of the file is damaged"},
        // Page ends and byte-order marks before the count are no line either.
        {"a counted scenario cut, a form feed before its count", "marro07.scn", make::bytes,
         "\f*#lines 3\n" + scenario, vorlak::INVALID_TEXT,
         "marro07.scn:10: the file says it holds 3 body lines but 2 were found: it was cut short"},
        {"a counted scenario cut, two byte-order marks and a tab before its count", "marro07.scn", make::bytes,
         "\xEF\xBB\xBF\xEF\xBB\xBF\t*#lines 3\n" + scenario, vorlak::INVALID_TEXT,
         "marro07.scn:10: the file says it holds 3 body lines but 2 were found: it was cut short"},
        {"a counted army cut, a vertical tab before its count", "obu.txt", make::bytes,
         "\v*#lines 2\n123,C,100,Iron Brigade,R\n", vorlak::INVALID_TEXT,
         "obu.txt:2: the file says it holds 2 unit lines but 1 were found: it was cut short"},
        {"a counted army whole after two byte-order marks", "obu.txt", make::bytes,
         "\xEF\xBB\xBF\xEF\xBB\xBF*#lines 2\n" + UNION_ARMY, vorlak::OK, ""},
        // A unit line whose side letter was damaged is no comment: it is refused.
        {"a unit line begun with x", "marro07.scn", make::bytes, HEADER + "x" + UNION_LINE.substr(1) + CONFEDERATE_LINE,
         vorlak::INVALID_TEXT, "marro07.scn:8: a line of 13 fields begins with no side letter"},
        {"a unit line begun with -1", "marro07.scn", make::bytes, HEADER + "-1" + UNION_LINE.substr(1) + CONFEDERATE_LINE,
         vorlak::INVALID_TEXT, "marro07.scn:8: a line of 13 fields begins with no side letter"},
        {"a unit line begun with FFF", "marro07.scn", make::bytes, HEADER + "FFF" + UNION_LINE.substr(4) + CONFEDERATE_LINE,
         vorlak::INVALID_TEXT, "marro07.scn:8: a line of 13 fields begins with no side letter"},
        {"a unit line begun with zz", "marro07.scn", make::bytes, HEADER + "zz" + UNION_LINE.substr(1) + CONFEDERATE_LINE,
         vorlak::INVALID_TEXT, "marro07.scn:8: a line of 13 fields begins with no side letter"},
        {"a unit line begun with byte 0xE9", "marro07.scn", make::bytes,
         HEADER + "\xE9" + UNION_LINE.substr(1) + CONFEDERATE_LINE, vorlak::INVALID_TEXT,
         "marro07.scn:8: a line of 13 fields begins with no side letter"},
        {"a unit line without side and id", "marro07.scn", make::bytes,
         HEADER + UNION_LINE.substr(4) + CONFEDERATE_LINE, vorlak::INVALID_TEXT,
         "marro07.scn:8: a line of 13 fields begins with no side letter"},
        {"a variant mask without a digit", "marro07.scn", make::bytes,
         HEADER + "u123,10.50,20,l,4,80,zz,9:00,0,A,0,12,30.25\n" + CONFEDERATE_LINE, vorlak::INVALID_TEXT,
         "marro07.scn:8: the unit line's variant mask \"zz\" holds no digit"},
        {"an empty variant mask", "marro07.scn", make::bytes,
         HEADER + "u123,10.50,20,l,4,80, ,9:00,0,A,0,12,30.25\n" + CONFEDERATE_LINE, vorlak::INVALID_TEXT,
         "marro07.scn:8: the unit line's variant mask \" \" holds no digit"},
        {"a variant mask whose digit follows its end", "marro07.scn", make::bytes,
         HEADER + "u123,10.50,20,l,4,80,X.5,9:00,0,A,0,12,30.25\n" + CONFEDERATE_LINE, vorlak::INVALID_TEXT,
         "marro07.scn:8: the unit line's variant mask \"X.5\" holds no digit"},
        {"variant masks of -1, 0F and xx", "marro07.scn", make::bytes,
         HEADER + "u123,10.50,20,l,4,80,-1,9:00,0,A,0,12,30.25\nu123,10.50,20,l,4,80,0F,9:00,0,A,0,12,30.25\n" +
             "c100,20,30,l,4,80,xx,9:00,0,A,0,0,0\n",
         vorlak::OK, ""},
        {"a scenario with a byte-order mark", "marro07.scn", make::bytes, "\xEF\xBB\xBF" + scenario, vorlak::OK, ""},
        // Army files: lone CR line ends and an army of nothing are refused naming the army.
        {"an army of lone CR line ends", "obu.txt", make::bytes, "123,C,100,Iron Brigade,R\r123,I,300,2nd Foot,R\r",
         vorlak::INVALID_TEXT, "obu.txt:1: a line ends in a lone CR (byte 0x0D) without its LF"},
        {"an empty army", "obc.txt", make::bytes, "", vorlak::INVALID_TEXT,
         "obc.txt:0: the order-of-battle file holds no unit: it is empty or damaged"},
        {"an army of comments only", "obc.txt", make::bytes, "* the army\n", vorlak::INVALID_TEXT,
         "obc.txt:0: the order-of-battle file holds no unit: it is empty or damaged"},
        {"an army with a byte-order mark", "obu.txt", make::bytes, "\xEF\xBB\xBF* the army\n" + UNION_ARMY, vorlak::OK, ""},
    };
}

TEST_F(data_damage, a_damaged_file_is_refused_with_its_file_and_line) {
    for (const damage_case& c : cases()) {
        SCOPED_TRACE(c.what);
        put("obu.txt", UNION_ARMY);
        put("obc.txt", CONFEDERATE_ARMY);
        put("marro07.scn", HEADER + UNION_LINE + CONFEDERATE_LINE);
        fs::remove(c.file);
        if (c.how == make::bytes) put(c.file, c.bytes);
        if (c.how == make::sparse) {
            put(c.file, "");
            ASSERT_EQ(::truncate(c.file, std::stoll(c.bytes)), 0);
        }
        if (c.how == make::fifo) {
            ASSERT_EQ(::mkfifo(c.file, 0644), 0);
        }
        if (c.how == make::folder) fs::create_directory(c.file);
        clear_data_error();
        EXPECT_EQ(load_scenario("marro07.scn", false), c.expected) << last_data_error();
        EXPECT_EQ(last_data_error().rfind(c.error, 0), 0u) << last_data_error();
        if (c.expected != vorlak::OK) {
            EXPECT_EQ(taken(), 0) << "no line waits for an army that cannot come";
        }
        if (std::string(c.file) != "marro07.scn") {
            // The army read alone (as the random battle and the deployment read it) says the same.
            std::vector<oob_record> records;
            clear_data_error();
            EXPECT_EQ(load_oob(c.file, records), c.expected);
            EXPECT_EQ(last_data_error().rfind(c.error, 0), 0u) << last_data_error();
        }
        fs::remove_all(c.file);
    }
}

// A single bad line keeps the rule it has always had (missing fields read as 0, a line whose
// id the army lacks deploys nothing); the battle goes on and the player is told what was lost.
TEST_F(data_damage, what_a_bad_line_leaves_out_is_noted_for_the_player) {
    // An id of the number's form that the army lacks (one not of its form is refused).
    const std::string damaged_id = "u1E3,10.50,20,l,4,80,x,9:00,0,A,0,12,30.25\n";
    const std::string short_line = "c100,20,30,l,4,80,x,9:00,0,A,0,0\n";
    put("marro07.scn", HEADER + UNION_LINE + damaged_id + short_line);
    ASSERT_EQ(load_scenario("marro07.scn", false), vorlak::OK) << last_data_error();
    EXPECT_EQ(taken(), 3);
    const std::vector<std::string> want = {
        "marro07.scn:10: the unit line has 12 of its 13 fields: the missing ones read as 0",
        "marro07.scn:9: no unit of obu.txt has the id 1E3: the line and the units it would bring are left out",
    };
    EXPECT_EQ(left_out_notes(), want);
    EXPECT_EQ(left_out_count(), 2);

    // Read again whole, the notes are of this reading only; a header alone keeps them.
    put("marro07.scn", HEADER + UNION_LINE + CONFEDERATE_LINE);
    ASSERT_EQ(load_scenario("marro07.scn", true), vorlak::OK);
    EXPECT_EQ(left_out_count(), 2);
    ASSERT_EQ(load_scenario("marro07.scn", false), vorlak::OK);
    EXPECT_EQ(left_out_notes(), std::vector<std::string>{});
}

// A unit line's number fields read as the file's numbers when they are written in their form:
// the mask's hexadecimal digits ('x' all four bits, -1 always), a coordinate's hundredths, a
// time's quarter hours, "0x" in a decimal field, blanks around a field.
TEST_F(data_damage, well_formed_unit_fields_read_as_the_files_numbers) {
    const struct {
        const char* line;
        int32_t mask, x, facing, strength, arrival;
    } cases[] = {
        {"u123,10.50,20,l,4,80,aB,9:00,0,A,0,12,30.25", 0xAB, 10 * 512 + 256 + 256, 4, 80, 540},
        {"u123,10.50,20,l,4,80,-1,8:2,0,A,0,12,30.25", -1, 10 * 512 + 256 + 256, 4, 80, 510},
        {"u123,10,20,l,0x1F,80,x,8:30,0,A,0,12,30.25", 15, 10 * 512 + 256, 15, 80, 510},
        {"u123, 10.50 ,20,l, 4 ,\t80,xx ,9:00,0,A,0,12,30.25", 0xFF, 10 * 512 + 256 + 256, 4, 80, 540},
        {"u123,10.50,20,l,4,80,12345678,9:00,0,A,0,12,30.25", 0x12345678, 10 * 512 + 256 + 256, 4, 80, 540},
        {"u123,10.50,20,l,-4,100,0F,9:00,0,A,0,0,0", 0x0F, 10 * 512 + 256 + 256, 12, 100, 540},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The Union's own line with mask -1 keeps a Union unit coming whatever the drawn variant.
        put("marro07.scn", HEADER + c.line + "\n" + UNION_LINE + CONFEDERATE_LINE);
        ASSERT_EQ(load_scenario("marro07.scn", false), vorlak::OK) << last_data_error();
        ASSERT_EQ(taken(), 3);
        const scenario_unit_entry& e = scenario_unit_list[0];
        EXPECT_EQ(e.variant_mask, c.mask);
        EXPECT_EQ(e.x, c.x);
        EXPECT_EQ(e.facing, c.facing);
        EXPECT_EQ(e.strength, c.strength);
        EXPECT_EQ(e.arrival_minute, c.arrival);
    }
}

/// The scenario of one Union line, a test line of the given side with one field changed, and
/// the Confederate line; the test line is line 9.
std::string scenario_with_field(const char* side, size_t field, const char* text) {
    std::vector<std::string> f = {"123", "10.50", "20", "l", "4", "80", "x", "9:00", "0", "A", "0", "12", "30.25"};
    f[field] = text;
    std::string line = side + f[0];
    for (size_t i = 1; i < f.size(); ++i) line += "," + f[i];
    return HEADER + UNION_LINE + line + "\n" + CONFEDERATE_LINE;
}

// A number field that is not written in its form would still read as some number: a mask
// with a 'G' (16, which carries into the next variant's digit) or a letter the number syntax
// passes over gives the line to other variants or to none; a blank or a sign among the
// digits, a second separator, a letter in a coordinate move or time it. Each is refused with
// its file and line, whether the draw would have taken the line or not, and nothing of the
// scenario is kept.
TEST_F(data_damage, a_unit_field_that_is_no_number_of_its_form_is_refused) {
    struct field_case {
        size_t field;  ///< after the side letter: 0 id, 1-2 place, 4 facing, 5 strength, 6 mask ...
        const char* text;
        const char* name;  ///< as the refusal names the field
    };
    const field_case cases[] = {
        // Masks (hexadecimal digits, one a variant).
        {6, "G", "variant mask"}, {6, "1G", "variant mask"}, {6, "gz", "variant mask"}, {6, "X1", "variant mask"},
        {6, "2 1", "variant mask"}, {6, "F-", "variant mask"}, {6, "0F.", "variant mask"}, {6, "0.F", "variant mask"},
        {6, "0F;", "variant mask"}, {6, "0Fh", "variant mask"}, {6, "-", "variant mask"},
        {6, "O", "variant mask"},
        // Ids (hexadecimal), places and destinations (cells with hundredths).
        {0, "1Z3", "id"}, {0, "12G", "id"}, {0, "1 23", "id"}, {0, "", "id"}, {1, "1O.50", "x"},
        {1, "10.5O", "x"}, {2, "2O", "y"}, {1, "10,50", "facing"}, {1, "10:50", "x"}, {1, "10.50.5", "x"},
        {11, "l2", "destination x"}, {12, "30.2S", "destination y"}, {12, "", "destination y"},
        // Decimal numbers: facing, strength, spread, reserve.
        {4, "4A", "facing"}, {4, "1-2", "facing"}, {5, "8O", "strength"}, {5, "80%", "strength"},
        {5, "1 00", "strength"}, {5, "B0", "strength"}, {8, "99.", "spread"}, {8, "x", "spread"},
        {10, "l", "reserve"}, {10, "2OO", "reserve"},
        // Times of day.
        {7, "9;00", "arrival"}, {7, "9:0O", "arrival"}, {7, "9:00:10", "arrival"}, {7, "9.00", "arrival"},
        {7, "", "arrival"},
    };
    for (const field_case& c : cases) {
        for (const char* side : {"u", "U"}) {
            SCOPED_TRACE(std::string(side) + " field " + std::to_string(c.field) + " \"" + c.text + "\"");
            // "10,50" makes a field more, and the formation letter lands in the facing.
            put("marro07.scn", scenario_with_field(side, c.field, c.text));
            clear_data_error();
            EXPECT_EQ(load_scenario("marro07.scn", false), vorlak::INVALID_TEXT);
            const std::string want = std::string("marro07.scn:9: the unit line's ") + c.name + " \"";
            EXPECT_EQ(last_data_error().rfind(want, 0), 0u) << last_data_error();
            EXPECT_EQ(taken(), 0) << "nothing of a refused scenario is kept";
        }
    }
}

// Values each in their form that no battle can hold: a strength of no men or more than the
// byte it is kept in, an arrival at no time of a clock. Refused with file and line whether the
// draw takes the line or not; the values at the edge of what a battle holds are read.
TEST_F(data_damage, a_unit_value_no_battle_can_hold_is_refused) {
    const struct {
        size_t field;  ///< after the side letter: 5 strength, 7 arrival
        const char* text;
        const char* refusal;  ///< the refusal starts so; nullptr: read, the value below
        int32_t value;        ///< strength or arrival minute as read
    } cases[] = {
        {5, "-1", "the unit line's strength \"-1\" is outside 1..255 percent", 0},
        {5, "0", "the unit line's strength \"0\" is outside 1..255 percent", 0},
        {5, "256", "the unit line's strength \"256\" is outside 1..255 percent", 0},
        {5, "300", "the unit line's strength \"300\" is outside 1..255 percent", 0},
        {5, "0x100", "the unit line's strength \"0x100\" is outside 1..255 percent", 0},
        {7, "25:00", "the unit line's arrival \"25:00\" is no time of day", 0},
        {7, "24:00", "the unit line's arrival \"24:00\" is no time of day", 0},
        {7, "14:99", "the unit line's arrival \"14:99\" is no time of day", 0},
        {7, "9:60", "the unit line's arrival \"9:60\" is no time of day", 0},
        {5, "1", nullptr, 1},
        {5, "255", nullptr, 255},
        {7, "0:00", nullptr, 0},  // before the start: there at the start
        {7, "23:59", nullptr, 18 * 60 - 15},  // after the end: kept to the battle's last quarter
        {7, "-1:00", nullptr, 9},  // a time below 0 takes the start line's hour
    };
    for (const auto& c : cases) {
        for (const char* side : {"u", "U"}) {
            SCOPED_TRACE(std::string(side) + " field " + std::to_string(c.field) + " \"" + c.text + "\"");
            put("marro07.scn", scenario_with_field(side, c.field, c.text));
            clear_data_error();
            if (c.refusal) {
                EXPECT_EQ(load_scenario("marro07.scn", false), vorlak::INVALID_TEXT);
                EXPECT_EQ(last_data_error().rfind(std::string("marro07.scn:9: ") + c.refusal, 0), 0u)
                    << last_data_error();
                EXPECT_EQ(taken(), 0) << "nothing of a refused scenario is kept";
                continue;
            }
            // A capital line alone may be drawn out, and when taken drops the line after it.
            if (side[0] == 'U') continue;
            ASSERT_EQ(load_scenario("marro07.scn", false), vorlak::OK) << last_data_error();
            ASSERT_EQ(taken(), 3);
            const scenario_unit_entry& e = scenario_unit_list[1];
            EXPECT_EQ(c.field == 5 ? e.strength : e.arrival_minute, c.value);
        }
    }
}

// A variant mask of 0 brings its line at no level in no variant: the line is switched off. It
// is told, and it takes no other line with it: its capital partner comes every time, and a
// line chained to it by spread 99 arrives at its time.
TEST_F(data_damage, a_line_of_mask_0_is_left_out_alone) {
    const std::string off = "U123,10.50,20,l,4,80,0,10:00,0,A,0,12,30.25\n";
    const std::string partner = "U123,11,20,l,4,80,x,9:00,0,A,0,12,30.25\n";
    const std::string chained = "u123,12,20,l,4,80,x,9:00,99,A,0,12,30.25\n";
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        reset_scenario_globals(seed);
        // A lower-case line between two alternatives leaves their draw as it was.
        put("marro07.scn", HEADER + off + chained + partner + CONFEDERATE_LINE);
        ASSERT_EQ(load_scenario("marro07.scn", false), vorlak::OK) << last_data_error();
        ASSERT_EQ(taken(), 3) << "the chained line, the partner and the other side's";
        EXPECT_EQ(scenario_unit_list[0].x, 12 * 512 + 256);
        EXPECT_EQ(scenario_unit_list[0].arrival_minute, 600) << "chained to the switched-off line's 10:00";
        EXPECT_EQ(scenario_unit_list[1].x, 11 * 512 + 256) << "the partner comes every time";
        EXPECT_EQ(left_out_notes(), std::vector<std::string>{"marro07.scn:8: the unit line's variant mask is 0: it "
                                                             "comes at no level in no variant and is left out"});
    }
}

// Wherever a switched-off line stands in a pair, the pair ends with it: its partner comes on
// every draw, first or second, and the next pair and the line after it are read as if the
// switched-off line were not there. Over many seeds, since the draw for a pair's first line
// decides which way the pairing goes.
TEST_F(data_damage, a_switched_off_line_takes_no_line_with_it_wherever_it_stands_in_a_pair) {
    auto unit = [](int32_t cell, const char* mask) {
        return "U123," + std::to_string(cell) + ",20,l,4,80," + mask + ",9:00,0,A,0,0,0\n";
    };
    const struct position_case {
        const char* what;
        std::string pair;            ///< the two lines of the first pair, at file lines 8 and 9
        std::vector<int32_t> comes;  ///< cells of the first pair's lines that come, each every time
        int32_t file_line;           ///< the file line the one that comes is told by, 0 none
    } positions[] = {
        {"first line off", unit(10, "0") + unit(11, "x"), {11}, 9},
        {"second line off", unit(10, "x") + unit(11, "0"), {10}, 8},
        {"both lines off", unit(10, "0") + unit(11, "00"), {}, 0},
    };
    const std::string next_pair = unit(12, "x") + unit(13, "x");
    for (const position_case& p : positions) {
        bool seen[2] = {false, false};  // the next pair's first and second line
        for (uint32_t seed = 1; seed <= 64; ++seed) {
            SCOPED_TRACE(std::string(p.what) + ", seed " + std::to_string(seed));
            reset_scenario_globals(seed);
            put("marro07.scn", HEADER + p.pair + next_pair + CONFEDERATE_LINE);
            ASSERT_EQ(load_scenario("marro07.scn", false), vorlak::OK) << last_data_error();
            std::vector<int32_t> first_pair, second_pair;
            int32_t confederates = 0;
            for (int32_t i = 0; i < taken(); ++i) {
                const scenario_unit_entry& e = scenario_unit_list[i];
                if (e.side == 1) {
                    ++confederates;
                    continue;
                }
                const int32_t cell = e.x / 512;
                if (cell < 12) {
                    first_pair.push_back(cell);
                    EXPECT_EQ(scenario_unit_file_line[i], p.file_line) << "the line it came from";
                } else {
                    second_pair.push_back(cell);
                }
            }
            EXPECT_EQ(first_pair, p.comes);
            ASSERT_EQ(second_pair.size(), 1u) << "exactly one line of the next pair";
            seen[second_pair[0] - 12] = true;
            EXPECT_EQ(confederates, 1) << "the line after the pairs";
        }
        EXPECT_TRUE(seen[0] && seen[1]) << p.what << ": the next pair is drawn as any other";
    }
}

// A pair whose first line the draw dropped ends with its second: the dropped line is
// forgotten there. A later pair of two switched-off lines then brings nothing, however the
// first pair was drawn.
TEST_F(data_damage, a_dropped_line_is_forgotten_when_its_pair_ends) {
    auto unit = [](int32_t cell, const char* mask) {
        return "U123," + std::to_string(cell) + ",20,l,4,80," + mask + ",9:00,0,A,0,0,0\n";
    };
    const std::string pairs = unit(10, "x") + unit(11, "x") + unit(12, "0") + unit(13, "0");
    bool seen[2] = {false, false};  // the first pair's first and second line
    for (uint32_t seed = 1; seed <= 64; ++seed) {
        SCOPED_TRACE(seed);
        reset_scenario_globals(seed);
        put("marro07.scn", HEADER + pairs + CONFEDERATE_LINE);
        ASSERT_EQ(load_scenario("marro07.scn", false), vorlak::OK) << last_data_error();
        std::vector<int32_t> cells;
        for (int32_t i = 0; i < taken(); ++i)
            if (scenario_unit_list[i].side == 0) cells.push_back(scenario_unit_list[i].x / 512);
        ASSERT_EQ(cells.size(), 1u) << "one line of the first pair, none of the switched-off one";
        ASSERT_TRUE(cells[0] == 10 || cells[0] == 11) << cells[0];
        seen[cells[0] - 10] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]) << "both ways of the first pair's draw were tried";
}

// A pair's first line that only comes because its partner is switched off is read as any
// line the draw takes: off the map, it is refused at its own file line, on every draw.
TEST_F(data_damage, a_first_line_taken_for_a_switched_off_partner_is_checked_as_any_other) {
    const std::string pair = "U123,200,20,l,4,80,x,9:00,0,A,0,0,0\nU123,11,20,l,4,80,0,9:00,0,A,0,0,0\n";
    for (uint32_t seed = 1; seed <= 64; ++seed) {
        SCOPED_TRACE(seed);
        reset_scenario_globals(seed);
        put("marro07.scn", HEADER + pair + CONFEDERATE_LINE);
        clear_data_error();
        EXPECT_EQ(load_scenario("marro07.scn", false), vorlak::INVALID_TEXT);
        EXPECT_EQ(last_data_error(), "marro07.scn:8: the unit line's deployment point is off the map");
    }
}

// Hand-made lines as an editor leaves them: a line cut after its mask (the missing fields
// read as 0 and the player is told), a name after the last field, a trailing comma before the
// name; each keeps its unit.
TEST_F(data_damage, hand_made_unit_lines_keep_their_units) {
    const char* lines[] = {
        "u123,10.50,20,l,4,80,-1",
        "u123,10.50,20,l,4,80,-1,9:00,0,A,0,12,30.25,Colonel Ashby",
        "u123,10.50,20,l,4,80,-1,9:00,0,A,0,12,30.25,",
        "u123 ,10.50,20,Marching,4,80,-1,9:00,0,Attack,0,12,30.25",
    };
    for (const char* l : lines) {
        SCOPED_TRACE(l);
        put("marro07.scn", HEADER + l + "\n" + UNION_LINE + CONFEDERATE_LINE);
        ASSERT_EQ(load_scenario("marro07.scn", false), vorlak::OK) << last_data_error();
        EXPECT_EQ(taken(), 3);
        EXPECT_EQ(scenario_unit_list[0].id, 0x123);
        EXPECT_EQ(scenario_unit_list[0].variant_mask, -1);
    }
}

}  // namespace data_damage_test
