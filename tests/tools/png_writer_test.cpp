/** @file png_writer_test.cpp The PNG writer: exact bytes of a small picture, and the stored blocks, checksums and chunks of large ones. */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/png/png_writer.h"

namespace {

uint32_t be32(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) | (uint32_t(uint8_t(s[at + 2])) << 8) |
           uint32_t(uint8_t(s[at + 3]));
}

struct chunk {
    std::string type, data;
};

/// The chunks after the signature; fails the test when a length runs past the end.
std::vector<chunk> chunks_of(const std::string& png) {
    std::vector<chunk> out;
    size_t at = 8;
    while (at < png.size()) {
        if (at + 12 > png.size()) {
            ADD_FAILURE() << "truncated chunk at " << at;
            break;
        }
        const uint32_t length = be32(png, at);
        if (at + 12 + length > png.size()) {
            ADD_FAILURE() << "chunk length " << length << " runs past the end";
            break;
        }
        out.push_back({png.substr(at + 4, 4), png.substr(at + 8, length)});
        at += 12 + length;
    }
    return out;
}

/// Adler-32 as a sum over the whole input (A = 1 + sum d, B = n + sum (n - i) d_i), not step
/// by step as a writer computes it.
uint32_t adler_by_sums(const std::string& data) {
    const uint64_t n = data.size();
    uint64_t a = 1, b = n % 65521;
    for (size_t i = 0; i < data.size(); ++i) {
        a += uint8_t(data[i]);
        b += (n - i) % 65521 * uint8_t(data[i]);
        b %= 65521;
    }
    return uint32_t(((b % 65521) << 16) | (a % 65521));
}

}  // namespace

TEST(PngWriter, SmallPictureIsByteExact) {
    // Two by two pixels; the reference was made by an independent zlib (level 0) and CRC.
    const std::string raw("\x00\xff\x00\x80\x10\x20\x30\x00\x01\x02\x03\xfe\xfd\xfc", 14);
    const uint8_t expected[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00,
        0x00, 0x00, 0x19, 0x49, 0x44, 0x41, 0x54, 0x78, 0x01, 0x01, 0x0e, 0x00, 0xf1, 0xff, 0x00, 0xff, 0x00,
        0x80, 0x10, 0x20, 0x30, 0x00, 0x01, 0x02, 0x03, 0xfe, 0xfd, 0xfc, 0x1b, 0xcd, 0x04, 0xdd, 0xd7, 0xc1,
        0x98, 0x2b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    EXPECT_EQ(png_tools::encode_rgb_png(2, 2, raw), std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST(PngWriter, LargePicturesSplitIntoStoredBlocksThatGiveBackTheRows) {
    struct size_case {
        int width, height;
    };
    // Image data of exactly one full block, one byte more, several blocks (where the checksum's
    // sums wrap), and none at all.
    const size_case cases[] = {{28, 771}, {1, 16384}, {100, 700}, {0, 0}};
    for (const size_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::string raw;
        for (int y = 0; y < c.height; ++y) {
            raw.push_back(0);
            for (int x = 0; x < 3 * c.width; ++x) raw.push_back(static_cast<char>((x * 7 + y * 13) % 251));
        }
        const std::string png = png_tools::encode_rgb_png(c.width, c.height, raw);
        ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        const std::vector<chunk> parts = chunks_of(png);
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(parts[0].type, "IHDR");
        ASSERT_EQ(parts[0].data.size(), 13u);
        EXPECT_EQ(be32(parts[0].data, 0), uint32_t(c.width));
        EXPECT_EQ(be32(parts[0].data, 4), uint32_t(c.height));
        EXPECT_EQ(parts[0].data.substr(8), std::string("\x08\x02\x00\x00\x00", 5));
        EXPECT_EQ(parts[2].type, "IEND");
        EXPECT_EQ(png.substr(png.size() - 4), std::string("\xae\x42\x60\x82", 4));  // the CRC every IEND has

        ASSERT_EQ(parts[1].type, "IDAT");
        const std::string& z = parts[1].data;
        ASSERT_GE(z.size(), 2u + 5u + 4u);
        EXPECT_EQ((uint8_t(z[0]) * 256 + uint8_t(z[1])) % 31, 0) << "zlib header check bits";
        EXPECT_EQ(uint8_t(z[0]) & 0x0F, 8) << "deflate";
        std::string back;
        size_t at = 2;
        bool final_seen = false;
        while (!final_seen) {
            ASSERT_LE(at + 5, z.size() - 4);
            const uint8_t head = uint8_t(z[at]);
            ASSERT_EQ(head & 6, 0) << "a stored block";
            final_seen = (head & 1) != 0;
            const uint32_t len = uint8_t(z[at + 1]) | (uint32_t(uint8_t(z[at + 2])) << 8);
            const uint32_t nlen = uint8_t(z[at + 3]) | (uint32_t(uint8_t(z[at + 4])) << 8);
            ASSERT_EQ(len ^ 0xFFFFu, nlen);
            ASSERT_LE(at + 5 + len, z.size() - 4);
            back.append(z, at + 5, len);
            at += 5 + len;
            // Only the last block may be short: every other one is full.
            if (!final_seen) {
                EXPECT_EQ(len, 65535u);
            }
        }
        EXPECT_EQ(at, z.size() - 4) << "nothing between the last block and the checksum";
        EXPECT_EQ(back, raw);
        EXPECT_EQ(be32(z, z.size() - 4), adler_by_sums(raw));
    }
}
