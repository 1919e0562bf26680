/** @file crypto.cpp Key exchange and keyed hashing for the session service, over libsodium. */
#include "crypto.h"

#include <sodium.h>

#include <cstring>

namespace plat::net_crypto {

// Turns a key exchange into two one-way keys and uses them for keyed hashes over datagrams. A key
// pair from make_keypair goes into agree, whose tx key then feeds sign while the other member's
// equal rx key feeds check. The library is started on the way into make_keypair and agree, so keys
// come before signing. These asserts tie the header's sizes to libsodium's, because the arrays are
// handed to it without lengths.
static_assert(PUBLIC_KEY == crypto_kx_PUBLICKEYBYTES && SECRET_KEY == crypto_kx_SECRETKEYBYTES);
// An agreed key also serves as a hash key, so it has to satisfy both limits.
static_assert(KEY == crypto_kx_SESSIONKEYBYTES && KEY >= crypto_generichash_KEYBYTES_MIN);
static_assert(MAC >= crypto_generichash_BYTES_MIN);

namespace {
// sodium_init gives 0 on the first start and 1 when already started, so both count as success; the
// outcome, failure included, is kept for later calls.
bool ready() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

/// One direction's key, bound to both joins: the exchange's key hashes the label, the server
/// side's fresh bytes and then the client side's.
void bind(uint8_t* key, const char* label, const uint8_t* server_fresh, const uint8_t* client_fresh) {
    crypto_generichash_state st;
    // The old key is absorbed here, which is why the final step can write the new one over it.
    crypto_generichash_init(&st, key, KEY, KEY);
    crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(label), std::strlen(label));
    crypto_generichash_update(&st, server_fresh, FRESH);
    crypto_generichash_update(&st, client_fresh, FRESH);
    crypto_generichash_final(&st, key, KEY);
}
}  // namespace

bool make_keypair(keypair& out) {
    if (!ready()) return false;
    return crypto_kx_keypair(out.pk, out.sk) == 0;
}

bool agree(const keypair& own, const uint8_t* other_pk, bool as_server, pair_keys& out, const uint8_t* own_fresh,
           const uint8_t* other_fresh) {
    if (!ready()) return false;
    // The library crosses the directions: the server's rx equals the client's tx, and the reverse.
    const int r = as_server ? crypto_kx_server_session_keys(out.rx, out.tx, own.pk, own.sk, other_pk)
                            : crypto_kx_client_session_keys(out.rx, out.tx, own.pk, own.sk, other_pk);
    if (r != 0) return false;
    // Without fresh bytes the plain exchange keys stand, as a join request needs before its answer
    // has brought any.
    if (own_fresh == nullptr || other_fresh == nullptr) return true;
    // Ordered by role, not by own and other, so both sides hash the same sequence.
    const uint8_t* server_fresh = as_server ? own_fresh : other_fresh;
    const uint8_t* client_fresh = as_server ? other_fresh : own_fresh;
    // Each direction keeps its own label, so the two keys stay apart after binding too.
    bind(out.rx, as_server ? "to server" : "to client", server_fresh, client_fresh);
    bind(out.tx, as_server ? "to client" : "to server", server_fresh, client_fresh);
    return true;
}

void sign(const uint8_t* key, uint32_t receiver, const uint8_t* data, size_t size, size_t skip, uint8_t* out) {
    crypto_generichash_state st;
    crypto_generichash_init(&st, key, KEY, MAC);
    // Written out low byte first, so the code does not depend on the machine's byte order.
    const uint8_t to[4] = {static_cast<uint8_t>(receiver), static_cast<uint8_t>(receiver >> 8),
                           static_cast<uint8_t>(receiver >> 16), static_cast<uint8_t>(receiver >> 24)};
    crypto_generichash_update(&st, to, sizeof to);
    const size_t before = skip < size ? skip : size;
    crypto_generichash_update(&st, data, before);
    // With size 100 and skip 20 the hash takes bytes 0-19 and 36-99. As the gap is never read,
    // `out` may point into it, as send_join_answer does.
    if (skip + MAC < size) crypto_generichash_update(&st, data + skip + MAC, size - skip - MAC);
    crypto_generichash_final(&st, out, MAC);
}

bool check(const uint8_t* key, uint32_t receiver, const uint8_t* data, size_t size, size_t skip) {
    // Keeps the comparison below from reading past the end of a short datagram.
    if (size < skip + MAC) return false;
    uint8_t expected[MAC];
    sign(key, receiver, data, size, skip, expected);
    return crypto_verify_16(expected, data + skip) == 0;
}

void digest(const uint8_t* key, const void* data, size_t size, uint8_t* out) {
    crypto_generichash(out, MAC, static_cast<const unsigned char*>(data), size, key, KEY);
}

bool same_mac(const uint8_t* a, const uint8_t* b) { return crypto_verify_16(a, b) == 0; }

void random_bytes(void* out, size_t size) {
    if (ready()) randombytes_buf(out, size);
}

}  // namespace plat::net_crypto
