/** @file wire.h The session service's datagram layout, its writer and its bounds-checked reader.
 *
 * Every datagram (all integers little-endian):
 * | offset | size | field                                                          |
 * | 0      | 4    | magic 0x544E4B56                                                |
 * | 4      | 1    | version (6)                                                     |
 * | 5      | 1    | kind (below)                                                    |
 * | 6      | 2    | zero                                                            |
 * | 8      | 4    | sender's player id (0 before it has one)                        |
 * | 12     | 16   | session instance (zero for enumeration and refusals)            |
 * | 28     | 4    | number: counts the sender's datagrams to this receiver, from 1  |
 * | 32     | 16   | code: keyed hash of the rest of the datagram (zero where none)  |
 * | 48     | ...  | body                                                            |
 * The first six bytes (magic, version, kind) and the kind numbers stay the same in every
 * version, so a peer can tell a datagram of another version from noise.
 *
 * A member's datagrams (CONTROL, CONTROL_ACK, DATA, KEEPALIVE, LEAVE, GONE) carry a number and a
 * code under the sending key the sender and the receiver agreed on (crypto.h), made for the
 * receiver's id; the receiver takes a number once, and only from a datagram whose code holds.
 * A JOIN_REQUEST is signed with the key the joiner agreed with the host's public key (from the
 * enumeration answer), and every JOIN_REPLY with the host's side of it (both for receiver 0).
 * Nothing secret travels: public keys only.
 *
 * Before the host keeps anything of a joiner or sends him more than he sent, the joiner proves
 * that he receives at his source address: a JOIN_REQUEST without a cookie the host accepts
 * gets a COOKIE answer (smaller than the request) and nothing else; the cookie is a keyed
 * digest, under a secret of the host, of a time bucket and that very request (its source
 * address and every byte but its code and cookie), and the joiner sends the same request again
 * with it: a request with another nonce or key needs a cookie of its own. An ENUM_QUERY is padded to
 * ENUM_QUERY_SIZE, and the host's answer is never longer than the query.
 *
 * Texts are u16 length + bytes (at most 255); lists are u16 count (at most 64) + records.
 * Bodies:
 * - ENUM_QUERY: application (16), nonce u32, zeros up to ENUM_QUERY_SIZE bytes in all
 * - ENUM_REPLY: nonce, host's public key (32), session, players (without keys)
 * - JOIN_REQUEST: application (16), nonce, player flags, joiner's public key (32), password
 *   proof (16: keyed digest of the password under the joiner's sending key), cookie (16, zero
 *   in the first request), name
 * - COOKIE: nonce, cookie (16)
 * - JOIN_REPLY: nonce, result; when the result is 0: new id, host id, the joiner's fresh bytes
 *   (16: his keys with every member are bound to them), session, players (with public keys
 *   and fresh bytes), groups
 * - CONTROL: control sequence u32, control kind u8, then per kind: PLAYER_ADDED player (with
 *   key); PLAYER_REMOVED id; GROUP_CREATED id, name; GROUP_DESTROYED id; GROUP_MEMBER_ADDED
 *   and GROUP_MEMBER_REMOVED group, player; SESSION_FLAGS flags, maximum; PLAYER_RENAMED id,
 *   name
 * - CONTROL_ACK: next expected control sequence u32
 * - DATA: target u32 (player, 0 = all, or group), payload (the rest, at most 8192)
 * - KEEPALIVE, LEAVE: empty
 * - GONE: empty; the host's answer to a datagram of a member it has dropped, signed with the
 *   keys it had agreed with him: he learns he is out from the first datagram it refuses. It is
 *   never longer than what it answers.
 * session = instance (16), flags, maximum, current, user value, has password u8, name;
 * player = id, flags, IPv4 address, port u16, name, and public key (32) and fresh bytes (16)
 * where the list carries keys; group = id, name, member count u16, ids.
 *
 * Older versions are refused: the first (body at offset 28, its JOIN_REQUEST nonce at 44) is
 * answered in its own layout with NET_BADVERSION; the second (a token at 28, body at 36) and
 * any later one tell our version byte apart and report NET_BADVERSION themselves. The third
 * had the layout above without cookies, fresh bytes or the receiver in the code; the fourth
 * had no GONE, and a joiner of it would never hear that he was dropped; the fifth's message
 * envelope had zeros where the sixth names the copy and the message to be taken first.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "crypto.h"
#include "plat/net.h"

namespace plat::wire {

constexpr uint32_t MAGIC = 0x544E4B56;
/// Raised whenever what travels changes, the game's own messages inside DATA included: peers
/// of two versions never play together. 4: joins prove their address and codes name their
/// receiver; the game's set-up names its players and sides, and captured guns travel. 5: the
/// end of a battle carries each client's end report and the host's final table; a dropped
/// member is answered GONE; a join cookie covers the very request it answers. 6: the library's
/// envelope names each copy and the message a receiver must take first.
constexpr uint8_t VERSION = 6;
constexpr uint8_t FIRST_VERSION = 1;
constexpr size_t NUMBER_AT = 28;
constexpr size_t MAC_AT = 32;
// The code and the public key travel as the keys library makes them.
constexpr size_t MAC_SIZE = net_crypto::MAC;
constexpr size_t KEY_SIZE = net_crypto::PUBLIC_KEY;
constexpr size_t HEADER_SIZE = 48;
constexpr size_t FIRST_VERSION_HEADER_SIZE = 28;
constexpr size_t MAX_TEXT = 255;
constexpr size_t COOKIE_SIZE = net_crypto::MAC;
constexpr size_t FRESH_SIZE = net_crypto::FRESH;
/// Where a JOIN_REQUEST carries its cookie: header, application, nonce, flags, key, proof.
constexpr size_t JOIN_COOKIE_AT = HEADER_SIZE + 16 + 4 + 4 + KEY_SIZE + MAC_SIZE;
/// An enumeration query is padded to this: the answer, which names the session and its
/// players, must fit in what the asker sent.
constexpr size_t ENUM_QUERY_SIZE = 1200;
constexpr size_t MAX_LIST = 64;

enum kind : uint8_t {
    ENUM_QUERY = 1,
    ENUM_REPLY,
    JOIN_REQUEST,
    JOIN_REPLY,
    CONTROL,
    CONTROL_ACK,
    DATA,
    KEEPALIVE,
    LEAVE,
    COOKIE,
    GONE,
};

enum control_kind : uint8_t {
    PLAYER_ADDED = 1,
    PLAYER_REMOVED,
    GROUP_CREATED,
    GROUP_DESTROYED,
    GROUP_MEMBER_ADDED,
    GROUP_MEMBER_REMOVED,
    SESSION_FLAGS,
    PLAYER_RENAMED,
};

struct player_record {
    uint32_t id = 0, flags = 0, address = 0;
    uint16_t port = 0;
    std::string name;
    uint8_t key[KEY_SIZE] = {};  ///< public key: travels in the join answer and PLAYER_ADDED
    uint8_t fresh[FRESH_SIZE] = {};  ///< what the host gave him at his join: travels with the key
};

struct group_record {
    uint32_t id = 0;
    std::string name;
    std::vector<uint32_t> members;
};

struct session_record {
    net_guid instance;
    uint32_t flags = 0, max_players = 0, current_players = 0, user_value = 0;
    bool has_password = false;
    std::string name;
};

/// One decoded datagram; which fields mean something depends on the kind.
struct datagram {
    uint8_t kind = 0;
    uint32_t sender = 0;
    net_guid session;
    uint32_t number = 0;          ///< from the header
    uint8_t key[KEY_SIZE] = {};   ///< ENUM_REPLY: the host's public key; JOIN_REQUEST: the joiner's
    uint8_t proof[MAC_SIZE] = {}; ///< JOIN_REQUEST: the password's proof
    uint8_t cookie[COOKIE_SIZE] = {};  ///< JOIN_REQUEST, COOKIE: the host's proof of address
    uint8_t fresh[FRESH_SIZE] = {};    ///< JOIN_REPLY: the joiner's fresh bytes
    net_guid application;
    uint32_t nonce = 0, result = 0, id = 0, host_id = 0, flags = 0, target = 0, seq = 0;
    uint8_t control = 0;
    uint32_t a = 0, b = 0;
    session_record desc;
    player_record player;
    std::vector<player_record> players;
    std::vector<group_record> groups;
    std::string name;
    const uint8_t* payload = nullptr;
    size_t payload_size = 0;
};

/// Appends little-endian values to a byte vector.
class writer {
public:
    explicit writer(std::vector<uint8_t>& out) : b_(out) {}
    void u8(uint8_t v) { b_.push_back(v); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void u64(uint64_t v);
    void bytes(const void* p, size_t n);
    void guid(const net_guid& g) { bytes(g.bytes, sizeof g.bytes); }
    void text(const std::string& s);
    void session(const session_record& s);
    void player(const player_record& p, bool with_key);
    /// The header with number 0 and a zero code (filled in when the datagram is signed).
    void header(uint8_t kind, uint32_t sender, const net_guid& session);

private:
    std::vector<uint8_t>& b_;
};

/// Reads little-endian values; any read past the end clears ok() and yields zeros.
class reader {
public:
    reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    bool bytes(void* out, size_t n);
    bool guid(net_guid& g) { return bytes(g.bytes, sizeof g.bytes); }
    bool text(std::string& s);
    bool session(session_record& s);
    bool player(player_record& p, bool with_key);
    bool ok() const { return ok_; }
    size_t left() const { return ok_ ? n_ - at_ : 0; }
    const uint8_t* here() const { return p_ + at_; }

private:
    bool take(size_t n);
    const uint8_t* p_;
    size_t n_;
    size_t at_ = 0;
    bool ok_ = true;
};

/// Decodes a whole datagram; false for anything malformed (bad magic, version, kind, lengths,
/// counts, or trailing bytes where the body has a fixed end).
bool decode(const uint8_t* data, size_t size, datagram& out);

/// A JOIN_REQUEST, its code still zero: the joiner signs it with the sending key he agreed with
/// the host's public key. `key` is his public key, `proof` his password's proof, `cookie` the
/// host's cookie for this request (zeros in the first).
std::vector<uint8_t> join_request(const net_guid& instance, const net_guid& app, uint32_t nonce, uint32_t flags,
                                  const uint8_t* key, const uint8_t* proof, const uint8_t* cookie,
                                  const std::string& name);

/// The version byte of a datagram that carries our magic, or 0 for anything else.
uint8_t version_of(const uint8_t* data, size_t size);
/// The kind byte of a datagram that carries our magic (any version), or 0.
uint8_t kind_of(const uint8_t* data, size_t size);

/// The answer to a first-version JOIN_REQUEST, in that version's layout: refused with `result`.
/// Empty when the request is too short to hold its nonce.
std::vector<uint8_t> first_version_refusal(const uint8_t* request, size_t size, uint32_t result);

}  // namespace plat::wire
