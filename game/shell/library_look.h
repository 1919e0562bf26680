/** @file library_look.h The library's dialogs dressed for the game: button texts in the player's language, the game's font and colours. */
#pragma once

/// Start-up's library look: the dialog OK and Cancel texts become labels 23 and 297 of the
/// loaded label table, and dialog bodies and buttons take the game's font 3 in colour 0
/// without a shadow. The labels must be loaded; a label that is missing or empty leaves the
/// library's own text.
void apply_library_look();

/// The dialog fonts alone: font 3 is taken only once it has been created, so start-up
/// applies it again after it made the game's fonts.
void apply_dialog_fonts();
