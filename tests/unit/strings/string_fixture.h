// Fresh string stores for each test, and helpers to read strings back.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "runtime/core/conventional_memory.h"
#include "runtime/errors/error_raise.h"
#include "runtime/strings/string_assign.h"
#include "runtime/strings/string_create.h"
#include "runtime/strings/string_store.h"
#include "runtime/strings/temporaries.h"

inline std::string text_of(const string_descriptor* d)
{
    return std::string(reinterpret_cast<const char*>(d->chars), d->length);
}

class StringRuntime : public ::testing::Test {
protected:
    void SetUp() override
    {
        conventional_memory_clear();
        strings_start();
        new_error = 0;
        mark = temp_count;
    }
    void TearDown() override { new_error = 0; }

    // A permanent heap string holding text, as a variable after assignment.
    static string_descriptor* variable(const std::string& text)
    {
        string_descriptor* v = string_new(0, false);
        return string_assign(v, literal(text));
    }
    static string_descriptor* literal(const std::string& text)
    {
        // Literals point at their characters: a deque never moves them.
        static std::deque<std::string>* kept = new std::deque<std::string>;
        kept->push_back(text);
        return string_from_literal(kept->back().data(), static_cast<int32_t>(text.size()));
    }
    // A heap temporary holding text, as an operation's result would be.
    static string_descriptor* temporary(const std::string& text)
    {
        return string_temp_copy(text.data(), static_cast<int32_t>(text.size()));
    }

    uint32_t mark = 0;
};
