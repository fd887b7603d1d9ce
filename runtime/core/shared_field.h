// A record field that one thread writes while another reads it. It reads
// and writes like the plain value, through relaxed atomic operations: the
// readers only need each value whole, not ordered with the others.
#pragma once

#include <atomic>

template <typename T>
struct shared_field {
    std::atomic<T> value;

    shared_field(T initial = T{}) : value(initial) {}
    shared_field(const shared_field& other) : value(other.load()) {}
    shared_field& operator=(const shared_field& other)
    {
        store(other.load());
        return *this;
    }
    shared_field& operator=(T v)
    {
        store(v);
        return *this;
    }
    operator T() const { return load(); }
    T load() const { return value.load(std::memory_order_relaxed); }
    void store(T v) { value.store(v, std::memory_order_relaxed); }
    shared_field& operator+=(T v)
    {
        store(static_cast<T>(load() + v));
        return *this;
    }
    shared_field& operator-=(T v)
    {
        store(static_cast<T>(load() - v));
        return *this;
    }
};
