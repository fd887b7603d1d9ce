#include "runtime/files/file_table.h"

#include <cstdlib>
#include <vector>

#include "runtime/errors/error_raise.h"
#include "runtime/files/stream_layer.h"
#include "runtime/platform/storage.h"

constexpr int32_t NO_STREAM = -1;

// file_number_table[n - 1] is the stream of file number n. Grows on lookup.
static std::vector<int32_t> file_number_table;

int32_t file_number_state(int32_t number)
{
    if (number < 1 || number > FILE_NUMBER_MAX)
        return FILE_NUMBER_INVALID;
    if (static_cast<size_t>(number) > file_number_table.size())
        return FILE_NUMBER_FREE;
    return file_number_table[number - 1] == NO_STREAM ? FILE_NUMBER_FREE : FILE_NUMBER_IN_USE;
}

int32_t file_number_stream(int32_t number)
{
    return file_number_state(number) == FILE_NUMBER_IN_USE ? file_number_table[number - 1] : NO_STREAM;
}

// The table grows to the number being bound, the new entries empty.
static void file_number_bind(int32_t number, int32_t index)
{
    if (static_cast<size_t>(number) > file_number_table.size())
        file_number_table.resize(number, NO_STREAM);
    file_number_table[number - 1] = index;
    stream_at(index)->file_number = number;
}

static void file_number_unbind(int32_t number)
{
    file_number_table[number - 1] = NO_STREAM;
}

// What the stream layer is asked for: access and lock bits and a creation rule.
struct open_request {
    int32_t access;
    int32_t lock;
    int32_t rule;
};

static open_request open_request_for(int32_t mode, int32_t access_clause, int32_t lock_clause)
{
    open_request request{0, 0, CREATE_NEVER};
    switch (mode) {
    case MODE_RANDOM:
    case MODE_BINARY:
        request.access = ACCESS_READ | ACCESS_WRITE;
        request.rule = CREATE_WITH_FALLBACK;
        break;
    case MODE_INPUT:
        request.access = ACCESS_READ;
        request.rule = CREATE_NEVER;
        break;
    case MODE_OUTPUT:
        request.access = ACCESS_WRITE;
        request.rule = CREATE_AND_EMPTY;
        break;
    case MODE_APPEND:
        request.access = ACCESS_WRITE;
        request.rule = CREATE_ALWAYS;
        break;
    }
    if (access_clause != ACCESS_CLAUSE_NONE) {
        request.access = access_clause == ACCESS_CLAUSE_READ_WRITE ? ACCESS_READ | ACCESS_WRITE
                         : access_clause == ACCESS_CLAUSE_READ_ONLY ? ACCESS_READ
                                                                    : ACCESS_WRITE;
        if (request.rule == CREATE_WITH_FALLBACK)
            request.rule = CREATE_ALWAYS;
    }
    request.lock = lock_clause == LOCK_CLAUSE_READ_WRITE ? LOCK_DENY_READ | LOCK_DENY_WRITE
                   : lock_clause == LOCK_CLAUSE_READ    ? LOCK_DENY_READ
                   : lock_clause == LOCK_CLAUSE_WRITE   ? LOCK_DENY_WRITE
                                                        : 0;
    return request;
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

// The checks made before anything is opened; false after raising.
static bool open_arguments_valid(int32_t number, int64_t record_length, bool record_length_given)
{
    if (record_length_given && record_length <= 0 && record_length != -1) {
        error_raise(5);
        return false;
    }
    switch (file_number_state(number)) {
    case FILE_NUMBER_INVALID:
        error_raise(52);
        return false;
    case FILE_NUMBER_IN_USE:
        error_raise(55);
        return false;
    }
    return true;
}

// RANDOM's record buffer; false after raising "Out of memory".
static bool record_buffer_make(stream_entry* entry, int64_t record_length, bool record_length_given)
{
    entry->record_length = record_length_given && record_length != -1 ? record_length : 128;
    entry->record_buffer = static_cast<uint8_t*>(std::calloc(entry->record_length, 1));
    if (!entry->record_buffer) {
        error_raise(7);
        return false;
    }
    return true;
}

// INPUT starts at end of file when the file starts with the end-of-file
// mark; false after raising when the first byte cannot be read.
static bool input_start(int32_t index)
{
    if (stream_size(index) <= 0)
        return true;
    uint8_t first = 0;
    const int32_t result = stream_read(index, 0, &first, 1);
    if (result != STREAM_OK && result != STREAM_END_OF_FILE) {
        error_raise(result == STREAM_ACCESS_DENIED ? 70 : 75);
        return false;
    }
    if (first == 26)
        stream_at(index)->at_eof = 1;
    stream_seek(index, 0);
    return true;
}

// Readies an opened stream for its mode; false after raising.
static bool stream_prepare(int32_t index, int32_t mode, int64_t record_length, bool record_length_given)
{
    stream_entry* entry = stream_at(index);
    entry->mode = static_cast<uint8_t>(mode == MODE_APPEND ? MODE_OUTPUT : mode);
    entry->column = 1;
    switch (mode) {
    case MODE_RANDOM:
        return record_buffer_make(entry, record_length, record_length_given);
    case MODE_APPEND:
        if (const int64_t size = stream_size(index); size > 0)
            stream_seek(index, size);
        return true;
    case MODE_INPUT:
        return input_start(index);
    default:
        return true;
    }
}

// The number is bound only once the stream is ready: an OPEN that fails at
// any step leaves the number free and nothing open.
void file_open(const string_descriptor* name, int32_t mode, int32_t access_clause, int32_t lock_clause,
               int32_t number, int64_t record_length, bool record_length_given)
{
    if (new_error)
        return;
    if (mode == MODE_NONE)
        mode = MODE_RANDOM;
    if (!open_arguments_valid(number, record_length, record_length_given))
        return;
    const open_request request = open_request_for(mode, access_clause, lock_clause);
    const int32_t index = stream_open(name, request.access, request.lock, request.rule);
    if (index < 0) {
        error_raise(open_error(index));
        return;
    }
    if (!stream_prepare(index, mode, record_length, record_length_given)) {
        stream_close(index);
        return;
    }
    file_number_bind(number, index);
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

// Frees the number, then closes its stream; a failed close of the
// descriptor raises its error.
static void file_number_close(int32_t number)
{
    const int32_t index = file_number_table[number - 1];
    file_number_unbind(number);
    const int32_t result = stream_close(index);
    if (result != STREAM_OK)
        error_raise(result == STREAM_ACCESS_DENIED ? 70 : 75);
}

void file_close(int32_t number, bool one)
{
    if (new_error)
        return;
    if (one) {
        if (file_number_state(number) == FILE_NUMBER_IN_USE)
            file_number_close(number);
    } else {
        // Network connections would close first; the program makes none.
        // Every file is closed even after one fails; the first failure is
        // reported.
        for (size_t n = 1; n <= file_number_table.size(); ++n)
            if (file_number_table[n - 1] != NO_STREAM)
                file_number_close(static_cast<int32_t>(n));
    }
    // What was written is lasting before the next statement runs: a player
    // who closes a browser tab right after a round keeps the round's cash.
    platform_storage_settle();
}

int32_t free_file_number()
{
    for (size_t n = 1; n <= file_number_table.size(); ++n)
        if (file_number_table[n - 1] == NO_STREAM)
            return static_cast<int32_t>(n);
    return static_cast<int32_t>(file_number_table.size()) + 1;
}
