/** @file game_messages_bytes.h Little-endian field access shared by the game message encoder and decoder. */
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gm_bytes {

inline void put_u16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put_u32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void put_i32(uint8_t* p, int32_t v) { put_u32(p, static_cast<uint32_t>(v)); }
inline uint16_t get_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t get_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t get_i32(const uint8_t* p) { return static_cast<int32_t>(get_u32(p)); }
inline int16_t get_i16(const uint8_t* p) { return static_cast<int16_t>(get_u16(p)); }

/// Copies a text into a fixed field, cut so that the field always ends in a zero.
inline void put_text(uint8_t* p, size_t field, const char* text, size_t text_capacity) {
    std::memset(p, 0, field);
    size_t n = strnlen(text, text_capacity);
    if (n > field - 1) n = field - 1;
    std::memcpy(p, text, n);
}
/// True when the field holds a zero byte; then the text (with its zero) is copied.
inline bool get_text(const uint8_t* p, size_t field, char* out) {
    if (std::memchr(p, 0, field) == nullptr) return false;
    std::memcpy(out, p, field);
    return true;
}

}  // namespace gm_bytes
