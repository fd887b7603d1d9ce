// The display loop's frame step: which frame buffer a pass fills from the
// visible page, and when it builds nothing.
#pragma once

// One builder pass: takes a buffer and fills it from the visible page, or
// builds nothing. True when the pass made a new frame for the window.
// Display loop thread only.
bool build_frame();
