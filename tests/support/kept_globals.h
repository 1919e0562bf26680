/** @file kept_globals.h Globals a test changes through the code under test, put back as they were when it ends. */
#pragma once
#include <cstring>
#include <tuple>
#include <type_traits>

namespace test_env {

/// One global (a plain value or array) copied when made and copied back when it goes.
template <typename T>
class kept_global {
    static_assert(std::is_trivially_copyable_v<T>, "kept byte for byte");

public:
    explicit kept_global(T& global) : global_(global) { std::memcpy(&saved_, &global, sizeof saved_); }
    kept_global(const kept_global&) = delete;
    kept_global& operator=(const kept_global&) = delete;
    ~kept_global() { std::memcpy(&global_, &saved_, sizeof saved_); }

private:
    T& global_;
    T saved_;
};

/// Every global named to it, put back when it goes out of scope: for the state a message or
/// a step writes that the test itself never set, so that a later test in the same process
/// starts where a fresh one would.
template <typename... T>
class kept_globals {
public:
    explicit kept_globals(T&... globals) : kept_(globals...) {}

private:
    std::tuple<kept_global<T>...> kept_;
};

}  // namespace test_env
