/** @file wire.cpp Writing and bounds-checked reading of the session service's datagrams. */
#include "wire.h"

#include <cstring>

namespace plat::wire {

// Low byte first whatever the machine's own order: 0x1234 goes out as 34 12.
void writer::u16(uint16_t v) {
    b_.push_back(static_cast<uint8_t>(v));
    b_.push_back(static_cast<uint8_t>(v >> 8));
}

void writer::u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void writer::u64(uint64_t v) {
    u32(static_cast<uint32_t>(v));
    u32(static_cast<uint32_t>(v >> 32));
}

void writer::bytes(const void* p, size_t n) {
    const auto* c = static_cast<const uint8_t*>(p);
    b_.insert(b_.end(), c, c + n);
}

// Clips by bytes, and the length prefix with them: a name of 300 bytes travels as 255, which
// reader::text() still accepts.
void writer::text(const std::string& s) {
    const size_t n = s.size() < MAX_TEXT ? s.size() : MAX_TEXT;
    u16(static_cast<uint16_t>(n));
    bytes(s.data(), n);
}

void writer::session(const session_record& s) {
    guid(s.instance);
    u32(s.flags);
    u32(s.max_players);
    u32(s.current_players);
    u32(s.user_value);
    u8(s.has_password ? 1 : 0);
    text(s.name);
}

// Nothing in the datagram says whether the key and fresh bytes follow, so with_key must match the
// flag the reading side passes for that kind.
void writer::player(const player_record& p, bool with_key) {
    u32(p.id);
    u32(p.flags);
    u32(p.address);
    u16(p.port);
    text(p.name);
    if (!with_key) return;
    bytes(p.key, KEY_SIZE);
    bytes(p.fresh, FRESH_SIZE);
}

// Goes into an empty vector before anything else, because NUMBER_AT and MAC_AT count from the
// start of the datagram. The fields add up to HEADER_SIZE: 4 + 1 + 1 + 2 + 4 + 16 + 4 + 16 = 48.
void writer::header(uint8_t kind, uint32_t sender, const net_guid& session) {
    u32(MAGIC);
    u8(VERSION);
    u8(kind);
    u16(0);
    u32(sender);
    guid(session);
    u32(0);
    b_.insert(b_.end(), MAC_SIZE, 0);
}

bool reader::take(size_t n) {
    // at_ never passes n_, so the subtraction cannot wrap, while at_ + n could. With 50 bytes and
    // at_ at 48, a u32 wants 4 of the 2 left and fails. Failure sticks: every later read fails
    // too, so callers may read several fields and test ok() once.
    if (!ok_ || n > n_ - at_) {
        ok_ = false;
        return false;
    }
    return true;
}

uint8_t reader::u8() {
    if (!take(1)) return 0;
    return p_[at_++];
}

uint16_t reader::u16() {
    if (!take(2)) return 0;
    const uint16_t v = static_cast<uint16_t>(p_[at_] | (p_[at_ + 1] << 8));
    at_ += 2;
    return v;
}

uint32_t reader::u32() {
    if (!take(4)) return 0;
    uint32_t v = 0;
    // The cast comes before the shift: a byte of 0x80 or more moved up 24 bits would not fit a
    // signed int.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p_[at_ + i]) << (8 * i);
    at_ += 4;
    return v;
}

uint64_t reader::u64() {
    // Two statements, because the order of two calls inside one expression is not fixed and the
    // halves could come out swapped.
    const uint64_t lo = u32();
    const uint64_t hi = u32();
    return lo | hi << 32;
}

bool reader::bytes(void* out, size_t n) {
    // On failure `out` is left as it was, not zeroed.
    if (!take(n)) return false;
    std::memcpy(out, p_ + at_, n);
    at_ += n;
    return true;
}

bool reader::text(std::string& s) {
    const uint16_t n = u16();
    // A length above MAX_TEXT is refused even when the bytes are there; take() alone would let it
    // pass.
    if (n > MAX_TEXT || !take(n)) {
        ok_ = false;
        return false;
    }
    s.assign(reinterpret_cast<const char*>(p_ + at_), n);
    at_ += n;
    // An embedded NUL would cut the name short on the way to the caller's C strings.
    if (s.find('\0') != std::string::npos) ok_ = false;
    return ok_;
}

bool reader::session(session_record& s) {
    guid(s.instance);
    s.flags = u32();
    s.max_players = u32();
    s.current_players = u32();
    s.user_value = u32();
    const uint8_t pw = u8();
    if (pw > 1) ok_ = false;
    s.has_password = pw == 1;
    text(s.name);
    // Caps the announced counts at the size of the longest player list that can travel.
    if (s.max_players > MAX_LIST || s.current_players > MAX_LIST) ok_ = false;
    return ok_;
}

bool reader::player(player_record& p, bool with_key) {
    p.id = u32();
    p.flags = u32();
    p.address = u32();
    p.port = u16();
    text(p.name);
    if (with_key) {
        bytes(p.key, KEY_SIZE);
        bytes(p.fresh, FRESH_SIZE);
    }
    // Players and groups are told apart by NET_GROUP_ID_BIT: it must be clear here, and
    // read_groups() wants it set.
    if (p.id < NET_FIRST_PLAYER_ID || (p.id & NET_GROUP_ID_BIT) != 0) ok_ = false;
    return ok_;
}

namespace {

bool read_players(reader& r, std::vector<player_record>& out, bool with_keys) {
    const uint16_t n = r.u16();
    // Checked before the resize, so two bytes cannot demand 65535 records. A count that could not
    // be read comes back as 0, and the final r.ok() tells that from a truly empty list.
    if (n > MAX_LIST) return false;
    out.resize(n);
    for (auto& p : out)
        if (!r.player(p, with_keys)) return false;
    return r.ok();
}

bool read_groups(reader& r, std::vector<group_record>& out) {
    const uint16_t n = r.u16();
    if (n > MAX_LIST) return false;
    out.resize(n);
    for (auto& g : out) {
        g.id = r.u32();
        r.text(g.name);
        const uint16_t m = r.u16();
        if (!r.ok() || m > MAX_LIST || (g.id & NET_GROUP_ID_BIT) == 0) return false;
        g.members.resize(m);
        // Not checked one by one: past the end these yield zeros, and the r.ok() after the loop
        // rejects the whole list.
        for (auto& id : g.members) id = r.u32();
    }
    return r.ok();
}

// The meaning of d.id, d.a and d.b depends on d.control. Leftover bytes are not looked for here;
// decode() does that for the whole datagram.
bool read_control(reader& r, datagram& d) {
    d.seq = r.u32();
    d.control = r.u8();
    switch (d.control) {
        case PLAYER_ADDED: return r.player(d.player, true);
        case PLAYER_REMOVED:
        case GROUP_DESTROYED: d.id = r.u32(); return r.ok();
        case GROUP_CREATED:
        case PLAYER_RENAMED:
            d.id = r.u32();
            return r.text(d.name);
        case GROUP_MEMBER_ADDED:
        case GROUP_MEMBER_REMOVED:
        case SESSION_FLAGS:
            d.a = r.u32();
            d.b = r.u32();
            return r.ok();
        default: return false;
    }
}

}  // namespace

// Checks form only: the code in the header is skipped, not verified, so the caller has to do that.
// `d` is not cleared first: fields the kind does not use keep their old values, and after a false
// return it may be half filled.
bool decode(const uint8_t* data, size_t size, datagram& d) {
    if (data == nullptr || size < HEADER_SIZE) return false;
    reader r(data, size);
    if (r.u32() != MAGIC || r.u8() != VERSION) return false;
    d.kind = r.u8();
    if (r.u16() != 0) return false;
    d.sender = r.u32();
    r.guid(d.session);
    d.number = r.u32();
    uint8_t code[MAC_SIZE];
    // Read only to move on to offset 48, where the body starts.
    r.bytes(code, MAC_SIZE);
    bool ok = false;
    switch (d.kind) {
        case ENUM_QUERY:
            // The padding is what makes the answer affordable: a short query is none.
            if (size != ENUM_QUERY_SIZE) return false;
            r.guid(d.application);
            d.nonce = r.u32();
            // Returns ahead of the leftover test below, since the padding is still unread: 1200 -
            // 48 - 16 - 4 = 1132 bytes, whose values are not examined.
            return r.ok();
        case ENUM_REPLY:
            d.nonce = r.u32();
            r.bytes(d.key, KEY_SIZE);
            ok = r.session(d.desc) && read_players(r, d.players, false);
            break;
        case JOIN_REQUEST:
            r.guid(d.application);
            d.nonce = r.u32();
            d.flags = r.u32();
            r.bytes(d.key, KEY_SIZE);
            r.bytes(d.proof, MAC_SIZE);
            r.bytes(d.cookie, COOKIE_SIZE);
            ok = r.text(d.name);
            break;
        case COOKIE:
            d.nonce = r.u32();
            ok = r.bytes(d.cookie, COOKIE_SIZE);
            break;
        case JOIN_REPLY:
            d.nonce = r.u32();
            d.result = r.u32();
            // A refusal ends right after the result, so the ids, session and lists are read only
            // on success; anything behind a refusal fails the leftover test.
            if (d.result != NET_OK) {
                ok = r.ok();
                break;
            }
            d.id = r.u32();
            d.host_id = r.u32();
            r.bytes(d.fresh, FRESH_SIZE);
            ok = r.session(d.desc) && read_players(r, d.players, true) && read_groups(r, d.groups);
            break;
        case CONTROL: ok = read_control(r, d); break;
        case CONTROL_ACK:
            d.seq = r.u32();
            ok = r.ok();
            break;
        case DATA:
            d.target = r.u32();
            // Points into the caller's buffer without copying, so it holds only as long as that
            // buffer does; the UDP thread reuses its buffer for the next datagram.
            d.payload = r.here();
            d.payload_size = r.left();
            return r.ok() && d.payload_size <= NET_MAX_PAYLOAD;
        case KEEPALIVE:
        case LEAVE:
        case GONE: ok = true; break;
        default: return false;
    }
    return ok && r.ok() && r.left() == 0;
}

std::vector<uint8_t> join_request(const net_guid& instance, const net_guid& app, uint32_t nonce, uint32_t flags,
                                  const uint8_t* key, const uint8_t* proof, const uint8_t* cookie,
                                  const std::string& name) {
    // The order must stay that of decode()'s JOIN_REQUEST case, and the cookie must land on
    // JOIN_COOKIE_AT: 48 + 16 + 4 + 4 + 32 + 16 = 120.
    std::vector<uint8_t> b;
    writer w(b);
    w.header(JOIN_REQUEST, 0, instance);
    w.guid(app);
    w.u32(nonce);
    w.u32(flags);
    w.bytes(key, KEY_SIZE);
    w.bytes(proof, MAC_SIZE);
    w.bytes(cookie, COOKIE_SIZE);
    w.text(name);
    return b;
}

uint8_t version_of(const uint8_t* data, size_t size) {
    // Five bytes would do for the version, but kind_of() relies on this test before it indexes
    // data[5].
    if (data == nullptr || size < 6) return 0;
    reader r(data, size);
    if (r.u32() != MAGIC) return 0;
    return r.u8();
}

uint8_t kind_of(const uint8_t* data, size_t size) {
    return version_of(data, size) != 0 ? data[5] : 0;
}

std::vector<uint8_t> first_version_refusal(const uint8_t* request, size_t size, uint32_t result) {
    std::vector<uint8_t> out;
    // Header, application (16), then the nonce.
    const size_t nonce_at = FIRST_VERSION_HEADER_SIZE + 16;
    // The nonce sits at 28 + 16 = 44, so 48 bytes are needed; that also covers the 16 session
    // bytes copied from offset 12.
    if (version_of(request, size) != FIRST_VERSION || size < nonce_at + 4) return out;
    reader r(request + nonce_at, 4);
    const uint32_t nonce = r.u32();
    writer w(out);
    w.u32(MAGIC);
    w.u8(FIRST_VERSION);
    w.u8(JOIN_REPLY);
    w.u16(0);
    w.u32(0);
    w.bytes(request + 12, 16);  // the session the request named
    w.u32(nonce);
    w.u32(result);
    // Unlike today's refusal, this layout goes on after the result: two zero words, a blank
    // session and two empty lists.
    w.u32(0);
    w.u32(0);
    w.session(session_record{});
    w.u16(0);
    w.u16(0);
    return out;
}

}  // namespace plat::wire
