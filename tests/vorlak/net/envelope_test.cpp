/** @file envelope_test.cpp Reading envelopes: sizes and type values. */
#include <gtest/gtest.h>

#include <vector>

#include "vorlak/net/envelope.h"

namespace {

// Feeds hand-built buffers to read_envelope and compares the bytes made by write_envelope and the
// two setters with fixed arrays. A table drives one parameterised test over sizes and type values,
// and two plain tests pin the byte layout. Together they fix eight header bytes, then the payload,
// then four zero trailer bytes, with multi-byte numbers stored low byte first.
struct envelope_case {
    const char* name;
    size_t size;
    uint8_t type;
    bool accepted;
};

const envelope_case cases[] = {
    {"empty", 0, 0x01, false},
    {"shorter_than_header_and_trailer", 11, 0x01, false},
    {"ack_only", 12, 0x02, true},
    {"plain_data", 20, 0x01, true},
    {"largest_envelope", 8192, 0x04, true},
    {"one_byte_too_large", 8193, 0x04, false},
    {"type_5_would_queue_twice", 20, 0x05, false},
    {"unknown_type_0x80", 20, 0x80, false},
    {"zero_type", 20, 0x00, false},
    {"voice_begin_acknowledged", 12, 0x14, true},
    {"voice_end_ack", 12, 0x42, true},
    {"no_wait_ack", 12, 0x0A, true},
};

class envelope_read : public ::testing::TestWithParam<envelope_case> {};

TEST_P(envelope_read, accepts_only_sound_envelopes) {
    const auto& c = GetParam();
    // One spare byte keeps data() pointing at real storage when the size is 0.
    std::vector<uint8_t> bytes(c.size + 1, 0);
    if (c.size > 0) bytes[0] = c.type;
    // Bytes 4 to 7 hold the sequence low byte first, so these read back as 0x12345678.
    if (c.size >= 8) bytes[4] = 0x78, bytes[5] = 0x56, bytes[6] = 0x34, bytes[7] = 0x12;
    vorlak::envelope_view v;
    ASSERT_EQ(vorlak::read_envelope(bytes.data(), c.size, v), c.accepted);
    if (c.accepted) {
        EXPECT_EQ(v.sequence, 0x12345678u);
        // Twelve bytes are overhead: a size of 12 leaves a payload of 0, and 8192 leaves 8180.
        EXPECT_EQ(v.payload_size, static_cast<int32_t>(c.size) - 12);
        EXPECT_EQ(v.type, c.type);
    }
}

INSTANTIATE_TEST_SUITE_P(envelope, envelope_read, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(envelope, written_layout_is_header_payload_trailer) {
    const uint8_t payload[3] = {7, 8, 9};
    uint8_t out[15];
    // The 0xEE filler proves that the zeros expected in bytes 1 to 3 and 11 to 14 are really
    // written.
    std::fill(std::begin(out), std::end(out), 0xEE);
    vorlak::write_envelope(out, 0x04, 0x01020304, payload, 3);
    const uint8_t expected[15] = {0x04, 0, 0, 0, 4, 3, 2, 1, 7, 8, 9, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(out), std::end(out), std::begin(expected)));
}

TEST(envelope, copy_and_after_travel_in_the_header_and_read_back) {
    const uint8_t payload[2] = {5, 6};
    uint8_t out[14];
    vorlak::write_envelope(out, 0x04, 0x0A0B0C0D, payload, 2);
    vorlak::set_envelope_copy(out, 3);
    vorlak::set_envelope_after(out, 0x1234);
    const uint8_t expected[8] = {0x04, 3, 0x34, 0x12, 0x0D, 0x0C, 0x0B, 0x0A};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), out));
    vorlak::envelope_view v;
    ASSERT_TRUE(vorlak::read_envelope(out, sizeof out, v));
    EXPECT_EQ(v.copy, 3);
    EXPECT_EQ(v.after, 0x1234);
    EXPECT_EQ(v.sequence, 0x0A0B0C0Du);
    EXPECT_EQ(v.payload[0], 5);
    // The count has only byte 1 to itself; cut to eight bits, 300 would read back as 44.
    vorlak::set_envelope_copy(out, 300);
    ASSERT_TRUE(vorlak::read_envelope(out, sizeof out, v));
    EXPECT_EQ(v.copy, 255) << "past 255 the count stays there";
}

}  // namespace
