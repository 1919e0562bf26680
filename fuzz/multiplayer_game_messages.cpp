/** @file multiplayer_game_messages.cpp Fuzz target: the game message decoder with arbitrary bytes from the host and from a client. */
#include <cstdint>
#include <cstdlib>

#include "game/multiplayer/game_messages.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const message_source from : {message_source{5, 5}, message_source{6, 5}}) {
        game_message out;
        if (decode_game_message(data, size, from, out) != vorlak::OK) continue;
        // Whatever is accepted must encode to a message the decoder accepts again and that
        // reads back to the same bytes: accepted values are always within their ranges.
        std::vector<uint8_t> bytes = encode_game_message(out);
        check(!bytes.empty());
        game_message again;
        check(decode_game_message(bytes.data(), bytes.size(), from, again) == vorlak::OK);
        check(encode_game_message(again) == bytes);
    }
    return 0;
}
