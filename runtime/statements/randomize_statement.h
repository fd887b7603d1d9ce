// RANDOMIZE: seeds RND from a value, or asks for the seed on the screen.
#pragma once

#include <cstdint>

// RANDOMIZE n (kind RANDOMIZE_VALUE), RANDOMIZE USING n (kind
// RANDOMIZE_USING); any other kind asks for the seed with INPUT.
void randomize(double value, int32_t kind);
