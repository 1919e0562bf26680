/** @file network_voice.cpp Push-to-talk voice over the network: the transmitter's buffers go
 *  out as plain messages, the receivers of the remote players play what arrives.
 *
 * Under the library's rules the receiving and playing flags also clear when the talker
 * leaves and after VOICE_SILENCE_MS without a buffer, so a lost end message cannot block the
 * player's own talk key for good; only the end of the player who is playing stops playback.
 */
#include "plat/clock.h"
#include "plat/sound_engine.h"
#include "vorlak/core/pump.h"
#include "vorlak/net/net_logs.h"
#include "vorlak/net/network.h"

namespace vorlak {

namespace {
// Returned by begin_voice under the library's rules while another player's talk is being received;
// nothing has been sent or recorded then.
constexpr result VOICE_BUSY = 21;
// Given to a receiver when it is opened; outgoing messages take their size from the transmitter's
// record instead.
constexpr int32_t VOICE_BUFFER_BYTES = 4096;
}  // namespace

// A null is ignored and the present transmitter stays, because the voice methods call through this
// pointer without testing it.
void network::set_voice_transmitter(std::unique_ptr<voice_tx> tx) {
    if (tx) voice_transmitter = std::move(tx);
}

result network::start_voice(uint32_t target) { return begin_voice(target, false); }
result network::start_voice_direct(uint32_t target) { return begin_voice(target, true); }

result network::begin_voice(uint32_t target, bool direct) {
    if (!connected()) return NOT_INITED;
    // A start during a running talk succeeds but keeps the first target; the new one is dropped.
    if ((flags & NET_SENDING_VOICE) != 0) return OK;
    if (!game_rules_) {
        if ((flags & NET_RECEIVING_VOICE) != 0) {
            pump_message();
            return VOICE_BUSY;
        }
        // The begin message goes out before recording starts, so receivers can reset their buffer
        // count before the first buffer. Game rules send none.
        if (direct) send_typed(nullptr, 0, target, NETMSG_VOICE_BEGIN, SEND_GUARANTEED);
        else send_typed_to_group(nullptr, 0, target, NETMSG_VOICE_BEGIN, SEND_GUARANTEED);
    }
    voice_target = target;
    net_voice_log().write_values("vtx start", static_cast<int32_t>(own_player_id), 0, 0);
    voice_transmitter->start_recording();
    flags |= NET_SENDING_VOICE;
    return OK;
}

void network::stop_voice() {
    if ((flags & NET_SENDING_VOICE) == 0) return;
    net_voice_log().write_values("vtx stop", static_cast<int32_t>(own_player_id), 0, 0);
    voice_transmitter->stop_recording();
    // Cleared before the end message, whose guaranteed send may pump while it waits: a begin
    // arriving then is no longer turned away because we are sending.
    flags &= ~NET_SENDING_VOICE;
    send_typed(nullptr, 0, voice_target, NETMSG_VOICE_END, game_rules_ ? 0 : SEND_GUARANTEED);
}

void network::send_voice_buffer() {
    pump_notify_messages();
    plat::mmio_info* record = voice_transmitter->next_buffer();
    if (record == nullptr) return;
    net_voice_log().write_values("vtx get_next_buffer returned mmioinfo", static_cast<int32_t>(own_player_id), 0, 0);
    const auto size = static_cast<int32_t>(record->pch_end_read - record->pch_buffer);
    // With no guarantee asked for, the group form only passes the target id to the plain road, so
    // it serves a single player as well.
    send_typed_to_group(record->pch_buffer, size, voice_target, NETMSG_VOICE_BUFFER, 0);
    // Released only after the send has returned, since the send reads the record's memory.
    voice_transmitter->release_buffer(record);
}

name_entry* network::voice_entry(uint32_t player) {
    return own_session.players.find(player) == 1 ? own_session.players.current() : nullptr;
}

void network::open_receiver(uint32_t player) {
    net_voice_log().write_values("vrx_list adding and initing", static_cast<int32_t>(own_player_id),
                                 static_cast<int32_t>(player), 0);
    // The receiver is opened only when the add reports OK; otherwise nothing is opened.
    if (vrx_list.add(player) == OK) vrx_list.current()->receiver->open(VOICE_BUFFER_BYTES, 0, 0);
}

void network::close_receiver(uint32_t player) {
    net_voice_log().write_values("vrx_list removing", static_cast<int32_t>(own_player_id), static_cast<int32_t>(player), 0);
    // The talker and the player being heard are tracked apart and may differ, so each flag falls
    // only when its own player's receiver closes.
    if (!game_rules_ && player == voice_talker_) flags &= ~NET_RECEIVING_VOICE;
    if (!game_rules_ && player == voice_player_ && (flags & NET_PLAYING_VOICE) != 0) flags &= ~NET_PLAYING_VOICE;
    vrx_list.remove(player);
}

void network::voice_message(uint8_t type, uint32_t sender, uint32_t seq, const uint8_t* payload, int32_t size) {
    name_entry* entry = voice_entry(sender);
    voice_rx* rx = vrx_list.receiver_of(sender);
    if (type == NETMSG_VOICE_BEGIN) {
        if (game_rules_ || (flags & NET_SENDING_VOICE) != 0 || is_duplicate(sender, seq) || entry == nullptr) return;
        entry->voice_count = 0;
        net_voice_log().write_values("vrx beginning", static_cast<int32_t>(own_player_id), static_cast<int32_t>(sender), 0);
        flags |= NET_RECEIVING_VOICE;
        voice_talker_ = sender;
        // Starts the silence clock at the begin, so a talk whose buffers never arrive still times
        // out.
        voice_heard_at_ = plat::now_ms();
        return;
    }
    if (type == NETMSG_VOICE_BUFFER) {
        if (rx == nullptr || entry == nullptr) return;
        plat::mmio_info record;
        record.cch_buffer = size;
        // The record points into the payload without copying it: for a size of 100, the end
        // pointer lies 100 bytes past the start.
        record.pch_buffer = record.pch_next = reinterpret_cast<char*>(const_cast<uint8_t*>(payload));
        record.pch_end_read = record.pch_buffer + size;
        if (game_rules_) {
            const intptr_t waiting = rx->op32();
            // The limit shrinks as players join: with five players the factor is 4, so a waiting
            // value of 49 gives 196 and the buffer is added, while 50 gives 200 and it is dropped.
            if (waiting * (own_session.current_players - 1) < 200) rx->add_buffer(&record);
            // The value was read before this add, so playback starts once it was already 16 or
            // more.
            if (waiting > 15 && rx->is_playing() == 0) rx->start();
            return;
        }
        voice_heard_at_ = plat::now_ms();
        if (rx->add_buffer(&record) == 0)
            net_voice_log().write_values("vrx add_buffer", static_cast<int32_t>(own_player_id), static_cast<int32_t>(sender), 0);
        // Playback starts at exactly the tenth buffer since the count was reset, which leaves nine
        // queued ahead of it; later buffers are only added.
        if (++entry->voice_count == 10 && (flags & NET_PLAYING_VOICE) == 0) {
            rx->start();
            flags |= NET_PLAYING_VOICE;
            voice_player_ = sender;
            net_voice_log().write_values("vrx start", static_cast<int32_t>(own_player_id), static_cast<int32_t>(sender), 0);
        }
        return;
    }
    if (type == NETMSG_VOICE_END) {
        if (is_duplicate(sender, seq)) return;
        flags &= ~NET_RECEIVING_VOICE;
        if (game_rules_) {
            // Starts playback at the end too, so a talk too short to pass the threshold above is
            // still heard.
            if (rx != nullptr) rx->start();
            if (entry != nullptr) entry->voice_count = 0;
            return;
        }
        // The end of a talk that never reached ten buffers finds no playback of its own to stop;
        // the next begin resets its count.
        if ((flags & NET_PLAYING_VOICE) != 0 && sender == voice_player_ && rx != nullptr && entry != nullptr) {
            rx->stop();
            flags &= ~NET_PLAYING_VOICE;
            net_voice_log().write_values("vrx stop", static_cast<int32_t>(own_player_id), static_cast<int32_t>(sender), 0);
            entry->voice_count = 0;
        }
    }
}

// Does nothing under the game rules or when neither flag is set. A gap of exactly VOICE_SILENCE_MS
// already counts as silence.
void network::voice_silence_check() {
    if (game_rules_ || (flags & (NET_RECEIVING_VOICE | NET_PLAYING_VOICE)) == 0) return;
    if (plat::now_ms() - voice_heard_at_ < VOICE_SILENCE_MS) return;
    if ((flags & NET_PLAYING_VOICE) != 0) {
        // The receiver and the name entry are looked up separately, and either lookup may give
        // null, so each is tested before use.
        if (voice_rx* rx = vrx_list.receiver_of(voice_player_)) rx->stop();
        net_voice_log().write_values("vrx stop", static_cast<int32_t>(own_player_id), static_cast<int32_t>(voice_player_), 0);
        if (name_entry* e = voice_entry(voice_player_)) e->voice_count = 0;
    }
    // Both flags fall together, even if only one was set, which lets begin_voice accept a new
    // talk.
    flags &= ~(NET_RECEIVING_VOICE | NET_PLAYING_VOICE);
}

}  // namespace vorlak
