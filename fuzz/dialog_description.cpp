/** @file dialog_description.cpp Fuzz target: the dialog description parser on any file, with the section "D" read under several flag words. */
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "vorlak/dialog/text_dialog.h"

using namespace vorlak;

namespace {

void enter_work_folder() {
    static bool done = false;
    if (done) return;
    done = true;
    std::string templ = (std::filesystem::temp_directory_path() / "marro-fuzz-dialog-XXXXXX").string();
    if (!::mkdtemp(templ.data()) || ::chdir(templ.c_str()) != 0) std::abort();
    static std::string folder = templ;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
}

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    enter_work_folder();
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
