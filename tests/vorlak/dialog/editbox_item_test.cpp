/** @file editbox_item_test.cpp The edit box in a running dialog: typed keys reach the focused field, Tab moves among the fields and comes round, a click focuses a field; layout in columns and the eleventh field. */
#include <gtest/gtest.h>

#include "text_dialog_fixture.h"
#include "vorlak/core/text_params.h"
#include "vorlak/dialog/editbox_item.h"
#include "vorlak/dialog/text_field.h"

using namespace vorlak;
using namespace dlg;

namespace {

class editbox_test : public text_dialog_test {
protected:
    void SetUp() override {
        text_dialog_test::SetUp();
        write("EDIT.TXT", {"@Three", "@title=Orders", "^Fill in:", "@editbox", "@itemlist", "First", "Second", "Third",
                           "@END"});
        for (int k = 0; k < 3; ++k) set_text_param(k, "old");
    }
    void TearDown() override {
        for (int k = 0; k < 3; ++k) set_text_param(k, "");
        text_dialog_test::TearDown();
    }
    static editbox_item* box() { return current_dialog()->edit(); }
    static window* focused_field() {
        editbox_item* e = box();
        return e && e->focus_list().count() > 0 ? e->focus_list().current() : nullptr;
    }
};

TEST_F(editbox_test, keys_tab_and_clicks_reach_the_fields) {
    struct step {
        const char* what;   // "type", "tab", "click"
        int32_t arg;        // letter, or field index to click
        int32_t focus;      // the focused field afterwards
    };
    const step steps[] = {
        {"type", 'a', 0}, {"tab", 0, 1}, {"type", 'b', 1}, {"tab", 0, 2},
        {"tab", 0, 0},    // from the last field round to the first, not out to the buttons
        {"type", 'c', 0}, {"click", 2, 2}, {"type", 'd', 2},
    };
    std::vector<std::function<void()>> script_steps;
    std::vector<int32_t> focus_seen;
    for (const step& s : steps) {
        script_steps.push_back([s] {
            const std::string what = s.what;
            if (what == "type") {
                type(uint32_t('A' + (s.arg - 'a')), s.arg);
            } else if (what == "tab") {
                type(plat::VK_TAB);
            } else {
                text_field* f = box()->field(s.arg);
                const plat::point p = on_screen(*f, 4, f->client_height() / 2);
                click_at(p.x, p.y);
            }
        });
        // The pointer's press and release are taken a pass later than keys.
        if (std::string(s.what) == "click") script_steps.push_back([] {});
        script_steps.push_back([&focus_seen] {
            window* w = focused_field();
            int32_t index = -1;
            for (int k = 0; k < 3; ++k)
                if (box()->field(k) == w) index = k;
            focus_seen.push_back(index);
        });
    }
    script_steps.push_back([] { current_dialog()->on_command(-1); });
    set_script(script_steps);
    text_dialog d;
    ASSERT_EQ(d.parse("EDIT.TXT", "Three", 12, nullptr, 0x44), OK);
    EXPECT_EQ(d.run_with(play_script), 0);
    ASSERT_EQ(focus_seen.size(), std::size(steps));
    for (size_t i = 0; i < focus_seen.size(); ++i) EXPECT_EQ(focus_seen[i], steps[i].focus) << "step " << i;
    // The initial texts start selected, so the first letter typed replaces them.
    EXPECT_STREQ(global_text_params().text_params[0], "ac");
    EXPECT_STREQ(global_text_params().text_params[1], "b");
    // The click at the field's left edge put the caret before the text (and ended the selection).
    EXPECT_STREQ(global_text_params().text_params[2], "dold");
}

TEST_F(editbox_test, fields_fill_columns_and_an_eleventh_is_refused) {
    panel parent{&log};
    ASSERT_EQ(parent.create_at(0, 0, 700, 400, nullptr, 0, nullptr), OK);
    editbox_item e;
    ASSERT_EQ(e.init_pool(4096), OK);
    e.set_auto_size(1);
    e.set_fonts(&font, nullptr, nullptr);
    e.set_listbox_lines(3);
    e.set_columns(2);
    for (int k = 0; k < 10; ++k) ASSERT_EQ(e.add_field(("F" + std::to_string(k)).c_str(), nullptr, 8), OK);
    EXPECT_EQ(e.add_field("eleventh", nullptr, 8), LIBERR_GENERAL);
    EXPECT_EQ(e.field_count(), 10);
    ASSERT_EQ(e.create(&parent, 0, 0, 0), OK);
    // Field k sits in column k / 3, row k % 3.
    const plat::point first = on_screen(*e.field(0), 0, 0);
    for (int k = 0; k < 10; ++k) {
        const plat::point at = on_screen(*e.field(k), 0, 0);
        EXPECT_EQ(at.x - first.x, (k / 3) * e.cell_width) << k;
        EXPECT_EQ(at.y - first.y, (k % 3) * e.cell_height) << k;
    }
    char small[4];
    EXPECT_EQ(e.copy_field_text(small, 0, 0), -1);
    e.set_field_text("Longer", 0);
    EXPECT_EQ(e.copy_field_text(small, sizeof small, 0), 3);
    EXPECT_STREQ(small, "Lon");
    EXPECT_EQ(e.copy_field_text(small, sizeof small, 10), -1);
    e.reset();
    parent.destroy();
}

}  // namespace
