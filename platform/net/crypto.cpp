/** @file crypto.cpp Key exchange and keyed hashing for the session service, over libsodium. */
#include "crypto.h"

#include <sodium.h>

namespace plat::net_crypto {

static_assert(PUBLIC_KEY == crypto_kx_PUBLICKEYBYTES && SECRET_KEY == crypto_kx_SECRETKEYBYTES);
static_assert(KEY == crypto_kx_SESSIONKEYBYTES && KEY >= crypto_generichash_KEYBYTES_MIN);
static_assert(MAC >= crypto_generichash_BYTES_MIN);

namespace {
bool ready() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}
}  // namespace

bool make_keypair(keypair& out) {
    if (!ready()) return false;
    return crypto_kx_keypair(out.pk, out.sk) == 0;
}

bool agree(const keypair& own, const uint8_t* other_pk, bool as_server, pair_keys& out) {
    if (!ready()) return false;
    const int r = as_server ? crypto_kx_server_session_keys(out.rx, out.tx, own.pk, own.sk, other_pk)
                            : crypto_kx_client_session_keys(out.rx, out.tx, own.pk, own.sk, other_pk);
    return r == 0;
}

void sign(const uint8_t* key, const uint8_t* data, size_t size, size_t skip, uint8_t* out) {
    crypto_generichash_state st;
    crypto_generichash_init(&st, key, KEY, MAC);
    const size_t before = skip < size ? skip : size;
    crypto_generichash_update(&st, data, before);
    if (skip + MAC < size) crypto_generichash_update(&st, data + skip + MAC, size - skip - MAC);
    crypto_generichash_final(&st, out, MAC);
}

bool check(const uint8_t* key, const uint8_t* data, size_t size, size_t skip) {
    if (size < skip + MAC) return false;
    uint8_t expected[MAC];
    sign(key, data, size, skip, expected);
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
