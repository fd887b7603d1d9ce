/*
 * Holds two constant tables searched by error number, plus a range test for the dispatcher. An
 * error is critical at one of two moments: numbers in critical_errors end the process as soon as
 * they are raised, while 300 to 313 are recorded like ordinary errors and turn critical only when
 * dispatched. Those therefore need their texts in error_messages.
 */
#include "runtime/errors/error_tables.h"

#include <iterator>

struct error_message_entry {
    uint32_t number;
    const char* text;
};

// Numbers may have gaps, as the lookup compares each entry instead of indexing. 11, 256 and 257
// are absent here because error_raise ends the process on them before any message lookup.
static const error_message_entry error_messages[] = {
    {1, "NEXT without FOR"},
    {2, "Syntax error"},
    {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {8, "Label not defined"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {12, "Illegal in direct mode"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {17, "Cannot continue"},
    {18, "Function not defined"},
    {19, "No RESUME"},
    {20, "RESUME without error"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {26, "FOR without NEXT"},
    {27, "Out of paper"},
    {29, "WHILE without WEND"},
    {30, "WEND without WHILE"},
    {33, "Duplicate label"},
    {35, "Subprogram not defined"},
    {37, "Argument-count mismatch"},
    {38, "Array not defined"},
    {40, "Variable required"},
    {50, "FIELD overflow"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {56, "FIELD statement active"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Communication-buffer overflow"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {73, "Feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {258, "Invalid handle"},
    {300, "Memory region out of range"},
    {301, "Invalid size"},
    {302, "Source memory region out of range"},
    {303, "Destination memory region out of range"},
    {304, "Source and destination memory regions out of range"},
    {305, "Source memory has been freed"},
    {306, "Destination memory has been freed"},
    {307, "Memory already freed"},
    {308, "Memory has been freed"},
    {309, "Memory not initialized"},
    {310, "Source memory not initialized"},
    {311, "Destination memory not initialized"},
    {312, "Source and destination memory not initialized"},
    {313, "Source and destination memory have been freed"},
};

// The result is never null, so error_dialog_texts can append it directly. It points to a string
// literal and must not be freed.
const char* error_message(uint32_t number)
{
    for (const auto& entry : error_messages)
        if (entry.number == number)
            return entry.text;
    return "Unprintable error";
}

// Each row gives the caption before the text, the reverse of message_box_show's parameters. From
// 502 to 518 the text is the same, and the number in the caption tells the cases apart: it is the
// error number less 500, so 507 shows "#7".
static const critical_error critical_errors[] = {
    {11, "Critical Error", "Division by zero"},
    {256, "Critical Error", "Out of stack space"},
    {257, "Critical Error #1", "Out of memory"},
    {259, "Critical Error", "Cannot find dynamic library file"},
    {260, "Critical Error", "Sub/Function does not exist in dynamic library"},
    {261, "Critical Error", "Sub/Function does not exist in dynamic library"},
    {262, "Critical Error", "Function unavailable in HAVEN"},
    {263, "Critical Error", "Paths/Filename illegal in HAVEN"},
    {270, "Critical Error", "_GL command called outside of SUB _GL's scope"},
    {271, "Critical Error", "END/SYSTEM called within SUB _GL's scope"},
    {502, "Critical Error #2", "Out of memory"},
    {503, "Critical Error #3", "Out of memory"},
    {504, "Critical Error #4", "Out of memory"},
    {505, "Critical Error #5", "Out of memory"},
    {506, "Critical Error #6", "Out of memory"},
    {507, "Critical Error #7", "Out of memory"},
    {508, "Critical Error #8", "Out of memory"},
    {509, "Critical Error #9", "Out of memory"},
    {510, "Critical Error #10", "Out of memory"},
    {511, "Critical Error #11", "Out of memory"},
    {512, "Critical Error #12", "Out of memory"},
    {513, "Critical Error #13", "Out of memory"},
    {514, "Critical Error #14", "Out of memory"},
    {515, "Critical Error #15", "Out of memory"},
    {516, "Critical Error #16", "Out of memory"},
    {517, "Critical Error #17", "Out of memory"},
    {518, "Critical Error #18", "Out of memory"},
};

// The pointer refers to the static table and stays valid for the whole run. Zero and negative
// numbers match no row, so they return null and error_raise goes on to record them as 5.
const critical_error* critical_error_find(int32_t number)
{
    for (const auto& entry : critical_errors)
        if (entry.number == number)
            return &entry;
    return nullptr;
}

// For 305, critical_error_find returns null and the error waits as pending; the dispatcher then
// gets true here, shows "Critical Error #305" with an OK button and ends the process.
bool error_critical_at_dispatch(uint32_t number)
{
    return number >= 300 && number <= 313;
}
