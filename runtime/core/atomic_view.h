// Atomic loads and stores of a plain value that lives inside a larger block
// and so cannot be declared std::atomic: the key buffer's head and tail bytes
// in conventional memory, a slot record's marker word.
//
// std::atomic_ref does this, but not every target's C++ library has it (the
// WebAssembly build's does not). The compiler's atomic built-ins it is made
// of exist on every target, so every target goes through this one view.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

static_assert(static_cast<int>(std::memory_order_relaxed) == __ATOMIC_RELAXED &&
                  static_cast<int>(std::memory_order_acquire) == __ATOMIC_ACQUIRE &&
                  static_cast<int>(std::memory_order_release) == __ATOMIC_RELEASE &&
                  static_cast<int>(std::memory_order_seq_cst) == __ATOMIC_SEQ_CST,
              "the memory orders pass to the built-ins unchanged");

template <typename T>
struct atomic_view {
    static_assert(std::is_integral_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8),
                  "a whole integer the processor loads and stores in one access");

    explicit atomic_view(T& value) : value(&value) {}

    T load(std::memory_order order = std::memory_order_seq_cst) const
    {
        return __atomic_load_n(value, static_cast<int>(order));
    }
    void store(T wanted, std::memory_order order = std::memory_order_seq_cst) const
    {
        __atomic_store_n(value, wanted, static_cast<int>(order));
    }

    T* value;  // naturally aligned, shared by the threads that use the view
};
