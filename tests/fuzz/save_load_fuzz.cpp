// The game's load path on save files of 0 to 300 random bytes: whatever the
// file holds, loading ends with the save file closed, no temporary left,
// every name slot holding at most one character, and any run-time error
// raised on the way reported through the dialog (answered Yes here).
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "game/play_record.h"
#include "runtime/files/file_table.h"
#include "runtime/statements/event_check.h"
#include "runtime/strings/string_assign.h"
#include "runtime/strings/string_create.h"
#include "runtime/strings/temporaries.h"
#include "tests/fuzz/fuzz_runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string path;
    if (path.empty()) {
        fuzz_runtime_init();
        play_record_create();
        char pattern[] = "/tmp/dq7_load_fuzz_XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        path = std::string(pattern) + "/save";
        string_assign(game.save_file_name, string_temp_copy(path.data(), static_cast<int32_t>(path.size())));
        temp_mark = temp_count;
    }
    if (size > 300)
        return 0;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);

    load_record();

    if (new_error != 0 || temp_count != temp_mark || file_number_state(1) != FILE_NUMBER_FREE)
        std::abort();
    for (int k = 1; k <= 20; ++k)
        if (game.name_slots[k]->length > 1)
            std::abort();
    return 0;
}
