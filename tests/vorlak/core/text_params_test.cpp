/** @file text_params_test.cpp Placeholders filled from the text parameter slots, French elision, bounded output. */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"
#include "vorlak/core/text_params.h"

using namespace vorlak;

namespace {

// Checks placeholder expansion against one known set of global slots. SetUp fills the slots anew
// before each test, and the tests then expand texts or store new values and compare both the
// result code and the bytes written. Slots, language and label table are process-wide state, so a
// test that changes them affects whatever runs after it. The larger tests cover the table of
// expansions, cutting to slot and output size, refused arguments and label texts.
class text_params : public ::testing::Test {
protected:
    void SetUp() override {
        set_language(LANGUAGE_ENGLISH);
        // Clears every slot first, so a slot not set below is known to be 0 and empty; the "%s and
        // %1" case relies on slot 1 being empty.
        for (int i = 0; i < TEXT_PARAM_SLOTS; ++i) {
            ASSERT_EQ(set_number_param(i, 0), OK);
            ASSERT_EQ(set_text_param(i, ""), OK);
        }
        set_number_param(0, 7);
        set_number_param(2, -15);
        set_number_param(7, 123456);
        set_text_param(0, "the mill");
        // The slot text itself holds an elidable "la", so the PLACE3 case shows that inserted text
        // is elided like the text around it.
        set_text_param(3, "la ar\xeate");
        set_text_param(7, "x");
    }
    void TearDown() override { set_language(LANGUAGE_ENGLISH); }
};

// The expected text counts for failures too: it is what was written before the bad placeholder.
struct expansion {
    int32_t language;
    const char* text;
    const char* expected;
    result code;
};

TEST_F(text_params, placeholders_and_elision) {
    // Slots run from 0 to 7, so "ab%NUM8cd" copies "ab", meets slot 8 and stops with INVALID_TEXT;
    // "cd" is not copied. A word need not be a known name to reach a digit: "%to 9" is refused for
    // slot 9, while "%Hello" has no digit and stays as written.
    const expansion cases[] = {
        {0, "Loss: %NUM2 men", "Loss: -15 men", OK},
        {0, "Loss: %HEX2 men", "Loss: -15 men", OK},  // decimal all the same
        {0, "Loss: %NUMBER2 men", "Loss: -15 men", OK},
        {0, "%NUM7%NUM0", "1234567", OK},
        {0, "To %PLACE0!", "To the mill!", OK},
        {0, "%7", "x", OK},
        {0, "%s and %1 here", " here", OK},  // "%s and %1" names slot 1: empty
        {0, "100%%", "100%", OK},
        {0, "%%NUM2", "%NUM2", OK},
        {0, "50% sure", "50% sure", OK},
        {0, "%Hello", "%Hello", OK},
        {0, "%Nothing3", "%Nothing3", OK},
        {0, "%", "%", OK},
        {0, "", "", OK},
        {0, "%NUM9", "", INVALID_TEXT},
        {0, "ab%NUM8cd", "ab", INVALID_TEXT},
        {0, "ab%HEX", "ab", INVALID_TEXT},
        {0, "%NUMBERX", "", INVALID_TEXT},
        {0, "%NUMB2", "", INVALID_TEXT},
        {0, "go %to 9", "go ", INVALID_TEXT},
        {0, "Route de avance", "Route de avance", OK},  // only French elides
        {1, "Route de avance", "Route d'avance", OK},
        {1, "Route de Paris", "Route de Paris", OK},
        {1, "La eau", "L'eau", OK},
        {1, "Prendre le ennemi", "Prendre l'ennemi", OK},
        {1, "vers la usine de Ypres", "vers l'usine d'Ypres", OK},
        {1, "De abord de ouest", "D'abord d'ouest", OK},
        {1, "(La arme)", "(L'arme)", OK},
        {1, "Le Yonne, Le Havre", "L'Yonne, Le Havre", OK},
        {1, "BelLe enfant", "BelLe enfant", OK},  // capitalised forms never inside a word
        {1, "\xc9taLe ici", "\xc9taLe ici", OK},   // nor after a Windows-1252 letter
        {1, "TABLE EN", "TABLE EN", OK},
        {1, "de avance", "de avance", OK},  // the lower-case forms need their blank
        {1, "Tenir %PLACE3 le ouest", "Tenir l'ar\xeate l'ouest", OK},
        {1, "le de la ", "le de la ", OK},
        {2, "Route de avance", "Route de avance", OK},
    };
    for (const expansion& c : cases) {
        set_language(c.language);
        char out[260];
        // The filler shows whether a terminator is written: for the empty text, out[0] must change
        // from '#' to zero.
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(expand_text_params(c.text, out), c.code) << c.text;
        EXPECT_STREQ(out, c.expected) << c.text;
    }
}

TEST_F(text_params, a_full_slot_into_a_small_output_is_cut_to_fit) {
    const std::string long_text(300, 'z');
    ASSERT_EQ(set_text_param(5, long_text.c_str()), OK);
    // The 300 characters are cut to 255 and the call still returns OK.
    EXPECT_EQ(std::strlen(global_text_params().text_params[5]), 255u);

    // Exactly sized heap buffers: a write past their end is caught.
    for (size_t size : {1u, 2u, 16u, 257u, 258u}) {
        std::unique_ptr<char[]> out(new char[size]);
        EXPECT_EQ(expand_text_params("[%5]", out.get(), size), OK) << size;
        // The full text is 257 characters long, so 258 is the first size that holds it with its
        // terminator; 257 loses the "]" and size 1 leaves an empty string.
        const std::string full = "[" + std::string(255, 'z') + "]";
        EXPECT_EQ(std::string(out.get()), full.substr(0, size - 1)) << size;
    }
    std::unique_ptr<char[]> out(new char[4]);
    // Written as a subtraction because 2147483648 does not fit an int. The number prints as
    // "-2147483648", of which three characters and the terminator fit.
    set_number_param(1, -2147483647 - 1);
    EXPECT_EQ(expand_text_params("%NUM1", out.get(), 4), OK);
    EXPECT_STREQ(out.get(), "-21");
    set_language(LANGUAGE_FRENCH);
    EXPECT_EQ(expand_text_params("x de avance", out.get(), 4), OK);  // cut first, then elided
    EXPECT_STREQ(out.get(), "x d");
}

TEST_F(text_params, bad_slots_and_arguments_are_refused) {
    char out[16];
    EXPECT_EQ(set_number_param(8, 1), INVALID_PARAM);
    EXPECT_EQ(set_number_param(-1, 1), INVALID_PARAM);
    EXPECT_EQ(set_text_param(8, "x"), INVALID_PARAM);
    EXPECT_EQ(set_text_param(0, nullptr), INVALID_PARAM);
    // The refused null text must leave the value from SetUp in place.
    EXPECT_STREQ(global_text_params().text_params[0], "the mill");
    // The slot is what gets refused here; a null handle with a valid slot is accepted.
    EXPECT_EQ(set_text_param_label(-1, nullptr), INVALID_PARAM);
    EXPECT_EQ(expand_text_params(nullptr, out, sizeof out), INVALID_PARAM);
    EXPECT_EQ(expand_text_params("x", nullptr, 16), INVALID_PARAM);
    EXPECT_EQ(expand_text_params("x", out, 0), INVALID_PARAM);
}

TEST_F(text_params, label_texts_fill_slots_cut_to_the_slot) {
    label_table& table = global_label_table();
    ASSERT_EQ(table.reserve(LABEL_TABLE_START_SIZE), 0);
    const std::string long_label(400, 'L');
    const char* handle = table.add(long_label.c_str());
    ASSERT_EQ(set_text_param_label(2, handle), OK);
    EXPECT_EQ(std::string(global_text_params().text_params[2]), std::string(255, 'L'));
    // A null handle is no error: the slot receives the marker text "-Nil-".
    ASSERT_EQ(set_text_param_label(2, nullptr), OK);
    EXPECT_STREQ(global_text_params().text_params[2], "-Nil-");
    table.release();
}

}  // namespace
