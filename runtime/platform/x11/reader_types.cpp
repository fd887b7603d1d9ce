/*
 * Makes AtkObject subclasses at run time, with one class_init serving them all. reader_type_make
 * registers a type with its `calls` as class data, and GObject hands that pointer to class_init
 * when the class is first set up, which copies the functions into the class's slots.
 */
#include "runtime/platform/x11/reader_types.h"

static void class_init(gpointer type_class, gpointer data)
{
    const reader_object_calls& calls = *static_cast<const reader_object_calls*>(data);
    AtkObjectClass* object = ATK_OBJECT_CLASS(type_class);
    object->get_n_children = calls.children;
    object->ref_child = calls.child;
    object->get_index_in_parent = calls.index;
    if (calls.states)
        object->ref_state_set = calls.states;
}

GType reader_type_make(const char* name, const reader_object_calls* calls,
                       std::initializer_list<std::pair<GType, GInterfaceInitFunc>> interfaces)
{
    // The sizes are AtkObject's own: these types add no fields, so their functions find their
    // state elsewhere.
    const GTypeInfo info{sizeof(AtkObjectClass), nullptr, nullptr, class_init, nullptr, calls, sizeof(AtkObject), 0,
                         nullptr, nullptr};
    const GType type = g_type_register_static(ATK_TYPE_OBJECT, name, &info, GTypeFlags(0));
    for (const auto& [interface_type, init] : interfaces) {
        const GInterfaceInfo table{init, nullptr, nullptr};
        g_type_add_interface_static(type, interface_type, &table);
    }
    return type;
}

AtkStateSet* reader_states_shown()
{
    AtkStateSet* set = atk_state_set_new();
    for (AtkStateType state : {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_VISIBLE, ATK_STATE_SHOWING})
        atk_state_set_add_state(set, state);
    return set;
}
