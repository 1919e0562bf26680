/** @file sound_names.h The battle's 81 sound effects and 17 ambient loops: ids, names and files; shared by tools/datagen and the sound tables. */
#pragma once

// Header only and free of dependencies: the data generator includes it too.

constexpr int SOUND_EFFECT_COUNT = 81;
// Valid loop ids run from 0 to 16, since this count sizes AMBIENT_LOOP_FILES. Raising it without
// adding a name leaves a null entry at the end, while a name too many fails to compile.
constexpr int AMBIENT_LOOP_COUNT = 17;

// Each effect id is a position in SOUND_EFFECT_FILES, so an id and its name have to move together:
// id 2 picks the third entry, "cannon". The numbers also decide the loading volume in
// default_effect_volume, where this one and the next get 80 percent.
constexpr int SOUND_PISTOL1 = 0;
constexpr int SOUND_PISTOL2 = 1;
constexpr int SOUND_CANNON = 2;
// The ids from here to 9 are one unbroken block because default_effect_volume tests them as a
// range and gives them 50 percent. An effect moved into the block takes on that volume.
constexpr int SOUND_BCHARGE = 3;
constexpr int SOUND_BADVANCE = 4;
constexpr int SOUND_BBAYONET = 5;
constexpr int SOUND_BRETREAT = 6;
constexpr int SOUND_BRECALL = 7;
constexpr int SOUND_BSKIRM = 8;
// decision_closing_step in survey.cpp passes this id as the bare number 9, so a new value here has
// to be carried over there by hand.
constexpr int SOUND_BDOUBLEQ = 9;
constexpr int SOUND_FIRE1 = 10;
// No constant names id 11, whose table entry is null; closing the gap would shift the later ids
// away from their file names.
constexpr int SOUND_SHELLHIT = 12;
constexpr int SOUND_RICOCH_1 = 13;
// Played by announce_enemy_officer together with the message that an enemy commander has been
// spotted.
constexpr int SOUND_REPORT = 14;
constexpr int SOUND_HURRAH = 15;
constexpr int SOUND_YEEHAW = 16;
constexpr int SOUND_CADVANCE = 17;
constexpr int SOUND_CBAYONET = 18;
constexpr int SOUND_CCHARGE = 19;
constexpr int SOUND_CCOLUMN = 20;
constexpr int SOUND_CFALLBCK = 21;
constexpr int SOUND_CLINE = 22;
constexpr int SOUND_CLWHEEL = 23;
constexpr int SOUND_CRWHEEL = 24;
constexpr int SOUND_CRETREAT = 25;
constexpr int SOUND_CLIMBER = 26;
constexpr int SOUND_CUNLIMBR = 27;
constexpr int SOUND_CSKIRM = 28;
constexpr int SOUND_CHALT = 29;
constexpr int SOUND_YESSIR = 30;
// The gap at 31 matches the second null entry of the file table.
constexpr int SOUND_NOSIR = 32;
constexpr int SOUND_MENU2 = 33;
// Ids 34 to 41 are the loudest block, loaded at 130 percent; the next id, 42, is back at 100.
constexpr int SOUND_ABOUT_FACE = 34;
constexpr int SOUND_BRIGADE_HALT = 35;
constexpr int SOUND_LINE_OF_SIGHT = 36;
constexpr int SOUND_BATTLE_LINE2 = 37;
constexpr int SOUND_CDOUBLE = 38;
constexpr int SOUND_MANEUVER_COLUMN = 39;
constexpr int SOUND_ROAD_COLUMN = 40;
constexpr int SOUND_DOUBLE_QUICK = 41;
constexpr int SOUND_MOUNT = 42;
constexpr int SOUND_DISMOUNT = 43;
constexpr int SOUND_ARTILLERY_FALL_BACK = 44;
constexpr int SOUND_COBLIQUE = 45;
constexpr int SOUND_BRIGADE_RWHEEL = 46;
constexpr int SOUND_BRIGADE_LWHEEL = 47;
// Start of the block loaded at 110 percent, which ends with id 58.
constexpr int SOUND_WE_GOT_EM_RUNNIN = 48;
constexpr int SOUND_WE_CANT_HOLD_EM = 49;
constexpr int SOUND_THEYRE_COMIN_IN_FROM_THE_RIGHT = 50;
constexpr int SOUND_THEYRE_COMIN_IN_FROM_THE_LEFT = 51;
constexpr int SOUND_HERE_THEY_COME = 52;
constexpr int SOUND_WERE_BEIN_FLANKED = 53;
constexpr int SOUND_WERE_BREAKIN = 54;
constexpr int SOUND_WE_GOT_EM_NOW = 55;
constexpr int SOUND_STEADY = 56;
constexpr int SOUND_KEEP_UP_YOUR_FIRE2 = 57;
constexpr int SOUND_LETS_CLOSE_IT_UP = 58;
constexpr int SOUND_5MINUTES = 59;
constexpr int SOUND_10MINUTES = 60;
constexpr int SOUND_15MINUTES = 61;
constexpr int SOUND_HALF_HOUR = 62;
constexpr int SOUND_WEVE_TAKEN_THEIR_GUNS = 63;
constexpr int SOUND_THEYVE_CAPTURED_OUR_GUNS = 64;
constexpr int SOUND_GOOD_WORK = 65;
constexpr int SOUND_WELL_GET_IT_BACK = 66;
constexpr int SOUND_REINFORCEMENTS = 67;
constexpr int SOUND_WE_GOT_SUPPORT = 68;
constexpr int SOUND_WERE_ON_OUR_OWN = 69;
constexpr int SOUND_TAKE_COVER_MEN = 70;
constexpr int SOUND_THEYRE_TAKING_COVER = 71;
constexpr int SOUND_AIM_LOW = 72;
constexpr int SOUND_WATCH_YOUR_AIM = 73;
constexpr int SOUND_STAY_LOW = 74;
constexpr int SOUND_COME_OUT_AND_FIGHT = 75;
constexpr int SOUND_HOLD_YOUR_FIRE = 76;
constexpr int SOUND_GOT_EM_FLANKED = 77;
constexpr int SOUND_MENU = 78;
constexpr int SOUND_WHINNY = 79;
// The highest id has to stay below SOUND_EFFECT_COUNT, here 80 against 81, or it would index past
// the end of the file table.
constexpr int SOUND_CHARGE1 = 80;

// Loop ids count from 0 again and index AMBIENT_LOOP_FILES. Both families are plain int, so the
// compiler accepts a loop id where an effect id belongs: 0 is "canter" here but "pistol1" there.
constexpr int AMBIENT_CANTER = 0;
constexpr int AMBIENT_UCHARGE = 1;
constexpr int AMBIENT_CAISSON = 2;
// Ids 3 and 10 have no constant, as their entries in the loop table are null.
constexpr int AMBIENT_ROUTED = 4;
constexpr int AMBIENT_MARCH = 5;
constexpr int AMBIENT_ROAD_MARCH = 6;
constexpr int AMBIENT_ROAD_MARCH2 = 7;
constexpr int AMBIENT_ROAD_MARCH3 = 8;
constexpr int AMBIENT_ROAD_MARCH4 = 9;
constexpr int AMBIENT_STAND_STILL = 11;
constexpr int AMBIENT_FIGHTING = 12;
constexpr int AMBIENT_DOUBLE_QUICK = 13;
constexpr int AMBIENT_ROUTED_RUNNING = 14;
constexpr int AMBIENT_RCHARGE = 15;
constexpr int AMBIENT_ENTRENCH = 16;

/// File name (under "sounds\\", extension ".wav") of each effect; null for ids 11 and 31, which are never loaded.
inline constexpr const char* SOUND_EFFECT_FILES[SOUND_EFFECT_COUNT] = {
    "pistol1",  // 0
    "pistol2",  // 1
    "cannon",  // 2
    "bcharge",  // 3
    "badvance",  // 4
    "bbayonet",  // 5
    "bretreat",  // 6
    "brecall",  // 7
    "bskirm",  // 8
    "bdoubleq",  // 9
    "fire1",  // 10
    nullptr,  // 11
    "shellhit",  // 12
    "ricoch_1",  // 13
    "report",  // 14
    "hurrah",  // 15
    "yeehaw",  // 16
    "cadvance",  // 17
    "cbayonet",  // 18
    "ccharge",  // 19
    "ccolumn",  // 20
    "cfallbck",  // 21
    "cline",  // 22
    "clwheel",  // 23
    "crwheel",  // 24
    "cretreat",  // 25
    "climber",  // 26
    "cunlimbr",  // 27
    "cskirm",  // 28
    "chalt",  // 29
    "yessir",  // 30
    nullptr,  // 31
    "nosir",  // 32
    "menu2",  // 33
    "about face",  // 34
    "brigade halt",  // 35
    "line of sight",  // 36
    "battle line2",  // 37
    "cdouble",  // 38
    "maneuver column",  // 39
    "road column",  // 40
    "double quick",  // 41
    "mount",  // 42
    "dismount",  // 43
    "artillery fall back",  // 44
    "coblique",  // 45
    "brigade rwheel",  // 46
    "brigade lwheel",  // 47
    "we got em runnin",  // 48
    "we can't hold em",  // 49
    "they're comin in from the right",  // 50
    "they're comin in from the left",  // 51
    "here they come",  // 52
    "we're bein flanked",  // 53
    "we're breakin",  // 54
    "we got em now",  // 55
    "steady",  // 56
    "keep up your fire2",  // 57
    "let's close it up",  // 58
    "5minutes",  // 59
    "10minutes",  // 60
    "15minutes",  // 61
    "half hour",  // 62
    "we've taken their guns",  // 63
    "they've captured our guns",  // 64
    "good work",  // 65
    "we'll get it back",  // 66
    "reinforcements",  // 67
    "we got support",  // 68
    "we're on our own",  // 69
    "take cover men",  // 70
    "they're taking cover",  // 71
    "aim low",  // 72
    "watch your aim",  // 73
    "stay low",  // 74
    "come out and fight",  // 75
    "hold your fire",  // 76
    "got em flanked",  // 77
    "menu",  // 78
    "whinny",  // 79
    "charge1",  // 80
};

/// File name (under "sounds\\", extension ".amb") of each loop; null for ids 3 and 10. Loop 16 is
/// "entrencha" or "entrenchb" by the difficulty at loading time.
inline constexpr const char* AMBIENT_LOOP_FILES[AMBIENT_LOOP_COUNT] = {
    "canter",  // 0
    "ucharge",  // 1
    "caisson",  // 2
    nullptr,  // 3
    "routed",  // 4
    "march",  // 5
    "road march",  // 6
    "road march2",  // 7
    "road march3",  // 8
    "road march4",  // 9
    nullptr,  // 10
    "stand still",  // 11
    "fighting",  // 12
    "double quick",  // 13
    "routed running",  // 14
    "rcharge",  // 15
    "entrencha",  // 16
};
// Takes the place of the table's entry 16, "entrencha". The table is constant and a lookup by id
// alone yields that name, so the choice between the two has to be made by the code that loads the
// loop.
inline constexpr const char* AMBIENT_ENTRENCH_EASY = "entrenchb";

/// The volume percent each effect is loaded with (100 where not listed).
constexpr int default_effect_volume(int id) {
    // The id is not checked: the two unused ids, and numbers outside the table, fall through every
    // test and give 100.
    if (id == 0 || id == 1 || id == 10) return 80;
    if (id >= 3 && id <= 9) return 50;
    if (id >= 34 && id <= 41) return 130;
    if (id >= 48 && id <= 58) return 110;
    return 100;
}
