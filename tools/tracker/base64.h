// Bytes as base64 text (RFC 4648, padded with '='), for terminal sequences
// that carry text inside them, such as the clipboard's OSC 52.
#pragma once

#include <string>
#include <string_view>

std::string base64(std::string_view bytes);
