// Text with the editor's line ends: "\r\n", and a lone "\r" (as terminals
// paste lines), become "\n", whichever a paste or the clipboard had.
#pragma once

#include <string>
#include <string_view>

std::string with_newlines(std::string_view text);
