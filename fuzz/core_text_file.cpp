/** @file core_text_file.cpp Fuzz target: the sectioned text-file reader, its index and the label file on any bytes. */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "work_folder.h"
#include "vorlak/core/labels.h"
#include "vorlak/core/text_file.h"

using namespace vorlak;

namespace {

void write_file(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void check(bool ok) {
    if (!ok) std::abort();
}

// Reads lines and all their fields; every line and field must fit the reader's buffers.
void drain() {
    for (int lines = 0; lines < 4096; ++lines) {
        const char* line = next_text_line();
        if (!line) break;
        check(std::strlen(line) <= TEXT_LINE_BUFFER_SIZE - 2);
        for (int fields = 0; fields < 600; ++fields) {
            const char* field = next_text_field();
            check(field && std::strlen(field) <= TEXT_LINE_BUFFER_SIZE - 2);
            if (!*field) break;
        }
        (void)next_text_field_number();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_work_folder("marro-fuzz-text-");
    // One file serves both as a text file and as the label file.
    write_file("labels.txt", data, size);

    if (open_text_section("labels.txt", nullptr) == 0) drain();
    static const char* const sections[] = {"Menu", "labels", "@"};
    for (const char* s : sections)
        if (open_text_section("labels.txt", s) == 0) drain();
    if (open_text_section("labels.txt", "Z") == 0 || open_text_section(nullptr, "Menu") == 0) drain();

    if (index_text_file("labels.txt") == 0) {
        for (const char* s : sections) {
            const int32_t offset = find_section_offset("labels.txt", s);
            check(offset >= -1 && offset <= static_cast<int64_t>(size));
        }
        if (open_text_section("labels.txt", "Menu") == 0) drain();  // through the index
    }
    clear_section_indexes();
    close_text_file();

    label_table& table = global_label_table();
    check(table.reserve(LABEL_TABLE_START_SIZE) == 0);
    if (load_labels() == 0) {
        check(label_handle_count() >= 0 && label_handle_count() <= MAX_LABELS);
        for (int32_t i = -1; i <= label_handle_count(); ++i) check(std::strlen(label_text(i)) <= TEXT_LINE_BUFFER_SIZE);
    }
    clear_labels();
    table.release();
    return 0;
}
