// The Windows clipboard as UTF-8 text: the editor's copied block out to
// other programs, and their text in. Lines end in "\n" here and in "\r\n" on
// the clipboard, as Windows programs expect. Windows only; main thread.
#pragma once

#include <optional>
#include <string>

// Puts text on the clipboard in place of what it held; false when the
// clipboard could not be opened (another program holds it) or set.
bool set_clipboard_text(const std::string& text);

// The clipboard's text; nothing when it holds none or could not be opened.
std::optional<std::string> clipboard_text();
