/** @file network_send.cpp The network's sends: the envelope, local delivery, the plain road and
 *  the library's own acknowledged roads to one player, to all and to a group.
 *
 * Each waiting send keeps its own set of players it still waits for, matched by sender and
 * sequence, so a late acknowledgement of an older message cannot complete a newer one and a
 * nested send neither clears nor re-marks the outer one's set. Resends to one player double
 * their interval up to RESEND_INTERVAL_CAP_MS; resends to all and to a group keep the first
 * interval. A resend to a player the session has already let go is his leaving, not a failed
 * send. Every copy carries its count (the first is 1), which the answer echoes: only a first
 * copy's answer measures a player's round trip. A player who keeps the sends waiting
 * (network_late.cpp) is no longer waited for: his messages go through his own outbox, chained
 * in order, and a send to all then goes to the others one by one, so he never takes a newer
 * number before an older one he has not acknowledged.
 */
#include <algorithm>
#include <thread>

#include "plat/clock.h"
#include "plat/msgbox.h"
#include "plat/net.h"
#include "vorlak/core/log_file.h"
#include "vorlak/net/envelope.h"
#include "vorlak/net/net_logs.h"
#include "vorlak/net/network.h"
#include "vorlak/window/startup_library.h"
#include "vorlak/window/window.h"

namespace vorlak {

void network::idle() {
    if (idle_hook_ != nullptr) idle_hook_(idle_context_);
    // Under the manual clock a waiting loop would otherwise never see time pass.
    if (plat::clock_is_manual()) plat::sleep_ms(1);
    else std::this_thread::yield();
}

bool network::transmit(uint32_t to, const std::vector<uint8_t>& msg) {
    return service_->send(to, msg.data(), static_cast<uint32_t>(msg.size())) == plat::NET_OK;
}

uint32_t network::send_checked(const void* data, int32_t size, uint32_t player, uint32_t send_flags) {
    if (data == nullptr || size < 1) return 0;
    const bool no_wait = !game_rules_ && (send_flags & SEND_NO_WAIT) != 0;
    const bool guaranteed = (send_flags & SEND_GUARANTEED) != 0;
    const bool own_road = (no_wait || guaranteed) && (flags & NET_DP_GUARANTEED) == 0;
    return send_common(data, size, player, NETMSG_DATA, send_flags, own_road, false, true);
}

uint32_t network::send_typed(const void* data, int32_t size, uint32_t player, uint8_t extra, uint32_t send_flags) {
    const bool no_wait = !game_rules_ && (send_flags & SEND_NO_WAIT) != 0;
    const bool own_road = (send_flags & SEND_GUARANTEED) != 0 && (no_wait || (flags & NET_DP_GUARANTEED) == 0);
    return send_common(data, size, player, extra, send_flags, own_road, false, false);
}

uint32_t network::send_to_group(const void* data, int32_t size, uint32_t group, uint32_t send_flags) {
    return send_typed_to_group(data, size, group, NETMSG_DATA, send_flags);
}

uint32_t network::send_typed_to_group(const void* data, int32_t size, uint32_t group, uint8_t extra, uint32_t send_flags) {
    const bool no_wait = !game_rules_ && (send_flags & SEND_NO_WAIT) != 0;
    const bool own_road = (send_flags & SEND_GUARANTEED) != 0 && (no_wait || (flags & NET_DP_GUARANTEED) == 0);
    return send_common(data, size, group, extra, send_flags, own_road, true, false);
}

uint32_t network::send_common(const void* data, int32_t size, uint32_t target, uint8_t type, uint32_t send_flags,
                              bool own_road, bool group, bool box_on_failure) {
    if (!connected() || size < 0 || size > MAX_PAYLOAD) return 0;
    std::vector<uint8_t> msg(static_cast<size_t>(size) + ENVELOPE_OVERHEAD);
    const uint32_t seq = ++sequence;
    write_envelope(msg.data(), 0, seq, data, size);
    if ((flags & NET_LOCAL_DELIVERY) != 0) {
        if (target == own_player_id && own_player_id != 0) {
            receive_queue.add(data, size, own_player_id, 0, -1);
            return seq;
        }
        if (target == 0) receive_queue.add_first(data, size, own_player_id, 0, -1);
    }
    if (own_session.players.count() < 2) return seq;
    if (!own_road) {
        msg[0] = type;
        if (transmit(target, msg)) return seq;
        if (box_on_failure) {
            window* owner = dialog_owner_window();
            if (owner != nullptr) plat::message_box(owner->hwnd(), "Send Failed", "WARNING", plat::MB_OK);
        }
        return 0;
    }
    const bool no_wait = !game_rules_ && (send_flags & SEND_NO_WAIT) != 0;
    msg[0] = static_cast<uint8_t>(NETMSG_GUARANTEED | (type == NETMSG_DATA ? 0 : type) | (no_wait ? NETMSG_NO_WAIT : 0));
    if (target != 0 && !group) return road_to_one(msg, target, send_flags);
    return road_to_many(msg, target, group, send_flags);
}

void network::mark_slots() {
    const wait_frame* inner = waits_.empty() ? nullptr : waits_.back();
    for (int32_t i = 0; i < slot_limit(); ++i) {
        const uint32_t id = players[i].id;
        players[i].ack_pending =
            inner != nullptr && id != 0 && std::count(inner->pending.begin(), inner->pending.end(), id) ? 1 : 0;
    }
}

void network::open_wait(wait_frame& f) {
    f.started = plat::now_ms();
    waits_.push_back(&f);
    mark_slots();
}

bool network::wait_for(wait_frame& f, uint32_t interval, uint32_t sent_at, uint32_t started) {
    for (;;) {
        // What waits in the service is read before we idle: an acknowledgement queued behind
        // copies of the others' messages would otherwise wait an idle per message, and the
        // senders resend meanwhile, which queues more (a loaded machine never catches up).
        pump();
        for (int32_t n = 1; n < WAIT_DRAIN && !f.pending.empty() && service_->pending() != 0; ++n) pump();
        judge_waits();
        if (f.pending.empty()) return true;
        const uint32_t now = plat::now_ms();
        if (now - sent_at >= interval || now - started >= SEND_WAIT_LIMIT_MS) return false;
        idle();
    }
}

uint32_t network::road_to_one(std::vector<uint8_t>& msg, uint32_t player, uint32_t send_flags) {
    const uint32_t seq = sequence;
    const bool no_wait = !game_rules_ && (send_flags & SEND_NO_WAIT) != 0;
    if (!no_wait && in_background(player)) return enqueue_late(player, seq, msg) ? seq : 0;
    set_envelope_copy(msg.data(), 1);
    if (no_wait) {
        if (!transmit(player, msg)) return 0;
        const uint32_t now = plat::now_ms();
        fifo_send.add_pending(player, seq, now);
        if ((flags & NET_CREATED_SESSION) != 0)
            net_delivery_log().write_values("Message added to fifo_send.", static_cast<int32_t>(player),
                                            static_cast<int32_t>(seq), static_cast<int32_t>(now));
        return seq;
    }
    wait_frame f;
    f.sequence = seq;
    f.message = &msg;
    f.pending.push_back(player);
    // Behind what he is still owed, through his outbox, which resends it; waited for all the same.
    const bool queued = owes(player);
    if (queued) {
        if (!enqueue_late(player, seq, msg)) return 0;
        if (slot_of(player) == nullptr) return 0;
        f.queued.push_back(player);
    }
    open_wait(f);
    uint32_t interval = first_resend_interval;
    const uint32_t started = f.started;
    uint32_t result = 0;
    for (int32_t round = 0; round < resend_rounds; ++round) {
        if (!queued) {
            set_envelope_copy(msg.data(), static_cast<uint32_t>(round) + 1);
            if (!transmit(player, msg)) break;
            f.copies = static_cast<uint32_t>(round) + 1;
            f.last_copy_at = plat::now_ms();
        }
        if (wait_for(f, interval, plat::now_ms(), started)) {
            result = f.left.empty() ? seq : 0;
            break;
        }
        if (plat::now_ms() - started >= SEND_WAIT_LIMIT_MS) {
            log_values("Message errored out.", static_cast<int32_t>(msg.size()), static_cast<int32_t>(interval), 0);
            log("data_size and local_time_out follow", nullptr, static_cast<int32_t>(msg.size()),
                static_cast<int32_t>(interval), 0);
            break;
        }
        interval = std::min(interval * 2, RESEND_INTERVAL_CAP_MS);
        net_delivery_log().write_values("1st guaranteed attempt failed", static_cast<int32_t>(own_player_id),
                                        round, static_cast<int32_t>(seq));
    }
    waits_.pop_back();
    mark_slots();
    return result;
}

uint32_t network::road_to_many(std::vector<uint8_t>& msg, uint32_t target, bool group, uint32_t send_flags) {
    const uint32_t seq = sequence;
    wait_frame f;
    f.sequence = seq;
    f.message = &msg;
    if (group) {
        std::vector<uint32_t> members;
        service_->enum_group_players(target, members);
        for (uint32_t id : members)
            if (id != own_player_id && slot_of(id) != nullptr) f.pending.push_back(id);
    } else {
        for (int32_t i = 0; i < slot_limit(); ++i)
            if (players[i].id != 0) f.pending.push_back(players[i].id);
    }
    const bool no_wait = !game_rules_ && (send_flags & SEND_NO_WAIT) != 0;
    // Who is not waited for gets it behind what he still owes an answer for, and so does one
    // waited for again who is still owed some; the others then get it one by one, since a copy
    // to all would reach them too.
    std::vector<uint32_t> behind, owed;
    if (!no_wait)
        for (uint32_t id : f.pending) {
            if (in_background(id)) behind.push_back(id);
            else if (owes(id)) owed.push_back(id);
        }
    for (uint32_t id : behind) f.pending.erase(std::remove(f.pending.begin(), f.pending.end(), id), f.pending.end());
    // A full outbox is waited for before this send's clock starts: that wait is nobody's answer.
    bool queued = true;
    for (uint32_t id : behind) queued = enqueue_late(id, seq, msg) && queued;
    for (uint32_t id : owed) {
        if (enqueue_late(id, seq, msg)) f.queued.push_back(id);
        else queued = false;
    }
    // Whoever left while that wait pumped, or was not given it, is not waited for.
    std::erase_if(f.pending, [&](uint32_t id) {
        return slot_of(id) == nullptr || (std::count(owed.begin(), owed.end(), id) != 0 &&
                                          std::count(f.queued.begin(), f.queued.end(), id) == 0);
    });
    auto direct_ids = [&f] {
        std::vector<uint32_t> out;
        for (uint32_t id : f.pending)
            if (std::count(f.queued.begin(), f.queued.end(), id) == 0) out.push_back(id);
        return out;
    };
    const uint32_t first_sent = plat::now_ms();
    set_envelope_copy(msg.data(), 1);
    if (behind.empty() && owed.empty()) {
        if (!transmit(target, msg)) return 0;
    } else {
        for (uint32_t id : direct_ids()) {
            const int32_t r = service_->send(id, msg.data(), static_cast<uint32_t>(msg.size()));
            if (r == plat::NET_INVALIDPLAYER) f.pending.erase(std::remove(f.pending.begin(), f.pending.end(), id), f.pending.end());
            else if (r != plat::NET_OK) return 0;
        }
    }
    f.copies = 1;
    f.last_copy_at = first_sent;
    if (no_wait) {
        for (uint32_t id : f.pending) {
            fifo_send.add_pending(id, seq, first_sent);
            if ((flags & NET_CREATED_SESSION) != 0)
                net_delivery_log().write_values("Message added to fifo_send.", static_cast<int32_t>(id),
                                                static_cast<int32_t>(seq), static_cast<int32_t>(first_sent));
        }
        return seq;
    }
    if (f.pending.empty()) return queued ? seq : 0;
    open_wait(f);
    f.started = first_sent;
    uint32_t result = 0;
    uint32_t sent_at = first_sent;
    for (int32_t round = 0; round < resend_rounds; ++round) {
        // The interval stays the first one: a lossy line needs its copies, and what a busy
        // machine cannot keep up with is read in a row before the sender idles (wait_for).
        if (wait_for(f, first_resend_interval, sent_at, first_sent)) {
            result = seq;
            break;
        }
        if (plat::now_ms() - first_sent >= SEND_WAIT_LIMIT_MS) break;
        net_delivery_log().write_values("1st guaranteed attempt failed", static_cast<int32_t>(own_player_id), round,
                                        static_cast<int32_t>(seq));
        sent_at = plat::now_ms();
        bool failed = false;
        set_envelope_copy(msg.data(), static_cast<uint32_t>(round) + 2);
        for (uint32_t id : direct_ids()) {
            const int32_t r = service_->send(id, msg.data(), static_cast<uint32_t>(msg.size()));
            // The session has already let him go and the pump has not yet told us: that is his
            // leaving, which ends his part of the wait as it does when the pump tells it.
            if (r == plat::NET_INVALIDPLAYER) player_gone(id);
            else failed = failed || r != plat::NET_OK;
        }
        f.copies = static_cast<uint32_t>(round) + 2;
        f.last_copy_at = sent_at;
        if (failed) break;
        if (f.pending.empty()) {
            result = seq;
            break;
        }
    }
    waits_.pop_back();
    mark_slots();
    return queued ? result : 0;
}

}  // namespace vorlak
