// Whether a reader listens: the accessibility registry knows every event
// listener its clients registered, and says when one comes or goes. The
// accessibility thread alone.
#pragma once

// Asks the registry for the listeners there are and follows it from then
// on, on the thread's default context: `changed(true)` when the first
// comes, `changed(false)` when the last goes; `came()` a little after a
// reader registered its last listener (it registers them one by one, and
// what was sent before it listened, such as the focus, is lost to it).
// False when there is no accessibility bus.
bool reader_listeners_follow(void (*changed)(bool any), void (*came)());
