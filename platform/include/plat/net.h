/** @file net.h The session service: sessions, players, groups and datagrams between processes,
 *  over UDP sockets (one I/O thread per session) or an in-process transport for tests.
 *
 *  Settings (environment variables, read when a service object is made):
 *  - MARRO_NET_PORT_BASE (default 41500), MARRO_NET_PORT_COUNT (16): every session takes the
 *    first free port of this range; enumeration asks each port of it.
 *  - MARRO_NET_HOSTS: comma-separated IPv4 addresses that enumeration also asks (none by default);
 *    with it (or broadcast) the socket listens on every interface, otherwise on 127.0.0.1 only.
 *  - MARRO_NET_BROADCAST=1: enumeration also broadcasts on the LAN (off by default).
 *  - MARRO_NET_ENUM_MS (3000), MARRO_NET_KEEPALIVE_MS (200), MARRO_NET_TIMEOUT_MS (6000),
 *    MARRO_NET_JOIN_MS (8000), MARRO_NET_QUIET_MS (10000): how long after an enumeration
 *    question its answers are taken (a session is listed while it answered within that and
 *    a second more), keep-alive
 *    interval, silence after which the host drops a player (a member gives the host 2 s more
 *    before he counts it gone, so that a host that still answers has told him first), how
 *    long a join waits for the host, and how long after his join a player may go without
 *    taking part before the host drops him (one who never takes part holds nobody up and no
 *    place). A process that was stopped for a while (its own clock thread did not run) counts
 *    nobody's silence over that time.
 *  - MARRO_NET_FAULTS: fault injection on every datagram sent, e.g.
 *    "drop=0.2,dup=0.1,reorder=0.1,delay=0-30,seed=7" (fractions, milliseconds).
 *  - MARRO_NET_LOBBY: path of a lobby settings file (see net_lobby_settings).
 *
 *  Received system messages (sender id NET_SYSTEM_ID), little-endian u32 fields:
 *  - NETSYS_CREATE_PLAYER: type, player type (1 player, 2 group), id, flags, name (NUL-terminated)
 *  - NETSYS_DESTROY_PLAYER: type, player type, id, flags
 *  - NETSYS_SESSION_LOST, NETSYS_HOST: type only
 *  - NETSYS_SET_NAME: type, player type, id, name (NUL-terminated)
 *  "Created" goes only to players that were in the session before the new one.
 *
 *  Trust: every session a process opens has a key pair of its own. A joiner agrees keys with
 *  the host's public key (from the enumeration answer) and signs his join request with them,
 *  the password's proof inside. Before the host keeps anything of him, gives him a place or
 *  sends him more bytes than he sent, he proves that he receives at his source address: the
 *  host answers a request without a valid cookie with a cookie (a keyed digest of the address,
 *  a time bucket and that very request) in a datagram shorter than the request, and takes only
 *  a request signed with that cookie in it; enumeration queries are padded so that the answer
 *  is never longer than the query. A request is taken once, and looked up before the host
 *  spends a key agreement on it; within a cookie's life one source (address and port) may
 *  have 64 requests taken, one address 256, all together 1024. A public key a member holds,
 *  or a member's address, joins nobody new. The host's answer gives the joiner fresh bytes to which
 *  his keys with every member are bound, so his next datagrams prove he read it. The host
 *  tells every member the others' addresses, public keys and fresh bytes, and every two
 *  members agree their own keys from those. A datagram of the session counts only when it
 *  comes from the address its sender joined from, carries a code made with the key its sender
 *  agreed with this receiver and for this receiver's id, and a number this receiver has not
 *  taken yet; any other changes nothing and is counted (rejected(), and a line in the session
 *  log at most once a second). A player the host dropped is told at once, and the host answers
 *  each later datagram of his (at most one every 100 ms, for a minute) with a notice signed
 *  with his key and no longer than what he sent: his session is lost (NETSYS_SESSION_LOST)
 *  and he does not take the host's place. A joiner is the host's alone until he takes part (see
 *  set_participation_test). A joiner keeps only the player flags NET_JOINER_FLAGS allows. A
 *  player the host removed (destroy_player) is refused from then on.
 *
 *  Enumeration shows each session under an instance made by this process from the instance
 *  the host claims, its address and its key: the order of the list is no host's to choose, and
 *  two sessions of one name carry their host's address after the name.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

/// Results of the session service.
enum net_result : int32_t {
    NET_OK = 0,
    NET_GENERIC = 1,
    NET_NOMESSAGES = 2,
    NET_BUFFERTOOSMALL = 3,
    NET_INVALIDPARAM = 4,
    NET_NOSESSIONS = 5,
    NET_ALREADYINITIALIZED = 6,
    NET_INVALIDPASSWORD = 7,
    NET_CANTADDPLAYER = 8,  ///< the session is full
    NET_NONEWPLAYERS = 9,   ///< joining is disabled
    NET_INVALIDPLAYER = 10,
    NET_INVALIDGROUP = 11,
    NET_SESSIONLOST = 12,
    NET_TIMEOUT = 13,
    NET_SENDTOOBIG = 14,
    NET_NOCONNECTION = 15,
    NET_UNINITIALIZED = 16,  ///< no session open
    NET_NOTLOBBIED = 17,
    NET_CANTCREATESESSION = 18,
    NET_BADVERSION = 19,  ///< the host speaks another version of the session protocol
    NET_TWOHOSTS = 20,    ///< two hosts answer with the session's name and nothing says which is meant
};

constexpr uint32_t NET_SYSTEM_ID = 0;
constexpr uint32_t NET_ALL_PLAYERS = 0;
/// Player ids start here and are handed out by the host; group ids have the top bit set.
constexpr uint32_t NET_FIRST_PLAYER_ID = 0x10000;
constexpr uint32_t NET_GROUP_ID_BIT = 0x80000000;
/// The largest payload one send carries.
constexpr uint32_t NET_MAX_PAYLOAD = 8192;

// System message types.
constexpr uint32_t NETSYS_CREATE_PLAYER = 3;
constexpr uint32_t NETSYS_DESTROY_PLAYER = 5;
constexpr uint32_t NETSYS_SESSION_LOST = 0x31;
constexpr uint32_t NETSYS_HOST = 0x101;
constexpr uint32_t NETSYS_SET_NAME = 0x103;
constexpr uint32_t NET_PLAYERTYPE_PLAYER = 1;
constexpr uint32_t NET_PLAYERTYPE_GROUP = 2;

// Session flags.
constexpr uint32_t NET_SESSION_MIGRATE_HOST = 0x4;
constexpr uint32_t NET_SESSION_JOIN_DISABLED = 0x20;
// Player flags.
constexpr uint32_t NET_PLAYER_SERVER = 0x100;
/// The player flags a joiner may claim for himself: none; the server flag and every other
/// flag is the host's to give.
constexpr uint32_t NET_JOINER_FLAGS = 0;
// Capability flags.
constexpr uint32_t NET_CAPS_GUARANTEED = 0x40;

/// A GUID as 16 stored bytes.
struct net_guid {
    uint8_t bytes[16] = {};
    friend bool operator==(const net_guid&, const net_guid&) = default;
};

/// The provider id under which the LAN provider ("Local network (UDP)") is registered.
extern const net_guid NET_PROVIDER_LAN;
/// Ids of the modem and serial-link providers: known to callers, never registered here.
extern const net_guid NET_PROVIDER_MODEM;
extern const net_guid NET_PROVIDER_SERIAL;

struct net_provider {
    const char* name;
    net_guid guid;
};
/// The registered providers (one: "Local network (UDP)").
const std::vector<net_provider>& net_providers();

struct net_caps {
    uint32_t flags = 0;       ///< no NET_CAPS_GUARANTEED: the caller acknowledges itself
    uint32_t latency_ms = 0;  ///< 0: not known
    uint32_t max_payload = NET_MAX_PAYLOAD;
};

struct net_session_desc {
    net_guid instance;
    net_guid application;
    uint32_t flags = 0;
    int32_t max_players = 0;
    int32_t current_players = 0;
    uint32_t user_value = 0;
    bool has_password = false;
    std::string name;
    std::string password;  ///< given to open_create; never reported back
    /// Enumeration: the name as the host gave it (`name` carries the host's address after it
    /// when another host answered with the same), and where the host answered from.
    std::string host_name;
    uint32_t host_address = 0;
    uint16_t host_port = 0;
};

struct net_player_desc {
    uint32_t id = 0;
    uint32_t flags = 0;
    std::string name;
};

/// Which transport new service objects use.
enum class net_transport { udp, in_process };
void net_set_transport(net_transport kind);
net_transport net_current_transport();

/// Fault injection applied to every datagram a session sends.
struct net_faults {
    double drop = 0, duplicate = 0, reorder = 0;
    uint32_t delay_min = 0, delay_max = 0;
    uint32_t seed = 1;
    bool active() const { return drop > 0 || duplicate > 0 || reorder > 0 || delay_max > 0; }
};
/// Parses "drop=0.2,dup=0.1,reorder=0.1,delay=0-30,seed=7"; false (faults untouched) on bad text.
bool net_parse_faults(const char* text, net_faults& out);
/// Faults for new service objects, overriding MARRO_NET_FAULTS (none: back to the variable).
void net_set_faults(const net_faults* faults);

/// A lobby's hand-over, read from the file named by MARRO_NET_LOBBY: lines "key=value" with keys
/// "mode" (create or join), "session", "player", "password", "max_players", "host".
struct net_lobby_connection {
    bool create = false;
    std::string session, player, password;
    int32_t max_players = 8;
    /// "host" (join only, "a.b.c.d:port"): the one host whose session of that name is meant;
    /// 0 when the lobby names none.
    uint32_t host_address = 0;
    uint16_t host_port = 0;
};
/// NET_OK and the connection; NET_NOTLOBBIED without the variable; NET_INVALIDPARAM for a bad file.
int32_t net_lobby_settings(net_lobby_connection& out);

/// Where the session service writes its log lines (none: standard error).
using net_log_sink = void (*)(const char* line);
void net_set_log(net_log_sink sink);

/// How much a session holds, for tests that show it stays bounded.
struct net_queue_sizes {
    size_t inbox = 0;          ///< messages waiting for receive (system notices included)
    size_t notices = 0;        ///< system notices among them
    size_t unacked = 0;        ///< control messages not yet acknowledged, all players together
    size_t join_answers = 0;   ///< join answers kept for repeated requests
    size_t players = 0;        ///< remote players
    size_t delayed = 0;        ///< datagrams held back by fault injection
    size_t groups = 0;         ///< groups the session holds, all makers together
    size_t group_members = 0;  ///< their member lists' entries together
};

/// How an enumeration waits for its answers.
enum class net_enum_mode {
    /// Asks now, and again every 250 ms until one answers, and waits until the first answer
    /// has come and those next door with it, or until the answer window has passed with none:
    /// lists who answered meanwhile.
    wait,
    /// For a browser that calls again and again: returns at once (its first call waits as
    /// long as answers next door take) and asks again once a second; every answer of the
    /// window is taken, also between calls, so the list grows as answers on a slow line come.
    browse,
};

/// Decides whether a datagram's payload is what the program's own players send when they take
/// part (for this program's game: the set-up state); see net_service::set_participation_test.
using net_participation_test = bool (*)(const uint8_t* payload, size_t size);

class session_engine;

/// One session object of a process: enumerate, create or join, one local player, groups,
/// datagrams. Thread-safe; the UDP transport runs its own I/O thread.
class net_service {
public:
    /// A service over the given provider; none for an unknown provider.
    static std::unique_ptr<net_service> create(const net_guid& provider);
    ~net_service();
    net_service(const net_service&) = delete;
    net_service& operator=(const net_service&) = delete;

    net_caps caps() const;
    /// Sessions of the application that answered (joinable ones only); see net_enum_mode.
    int32_t enum_sessions(const net_guid& application, std::vector<net_session_desc>& out,
                          net_enum_mode how = net_enum_mode::wait);
    /// Players of a session found by the last enumeration (remote players only).
    int32_t enum_session_players(const net_guid& instance, std::vector<net_player_desc>& out);
    int32_t open_create(const net_session_desc& desc);
    /// Remembers the session (found by enumeration) and the password; create_player joins.
    int32_t open_join(const net_guid& instance, const char* password);
    void close();
    /// Creates the one local player. Joining: NET_NONEWPLAYERS, NET_CANTADDPLAYER,
    /// NET_INVALIDPASSWORD, NET_TIMEOUT or NET_NOSESSIONS on refusal.
    int32_t create_player(const char* name, uint32_t flags, uint32_t* out_id);
    /// The players of the own session, the own player first unless remote_only.
    int32_t enum_players(bool remote_only, std::vector<net_player_desc>& out);
    /// Host only: removes a remote player from the session; his datagrams and joins from his
    /// address or with his key are refused from then on. NET_INVALIDPLAYER, NET_GENERIC (not
    /// hosting) or NET_UNINITIALIZED.
    int32_t destroy_player(uint32_t id);
    /// Host only: drops a remote player as if he had gone silent (one who leaves the caller's
    /// acknowledged messages unanswered): he is told, the others are told, and he may join
    /// again. Results as destroy_player.
    int32_t time_out_player(uint32_t id);
    int32_t player_name(uint32_t id, std::string& out);
    int32_t get_session_desc(net_session_desc& out);
    /// Only the host may change the session's flags.
    int32_t set_session_flags(uint32_t flags);

    int32_t create_group(const char* name, uint32_t* out_id);
    int32_t destroy_group(uint32_t group);
    int32_t add_player_to_group(uint32_t group, uint32_t player);
    int32_t delete_player_from_group(uint32_t group, uint32_t player);
    int32_t enum_group_players(uint32_t group, std::vector<uint32_t>& out);

    /// Sends a datagram from the own player to a player, NET_ALL_PLAYERS or a group.
    int32_t send(uint32_t to, const void* data, uint32_t size);
    /// Takes the oldest message: NET_NOMESSAGES when none; NET_BUFFERTOOSMALL with the size
    /// needed (the message stays queued).
    int32_t receive(uint32_t* from, void* buffer, uint32_t* size);
    /// Drops the oldest queued message (one that does not fit the caller's buffer).
    void discard_next();
    /// Number of messages waiting.
    size_t pending() const;

    /// What makes a joined player a member (host only): until a payload of his passes the test,
    /// the host keeps him to itself: no other player and not the program hears of him, his
    /// data goes nowhere, he holds no place in a full session, and the host drops him after
    /// MARRO_NET_QUIET_MS. He hears nothing of the session but his join answer and keep-alives
    /// (no message to all, no word of the others) until he has taken part; a newer joiner pushes
    /// him out of the full waiting pool only once he has waited longer than a real client
    /// takes to speak up. Without a test any non-empty payload counts.
    void set_participation_test(net_participation_test test);

    /// For benchmarks and tests: the own player id (0 before create_player) and the host's id.
    uint32_t own_id() const;
    uint32_t host_id() const;
    /// The local port (UDP) or slot (in-process) the session uses; 0 before it needs one.
    uint16_t port() const;
    /// Datagrams refused since the service was made: not from a player's address or not signed
    /// with his key.
    uint64_t rejected() const;
    net_queue_sizes queue_sizes() const;

private:
    explicit net_service(std::unique_ptr<session_engine> engine);
    std::unique_ptr<session_engine> engine_;
};

}  // namespace plat
