// Random OPEN/GET/PUT/SEEK/CLOSE sequences on a real temporary file opened
// FOR BINARY, checked against an in-memory model of the file: every GET
// returns the model's bytes (zeros past the end), LOF is the model's size,
// and the file on disk equals the model byte for byte at the end.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/files/file_table.h"
#include "runtime/files/get_put.h"
#include "runtime/strings/string_release.h"
#include "runtime/strings/temporaries.h"
#include "tests/fuzz/fuzz_runtime.h"

static std::string file_path()
{
    static std::string path;
    if (path.empty()) {
        char pattern[] = "/tmp/dq7_file_fuzz_XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        path = std::string(pattern) + "/data.bin";
    }
    return path;
}

static void no_error()
{
    if (new_error)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_runtime_init();
    const std::string path = file_path();
    std::remove(path.c_str());
    string_descriptor* name = string_from_literal(path.data(), static_cast<int32_t>(path.size()));
    std::vector<uint8_t> model;
    int64_t position = 0;  // the model's current offset
    bool open = false;

    for (size_t at = 0; at + 4 <= size; at += 4) {
        const uint8_t op = data[at] % 6;
        const int64_t target = 1 + (data[at + 1] | (data[at + 2] & 1) << 8);  // 1-based, up to 512
        const int32_t count = data[at + 3] % 33;
        if (!open && op != 0)
            continue;
        switch (op) {
        case 0:
            if (open)
                continue;
            file_open(name, MODE_BINARY, ACCESS_CLAUSE_NONE, LOCK_CLAUSE_NONE, 1, 0, false);
            no_error();
            open = true;
            position = 0;
            break;
        case 1:
            file_close(1, true);
            no_error();
            open = false;
            break;
        case 2:
        case 3: {  // PUT at a position, or at the current one
            const bool given = op == 2;
            const int64_t offset = given ? target - 1 : position;
            uint8_t bytes[32];
            for (int32_t i = 0; i < count; ++i)
                bytes[i] = static_cast<uint8_t>(data[at] * 31 + i + offset);
            byte_span span;
            file_put(1, target, byte_span_make(bytes, count, &span), given);
            no_error();
            // Writing nothing past the end does not extend the file.
            if (count > 0 && model.size() < static_cast<size_t>(offset + count))
                model.resize(offset + count, 0);
            if (count > 0)
                std::copy(bytes, bytes + count, model.begin() + offset);
            position = offset + count;
            break;
        }
        case 4:
        case 5: {  // GET at a position, or at the current one
            const bool given = op == 4;
            const int64_t offset = given ? target - 1 : position;
            uint8_t bytes[32];
            std::memset(bytes, 0xAA, sizeof bytes);
            byte_span span;
            file_get(1, target, byte_span_make(bytes, count, &span), given);
            no_error();
            for (int32_t i = 0; i < count; ++i) {
                const size_t byte = offset + i;
                if (bytes[i] != (byte < model.size() ? model[byte] : 0))
                    std::abort();
            }
            const int64_t available = std::clamp<int64_t>(static_cast<int64_t>(model.size()) - offset, 0, count);
            const int64_t now = file_seek_function(1) - 1;
            if (now < offset + available || now > offset + count)
                std::abort();
            position = now;
            break;
        }
        }
        if (open) {
            if (file_lof(1) != static_cast<int64_t>(model.size()) || file_seek_function(1) != position + 1)
                std::abort();
            no_error();
        }
        if (op == 5 && open) {  // then SEEK somewhere
            file_seek_statement(1, target);
            no_error();
            position = target - 1;
        }
    }
    if (open)
        file_close(1, true);
    no_error();
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> disk{std::istreambuf_iterator<char>(in), {}};
    if (disk != model)
        std::abort();
    temp_release(1, 0);
    return 0;
}
