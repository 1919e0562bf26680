/** @file crypto.h The session service's keys and message authentication codes. Only
 *  crypto.cpp sees the library behind them.
 *
 *  Every session a process opens gets a fresh key pair for key exchange. Two members agree on
 *  a pair of keys from their own secret key and the other's public key (the host hands public
 *  keys around), bound to what the host gave each of them fresh at his join; the member with
 *  the lower id takes the server's side, so both arrive at the same pair. A sender signs with
 *  its sending key, the receiver checks with its receiving key: the two directions never share
 *  a key, nobody but the two ever holds it, and the code also covers the receiver's id, so a
 *  datagram made for one member never checks out at another. */
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat::net_crypto {

constexpr size_t PUBLIC_KEY = 32;
constexpr size_t SECRET_KEY = 32;
constexpr size_t KEY = 32;
constexpr size_t MAC = 16;
/// What the host gives each member fresh at his join (and itself when it opens the session).
constexpr size_t FRESH = 16;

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
/// exchange accepts. With `own_fresh` and `other_fresh` (FRESH bytes each, from the host) the
/// keys are bound to both members' joins: a member who never read his join answer cannot
/// make them.
bool agree(const keypair& own, const uint8_t* other_pk, bool as_server, pair_keys& out,
           const uint8_t* own_fresh = nullptr, const uint8_t* other_fresh = nullptr);
/// The code of `size` bytes with the `MAC` bytes at `skip` left out (where the code goes),
/// made for the member `receiver` (0 before the receiver has an id).
void sign(const uint8_t* key, uint32_t receiver, const uint8_t* data, size_t size, size_t skip, uint8_t* out);
/// True when the `MAC` bytes at `skip` are the code of the rest under `key`, made for `receiver`.
bool check(const uint8_t* key, uint32_t receiver, const uint8_t* data, size_t size, size_t skip);
/// A keyed digest of `size` bytes (the proof of a password, a join cookie).
void digest(const uint8_t* key, const void* data, size_t size, uint8_t* out);
/// Constant-time comparison of two codes.
bool same_mac(const uint8_t* a, const uint8_t* b);
/// Random bytes from the system.
void random_bytes(void* out, size_t size);

}  // namespace plat::net_crypto
