/*
 * Checks a list of fixed-size records that are reached through integer handles, from the order in
 * which handles are issued to the place of each record in memory. list_add takes a handle from the
 * stack of released ones or issues the next new one, list_get turns it into an address, and
 * list_remove puts it back. Some tests read the list's fields directly and so depend on its chunk
 * sizes and on the marker behind each record. The last one runs a locked list from three threads
 * and takes stock after they have finished.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "runtime/core/atomic_view.h"
#include "runtime/core/slot_list.h"
#include "tests/thread_of_its_own.h"

TEST(SlotList, HandlesStartAtOneAndAreReusedLastReleasedFirst)
{
    slot_list* list = list_new(8);
    EXPECT_EQ(list_add(list), 1);
    EXPECT_EQ(list_add(list), 2);
    EXPECT_EQ(list_add(list), 3);
    // Removal answers -1 for done and 0 for refused. Released in the order 2, 3, the handles come
    // back as 3, 2, and 4 is new because the stack is empty again.
    EXPECT_EQ(list_remove(list, 2), -1);
    EXPECT_EQ(list_remove(list, 3), -1);
    EXPECT_EQ(list_add(list), 3);
    EXPECT_EQ(list_add(list), 2);
    EXPECT_EQ(list_add(list), 4);
    list_delete(list);
}

TEST(SlotList, GetAndRemoveRefuseDeadOrForeignHandles)
{
    slot_list* list = list_new(20);
    int32_t h = list_add(list);
    EXPECT_NE(list_get(list, h), nullptr);
    EXPECT_EQ(list_get(list, 0), nullptr);
    EXPECT_EQ(list_get(list, -1), nullptr);
    EXPECT_EQ(list_get(list, h + 1), nullptr);
    EXPECT_EQ(list_remove(list, h + 1), 0);
    EXPECT_EQ(list_remove(list, 0), 0);

    EXPECT_EQ(list_remove(list, h), -1);
    EXPECT_EQ(list_get(list, h), nullptr);
    // A second removal has to be refused: a handle on the free stack twice could be given to two
    // owners.
    EXPECT_EQ(list_remove(list, h), 0);
    list_delete(list);
}

TEST(SlotList, ReusedRecordKeepsItsAddressAndComesBackZeroed)
{
    slot_list* list = list_new(16);
    int32_t h = list_add(list);
    auto* record = static_cast<uint8_t*>(list_get(list, h));
    // Fills the whole record, so any byte that list_add fails to clear shows up below.
    std::memset(record, 0x5A, 16);
    list_remove(list, h);
    ASSERT_EQ(list_add(list), h);
    EXPECT_EQ(list_get(list, h), record);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(record[i], 0) << i;
    list_delete(list);
}

TEST(SlotList, ChunksHoldOneThreeSevenRecordsWithPositionZeroUnused)
{
    slot_list* list = list_new(12);
    // 12 bytes of data and a 4-byte marker; the offsets below rest on this.
    ASSERT_EQ(list->stride, 16u);
    std::vector<uint8_t*> records;
    // The first three chunks hold 1 + 3 + 7 = 11 records, so this fills them exactly and the next
    // addition needs a fourth.
    for (int i = 1; i <= 11; ++i) {
        list_add(list);
        records.push_back(static_cast<uint8_t*>(list_get(list, i)));
        if (i == 4) {
            EXPECT_EQ(list->chunk_count, 2u);
        }
        if (i == 5) {
            EXPECT_EQ(list->chunk_count, 3u) << "the fifth addition starts the third chunk";
        }
    }
    EXPECT_EQ(list->chunk_capacity, 7u);
    EXPECT_EQ(list->chunk_used, 7u);
    // Handle 1 alone in chunk 0; 2-4 in chunk 1; 5-11 in chunk 2, each from position 1.
    EXPECT_EQ(records[0], list->chunks[0] + 16);
    for (int h = 2; h <= 4; ++h)
        EXPECT_EQ(records[h - 1], list->chunks[1] + 16 * (h - 1)) << h;
    for (int h = 5; h <= 11; ++h)
        EXPECT_EQ(records[h - 1], list->chunks[2] + 16 * (h - 4)) << h;
    // Each record's live marker, after its data, holds its handle.
    uint32_t marker;
    std::memcpy(&marker, records[6] + 12, 4);
    EXPECT_EQ(marker, 7u);
    list_add(list);
    EXPECT_EQ(list->chunk_count, 4u);
    EXPECT_EQ(list->chunk_capacity, 15u);
    list_delete(list);
}

TEST(SlotList, HandleTableGrowthKeepsThePreviousArrayForReaders)
{
    slot_list* list = list_new(4);
    list_add(list);                      // by_handle: 2 entries, capacity 1
    uint8_t** before = list->by_handle.load();
    list_add(list);                      // grows to 4 entries
    EXPECT_EQ(list->by_handle_capacity, 3u);
    EXPECT_EQ(list->previous_by_handle, before);
    // A reader still holding the old array finds the same record in it.
    EXPECT_EQ(before[1], list->by_handle.load()[1]);
    list_delete(list);
}

TEST(SlotList, LockedListServesAddersAndLookupsOnOtherThreads)
{
    SKIP_WITHOUT_THREADS();
    slot_list* list = list_new_locked(72);
    ASSERT_NE(list->add_lock, nullptr);
    ASSERT_NE(list->free_lock, nullptr);
    std::atomic<bool> done{false};
    std::atomic<int> bad_lookups{0};
    std::thread reader([&] {
        while (!done.load()) {
            uint32_t count = list->handle_count.load();
            for (uint32_t h = 1; h <= count; ++h) {
                auto* record = static_cast<uint8_t*>(list_get(list, static_cast<int32_t>(h)));
                uint32_t marker = 0;
                if (record)
                    marker = atomic_view<uint32_t>(*reinterpret_cast<uint32_t*>(record + 72)).load();
                // A record may be released between the lookup and the load, so a zero marker is
                // allowed; another record's handle is not.
                if (record && marker != h && marker != 0)
                    bad_lookups.fetch_add(1);
            }
        }
    });
    std::thread adder([&] {
        for (int i = 0; i < 2000; ++i) {
            int32_t h = list_add(list);
            if (i % 3 == 0)
                list_remove(list, h);
        }
    });
    std::thread remover([&] {
        // Many of these handles are already dead or not yet issued, and those refusals are part of
        // the test.
        for (int i = 0; i < 2000; ++i)
            list_remove(list, 1 + i % 50);
    });
    adder.join();
    remover.join();
    done.store(true);
    reader.join();
    EXPECT_EQ(bad_lookups.load(), 0);
    // Every handle issued is either live or on the free stack, never both.
    uint32_t live = 0;
    for (uint32_t h = 1; h <= list->handle_count.load(); ++h)
        live += list_get(list, static_cast<int32_t>(h)) != nullptr;
    // Exact only because all three threads have been joined.
    EXPECT_EQ(live + list->free_top, list->handle_count.load());
    list_delete(list);
}
