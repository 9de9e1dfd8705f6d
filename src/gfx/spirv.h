// A first look at a shader program's bytes before they reach the GPU driver:
// some drivers crash on bytes that are not SPIR-V rather than refuse them, so
// a file of text, an empty one or one cut short is refused here. Any thread.
#pragma once

#include <span>

// Whole 32-bit words, at least the header's five, the SPIR-V magic number first.
bool is_spirv(std::span<const char> code);
