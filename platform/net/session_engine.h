/** @file session_engine.h The session protocol of one net_service: hosting, joining, the player
 *  and group tables, reliable control messages, keep-alive, time-out and host migration. */
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "crypto.h"
#include "data_window.h"
#include "link.h"
#include "plat/net.h"
#include "wire.h"

namespace plat {

class session_engine {
public:
    /// System notices waiting for the caller.
    static constexpr size_t NOTICE_LIMIT = 1024;
    /// Control messages one player may leave unacknowledged; he is dropped when he reaches it.
    static constexpr size_t UNACKED_LIMIT = 256;
    /// Sessions one enumeration keeps.
    static constexpr size_t FOUND_LIMIT = 64;
    /// An enumeration that browses asks again this often; one that waits asks at every call.
    static constexpr uint32_t ENUM_REASK_MS = 1000;
    /// A waiting enumeration returns this long after the first answer to its questions (or at
    /// the end of the answer window): the sessions next door have all answered by then.
    static constexpr uint32_t ENUM_SETTLE_MS = 150;
    /// Until then it asks again this often, as a join asks: one question or answer lost costs
    /// this, not the whole window. Every question costs the host at most one answer no longer
    /// than the question, so a call costs it a window's worth at most.
    static constexpr uint32_t ENUM_RETRY_MS = 250;
    /// Questions whose answers are still taken: those of the answer window, one a second.
    static constexpr size_t QUESTION_LIMIT = 16;
    /// Removed players whose address and key the host keeps refusing.
    static constexpr size_t BANNED_LIMIT = 64;
    /// Joined players who have not yet taken part that the host keeps; the oldest makes room,
    /// but only once he has waited longer than a real client takes to speak up.
    static constexpr size_t PENDING_LIMIT = 16;
    /// Of the pool, what the joiners of one address may hold: one sender never fills it.
    static constexpr size_t PENDING_PER_ADDRESS = 8;
    /// A joiner on a one-second round trip that loses a datagram or two has his answer and has
    /// said his first word within this.
    static constexpr uint32_t PENDING_GRACE_MS = 5000;
    /// Join requests the host remembers having taken, for as long as their cookie holds.
    static constexpr size_t SEEN_LIMIT = 1024;
    /// Of them, what one source (address and port) and one machine (address) may hold: no
    /// single sender fills the table, and each costs the host a bounded number of key
    /// agreements whatever he sends.
    static constexpr size_t SEEN_PER_SOURCE = 64;
    static constexpr size_t SEEN_PER_ADDRESS = 256;
    /// A cookie holds in the time bucket it was made in and the next one.
    static constexpr uint32_t COOKIE_BUCKET_MS = 2000;
    /// A member counts the host gone only this long after the host would have dropped him for
    /// the same silence: a host that still runs has answered one of his datagrams with GONE by
    /// then, so no member takes the place of a host that still answers.
    static constexpr uint32_t HOST_GRACE_MS = 2000;
    /// Dropped members the host answers with GONE, for how long, and how often each.
    static constexpr size_t GONE_LIMIT = 64;
    static constexpr uint32_t GONE_KEEP_MS = 60000;
    static constexpr uint32_t GONE_ANSWER_MS = 100;
    /// A gap this long between two ticks is time this process did not run.
    static constexpr uint32_t STALL_MS = 1000;
    /// Groups the session holds in all (what a join answer carries), and what one player may
    /// have made at a time: an even part of them for each player the session can hold, so that
    /// what one member can make every other keep is bounded and the others of a full session
    /// never find the groups taken before they make theirs.
    static constexpr size_t GROUP_LIMIT = wire::MAX_LIST;
    static constexpr size_t group_share(uint32_t max_players) {
        return GROUP_LIMIT / (max_players < 1 ? 1 : max_players > GROUP_LIMIT ? GROUP_LIMIT : max_players);
    }

    session_engine(std::unique_ptr<link> l, const net_settings& s);
    ~session_engine();
    bool start();

    // The service calls (net_service forwards to these).
    int32_t enum_sessions(const net_guid& app, std::vector<net_session_desc>& out, net_enum_mode how = net_enum_mode::wait);
    int32_t enum_session_players(const net_guid& instance, std::vector<net_player_desc>& out);
    int32_t open_create(const net_session_desc& desc);
    int32_t open_join(const net_guid& instance, const char* password);
    void close();
    int32_t create_player(const char* name, uint32_t flags, uint32_t* out_id);
    int32_t enum_players(bool remote_only, std::vector<net_player_desc>& out);
    int32_t player_name(uint32_t id, std::string& out);
    int32_t get_session_desc(net_session_desc& out);
    int32_t set_session_flags(uint32_t flags);
    int32_t create_group(const char* name, uint32_t* out_id);
    int32_t destroy_group(uint32_t group);
    int32_t group_member(uint32_t group, uint32_t player, bool add);
    int32_t enum_group_players(uint32_t group, std::vector<uint32_t>& out);
    int32_t send(uint32_t to, const void* data, uint32_t size);
    int32_t receive(uint32_t* from, void* buffer, uint32_t* size);
    void discard_next();
    size_t pending();
    uint32_t own_id();
    uint32_t host_id();
    void set_participation_test(net_participation_test test);
    uint16_t port() const { return local_.port; }
    uint64_t rejected();
    net_queue_sizes queue_sizes();
    int32_t destroy_player(uint32_t id);
    int32_t time_out_player(uint32_t id);
    /// For tests: the session has given out `count` more player ids, as a long evening of
    /// joins and leaves would have.
    void pass_player_ids(uint32_t count);

    // Called by the link.
    void on_datagram(const uint8_t* data, size_t size, const endpoint& from);
    void on_tick(uint32_t now);

private:
    struct unacked_control {
        uint32_t seq = 0;
        uint32_t first_sent = 0;  ///< when it went out first: the player's answer is due since then
        std::vector<uint8_t> bytes;
    };
    struct peer {
        uint32_t id = 0, flags = 0;
        std::string name;
        endpoint ep;            ///< the address he joined from: his datagrams come from here only
        uint8_t key[net_crypto::PUBLIC_KEY] = {};  ///< his public key
        uint8_t fresh[net_crypto::FRESH] = {};     ///< what the host gave him at his join
        net_crypto::pair_keys keys;  ///< what we agreed with him: his datagrams are signed with it
        uint32_t number_out = 0;     ///< the last number we gave a datagram to him
        data_window window;          ///< the numbers of his datagrams taken so far
        uint32_t joined_at = 0;      ///< host: when he joined
        /// Host: he has taken part (sent what the program's own players send first), so the
        /// program and the others know him. Until then he is nobody's business but the host's.
        bool announced = true;
        bool heard = false;          ///< a datagram of his has checked out here
        uint32_t last_heard = 0;
        uint32_t ctl_out = 1, ctl_in = 1, ctl_sent_at = 0;
        std::deque<unacked_control> unacked;
        /// Host: control messages for one who has not taken part yet; he hears them once he does.
        std::deque<unacked_control> held;
        bool stalled = false;   ///< his unacknowledged control messages reached the limit
    };
    struct group {
        std::string name;
        /// The whole id of the player who made it: he alone fills or ends it. What of him the
        /// group id carries tells players apart only within 32,768 joins.
        uint32_t maker = 0;
        std::vector<uint32_t> members;
    };
    /// The player a group id names as its maker (group ids carry it in bits 16-30): a maker
    /// numbers his groups in his own part of the ids, so that no two makers' ids meet.
    static uint32_t group_maker_bits(uint32_t group) { return (group >> 16) & 0x7FFF; }
    static uint32_t player_bits(uint32_t player) { return (player - NET_FIRST_PLAYER_ID) & 0x7FFF; }
    /// Host: the id for a new joiner, past any whose player bits (what a group id carries) a
    /// player of the session holds, so that a group id names one player of it, whoever reads it.
    uint32_t take_id();
    /// Whether `maker` may add another group: within his own share and the session's bound.
    bool room_for_group(uint32_t maker) const;
    /// A player of the session now (ourselves or one who took part): the only ids a group holds.
    bool real_player(uint32_t id) const;
    struct found_session {
        wire::session_record desc;
        std::vector<wire::player_record> players;
        endpoint host;
        uint8_t host_key[net_crypto::PUBLIC_KEY] = {};
        /// The instance the program is shown: made here from what the host said and where it
        /// answered from, so no host chooses where it is listed.
        net_guid shown;
        /// When the answer came, and when the question it answers went out: a later answer
        /// replaces what an earlier question was told, never the other way round.
        uint32_t answered_at = 0, asked_at = 0;
    };
    /// An enumeration question still waiting for answers.
    struct question {
        uint32_t nonce = 0;
        uint32_t sent_at = 0;
    };
    /// Sends a new enumeration question to every target.
    void ask_sessions(uint32_t now);
    /// Forgets questions past the answer window and sessions that have not answered for long.
    void forget_old_answers(uint32_t now);
    struct seen_request {
        uint8_t request[net_crypto::MAC] = {};  ///< digest of the request and its source
        endpoint from;
        uint32_t at = 0;
    };
    struct banned {
        endpoint ep;
        uint8_t key[net_crypto::PUBLIC_KEY] = {};
    };
    /// Host: a member it dropped, whose datagrams it answers with GONE.
    struct gone_member {
        uint32_t id = 0;
        endpoint ep;
        net_crypto::pair_keys keys;
        uint32_t number_out = 0;
        uint32_t at = 0, answered_at = 0;
        /// The numbers of his datagrams taken before he was dropped: one of them again is a
        /// replay, which is not answered.
        data_window window;
    };
    struct join_answer {
        endpoint ep;
        uint32_t nonce = 0;
        uint32_t at = 0;
        int resent = 0;
        std::vector<uint8_t> bytes;
        /// What the request's code was checked with: a repeat must check out the same.
        uint8_t rx[net_crypto::KEY] = {};
    };
    struct delayed {
        uint32_t due = 0;
        endpoint to;
        std::vector<uint8_t> bytes;
    };
    struct inbound {
        uint32_t from = 0;
        std::vector<uint8_t> bytes;
    };
    using lock = std::unique_lock<std::mutex>;

    // Sending.
    void transmit(const endpoint& to, std::vector<uint8_t>&& bytes);
    std::vector<uint8_t> start_datagram(uint8_t kind);
    /// Numbers a datagram to player `to` with the next of `number_out` and signs it.
    static void seal(std::vector<uint8_t>& bytes, uint32_t& number_out, const net_crypto::pair_keys& keys, uint32_t to);
    /// Numbers and signs a member's datagram to `p` and sends it.
    void seal_and_send(peer& p, std::vector<uint8_t>&& bytes);
    void send_control(peer& p, const std::vector<uint8_t>& body);
    void control_to_all(const std::vector<uint8_t>& body, uint32_t except);
    void flush_delayed(uint32_t now);
    void wait(lock& l);

    // Receiving.
    void handle(const wire::datagram& d, const uint8_t* data, size_t size, const endpoint& from);
    void handle_other_version(const uint8_t* data, size_t size, uint8_t version, const endpoint& from);
    /// The member a session datagram comes from, or none: counted as rejected unless it is a
    /// genuine copy (a number already taken).
    peer* authentic(const wire::datagram& d, const uint8_t* data, size_t size, const endpoint& from);
    void reject() { ++rejected_; }
    void log_rejected(uint32_t now);
    void drop_unresponsive(uint32_t now);
    /// The silence after which we count `id` gone (the host its members, a member the host).
    uint32_t silence_limit(uint32_t id) const;
    /// Our own stall of `gap` ms is nobody's silence: every clock of the others moves on by it.
    void credit_stall(uint32_t gap, uint32_t now);
    /// Host: a datagram of a member it dropped gets GONE (true); false for anything else.
    bool answer_gone(const wire::datagram& d, const uint8_t* data, size_t size, const endpoint& from);
    void handle_enum_query(const wire::datagram& d, const endpoint& from);
    /// Host, without the lock held: a join request without a cookie for that very request gets
    /// one (true); false when it holds, with the request's digest in `request` for what follows.
    bool answered_with_cookie(const wire::datagram& d, const uint8_t* data, size_t size, const endpoint& from,
                              uint8_t* request);
    void handle_join_request(const wire::datagram& d, const uint8_t* data, size_t size, const endpoint& from,
                             const uint8_t* request);
    /// The digest of a join request as sent from `from`, its code and cookie left out: what
    /// its cookie covers and what the host remembers it by.
    void request_digest(const uint8_t* data, size_t size, const endpoint& from, uint8_t* out) const;
    /// The cookie of that very request in a time bucket.
    void make_cookie(const uint8_t* request, uint32_t bucket, uint8_t* out) const;
    bool cookie_holds(const wire::datagram& d, const uint8_t* request, uint32_t now) const;
    /// True when the request (by its digest) was taken within its cookie's life.
    bool seen_before(const uint8_t* request, uint32_t now);
    /// Remembers a new request before any key agreement is spent on it; false when its sender
    /// may take no more (or nobody may).
    bool remember(const uint8_t* request, const endpoint& from, uint32_t now);
    /// Host: a repeated request from its own address gets the answer it had, a few times.
    void answer_again(const endpoint& from, uint32_t nonce, const uint8_t* data, size_t size);
    void send_join_answer(const wire::datagram& d, const net_crypto::pair_keys& keys, uint32_t result,
                          uint32_t id, const uint8_t* fresh, const endpoint& from, uint32_t now);
    void handle_cookie(const wire::datagram& d, const endpoint& from);
    /// Host: a pending player's data; true when it is to be delivered.
    bool takes_part(peer& p, const wire::datagram& d);
    void drop_pending(uint32_t id);
    /// Tells a player himself that he is out of the session.
    void tell_out(peer& p);
    /// Whether a new joiner from `from` finds a place in the waiting pool of those who have not
    /// taken part; `push_out` is whom he pushes out for it (0: nobody). False when everybody
    /// who might make room joined too recently to be let go.
    bool room_in_pool(const endpoint& from, uint32_t now, uint32_t& push_out) const;
    /// He has taken part: what the session said meanwhile goes out to him now.
    void release_held(peer& p);
    void handle_join_reply(const wire::datagram& d, const uint8_t* data, size_t size, const endpoint& from);
    bool is_banned(const endpoint& ep, const uint8_t* key) const;
    void handle_control(peer& p, const wire::datagram& d);
    void apply_control(peer& p, const wire::datagram& d);

    // Players.
    /// False (nobody added) for a key no exchange accepts, an id we hold already or our own.
    bool add_peer(const wire::player_record& r, const endpoint& ep, bool announce);
    void drop_player(uint32_t id);
    void remove_and_announce(uint32_t id);
    /// Host: removes a member at the program's word; with `refuse` he stays out for good.
    int32_t remove_member(uint32_t id, bool refuse);
    /// Host: drops a member who went silent or stopped answering; he is told and remembered.
    void let_go(uint32_t id);
    void host_lost();
    void session_lost();
    void post_system(std::vector<uint8_t>&& bytes);
    void post_created(uint32_t type, uint32_t id, uint32_t flags, const std::string& name);
    void post_destroyed(uint32_t type, uint32_t id, uint32_t flags);
    void pop_inbox();
    void reset_session();
    wire::session_record current_desc() const;
    std::vector<wire::player_record> player_records(uint32_t except) const;
    int32_t current_players() const;

    std::mutex m_;
    std::unique_ptr<link> link_;
    net_settings cfg_;
    fault_injector faults_;
    endpoint local_;
    std::mt19937_64 rng_;

    bool in_session_ = false, hosting_ = false, lost_ = false;
    wire::session_record desc_;
    std::string password_;
    net_guid app_;
    uint32_t own_id_ = 0, own_flags_ = 0, host_id_ = 0, next_id_ = NET_FIRST_PLAYER_ID;
    net_crypto::keypair keys_;  ///< this session's key pair: the secret half never leaves it
    uint8_t own_fresh_[net_crypto::FRESH] = {};  ///< what the host gave us at our join
    uint8_t cookie_secret_[net_crypto::KEY] = {};  ///< host: what its cookies are made with
    uint8_t browse_secret_[net_crypto::KEY] = {};  ///< what the instances we show are made with
    std::vector<seen_request> seen_;
    net_participation_test participation_ = nullptr;
    uint64_t rejected_ = 0, rejected_logged_ = 0;
    uint32_t rejected_logged_at_ = 0;
    size_t notices_ = 0;  ///< system notices in inbox_
    uint32_t group_counter_ = 0;
    std::string own_name_;
    std::map<uint32_t, peer> peers_;
    std::vector<banned> banned_;
    std::vector<gone_member> gone_;
    uint32_t last_tick_ = 0;
    std::map<uint32_t, group> groups_;
    static constexpr size_t INBOX_LIMIT = 4096;  ///< messages kept unread before more are dropped
    std::deque<inbound> inbox_;
    std::vector<found_session> found_;
    /// The questions of the enumeration under way (newest last): their answers are taken
    /// between calls too, so a session on a slow line shows at the next call.
    std::deque<question> questions_;
    uint32_t last_enum_call_ = 0;
    /// A browser's look at the sessions is under way: a call that browses sets it, and the next
    /// one within the answer window goes on with what was found and asked (a waiting call neither
    /// starts nor ends it). Opening or closing a session ends it: a browser back from a session
    /// starts afresh, and lists no session that has not answered since.
    bool browsing_ = false;
    net_guid app_query_;

    // Joining.
    net_guid join_instance_;
    endpoint join_host_;
    bool join_target_set_ = false;
    uint32_t join_nonce_ = 0;
    uint32_t join_counter_ = 0;  ///< join nonces count up from a random start: a rejoin is later
    net_crypto::pair_keys join_keys_;  ///< agreed with the host's public key for the join
    uint8_t join_cookie_[net_crypto::MAC] = {};  ///< the host's cookie for our address (zero: none yet)
    bool join_cookie_new_ = false;     ///< a cookie came: ask again at once
    bool join_answered_ = false;
    bool join_other_version_ = false;  ///< the host answered in another protocol version
    wire::datagram join_reply_;
    endpoint join_reply_from_;
    std::vector<join_answer> answers_;  // the host's replies, kept for repeated requests

    std::vector<delayed> delayed_;
    std::vector<uint32_t> plan_;
    uint32_t last_keepalive_ = 0;
};

}  // namespace plat
