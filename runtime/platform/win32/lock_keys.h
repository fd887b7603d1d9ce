// The lock toggles as the window thread last saw them.
#pragma once

// Reads the toggles with GetKeyState on the window thread, whose key state
// follows the messages it takes, and keeps them for the other threads.
void win32_lock_keys_refresh();
