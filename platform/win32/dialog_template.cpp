#include "platform/win32/dialog_template.h"

#include <algorithm>
#include <climits>

namespace platform::win32 {

namespace {

constexpr WORD dialog_font_points = 8;
constexpr const char* dialog_font = "MS Sans Serif";
constexpr std::size_t items_count_word = 4;  // after style and extended style, two words each

void put_word(DialogTemplate& d, unsigned value) { d.words.push_back(static_cast<WORD>(value)); }

void put_dword(DialogTemplate& d, DWORD value) {
    put_word(d, value & 0xFFFFu);
    put_word(d, value >> 16);
}

// Templates hold UTF-16; the window system's code page is what an 8-bit
// caller means.
void put_text(DialogTemplate& d, const std::string& text) {
    const std::string cut = text.substr(0, text.find('\0'));
    if (!cut.empty() && cut.size() < INT_MAX) {
        const int n = MultiByteToWideChar(CP_ACP, 0, cut.data(), static_cast<int>(cut.size()), nullptr, 0);
        if (n > 0) {
            std::vector<wchar_t> wide(static_cast<std::size_t>(n));
            MultiByteToWideChar(CP_ACP, 0, cut.data(), static_cast<int>(cut.size()), wide.data(), n);
            for (const wchar_t c : wide) put_word(d, static_cast<WORD>(c));
        }
    }
    put_word(d, 0);
}

// Dialog units beyond a template's 16-bit fields are clamped, never wrapped.
void put_rect(DialogTemplate& d, const DialogRect& r) {
    for (const int v : {r.x, r.y, r.width, r.height}) put_word(d, static_cast<WORD>(static_cast<short>(std::clamp(v, -32768, 32767))));
}

void align_to_dword(DialogTemplate& d) {
    if (d.words.size() % 2 != 0) put_word(d, 0);
}

}  // namespace

DialogTemplate dialog_template(DWORD style, const DialogRect& rect, const std::string& caption) {
    DialogTemplate d;
    put_dword(d, style | DS_SETFONT);
    put_dword(d, 0);
    put_word(d, 0);  // item count, filled in as items come
    put_rect(d, rect);
    put_word(d, 0);  // no menu
    put_word(d, 0);  // the dialog class
    put_text(d, caption);
    put_word(d, dialog_font_points);
    put_text(d, dialog_font);
    return d;
}

void add_item(DialogTemplate& d, WORD window_class, DWORD style, DWORD extended_style, const DialogRect& rect, int id,
              const std::string& text) {
    align_to_dword(d);
    put_dword(d, style);
    put_dword(d, extended_style);
    put_rect(d, rect);
    put_word(d, static_cast<unsigned>(id));
    put_word(d, 0xFFFF);
    put_word(d, window_class);
    put_text(d, text);
    put_word(d, 0);  // no creation data
    d.words[items_count_word] = ++d.items;
}

const DLGTEMPLATE* template_of(DialogTemplate& d) { return reinterpret_cast<const DLGTEMPLATE*>(d.words.data()); }

HINSTANCE own_module() {
    // Any address inside this module names it.
    static const char inside = 0;
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, &inside, &module);
    return module;
}

}  // namespace platform::win32
