// The out-of-line half of giving strings back: a heap or low-memory
// string's list entry and characters, and string_free.
#include "runtime/strings/string_release.h"

#include "runtime/strings/string_constants.h"
#include "runtime/strings/string_stores.h"

// Drops trailing empty entries and sets stores.heap_used just past the last live string's slack.
static void heap_trim_end()
{
    string_list& list = stores.heap_list;
    int32_t count = list.count;
    while (count > 0 && list.entries[count - 1] == EMPTY_ENTRY)
        --count;
    list.count = count;
    if (count == 0) {
        stores.heap_used = 0;
        return;
    }
    const string_descriptor* last = list.entries[count - 1];
    const size_t end = last->chars + last->length - stores.heap_base + HEAP_SLACK;
    stores.heap_used = end < stores.heap_size ? end : stores.heap_size;
}

void string_store_release(string_descriptor* d)
{
    if (d->in_low_memory) {
        stores.low_list.entries[d->list_slot] = EMPTY_ENTRY;
        if (d->list_slot == stores.low_list.count - 1)
            --stores.low_list.count;
    } else {
        stores.heap_list.entries[d->list_slot] = EMPTY_ENTRY;
        heap_trim_end();
    }
    descriptor_recycle(d);
}

void string_free(string_descriptor* d)
{
    // A literal's or one character's string is shared by every use.
    if (string_is_constant(d))
        return;
    // FIELD bindings are never made by this program, so there is no link to
    // undo; the field stays for the record's sake.
    d->field_link = nullptr;
    if (d->temp_slot != 0)
        temp_unlist(static_cast<uint32_t>(d->temp_slot));
    string_release(d);
}
