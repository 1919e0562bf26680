/** @file core_text_params.cpp Fuzz target: placeholder expansion and French elision into outputs of many sizes. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "vorlak/core/language.h"
#include "vorlak/core/text_params.h"

using namespace vorlak;

// Input: one byte of language, then the slot texts separated by "\n" up to a NUL byte, then the
// text to expand. Number slots take the first bytes as values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    set_language(data[0] % 3);
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = input.find('\0');
    const std::string slots = split == std::string::npos ? std::string() : input.substr(0, split);
    const std::string text = split == std::string::npos ? input : input.substr(split + 1);

    size_t start = 0;
    for (int n = 0; n < TEXT_PARAM_SLOTS; ++n) {
        size_t end = slots.find('\n', start);
        if (end == std::string::npos) end = slots.size();
        const std::string slot = start <= slots.size() ? slots.substr(start, end - start) : std::string();
        if (set_text_param(n, slot.c_str()) != OK) std::abort();
        if (std::strlen(global_text_params().text_params[n]) > TEXT_PARAM_SIZE - 1) std::abort();
        start = end + 1;
        const int32_t value = n < static_cast<int>(size) ? static_cast<int32_t>(data[n] * 16777259u) : n;
        if (set_number_param(n, value) != OK) std::abort();
    }

    // The text ends at its first NUL, as every caller's text does.
    const std::string c_text(text.c_str());
    for (size_t out_size : {1u, 2u, 7u, 64u, 260u, 4096u}) {
        std::unique_ptr<char[]> out(new char[out_size]);  // exact size: an overrun is caught
        const result r = expand_text_params(c_text.c_str(), out.get(), out_size);
        if (r != OK && r != INVALID_TEXT) std::abort();
        if (strnlen(out.get(), out_size) >= out_size) std::abort();
    }
    set_language(LANGUAGE_ENGLISH);
    return 0;
}
