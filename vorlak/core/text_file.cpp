/** @file text_file.cpp The sectioned text-file reader and its section index. */
#include "vorlak/core/text_file.h"

#include <climits>
#include <cstring>

#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"
#include "vorlak/core/log_file.h"
#include "vorlak/core/stream_file.h"
#include "vorlak/core/strings.h"
#include "plat/text_marks.h"

namespace vorlak {
namespace {

// Reads text files divided into "@name" sections. text_file::open finds a section's line,
// next_line loads the following lines one by one, and next_field cuts comma-separated pieces from
// the loaded line. The section indexes hold byte offsets that let open seek instead of searching
// from the top; they split lines with the same read_piece, so both agree on where a line starts.
// The free functions share one reader, so opening another section moves every user of it.
char g_empty_text[1] = {'\0'};

unsigned char fold(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

// Section and file names compare without regard to ASCII case.
bool same_text(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char x = fold(static_cast<unsigned char>(*a));
        if (x != fold(static_cast<unsigned char>(*b))) return false;
        // Both characters are equal here, so a zero ends both texts.
        if (!x) return true;
    }
}

// One piece of a line: at most size - 2 characters, cut at its line end and trimmed. A line
// ends at a line feed or at a CR alone (an old Mac editor ends its lines so: read otherwise,
// the whole file would be one line and no section of it could be found). Byte-order marks at
// the line's start are no text: an editor leaves them before a section's "@" line or a count.
// False when nothing could be read; `ended` tells whether the piece ended its line.
bool read_piece(FILE* f, char* buf, size_t size, bool& ended) {
    ended = false;
    size_t n = 0;
    bool any = false;
    // The rest of a longer line stays in the stream for the next call; with size 4 a piece holds
    // two characters.
    while (n + 2 < size) {
        const int c = std::getc(f);
        if (c == EOF) break;
        any = true;
        if (c == '\n') {
            ended = true;
            break;
        }
        if (c == '\r') {
            const int next = std::getc(f);
            // CR LF counts as one line end; any other character belongs to the next line and goes
            // back.
            if (next != '\n' && next != EOF) std::ungetc(next, f);
            // The end is met by the next read, as after a line feed.
            if (next == EOF && !std::ferror(f)) std::clearerr(f);
            ended = true;
            break;
        }
        buf[n++] = static_cast<char>(c);
    }
    buf[n] = '\0';
    // A blank line did read its line end, so it gives true with an empty buf.
    if (!any) return false;
    // Removing a mark can uncover blanks, and trimming can uncover another mark, so both repeat
    // until no mark is left.
    for (;;) {
        trim_spaces(buf);
        const size_t marks = plat::text_marks_length(buf);
        if (marks == 0) break;
        std::memmove(buf, buf + marks, std::strlen(buf + marks) + 1);
    }
    return true;
}

}  // namespace

bool text_file_full_name(const char* name, char* out, size_t out_size) {
    if (!out || out_size == 0) return false;
    out[0] = '\0';
    if (!name) return false;
    // A dot anywhere in the name keeps the language extension off.
    const char* ext = std::strchr(name, '.') ? "" : language_extension();
    const size_t n = std::strlen(name), e = std::strlen(ext);
    if (n + e + 1 > out_size) return false;  // never cut a name: a shorter one is another file
    std::memcpy(out, name, n);
    std::memcpy(out + n, ext, e + 1);
    return true;
}

text_file::text_file(size_t buffer_size) {
    // read_piece needs a size of at least 3 to read anything; smaller buffers would look like the
    // end of the file.
    if (buffer_size < 4) buffer_size = 4;
    line_ = static_cast<char*>(global_alloc(buffer_size));
    field_ = static_cast<char*>(global_alloc(buffer_size));
    // One buffer alone is of no use. After release a null line_ marks the reader as unusable, and
    // open then returns 1.
    if (!line_ || !field_) {
        release();
        return;
    }
    buffer_size_ = buffer_size;
    field_cursor_ = line_;
}

text_file::~text_file() { release(); }

void text_file::release() {
    close();
    global_free(line_);
    global_free(field_);
    line_ = field_ = field_cursor_ = nullptr;
    buffer_size_ = 0;
}

void text_file::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

// Several pieces of one long line share its number, since only a line end raises the count. A
// negative lines_ended_ means the position in the file is unknown, and numbering rests until a
// rewind or a newly opened file.
bool text_file::read(char* buf) {
    bool ended = false;
    const bool got = read_piece(file_, buf, buffer_size_, ended);
    if (got && lines_ended_ >= 0) {
        line_number_ = lines_ended_ + 1;
        if (ended) ++lines_ended_;
    }
    return got;
}

// Returns 0 with the stream just after the section's line, or 1 on failure. A null file searches
// on in the file already open; a null section leaves the stream where it is. A failed search
// closes the file, so next_line then gives null.
int32_t text_file::open(const char* file, const char* section) {
    if (!line_) return 1;
    int rewinds = 0;
    if (file) {
        close();
        if (!text_file_full_name(file, file_name_, sizeof file_name_)) return 1;
        file_ = open_stream_file(file_name_, "r");
        if (!file_) return 1;
        lines_ended_ = line_number_ = 0;
        at_end_ = false;
    } else {
        if (!file_) return 1;
        rewinds = 1;  // a search that goes on in the open file may wrap round once
    }
    if (!section) return 0;

    // Room for the "@", the longest name and the terminator.
    char wanted[TEXT_SECTION_NAME_MAX + 2];
    const size_t n = std::strlen(section);
    if (n > TEXT_SECTION_NAME_MAX) {
        close();
        return 1;
    }
    wanted[0] = '@';
    std::memcpy(wanted + 1, section, n + 1);

    // The offset is that of the "@" line itself, so the loop below still compares it. If another
    // line stands there, the search simply goes on.
    const int32_t offset = find_section_offset(file_name_, section);
    if (offset >= 0) {
        log("Seeking to", section, offset, 0, 0);
        std::fseek(file_, offset, SEEK_SET);
        // The line ends before the offset were not counted.
        lines_ended_ = -1;
        line_number_ = 0;
        rewinds = 1;
    }
    for (;;) {
        if (!read(line_)) {
            // A newly opened file is searched from its top, so one pass is enough; a search begun
            // further on gets one rewind to cover the part before it.
            if (std::ferror(file_) || rewinds == 0) {
                // A refusal names the file's last line, where the search ended.
                if (lines_ended_ > line_number_) line_number_ = lines_ended_;
                close();
                return 1;
            }
            --rewinds;
            std::rewind(file_);
            lines_ended_ = line_number_ = 0;
            continue;
        }
        if (same_text(line_, wanted)) {
            field_cursor_ = line_;
            return 0;
        }
    }
}

char* text_file::next_line() {
    if (!file_ || !line_) return nullptr;
    field_cursor_ = line_;
    // A file ending in a line feed gives one empty line with at_end_ set, then null; one whose
    // last line has no line end gives null right after that line.
    if (std::feof(file_)) {
        line_[0] = '\0';
        at_end_ = true;
        return nullptr;
    }
    at_end_ = !read(line_);
    if (at_end_) {
        line_[0] = '\0';
        if (lines_ended_ > line_number_) line_number_ = lines_ended_;
    }
    return line_;
}

// The line "7, axe,," gives "7", "axe" and "", then "" on each further call, so an empty field and
// a used-up line look the same.
char* text_file::next_field() {
    if (!field_) return g_empty_text;
    size_t n = 0;
    const char* p = field_cursor_ ? field_cursor_ : "";
    while (*p && *p != ',') {
        if (n + 1 < buffer_size_) field_[n++] = *p;
        ++p;
    }
    if (*p == ',') ++p;
    field_[n] = '\0';
    if (field_cursor_) field_cursor_ = line_ + (p - line_);
    trim_spaces(field_);
    return field_;
}

text_file& global_text_file() {
    // Built on the first call and kept for the rest of the run.
    static text_file reader(TEXT_LINE_BUFFER_SIZE);
    return reader;
}

int32_t open_text_section(const char* file, const char* section) { return global_text_file().open(file, section); }
char* next_text_line() { return global_text_file().next_line(); }
// The text lies in the shared field buffer, and the next field call overwrites it.
char* next_text_field() { return global_text_file().next_field(); }
// An empty or absent field gives 0.
int32_t next_text_field_number() { return text_to_int(next_text_field()); }
uint32_t next_text_field_binary() { return parse_binary(next_text_field()); }
uint32_t next_text_field_hex() { return parse_hex(next_text_field()); }
void close_text_file() { global_text_file().close(); }

const char* next_text_line_label() {
    const char* line = next_text_line();
    // At the end of the file an empty label is added instead of passing null on.
    return global_label_table().add(line ? line : "");
}

const char* next_text_field_label() { return global_label_table().add(next_text_field()); }

// Section index.

void section_index::clear() {
    pool.release();
    // A count of 0 is also what marks a slot as free for index_text_file.
    section_count = 0;
    file_name[0] = '\0';
}

int32_t section_index::build(const char* file) {
    clear();
    if (!text_file_full_name(file, file_name, sizeof file_name)) return 1;
    FILE* f = open_stream_file(file_name, "r");
    if (!f) {
        file_name[0] = '\0';
        return 1;
    }
    if (pool.reserve(32768) != 0) {
        std::fclose(f);
        clear();
        return OUT_OF_MEMORY;
    }
    char line[TEXT_LINE_BUFFER_SIZE];
    for (;;) {
        // Taken before the read, so that it is the start of the line, where open will seek.
        const long at = std::ftell(f);
        bool ended = false;
        if (!read_piece(f, line, sizeof line, ended)) break;
        // Only names beginning with a capital A to Z are indexed; open still finds the others by
        // reading through the file.
        if (line[0] != '@' || line[1] < 'A' || line[1] > 'Z' || at < 0 || at > INT32_MAX) continue;
        const size_t len = std::strlen(line + 1) + 1;
        // An entry is the 4-byte offset, then the name without "@" but with its NUL: "@MENU" takes
        // 4 + 5 = 9 bytes.
        auto* entry = static_cast<uint8_t*>(pool.alloc(static_cast<int64_t>(4 + len)));
        if (!entry) {
            std::fclose(f);
            clear();
            return OUT_OF_MEMORY;
        }
        const auto offset = static_cast<int32_t>(at);
        std::memcpy(entry, &offset, 4);
        std::memcpy(entry + 4, line + 1, len);
        ++section_count;
    }
    std::fclose(f);
    // A file without sections still gives OK, but its slot stays free.
    if (section_count == 0)
        pool.release();
    else
        pool.shrink(true);
    return OK;
}

int32_t section_index::find(const char* file, const char* section) const {
    if (section_count == 0 || !file || !section || !pool.base) return -1;
    char full[TEXT_FILE_NAME_SIZE];
    if (!text_file_full_name(file, full, sizeof full) || !same_text(full, file_name)) return -1;
    // Names are stored without the "@", so a caller may pass either form.
    if (*section == '@') ++section;
    const uint8_t* p = pool.base;
    const uint8_t* end = pool.next_free;
    for (int32_t i = 0; i < section_count && end - p > 4; ++i) {
        const char* name = reinterpret_cast<const char*>(p + 4);
        const size_t len = strnlen(name, static_cast<size_t>(end - p - 4));
        if (same_text(name, section)) {
            int32_t offset;
            // Copied bytewise, since names of any length leave the offsets unaligned.
            std::memcpy(&offset, p, 4);
            return offset;
        }
        // The same size that build asked for; the walk relies on entries lying back to back.
        p += 4 + len + 1;
    }
    return -1;
}

namespace {
section_index g_indexes[SECTION_INDEX_CACHE_SIZE];
}

int32_t index_text_file(const char* file) {
    // Takes the first free slot without looking for the same file in the others.
    for (section_index& record : g_indexes)
        if (record.section_count == 0) return record.build(file);
    return OUT_OF_RESOURCES;
}

int32_t find_section_offset(const char* file, const char* section) {
    // With a file indexed twice, the earlier slot answers first.
    for (const section_index& record : g_indexes) {
        const int32_t offset = record.find(file, section);
        if (offset >= 0) return offset;
    }
    return -1;
}

void clear_section_indexes() {
    for (section_index& record : g_indexes) record.clear();
}

}  // namespace vorlak
