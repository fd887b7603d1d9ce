#include "runtime/platform/x11/reader_keys.h"

#include <X11/Xutil.h>
#include <atk/atk.h>

#include <atomic>
#include <string>

#include "runtime/platform/x11/reader_util.h"

namespace {
// One key on its way to the readers and their answer. It lives on the
// stack of the thread that read the key, which waits until it is answered.
struct key_question {
    AtkKeyEventStruct event{};
    std::string text;
    // 0 asked, 1 answered. Writer: the accessibility thread.
    std::atomic<int> answered{0};
    bool taken = false;  // written before `answered`, read after it
};

struct reader_keys_record {
    // The accessibility thread's context. Writer: the accessibility thread, once.
    std::atomic<GMainContext*> context{nullptr};
    // A reader listens. Writer: the accessibility thread.
    std::atomic<bool> listened{false};
    // The keys down as the readers were told, by keycode. Writer: the
    // thread reading the runtime's connection (one at a time).
    std::atomic<bool> down[256] = {};
    // The key waiting for its answer: one at a time, since the threads
    // that read the connection drain it one at a time. Writers: that
    // thread (the key), the accessibility thread (taking it).
    std::atomic<key_question*> asked{nullptr};
};
reader_keys_record keys;
}  // namespace

void reader_keys_serve(GMainContext* context)
{
    keys.context.store(context);
}

void reader_keys_listened(bool on)
{
    keys.listened.store(on);
}

static gboolean key_answer(gpointer)
{
    key_question* asked = keys.asked.exchange(nullptr, std::memory_order_acquire);
    if (!asked)
        return G_SOURCE_REMOVE;
    key_question& question = *asked;
    question.event.string = question.text.data();
    question.taken = reader_util_keys_listened() && reader_util_key(question.event);
    question.answered.store(1, std::memory_order_release);
    question.answered.notify_one();
    return G_SOURCE_REMOVE;
}

// What a key says to a reader: the character it types, or for a key that
// types none (Return, the arrows, a modifier) its keysym's name.
static void key_text(XKeyEvent& event, key_question& question)
{
    char typed[16];
    KeySym sym = NoSymbol;
    const int count = XLookupString(&event, typed, sizeof typed, &sym, nullptr);
    const bool printing = count > 0 && !(count == 1 && (static_cast<unsigned char>(typed[0]) < 0x20 ||
                                                        typed[0] == 0x7F));
    const char* name = XKeysymToString(sym);
    if (printing)
        question.text.assign(typed, static_cast<size_t>(count));
    else
        question.text = name ? name : "";
    question.event.keyval = static_cast<guint>(sym);
}

bool x11_reader_key_taken(XKeyEvent& event)
{
    GMainContext* context = keys.context.load();
    const bool press = event.type == KeyPress;
    std::atomic<bool>& down = keys.down[event.keycode & 0xFF];
    // A release of a key that is not down (a synthetic press sends one
    // first on a second connection) is no key: a reader would count it.
    const bool was_down = down.exchange(press);
    if (!context || !keys.listened.load() || (!press && !was_down))
        return false;
    key_question question;
    question.event.type = press ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    question.event.state = event.state;
    question.event.keycode = static_cast<guint16>(event.keycode);
    question.event.timestamp = static_cast<guint32>(event.time);
    key_text(event, question);
    question.event.length = static_cast<gint>(question.text.size());
    GSource* ask = g_idle_source_new();
    g_source_set_priority(ask, G_PRIORITY_HIGH);
    g_source_set_callback(ask, key_answer, nullptr, nullptr);
    keys.asked.store(&question, std::memory_order_release);
    g_source_attach(ask, context);
    g_source_unref(ask);
    question.answered.wait(0, std::memory_order_acquire);
    return question.taken;
}
