/** @file avi_writer.h Writes AVI files: one 8-bit video stream (run-length or raw rows), optional 8-bit PCM sound, a key-flagged index. */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

/// How the writer lays a film out.
struct avi_layout {
    int width = 320;
    int height = 240;
    int frames_per_second = 15;
    bool raw = false;             ///< uncompressed 8-bit rows ("00db") instead of run-length ("00dc")
    int key_interval = 15;        ///< every n-th frame is a key frame (run-length only; raw: all)
    bool with_sound = false;      ///< a second stream of 8-bit mono PCM
    int sound_rate = 11025;
    bool record_lists = false;    ///< each frame's chunks inside a LIST "rec "
};

/// Collects the frames (and sound) of one film and gives the file's bytes.
class avi_writer {
public:
    /// `palette` holds 256 (red, green, blue) entries.
    avi_writer(const avi_layout& layout, const uint8_t (*palette)[3]);

    /// Adds a frame of width x height palette indices, top-down rows. An empty picture
    /// (null) adds an empty chunk: the frame repeats the one before.
    void add_frame(const uint8_t* pixels);
    /// Adds a frame whose chunk holds `data` as it is (already encoded, or deliberately not).
    void add_encoded_frame(const std::string& data, bool key);
    /// Sound samples (unsigned 8-bit, 128 silence) that go out with the following frames,
    /// one frame period of samples before each frame.
    void add_sound(const uint8_t* samples, size_t count);
    /// The whole file. The writer may not be used afterwards.
    std::string finish();

    int frame_count() const { return static_cast<int>(chunks_.size()); }

private:
    struct chunk {
        std::string video;
        bool key = false;
        std::string sound;
    };
    avi_layout layout_;
    uint8_t palette_[256][3];
    std::vector<chunk> chunks_;
    std::vector<uint8_t> previous_;
    std::vector<uint8_t> sound_;
};

}  // namespace datagen
