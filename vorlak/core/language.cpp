/** @file language.cpp The language setting. */
#include "vorlak/core/language.h"

namespace vorlak {
namespace {

int32_t g_language = LANGUAGE_ENGLISH;
const char* g_extension = ".txt";

}  // namespace

int32_t language() { return g_language; }

const char* language_extension() { return g_extension; }

void set_language(int32_t id) {
    // Other code picks per-language names by indexing with the id, so an unknown id
    // changes nothing at all.
    static const char* const extensions[] = {".TXT", ".FRE", ".GER"};
    if (id < LANGUAGE_ENGLISH || id > LANGUAGE_GERMAN) return;
    g_language = id;
    g_extension = extensions[id];
}

}  // namespace vorlak
