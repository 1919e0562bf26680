/** @file envelope.h The library's message envelope around every payload the network sends.
 *
 * | offset | size | field                                   |
 * | 0      | 1    | type bits (NETMSG_*)                    |
 * | 1      | 1    | copy: 1 for a first copy, counting up to 255 (0: not counted) |
 * | 2      | 2    | after: how far back (u16, LE) the message lies that the receiver must have taken first (0: none) |
 * | 4      | 4    | the sender's sequence number (u32, LE)  |
 * | 8      | n    | payload                                 |
 * | 8 + n  | 4    | zero                                    |
 * An acknowledgement is the first 12 bytes of the message it answers, with 0x04 cleared and
 * 0x02 set in the type byte; it so names the copy it answers, which tells a sender the round
 * trip of a first copy from that of a resend. A sender with several guaranteed messages out to
 * one receiver chains them with "after": the receiver takes a message only once it has taken
 * the one before, so the messages arrive in order however the line mixes their copies.
 */
#pragma once
#include <cstddef>
#include <cstdint>

namespace vorlak {

constexpr uint8_t NETMSG_DATA = 0x01;
constexpr uint8_t NETMSG_ACK = 0x02;
constexpr uint8_t NETMSG_GUARANTEED = 0x04;
constexpr uint8_t NETMSG_NO_WAIT = 0x08;
constexpr uint8_t NETMSG_VOICE_BEGIN = 0x10;
constexpr uint8_t NETMSG_VOICE_BUFFER = 0x20;
constexpr uint8_t NETMSG_VOICE_END = 0x40;

/// Header plus trailer.
constexpr int32_t ENVELOPE_OVERHEAD = 12;
/// The largest envelope a receiver takes.
constexpr int32_t MAX_ENVELOPE = 8192;
/// The largest payload a send accepts: the envelope must fit the receiver's buffer.
constexpr int32_t MAX_PAYLOAD = MAX_ENVELOPE - ENVELOPE_OVERHEAD;

/// A received envelope, read with bounds checks.
struct envelope_view {
    uint8_t type = 0;
    uint8_t copy = 0;
    uint16_t after = 0;
    uint32_t sequence = 0;
    const uint8_t* payload = nullptr;
    int32_t payload_size = 0;
};

/// 1 for the type values the library sends (data, acknowledged data, acknowledgements, voice).
bool envelope_type_known(uint8_t type);
/// Reads an envelope: false when shorter than 12 bytes, longer than MAX_ENVELOPE or of an
/// unknown type.
bool read_envelope(const uint8_t* bytes, size_t size, envelope_view& out);
/// Writes header, payload and trailer into out (payload_size + 12 bytes); copy and after 0.
void write_envelope(uint8_t* out, uint8_t type, uint32_t sequence, const void* payload, int32_t payload_size);
/// Sets the copy number of a written envelope (1 for the first copy; 255 at most).
void set_envelope_copy(uint8_t* out, uint32_t copy);
/// Sets how far back the message lies that the receiver must take first (0: none).
void set_envelope_after(uint8_t* out, uint16_t after);

}  // namespace vorlak
