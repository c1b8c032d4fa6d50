// The text-printing library TXTSPOOL.DLL. SpoolText reads the spool command
// as data, opens the printer it names and prints the report file there: as
// the file's own bytes (a raw job) on a printer that takes raw text, else as
// pages drawn through the printer's drawing surface. It answers how that
// went (hosts/txtspool.h); the module ignores the answer, so a print that
// fails is also told to the user here, in words.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "hosts/drawn_page.h"
#include "hosts/library_message.h"
#include "hosts/spool_job.h"
#include "report/printed_page.h"
#include "hosts/txtspool.h"

extern "C" std::int32_t __stdcall SpoolText(std::int32_t flags, const char* command);

namespace {

namespace result = host::spool_result;
namespace message = host::spool_message;

// The answer, and for a failure its reason in words and the error of the
// call that failed (0 when the system gave none).
struct Outcome {
    std::int32_t answer = result::printed;
    std::string reason;
    DWORD error = ERROR_SUCCESS;
};

Outcome failed(std::int32_t answer, std::string reason, DWORD error = ERROR_SUCCESS) {
    return {answer, std::move(reason), error};
}

// The failure of the call just made, its error read before anything can
// change it. Each call is preceded by SetLastError(ERROR_SUCCESS): one that
// fails without saying why then shows no stale words of another.
Outcome call_failed(std::int32_t answer, const char* reason) {
    const DWORD error = GetLastError();
    return {answer, reason, error};
}

// What the spooler shows in its queue, and what a PDF printer names its file after.
constexpr const char* document_name = "ledgpair.txt";
constexpr const wchar_t* document_name_wide = L"ledgpair.txt";
// Far beyond any report the module writes (two full sides make a few megabytes).
constexpr DWORD largest_report = 256u << 20;

// The whole file, or why it cannot be printed: not opened or read, or empty.
Outcome read_report(const std::string& path, std::string& bytes) {
    const auto unreadable = [&](DWORD error) {
        return failed(result::no_report, std::string(message::report_unreadable) + "\n" + path, error);
    };
    SetLastError(ERROR_SUCCESS);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return unreadable(GetLastError());
    Outcome outcome;
    DWORD high = 0;
    SetLastError(ERROR_SUCCESS);
    const DWORD size = GetFileSize(file, &high);
    if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) {
        outcome = unreadable(GetLastError());
    } else if (high != 0 || size > largest_report) {
        outcome = unreadable(ERROR_SUCCESS);
    } else if (size == 0) {
        outcome = failed(result::no_report, std::string(message::report_empty) + "\n" + path);
    } else {
        bytes.resize(size);
        DWORD got = 0;
        SetLastError(ERROR_SUCCESS);
        if (!ReadFile(file, bytes.data(), size, &got, nullptr) || got != size) outcome = unreadable(GetLastError());
    }
    CloseHandle(file);
    return outcome;
}

struct PrinterHandle {
    HANDLE handle = nullptr;
    ~PrinterHandle() {
        if (handle != nullptr) ClosePrinter(handle);
    }
};

// The printer's driver and port, as the spooler reports them.
bool driver_and_port(HANDLE printer, std::string& driver, std::string& port) {
    DWORD needed = 0;
    GetPrinterA(printer, 2, nullptr, 0, &needed);
    if (needed == 0) return false;
    std::vector<BYTE> buffer(needed);
    if (!GetPrinterA(printer, 2, buffer.data(), needed, &needed)) return false;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    driver = info->pDriverName != nullptr ? info->pDriverName : "";
    port = info->pPortName != nullptr ? info->pPortName : "";
    return true;
}

Outcome print_raw(HANDLE printer, const std::string& bytes) {
    DOC_INFO_1A document{const_cast<char*>(document_name), nullptr, const_cast<char*>("RAW")};
    SetLastError(ERROR_SUCCESS);
    if (StartDocPrinterA(printer, 1, reinterpret_cast<BYTE*>(&document)) == 0) {
        return call_failed(result::not_started, message::not_started);
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - sent, 64 * 1024));
        SetLastError(ERROR_SUCCESS);
        if (!WritePrinter(printer, const_cast<char*>(bytes.data() + sent), chunk, &written) || written == 0) {
            const Outcome o = call_failed(result::write_failed, message::text_failed);
            AbortPrinter(printer);
            return o;
        }
        sent += written;
    }
    // The spooler takes the job only now, as a whole.
    SetLastError(ERROR_SUCCESS);
    if (!EndDocPrinter(printer)) return call_failed(result::write_failed, message::not_taken);
    return {};
}

// The device context and the objects made for it, released in any case.
struct Surface {
    HDC dc = nullptr;
    HFONT font = nullptr;
    HPEN pen = nullptr;
    bool in_document = false;
    ~Surface() {
        if (dc == nullptr) return;
        if (in_document) AbortDoc(dc);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        if (font != nullptr) DeleteObject(font);
        if (pen != nullptr) DeleteObject(pen);
        DeleteDC(dc);
    }
};

host::PrintableArea area_of(HDC dc) {
    host::PrintableArea a;
    a.width = GetDeviceCaps(dc, HORZRES);
    a.height = GetDeviceCaps(dc, VERTRES);
    a.offset_x = GetDeviceCaps(dc, PHYSICALOFFSETX);
    a.offset_y = GetDeviceCaps(dc, PHYSICALOFFSETY);
    a.paper_width = GetDeviceCaps(dc, PHYSICALWIDTH);
    a.paper_height = GetDeviceCaps(dc, PHYSICALHEIGHT);
    a.dpi_x = GetDeviceCaps(dc, LOGPIXELSX);
    a.dpi_y = GetDeviceCaps(dc, LOGPIXELSY);
    return a;
}

// One line: its characters in their columns through the font, with the
// box-drawing characters left blank there and drawn as strokes instead, so
// that they join their neighbours whatever the font's glyphs look like.
void draw_line(const Surface& s, const host::PageLayout& layout, int baseline_offset, int row, const std::u32string& line) {
    const int top = layout.top + row * layout.line_height;
    std::wstring text;
    text.reserve(line.size());
    bool any_text = false;
    for (const char32_t c : line) {
        const bool box = host::is_box_drawing(c) || c > 0xFFFF;
        text += box ? L' ' : static_cast<wchar_t>(c);
        any_text = any_text || (!box && c != U' ');
    }
    if (any_text) {
        const std::vector<INT> advances(text.size(), layout.cell_width);
        ExtTextOutW(s.dc, layout.left, top + baseline_offset, 0, nullptr, text.data(), static_cast<UINT>(text.size()),
                    advances.data());
    }
    for (std::size_t column = 0; column < line.size(); ++column) {
        const int left = layout.left + static_cast<int>(column) * layout.cell_width;
        for (const host::Stroke& stroke : host::box_strokes(line[column], layout)) {
            MoveToEx(s.dc, left + stroke.x1, top + stroke.y1, nullptr);
            LineTo(s.dc, left + stroke.x2, top + stroke.y2);
        }
    }
}

Outcome print_drawn(const std::string& printer, const std::string& path, const std::string& bytes) {
    const std::vector<report::PrintedPage> pages = report::render_pages(bytes);
    if (pages.empty()) return failed(result::no_report, std::string(message::report_empty) + "\n" + path);
    std::size_t lines = 1;
    for (const auto& page : pages) lines = std::max(lines, page.lines.size());

    Surface s;
    SetLastError(ERROR_SUCCESS);
    s.dc = CreateDCA("WINSPOOL", printer.c_str(), nullptr, nullptr);
    if (s.dc == nullptr) return call_failed(result::not_started, message::not_started);
    const host::PageLayout layout = host::lay_out_page(area_of(s.dc), report::page_columns, lines);
    SetLastError(ERROR_SUCCESS);
    s.font = CreateFontW(-layout.font_height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
    s.pen = CreatePen(PS_SOLID, layout.pen_width, RGB(0, 0, 0));
    if (s.font == nullptr || s.pen == nullptr) return call_failed(result::not_started, message::not_started);
    SelectObject(s.dc, s.font);
    SelectObject(s.dc, s.pen);
    SetBkMode(s.dc, TRANSPARENT);
    SetTextColor(s.dc, RGB(0, 0, 0));
    SetTextAlign(s.dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    // The text's own height centred in its line.
    TEXTMETRICW metrics{};
    GetTextMetricsW(s.dc, &metrics);
    const int baseline_offset = (layout.line_height - (metrics.tmAscent + metrics.tmDescent)) / 2 + metrics.tmAscent;

    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = document_name_wide;
    SetLastError(ERROR_SUCCESS);
    if (StartDocW(s.dc, &document) <= 0) return call_failed(result::not_started, message::not_started);
    s.in_document = true;
    const int count = static_cast<int>(pages.size());
    for (int page = 1; page <= count; ++page) {
        const auto page_failed = [&] {
            const DWORD error = GetLastError();
            return failed(result::write_failed, message::page_failed(page, count), error);
        };
        const auto& lines_of_page = pages[static_cast<std::size_t>(page - 1)].lines;
        SetLastError(ERROR_SUCCESS);
        if (StartPage(s.dc) <= 0) return page_failed();
        for (std::size_t row = 0; row < lines_of_page.size(); ++row) {
            draw_line(s, layout, baseline_offset, static_cast<int>(row), lines_of_page[row]);
        }
        SetLastError(ERROR_SUCCESS);
        if (EndPage(s.dc) <= 0) return page_failed();
    }
    s.in_document = false;
    // The spooler takes the job only now, as a whole.
    SetLastError(ERROR_SUCCESS);
    if (EndDoc(s.dc) <= 0) return call_failed(result::write_failed, message::not_taken);
    return {};
}

// `printer` is set once the command is read, for the message.
Outcome spool(const char* command, std::string& printer) {
    if (command == nullptr) return failed(result::bad_command, message::garbled_request);
    const report::SpoolRead read = report::read_spool_command(command);
    if (!read.ok) return failed(result::bad_command, message::garbled_request);
    printer = read.job.printer;
    std::string bytes;
    if (Outcome o = read_report(read.job.file, bytes); o.answer != result::printed) return o;

    PrinterHandle handle;
    SetLastError(ERROR_SUCCESS);
    if (!OpenPrinterA(const_cast<char*>(printer.c_str()), &handle.handle, nullptr)) {
        return call_failed(result::no_printer, message::no_such_printer);
    }
    std::string driver, port;
    SetLastError(ERROR_SUCCESS);
    if (!driver_and_port(handle.handle, driver, port)) return call_failed(result::no_printer, message::no_such_printer);
    if (host::print_raw(read.job, driver, port)) return print_raw(handle.handle, bytes);
    return print_drawn(printer, read.job.file, bytes);
}

void tell(const std::string& printer, const Outcome& o) {
    const std::string first = printer.empty() ? message::not_printed : message::not_printed_on(printer);
    host::show_problem(host::with_system_words(first + "\n\n" + o.reason, o.error), message::caption);
}

}  // namespace

extern "C" std::int32_t __stdcall SpoolText(std::int32_t /*flags: reserved*/, const char* command) {
    // Nothing may leave through the caller's stdcall frame.
    std::string printer;
    Outcome o;
    try {
        o = spool(command, printer);
    } catch (const std::bad_alloc&) {
        // Shown from the constant text alone: there may be no room to make one.
        MessageBoxA(host::calling_thread_window(), message::out_of_memory, message::caption, MB_OK | MB_ICONEXCLAMATION);
        return result::out_of_memory;
    } catch (...) {
        o = failed(result::write_failed, message::unexpected);
    }
    if (o.answer == result::printed) return o.answer;
    try {
        tell(printer, o);
    } catch (...) {
        MessageBoxA(host::calling_thread_window(), message::not_printed, message::caption, MB_OK | MB_ICONEXCLAMATION);
    }
    return o.answer;
}
