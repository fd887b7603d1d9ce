// Key codes inside the runtime: 1-255 characters, scan code x 256 for
// extended keys, the 100000 range for modifier, lock, Pause and Break keys,
// the 200000 range for state entries of the held-key list.
#pragma once

#include <cstdint>

constexpr int32_t KEY_F1 = 0x3B00;
constexpr int32_t KEY_F11 = 0x8500;
constexpr int32_t KEY_F12 = 0x8600;
constexpr int32_t KEY_HOME = 0x4700;
constexpr int32_t KEY_UP = 0x4800;
constexpr int32_t KEY_PAGE_UP = 0x4900;
constexpr int32_t KEY_LEFT = 0x4B00;
constexpr int32_t KEY_RIGHT = 0x4D00;
constexpr int32_t KEY_END = 0x4F00;
constexpr int32_t KEY_DOWN = 0x5000;
constexpr int32_t KEY_PAGE_DOWN = 0x5100;
constexpr int32_t KEY_INSERT = 0x5200;
constexpr int32_t KEY_DELETE = 0x5300;

constexpr int32_t KEY_NUM_LOCK_ON = 100300;
constexpr int32_t KEY_CAPS_LOCK_ON = 100301;
constexpr int32_t KEY_SCROLL_LOCK = 100302;
constexpr int32_t KEY_RIGHT_SHIFT = 100303;
constexpr int32_t KEY_LEFT_SHIFT = 100304;
constexpr int32_t KEY_RIGHT_CTRL = 100305;
constexpr int32_t KEY_LEFT_CTRL = 100306;
constexpr int32_t KEY_RIGHT_ALT = 100307;
constexpr int32_t KEY_LEFT_ALT = 100308;
constexpr int32_t KEY_PAUSE = 100019;
constexpr int32_t KEY_BREAK = 100318;

constexpr int32_t STATE_SCROLL_LOCK_ON = 200011;
constexpr int32_t STATE_INSERT_ON = 200012;
constexpr int32_t STATE_CODE_ZERO = 200013;
