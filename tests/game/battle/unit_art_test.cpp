/** @file unit_art_test.cpp load_battle_art: the generated sheets cut into the figure, flag and panel tables. */
#include <gtest/gtest.h>

#include <filesystem>

#include "game/battle/unit_art.h"
#include "vorlak/graphics/sprite.h"

namespace fs = std::filesystem;

namespace {

class unit_art_loading : public ::testing::Test {
protected:
    void SetUp() override { old_ = fs::current_path(); }
    void TearDown() override { fs::current_path(old_); }
    fs::path old_;
};

TEST_F(unit_art_loading, EveryTableHoldsAPictureOfItsCell) {
    fs::current_path(MARRO_GAME_DIR);
    ASSERT_EQ(load_battle_art(0), 0);
    struct piece {
        const char* what;
        vorlak::sprite* s;
        int cell_w, cell_h;
    };
    const piece pieces[] = {
        {"infantry marching", unit_art.infantry[0][0][0], 57, 57},
        {"infantry fallen", unit_art.infantry[1][16][3], 57, 57},
        {"infantry in melee", unit_art.infantry[1][18][7], 57, 57},
        {"gun limbered", unit_art.guns[0][7][7], 109, 109},
        {"crew ramming", unit_art.crews[1][0][2], 109, 109},
        {"horse galloping", unit_art.horses[1][5][6], 99, 99},
        {"horse standing", unit_art.horses[0][6][1], 99, 99},
        {"trooper", unit_art.riders[1][4], 99, 99},
        {"general waving", unit_art.generals[1][2][3], 99, 99},
        {"general's horse", unit_art.general_gallop[3][5], 99, 99},
        {"limber", unit_art.limber[6], 99, 99},
        {"white flag", unit_art.flags[art::FLAG_WHITE], 50, 55},
        {"glowing flag", unit_art.flag_glow[20], 50, 55},
        {"level chevron", unit_art.level_markers[3], 79, 39},
        {"lost gun", unit_art.objects[4], 39, 39},
        {"compass marker", unit_art.compass[1][9], 47, 48},
        {"hourglass", unit_art.hourglass[1][2], 47, 82},
        {"status icon", unit_art.status_icons[0][11], 24, 22},
    };
    for (const piece& p : pieces) {
        ASSERT_NE(p.s, nullptr) << p.what;
        EXPECT_EQ(p.s->source_width(), p.cell_w) << p.what;
        EXPECT_EQ(p.s->source_height(), p.cell_h) << p.what;
        // A placeholder reports the full cell size as its source size, so the two checks above
        // pass for it as well. Its own picture is just 1 pixel wide, and the area is what tells it
        // apart.
        EXPECT_GT(p.s->width() * p.s->height(), 4) << p.what << " is a placeholder";
    }
    // The two sides' figures differ.
    const vorlak::sprite* a = unit_art.infantry[0][12][4];
    const vorlak::sprite* b = unit_art.infantry[1][12][4];
    bool differ = a->width() != b->width() || a->height() != b->height();
    // Pixels are compared only when both sizes match, since differ is already true otherwise; that
    // keeps the index inside both pictures.
    for (int i = 0; !differ && i < a->width() * a->height(); ++i) differ = a->pixels()[i] != b->pixels()[i];
    EXPECT_TRUE(differ);
}

TEST_F(unit_art_loading, WithoutTheSheetsEveryPieceIsAPlaceholder) {
    const fs::path empty = fs::path(MARRO_BINARY_DIR) / "unit_art_empty";
    fs::create_directories(empty);
    fs::current_path(empty);
    EXPECT_GT(load_battle_art(0), 30);
    ASSERT_NE(unit_art.infantry[0][0][0], nullptr);
    EXPECT_EQ(unit_art.infantry[0][0][0]->width(), 1);
    EXPECT_EQ(unit_art.guns[1][7][7]->source_width(), 109);
    // Step out of the folder before deleting it, as some systems refuse to remove the current
    // directory.
    fs::current_path(old_);
    fs::remove_all(empty);
}

}  // namespace
