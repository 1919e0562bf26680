/** @file main.cpp netpeer: hosts, joins or lobby-connects one network session, sends N
 *  guaranteed and M plain messages to everybody and prints what it received, one line each:
 *    ID <own id>          JOINED <id>     LEFT <id>     HOST     SESSIONLOST
 *    RECV G <from> <k>    RECV P <from> <k>    SENDFAIL <k>    REFUSED <datagrams>    DONE
 *    UNDELIVERED <to> <n>  (as it leaves: n guaranteed messages its wait could not get to him)
 *  A joiner first says hello to the host (acknowledged "H 0"): the host counts him as a player
 *  from then on, and drops one who has not said it within MARRO_NET_QUIET_MS.
 *  Options: --role host|join|lobby  --session NAME  --name NAME  --players N (session size)
 *  --expect N (players to wait for)  --guaranteed N  --plain N  --library (library rules)
 *  --linger MS (pumping after the end)  --deadline MS (gives up)  --talk N (N voice buffers of
 *  4096 bytes from a scripted capture source, byte i of buffer k = k * 31 + i * 7)
 *  --listen (checks every voice buffer heard: VOICE <from> <k> OK|BAD)  --stamps (each guaranteed
 *  message carries its send time on the wall clock: SENT <k> <began ms> <held ms>, RECV G <from> <k> <sent> <now>).
 *  Exit 0 when it finished. */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include <deque>
#include <vector>

#include "plat/clock.h"
#include "plat/net.h"
#include "plat/sound_engine.h"
#include "vorlak/net/network.h"

namespace {

const uint8_t APP[16] = {0x6e, 0x65, 0x74, 0x70, 0x65, 0x65, 0x72, 0x21, 1, 2, 3, 4, 5, 6, 7, 8};

class peer : public vorlak::network {
public:
    void on_player_joined(const char*, uint32_t id) override { std::printf("JOINED %u\n", id); }
    void on_player_left(const char*, uint32_t id) override {
        gone.insert(id);
        std::printf("LEFT %u\n", id);
    }
    void on_became_host() override { std::printf("HOST\n"); }
    void on_session_lost() override { std::printf("SESSIONLOST\n"); }
    std::set<uint32_t> gone;
    uint64_t refused() const { return service() != nullptr ? service()->rejected() : 0; }
};

/// The hello as the host's session sees it: an acknowledged envelope whose payload starts "H ".
bool said_hello(const uint8_t* p, size_t n) {
    return n >= 14 && (p[0] & vorlak::NETMSG_GUARANTEED) != 0 && (p[0] & vorlak::NETMSG_ACK) == 0 && p[8] == 'H' &&
           p[9] == ' ';
}

/// Milliseconds of the wall clock, which every process on the machine shares (for --stamps).
uint32_t wall_ms() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

uint8_t pattern(int k, size_t i) { return static_cast<uint8_t>(k * 31 + static_cast<int>(i) * 7); }

/// A capture source that records `left` patterned buffers while the talk key is down.
class scripted_capture : public vorlak::voice_tx {
public:
    explicit scripted_capture(int n) : left(n) {}
    vorlak::sound_result open(int32_t, int32_t, int32_t) override { return 0; }
    vorlak::sound_result unload() override { return 0; }
    vorlak::sound_result start_recording() override {
        state |= 1;
        return 0;
    }
    vorlak::sound_result stop() override {
        state &= ~1u;
        return 0;
    }
    plat::mmio_info* next_buffer() override {
        if (!recording() || left == 0) return nullptr;
        bytes.resize(4096);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(pattern(made, i));
        ++made;
        --left;
        record = {};
        record.cch_buffer = static_cast<int32_t>(bytes.size());
        record.pch_buffer = record.pch_next = bytes.data();
        record.pch_end_read = bytes.data() + bytes.size();
        return &record;
    }
    vorlak::sound_result release_buffer(plat::mmio_info*) override { return 0; }
    int left, made = 0;
    std::vector<char> bytes;
    plat::mmio_info record;
};

/// A receiver that checks each buffer it is given against the talker's pattern.
class checking_receiver : public vorlak::voice_rx {
public:
    explicit checking_receiver(uint32_t p) : player(p) {}
    vorlak::sound_result open(int32_t, int32_t, int32_t) override { return 0; }
    vorlak::sound_result start() override { return 0; }
    vorlak::sound_result stop() override { return 0; }
    intptr_t op32() override { return 0; }
    vorlak::sound_result add_buffer(plat::mmio_info* r) override {
        const size_t n = static_cast<size_t>(r->pch_end_read - r->pch_buffer);
        bool same = n == 4096;
        for (size_t i = 0; same && i < n; ++i) same = static_cast<uint8_t>(r->pch_buffer[i]) == pattern(heard, i);
        std::printf("VOICE %u %d %s\n", player, heard, same ? "OK" : "BAD");
        ++heard;
        return 0;
    }
    static vorlak::voice_rx* make(uint32_t p) { return new checking_receiver(p); }
    uint32_t player;
    int heard = 0;
};

struct options {
    std::string role = "host", session = "netpeer", name = "peer";
    int players = 4, expect = 2, guaranteed = 10, plain = 10;
    uint32_t linger = 500, deadline = 20000;
    bool library = false, listen = false, stamps = false;
    int talk = 0;
};

bool parse(int argc, char** argv, options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--library" || a == "--listen" || a == "--stamps") {
            (a == "--library" ? o.library : a == "--listen" ? o.listen : o.stamps) = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* v = argv[++i];
        if (a == "--role") o.role = v;
        else if (a == "--session") o.session = v;
        else if (a == "--name") o.name = v;
        else if (a == "--players") o.players = std::atoi(v);
        else if (a == "--expect") o.expect = std::atoi(v);
        else if (a == "--guaranteed") o.guaranteed = std::atoi(v);
        else if (a == "--plain") o.plain = std::atoi(v);
        else if (a == "--linger") o.linger = static_cast<uint32_t>(std::atoi(v));
        else if (a == "--talk") o.talk = std::atoi(v);
        else if (a == "--deadline") o.deadline = static_cast<uint32_t>(std::atoi(v));
        else return false;
    }
    return o.role == "host" || o.role == "join" || o.role == "lobby";
}

uint32_t connect(peer& n, const options& o) {
    if (o.role == "lobby") return n.connect_from_lobby() != 0 ? n.own_player_id : 0;
    vorlak::service_list services;
    if (n.enum_services(&services) != vorlak::OK || services.first() != 1 || n.select_service(services.current()) != vorlak::OK)
        return 0;
    if (o.role == "host") {
        vorlak::session_info* s = n.create_session(o.session.c_str(), o.players, nullptr);
        return s != nullptr ? n.join_session(s, o.name.c_str(), nullptr) : 0;
    }
    const uint32_t start = plat::now_ms();
    while (plat::now_ms() - start < 10000) {
        vorlak::session_list list;
        if (n.enum_sessions(&list, nullptr) == vorlak::OK) {
            for (int32_t i = 0; i < list.count(); ++i) {
                list.go_to(i);
                if (o.session == list.current()->name) {
                    if (uint32_t id = n.join_session(list.current(), o.name.c_str(), nullptr)) return id;
                }
            }
        }
        plat::sleep_ms(20);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: netpeer --role host|join|lobby [options]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    peer n;
    n.set_game_rules(!o.library);
    n.set_participation_test(&said_hello);
    if (n.init(APP, 0, o.players) != vorlak::OK) return 3;
    if (o.listen) n.vrx_list.set_factory(&checking_receiver::make);
    auto* capture = new scripted_capture(o.talk);
    n.set_voice_transmitter(std::unique_ptr<vorlak::voice_tx>(capture));
    const uint32_t id = connect(n, o);
    if (id == 0) {
        std::printf("JOINFAIL %d %d\n", n.last_result, n.last_service_result);
        return 4;
    }
    std::printf("ID %u\n", id);
    if (n.flags & vorlak::NET_CREATED_SESSION) {
        n.enable_joining();
    } else {
        const char hello[] = "H 0";
        if (n.send_checked(hello, sizeof hello, n.host_player_id, vorlak::SEND_GUARANTEED) == 0) {
            std::printf("JOINFAIL hello\n");
            return 4;
        }
    }
    const uint32_t start = plat::now_ms();
    auto overdue = [&] { return plat::now_ms() - start > o.deadline; };
    auto drain = [&](std::map<uint32_t, bool>& done) {
        uint32_t from = 0;
        int32_t size = 0;
        while (const uint8_t* m = n.receive(&from, &size)) {
            char kind = 0;
            int k = 0;
            const std::string text(reinterpret_cast<const char*>(m), static_cast<size_t>(size));
            unsigned sent_at = 0;
            const int fields = std::sscanf(text.c_str(), "%c %d %u", &kind, &k, &sent_at);
            if (fields < 2) continue;
            if (kind == 'D') done[from] = true;
            else if (kind != 'H' && o.stamps && fields == 3)
                std::printf("RECV %c %u %d %u %u\n", kind, from, k, sent_at, wall_ms());
            else if (kind != 'H') std::printf("RECV %c %u %d\n", kind, from, k);
        }
    };
    std::map<uint32_t, bool> done;
    while (n.own_session.players.count() < o.expect && !overdue()) {
        drain(done);
        plat::sleep_ms(2);
    }
    if (overdue()) return 5;
    if (o.talk > 0) {
        n.start_voice(0);
        while (capture->left > 0 && !overdue()) {
            n.pump();
            plat::sleep_ms(1);
        }
        n.stop_voice();
    }
    int failures = 0;
    // The deadline ends the sending too: a peer nobody acknowledges stops trying.
    for (int k = 0; (k < o.guaranteed || k < o.plain) && !overdue(); ++k) {
        char text[32];
        if (k < o.plain) {
            const int len = std::snprintf(text, sizeof text, "P %d", k);
            n.send_checked(text, len + 1, 0, 0);
        }
        if (k < o.guaranteed) {
            const uint32_t began = wall_ms();
            const int len = o.stamps ? std::snprintf(text, sizeof text, "G %d %u", k, began)
                                     : std::snprintf(text, sizeof text, "G %d", k);
            const uint32_t seq = n.send_checked(text, len + 1, 0, vorlak::SEND_GUARANTEED);
            if (o.stamps) std::printf("SENT %d %u %u\n", k, began, wall_ms() - began);
            if (seq == 0) {
                std::printf("SENDFAIL %d\n", k);
                ++failures;
            }
        }
        drain(done);
    }
    const char end[] = "D 0";
    if (overdue() || n.send_checked(end, sizeof end, 0, vorlak::SEND_GUARANTEED) == 0) ++failures;
    // Until every player still here has said it is done.
    for (;;) {
        drain(done);
        bool all = true;
        for (int32_t i = 0; i < n.own_session.players.count(); ++i) {
            n.own_session.players.go_to(i);
            const uint32_t p = n.own_session.players.current_key();
            if (p != id && !done[p]) all = false;
        }
        if (all || overdue()) break;
        plat::sleep_ms(2);
    }
    const bool finished = !overdue();
    const uint32_t linger_start = plat::now_ms();
    while (plat::now_ms() - linger_start < o.linger) {
        drain(done);
        plat::sleep_ms(2);
    }
    std::printf("REFUSED %llu\n", static_cast<unsigned long long>(n.refused()));
    // Leaving as a program does: what a late player is still owed reaches him first.
    n.unload();
    for (const vorlak::network::undelivered& u : n.left_undelivered) std::printf("UNDELIVERED %u %u\n", u.player, u.messages);
    std::printf(finished ? "DONE\n" : "TIMEOUT\n");
    return finished && failures == 0 ? 0 : 6;
}
