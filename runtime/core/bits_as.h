// A value's bytes read as another type of the same size: std::bit_cast,
// which the WebAssembly build's C++ library does not have yet.
#pragma once

template <class To, class From>
constexpr To bits_as(const From& from) noexcept
{
    static_assert(sizeof(To) == sizeof(From), "bits_as reads a value of the same size");
    return __builtin_bit_cast(To, from);
}
