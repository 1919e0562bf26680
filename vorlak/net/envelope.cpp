/** @file envelope.cpp Reading and writing the message envelope. */
#include "vorlak/net/envelope.h"

#include <cstring>

namespace vorlak {

// Packs and unpacks the header and trailer around a payload, one byte at a time, so the
// little-endian layout does not depend on the machine. write_envelope() comes first and the two
// setters then patch its result, since it zeroes their fields. read_envelope() accepts only types
// listed in envelope_type_known(), which names whole values instead of testing bits, so a mix such
// as 0x05 is refused.
bool envelope_type_known(uint8_t type) {
    switch (type) {
        case 0x01:  // data
        case 0x04:  // acknowledged data
        case 0x0C:  // acknowledged, no wait
        case 0x02:
        case 0x0A:  // acknowledgements of the two
        case 0x10:
        case 0x14:
        case 0x1C:
        case 0x12:
        case 0x1A:  // voice begin, plain or acknowledged, and its acknowledgements
        case 0x20:  // voice buffer
        case 0x40:
        case 0x44:
        case 0x4C:
        case 0x42:
        case 0x4A:  // voice end likewise
            return true;
        default: return false;
    }
}

bool read_envelope(const uint8_t* bytes, size_t size, envelope_view& out) {
    // The lower bound keeps payload_size from going negative: 12 bytes give an empty payload.
    if (bytes == nullptr || size < static_cast<size_t>(ENVELOPE_OVERHEAD) || size > static_cast<size_t>(MAX_ENVELOPE))
        return false;
    if (!envelope_type_known(bytes[0])) return false;
    out.type = bytes[0];
    out.copy = bytes[1];
    out.after = static_cast<uint16_t>(bytes[2] | bytes[3] << 8);
    out.sequence = static_cast<uint32_t>(bytes[4]) | static_cast<uint32_t>(bytes[5]) << 8 |
                   static_cast<uint32_t>(bytes[6]) << 16 | static_cast<uint32_t>(bytes[7]) << 24;
    // The payload is not copied, so the view is good only as long as the caller's buffer.
    out.payload = bytes + 8;
    out.payload_size = static_cast<int32_t>(size) - ENVELOPE_OVERHEAD;
    return true;
}

void write_envelope(uint8_t* out, uint8_t type, uint32_t sequence, const void* payload, int32_t payload_size) {
    // Zeroing everything also sets the copy, after and trailer bytes.
    std::memset(out, 0, static_cast<size_t>(payload_size) + ENVELOPE_OVERHEAD);
    out[0] = type;
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(sequence >> (8 * i));
    if (payload != nullptr && payload_size > 0) std::memcpy(out + 8, payload, static_cast<size_t>(payload_size));
}

// Clamped because a plain cast would turn 256 into 0, which means "not counted".
void set_envelope_copy(uint8_t* out, uint32_t copy) { out[1] = static_cast<uint8_t>(copy > 255 ? 255 : copy); }

void set_envelope_after(uint8_t* out, uint16_t after) {
    out[2] = static_cast<uint8_t>(after);
    out[3] = static_cast<uint8_t>(after >> 8);
}

}  // namespace vorlak
