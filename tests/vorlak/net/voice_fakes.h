/** @file voice_fakes.h A scripted capture source and recording receivers for voice tests. */
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "plat/sound_engine.h"
#include "vorlak/sound/voice_sound.h"

namespace nettest {

/// Hands out the buffers queued in `pending`, one per next_buffer, without any engine.
class fake_tx : public vorlak::voice_tx {
public:
    vorlak::sound_result open(int32_t, int32_t, int32_t) override { return 0; }
    vorlak::sound_result unload() override { return 0; }
    vorlak::sound_result start_recording() override {
        state |= 1;
        ++starts;
        return 0;
    }
    vorlak::sound_result stop() override {
        state &= ~1u;
        return 0;
    }
    // Every call returns the address of the same record, pointing into current, so a result is
    // good only until the next call that finds a buffer. Null means either not recording or
    // nothing queued.
    plat::mmio_info* next_buffer() override {
        if (!recording() || pending.empty()) return nullptr;
        // The bytes are copied out before the pop, because the record's pointers must outlive the
        // queue entry.
        current = pending.front();
        pending.pop_front();
        record = {};
        record.cch_buffer = static_cast<int32_t>(current.size());
        record.pch_buffer = record.pch_next = current.data();
        record.pch_end_read = current.data() + current.size();
        return &record;
    }
    vorlak::sound_result release_buffer(plat::mmio_info*) override {
        ++released;
        return 0;
    }
    std::deque<std::vector<char>> pending;
    std::vector<char> current;
    plat::mmio_info record;
    int starts = 0, released = 0;
};

/// Keeps every buffer handed to it and counts starts and stops.
class fake_rx : public vorlak::voice_rx {
public:
    // The newest receiver for a player takes over the registry entry. The destructor erases the
    // entry only if it still points to itself, so destroying an older receiver leaves its
    // successor registered.
    explicit fake_rx(uint32_t p) : player(p) { registry()[p] = this; }
    ~fake_rx() override {
        if (registry()[player] == this) registry().erase(player);
    }
    vorlak::sound_result open(int32_t, int32_t, int32_t) override { return 0; }
    vorlak::sound_result start() override {
        ++starts;
        playing = true;
        return 0;
    }
    vorlak::sound_result stop() override {
        ++stops;
        playing = false;
        return 0;
    }
    // Copies the bytes up to pch_end_read, so the test can still inspect them after the record is
    // reused.
    vorlak::sound_result add_buffer(plat::mmio_info* r) override {
        buffers.emplace_back(r->pch_buffer, r->pch_end_read);
        return 0;
    }
    int32_t is_playing() override { return playing ? 1 : 0; }
    // Counts what was ever added; playing removes nothing here.
    intptr_t op32() override { return static_cast<intptr_t>(buffers.size()); }

    static vorlak::voice_rx* make(uint32_t p) { return new fake_rx(p); }
    // The map is shared by all tests in the program, and an entry lasts until its receiver is
    // destroyed.
    static std::map<uint32_t, fake_rx*>& registry() {
        static std::map<uint32_t, fake_rx*> r;
        return r;
    }

    uint32_t player;
    std::vector<std::vector<char>> buffers;
    int starts = 0, stops = 0;
    bool playing = false;
};

}  // namespace nettest
