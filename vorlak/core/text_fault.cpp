/** @file text_fault.cpp The last refusal of a language text file and its wording in the three languages. */
#include "vorlak/core/text_fault.h"

#include <cstdio>

#include "vorlak/core/language.h"
#include "vorlak/core/log_file.h"

namespace vorlak {
namespace {

text_fault g_fault;

/// The wordings, per language (English, French, German), in Windows-1252 like every text the
/// programs show.
struct wording {
    const char* unreadable;
    const char* section_missing;  ///< %s the section
    const char* count_missing;    ///< %s the section
    const char* cut_short;        ///< %s the section, %d the count, %d the lines found
    const char* line_missing;     ///< %s the section
    const char* box;              ///< %s the message
};

constexpr wording WORDINGS[3] = {
    {"the file cannot be read", "the section \"@%s\" is not in the file",
     "the section \"@%s\" does not begin with the count of its lines",
     "the section \"@%s\" says it holds %d lines but only %d were found: the file was cut short",
     "the section \"@%s\" holds no text",
     "The game cannot start: one of its text files is damaged.\n\n%s\n\nInstall the game's files again."},
    {"le fichier ne peut pas \xEAtre lu", "la section \"@%s\" manque dans le fichier",
     "la section \"@%s\" ne commence pas par le nombre de ses lignes",
     "la section \"@%s\" annonce %d lignes mais n'en contient que %d : le fichier a \xE9t\xE9 tronqu\xE9",
     "la section \"@%s\" ne contient aucun texte",
     "Le jeu ne peut pas d\xE9marrer : un de ses fichiers de textes est endommag\xE9.\n\n%s\n\n"
     "Installez de nouveau les fichiers du jeu."},
    {"die Datei kann nicht gelesen werden", "der Abschnitt \"@%s\" fehlt in der Datei",
     "der Abschnitt \"@%s\" beginnt nicht mit der Zahl seiner Zeilen",
     "der Abschnitt \"@%s\" nennt %d Zeilen, aber nur %d wurden gefunden: die Datei ist abgeschnitten",
     "der Abschnitt \"@%s\" enth\xE4lt keinen Text",
     "Das Spiel kann nicht starten: eine seiner Textdateien ist besch\xE4" "digt.\n\n%s\n\n"
     "Installieren Sie die Dateien des Spiels neu."},
};

const wording& words() {
    const int32_t id = language();
    return WORDINGS[id >= 0 && id < 3 ? id : 0];
}

std::string format(const char* pattern, const std::string& text, int32_t a = 0, int32_t b = 0) {
    char out[512];
    if (text.find('%') != std::string::npos) return pattern;  // never a pattern of the file's making
    std::snprintf(out, sizeof out, pattern, text.c_str(), a, b);
    return out;
}

}  // namespace

void report_text_fault(const text_fault& fault) {
    g_fault = fault;
    const std::string where = fault.file + ":" + std::to_string(fault.line) + ": " + text_fault_message(fault);
    log("text file refused:", where.c_str(), fault.line, 0, 0);
}

const text_fault& last_text_fault() { return g_fault; }

void clear_text_fault() { g_fault = text_fault{}; }

std::string text_fault_message(const text_fault& fault) {
    const wording& w = words();
    // A section name comes from the program, never from the file; it is cut to what a line holds.
    const std::string section = fault.section.substr(0, 80);
    std::string what;
    switch (fault.kind) {
    case text_fault_kind::none: return {};
    case text_fault_kind::unreadable:
        what = w.unreadable;
        if (!fault.reason.empty()) what += " (" + fault.reason + ")";
        break;
    case text_fault_kind::section_missing: what = format(w.section_missing, section); break;
    case text_fault_kind::count_missing: what = format(w.count_missing, section); break;
    case text_fault_kind::cut_short: what = format(w.cut_short, section, fault.expected, fault.found); break;
    case text_fault_kind::line_missing: what = format(w.line_missing, section); break;
    }
    return fault.file + ":" + std::to_string(fault.line) + ": " + what;
}

std::string text_fault_caption() { return "Tolvane's Marrowdale!"; }

std::string text_fault_box_text(const text_fault& fault) {
    const std::string message = text_fault_message(fault);
    const char* pattern = words().box;
    const std::string head(pattern, std::string(pattern).find("%s"));
    const std::string tail(std::string(pattern).substr(head.size() + 2));
    return head + message + tail;
}

}  // namespace vorlak
