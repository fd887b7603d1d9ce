// Descriptors, the stores, temporaries and assignment.
#include <cstring>
#include <set>
#include <vector>

#include "runtime/strings/string_chars.h"
#include "runtime/strings/string_release.h"
#include "runtime/strings/string_stores.h"
#include "runtime/strings/string_substring.h"
#include "tests/unit/strings/string_fixture.h"

TEST_F(StringRuntime, StatementTemporariesAreReleasedToTheMarkAndRecycled)
{
    string_descriptor* v = variable("kept");
    string_descriptor* a = temporary("one");
    string_from_cstr("two");
    string_new(5, true);
    EXPECT_EQ(temp_count, mark + 3);
    uint32_t free_before = descriptor_free_count();
    EXPECT_EQ(a->temp_slot, static_cast<int32_t>(mark));

    EXPECT_EQ(temp_release(mark, 0), 0);
    EXPECT_EQ(temp_count, mark);
    EXPECT_EQ(descriptor_free_count(), free_before + 3);
    // The next descriptor taken is the last one released, zero-filled.
    string_descriptor* reused = descriptor_take();
    EXPECT_EQ(reused->length, 0);
    EXPECT_EQ(reused->temp_slot, 0);
    EXPECT_EQ(text_of(v), "kept");
}

TEST_F(StringRuntime, TempReleaseHandsBackItsValueWhenNothingIsReleased)
{
    EXPECT_EQ(temp_release(mark, -1), -1);
    EXPECT_EQ(temp_release(mark, 7), 7);
    EXPECT_EQ(temp_count, mark);
}

TEST_F(StringRuntime, AssigningATemporaryStealsItsCharacters)
{
    string_descriptor* v = variable("old");
    string_descriptor* t = temporary("brand new value");
    uint8_t* chars = t->chars;
    int32_t slot = t->list_slot;
    uint32_t free_before = descriptor_free_count();

    string_assign(v, t);
    EXPECT_EQ(v->chars, chars);
    EXPECT_EQ(v->list_slot, slot);
    EXPECT_EQ(stores.heap_list.entries[slot], v);
    EXPECT_EQ(descriptor_free_count(), free_before + 1);
    EXPECT_EQ(temp_count, mark);
    temp_release(mark, 0);
    EXPECT_EQ(text_of(v), "brand new value");
}

TEST_F(StringRuntime, LiteralsAreCopiedAndShorterValuesStayInPlace)
{
    string_descriptor* v = variable("ABCDEF");
    uint8_t* chars = v->chars;
    string_descriptor* lit = literal("XY");
    string_assign(v, lit);
    EXPECT_NE(v->chars, lit->chars);
    EXPECT_EQ(v->chars, chars);
    EXPECT_EQ(text_of(v), "XY");
    EXPECT_EQ(temp_count, mark);
}

TEST_F(StringRuntime, LongerValueGrowsTheLastStringInPlaceAndMovesAnEarlierOne)
{
    // Made at its length, the first string has its 32 bytes of slack.
    string_descriptor* first = string_new(5, false);
    std::memcpy(first->chars, "first", 5);
    string_descriptor* last = variable("last");
    uint8_t* last_chars = last->chars;
    string_assign(last, literal("last, and much longer than the slack of thirty-two bytes"));
    EXPECT_EQ(last->chars, last_chars);
    EXPECT_EQ(stores.heap_used, static_cast<size_t>(last->chars + last->length - stores.heap_base));

    // Within its slack, the first string grows where it stands.
    uint8_t* first_chars = first->chars;
    string_assign(first, literal("first+more"));
    EXPECT_EQ(first->chars, first_chars);
    // Past the next string's start it moves to the end of the heap.
    string_assign(first, literal(std::string(60, 'f')));
    EXPECT_GT(first->chars, last->chars);
    EXPECT_EQ(text_of(first), std::string(60, 'f'));
    EXPECT_EQ(first->list_slot, stores.heap_list.count - 1);
    EXPECT_EQ(text_of(last), "last, and much longer than the slack of thirty-two bytes");
}

TEST_F(StringRuntime, FixedLengthDestinationIsPaddedOrCut)
{
    uint8_t memory[5];
    string_descriptor* fixed = string_new_fixed(memory, 5, false);
    string_assign(fixed, literal("ABC"));
    EXPECT_EQ(text_of(fixed), "ABC  ");
    string_assign(fixed, temporary("ABCDEFG"));
    EXPECT_EQ(text_of(fixed), "ABCDE");
    EXPECT_EQ(fixed->chars, memory);
    EXPECT_EQ(temp_count, mark);
}

TEST_F(StringRuntime, HeapUsedFollowsTheLastLiveString)
{
    string_descriptor* a = string_new(10, false);
    string_descriptor* b = string_new(20, false);
    string_descriptor* c = string_new(30, false);
    EXPECT_EQ(stores.heap_used, 10u + 20 + 30 + 3 * 32);
    string_free(b);
    EXPECT_EQ(stores.heap_used, 10u + 20 + 30 + 3 * 32) << "a hole in the middle stays";
    string_free(c);
    EXPECT_EQ(stores.heap_used, static_cast<size_t>(a->chars + 10 - stores.heap_base) + 32);
    EXPECT_EQ(stores.heap_list.count, 1);
    string_free(a);
    EXPECT_EQ(stores.heap_used, 0u);
    EXPECT_EQ(stores.heap_list.count, 0);
}

TEST_F(StringRuntime, CompactionKeepsCloseStringsAndGrowsOnlyWhenStillCrowded)
{
    // Strings separated only by their 32-byte slack stay put.
    string_descriptor* a = variable("aaaa");
    string_descriptor* b = variable("bbbb");
    uint8_t* b_chars = b->chars;
    heap_compact(0);
    EXPECT_EQ(b->chars, b_chars);
    EXPECT_EQ(stores.heap_size, STRING_HEAP_INITIAL_SIZE);

    // A wide hole is closed; a mostly empty heap is not grown.
    string_descriptor* gap = string_new(1000, false);
    string_descriptor* c = variable("cccc");
    string_free(gap);
    heap_compact(0);
    EXPECT_EQ(c->chars, b->chars + b->length);
    EXPECT_EQ(text_of(c), "cccc");
    EXPECT_EQ(stores.heap_used, static_cast<size_t>(c->chars + 4 - stores.heap_base));
    EXPECT_EQ(stores.heap_size, STRING_HEAP_INITIAL_SIZE);

    // Filling the heap: the allocation that does not fit compacts first and,
    // with the heap still more than half full, grows it to need + twice its size.
    string_descriptor* big = string_new(600000, false);
    std::memset(big->chars, 'x', 600000);
    string_descriptor* more = string_new(500000, false);
    EXPECT_EQ(stores.heap_size, 2 * STRING_HEAP_INITIAL_SIZE + 500000 + 32);
    EXPECT_EQ(text_of(a), "aaaa");
    EXPECT_EQ(text_of(c), "cccc");
    EXPECT_EQ(big->chars[599999], 'x');
    // Compaction left stores.heap_used at the end of the last string, without slack.
    EXPECT_EQ(more->chars, big->chars + 600000);
}

TEST_F(StringRuntime, HeapListIsCompactedWhenFullAndKeepsSlotsTrue)
{
    string_descriptor* first = variable("first");
    for (int i = 0; i < STRING_LIST_INITIAL_CAPACITY + 10; ++i) {
        string_new(1, true);
        temp_release(mark, 0);
    }
    string_descriptor* last = variable("last");
    EXPECT_LT(stores.heap_list.count, 100);
    EXPECT_EQ(stores.heap_list.entries[first->list_slot], first);
    EXPECT_EQ(stores.heap_list.entries[last->list_slot], last);
    EXPECT_EQ(text_of(first), "first");
}

static uint16_t u16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

TEST_F(StringRuntime, LowMemoryConstantsAndHeaders)
{
    EXPECT_EQ(empty_string->length, 0);
    EXPECT_EQ(text_of(one_space_string), " ");
    EXPECT_EQ(one_space_string->chars, stores.low_base + 256);
    EXPECT_EQ(empty_string->low_memory_header_offset, 65536u - 8 - 4);
    EXPECT_EQ(one_space_string->low_memory_header_offset, 65536u - 8 - 8);
    EXPECT_EQ(u16(one_space_string->low_memory_header), 1);
    EXPECT_EQ(u16(one_space_string->low_memory_header + 2), 256);
    EXPECT_EQ(conventional_memory[0x500 + 65535], 0);

    // A permanent low string's header follows assignment and compaction.
    string_descriptor* gap = string_new_low(10, false);
    string_descriptor* low = string_new_low(3, false);
    string_assign(low, literal("hello"));
    EXPECT_EQ(u16(low->low_memory_header), 5);
    string_free(gap);
    low_area_compact(0);
    EXPECT_EQ(low->chars, stores.low_base + 257);
    EXPECT_EQ(u16(low->low_memory_header + 2), 257);
    EXPECT_EQ(text_of(low), "hello");
}

// Temporaries that operations hand on (an empty join's other operand, a
// substring narrowed in place, a source taken over by assignment) must each
// come back to the free stack exactly once.
TEST_F(StringRuntime, TemporariesHandedOnAreReleasedExactlyOnce)
{
    string_descriptor* v = variable("kept");
    // Enough released descriptors that the statement takes all of its own
    // from the free stack.
    for (int i = 0; i < 10; ++i)
        string_from_cstr("warm");
    temp_release(mark, 0);
    uint32_t free_before = descriptor_free_count();
    string_descriptor* t = temporary("HELLO WORLD");
    EXPECT_EQ(string_concat(t, literal("")), t);
    EXPECT_EQ(string_concat(literal(""), t), t);
    EXPECT_EQ(string_mid(t, 7, 5, true), t);
    string_descriptor* c = string_chr('!');
    string_assign(v, string_concat(t, c));
    string_from_cstr("unused");
    temp_release(mark, 0);

    EXPECT_EQ(text_of(v), "WORLD!");
    EXPECT_EQ(temp_count, mark);
    // Taken: t, two empty literals, the join, "unused" (CHR$ takes none);
    // the join's descriptor went back when v took its characters.
    EXPECT_EQ(descriptor_free_count(), free_before);
    std::set<string_descriptor*> seen;
    for (uint32_t i = 0; i < free_before; ++i)
        EXPECT_TRUE(seen.insert(descriptor_slot()).second) << "a descriptor on the free stack twice";
}

// More temporaries than the first descriptor block, the first free stack
// and the first temporary list hold: every one is registered in order and
// comes back once.
TEST_F(StringRuntime, StatementWithMoreTemporariesThanTheFirstBlocksHold)
{
    constexpr uint32_t count = DESCRIPTOR_BLOCK_SIZE + 4000;
    uint32_t free_before = descriptor_free_count();
    std::vector<string_descriptor*> made;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t byte = static_cast<uint8_t>(i);
        made.push_back(i % 2 ? string_temp_copy(&byte, 1) : string_from_literal("x", 1));
    }
    EXPECT_EQ(temp_count, mark + count);
    EXPECT_EQ(temporaries.entries[mark + count - 1], made.back());
    EXPECT_EQ(made.back()->temp_slot, static_cast<int32_t>(mark + count - 1));
    EXPECT_EQ(std::set<string_descriptor*>(made.begin(), made.end()).size(), count);

    temp_release(mark, 0);
    EXPECT_EQ(temp_count, mark);
    EXPECT_EQ(descriptor_free_count(), free_before + count);
    EXPECT_EQ(stores.heap_list.count, 0);
    EXPECT_EQ(stores.heap_used, 0u);
    std::set<string_descriptor*> seen;
    for (uint32_t i = 0; i < free_before + count; ++i)
        EXPECT_TRUE(seen.insert(descriptor_slot()).second) << "a descriptor on the free stack twice";
}
