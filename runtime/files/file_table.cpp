#include "runtime/files/file_table.h"

#include <cstdlib>
#include <vector>

#include "runtime/errors/error_raise.h"
#include "runtime/files/stream_layer.h"

constexpr int32_t NO_STREAM = -1;

// file_number_table[n - 1] is the stream of file number n. Grows on lookup.
static std::vector<int32_t> file_number_table;

int32_t file_number_state(int32_t number)
{
    if (number < 1)
        return FILE_NUMBER_INVALID;
    if (static_cast<size_t>(number) > file_number_table.size())
        file_number_table.resize(number, NO_STREAM);
    return file_number_table[number - 1] == NO_STREAM ? FILE_NUMBER_FREE : FILE_NUMBER_IN_USE;
}

int32_t file_number_stream(int32_t number)
{
    return file_number_state(number) == FILE_NUMBER_IN_USE ? file_number_table[number - 1] : NO_STREAM;
}

void file_number_unbind(int32_t number)
{
    if (number >= 1 && static_cast<size_t>(number) <= file_number_table.size())
        file_number_table[number - 1] = NO_STREAM;
}

static int32_t open_error(int32_t result)
{
    switch (result) {
    case STREAM_NOT_FOUND:
        return 53;
    case STREAM_PATH_NOT_FOUND:
        return 76;
    case STREAM_ACCESS_DENIED:
        return 70;
    case STREAM_DEVICE_NOT_READY:
        return 68;
    case STREAM_BAD_DEVICE_NAME:
        return 64;
    default:
        return 53;
    }
}

void file_open(const string_descriptor* name, int32_t mode, int32_t access_clause, int32_t lock_clause,
               int32_t number, int64_t record_length, bool record_length_given)
{
    if (new_error)
        return;
    if (mode == MODE_NONE)
        mode = MODE_RANDOM;
    if (record_length_given && record_length <= 0 && record_length != -1) {
        error_raise(5);
        return;
    }
    switch (file_number_state(number)) {
    case FILE_NUMBER_INVALID:
        error_raise(52);
        return;
    case FILE_NUMBER_IN_USE:
        error_raise(55);
        return;
    }

    int32_t access = 0, rule = CREATE_NEVER;
    switch (mode) {
    case MODE_RANDOM:
    case MODE_BINARY:
        access = ACCESS_READ | ACCESS_WRITE;
        rule = CREATE_WITH_FALLBACK;
        break;
    case MODE_INPUT:
        access = ACCESS_READ;
        rule = CREATE_NEVER;
        break;
    case MODE_OUTPUT:
        access = ACCESS_WRITE;
        rule = CREATE_AND_EMPTY;
        break;
    case MODE_APPEND:
        access = ACCESS_WRITE;
        rule = CREATE_ALWAYS;
        break;
    }
    if (access_clause != ACCESS_CLAUSE_NONE) {
        access = access_clause == ACCESS_CLAUSE_READ_WRITE ? ACCESS_READ | ACCESS_WRITE
                 : access_clause == ACCESS_CLAUSE_READ_ONLY ? ACCESS_READ
                                                     : ACCESS_WRITE;
        if (rule == CREATE_WITH_FALLBACK)
            rule = CREATE_ALWAYS;
    }
    const int32_t lock = lock_clause == LOCK_CLAUSE_READ_WRITE ? LOCK_DENY_READ | LOCK_DENY_WRITE
                         : lock_clause == LOCK_CLAUSE_READ    ? LOCK_DENY_READ
                         : lock_clause == LOCK_CLAUSE_WRITE   ? LOCK_DENY_WRITE
                                                       : 0;

    const int32_t index = stream_open(name, access, lock, rule);
    if (index < 0) {
        error_raise(open_error(index));
        return;
    }
    stream_entry* entry = stream_at(index);
    file_number_table[number - 1] = index;
    entry->file_number = number;
    entry->mode = static_cast<uint8_t>(mode == MODE_APPEND ? MODE_OUTPUT : mode);
    entry->column = 1;
    if (mode == MODE_RANDOM) {
        entry->record_length = record_length_given && record_length != -1 ? record_length : 128;
        entry->record_buffer = static_cast<uint8_t*>(std::calloc(entry->record_length, 1));
    }
    if (mode == MODE_APPEND) {
        const int64_t size = stream_size(index);
        if (size > 0)
            stream_seek(index, size);
    }
    if (mode == MODE_INPUT && stream_size(index) > 0) {
        uint8_t first = 0;
        const int32_t result = stream_read(index, 0, &first, 1);
        if (result != STREAM_OK && result != STREAM_END_OF_FILE) {
            error_raise(result == STREAM_ACCESS_DENIED ? 70 : 75);
            return;
        }
        if (first == 26)
            entry->at_eof = 1;
        stream_seek(index, 0);
    }
}

void file_open_by_letter(const string_descriptor* mode, int32_t number, const string_descriptor* name,
                         int64_t record_length, bool record_length_given)
{
    if (new_error)
        return;
    int32_t code = -1;
    if (mode->length > 0) {
        switch (mode->chars[0] | 0x20) {
        case 'r': code = MODE_RANDOM; break;
        case 'b': code = MODE_BINARY; break;
        case 'i': code = MODE_INPUT; break;
        case 'o': code = MODE_OUTPUT; break;
        case 'a': code = MODE_APPEND; break;
        }
    }
    if (code < 0) {
        error_raise(54);
        return;
    }
    file_open(name, code, ACCESS_CLAUSE_NONE, LOCK_CLAUSE_NONE, number, record_length, record_length_given);
}

void file_close(int32_t number, bool one)
{
    if (new_error)
        return;
    if (one) {
        if (number >= 1 && file_number_state(number) == FILE_NUMBER_IN_USE)
            stream_close(file_number_table[number - 1]);
        return;
    }
    // Network connections would close first; the program makes none.
    for (size_t n = 1; n <= file_number_table.size(); ++n)
        if (file_number_table[n - 1] != NO_STREAM)
            stream_close(file_number_table[n - 1]);
}

int32_t free_file_number()
{
    for (size_t n = 1; n <= file_number_table.size(); ++n)
        if (file_number_table[n - 1] == NO_STREAM)
            return static_cast<int32_t>(n);
    return static_cast<int32_t>(file_number_table.size()) + 1;
}
