/** @file network_send.cpp The network's sends: the envelope, local delivery, the plain road and
 *  the library's own acknowledged roads to one player, to all and to a group.
 *
 * Each waiting send keeps its own set of players it still waits for, matched by sender and
 * sequence, so a late acknowledgement of an older message cannot complete a newer one and a
 * nested send neither clears nor re-marks the outer one's set. Resends on both roads double
 * their interval up to RESEND_INTERVAL_CAP_MS; no send waits longer than SEND_WAIT_LIMIT_MS.
 * A resend to a player the session has already let go is his leaving, not a failed send.
 * A player who leaves a message unacknowledged for the whole wait, or who holds the sends up
 * again and again (late past SLOW_ACK_MS SLOW_STRIKES times in a row, or waited for alone
 * SLOW_ALONE_MS within SLOW_WINDOW_MS and SLOW_ALONE_RATIO times as long as anybody else), is
 * not waited for again; the host drops him from the
 * session as if he had gone silent (keep-alives come from the session's own thread and keep
 * nobody in), which for the send that waited is his leaving. A member cannot drop the host
 * and waits for it as long as any send waits: the host is taken back at its next answer.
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

bool network::give_up(wait_frame& f) {
    const uint32_t own = service_->own_id();
    const bool host = own != 0 && service_->host_id() == own;
    for (uint32_t id : f.pending) {
        unanswering_.insert(id);
        net_delivery_log().write_values("No acknowledgement within the wait limit", static_cast<int32_t>(id),
                                        static_cast<int32_t>(f.sequence), host ? 1 : 0);
        if (!host) continue;
        // Gone from the session already (the pump has not yet said so) counts the same.
        const int32_t r = service_->time_out_player(id);
        if (r == plat::NET_OK || r == plat::NET_INVALIDPLAYER) f.left.push_back(id);
    }
    for (uint32_t id : f.left) f.pending.erase(std::remove(f.pending.begin(), f.pending.end(), id), f.pending.end());
    mark_slots();
    return f.pending.empty();
}

void network::open_wait(wait_frame& f) {
    f.started = plat::now_ms();
    f.targets = f.pending.size();
    waits_.push_back(&f);
    mark_slots();
}

void network::stop_waiting_for(uint32_t id, const char* why) {
    if (!unanswering_.insert(id).second) return;
    const uint32_t own = service_->own_id();
    const bool host = own != 0 && service_->host_id() == own;
    net_delivery_log().write_values(why, static_cast<int32_t>(id), static_cast<int32_t>(sequence), host ? 1 : 0);
    bool left = false;
    if (host) {
        const int32_t r = service_->time_out_player(id);
        left = r == plat::NET_OK || r == plat::NET_INVALIDPLAYER;
    }
    const uint32_t now = plat::now_ms();
    for (wait_frame* f : waits_) {
        auto at = std::find(f->pending.begin(), f->pending.end(), id);
        if (at == f->pending.end()) continue;
        count_alone(*f, id, now);
        f->pending.erase(at);
        if (left) f->left.push_back(id);
        else f->unsure = true;
    }
    mark_slots();
}

void network::count_alone(wait_frame& f, uint32_t id, uint32_t now) {
    if (f.alone_since == 0 || f.pending.size() != 1 || f.pending.front() != id) return;
    // An answer that comes right after a copy says the earlier ones were lost: loss, not him.
    if (now - f.last_copy_at < SLOW_ANSWER_MS && now - f.alone_since < SLOW_ACK_MS) {
        f.alone_since = 0;
        return;
    }
    lag& l = lags_[id];
    if (now - l.window_start >= SLOW_WINDOW_MS) {
        l.window_start = now;
        l.alone_ms = 0;
    }
    l.alone_ms += now - f.alone_since;
    f.alone_since = 0;
}

uint32_t network::alone_in_window(uint32_t id, uint32_t now) const {
    auto it = lags_.find(id);
    if (it == lags_.end() || now - it->second.window_start >= SLOW_WINDOW_MS) return 0;
    return it->second.alone_ms;
}

void network::judge_waits() {
    const uint32_t now = plat::now_ms();
    const uint32_t host = service_->host_id();
    std::vector<uint32_t> slow;
    for (wait_frame* f : waits_) {
        if (f->completed) continue;
        if (f->targets >= 2 && f->pending.size() == 1 && f->alone_since == 0) f->alone_since = now;
        for (uint32_t id : f->pending) {
            // A member cannot drop the host: it waits for the host as long as any send waits.
            if (id == host) continue;
            lag& l = lags_[id];
            if (now - f->started >= SLOW_ACK_MS && f->copies >= SLOW_COPIES &&
                std::find(f->struck.begin(), f->struck.end(), id) == f->struck.end()) {
                f->struck.push_back(id);
                if (++l.strikes >= SLOW_STRIKES) slow.push_back(id);
            }
            if (f->alone_since != 0) {
                // Loss keeps each player waited for alone now and then, all of them alike: only
                // one who is so far more often than everybody else holds the others up.
                // A wait in progress counts once it is long: loss rarely makes one.
                const uint32_t running = now - f->alone_since >= SLOW_ACK_MS ? now - f->alone_since : 0;
                const uint32_t his = alone_in_window(id, now) + running;
                uint32_t most_of_others = 0;
                for (const auto& [other, ol] : lags_)
                    if (other != id) most_of_others = std::max(most_of_others, alone_in_window(other, now));
                if (his >= SLOW_ALONE_MS && his >= SLOW_ALONE_RATIO * most_of_others) slow.push_back(id);
            }
        }
    }
    for (uint32_t id : slow) stop_waiting_for(id, "Holds the sends up: no longer waited for");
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
    if (unanswering_.count(player) != 0 && !no_wait) {
        // He has let a whole wait pass: he gets the message, nobody waits for him.
        transmit(player, msg);
        return 0;
    }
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
    f.pending.push_back(player);
    open_wait(f);
    uint32_t interval = first_resend_interval;
    const uint32_t started = f.started;
    uint32_t result = 0;
    for (int32_t round = 0; round < resend_rounds; ++round) {
        if (!transmit(player, msg)) break;
        ++f.copies;
        f.last_copy_at = plat::now_ms();
        if (wait_for(f, interval, plat::now_ms(), started)) {
            result = f.left.empty() && !f.unsure ? seq : 0;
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
    if (result == 0 && !f.pending.empty() && plat::now_ms() - started >= SEND_WAIT_LIMIT_MS) give_up(f);
    waits_.pop_back();
    mark_slots();
    return result;
}

uint32_t network::road_to_many(std::vector<uint8_t>& msg, uint32_t target, bool group, uint32_t send_flags) {
    const uint32_t seq = sequence;
    wait_frame f;
    f.sequence = seq;
    if (group) {
        std::vector<uint32_t> members;
        service_->enum_group_players(target, members);
        for (uint32_t id : members)
            if (id != own_player_id && slot_of(id) != nullptr) f.pending.push_back(id);
    } else {
        for (int32_t i = 0; i < slot_limit(); ++i)
            if (players[i].id != 0) f.pending.push_back(players[i].id);
    }
    // Who let a whole wait pass hears this too, but nobody waits for him.
    for (uint32_t id : unanswering_) f.pending.erase(std::remove(f.pending.begin(), f.pending.end(), id), f.pending.end());
    const uint32_t first_sent = plat::now_ms();
    if (!transmit(target, msg)) return 0;
    f.copies = 1;
    f.last_copy_at = first_sent;
    const bool no_wait = !game_rules_ && (send_flags & SEND_NO_WAIT) != 0;
    if (no_wait) {
        for (uint32_t id : f.pending) {
            fifo_send.add_pending(id, seq, first_sent);
            if ((flags & NET_CREATED_SESSION) != 0)
                net_delivery_log().write_values("Message added to fifo_send.", static_cast<int32_t>(id),
                                                static_cast<int32_t>(seq), static_cast<int32_t>(first_sent));
        }
        return seq;
    }
    open_wait(f);
    f.started = first_sent;
    uint32_t result = 0;
    uint32_t sent_at = first_sent;
    // Resends double their interval here too: a fixed 100 ms on a machine too busy to answer
    // within it multiplies the traffic it cannot read, until nothing gets through.
    uint32_t interval = first_resend_interval;
    for (int32_t round = 0; round < resend_rounds; ++round) {
        if (round > 0) interval = std::min(interval * 2, RESEND_INTERVAL_CAP_MS);
        if (wait_for(f, interval, sent_at, first_sent)) {
            result = f.unsure ? 0 : seq;
            break;
        }
        if (plat::now_ms() - first_sent >= SEND_WAIT_LIMIT_MS) break;
        net_delivery_log().write_values("1st guaranteed attempt failed", static_cast<int32_t>(own_player_id), round,
                                        static_cast<int32_t>(seq));
        sent_at = plat::now_ms();
        bool failed = false;
        const std::vector<uint32_t> again = f.pending;
        for (uint32_t id : again) {
            const int32_t r = service_->send(id, msg.data(), static_cast<uint32_t>(msg.size()));
            // The session has already let him go and the pump has not yet told us: that is his
            // leaving, which ends his part of the wait as it does when the pump tells it.
            if (r == plat::NET_INVALIDPLAYER) player_gone(id);
            else failed = failed || r != plat::NET_OK;
        }
        ++f.copies;
        f.last_copy_at = sent_at;
        if (failed) break;
        if (f.pending.empty()) {
            result = f.unsure ? 0 : seq;
            break;
        }
    }
    // Those the host drops for it have left, which ends their part of the send.
    if (result == 0 && !f.pending.empty() && plat::now_ms() - first_sent >= SEND_WAIT_LIMIT_MS && give_up(f) && !f.unsure)
        result = seq;
    waits_.pop_back();
    mark_slots();
    return result;
}

}  // namespace vorlak
