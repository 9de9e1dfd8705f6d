#include "windows_clipboard.h"

#include "line_ends.h"

#include <climits>
#include <cstring>
#include <cwchar>

#include <windows.h>

namespace {

// Another program (a clipboard manager, say) may hold the clipboard for a
// moment, so opening it is tried a few times. No window owns what is put
// there: the text is given at once, so no owner is asked to render it later.
bool open_clipboard()
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(nullptr)) {
            return true;
        }
        Sleep(10);
    }
    return false;
}

// Each "\n" as "\r\n", where it is not one already.
std::string with_crlf(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

// Broken UTF-8, or UTF-16, comes out with U+FFFD in its place.
std::wstring utf16_of(const std::string& text)
{
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), length);
    return out;
}

std::string utf8_of(const wchar_t* text, size_t size)
{
    const int wide = static_cast<int>(size);
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, wide, out.data(), length, nullptr, nullptr);
    return out;
}

} // namespace

bool set_clipboard_text(const std::string& text)
{
    if (text.size() > INT_MAX / 2) {
        return false;
    }
    const std::wstring wide = utf16_of(with_crlf(text));
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory) {
        return false;
    }
    void* to = GlobalLock(memory);
    if (!to) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(to, wide.c_str(), bytes);
    GlobalUnlock(memory);
    if (!open_clipboard()) {
        GlobalFree(memory);
        return false;
    }
    // Once set, the memory is the clipboard's.
    const bool set = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    if (!set) {
        GlobalFree(memory);
    }
    return set;
}

std::optional<std::string> clipboard_text()
{
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !open_clipboard()) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            // Ends at its first NUL, and in any case within its memory.
            const size_t most = GlobalSize(data) / sizeof(wchar_t);
            const size_t size = wcsnlen(wide, most);
            if (size <= INT_MAX / 4) {
                text = with_newlines(utf8_of(wide, size));
            }
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}
