/*
 * Builds a small tree of ATK objects for a message box and serves it to screen readers from a
 * thread of its own. The start call copies the box's strings into one shared record and launches
 * that thread, which turns them into nodes, opens the bridge on the root and then stays in the
 * main loop. Readers' questions come back through a table of four functions, each of which finds
 * the asked object's node in the record and answers from it. The copying must therefore precede
 * the thread, and the tree must be complete before the bridge opens.
 */
#include "runtime/platform/x11/reader_dialog.h"

#include <atk/atk.h>

#include <string>
#include <thread>
#include <vector>

#include "runtime/platform/x11/reader_start.h"
#include "runtime/platform/x11/reader_types.h"

namespace {
struct dialog_node {
    AtkObject* object = nullptr;
    AtkObject* parent = nullptr;
    std::vector<AtkObject*> children;
    int32_t index = -1;       // in its parent
    bool button = false;
    bool focused = false;     // the default button
};
// The box's objects. Written before the accessibility thread starts, then
// used on it alone.
struct reader_dialog_record {
    std::string caption, text;
    std::vector<std::string> buttons;
    int32_t default_button = 0;
    // The order matters: parents are given as positions in this list, and the focus code takes the
    // dialog from position 1.
    std::vector<dialog_node> nodes;  // the application, the dialog, the label, the buttons
    GMainContext* context = nullptr;
};
reader_dialog_record dialog;
}  // namespace

static const dialog_node* node_of(AtkObject* object)
{
    for (const dialog_node& node : dialog.nodes)
        if (node.object == object)
            return &node;
    return nullptr;
}

static gint node_children(AtkObject* object)
{
    const dialog_node* node = node_of(object);
    return node ? static_cast<gint>(node->children.size()) : 0;
}

static AtkObject* node_child(AtkObject* object, gint index)
{
    const dialog_node* node = node_of(object);
    if (!node || index < 0 || static_cast<size_t>(index) >= node->children.size())
        return nullptr;
    // The caller gets a reference of its own, so dropping it leaves the tree's object alive.
    return ATK_OBJECT(g_object_ref(node->children[index]));
}

static gint node_index(AtkObject* object)
{
    const dialog_node* node = node_of(object);
    return node ? node->index : -1;
}

static AtkStateSet* node_states(AtkObject* object)
{
    AtkStateSet* set = reader_states_shown();
    const dialog_node* node = node_of(object);
    if (node && node->button) {
        atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
        if (node->focused) {
            atk_state_set_add_state(set, ATK_STATE_FOCUSED);
            atk_state_set_add_state(set, ATK_STATE_DEFAULT);
        }
    }
    // Both object types share these calls, so the role is what tells the box from the label and
    // the buttons.
    if (node && atk_object_get_role(object) == ATK_ROLE_DIALOG) {
        atk_state_set_add_state(set, ATK_STATE_ACTIVE);
        atk_state_set_add_state(set, ATK_STATE_MODAL);
    }
    return set;
}

static const reader_object_calls node_calls{node_children, node_child, node_index, node_states};

// The box in front has the focus: its activation and its default
// button's focus, told again to a reader that came after them.
static void focus_send()
{
    AtkObject* box = dialog.nodes[1].object;
    atk_object_notify_state_change(box, ATK_STATE_ACTIVE, TRUE);
    g_signal_emit_by_name(box, "activate");
    for (const dialog_node& node : dialog.nodes)
        if (node.focused)
            atk_object_notify_state_change(node.object, ATK_STATE_FOCUSED, TRUE);
}

// Whether readers listen matters not: the box keeps nothing for them.
static void listeners_changed(bool) {}

// Appends a node under the parent at that position, or a root for -1. With two buttons the
// dialog's children are the label at index 0 and the buttons at 1 and 2, while their nodes sit at
// 2, 3 and 4.
static AtkObject* node_add(GType type, AtkRole role, const std::string& name, int32_t parent)
{
    AtkObject* object = ATK_OBJECT(g_object_new(type, nullptr));
    atk_object_set_role(object, role);
    atk_object_set_name(object, name.c_str());
    dialog_node node;
    node.object = object;
    if (parent >= 0) {
        // This reference holds only until the push_back below, which may move the nodes.
        dialog_node& owner = dialog.nodes[parent];
        node.parent = owner.object;
        node.index = static_cast<int32_t>(owner.children.size());
        owner.children.push_back(object);
        atk_object_set_parent(object, owner.object);
    }
    dialog.nodes.push_back(node);
    return object;
}

static void accessibility_main()
{
    const GType node_type = reader_type_make("Dq7DialogNode", &node_calls, {});
    // The window interface carries the activation signal readers follow.
    const GType window_type = reader_type_make("Dq7DialogWindow", &node_calls, {{ATK_TYPE_WINDOW, nullptr}});

    AtkObject* root = node_add(node_type, ATK_ROLE_APPLICATION, dialog.caption, -1);
    node_add(window_type, ATK_ROLE_DIALOG, dialog.caption, 0);
    node_add(node_type, ATK_ROLE_LABEL, dialog.text, 1);
    for (size_t button = 0; button < dialog.buttons.size(); ++button) {
        node_add(node_type, ATK_ROLE_PUSH_BUTTON, dialog.buttons[button], 1);
        dialog.nodes.back().button = true;
        // A default outside the buttons' range marks none, and then only the box's activation is
        // announced.
        dialog.nodes.back().focused = static_cast<int32_t>(button) == dialog.default_button;
    }
    dialog.context = reader_bridge_open(root, listeners_changed, focus_send);
    if (!dialog.context)
        return;
    g_main_loop_run(g_main_loop_new(dialog.context, FALSE));
}

void x11_dialog_reader_start(const char* caption, const char* text, const char* const* buttons, int count,
                             int default_button)
{
    if (!reader_bus_known())
        return;
    // Caption and text must not be null, since std::string cannot be assigned from a null pointer.
    dialog.caption = caption;
    dialog.text = text;
    dialog.buttons.assign(buttons, buttons + count);
    dialog.default_button = default_button;
    // Detached because the main loop keeps the thread running; it reads only the copies, so the
    // caller's strings may go once this returns.
    std::thread(accessibility_main).detach();
}
