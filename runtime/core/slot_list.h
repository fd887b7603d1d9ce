// Slot lists: growable tables of fixed-size records addressed by handles
// 1, 2, ... . Records never move, released handles are reused last-released
// first, and a locked list may be added to and released from on two threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

struct slot_list {
    uint32_t record_size = 0;                 // bytes of caller data per record
    uint32_t stride = 0;                      // record_size + 4 (the live marker)
    uint8_t* current_chunk = nullptr;         // chunk new records are taken from
    uint32_t chunk_capacity = 0;              // records the current chunk holds
    uint32_t chunk_used = 0;                  // records taken from it
    uint8_t** chunks = nullptr;               // every chunk ever allocated
    uint32_t chunk_count = 0;                 // entries in chunks
    // handles issued: 1 .. handle_count; published after by_handle[h] is set so
    // that an unlocked reader never sees a handle without its record.
    // Writer: the thread adding (under add_lock in a locked list).
    std::atomic<uint32_t> handle_count = 0;
    // by_handle[h] is the record of h. Writer: the thread adding.
    std::atomic<uint8_t**> by_handle = nullptr;
    uint32_t by_handle_capacity = 0;          // highest index by_handle holds
    // The array replaced at the last growth. Replaced arrays are never
    // freed: an unlocked reader on another thread may hold any of them.
    uint8_t** previous_by_handle = nullptr;
    uint32_t* free_handles = nullptr;         // stack of released handles from 1
    // Handles on the stack. Pushed under free_lock; an addition tests it
    // before taking free_lock (it can only have grown by then).
    std::atomic<uint32_t> free_top = 0;
    uint32_t free_capacity = 0;               // highest index free_handles holds
    uint32_t* previous_free_handles = nullptr;// replaced stack, kept one growth
    std::mutex* add_lock = nullptr;           // serialises additions (locked list)
    std::mutex* free_lock = nullptr;          // serialises releases (locked list)
};

slot_list* list_new(uint32_t record_size);
slot_list* list_new_locked(uint32_t record_size);
// Frees the list with every table and record it ever made; no thread may
// still use it. The start-up lists live as long as the process.
void list_delete(slot_list* list);

// A zeroed record's handle (1 or more).
int32_t list_add(slot_list* list);
// -1 when the handle was live and is now released, 0 otherwise.
int32_t list_remove(slot_list* list, int32_t handle);
// The record of a live handle; null for 0, out-of-range or released handles.
void* list_get(slot_list* list, int32_t handle);

std::mutex* mutex_new();
void mutex_lock(std::mutex* mutex);
void mutex_unlock(std::mutex* mutex);

// A record's live marker (its handle, or 0 once released) follows its data
// and is read without a lock; writers: the adding and the releasing thread.

// The lists made at start-up, by record size. Only texture_image_list is
// used by this program; the others belong to facilities it does not use
// (network connections, image facilities) and are kept because start-up
// makes the runtime's whole set, so that handle numbering and memory use
// match a program that does use them.
extern slot_list* list_8;
extern slot_list* list_20_a;
extern slot_list* list_20_b;
extern slot_list* texture_image_list;  // 72-byte records, locked
extern slot_list* list_112;

void slot_lists_create();
