/** @file recording_sound.h A film sound stream for the tests: keeps what it is given and reports the frame the test sets. */
#pragma once
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "vorlak/movie/movie_sound.h"

namespace film_test {

/// A sound stream that keeps what it is given and reports the frame the test sets.
class recording_sound : public vorlak::movie_sound {
public:
    int32_t open(const vorlak::avi_stream_header& audio, const vorlak::avi_stream_header& video,
                 const vorlak::avi_audio_format& format) override {
        ++opens;
        audio_rate = audio.rate;
        video_rate = video.rate;
        sample_rate = format.samples_per_sec;
        bits = format.bits_per_sample;
        return refuse ? 1 : 0;
    }
    int32_t start_at(int32_t frame) override {
        started_at = frame;
        return 0;
    }
    uint8_t* get_buffer(uint32_t size) override {
        if (no_buffers) return nullptr;
        buffers.emplace_back(size);
        return buffers.back().data();
    }
    void queue_buffer(uint8_t* buffer, uint32_t used) override {
        EXPECT_EQ(buffer, buffers.back().data());
        buffers.back().resize(used);
        for (size_t i = 0; i < used; ++i) samples.push_back(buffer[i]);
    }
    int32_t position() override { return due; }
    void stop() override { ++stops; }
    void close() override { ++closes; }

    bool refuse = false;
    bool no_buffers = false;  ///< get_buffer finds none
    int opens = 0, stops = 0, closes = 0;
    int32_t started_at = -1, due = 0;
    uint32_t audio_rate = 0, video_rate = 0, sample_rate = 0, bits = 0;
    std::vector<std::vector<uint8_t>> buffers;
    std::vector<uint8_t> samples;
};

}  // namespace film_test
