// Strings that never change: each literal of the program and the 256
// one-character strings that CHR$ hands back. Each is one read-only
// descriptor made before the program runs, never registered as a temporary
// and never released: the statement's release does not see it, an
// assignment copies it as it copies any text it may not take over, and
// string_free leaves it alone. Its characters sit in read-only memory, so a
// write through it faults instead of changing every later use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime/strings/string_descriptor.h"

// A literal's bytes as a template argument, so that each literal text has
// one descriptor of its own (the same text in two places shares it).
template <size_t N>
struct literal_text {
    uint8_t chars[N] = {};
    constexpr literal_text(const char (&text)[N])
    {
        for (size_t i = 0; i < N; ++i)
            chars[i] = static_cast<uint8_t>(text[i]);
    }
    constexpr int32_t length() const { return static_cast<int32_t>(N - 1); }
};

// The literal's descriptor, filled in by the compiler: no start-up work and
// no statement-time work.
template <literal_text T>
inline constinit string_descriptor literal_descriptor{
    .chars = const_cast<uint8_t*>(T.chars), .length = T.length(), .is_read_only = 1};

// The literal T as a string value: string_literal<"1">().
template <literal_text T>
constexpr string_descriptor* string_literal()
{
    return &literal_descriptor<T>;
}

// The 256 one-character strings, code c at entry c.
extern std::array<string_descriptor, 256> one_character_strings;

// A string that is never released nor changed (a literal or one character).
inline bool string_is_constant(const string_descriptor* d)
{
    return d->is_read_only && !d->is_temporary;
}
