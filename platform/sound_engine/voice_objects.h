/** @file voice_objects.h Voice chat: the receiver plays the buffers handed to it (copied at
 *  once), the transmitter cuts captured sound into buffers of the opened size. Both carry
 *  22,050 Hz mono 16-bit sound. */
#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "engine.h"
#include "fed_voice.h"
#include "object.h"
#include "records.h"

namespace sound_engine {

class voice_rx_object final : public fed_voice_object {
public:
    intptr_t op(int k, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    int32_t kind() const override { return 6; }

private:
    intptr_t add(const plat::mmio_info* r);
    intptr_t waiting();

    std::deque<uint64_t> ends_;  ///< end frame of every buffer not yet heard
};

class voice_tx_object final : public object, public capture_sink {
public:
    ~voice_tx_object() override;
    intptr_t op(int k, intptr_t a, intptr_t b, intptr_t c, intptr_t d) override;
    bool busy() override { return false; }
    int32_t kind() const override { return 7; }
    void captured_locked(const int16_t* samples, size_t count) override;

private:
    void stop_recording();

    size_t buffer_bytes_ = 0;
    bool recording_ = false;
    std::vector<uint8_t> partial_;
    std::deque<std::vector<uint8_t>> ready_;  ///< under the engine lock
    record_pool handed_;
};

/// Recorded buffers kept at most; older ones are dropped when nobody takes them.
constexpr size_t MAX_READY_BUFFERS = 64;

}  // namespace sound_engine
