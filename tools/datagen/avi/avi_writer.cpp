/** @file avi_writer.cpp The RIFF layout of our films: headers, interleaved chunks, the index. */
#include "avi_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "rle8.h"

namespace datagen {

namespace {

// Builds an AVI file in memory as a byte string. Frames are encoded as they are added and kept as
// chunks, while sound piles up in one buffer. Finishing cuts that sound into per-frame pieces,
// lays out the movie data and its index side by side, and only then writes the headers, which need
// the frame count and the largest chunk size. The small helpers append numbers low byte first, as
// RIFF requires, and wrap data in sized chunks.
void u16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Low half first: 300 becomes the bytes 2C 01 00 00.
void u32(std::string& s, uint32_t v) {
    u16(s, v & 0xFFFF);
    u16(s, v >> 16);
}
// Copies exactly four characters without the terminator, so the text must have at least four.
void tag(std::string& s, const char* t) { s.append(t, 4); }

/// A chunk: id, size, data, a pad byte for odd sizes.
std::string riff_chunk(const char* id, const std::string& data) {
    std::string s;
    tag(s, id);
    u32(s, static_cast<uint32_t>(data.size()));
    s += data;
    // The pad byte is not counted in the size field: 5 data bytes give size 5 but a chunk of 14
    // bytes.
    if (data.size() & 1) s.push_back(0);
    return s;
}
// The type tag is part of the list's data, so a 10-byte body gives a size field of 14.
std::string riff_list(const char* type, const std::string& body) {
    std::string data;
    tag(data, type);
    data += body;
    return riff_chunk("LIST", data);
}

/// A 56-byte stream header.
std::string stream_header(const char* type, const char* handler, uint32_t scale, uint32_t rate, uint32_t length,
                          uint32_t buffer, uint32_t sample_size, int width, int height) {
    std::string s;
    tag(s, type);
    if (handler != nullptr)
        tag(s, handler);
    else
        u32(s, 0);
    u32(s, 0);          // flags
    u32(s, 0);          // priority, language
    u32(s, 0);          // initial frames
    u32(s, scale);
    u32(s, rate);
    u32(s, 0);          // start
    u32(s, length);
    u32(s, buffer);
    u32(s, 0xFFFFFFFF); // quality: default
    u32(s, sample_size);
    // The last four 16-bit values are the destination rectangle: left, top, right, bottom.
    u16(s, 0);
    u16(s, 0);
    u16(s, static_cast<uint32_t>(width));
    u16(s, static_cast<uint32_t>(height));
    return s;
}

}  // namespace

avi_writer::avi_writer(const avi_layout& layout, const uint8_t (*palette)[3]) : layout_(layout) {
    std::memcpy(palette_, palette, sizeof palette_);
}

void avi_writer::add_frame(const uint8_t* pixels) {
    chunk c;
    const size_t area = static_cast<size_t>(layout_.width) * layout_.height;
    // A null picture leaves the chunk empty and not a key, and keeps previous_, so the next
    // difference is taken against the last real picture.
    if (pixels != nullptr) {
        // Counts every chunk so far, empty and pre-encoded ones included. With an interval of 15,
        // slots 0, 15 and 30 are due as keys; a null picture in slot 15 is not a key, and the next
        // one due is slot 30.
        const int n = static_cast<int>(chunks_.size());
        c.key = layout_.raw || previous_.empty() || n % std::max(1, layout_.key_interval) == 0;
        if (layout_.raw) {
            // Raw rows are stored bottom-up, each padded to four bytes.
            const int pitch = (layout_.width + 3) & ~3;
            // A width of 321 gives a pitch of 324; the zero fill supplies the three padding bytes.
            c.video.assign(static_cast<size_t>(pitch) * layout_.height, '\0');
            for (int y = 0; y < layout_.height; ++y)
                std::memcpy(&c.video[static_cast<size_t>(layout_.height - 1 - y) * pitch],
                            pixels + static_cast<size_t>(y) * layout_.width, static_cast<size_t>(layout_.width));
        } else {
            // Without a previous picture the encoder writes every pixel, which is what lets a key
            // frame stand alone.
            c.video = encode_rle8(pixels, c.key ? nullptr : previous_.data(), layout_.width, layout_.height);
        }
        previous_.assign(pixels, pixels + area);
    }
    chunks_.push_back(std::move(c));
}

// The key flag is taken from the caller, and previous_ is left alone because no pixels are known
// here.
void avi_writer::add_encoded_frame(const std::string& data, bool key) {
    chunk c;
    c.video = data;
    c.key = key;
    chunks_.push_back(std::move(c));
}

// Samples are only collected here and divided up in finish, so the order of these calls among
// themselves matters, not their place between frames.
void avi_writer::add_sound(const uint8_t* samples, size_t count) { sound_.insert(sound_.end(), samples, samples + count); }

std::string avi_writer::finish() {
    const uint32_t frames = static_cast<uint32_t>(chunks_.size());
    const uint32_t fps = static_cast<uint32_t>(std::max(1, layout_.frames_per_second));
    const bool sound = layout_.with_sound;
    // Each frame takes one frame period of sound; the rest goes with the last frame.
    if (sound) {
        // At 11025 samples and 15 frames a second this is 735. The division rounds down: at 10
        // frames a second it is 1102, and the lost halves add up in the last frame's piece.
        const size_t per = static_cast<size_t>(layout_.sound_rate) / fps;
        for (size_t i = 0; i < chunks_.size(); ++i) {
            // Clamping both ends gives empty pieces once the sound has run out.
            const size_t from = std::min(sound_.size(), i * per);
            const size_t to = i + 1 == chunks_.size() ? sound_.size() : std::min(sound_.size(), (i + 1) * per);
            chunks_[i].sound.assign(sound_.begin() + static_cast<ptrdiff_t>(from), sound_.begin() + static_cast<ptrdiff_t>(to));
        }
    }
    const char* video_id = layout_.raw ? "00db" : "00dc";
    // The movie list and its index; index offsets count from the list's type field.
    std::string movi, index;
    size_t largest = 0;
    // The index entry has to come before the append, because its offset is the size of movi so far
    // plus 4 for the list type; the first chunk is therefore at 4.
    auto add = [&](const char* id, const std::string& data, uint32_t flags) {
        tag(index, id);
        u32(index, flags);
        u32(index, static_cast<uint32_t>(4 + movi.size()));
        u32(index, static_cast<uint32_t>(data.size()));
        movi += riff_chunk(id, data);
        largest = std::max(largest, data.size());
    };
    for (const chunk& c : chunks_) {
        if (layout_.record_lists) {
            std::string body;
            if (sound) body += riff_chunk("01wb", c.sound);
            body += riff_chunk(video_id, c.video);
            std::string rec;
            tag(rec, "rec ");
            rec += body;
            // Index entries point at the chunks inside the list.
            const size_t list_at = 4 + movi.size();
            tag(index, "rec ");
            u32(index, 0x1);  // a list entry
            u32(index, static_cast<uint32_t>(list_at));
            u32(index, static_cast<uint32_t>(rec.size()));
            // Skips the list's id, size and "rec " type: the first list is at 4, so its first
            // chunk is at 16.
            size_t at = list_at + 12;
            if (sound) {
                tag(index, "01wb");
                u32(index, 0x10);
                u32(index, static_cast<uint32_t>(at));
                u32(index, static_cast<uint32_t>(c.sound.size()));
                // Steps over the chunk header and the padded data. With 735 samples the sound
                // takes 8 + 736 bytes, so the video chunk moves from 16 to 760.
                at += 8 + ((c.sound.size() + 1) & ~size_t(1));
            }
            tag(index, video_id);
            u32(index, c.key ? 0x10 : 0);
            u32(index, static_cast<uint32_t>(at));
            u32(index, static_cast<uint32_t>(c.video.size()));
            movi += riff_chunk("LIST", rec);
            largest = std::max(largest, c.video.size());
        } else {
            if (sound) add("01wb", c.sound, 0x10);
            add(video_id, c.video, c.key ? 0x10 : 0);
        }
    }

    std::string avih;
    // Microseconds per frame, rounded down: 66666 at 15 frames a second.
    u32(avih, 1000000 / fps);
    // An upper figure for bytes per second, as if each frame held the largest chunk.
    u32(avih, static_cast<uint32_t>(largest * fps));
    u32(avih, 0);
    u32(avih, 0x10 | (sound ? 0x100 : 0));  // has an index; interleaved
    u32(avih, frames);
    u32(avih, 0);
    u32(avih, sound ? 2 : 1);
    u32(avih, static_cast<uint32_t>(largest + 8));
    u32(avih, static_cast<uint32_t>(layout_.width));
    u32(avih, static_cast<uint32_t>(layout_.height));
    for (int i = 0; i < 4; ++i) u32(avih, 0);

    std::string format;  // bitmap information header and colour table
    u32(format, 40);
    u32(format, static_cast<uint32_t>(layout_.width));
    // A positive height means bottom-up rows, which matches both the flipped raw rows and the
    // encoder's line order.
    u32(format, static_cast<uint32_t>(layout_.height));
    u16(format, 1);
    u16(format, 8);
    // Compression: 0 for plain rows, 1 for 8-bit run-length.
    u32(format, layout_.raw ? 0 : 1);
    u32(format, static_cast<uint32_t>(((layout_.width + 3) & ~3) * layout_.height));
    u32(format, 0);
    u32(format, 0);
    u32(format, 256);
    u32(format, 0);
    // Colour table entries are blue, green, red, zero, while palette_ holds red first.
    for (const auto& c : palette_) {
        format.push_back(static_cast<char>(c[2]));
        format.push_back(static_cast<char>(c[1]));
        format.push_back(static_cast<char>(c[0]));
        format.push_back(0);
    }
    // The video list must come first: stream numbers follow list order, and the chunk ids begin
    // with 00 for video and 01 for sound.
    std::string streams = riff_list("strl", riff_chunk("strh", stream_header("vids", layout_.raw ? nullptr : "mrle", 1, fps, frames,
                                                                    static_cast<uint32_t>(largest), 0, layout_.width,
                                                                    layout_.height)) +
                                           riff_chunk("strf", format));
    if (sound) {
        std::string wave;
        u16(wave, 1);  // PCM
        u16(wave, 1);  // mono
        u32(wave, static_cast<uint32_t>(layout_.sound_rate));
        // Bytes per second equal the sample rate, since one mono sample is one byte.
        u32(wave, static_cast<uint32_t>(layout_.sound_rate));
        u16(wave, 1);  // block
        u16(wave, 8);  // bits
        u16(wave, 0);  // no extra bytes
        // Here the length counts samples, not frames, with a scale of 1 and a sample size of 1
        // byte.
        streams += riff_list("strl", riff_chunk("strh", stream_header("auds", nullptr, 1, static_cast<uint32_t>(layout_.sound_rate),
                                                             static_cast<uint32_t>(sound_.size()),
                                                             static_cast<uint32_t>(layout_.sound_rate), 1, 0, 0)) +
                                    riff_chunk("strf", wave));
    }
    std::string body;
    tag(body, "AVI ");
    body += riff_list("hdrl", riff_chunk("avih", avih) + streams);
    body += riff_list("movi", movi);
    body += riff_chunk("idx1", index);
    // From here frame_count() returns 0.
    chunks_.clear();
    return riff_chunk("RIFF", body);
}

}  // namespace datagen
