/** @file art_sheets.h The battle sheets datagen draws, and the writer that puts them into the game directory. */
#pragma once
#include <string>
#include <vector>

#include "art_canvas.h"

namespace datagen {

/// Draws one sheet on a canvas of the sheet's size; `language` 0-2 for the sheets that come
/// in a file per language.
using sheet_drawer = void (*)(canvas&, int language);

void draw_gtex3(canvas& c, int language);
void draw_road_strips(canvas& c, int language);
void draw_detail_strips(canvas& c, int language);
void draw_stuff(canvas& c, int language);
void draw_regiment(canvas& c, int language);
void draw_artillry(canvas& c, int language);
void draw_brigade(canvas& c, int language);
void draw_greyregt(canvas& c, int language);
void draw_greyart(canvas& c, int language);
void draw_greybrig(canvas& c, int language);
void draw_eyeball(canvas& c, int language);
void draw_terrbig(canvas& c, int language);
void draw_north(canvas& c, int language);
void draw_hglass(canvas& c, int language);
void draw_icons2(canvas& c, int language);
void draw_icons(canvas& c, int language);
void draw_replay(canvas& c, int language);
void draw_scenicons(canvas& c, int language);
void draw_difbox(canvas& c, int language);
void draw_flags2(canvas& c, int language);
void draw_flagglow(canvas& c, int language);
void draw_explode(canvas& c, int language);
void draw_trees(canvas& c, int language);
void draw_houses(canvas& c, int language);
void draw_houses2(canvas& c, int language);
void draw_houses3(canvas& c, int language);
void draw_bldg(canvas& c, int language);
void draw_bldg2(canvas& c, int language);
void draw_stuff2(canvas& c, int language);
void draw_umarch(canvas& c, int language);
void draw_urun(canvas& c, int language);
void draw_ustand(canvas& c, int language);
void draw_cmarch(canvas& c, int language);
void draw_crun(canvas& c, int language);
void draw_cstand(canvas& c, int language);
void draw_cvhorus(canvas& c, int language);
void draw_cvhorcs(canvas& c, int language);
void draw_ugenhors(canvas& c, int language);
void draw_cgenhors(canvas& c, int language);
void draw_usgen(canvas& c, int language);
void draw_csgen(canvas& c, int language);
void draw_cavstand(canvas& c, int language);
void draw_un1(canvas& c, int language);
void draw_un2(canvas& c, int language);
void draw_un3(canvas& c, int language);
void draw_ur1(canvas& c, int language);
void draw_ur2(canvas& c, int language);
void draw_ur3(canvas& c, int language);
void draw_cn1(canvas& c, int language);
void draw_cn2(canvas& c, int language);
void draw_cn3(canvas& c, int language);
void draw_cr1(canvas& c, int language);
void draw_cr2(canvas& c, int language);
void draw_cr3(canvas& c, int language);

/// The drawer of a sheet, null when datagen does not make it.
sheet_drawer drawer_of(art::sheet_id id);

/// The file name of a sheet for a language: the sheet's own name, or for the sheets named
/// without an extension the name plus ".pcx", ".pcf" or ".pcg".
std::string sheet_file_name(art::sheet_id id, int language);

/// Draws a sheet (for language variants, the one of `language`).
canvas draw_sheet(art::sheet_id id, int language);

/// Writes every sheet datagen makes into `dir`; with `preview_dir` not empty also a PNG of
/// each into that folder. False when a file cannot be written.
bool write_art_sheets(const std::string& dir, const std::string& preview_dir);

/// The file names write_art_sheets makes (for the build's list of outputs).
std::vector<std::string> art_sheet_files();

}  // namespace datagen
