/** @file text_params.cpp Filling the placeholders of texts from the slots, and French elision. */
#include "vorlak/core/text_params.h"

#include <cstdio>
#include <cstring>

#include "vorlak/core/labels.h"
#include "vorlak/core/language.h"

namespace vorlak {
namespace {

// Templates are filled from one shared set of slots: the setters copy numbers and texts in, and
// expand_text_params later scans a template and writes slot contents into the caller's buffer. A
// slot keeps its value until it is set again, so callers set the slots a text names before they
// expand it. French elision runs last, over the finished output, so it also sees words that came
// from a slot.
text_param_slots g_slots{};

bool valid_slot(int32_t n) { return n >= 0 && n < TEXT_PARAM_SLOTS; }

void copy_to_slot(int32_t n, const char* text) {
    char* slot = g_slots.text_params[n];
    const size_t len = strnlen(text, TEXT_PARAM_SIZE - 1);
    std::memcpy(slot, text, len);
    slot[len] = '\0';
}

// Appends to the caller's buffer and never past it; the buffer stays terminated.
struct bounded_writer {
    char* out;
    size_t size;
    size_t used = 0;

    // One byte is held back for the terminator: with size 4, three characters are stored and a
    // fourth is dropped. The size must be at least 1, which expand_text_params checks first.
    void put(char c) {
        if (used + 1 < size) out[used++] = c;
        out[used] = '\0';
    }
    void put_text(const char* s) {
        while (*s && used + 1 < size) out[used++] = *s++;
        out[used] = '\0';
    }
};

bool starts_with(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Letters of the Windows-1252 code page the texts are written in.
bool is_letter(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    switch (c) {
    case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F: case 0xAA: case 0xB5: case 0xBA:
        return true;
    default:
        return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

// strchr also finds the terminator of its string, so without the first test an article at the very
// end of a text would count as standing before a vowel.
bool elides_before(char c) { return c != '\0' && std::strchr("aeiouyAEIOUY", c) != nullptr; }

}  // namespace

text_param_slots& global_text_params() { return g_slots; }

result set_number_param(int32_t n, int32_t value) {
    if (!valid_slot(n)) return INVALID_PARAM;
    g_slots.number_params[n] = value;
    return OK;
}

result set_text_param(int32_t n, const char* text) {
    if (!text || !valid_slot(n)) return INVALID_PARAM;
    copy_to_slot(n, text);
    return OK;
}

result set_text_param_label(int32_t n, const char* handle) {
    if (!valid_slot(n)) return INVALID_PARAM;
    copy_to_slot(n, global_label_table().text(handle));
    return OK;
}

// Works in place without a buffer size because each elision makes the text one byte shorter.
void elide_french_articles(char* s) {
    if (!s) return;
    struct pattern {
        const char* text;
        size_t length;
        bool word_start;  // has no blank of its own: must begin a word
    };
    static const pattern patterns[] = {{" de ", 4, false}, {" le ", 4, false}, {" la ", 4, false},
                                       {"De ", 3, true},   {"Le ", 3, true},   {"La ", 3, true}};
    for (size_t i = 0; s[i]; ++i) {
        for (const pattern& p : patterns) {
            if (std::strncmp(s + i, p.text, p.length) != 0) continue;
            if (p.word_start && i > 0 && is_letter(static_cast<unsigned char>(s[i - 1]))) continue;
            if (elides_before(s[i + p.length])) {
                // For " de avance" the match starts at 0 with length 4, so this points at index 2,
                // the "e". The apostrophe replaces it and the tail, terminator included, moves
                // down over the blank, giving " d'avance".
                char* vowel = s + i + p.length - 2;
                *vowel = '\'';
                std::memmove(vowel + 1, vowel + 2, std::strlen(vowel + 2) + 1);
            }
            break;  // at one position only the first pattern listed counts
        }
    }
}

result expand_text_params(const char* text, char* out, size_t out_size) {
    if (!text || !out || out_size == 0) return INVALID_PARAM;
    bounded_writer w{out, out_size};
    out[0] = '\0';
    result status = OK;
    const char* p = text;
    while (*p) {
        if (*p != '%') {
            w.put(*p++);
            continue;
        }
        if (p[1] == '%') {
            w.put('%');
            p += 2;
            continue;
        }
        // "%NUMBER" must be tried before "%NUM": otherwise "%NUMBER3" would match the shorter tag
        // and fail on the "B" where a digit is expected.
        const size_t tag = starts_with(p, "%HEX") ? 4 : starts_with(p, "%NUMBER") ? 7 : starts_with(p, "%NUM") ? 4 : 0;
        if (tag) {
            const char c = p[tag];
            if (c < '0' || c > '7') {
                status = INVALID_TEXT;
                break;
            }
            // Twelve bytes hold the longest value, "-2147483648", and its terminator.
            char number[12];
            std::snprintf(number, sizeof number, "%d", g_slots.number_params[c - '0']);
            w.put_text(number);
            p += tag + 1;
            continue;
        }
        if (p[1] == 'H' || p[1] == 'N') {
            w.put(*p++);
            continue;
        }
        // The search passes over any characters, another "%" included: "50% of %NUM3" gives "50"
        // and then text slot 3. A literal percent sign before a later digit is therefore written
        // "%%".
        const char* digit = p + 1;
        while (*digit && !is_digit(*digit)) ++digit;
        if (!*digit) {
            w.put(*p++);
            continue;
        }
        if (*digit > '7') {
            status = INVALID_TEXT;
            break;
        }
        w.put_text(g_slots.text_params[*digit - '0']);
        p = digit + 1;
    }
    if (language() == LANGUAGE_FRENCH) elide_french_articles(out);
    return status;
}

}  // namespace vorlak
