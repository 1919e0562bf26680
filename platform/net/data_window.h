/** @file data_window.h Tells the first copy of a sender's data datagram from the copies the
 *  network doubled, from ones too old to judge, and from numbers too far ahead to be real. */
#pragma once
#include <cstdint>

namespace plat {

/// One sender's data sequence numbers as seen by one receiver. The sender numbers its
/// datagrams to this receiver 1, 2, 3 ... (wrapping after 2^32 - 1).
class data_window {
public:
    /// The farthest a new number may lie past the newest one taken: more than this many
    /// datagrams in a row are never lost between two players who still hear each other.
    static constexpr uint32_t MAX_AHEAD = 4096;
    /// How far behind the newest a late datagram is still told apart from a copy.
    static constexpr uint32_t SPAN = 64;

    /// True the first time `seq` arrives. False for a copy, for a number older than the span,
    /// and for one more than MAX_AHEAD past the newest; none of these moves the window.
    bool accept(uint32_t seq) {
        const uint32_t ahead = seq - top_;  // serial arithmetic: wraps with the numbers
        if (ahead != 0 && ahead <= MAX_AHEAD) {
            seen_ = ahead >= SPAN ? 1 : (seen_ << ahead) | 1;
            top_ = seq;
            return true;
        }
        const uint32_t age = top_ - seq;
        if (age >= SPAN || (seen_ & (uint64_t{1} << age)) != 0) return false;
        seen_ |= uint64_t{1} << age;
        return true;
    }
    uint32_t newest() const { return top_; }

private:
    uint32_t top_ = 0;
    uint64_t seen_ = 1;  ///< bit i: top_ - i arrived (0 stands for "nothing yet" and is never sent)
};

}  // namespace plat
