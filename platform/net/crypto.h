/** @file crypto.h The session service's keys and message authentication codes. Only
 *  crypto.cpp sees the library behind them.
 *
 *  Every process has one key pair for key exchange. Two members agree on a pair of keys from
 *  their own secret key and the other's public key (the host hands public keys around); the
 *  member with the lower id takes the server's side, so both arrive at the same pair. A sender
 *  signs with its sending key, the receiver checks with its receiving key: the two directions
 *  never share a key, and nobody but the two ever holds it. */
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat::net_crypto {

constexpr size_t PUBLIC_KEY = 32;
constexpr size_t SECRET_KEY = 32;
constexpr size_t KEY = 32;
constexpr size_t MAC = 16;

struct keypair {
    uint8_t pk[PUBLIC_KEY] = {};
    uint8_t sk[SECRET_KEY] = {};
};

/// The keys two members agreed on: rx checks what the other sends, tx signs what we send.
struct pair_keys {
    uint8_t rx[KEY] = {};
    uint8_t tx[KEY] = {};
};

/// A fresh key pair; false when the library cannot be started.
bool make_keypair(keypair& out);
/// Our side of the keys we share with the holder of `other_pk`; false for a public key no
/// exchange accepts.
bool agree(const keypair& own, const uint8_t* other_pk, bool as_server, pair_keys& out);
/// The code of `size` bytes with the `MAC` bytes at `skip` left out (where the code goes).
void sign(const uint8_t* key, const uint8_t* data, size_t size, size_t skip, uint8_t* out);
/// True when the `MAC` bytes at `skip` are the code of the rest under `key`.
bool check(const uint8_t* key, const uint8_t* data, size_t size, size_t skip);
/// A keyed digest of `size` bytes (the proof of a password).
void digest(const uint8_t* key, const void* data, size_t size, uint8_t* out);
/// Constant-time comparison of two codes.
bool same_mac(const uint8_t* a, const uint8_t* b);
/// Random bytes from the system.
void random_bytes(void* out, size_t size);

}  // namespace plat::net_crypto
