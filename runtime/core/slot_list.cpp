/*
 * Hands out zeroed records from chunks that double in size, and finds them again through
 * by_handle, a table of record pointers. list_add takes a released handle off the free stack if
 * there is one, otherwise a new record; list_remove clears the record's marker and pushes its
 * handle; list_get checks that marker without locking. Both tables start with just the unused
 * entry 0, so the first addition and first release grow them.
 */
#include "runtime/core/slot_list.h"

#include <cstdlib>
#include <cstring>

#include "runtime/core/atomic_view.h"
#include "runtime/core/failure_hooks.h"

slot_list* list_8 = nullptr;
slot_list* list_20_a = nullptr;
slot_list* list_20_b = nullptr;
slot_list* texture_image_list = nullptr;
slot_list* list_112 = nullptr;

// The marker sits right after the caller's bytes: in a 72-byte list at offset 72, with the next
// record starting at 76.
static atomic_view<uint32_t> marker_of(const slot_list* list, uint8_t* record)
{
    return atomic_view<uint32_t>(*reinterpret_cast<uint32_t*>(record + list->record_size));
}

// Allocation failures of the list's own tables leave nothing sensible to do:
// the message is shown (in errors/' alert boxes, through the hooks its start
// handed down) and the process ends as a critical error would.
[[noreturn]] static void slot_list_out_of_memory(const slot_list* list)
{
    core_fail_alert("list_add: failed to allocate new buffer, structure size:", static_cast<int32_t>(list->stride));
}

slot_list* list_new(uint32_t record_size)
{
    auto* list = new slot_list;
    list->record_size = record_size;
    list->stride = record_size + 4;
    list->by_handle.store(static_cast<uint8_t**>(std::calloc(1, sizeof(uint8_t*))));
    list->free_handles = static_cast<uint32_t*>(std::calloc(1, sizeof(uint32_t)));
    return list;
}

void list_delete(slot_list* list)
{
    // Each link is read before its array is freed; the walk ends at the array list_new made, whose
    // entry 0 calloc left null.
    for (uint8_t** array = list->by_handle.load(); array;) {
        auto* replaced = reinterpret_cast<uint8_t**>(array[0]);
        std::free(array);
        array = replaced;
    }
    for (uint32_t i = 0; i < list->chunk_count; ++i)
        std::free(list->chunks[i]);
    std::free(list->chunks);
    std::free(list->free_handles);
    std::free(list->previous_free_handles);
    delete list->add_lock;
    delete list->free_lock;
    delete list;
}

slot_list* list_new_locked(uint32_t record_size)
{
    slot_list* list = list_new(record_size);
    list->add_lock = mutex_new();
    list->free_lock = mutex_new();
    return list;
}

static void list_new_chunk(slot_list* list)
{
    // Capacity is one less than the records allocated because position 0 of a chunk is skipped: 2,
    // 4, 8 records give capacities 1, 3, 7.
    uint64_t records = 2 * uint64_t{list->chunk_capacity} + 2;
    auto* chunk = static_cast<uint8_t*>(std::calloc(records, list->stride));
    auto* chunks = static_cast<uint8_t**>(
        std::realloc(list->chunks, (list->chunk_count + 1) * sizeof(uint8_t*)));
    if (!chunk || !chunks)
        slot_list_out_of_memory(list);
    chunks[list->chunk_count++] = chunk;
    list->chunks = chunks;
    list->current_chunk = chunk;
    list->chunk_capacity = 2 * list->chunk_capacity + 1;
    list->chunk_used = 0;
}

static void list_grow_by_handle(slot_list* list)
{
    uint32_t entries = 2 * list->by_handle_capacity + 2;
    auto* grown = static_cast<uint8_t**>(std::malloc(entries * sizeof(uint8_t*)));
    if (!grown)
        slot_list_out_of_memory(list);
    uint8_t** current = list->by_handle.load();
    std::memcpy(grown, current, (list->by_handle_capacity + 1) * sizeof(uint8_t*));
    // A reader on another thread may have loaded the array being replaced,
    // or an older one, and be about to index it: none is freed. They add up
    // to less than the current array, since each is half the size of the next.
    // Entry 0, which no handle uses, links each array to the one it
    // replaced, so the list still holds every array it made.
    grown[0] = reinterpret_cast<uint8_t*>(current);
    list->previous_by_handle = current;
    list->by_handle.store(grown, std::memory_order_release);
    list->by_handle_capacity = entries - 1;
}

static void list_grow_free_handles(slot_list* list)
{
    uint32_t entries = 2 * list->free_capacity + 2;
    auto* grown = static_cast<uint32_t*>(std::malloc(entries * sizeof(uint32_t)));
    if (!grown)
        slot_list_out_of_memory(list);
    std::memcpy(grown, list->free_handles, (list->free_top.load() + 1) * sizeof(uint32_t));
    std::free(list->previous_free_handles);
    list->previous_free_handles = list->free_handles;
    list->free_handles = grown;
    list->free_capacity = entries - 1;
}

int32_t list_add(slot_list* list)
{
    // add_lock is taken before free_lock, and list_remove takes only free_lock, so the two cannot
    // deadlock.
    mutex_lock(list->add_lock);
    uint32_t h;
    if (list->free_top > 0) {
        mutex_lock(list->free_lock);
        h = list->free_handles[list->free_top.load()];
        list->free_top.fetch_sub(1);
        uint8_t* record = list->by_handle.load()[h];
        // Clears only the caller's bytes; the marker follows with release order, so a list_get
        // that sees it set also sees the record zeroed.
        std::memset(record, 0, list->record_size);
        marker_of(list, record).store(h, std::memory_order_release);
        mutex_unlock(list->free_lock);
    } else {
        if (list->chunk_used + 1 > list->chunk_capacity)
            list_new_chunk(list);
        h = list->handle_count.load() + 1;
        // With chunk_used 0 and stride 76 the record starts at byte 76. It needs no memset, since
        // calloc made the chunk.
        uint8_t* record = list->current_chunk + uint64_t{list->chunk_used + 1} * list->stride;
        marker_of(list, record).store(h, std::memory_order_relaxed);
        list->chunk_used += 1;
        if (h > list->by_handle_capacity)
            list_grow_by_handle(list);
        list->by_handle.load()[h] = record;
        list->handle_count.store(h, std::memory_order_release);
    }
    mutex_unlock(list->add_lock);
    return static_cast<int32_t>(h);
}

int32_t list_remove(slot_list* list, int32_t handle)
{
    int32_t result = 0;
    mutex_lock(list->free_lock);
    if (handle >= 1 && static_cast<uint32_t>(handle) <= list->handle_count.load()) {
        uint8_t* record = list->by_handle.load()[handle];
        // A zero marker means already released: a second release returns 0 and stacks nothing, as
        // a handle stacked twice would give one record to two callers.
        if (marker_of(list, record).load() != 0) {
            if (list->free_top.load() + 1 > list->free_capacity)
                list_grow_free_handles(list);
            // From an empty stack, releasing 5 and then 3 leaves free_top at 2, and the next
            // list_add returns 3.
            list->free_handles[list->free_top.load() + 1] = static_cast<uint32_t>(handle);
            list->free_top.fetch_add(1);
            marker_of(list, record).store(0);
            result = -1;
        }
    }
    mutex_unlock(list->free_lock);
    return result;
}

void* list_get(slot_list* list, int32_t handle)
{
    // Acquire pairs with list_add's release store: for a handle within the count, its by_handle
    // entry and marker are already visible.
    if (handle <= 0 || static_cast<uint32_t>(handle) > list->handle_count.load(std::memory_order_acquire))
        return nullptr;
    uint8_t* record = list->by_handle.load(std::memory_order_acquire)[handle];
    return marker_of(list, record).load(std::memory_order_acquire) != 0 ? record : nullptr;
}

std::mutex* mutex_new()
{
    return new std::mutex;
}

// Lists from list_new have null locks, so the same code runs unlocked there, and their additions
// and releases must not overlap.
void mutex_lock(std::mutex* mutex)
{
    if (mutex)
        mutex->lock();
}

void mutex_unlock(std::mutex* mutex)
{
    if (mutex)
        mutex->unlock();
}

// The list pointers are null until this runs, and the list functions dereference their list
// unchecked, so it must come before any use.
void slot_lists_create()
{
    list_8 = list_new(8);
    list_20_a = list_new(20);
    list_20_b = list_new(20);
    texture_image_list = list_new_locked(72);
    list_112 = list_new(112);
}
