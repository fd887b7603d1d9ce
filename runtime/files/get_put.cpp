/*
 * Carries out GET and PUT and answers LOF, EOF, SEEK and LOC on top of the stream layer. GET and
 * PUT, for plain bytes and strings alike, funnel into transfer, which checks the stream, works out
 * a byte offset, moves the bytes and turns a failing result code into an error number. Callers
 * count positions from 1 while stream entries count bytes from 0. A pending error turns transfers
 * and queries into no-ops.
 */
#include "runtime/files/get_put.h"

#include "runtime/errors/error_raise.h"
#include "runtime/files/file_table.h"
#include "runtime/files/stream_layer.h"

byte_span* byte_span_make(void* address, int32_t byte_count, byte_span* place)
{
    place->address = reinterpret_cast<int64_t>(address);
    place->byte_count = byte_count < 0 ? 0 : byte_count;
    return place;
}

static int32_t transfer_error(int32_t result)
{
    switch (result) {
    case STREAM_INVALID:
        return 258;
    case STREAM_NOT_ALLOWED:
        return 54;
    case STREAM_BAD_ARGUMENT:
        return 5;
    case STREAM_ACCESS_DENIED:
        return 70;
    // Also takes codes without a case here, such as STREAM_SHORT_WRITE or a platform failure
    // passed on by stream_read.
    default:
        return 75;
    }
}

// The byte offset of a 1-based position: records of the stream's length in
// RANDOM mode, bytes otherwise. False (after raising "Bad record number")
// for a position below 1, or one whose record would start beyond the
// largest offset a file can have.
static bool position_offset(const stream_entry* entry, int64_t position, int64_t* offset)
{
    const int64_t unit = entry->mode == MODE_RANDOM ? entry->record_length : 1;
    // Record 3 of length 128 gives (3 - 1) * 128 = 256. The multiplication reports overflow
    // itself, so a huge record number is refused instead of wrapping to a wrong offset.
    if (position < 1 || __builtin_mul_overflow(position - 1, unit, offset)) {
        error_raise(63);
        return false;
    }
    return true;
}

// The stream of an open file number, or -1 after raising error 52.
static int32_t open_stream(int32_t number)
{
    const int32_t index = file_number_stream(number);
    if (index < 0)
        error_raise(52);
    return index;
}

static void transfer(int32_t number, int64_t position, void* bytes, int32_t count, bool position_given, bool put)
{
    if (new_error)
        return;
    const int32_t index = open_stream(number);
    if (index < 0)
        return;
    stream_entry* entry = stream_at(index);
    if (entry->mode != MODE_RANDOM && entry->mode != MODE_BINARY) {
        error_raise(54);
        return;
    }
    if (put ? !entry->writable : !entry->readable) {
        error_raise(75);
        return;
    }
    const bool random = entry->mode == MODE_RANDOM;
    // A RANDOM transfer must fit in one record; a larger one would run into the next.
    if (random && count > entry->record_length) {
        error_raise(59);
        return;
    }
    int64_t offset = entry->position;
    if (position_given && !position_offset(entry, position, &offset))
        return;
    const int32_t result = put ? stream_write(index, offset, bytes, count) : stream_read(index, offset, bytes, count);
    // A GET that meets the end of the file is no error: stream_read has zeroed the part it could
    // not fill.
    if (result != STREAM_OK && !(result == STREAM_END_OF_FILE && !put)) {
        error_raise(transfer_error(result));
        return;
    }
    // A short transfer still uses up the whole record. With length 128 and 100 bytes at record 3,
    // the bytes end at 356 and the seek goes on to 384; without a given position, the 28 unused
    // bytes are added to where the transfer stopped.
    if (random && result == STREAM_OK && count < entry->record_length) {
        const int64_t next = position_given ? offset + entry->record_length
                                            : entry->position + (entry->record_length - count);
        if (stream_seek(index, next) != STREAM_OK)
            error_raise(54);
    }
}

void file_get(int32_t number, int64_t position, const byte_span* span, bool position_given)
{
    transfer(number, position, reinterpret_cast<void*>(span->address), span->byte_count, position_given, false);
}

void file_put(int32_t number, int64_t position, const byte_span* span, bool position_given)
{
    transfer(number, position, reinterpret_cast<void*>(span->address), span->byte_count, position_given, true);
}

// Variable-length strings travel as their characters in BINARY mode; the
// RANDOM form with a length prefix is not served.
void file_get_string(int32_t number, int64_t position, string_descriptor* s, bool position_given)
{
    // The string's present length sets how many bytes are read; they overwrite its characters in
    // place.
    transfer(number, position, s->chars, s->length, position_given, false);
}

void file_put_string(int32_t number, int64_t position, const string_descriptor* s, bool position_given)
{
    transfer(number, position, s->chars, s->length, position_given, true);
}

// The stream behind a file number for LOF, EOF, SEEK and LOC: -1 while an
// error is pending or (after raising 52) when the number is not open.
static int32_t query_stream(int32_t number)
{
    return new_error ? -1 : open_stream(number);
}

int64_t file_lof(int32_t number)
{
    const int32_t index = query_stream(number);
    if (index < 0)
        return 0;
    const int64_t size = stream_size(index);
    if (size < 0) {
        error_raise(size == STREAM_INVALID ? 258 : size == STREAM_NOT_ALLOWED ? 54 : 75);
        return 0;
    }
    return size;
}

int32_t file_eof(int32_t number)
{
    const int32_t index = query_stream(number);
    if (index < 0)
        return 0;
    // An INPUT stream compares its position with the file size, so an empty file is at its end
    // before the first read. Other modes go by the at_eof flag alone.
    if (stream_at(index)->mode == MODE_INPUT && stream_at_end(index) == 1)
        return -1;
    return stream_eof_flag(index) == 1 ? -1 : 0;
}

void file_seek_statement(int32_t number, int64_t position)
{
    const int32_t index = query_stream(number);
    if (index < 0)
        return;
    int64_t offset = 0;
    if (!position_offset(stream_at(index), position, &offset))
        return;
    if (int32_t result = stream_seek(index, offset))
        error_raise(transfer_error(result));
}

int64_t file_seek_function(int32_t number)
{
    const int32_t index = query_stream(number);
    if (index < 0)
        return 0;
    const stream_entry* entry = stream_at(index);
    // Undoes position_offset: with length 128, offset 256 gives 3, and so does 300, because the
    // division drops the remainder.
    return entry->mode == MODE_RANDOM ? entry->position / entry->record_length + 1 : entry->position + 1;
}

int64_t file_loc(int32_t number)
{
    const int32_t index = query_stream(number);
    if (index < 0)
        return 0;
    const stream_entry* entry = stream_at(index);
    switch (entry->mode) {
    case MODE_BINARY:
        return entry->position;
    case MODE_RANDOM:
        return entry->position / entry->record_length + 1;
    default:
        // Counts blocks of 128 bytes: offsets 0 to 128 give 1, and 129 gives 2.
        return entry->position == 0 ? 1 : (entry->position - 1) / 128 + 1;
    }
}
