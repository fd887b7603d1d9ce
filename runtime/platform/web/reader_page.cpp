// The page's screen readers. The page writes the screen's rows as text
// beside the canvas for a reader's own reading commands (textRow); here
// each change of the screen becomes what a reader should say for it (the
// text written at the caret, the erased characters, or the changed rows;
// not the typed key, which the reader echoes), which the page puts in its
// live region, so that a change is spoken once, as a terminal's would be.
// A page cannot know whether a reader is there, so it listens from the
// start, as long as there is a page (not under Node).
#include "runtime/platform/screen_reader.h"

#include <string>

#include "runtime/platform/web/page_hooks.h"

// What the runtime gives the readers. Written once by platform_reader_start;
// the page's thread only, which both functions run on.
static reader_source reader;

void platform_reader_start(const reader_source& source, const char*)
{
    reader = source;
    if (reader.listening && page_hooks_present())
        reader.listening(true);
}

// The page's thread, at the frame that shows a new screen: the readers are
// served on this thread, so the change is taken and said at once.
void platform_reader_changed()
{
    if (!reader.take)
        return;
    reader_screen screen;
    reader_update update;
    if (!reader.take(screen, update))
        return;
    // The screen is a text box to the reader, which echoes each key typed
    // into it itself. What the program writes at the caret (a prompt) is
    // more than one character and is said.
    if (reader_key_echo(update))
        return;
    const std::string said = reader_announcement_utf8(screen, update);
    if (!said.empty())
        page_reader_says(said.c_str());
}
