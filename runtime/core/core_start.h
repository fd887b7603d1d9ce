// The ground's start: the slot lists, the scratch arena's first block and a
// clear conventional memory block, which every later start step writes into.
#pragma once

void core_start();
