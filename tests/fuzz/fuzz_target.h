#pragma once
// The entry every fuzz target defines: libFuzzer calls it with each input, and the replay program
// (replay_main.cpp) with each file of a corpus. It must not crash, leak or trip a sanitizer.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
