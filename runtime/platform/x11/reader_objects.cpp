#include "runtime/platform/x11/reader_objects.h"

#include <algorithm>
#include <string>

#include "runtime/platform/x11/reader_text.h"
#include "runtime/platform/x11/reader_types.h"
#include "runtime/platform/x11/reader_view.h"

// The objects' state (the screen they show is reader_view's). The
// accessibility thread alone reads and writes it: every ATK call is made
// there.
namespace {
struct reader_objects_record {
    AtkObject* root = nullptr;
    AtkObject* frame = nullptr;
    AtkObject* terminal = nullptr;
    bool focused = false;
};
reader_objects_record objects;
}  // namespace

// The application: the frame is its one child.

static gint root_children(AtkObject*)
{
    return 1;
}

static AtkObject* root_child(AtkObject*, gint index)
{
    return index == 0 ? ATK_OBJECT(g_object_ref(objects.frame)) : nullptr;
}

static gint no_parent_index(AtkObject*)
{
    return -1;  // the application's place among the desktop's is the registry's
}


// The frame: the window, active while it has the input focus; the terminal
// is its one child.

static gint frame_children(AtkObject*)
{
    return 1;
}

static AtkObject* frame_child(AtkObject*, gint index)
{
    return index == 0 ? ATK_OBJECT(g_object_ref(objects.terminal)) : nullptr;
}

// The one child of its parent. A reader takes an object whose parent
// does not know it (ATK's -1) for one that is gone.
static gint only_child_index(AtkObject*)
{
    return 0;
}

static AtkStateSet* frame_states(AtkObject*)
{
    AtkStateSet* set = reader_states_shown();
    atk_state_set_add_state(set, ATK_STATE_RESIZABLE);
    if (objects.focused)
        atk_state_set_add_state(set, ATK_STATE_ACTIVE);
    return set;
}


// The terminal: no children; focused while the window has the focus.

static gint no_children(AtkObject*)
{
    return 0;
}

static AtkObject* no_child(AtkObject*, gint)
{
    return nullptr;
}

static AtkStateSet* terminal_states(AtkObject*)
{
    AtkStateSet* set = reader_states_shown();
    atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
    atk_state_set_add_state(set, ATK_STATE_MULTI_LINE);
    if (objects.focused)
        atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    return set;
}


// The frame and the terminal both cover the window.

static void window_extents(AtkComponent*, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords)
{
    int32_t box_x, box_y, box_width, box_height;
    reader_view_box(coords, box_x, box_y, box_width, box_height);
    *x = box_x;
    *y = box_y;
    *width = box_width;
    *height = box_height;
}

static void component_interface_init(gpointer iface, gpointer)
{
    static_cast<AtkComponentIface*>(iface)->get_extents = window_extents;
}

static const reader_object_calls root_calls{root_children, root_child, no_parent_index, nullptr};
static const reader_object_calls frame_calls{frame_children, frame_child, only_child_index, frame_states};
static const reader_object_calls terminal_calls{no_children, no_child, only_child_index, terminal_states};

void reader_objects_make(const char* title)
{
    // The window interface carries the activation signals readers follow.
    const GType root = reader_type_make("Dq7ReaderApplication", &root_calls, {});
    const GType frame = reader_type_make("Dq7ReaderFrame", &frame_calls,
                                         {{ATK_TYPE_WINDOW, nullptr}, {ATK_TYPE_COMPONENT, component_interface_init}});
    const GType terminal = reader_type_make("Dq7ReaderTerminal", &terminal_calls,
                                            {{ATK_TYPE_TEXT, reader_text_interface_init},
                                             {ATK_TYPE_COMPONENT, component_interface_init}});
    objects.root = ATK_OBJECT(g_object_new(root, nullptr));
    objects.frame = ATK_OBJECT(g_object_new(frame, nullptr));
    objects.terminal = ATK_OBJECT(g_object_new(terminal, nullptr));
    atk_object_set_role(objects.root, ATK_ROLE_APPLICATION);
    atk_object_set_name(objects.root, title);
    atk_object_set_role(objects.frame, ATK_ROLE_FRAME);
    atk_object_set_name(objects.frame, title);
    atk_object_set_parent(objects.frame, objects.root);
    atk_object_set_role(objects.terminal, ATK_ROLE_TERMINAL);
    atk_object_set_parent(objects.terminal, objects.frame);
}

AtkObject* reader_objects_root()
{
    return objects.root;
}

void reader_objects_focus(bool focused, bool again)
{
    if (focused == objects.focused && !again)
        return;
    objects.focused = focused;
    // The frame first, as a window manager activates a window before the
    // widget in it takes the focus.
    atk_object_notify_state_change(objects.frame, ATK_STATE_ACTIVE, focused);
    g_signal_emit_by_name(objects.frame, focused ? "activate" : "deactivate");
    atk_object_notify_state_change(objects.terminal, ATK_STATE_FOCUSED, focused);
}

// Text events carry the text they take away or put in, so a reader need
// not ask for it after the screen moved on.
static void text_event(const char* signal, int32_t offset, int32_t length, const std::string& text)
{
    if (length > 0)
        g_signal_emit_by_name(objects.terminal, signal, offset, length, text.c_str());
}

static void codes_removed(int32_t offset, const std::string& codes)
{
    text_event("text-remove", offset, static_cast<int32_t>(codes.size()), reader_codes_utf8(codes));
}

static void codes_inserted(int32_t offset, const std::string& codes)
{
    text_event("text-insert", offset, static_cast<int32_t>(codes.size()), reader_codes_utf8(codes));
}

// All the text went and new text came: screens of different heights, or
// the first screen.
static void text_replaced(const reader_screen& before, const reader_screen& after)
{
    const int32_t old_length = reader_length(before), new_length = reader_length(after);
    text_event("text-remove", 0, old_length, reader_utf8(before, 0, old_length));
    text_event("text-insert", 0, new_length, reader_utf8(after, 0, new_length));
}

// Row `row` went from `before`'s text to `after`'s: the codes from
// `column`, `removed` of them, replaced by `inserted` others. The rows
// above are already the new ones, so the row starts where the new screen
// has it.
static void row_edit(const reader_screen& before, const reader_screen& after, int32_t row, size_t column,
                     size_t removed, size_t inserted)
{
    const int32_t offset = reader_line_start(after, row) + static_cast<int32_t>(column);
    codes_removed(offset, before.lines[row].substr(column, removed));
    codes_inserted(offset, after.lines[row].substr(column, inserted));
}

// Typing or erasing at the caret, as what it took away and put in where it
// did; a change that does not fit the rows as they are is told as the
// whole row.
static void caret_edit(const reader_screen& before, const reader_screen& after, const reader_update& update)
{
    const std::string& old_row = before.lines[update.row];
    const std::string& new_row = after.lines[update.row];
    const size_t column = static_cast<size_t>(update.column);
    // A row's trailing blanks are cut: the blanks an edit wrote over or
    // left may be past its end.
    const size_t removed = column <= old_row.size() ? std::min(update.removed.size(), old_row.size() - column) : 0;
    const size_t inserted = column <= new_row.size() ? std::min(update.inserted.size(), new_row.size() - column) : 0;
    const bool fits = column <= old_row.size() && column <= new_row.size() &&
                      old_row.compare(0, column, new_row, 0, column) == 0 &&
                      old_row.compare(column + removed, std::string::npos, new_row, column + inserted) == 0;
    if (fits)
        row_edit(before, after, update.row, column, removed, inserted);
    else
        row_edit(before, after, update.row, 0, old_row.size(), new_row.size());
}

void reader_objects_show(const reader_screen& screen, const reader_update& update)
{
    const reader_screen before = reader_view_show(screen);
    const reader_screen& after = reader_view_screen();
    const bool edit = update.kind == READER_TYPED || update.kind == READER_ERASED;
    const bool row_known = update.row >= 0 && static_cast<size_t>(update.row) < after.lines.size();
    if (before.lines.size() != after.lines.size() || (edit && !row_known)) {
        if (update.kind != READER_NO_CHANGE && update.kind != READER_CARET_MOVED)
            text_replaced(before, after);
    } else if (edit) {
        caret_edit(before, after, update);
    } else if (update.kind == READER_ROWS) {
        // Whole rows, so that a reader says the row, not the one character
        // that differs.
        for (int32_t row : update.rows)
            if (row >= 0 && static_cast<size_t>(row) < after.lines.size())
                row_edit(before, after, row, 0, before.lines[row].size(), after.lines[row].size());
    }
    const int32_t caret = reader_caret_offset(after);
    if (before.lines.empty() || caret != reader_caret_offset(before) || update.kind != READER_NO_CHANGE)
        g_signal_emit_by_name(objects.terminal, "text-caret-moved", caret);
}
