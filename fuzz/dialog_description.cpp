/** @file dialog_description.cpp Fuzz target: the dialog description parser on any file, with the section "D" read under several flag words. */
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "work_folder.h"
#include "vorlak/dialog/text_dialog.h"

using namespace vorlak;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_work_folder("marro-fuzz-dialog-");
    FILE* f = std::fopen("FUZZ.TXT", "wb");
    if (!f) std::abort();
    std::fputs("@D\r\n", f);
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    for (const uint32_t flags : {0u, 0x44u, 0x2u, 0x1u | DIALOG_NO_SCALE}) {
        text_dialog d;
        const result r = d.parse("FUZZ.TXT", "D", 5, (flags & 4) ? "zero" : nullptr, flags);
        check(r == OK);
        check(d.fields().size() <= static_cast<size_t>(DIALOG_MAX_FIELDS));
        check(d.buttons().size() <= static_cast<size_t>(DIALOG_MAX_BUTTONS));
        for (const auto& line : d.body()) check(line.text.size() < DIALOG_LINE_SIZE);
        for (const auto& e : d.entries()) check(e.text.size() < DIALOG_LINE_SIZE);
        if (!d.fields().empty() && (flags & 4)) check(d.fields()[0].text == "zero");
        const auto paragraphs = d.paragraphs();
        check(paragraphs.size() <= d.body().size());
    }
    return 0;
}
