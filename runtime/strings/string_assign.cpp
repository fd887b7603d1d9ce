#include <cstring>

#include "runtime/strings/string_assign.h"
#include "runtime/strings/string_constants.h"
#include "runtime/strings/string_release.h"
#include "runtime/strings/string_store.h"
#include "runtime/strings/string_stores.h"
#include "runtime/strings/temporaries.h"

// The two stores seen alike by assignment: where characters go, how far
// they may reach, and the list that orders them.
struct store_view {
    uint8_t* base;
    size_t limit;
    string_list* list;
    bool heap;
};

static store_view store_of(const string_descriptor* d)
{
    if (d->in_low_memory)
        return {stores.low_base, stores.low_top, &stores.low_list, false};
    return {stores.heap_base, stores.heap_size, &stores.heap_list, true};
}

static size_t store_used(const store_view& store)
{
    return store.heap ? stores.heap_used : stores.low_used;
}

static void store_set_used(const store_view& store, size_t used)
{
    if (store.heap)
        stores.heap_used = used;
    else
        stores.low_used = static_cast<uint32_t>(used);
}

// Fixed-length destination: the source is cut or padded with spaces.
static void assign_fixed(string_descriptor* dst, const string_descriptor* src)
{
    int32_t n = src->length < dst->length ? src->length : dst->length;
    std::memmove(dst->chars, src->chars, n);
    if (n < dst->length)
        std::memset(dst->chars + n, ' ', dst->length - n);
}

// Takes over a temporary's characters and list entry; nothing is copied.
// The common case of an assignment, so it makes no call on its usual path.
static void assign_steal(string_descriptor* dst, string_descriptor* src)
{
    string_list& list = dst->in_low_memory ? stores.low_list : stores.heap_list;
    list.entries[dst->list_slot] = EMPTY_ENTRY;
    list.entries[src->list_slot] = dst;
    dst->list_slot = src->list_slot;
    temporaries.entries[src->temp_slot] = EMPTY_ENTRY;
    if (static_cast<uint32_t>(src->temp_slot) == temp_count - 1)
        --temp_count;
    dst->chars = src->chars;
    dst->length = src->length;
    descriptor_recycle(src);
    if (dst->low_memory_header)
        low_header_update(dst);
}

// Whether dst can grow to new_length where it stands; adjusts the store's
// used offset and list count when it can.
static bool grow_in_place(string_descriptor* dst, const string_descriptor* src, int32_t new_length)
{
    store_view store = store_of(dst);
    string_list& list = *store.list;
    uint8_t* new_end = dst->chars + new_length;
    const bool skip_source = src->is_temporary;
    for (int32_t i = dst->list_slot + 1; i < list.count; ++i) {
        const string_descriptor* next = list.entries[i];
        if (next == EMPTY_ENTRY || (skip_source && next == src))
            continue;
        return next->chars >= new_end;
    }
    if (new_end > store.base + store.limit)
        return false;
    // Nothing live follows: what came after was empty or the source itself.
    list.count = dst->list_slot + 1;
    store_set_used(store, new_end - store.base);
    return true;
}

// Gives dst room for new_length at the end of its store.
static void relocate(string_descriptor* dst, int32_t new_length)
{
    store_view store = store_of(dst);
    store.list->entries[dst->list_slot] = EMPTY_ENTRY;
    if (store_used(store) + new_length > store.limit) {
        if (store.heap)
            heap_compact(new_length);
        else
            low_area_compact(new_length);
        store = store_of(dst);
    }
    string_list_append(*store.list, dst, store.heap ? 510 : 509);
    dst->chars = store.base + store_used(store);
    store_set_used(store, store_used(store) + new_length);
}

static void assign_constant_character(string_descriptor* dst, const string_descriptor* src)
{
    dst->chars[0] = src->chars[0];
    dst->length = 1;
}

// Every other assignment that copies characters.
[[gnu::noinline]] static void assign_copy(string_descriptor* dst, string_descriptor* src)
{
    if (dst->is_fixed) {
        assign_fixed(dst, src);
    } else if (src->length <= dst->length) {
        std::memmove(dst->chars, src->chars, src->length);
        dst->length = src->length;
    } else if (grow_in_place(dst, src, src->length)) {
        std::memmove(dst->chars, src->chars, src->length);
        dst->length = src->length;
    } else {
        relocate(dst, src->length);
        std::memcpy(dst->chars, src->chars, src->length);
        dst->length = src->length;
    }
    if (src->is_temporary)
        string_free(src);
    low_header_update(dst);
}

string_descriptor* string_assign(string_descriptor* dst, string_descriptor* src)
{
    if (!dst->is_fixed && src->is_temporary && !src->is_fixed && !src->is_read_only &&
        src->in_low_memory == dst->in_low_memory)
        assign_steal(dst, src);
    else if (src->length == 1 && string_is_constant(src) && !dst->is_fixed && !dst->low_memory_header &&
             dst->length >= 1)
        // A constant character (CHR$, a one-character MID$) into a variable
        // that has room for it, the commonest copy: its byte is the
        // program's own, never one of the variable's, and there is nothing
        // to release and no header to rewrite.
        assign_constant_character(dst, src);
    else
        assign_copy(dst, src);
    return dst;
}
