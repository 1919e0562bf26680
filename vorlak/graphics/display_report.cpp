/** @file display_report.cpp Telling the player, by name, that the display mode could not be set. */
#include <string>

#include "plat/msgbox.h"
#include "vorlak/core/text_file.h"
#include "vorlak/core/text_params.h"
#include "vorlak/graphics/display.h"

namespace vorlak {
namespace {

// Markup of the dialog texts: single braces and brackets switch styles, doubled ones stand
// for themselves. A plain message box shows no styles.
std::string without_markup(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (c == '{' || c == '}' || c == '[' || c == ']') {
            if (p[1] == c) {
                out += c;
                ++p;
            }
            continue;
        }
        out += c;
    }
    return out;
}

// Until the dialogs exist, the error dialog's title and text lines are shown in the
// platform's message box: "^" starts a line of text, "@title=" names the box, and the next
// "@" line without "=" starts another section. OK stands for the dialog's extra button.
int32_t message_box_popup(const char* file, const char* key) {
    text_file reader;
    if (reader.status() != OK || reader.open(file, key) != 0) return -1;
    std::string title;
    std::string body;
    while (const char* line = reader.next_line()) {
        const std::string l = line;
        if (l.empty()) {
            if (!reader.is_open()) break;
            continue;
        }
        if (l[0] == '@') {
            if (l.find('=') == std::string::npos) break;
            if (l.rfind("@title=", 0) == 0) title = l.substr(7);
            continue;
        }
        size_t i = 0;
        while (i < l.size() && l[i] == '^') {
            if (!body.empty() || i > 0) body += '\n';
            ++i;
        }
        char expanded[1024];
        if (expand_text_params(l.c_str() + i, expanded) != OK) continue;
        body += without_markup(expanded);
    }
    reader.close();
    const int answer = plat::message_box(0, body.c_str(), title.c_str(), plat::MB_OK_CANCEL | plat::MB_ICON_ERROR);
    return answer == plat::ID_CANCEL ? -1 : 1;
}

}  // namespace

int32_t display::report_ddraw_error(int32_t code) {
    if (const char* name = display_error_name(code)) set_text_param(0, name);
    const display_services& services = get_display_services();
    const int32_t answer = services.popup_message
                               ? services.popup_message("vorlak", "DDRAWERROR", DISPLAY_ERROR_POPUP_FLAGS)
                               : message_box_popup("vorlak", "DDRAWERROR");
    if (answer == -1) return 0;
    return services.offer_setup ? services.offer_setup() : 0;
}

}  // namespace vorlak
