// ATK's toolkit side, which a program without a GUI toolkit provides
// itself: the accessible root the bridge registers, the window events it
// listens to, and the key listeners it adds. The accessibility thread alone.
#pragma once

#include <atk/atk.h>

// Before the bridge starts: ATK asks this program for its root (`root`)
// and its listeners from then on.
void reader_util_install(AtkObject* root);

// Whether any key listener is there (the bridge adds one once it runs).
bool reader_util_keys_listened();
// Hands a key to the key listeners, in the order they came: true when one
// of them took it, and the key then goes no further.
bool reader_util_key(AtkKeyEventStruct& key);
