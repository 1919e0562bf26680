/** @file voice_test.cpp Voice chat between a network object (library rules) and scripted raw
 *  peers: begin, buffers, end, refusals, and the flags after a talker vanishes. */
#include <gtest/gtest.h>

#include "net_fixture.h"
#include "voice_fakes.h"

using namespace nettest;
using vorlak::network;

namespace {

class voice : public net_test {
protected:
    // The receiver factory is set before the join, because tests look up the fake for raw.id
    // before any voice message has arrived. Afterwards net is a joined member and raw is the
    // session's host.
    void SetUp() override {
        net_test::SetUp();
        ASSERT_TRUE(raw.host("talk"));
        net.vrx_list.set_factory(&fake_rx::make);
        auto t = std::make_unique<fake_tx>();
        // Ownership moves to net on the next line; the raw pointer stays behind so that tests can
        // queue buffers and read counters.
        tx = t.get();
        net.set_voice_transmitter(std::move(t));
        connect(net, false);
        ASSERT_NE(join(net, "talk", "me"), 0u);
        net.set_idle_hook(step_peers, &peers);
        raw.step();
    }
    // Throws std::out_of_range if no fake receiver exists for the id.
    fake_rx& rx_of(uint32_t id) { return *fake_rx::registry().at(id); }
    // Byte i of the payload is seq + i cut to 8 bits, so a test can tell from the content which
    // message a buffer came from. The pumps let net handle the message before the helper returns.
    void from(raw_peer& p, uint8_t type, uint32_t seq, size_t bytes = 0) {
        std::vector<uint8_t> payload(bytes);
        for (size_t i = 0; i < bytes; ++i) payload[i] = static_cast<uint8_t>(seq + i);
        p.send_raw(net.own_player_id, envelope(type, seq, payload));
        for (int i = 0; i < 3; ++i) net.pump();
    }
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void second_talker(raw_peer& other) {
        ASSERT_TRUE(other.join("talk", "other"));
        peers.push_back(&other);
        run_for(10, {&net}, peers);
    }
    // The begin takes first_seq and the buffers take the numbers after it: talk(raw, 100, 9) uses
    // 100 to 109. No end is sent, so the caller must send a 0x44 message to finish the utterance.
    void talk(raw_peer& p, uint32_t first_seq, int buffers) {
        from(p, 0x14, first_seq);
        for (int k = 0; k < buffers; ++k) from(p, 0x20, first_seq + 1 + static_cast<uint32_t>(k), 64);
    }

    raw_peer raw;
    network net;
    fake_tx* tx = nullptr;
    std::vector<raw_peer*> peers{&raw};
};

// The buffers differ in length and content, so a swap, a merge or padding of the short one would
// show.
TEST_F(voice, start_while_sending_sends_no_second_begin_and_buffers_go_out_byte_exact) {
    tx->pending = {std::vector<char>(4096, 'a'), std::vector<char>(100, 'b')};
    ASSERT_EQ(net.start_voice(raw.id), vorlak::OK);
    EXPECT_EQ(net.start_voice(raw.id), vorlak::OK);
    EXPECT_EQ(tx->starts, 1);
    run_for(20, {&net}, {&raw});
    net.stop_voice();
    run_for(20, {&net}, {&raw});
    int begins = 0, ends = 0;
    std::vector<std::vector<uint8_t>> buffers;
    for (const seen& s : raw.got) {
        // Begin and end are recognised by one bit each: 0x14 contains 0x10 and 0x44 contains 0x40,
        // while a 0x20 buffer has neither.
        begins += (s.type() & 0x10) != 0;
        ends += (s.type() & 0x40) != 0;
        // The payload lies between 8 leading and 4 trailing bytes of the envelope; stripping both
        // leaves what the transmitter supplied.
        if (s.type() == 0x20) buffers.emplace_back(s.bytes.begin() + 8, s.bytes.end() - 4);
    }
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(buffers.size(), 2u);
    EXPECT_EQ(buffers[0], std::vector<uint8_t>(4096, 'a'));
    EXPECT_EQ(buffers[1], std::vector<uint8_t>(100, 'b'));
    EXPECT_EQ(tx->released, 2);
}

TEST_F(voice, a_remote_talker_refuses_the_talk_key_until_his_end) {
    from(raw, 0x14, 10);
    EXPECT_NE(net.flags & vorlak::NET_RECEIVING_VOICE, 0u);
    // The refusal comes back as 21, and the unchanged start count shows that recording was never
    // begun.
    EXPECT_EQ(net.start_voice(raw.id), 21);
    EXPECT_EQ(tx->starts, 0);
    from(raw, 0x44, 11);
    EXPECT_EQ(net.flags & vorlak::NET_RECEIVING_VOICE, 0u);
    EXPECT_EQ(net.start_voice(raw.id), vorlak::OK);
}

struct playback_case {
    const char* name;
    int buffers;
    int starts;
};

// One receiver serves all three cases, so starts are compared with the count before each case. The
// sequence numbers keep rising: the first case uses 100 to 109 and ends with 150, the second
// begins at 200.
TEST_F(voice, playback_starts_with_the_tenth_buffer_exactly_once) {
    const playback_case cases[] = {{"nine", 9, 0}, {"ten", 10, 1}, {"eleven", 11, 1}};
    uint32_t seq = 100;
    for (const auto& c : cases) {
        const int before = rx_of(raw.id).starts;
        talk(raw, seq, c.buffers);
        EXPECT_EQ(rx_of(raw.id).starts - before, c.starts) << c.name;
        EXPECT_EQ((net.flags & vorlak::NET_PLAYING_VOICE) != 0, c.starts == 1) << c.name;
        from(raw, 0x44, seq + 50);
        EXPECT_EQ(net.flags & (vorlak::NET_RECEIVING_VOICE | vorlak::NET_PLAYING_VOICE), 0u) << c.name;
        seq += 100;
    }
    // 9 + 10 + 11 buffers: those that arrive before playback starts are handed over too.
    ASSERT_EQ(rx_of(raw.id).buffers.size(), 30u);
    // The receiver gets the payload bytes as sent: byte i of buffer seq is seq + i.
    const auto& first = rx_of(raw.id).buffers[0];
    ASSERT_EQ(first.size(), 64u);
    // The begin had number 100, so the first buffer is 101. Its values run up to 164, past the
    // range of a signed char, hence the casts.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(static_cast<uint8_t>(first[i]), static_cast<uint8_t>(101 + i));
}

TEST_F(voice, a_repeated_end_is_handled_once) {
    talk(raw, 200, 10);
    ASSERT_EQ(rx_of(raw.id).starts, 1);
    from(raw, 0x44, 300);
    talk(raw, 400, 10);  // a new utterance, playing again
    ASSERT_NE(net.flags & vorlak::NET_PLAYING_VOICE, 0u);
    from(raw, 0x44, 300);  // the old end once more: a duplicate
    EXPECT_NE(net.flags & vorlak::NET_PLAYING_VOICE, 0u);
    EXPECT_EQ(rx_of(raw.id).stops, 1);
}

// raw sends 5 buffers, other reaches ten first, then raw goes on to 11 in total. Passing ten does
// not start raw while other is playing.
TEST_F(voice, of_two_talkers_only_the_first_to_ten_buffers_plays_until_his_end) {
    raw_peer other;
    ASSERT_NO_FATAL_FAILURE(second_talker(other));
    talk(raw, 500, 5);
    talk(other, 600, 12);
    for (uint32_t k = 0; k < 6; ++k) from(raw, 0x20, 506 + k, 64);
    EXPECT_EQ(rx_of(other.id).starts, 1);
    EXPECT_EQ(rx_of(raw.id).starts, 0);
    from(raw, 0x44, 520);  // the end of the one not playing leaves the playback alone
    EXPECT_NE(net.flags & vorlak::NET_PLAYING_VOICE, 0u);
    from(other, 0x44, 620);
    EXPECT_EQ(net.flags & vorlak::NET_PLAYING_VOICE, 0u);
    EXPECT_EQ(rx_of(other.id).stops, 1);
}

// Covers two ways for a talk to finish without an end message: the talker's connection goes away,
// or he stays connected and sends nothing more.
TEST_F(voice, the_flags_clear_when_the_talker_leaves_or_falls_silent) {
    raw_peer other;
    ASSERT_NO_FATAL_FAILURE(second_talker(other));
    talk(other, 700, 10);
    ASSERT_NE(net.flags & vorlak::NET_PLAYING_VOICE, 0u);
    other.svc.reset();  // gone without an end message
    peers.pop_back();
    run_for(20, {&net}, peers);
    EXPECT_EQ(net.flags & (vorlak::NET_RECEIVING_VOICE | vorlak::NET_PLAYING_VOICE), 0u);

    talk(raw, 800, 10);  // its end is lost
    ASSERT_NE(net.flags & vorlak::NET_PLAYING_VOICE, 0u);
    // Stops 100 ms short of the silence limit, where playback must still run; the next 200 ms
    // carry it past the limit.
    run_for(vorlak::VOICE_SILENCE_MS - 100, {&net}, peers);
    EXPECT_NE(net.flags & vorlak::NET_PLAYING_VOICE, 0u);
    run_for(200, {&net}, peers);
    EXPECT_EQ(net.flags & (vorlak::NET_RECEIVING_VOICE | vorlak::NET_PLAYING_VOICE), 0u);
    // The timeout must stop the receiver itself as well as clear the flags.
    EXPECT_EQ(rx_of(raw.id).stops, 1);
    EXPECT_EQ(net.start_voice(raw.id), vorlak::OK);
}

}  // namespace
