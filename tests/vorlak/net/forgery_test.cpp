/** @file forgery_test.cpp A host and a joiner over UDP on 127.0.0.1 while sockets that are not
 *  players send forged and replayed datagrams: the session goes on untouched, every
 *  guaranteed message arrives once and in order, and each forged datagram is counted. */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/net_udp_fixture.h"
#include "vorlak/net/envelope.h"
#include "vorlak/net/network.h"

namespace net_forgery {

using namespace udptest;
namespace wire = plat::wire;

// Sets up two watchers, H and J, in a real session and then runs one long test whose steps build
// on each other. A third member joins by hand, gathers keys and genuine datagrams, and leaves;
// what he kept is turned into a list of forged and replayed cases. The list is sent in small
// groups between guaranteed sends, with both sides driven from this one thread. The rejection
// counters are read before and after and must grow by exactly the number of cases sent to each
// port, so the session has to be quiet before the first reading.
const uint8_t APP[16] = {0x66, 0x6f, 0x72, 0x67, 0x65, 0x64, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Records callbacks and messages so that the test can compare them at the end. The map got is
// keyed by sender: h.got[jid] holds the numbers H received from J, in order of arrival.
class watcher : public vorlak::network {
public:
    void on_player_left(const char*, uint32_t id) override { left.push_back(id); }
    void on_player_joined(const char*, uint32_t id) override { joined.push_back(id); }
    void on_became_host() override { ++became_host; }
    void on_session_lost() override { ++lost; }
    plat::net_service* svc() const { return service(); }

    /// Takes every queued message: guaranteed numbers by sender, and the texts.
    void drain() {
        uint32_t from = 0;
        int32_t size = 0;
        while (const uint8_t* m = receive(&from, &size)) {
            // The size counts the sender's terminating zero, so the text keeps it. "G 12" arrives
            // as five bytes, and atoi reads 12 from behind the prefix.
            const std::string text(reinterpret_cast<const char*>(m), static_cast<size_t>(size));
            texts.push_back(text);
            if (text.rfind("G ", 0) == 0) got[from].push_back(std::atoi(text.c_str() + 2));
        }
    }

    std::vector<uint32_t> left, joined;
    int became_host = 0, lost = 0;
    std::vector<std::string> texts;
    std::map<uint32_t, std::vector<int>> got;
};

// Has the shape of an idle hook, with the watcher to drain passed as the untyped argument. Each
// side is given the other one, so that J's messages are taken while H is busy sending, and the
// reverse.
void drain_other(void* other) { static_cast<watcher*>(other)->drain(); }

bool start(watcher& n) {
    n.set_game_rules(true);
    if (n.init(APP, 0, 8) != vorlak::OK) return false;
    vorlak::service_list services;
    // The && order matters: current() is used only once first() has returned 1.
    return n.enum_services(&services) == vorlak::OK && services.first() == 1 &&
           n.select_service(services.current()) == vorlak::OK;
}

// Builds a complete envelope whose payload includes the terminating zero. "F as host" has 9
// characters, so 10 bytes of payload plus the overhead.
std::vector<uint8_t> envelope_text(uint8_t type, uint32_t seq, const std::string& text) {
    std::vector<uint8_t> b(text.size() + 1 + vorlak::ENVELOPE_OVERHEAD);
    vorlak::write_envelope(b.data(), type, seq, text.c_str(), static_cast<int32_t>(text.size() + 1));
    return b;
}

// One datagram to send later. The socket is only pointed to, so it must outlive the list; the test
// declares both of its sockets before the list.
struct forged {
    std::string what;
    const raw_socket* from;
    uint16_t to;
    std::vector<uint8_t> bytes;
};

class forgery : public udp_session_test {
protected:
    // Ends with H hosting, J joined and H counting two players. The order is fixed: H creates the
    // session, joins it himself and opens it before J looks for it, and hid must be known before J
    // can send to it.
    void SetUp() override {
        udp_session_test::SetUp();
        setenv("MARRO_NET_TIMEOUT_MS", "4000", 1);
        ASSERT_TRUE(start(h));
        ASSERT_TRUE(start(j));
        ASSERT_NE(h.create_session("forged", 6, nullptr), nullptr);
        hid = h.join_session(&h.own_session, "H", nullptr);
        ASSERT_NE(hid, 0u);
        h.enable_joining();
        vorlak::session_list list;
        ASSERT_EQ(j.enum_sessions(&list, nullptr), vorlak::OK);
        ASSERT_EQ(list.count(), 1);
        list.go_to(0);
        jid = j.join_session(list.current(), "J", nullptr);
        ASSERT_NE(jid, 0u);
        const uint8_t hello = 0;  // J takes part: the host counts him from here
        ASSERT_EQ(j.svc()->send(hid, &hello, 1), plat::NET_OK);
        ASSERT_TRUE(eventually([&] { return settle(), h.own_session.players.count() == 2; }, 2000));
    }

    void settle() {
        h.drain();
        j.drain();
    }
    // The condition is false each time, so eventually uses up the whole time while both queues are
    // drained.
    void settle_for(int ms) {
        eventually([&] { return settle(), false; }, ms);
    }

    watcher h, j;
    uint32_t hid = 0, jid = 0;
};

TEST_F(forgery, strangers_and_replays_change_nothing_and_guaranteed_messages_arrive_once_in_order) {
    const uint16_t hp = h.svc()->port(), jp = j.svc()->port();
    plat::net_session_desc desc;
    ASSERT_EQ(h.svc()->get_session_desc(desc), plat::NET_OK);
    plat::net_guid app;
    std::memcpy(app.bytes, APP, 16);

    // A member joined by hand agrees keys with H and J and keeps genuine datagrams of both.
    raw_member m;
    ASSERT_EQ(m.join(hp, desc.instance, app), plat::NET_OK);
    m.take_part(hp);
    ASSERT_TRUE(eventually([&] { return settle(), j.own_session.players.count() == 3; }, 2000));
    // The keys a former member holds: what he shares with H and with J, never theirs.
    const uint8_t* th = m.agreed[hid].tx;
    const uint8_t* tj = m.agreed[jid].tx;
    ASSERT_EQ(m.player(jid).id, jid);
    // The leading P keeps this text out of the numbered messages and apart from the forged ones,
    // which start with F. A replay of it that got through would show in the rejection count, not
    // in the check on F.
    const char plain[] = "P genuine";
    h.send_checked(plain, sizeof plain, 0, 0);
    j.send_checked(plain, sizeof plain, 0, 0);
    m.listen(450);
    std::vector<std::vector<uint8_t>> from_h, from_j;
    // The member talks to H and J only, so whatever did not come from H's port is J's.
    for (const auto& [port, bytes] : m.heard) (port == hp ? from_h : from_j).push_back(bytes);
    ASSERT_FALSE(from_h.empty());
    ASSERT_FALSE(from_j.empty());
    // The member itself, with a code not his: refused although the address is right.
    {
        const uint64_t before = h.svc()->rejected();
        std::vector<uint8_t> bad = m.own(wire::KEEPALIVE);
        // Flips a single bit of the code and leaves the rest as the member made it, so the refusal
        // can only come from the code.
        bad[wire::MAC_AT + 3] ^= 1;
        m.sock.send_to(hp, bad);
        EXPECT_TRUE(eventually([&] { return h.svc()->rejected() == before + 1; }, 1000));
    }
    m.sock.send_to(hp, m.own(wire::LEAVE));
    m.sock.send_to(jp, m.own(wire::LEAVE));
    ASSERT_TRUE(eventually([&] { return settle(), h.own_session.players.count() == 2 && j.own_session.players.count() == 2; }, 2000));
    // J may hear of the leave from the host first; the member's own leave then comes from a
    // stranger and is refused, possibly after the count above: it must not count as forged.
    settle_for(200);
    // The genuine leave may have been recorded here; the end of the test expects both lists to be
    // empty.
    h.left.clear();
    j.left.clear();

    raw_socket s;
    std::vector<forged> cases;
    // Keeps the address of the socket, so pass a named one that lives as long as the cases, not a
    // temporary.
    auto add = [&](const std::string& what, const raw_socket& from, uint16_t to, std::vector<uint8_t> b) {
        cases.push_back({what, &from, to, std::move(b)});
    };
    // Appends the body before sealing, so that the code is made over the whole datagram. A null
    // key gives the datagram without any seal, and the number is then unused.
    auto forge = [&](uint8_t kind, uint32_t sender, const uint8_t* key, uint32_t number, std::vector<uint8_t> body) {
        std::vector<uint8_t> b = datagram(kind, sender, desc.instance);
        b.insert(b.end(), body.begin(), body.end());
        // Every forgery here goes from one of H and J to the other: made for that receiver.
        return key != nullptr ? sealed(std::move(b), number, key, sender == hid ? jid : hid) : b;
    };
    // The body is a four-byte zero followed by a guaranteed envelope. Only the datagram number
    // varies between calls; the envelope's own sequence stays at 0x40000000.
    auto data = [&](uint32_t sender, const uint8_t* key, uint32_t seq, const std::string& text) {
        std::vector<uint8_t> body;
        wire::writer w(body);
        w.u32(0);
        const auto env = envelope_text(vorlak::NETMSG_GUARANTEED, 0x40000000, text);
        w.bytes(env.data(), env.size());
        return forge(wire::DATA, sender, key, seq, body);
    };
    // The numbers run from small ones, close to those in real use, to one just below the 31-bit
    // limit, so refusal cannot hang on the number alone. Four numbers with three cases each give
    // 12.
    for (uint32_t seq : {3u, 9u, 0x40000000u, 0x7FFFFFF0u}) {
        add("DATA as H signed with a former member's key", s, jp, data(hid, tj, seq, "F as host"));
        add("DATA as J signed with a former member's key", s, hp, data(jid, th, seq, "F as joiner"));
        add("DATA as H from the old member's port", m.sock, jp, data(hid, th, seq, "F old port"));
    }
    add("LEAVE as H", s, jp, forge(wire::LEAVE, hid, tj, 1, {}));
    add("LEAVE as J", s, hp, forge(wire::LEAVE, jid, th, 1, {}));
    add("LEAVE as H, unsigned", s, jp, forge(wire::LEAVE, hid, nullptr, 0, {}));
    for (uint32_t seq = 1; seq <= 6; ++seq) {
        std::vector<uint8_t> b;
        wire::writer w(b);
        w.u32(seq);
        w.u8(wire::PLAYER_REMOVED);
        w.u32(jid);
        add("CONTROL as H removing J", s, jp, forge(wire::CONTROL, hid, tj, seq, b));
        std::vector<uint8_t> f;
        wire::writer wf(f);
        wf.u32(seq);
        wf.u8(wire::SESSION_FLAGS);
        wf.u32(plat::NET_SESSION_JOIN_DISABLED);
        wf.u32(2);
        // The added 100 gives this datagram a number of its own, 101 to 106, while the sequence
        // inside the body stays the same as in the removal above, 1 to 6.
        add("CONTROL as H closing the session", s, jp, forge(wire::CONTROL, hid, tj, seq + 100, f));
    }
    for (uint32_t seq : {2u, 0x7FFFFFFFu}) {
        std::vector<uint8_t> b;
        wire::writer(b).u32(seq);
        add("CONTROL_ACK as J", s, hp, forge(wire::CONTROL_ACK, jid, th, seq, b));
        add("CONTROL_ACK as H", s, jp, forge(wire::CONTROL_ACK, hid, tj, seq, b));
    }
    // The bytes go out unchanged, codes included, but to a receiver they were not made for: H had
    // sent his to the member, and here they go to J.
    for (const auto& b : from_h) add("replay of H's datagram", s, jp, b);
    for (const auto& b : from_j) add("replay of J's datagram", s, hp, b);
    for (const auto& b : from_h) add("replay of H's datagram from the old member's port", m.sock, jp, b);

    // Read after settling, so the altered keepalive and a late refused leave are already in the
    // base and do not count as cases.
    const uint64_t base_h = h.svc()->rejected(), base_j = j.svc()->rejected();
    uint64_t to_h = 0, to_j = 0;
    h.set_idle_hook(&drain_other, &j);
    j.set_idle_hook(&drain_other, &h);
    const int N = 40;
    size_t next = 0;
    for (int k = 0; k < N; ++k) {
        // Two or three forged datagrams before each pair of sends, all of them over the run.
        for (int f = 0; f < 3 && next < cases.size(); ++f, ++next) {
            cases[next].from->send_to(cases[next].to, cases[next].bytes);
            (cases[next].to == hp ? to_h : to_j) += 1;
        }
        const std::string text = "G " + std::to_string(k);
        EXPECT_NE(h.send_checked(text.c_str(), static_cast<int32_t>(text.size() + 1), jid, vorlak::SEND_GUARANTEED), 0u)
            << k;
        EXPECT_NE(j.send_checked(text.c_str(), static_cast<int32_t>(text.size() + 1), hid, vorlak::SEND_GUARANTEED), 0u)
            << k;
    }
    // The rounds above have room for 120 cases; the number of replays depends on what was heard,
    // so any left over go out here.
    for (; next < cases.size(); ++next) {
        cases[next].from->send_to(cases[next].to, cases[next].bytes);
        (cases[next].to == hp ? to_h : to_j) += 1;
    }
    // From here settle_for drains both sides itself.
    h.set_idle_hook(nullptr, nullptr);
    j.set_idle_hook(nullptr, nullptr);
    settle_for(300);

    std::vector<int> all;
    for (int k = 0; k < N; ++k) all.push_back(k);
    // Comparing with 0 to 39 in order catches a lost, a doubled and an overtaken message at once.
    EXPECT_EQ(j.got[hid], all);
    EXPECT_EQ(h.got[jid], all);
    // A single key means that no message was credited to any sender but the other player.
    EXPECT_EQ(j.got.size(), 1u);
    EXPECT_EQ(h.got.size(), 1u);
    for (const watcher* n : {&h, &j})
        for (const std::string& t : n->texts) EXPECT_NE(t[0], 'F') << "forged payload delivered: " << t;
    EXPECT_TRUE(h.left.empty());
    EXPECT_TRUE(j.left.empty());
    EXPECT_EQ(h.became_host + j.became_host, 0);
    EXPECT_EQ(h.lost + j.lost, 0);
    EXPECT_EQ(j.svc()->host_id(), hid);
    EXPECT_EQ(j.host_player_id, hid);
    EXPECT_EQ(h.own_session.players.count(), 2);
    EXPECT_EQ(j.own_session.players.count(), 2);
    plat::net_session_desc jd;
    ASSERT_EQ(j.svc()->get_session_desc(jd), plat::NET_OK);
    // The forged session flags carried the join-disabled bit and a 2; J must still see an open
    // session with the 6 given at creation.
    EXPECT_EQ(jd.flags & plat::NET_SESSION_JOIN_DISABLED, 0u);
    EXPECT_EQ(jd.max_players, 6);
    // Every forged datagram counted, and nothing genuine.
    EXPECT_TRUE(eventually([&] { return h.svc()->rejected() - base_h >= to_h && j.svc()->rejected() - base_j >= to_j; }, 1000));
    // The wait above accepts more than expected so that it can end; the exact comparison then
    // fails if a genuine datagram was refused as well.
    EXPECT_EQ(h.svc()->rejected() - base_h, to_h);
    EXPECT_EQ(j.svc()->rejected() - base_j, to_j);

    // A stranger asking to join as the server joins as a plain player.
    raw_member server;
    ASSERT_EQ(server.join(hp, desc.instance, app, plat::NET_PLAYER_SERVER, "server"), plat::NET_OK);
    server.take_part(hp);
    ASSERT_TRUE(eventually([&] { return settle(), h.own_session.players.count() == 3 && j.own_session.players.count() == 3; }, 2000));
    for (const watcher* n : {&h, &j}) {
        std::vector<plat::net_player_desc> players;
        ASSERT_EQ(n->svc()->enum_players(true, players), plat::NET_OK);
        // Without this, a player missing from the list would skip the flag check and let the test
        // pass.
        bool listed = false;
        for (const auto& p : players) {
            if (p.id != server.id) continue;
            listed = true;
            EXPECT_EQ(p.flags & plat::NET_PLAYER_SERVER, 0u) << "kept the server flag";
        }
        EXPECT_TRUE(listed);
    }
    // The newcomer has not taken over as host: J still names H, and so does the newcomer.
    EXPECT_EQ(j.host_player_id, hid);
    EXPECT_EQ(server.host_id, hid);
}

}  // namespace net_forgery
