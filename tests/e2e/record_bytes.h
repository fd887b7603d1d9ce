// A play record's 135 bytes as the game saves them, for the tests that
// start the game on a record of their own.
#pragma once

#include <cstring>
#include <string>

// The name's codes (blanks after it) and the cash; no numbers guessed yet.
inline std::string record_bytes(const std::string& name, float cash)
{
    std::string bytes(135, '\0');
    for (int k = 0; k < 20; ++k) {
        const float code = k < static_cast<int>(name.size()) ? static_cast<float>(static_cast<unsigned char>(name[k])) : 32.0f;
        std::memcpy(&bytes[3 + 4 * k], &code, 4);
    }
    std::memcpy(&bytes[131], &cash, 4);
    return bytes;
}
