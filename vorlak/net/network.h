/** @file network.h The library's network object: one session over the platform's session
 *  service, its players and groups, acknowledged delivery of its own, the receive pump, push-to-talk voice
 *  and six event slots a program overrides.
 *
 * How a program uses it:
 *   network net;                        // becomes the current object; message loops pump it
 *   net.init(app_guid, flags, 8);       // before every new connection
 *   service_list s; net.enum_services(&s); s.first(); net.select_service(s.current());
 *   host:   session_info* own = net.create_session("name", 4, nullptr);
 *           uint32_t id = net.join_session(own, "player", nullptr);   // 0 = failed, see last_result
 *   guest:  session_list l; net.enum_sessions(&l, nullptr); l.first();
 *           uint32_t id = net.join_session(l.current(), "player", password);
 *   net.send_checked(bytes, n, player_or_0, SEND_GUARANTEED); net.receive(&from, &size);
 * Or connect_from_lobby() when a lobby settings file is named (see plat/net.h).
 */
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "vorlak/core/list_instances.h"
#include "vorlak/core/result.h"
#include "vorlak/net/envelope.h"
#include "vorlak/net/message_fifo.h"
#include "vorlak/net/vrx_list.h"
#include "vorlak/sound/voice_sound.h"

namespace plat {
class net_service;
using net_participation_test = bool (*)(const uint8_t* payload, size_t size);
}

namespace vorlak {

// network::flags
constexpr uint32_t NET_LOCAL_DELIVERY = 0x00000001;
constexpr uint32_t NET_CREATED_SESSION = 0x00010000;
constexpr uint32_t NET_LOBBY_JOINED = 0x00020000;
constexpr uint32_t NET_DP_GUARANTEED = 0x10000000;
constexpr uint32_t NET_SENDING_VOICE = 0x20000000;
constexpr uint32_t NET_RECEIVING_VOICE = 0x40000000;
constexpr uint32_t NET_PLAYING_VOICE = 0x80000000;

// Flags of the sends.
constexpr uint32_t SEND_GUARANTEED = 1;
constexpr uint32_t SEND_NO_WAIT = 2;
/// Flag of enum_sessions for a browser that calls it again and again: it returns at once with
/// what has answered so far, and answers on a slow line join the list at a later call.
constexpr uint32_t ENUM_BROWSE = 1;

/// select_service started the online service's launcher instead of connecting.
constexpr result NET_LAUNCHER_STARTED = 22;

/// The longest interval between two copies to one player, and the longest a blocking send
/// waits for acknowledgements (one that finds a late player's outbox full may first wait as
/// long for room there: that wait counts against nobody).
constexpr uint32_t RESEND_INTERVAL_CAP_MS = 1000;
constexpr uint32_t SEND_WAIT_LIMIT_MS = 10000;
/// Messages a waiting send reads in a row before it idles.
constexpr int32_t WAIT_DRAIN = 256;
/// An answer is prompt when it comes within the player's own usual round trip: his smoothed
/// round trip and its spread, measured from answers to first copies only, plus at least
/// LATE_PROMPT_MS (a copy or two lost). An answer is timed from the copy it names when that is
/// the newest copy out (the copies before it were lost), otherwise from the first copy: a line
/// that loses many copies in a row but answers the one that gets through at once is lossy, not
/// late. Before anything of his was measured, LATE_FIRST_PROMPT_MS;
/// past LATE_PROMPT_CAP_MS nothing is prompt: the lines players have go round in 600 ms at
/// most, and a join is made to work at 1 s, loss included. Sends wait
/// for one player at most LATE_BOUND_MS in all between two of his prompt answers; past it
/// nobody waits for him, and his guaranteed messages go to him in the background.
constexpr uint32_t LATE_PROMPT_MS = 300;
constexpr uint32_t LATE_FIRST_PROMPT_MS = 1000;
constexpr uint32_t LATE_PROMPT_CAP_MS = 1200;
constexpr uint32_t LATE_BOUND_MS = 3000;
/// Messages of one player's background outbox out at once, all within the receiver's window.
constexpr size_t LATE_IN_FLIGHT = 16;
/// How many numbers back a receiver still tells a new message from a copy.
constexpr uint32_t RECEIVE_WINDOW = 256;
/// Messages that may wait in one player's background outbox; a send that finds it full waits
/// for room, a whole wait at most, and fails after it (what a peer can make us keep is bounded).
constexpr size_t LATE_OUTBOX_LIMIT = 4096;
/// A talker from whom no voice buffer came for this long counts as finished (library rules).
constexpr uint32_t VOICE_SILENCE_MS = 2000;
/// Messages the receive queue holds at most (plain data under game rules: 50).
constexpr int32_t RECEIVE_QUEUE_LIMIT = 1024;
constexpr int32_t GAME_PLAIN_QUEUE_LIMIT = 50;

struct player_slot {
    uint32_t id = 0;                ///< 0: free
    uint32_t last_sequence = 0;     ///< of other messages
    uint32_t last_guaranteed = 0;   ///< the newest accepted guaranteed sequence
    uint32_t ack_pending = 0;       ///< the innermost waiting send still waits for this player
};

class network {
public:
    network();
    virtual ~network();
    network(const network&) = delete;
    network& operator=(const network&) = delete;

    /// The current network object (the last constructed still alive), or none.
    static network* current();

    // --- Set-up (results: 0, 1 a service call failed, 4, 7 not initialised, 16 missing argument).
    result init(const uint8_t* application_guid, uint32_t flags, int32_t max_players);
    /// Leaves the session and frees everything; what late players are still owed reaches them
    /// first (deliver_all_owed), a whole wait at most. What did not is told: one line per
    /// player in the delivery log, and `left_undelivered`.
    void unload();
    /// 1 this machine created the session, 2 it joined one, 0 no lobby or failure.
    int32_t connect_from_lobby();
    result enum_services(service_list* list);
    result select_service(const service_entry* entry);
    /// Without ENUM_BROWSE it waits for the answers (as long as a slow line takes when none come).
    result enum_sessions(session_list* list, const char* password, uint32_t enum_flags = 0);
    /// The own player id (at least 0x10000), or 0 on failure with the code in last_result.
    uint32_t join_session(session_info* session, const char* player_name, const char* password);
    session_info* create_session(const char* name, int32_t max_players, const char* password);
    result refresh_players(session_info* session);
    uint32_t create_group(const char* name);
    void destroy_group(uint32_t group);
    result add_player_to_group(uint32_t group, uint32_t player);
    void remove_player_from_group(uint32_t group, uint32_t player);
    void disable_joining();
    /// Game rules: the host's session takes joiners again.
    void enable_joining();
    const char* player_name(uint32_t id);
    /// A whole connect sequence asked in text dialogs (search or create, then join); the own
    /// player id, or 0 when the player backs out or a step fails.
    uint32_t connect_prompts();
    bool initialised() const { return inited_; }

    // --- Sending (the message's sequence number, 0 on failure).
    uint32_t send_checked(const void* data, int32_t size, uint32_t player, uint32_t send_flags);
    uint32_t send_typed(const void* data, int32_t size, uint32_t player, uint8_t extra, uint32_t send_flags);
    uint32_t send_to_group(const void* data, int32_t size, uint32_t group, uint32_t send_flags);
    uint32_t send_typed_to_group(const void* data, int32_t size, uint32_t group, uint8_t extra, uint32_t send_flags);

    // --- Receiving.
    /// Handles incoming traffic; 1 when an acknowledgement taken in this call completed a
    /// waiting send's set of acknowledgements.
    int32_t pump();
    const uint8_t* receive(uint32_t* out_sender, int32_t* out_size);
    const uint8_t* receive_from(uint32_t player, int32_t* out_size);
    const uint8_t* peek(uint32_t* out_sender, int32_t* out_size);
    const uint8_t* peek_from(uint32_t player, int32_t* out_size);
    const uint8_t* receive_wait(uint32_t* out_sender, int32_t* out_size);
    const uint8_t* receive_from_wait(uint32_t player, int32_t* out_size);
    void flush(uint32_t player);
    /// True when (player, sequence) was accepted before, is older than the window, or lies
    /// too far ahead of the sender's numbers to be real; a new one is recorded.
    bool is_duplicate(uint32_t player, uint32_t sequence);
    void handle_system_message(const uint8_t* message, int32_t size);

    // --- Voice (push-to-talk): 0 started or already sending, 7 not connected, 21 while a
    // remote player talks (library rules).
    result start_voice(uint32_t target);
    /// As start_voice; the begin message goes to a player or all instead of a group.
    result start_voice_direct(uint32_t target);
    void stop_voice();
    /// Replaces the transmitter (a program's own capture source).
    void set_voice_transmitter(std::unique_ptr<voice_tx> tx);

    // --- Event slots; the base versions do nothing.
    virtual void on_send_timed_out(uint32_t sequence, uint32_t player);
    virtual void on_player_joined(const char* name, uint32_t player);
    virtual void on_player_left(const char* name, uint32_t player);
    virtual void on_player_renamed(const char* name, uint32_t player);
    virtual void on_session_lost();
    virtual void on_became_host();

    /// Game rules (the default) or the library's plain rules; see the differences in the sources.
    void set_game_rules(bool on);
    bool game_rules() const { return game_rules_; }
    /// Runs at every turn of a waiting loop (blocking sends, waiting receives), so a program
    /// keeps its other work going while a send waits.
    void set_idle_hook(void (*hook)(void*), void* context);
    /// What a joined player must send the host before he counts as one (the program's own
    /// client's first message); kept for every session service this object makes.
    void set_participation_test(plat::net_participation_test test);

    // --- Fields the game reads.
    std::unique_ptr<voice_tx> voice_transmitter = std::make_unique<voice_tx>();
    /// One receiver per remote player; set_factory replaces how receivers are made.
    vorlak::vrx_list vrx_list;
    uint32_t voice_target = 0;
    uint32_t flags = 0;
    int32_t max_players = 6;
    uint32_t sequence = 1;
    message_fifo fifo_send;
    message_fifo receive_queue;
    player_slot* players = nullptr;
    int32_t players_size = 0;
    uint32_t first_resend_interval = 50;
    int32_t resend_rounds = 200;
    uint8_t* receive_buffer = nullptr;
    int32_t max_message_size = 0;
    const uint8_t* application_guid = nullptr;
    uint8_t provider_guid[GUID_SIZE] = {};
    uint32_t wait_limit = 200;
    session_info own_session;
    uint32_t own_player_id = 0;
    uint32_t host_player_id = 0;
    /// The code of the last failed session call (join_session keeps its failure here).
    result last_result = OK;
    /// The session service's own code of the last refused join (plat::NET_NONEWPLAYERS ...).
    int32_t last_service_result = 0;
    /// Messages the pump dropped as malformed, unknown, too large or beyond a full queue.
    uint32_t dropped_messages = 0;
    /// Times a player was judged late and no longer waited for.
    uint32_t late_judgements = 0;
    /// Guaranteed messages a member could not deliver to one player before it left.
    struct undelivered {
        uint32_t player = 0;
        uint32_t messages = 0;  ///< not acknowledged by him when the leave's wait ran out
        bool operator==(const undelivered&) const = default;
    };
    /// What the last unload could not deliver, per player still in the session then (none when
    /// everything reached everybody); kept until the next unload.
    std::vector<undelivered> left_undelivered;

    /// Waits, pumping, until what `player` is owed in the background has reached him, he left,
    /// or a whole wait passed; true when nothing is owed him any more. A program calls it
    /// before it takes a player out of the session, so its last word still reaches him.
    bool deliver_owed(uint32_t player);
    /// Pumps until no player still in the session is owed anything from his outbox, a whole
    /// wait (SEND_WAIT_LIMIT_MS) at most: a member who leaves takes none of his messages with
    /// him. One who already went a whole wait without answering is not waited for. Returns
    /// what is still owed then, per player (a line whose answers come slower than a whole wait
    /// of messages can take is served at its own pace, and a leave cuts that short).
    std::vector<undelivered> deliver_all_owed();

protected:
    plat::net_service* service() const { return service_.get(); }
    /// unload without pumping first: a destructor's, for whom the idle hook may no longer
    /// be safe to call.
    void unload_at_once();

private:
    struct wait_frame {
        uint32_t sequence = 0;
        std::vector<uint32_t> pending;
        std::vector<uint32_t> left;  ///< players who left before they answered
        std::vector<uint32_t> queued;  ///< players it went to through their outbox (resent there)
        bool completed = false;
        uint32_t started = 0;        ///< when the first copy went out
        uint32_t last_copy_at = 0;   ///< when the latest copy went out
        uint32_t copies = 0;         ///< copies sent so far
        const std::vector<uint8_t>* message = nullptr;
    };
    /// One guaranteed message waiting in a player's background outbox.
    struct outgoing {
        uint32_t sequence = 0;
        std::vector<uint8_t> bytes;
        bool sent = false;
        bool head_only = false;  ///< chained too far back to say so: goes out only as the head
        uint32_t copies = 0;
        uint32_t first_sent = 0;
        uint32_t last_sent = 0;
    };
    /// How one player answers, and what goes to him in the background while nobody waits for him.
    struct late_player {
        bool released = false;       ///< no blocking send waits for him
        uint32_t held_ms = 0;        ///< sends waited for him since his last prompt answer
        uint32_t last_answer = 0;    ///< when his latest acknowledgement came
        bool answered = false;
        bool gave_up = false;        ///< the whole wait passed without any answer (said once)
        bool measured = false;       ///< srtt and rttvar hold a first copy's round trip
        uint32_t srtt = 0;           ///< smoothed round trip, ms
        uint32_t rttvar = 0;         ///< its smoothed spread, ms
        std::deque<outgoing> outbox; ///< in sequence order; the first LATE_IN_FLIGHT are out
    };
    struct dup_window {
        bool started = false;    ///< a numbered message of the sender was judged
        uint32_t top = 0;
        uint64_t bits[4] = {};  ///< bit i: top - i was accepted
        bool heard_any = false;
        uint32_t heard = 0;      ///< newest number of the sender's unacknowledged messages here
    };
    /// A numbered message against its sender's window: new, a copy (or too old to tell), or
    /// too far past everything the sender has numbered so far to be real.
    enum class seq_judgement { fresh, copy, too_far };
    seq_judgement judge_sequence(uint32_t player, uint32_t sequence);
    /// Notes the number of one of the sender's unacknowledged messages: the sender counts
    /// every message it sends in one sequence, so its plain traffic shows how far it has come.
    void note_heard(uint32_t player, uint32_t sequence);

    void release_service();
    bool connected() const { return service_ != nullptr; }
    int32_t slot_limit() const;
    player_slot* slot_of(uint32_t id);
    void clear_slots();
    void store_in_free_slot(uint32_t id);
    void remove_slot(uint32_t id);
    void player_gone(uint32_t id);
    // Sending.
    uint32_t send_common(const void* data, int32_t size, uint32_t target, uint8_t type, uint32_t send_flags,
                         bool own_road, bool group, bool box_on_failure);
    uint32_t road_to_one(std::vector<uint8_t>& msg, uint32_t player, uint32_t send_flags);
    uint32_t road_to_many(std::vector<uint8_t>& msg, uint32_t target, bool group, uint32_t send_flags);
    bool transmit(uint32_t to, const std::vector<uint8_t>& msg);
    bool wait_for(wait_frame& f, uint32_t interval, uint32_t sent_at, uint32_t started);
    /// Starts a wait frame for `f.pending`.
    void open_wait(wait_frame& f);
    // Late players (network_late.cpp).
    /// True when guaranteed messages to `id` go through his background outbox.
    bool in_background(uint32_t id) const;
    /// True when something sent to `id` through his outbox still waits for his answer: a
    /// later message to him must go the same way, behind it.
    bool owes(uint32_t id) const;
    /// Puts a guaranteed message behind the others in `id`'s outbox, chained to the one
    /// before it, and sends what may be out; false when his outbox stayed full for a whole wait.
    bool enqueue_late(uint32_t id, uint32_t seq, const std::vector<uint8_t>& msg, uint32_t copies = 0,
                      uint32_t first_sent = 0, uint32_t last_sent = 0);
    /// Puts `o` behind the rest of `p`'s outbox, naming the message before it.
    void push_owed(late_player& p, outgoing o);
    /// Lets go of everybody the open sends have waited for past LATE_BOUND_MS.
    void judge_waits();
    /// Nobody waits for `id` again until he answers promptly; what the open sends still owe
    /// him goes to his outbox.
    void release(uint32_t id);
    /// How long an answer of `id` may take and still be prompt.
    uint32_t prompt_limit(uint32_t id) const;
    /// An answer of `id`, naming its copy, to a message first sent at `first_sent` whose
    /// `copies`th copy, the newest, went out at `last_sent`.
    void note_answer(uint32_t id, uint32_t first_sent, uint32_t last_sent, uint32_t copies, uint8_t copy,
                     uint32_t now);
    /// His acknowledgement of `seq`: that message leaves his outbox, the next ones go out.
    void take_late_ack(uint32_t id, uint32_t seq, uint8_t copy, uint32_t now);
    /// Sends what of the outboxes is due: a first copy of each message that may be out, and a
    /// copy of each one out for the resend interval; a whole wait without any answer ends a
    /// player as it ends a silent one (only the host can drop him).
    void run_background();
    /// Sends what of `id`'s outbox is due; false when he is gone.
    bool send_due(uint32_t id);
    void mark_slots();
    void idle();
    // Receiving.
    bool pump_one(int32_t& result, bool& empty);
    bool handle_message(uint32_t from, uint32_t size, int32_t& result);
    void queue_payload(uint32_t sender, const uint8_t* payload, int32_t size, bool plain);
    void take_ack(uint32_t sender, uint32_t seq, uint8_t copy, int32_t& result);
    /// True when the receiver has taken `sequence` of `player` (or it lies before his window).
    bool taken_before(uint32_t player, uint32_t sequence) const;
    void expire_no_wait();
    const uint8_t* copy_out(int32_t size, const uint8_t* data, int32_t* out_size);

    // Voice.
    result begin_voice(uint32_t target, bool direct);
    void send_voice_buffer();
    name_entry* voice_entry(uint32_t player);
    void open_receiver(uint32_t player);
    void close_receiver(uint32_t player);
    void voice_message(uint8_t type, uint32_t sender, uint32_t seq, const uint8_t* payload, int32_t size);
    void voice_silence_check();

    std::unique_ptr<plat::net_service> service_;
    uint32_t voice_talker_ = 0;    ///< whose begin set NET_RECEIVING_VOICE
    uint32_t voice_player_ = 0;    ///< whose receiver set NET_PLAYING_VOICE
    uint32_t voice_heard_at_ = 0;  ///< time of the last voice begin or buffer
    bool game_rules_ = true;
    bool inited_ = false;
    void (*idle_hook_)(void*) = nullptr;
    plat::net_participation_test participation_ = nullptr;
    void* idle_context_ = nullptr;
    std::vector<wait_frame*> waits_;
    std::map<uint32_t, dup_window> windows_;
    std::map<uint32_t, late_player> late_;
    uint8_t receive_area_[MAX_ENVELOPE] = {};
};

/// Runs the current network object's pump; the message loops call it at every poll.
void run_network_pump();

}  // namespace vorlak
