// The ATK object types the readers' objects are made of: each answers
// ATK's questions (children, place in its parent, states) with functions
// of the module that owns the objects. The accessibility thread alone.
#pragma once

#include <atk/atk.h>

#include <initializer_list>
#include <utility>

struct reader_object_calls {
    gint (*children)(AtkObject*);
    AtkObject* (*child)(AtkObject*, gint);
    gint (*index)(AtkObject*);           // in its parent
    AtkStateSet* (*states)(AtkObject*);  // null: ATK's own
};

// A type named `name` whose objects answer with `calls` (kept: static
// storage) and implement `interfaces` (type, its table's init; a null init
// for an interface of signals only, such as the window's activation).
GType reader_type_make(const char* name, const reader_object_calls* calls,
                       std::initializer_list<std::pair<GType, GInterfaceInitFunc>> interfaces);

// The states every object shows: there, on screen, usable. A new set.
AtkStateSet* reader_states_shown();
