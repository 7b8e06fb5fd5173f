#include "platform/win32/win32_text.h"

#include "platform/ascii.h"
#include "platform/wtf8.h"

#include <windows.h>

namespace tarvex::win32 {

namespace {

// MultiByteToWideChar over the whole text, zero bytes included.
bool ToWide(UINT codePage, DWORD flags, const std::string& text, std::wstring* wide) {
    wide->clear();
    if (text.empty()) {
        return true;
    }
    // ASCII text converts without asking Windows: most of what the registry
    // holds, which keeps a pass over thousands of keys cheap.
    if (IsAscii(text)) {
        wide->assign(text.begin(), text.end());
        return true;
    }
    const int length = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(codePage, flags, text.data(), length, nullptr, 0);
    if (needed <= 0) {
        return false;
    }
    wide->resize(static_cast<std::size_t>(needed));
    return MultiByteToWideChar(codePage, flags, text.data(), length, wide->data(), needed) ==
           needed;
}

// WideCharToMultiByte over the whole text; usedDefault may be null.
bool FromWide(UINT codePage, DWORD flags, const std::wstring& wide, std::string* text,
              BOOL* usedDefault) {
    text->clear();
    if (wide.empty()) {
        return true;
    }
    if (IsAscii(wide)) {
        text->reserve(wide.size());
        for (const wchar_t c : wide) {
            text->push_back(static_cast<char>(c));
        }
        if (usedDefault != nullptr) {
            *usedDefault = FALSE;
        }
        return true;
    }
    const int length = static_cast<int>(wide.size());
    const int needed =
        WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, usedDefault);
    if (needed <= 0) {
        return false;
    }
    text->resize(static_cast<std::size_t>(needed));
    return WideCharToMultiByte(codePage, flags, wide.data(), length, text->data(), needed, nullptr,
                               usedDefault) == needed;
}

} // namespace

bool Utf8ToWide(const std::string& utf8, std::wstring* wide) {
    return ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, wide);
}

bool WideToUtf8(const std::wstring& wide, std::string* utf8) {
    return FromWide(CP_UTF8, WC_ERR_INVALID_CHARS, wide, utf8, nullptr);
}

bool Wtf8ToWide(const std::string& wtf8, std::wstring* wide) {
    return Wtf8ToUtf16(wtf8, wide);
}

std::string WideToWtf8(std::wstring_view wide) {
    return Utf16ToWtf8(wide);
}

bool AnsiToWide(const std::string& ansi, std::wstring* wide) {
    return ToWide(CP_ACP, MB_ERR_INVALID_CHARS, ansi, wide);
}

bool WideToAnsi(const std::wstring& wide, std::string* ansi) {
    if (GetACP() == CP_UTF8) {
        // UTF-8 spells every character; WideCharToMultiByte takes no
        // default-character report for it.
        if (WideToUtf8(wide, ansi)) {
            return true;
        }
        FromWide(CP_UTF8, 0, wide, ansi, nullptr);
        return false;
    }
    BOOL usedDefault = FALSE;
    if (!FromWide(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, ansi, &usedDefault)) {
        ansi->clear();
        return false;
    }
    if (usedDefault) {
        return false;
    }
    // Read back, the spelling must give the same characters; a code page
    // whose table maps some character without saying so fails here.
    std::wstring back;
    return AnsiToWide(*ansi, &back) && back == wide;
}

bool AnsiToUtf8(const std::string& ansi, std::string* utf8) {
    std::wstring wide;
    if (!AnsiToWide(ansi, &wide)) {
        utf8->clear();
        return false;
    }
    return WideToUtf8(wide, utf8);
}

bool Utf8ToAnsi(const std::string& utf8, std::string* ansi) {
    std::wstring wide;
    if (Wtf8ToWide(utf8, &wide)) {
        return WideToAnsi(wide, ansi);
    }
    ToWide(CP_UTF8, 0, utf8, &wide);
    WideToAnsi(wide, ansi);
    return false;
}

} // namespace tarvex::win32
