// The window itself: how it is built, where it stands, what its boxes let
// through, its help texts, and the start and end of a call.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/controls.h"
#include "tests/wine/checks.h"
#include "tests/wine/fixtures.h"
#include "tests/wine/gui.h"
#include "tests/wine/scenarios.h"
#include "tests/wine/session.h"

namespace scenarios {

namespace {

using namespace controls;
using namespace wine_tests;
using fixtures::line;
using session::Call;

// True when every bit of `wanted` is set, not just one of them. So `!has(bits, A | B)` would
// already hold with only A missing; to show that several bits are all absent, negate one bit at a
// time or mask them directly, as check_frame does.
bool has(LONG_PTR bits, LONG_PTR wanted) { return (bits & wanted) == wanted; }

// Window class names come back in whatever case they were registered with, so they are compared in
// lower case. The cast to unsigned char keeps tolower within the values it is defined for when
// char is signed.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One expected control. It is found by its place among the main window's children, because some
// ids, such as frame_line, belong to more than one control.
struct Placed {
    int number;  // 1-based creation position
    int id;
    // In lower case, since check_controls passes the real class name through lower() first.
    const char* window_class;
    // An empty string means the text is not compared, not that it has to be empty.
    const char* text;
    int x, y, width, height;  // dialog units; height 0: not compared (list boxes fit whole rows)
};

// A sample of the layout across every kind of control, as the user sees it.
constexpr Placed placed[] = {
    {1, bank_list, "listbox", "", 5, 27, 219, 0},
    {2, book_list, "listbox", "", 234, 27, 219, 0},
    {3, list_header_bitmap, "static", "", 6, 15, 217, 12},
    {7, frame_line, "static", "", 0, 0, 470, 1},
    {8, frame_line, "static", "", 37, 14, 1, 13},
    {13, bank_description_caption, "static", "Description", 44, 17, 120, 10},
    {18, side_frame, "button", "Per Bank", 5, 3, 219, 168},
    {23, entry_header_bitmap, "static", "", 245, 183, 196, 12},
    {38, balance_caption, "static", "Adjusted Balance:", 44, 150, 100, 10},
    {41, book_balance, "static", "", 416, 150, 35, 10},
    {42, bank_key_box, "edit", "", 13, 195, 36, 12},
    {47, book_amount_box, "edit", "", 392, 195, 50, 12},
};

// One expected menu item. A command of 0 is what marks a separator in check_menus; the empty
// caption alone does not.
struct MenuRow {
    // Both count from 0; the popup number also indexes the `popups` names in check_menus.
    int popup, position;
    const char* caption;  // empty for a separator
    int command;
};
// The rows per popup, 5, 3 and 4, are repeated as `items` in check_menus; a row added here needs
// the count there raised too.
constexpr MenuRow menu_rows[] = {
    {0, 0, "Print &Reconcilliation", commands::print_reconciliation},
    {0, 1, "", 0},
    {0, 2, "&Change Bank Account", commands::change_bank_account},
    {0, 3, "", 0},
    {0, 4, "E&xit", commands::exit_module},
    {1, 0, "Enter Ending Balance per Bank", commands::bank_ending_balance},
    {1, 1, "Enter Ending Balance per Book", commands::book_ending_balance},
    {1, 2, "Update Bank side From GL transactions", commands::update_bank_side},
    {2, 0, "&Contents - Processing", commands::help_contents},
    {2, 1, "&Quick Help", commands::quick_help},
    {2, 2, "", 0},
    {2, 3, "&About", commands::about},
};

// Reads by position, which also reaches the bar's popups and the separators. The buffer starts
// zeroed, so a failed read gives an empty string, and a caption is cut after 127 characters.
std::string menu_text(HMENU menu, int position) {
    char text[128] = {};
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

// Checks the bar and the item counts first, then each row of menu_rows, so an extra or missing
// item shows up as a wrong count even when the listed rows match.
void check_menus(HWND main) {
    HMENU bar = GetMenu(main);
    check(bar != nullptr, "the window has a menu bar");
    if (bar == nullptr) return;
    expect_number(GetMenuItemCount(bar), 3, "menu bar popups");
    const char* popups[] = {"&File", "&Edit", "&Help"};
    const int items[] = {5, 3, 4};
    for (int p = 0; p < 3; ++p) {
        expect_text(menu_text(bar, p), popups[p], "menu bar item " + std::to_string(p + 1));
        expect_number(GetMenuItemCount(GetSubMenu(bar, p)), items[p], std::string(popups[p]) + " items");
    }
    for (const MenuRow& r : menu_rows) {
        HMENU popup = GetSubMenu(bar, r.popup);
        const std::string where = std::string(popups[r.popup]) + " item " + std::to_string(r.position + 1);
        const bool separator = (GetMenuState(popup, static_cast<UINT>(r.position), MF_BYPOSITION) & MF_SEPARATOR) != 0;
        // Works both ways: a row with command 0 must be a separator, and any other row must not be
        // one.
        check(separator == (r.command == 0), where + (r.command == 0 ? " is a separator" : " is not a separator"));
        if (r.command == 0) continue;
        expect_text(menu_text(popup, r.position), r.caption, where + " caption");
        // GetMenuItemID gives all bits set for an item without a command of its own; the cast to
        // int makes that read as -1 in the message.
        expect_number(static_cast<int>(GetMenuItemID(popup, r.position)), r.command, where + " command");
    }
}

// `bitmaps` says which of the two builds to expect: 47 controls, or 43 once the four header strips
// (#3, #4, #22 and #23) are left out. The table, style, font and limit checks run for the full
// build alone.
void check_controls(HWND main, bool bitmaps) {
    const std::vector<HWND> children = gui::children_of(main);
    expect_number(static_cast<long long>(children.size()), bitmaps ? 47 : 43, "controls in the main window");
    if (!bitmaps) {
        // The low style bits mean something different in each window class, so a control counts as
        // a bitmap only if it is also a static.
        for (HWND c : children) {
            check((GetWindowLongPtrA(c, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP || lower(gui::class_of(c)) != "static",
                  "no header bitmap at 8 bits per pixel");
        }
        // Everything after the second pair of bitmaps moves up four places.
        HWND thirty_seventh = children.size() >= 37 ? children[36] : nullptr;
        // The book balance is #41 in `placed`; less the four strips it is #37, which is
        // children[36]. With too few children 0 is reported instead of reading past the end.
        expect_number(thirty_seventh ? GetDlgCtrlID(thirty_seventh) : 0, book_balance, "the 37th control without bitmaps");
        return;
    }
    // Everything below finds controls by position. One missing child would shift all the later
    // ones, and a short list would be read past its end, so a wrong count, already reported above,
    // ends the checks here.
    if (children.size() != 47) return;
    for (const Placed& p : placed) {
        HWND c = children[static_cast<std::size_t>(p.number - 1)];
        const std::string what = "control #" + std::to_string(p.number);
        expect_number(GetDlgCtrlID(c), p.id, what + " number");
        expect_text(lower(gui::class_of(c)), p.window_class, what + " class");
        if (p.text[0] != '\0') expect_text(gui::text_of(c), p.text, what + " text");
        // The book balance moves left on a screen exactly 640 pixels wide.
        const int x = p.id == book_balance && GetSystemMetrics(SM_CXSCREEN) == 640 ? 396 : p.x;
        // The table is in dialog units and the real rectangle in pixels, so the expected one is
        // converted through the main window before the two are compared.
        const RECT want = gui::dialog_units(main, x, p.y, p.width, p.height);
        const RECT got = gui::client_rect_in_parent(c);
        // A height of 0 drops the bottom edge alone; left, top and right must still match to the
        // pixel.
        const bool same = got.left == want.left && got.top == want.top && got.right == want.right &&
                          (p.height == 0 || got.bottom == want.bottom);
        check(same, what + " rectangle: expected " + std::to_string(want.left) + "," + std::to_string(want.top) + "-" +
                        std::to_string(want.right) + "," + std::to_string(want.bottom) + ", got " + std::to_string(got.left) +
                        "," + std::to_string(got.top) + "-" + std::to_string(got.right) + "," + std::to_string(got.bottom));
    }

    HWND bank = session::control(main, bank_list);
    const LONG_PTR list_style = GetWindowLongPtrA(bank, GWL_STYLE);
    // The scroll-bar bits follow whether the bars are shown at the moment, so only the list's own bits.
    check(has(list_style, LBS_USETABSTOPS | LBS_NOTIFY), "list box tab stops and notifications");
    // Two separate tests, so that each bit must be absent by itself.
    check(!has(list_style, WS_TABSTOP) && !has(list_style, LBS_SORT), "list box neither a Tab stop nor sorted");
    check(has(GetWindowLongPtrA(bank, GWL_EXSTYLE), WS_EX_CLIENTEDGE), "list box sunken edge");
    HWND key = session::control(main, bank_key_box);
    const LONG_PTR edit_style = GetWindowLongPtrA(key, GWL_STYLE);
    check(has(edit_style, WS_TABSTOP | ES_AUTOHSCROLL) && !has(edit_style, WS_BORDER), "text box Tab stop, scrolling, no border");
    check(has(GetWindowLongPtrA(key, GWL_EXSTYLE), WS_EX_CLIENTEDGE), "text box sunken edge");
    check(has(GetWindowLongPtrA(children[12], GWL_STYLE) & SS_TYPEMASK, SS_CENTER), "\"Description\" header centred");
    // The indexes count from 0: children[4] is control #5, children[7] is #8 and children[17] is
    // #18, the "Per Bank" frame. The type within the mask is a number rather than a set of flags,
    // so it is compared for equality.
    check((GetWindowLongPtrA(children[4], GWL_STYLE) & SS_TYPEMASK) == SS_ETCHEDFRAME, "etched line");
    check((GetWindowLongPtrA(children[7], GWL_STYLE) & SS_TYPEMASK) == SS_BLACKFRAME, "black line");
    check((GetWindowLongPtrA(children[17], GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX, "group box");

    // Fonts are compared by handle, so another font of the same look would not pass. The stock
    // font's handle can be compared directly with what WM_GETFONT returns.
    const auto fixed = reinterpret_cast<LRESULT>(GetStockObject(ANSI_FIXED_FONT));
    const LRESULT window_font = SendMessageA(main, WM_GETFONT, 0, 0);
    for (const int id : {bank_list, book_list, bank_amount_box, book_amount_box}) {
        check(SendMessageA(session::control(main, id), WM_GETFONT, 0, 0) == fixed, "fixed-pitch font in " + std::to_string(id));
    }
    // Measured against whatever font the main window itself reports, so this holds whichever font
    // that is.
    for (const int id : {bank_key_box, bank_description_box, book_key_box, book_description_box, bank_balance}) {
        check(SendMessageA(session::control(main, id), WM_GETFONT, 0, 0) == window_font, "window font in " + std::to_string(id));
    }
    // The first element names the pair type and the braces after it follow. These limits are the
    // ones key_limits tries by typing one character more.
    for (const auto& [id, limit] :
         {std::pair{bank_key_box, 6}, {bank_description_box, 30}, {book_key_box, 6}, {book_description_box, 30}}) {
        expect_number(SendMessageA(session::control(main, id), EM_GETLIMITTEXT, 0, 0), limit, "text limit of " + std::to_string(id));
    }
    // Asks only for more than a description's 30, not for one exact default. key_limits types 62
    // characters into this box and expects to find them all.
    check(SendMessageA(session::control(main, bank_amount_box), EM_GETLIMITTEXT, 0, 0) > 30,
          "the bank amount box keeps the default limit");
    for (const int id : {bank_list, book_list}) {
        expect_number(SendMessageA(session::control(main, id), LB_GETHORIZONTALEXTENT, 0, 0), 360,
                      "horizontal extent of " + std::to_string(id));
    }
    // Indexes from 0 of the two pairs of strips, controls #3, #4, #22 and #23; the messages add 1
    // to give the control's number.
    for (const int at : {2, 3, 21, 22}) {
        HWND strip = children[static_cast<std::size_t>(at)];
        // STM_GETIMAGE hands out the control's own bitmap, so it is not deleted here.
        auto image = reinterpret_cast<HBITMAP>(SendMessageA(strip, STM_GETIMAGE, IMAGE_BITMAP, 0));
        BITMAP b{};
        // GetObjectA returns the number of bytes it filled in. If it fails, `b` stays zeroed and
        // the size check below fails as well.
        check(image != nullptr && GetObjectA(image, sizeof b, &b) == sizeof b, "header bitmap #" + std::to_string(at + 1) + " has its image");
        const RECT r = gui::client_rect_in_parent(strip);
        check(b.bmWidth == r.right - r.left && b.bmHeight == r.bottom - r.top,
              "header bitmap #" + std::to_string(at + 1) + " loaded at the control's size");
    }
}

// The column captions are drawn without a background of their own: beside
// the short "Key" the header strip shows through, not the window's grey.
void check_transparent_captions(HWND main) {
    // The check reads pixels from the screen itself, so the window has to be painted and uncovered
    // at that moment. The redraw is forced first, and the pause gives it time to reach the
    // display.
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pause_ms(300);
    // The device context of the whole screen, hence the screen coordinates below. It has to be
    // given back with ReleaseDC after the loop.
    HDC screen = GetDC(nullptr);
    for (const int id : {bank_key_caption, book_key_caption}) {
        // For a caption reaching from x 100 to 140 the pixel read is at 100 + 3 * 40 / 4 = 130,
        // halfway down its height.
        const RECT r = gui::screen_rect(session::control(main, id));
        // Three quarters across: past the text, short of the column divider.
        const COLORREF c = GetPixel(screen, r.left + 3 * (r.right - r.left) / 4, (r.top + r.bottom) / 2);
        const int red = GetRValue(c), green = GetGValue(c), blue = GetBValue(c);
        char seen[64];
        std::snprintf(seen, sizeof seen, " (saw %02X%02X%02X)", red, green, blue);
        // Blue above red rules out any neutral grey, whose channels are equal, and blue above 0xB0
        // asks for a light shade. The comparison with COLOR_3DFACE covers a colour scheme whose
        // window face is bluish itself. The colour seen goes into the message.
        check(c != CLR_INVALID && blue > red && blue > 0xB0 && c != GetSysColor(COLOR_3DFACE),
              "the strip shows through caption " + std::to_string(id) + seen);
    }
    ReleaseDC(nullptr, screen);
}

void check_frame(HWND main, const std::string& directory) {
    const LONG_PTR style = GetWindowLongPtrA(main, GWL_STYLE);
    check(has(style, WS_CAPTION | WS_SYSMENU), "title bar with the system menu");
    // Masked directly, because none of the three bits may be set; `!has` would be content with one
    // of them missing.
    check(!(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)), "no minimize or maximize box, fixed size");
    check(GetWindow(main, GW_OWNER) == nullptr, "no owner window");
    expect_text(gui::text_of(main), "Bank Reconcilliation (" + directory + ")", "caption");
    RECT client{};
    GetClientRect(main, &client);
    const RECT full = gui::dialog_units(main, 0, 0, 470, 255);
    // A client rectangle starts at 0,0, so its right edge is its width.
    expect_number(client.right, full.right, "client width, 470 dialog units");
    const int menu_bar = GetSystemMetrics(SM_CYMENU);
    // The menu bar takes its height out of the client area, and the check leaves room for up to
    // two bar heights. With a full height of 510 pixels and a bar of 19, heights from 472 to 509
    // pass.
    check(client.bottom < full.bottom && client.bottom >= full.bottom - 2 * menu_bar,
          "client height: 255 dialog units less the menu bar, got " + std::to_string(client.bottom) + " of " +
              std::to_string(full.bottom));
    check(SendMessageA(main, WM_GETICON, ICON_SMALL, 0) != 0, "small icon set");
    check(SendMessageA(main, WM_GETICON, ICON_BIG, 0) == 0, "only the small icon set");
}

// The picker as drawn from its description, then the chosen account's two
// sides and balances; leaving writes them back in line order.
void choose_account() {
    const std::string dir = standard_folder("choose_account");
    Call call;
    session::start(call, dir);
    HWND picker = session::wait_picker(call);
    HWND list = GetDlgItem(picker, picker_list);
    // Compared letter for letter, spelling and both tabs included.
    expect_text(gui::text_of(GetDlgItem(picker, picker_label)), "Number\t\tDesctiption", "picker label");
    expect_rows(gui::rows_of(list),
                {fixtures::picker_line("1010", "Cash in Bank - Operating"), fixtures::picker_line("1020", "Cash in Bank - Payroll"),
                 fixtures::picker_line("5000", "Office Expense")},
                "picker lines, deleted account left out");
    expect_text(gui::text_of(GetDlgItem(picker, picker_ok)), "&OK", "picker OK button");
    expect_text(gui::text_of(GetDlgItem(picker, picker_cancel)), "&Cancel", "picker Cancel button");
    check(SendMessageA(list, WM_GETFONT, 0, 0) == reinterpret_cast<LRESULT>(GetStockObject(ANSI_FIXED_FONT)),
          "picker list in the fixed-pitch font");
    expect_number(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), 250, "picker list horizontal extent");
    // A template's position places the client area, the frame around it.
    POINT client{0, 0};
    // Turns the client area's own 0,0 into its place on the screen, which leaves the title bar and
    // frame out of the comparison.
    ClientToScreen(picker, &client);
    // The height is the list's 42 units plus 32 for the rest of the picker, 74 in all.
    const RECT origin = gui::dialog_units(picker, 40, 30, 150, 42 + 32);
    check(client.x == origin.left && client.y == origin.top,
          "picker at 40,30 dialog units: expected " + std::to_string(origin.left) + "," + std::to_string(origin.top) + ", got " +
              std::to_string(client.x) + "," + std::to_string(client.y));
    RECT size{};
    GetClientRect(picker, &size);
    check(size.right == origin.right - origin.left && size.bottom == origin.bottom - origin.top, "picker 150 by 74 dialog units");
    const RECT list_at = gui::client_rect_in_parent(list);
    const RECT list_want = gui::dialog_units(picker, 5, 12, 140, 42);
    // The bottom edge is left out, as for the list boxes in `placed`, whose height is fitted to
    // whole rows.
    check(list_at.left == list_want.left && list_at.top == list_want.top && list_at.right == list_want.right,
          "picker list at 5,12, 140 wide");

    // The last two arguments are the numbers of lines on the bank and the book side, 3 and 2 for
    // account 1010.
    HWND main = session::pick_account(call, 1, 3, 2);
    expect_rows(session::rows(main, bank_list), bank_1010(), "bank rows");
    expect_rows(session::rows(main, book_list), book_1010(), "book rows");
    expect_text(session::text(main, bank_balance), bank_1010_balance, "bank adjusted balance");
    expect_text(session::text(main, book_balance), book_1010_balance, "book adjusted balance");
    // The call has to end before the files are compared, since both sides are written on leaving.
    session::exit_by_menu(call, main);
    expect_side_files(dir, "BA", "1010", bank_1010());
    expect_side_files(dir, "BO", "1010", book_1010());
}

// Layout, window frame and menus; Escape does nothing; the close box command ends the call.
void layout() {
    const std::string dir = standard_folder("layout");
    Call call;
    session::start(call, dir);
    HWND picker = session::wait_picker(call);
    HWND main = session::main_window(call);
    // A modal dialog disables its owner while it runs. The picker has no owner, as the next check
    // shows, so the main window has to stay enabled.
    check(IsWindowEnabled(main) != FALSE, "the main window stays enabled while the picker is shown");
    check(GetWindow(picker, GW_OWNER) == nullptr, "the picker has no owner window");
    main = session::pick_account(call, 1, 3, 2);
    check_frame(main, dir);
    // Expects the header bitmaps without asking, so this scenario needs a screen of more than 8
    // bits per pixel; low_colour works out which build to expect from the screen.
    check_controls(main, true);
    check_transparent_captions(main);
    check_menus(main);

    // Dialog keyboard handling turns Escape into a Cancel command, which must not close this
    // window.
    gui::press(VK_ESCAPE);
    // Nothing is meant to happen, so there is no event to wait for; the pause gives a wrongly
    // closing window time to go.
    pause_ms(400);
    check(IsWindowVisible(main) != FALSE, "Escape leaves the window open");
    // Puts the focus inside the main window, so that Alt+F4 reaches it and no other window.
    gui::click_window(session::control(main, bank_key_box));
    gui::press_with(VK_MENU, VK_F4);
    gui::wait_gone(main, "the window closing on Alt+F4");
    expect_number(session::wait_return(call), 0, "RECONCILE's result");
    // Closing by Alt+F4 must leave the bank side written with the same lines as before, just as
    // leaving by the menu does.
    expect_side_files(dir, "BA", "1010", bank_1010());
}

// The 43-control window of a display of 8 bits per pixel or fewer.
void low_colour() {
    const std::string dir = standard_folder("low_colour");
    Call call;
    HWND main = open_1010(call, dir);
    // A context made by CreateDCA is ended with DeleteDC, not ReleaseDC. If it cannot be made, the
    // depth stays 0 and the 43-control window is expected.
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    const int depth = dc ? GetDeviceCaps(dc, BITSPIXEL) : 0;
    if (dc) DeleteDC(dc);
    // A colour_depth of 0 means the run states none, and the comparison is skipped; otherwise it
    // shows that the screen really has the depth the run asked for.
    if (expected().colour_depth != 0) expect_number(depth, expected().colour_depth, "bits per pixel of the screen");
    // The screen's real depth picks the expected build: 8 bits gives 43 controls, 16 or more gives
    // 47. The scenario can therefore run on any screen.
    check_controls(main, depth > 8);
    session::exit_by_menu(call, main);
}

// Where the window stands: top-left on screens up to 800 pixels wide, centred
// beyond; the book balance at x 396 on a screen of exactly 640.
void placement() {
    const std::string dir = standard_folder("placement");
    Call call;
    HWND main = open_1010(call, dir);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // As with the colour depth, 0 means that no width is stated for this run.
    if (expected().screen_width != 0) expect_number(width, expected().screen_width, "screen width");
    const RECT r = gui::screen_rect(main);
    // Goes into each message below, so that a failure shows the window's rectangle and the
    // screen's width.
    const std::string at = " (window at " + std::to_string(r.left) + "," + std::to_string(r.top) + "-" +
                           std::to_string(r.right) + "," + std::to_string(r.bottom) + ", screen " + std::to_string(width) +
                           " wide)";
    if (width <= 800) {
        check(r.left == 0 && r.top == 0, "top-left corner" + at);
    } else {
        // A window wider than the screen is kept from running off its left edge.
        const LONG x = std::max(0L, (width - (r.right - r.left)) / 2), y = std::max(0L, (height - (r.bottom - r.top)) / 2);
        // One pixel either way allows for rounding. On a screen 1024 wide a window of 764 belongs
        // at (1024 - 764) / 2 = 130, so 129 to 131 passes. The last condition turns down the
        // top-left corner, which is the narrow screens' place.
        check(std::abs(r.left - x) <= 1 && std::abs(r.top - y) <= 1 && (r.left != 0 || r.top != 0), "centred" + at);
    }
    const RECT book = gui::client_rect_in_parent(session::control(main, book_balance));
    // The same numbers as row 41 of `placed` and the 640-pixel case in check_controls; a change to
    // the layout has to be made in both.
    const RECT want = gui::dialog_units(main, width == 640 ? 396 : 416, 150, 35, 10);
    expect_number(book.left, want.left, "x of the book balance in pixels" + at);
    session::exit_by_menu(call, main);
}

// The limits refuse typing: the 7th character of a key, the 31st of a description.
void key_limits() {
    const std::string dir = standard_folder("key_limits");
    Call call;
    HWND main = open_1010(call, dir);
    // Exactly 31 characters, one over the description limit, so substr(0, 30) drops just the last
    // "!".
    const std::string long_text = "Thirty-one characters of text!!";
    struct Limit {
        int box;
        std::string typed, kept;
    };
    // The rows stand in Tab order. The loop clicks into no box but relies on each Tab to bring it
    // to the next row's box. The amount row types 62 characters and expects all of them kept.
    const Limit limits[] = {
        {bank_key_box, "1234567", "123456"},
        {bank_description_box, long_text, long_text.substr(0, 30)},
        {bank_amount_box, long_text + long_text, long_text + long_text},
        {book_key_box, "ABCDEFG", "ABCDEF"},
        {book_description_box, long_text, long_text.substr(0, 30)},
    };
    gui::click_window(session::control(main, bank_key_box));
    gui::wait_focus(call.thread_id, bank_key_box, "clicking into the bank key box");
    for (const Limit& l : limits) {
        gui::type(l.typed);
        // Tab is queued behind the characters: once the focus moved, all of them were offered.
        gui::press(VK_TAB);
        // Takes the next box's id to be one higher, also across from the bank amount box to the
        // book key box; renumbering the controls would break this.
        gui::wait_focus(call.thread_id, l.box + 1, "Tab out of " + std::to_string(l.box));
        expect_text(session::text(main, l.box), l.kept, "text box " + std::to_string(l.box) + " after typing");
    }
    // The loop ends with the focus in the book amount box, the last of the six, so one more Tab
    // has to wrap around.
    gui::press(VK_TAB);
    gui::wait_focus(call.thread_id, bank_key_box, "Tab from the last box back to the first");
    session::exit_by_menu(call, main);
}

// Fills a line with spaces up to 70 characters: "Print recon is in the File menu." has 32 and gets
// 38 more. The size is tested before subtracting because the unsigned difference would wrap around
// for a longer line, which is returned as it is.
std::string padded(const std::string& text) { return text + std::string(text.size() < 70 ? 70 - text.size() : 0, ' '); }

// Builds the expected page from two runs of lines: the first taken as they stand, the second
// padded with spaces. The text is compared exactly, so trailing spaces and the line break after
// the last line count too.
std::string quick_help_text() {
    const char* plain[] = {
        "Double Click an item in the listbox to delete that record.",
        "To Edit an existing entry, you can Click then Right click an item",
        "in the listbox. The entry will be put in the textboxes.",
        "For new records, enter a key, description, and amount pressing Enter",
        "in the amount textbox to write the record.",
        "The 'KEY' is a check number for checks or user defined code for",
        "other entries. We suggest using DPmmdd for deposits where mmdd",
        "is the month and day.",
    };
    // Lines to be padded to 70. The one ending in "entered, " is already 70 long with its trailing
    // space, so it gains nothing.
    const char* filled[] = {
        "Enter ending balances by choosing from the edit menu.",
        "The key for ending balances will be supplied and the description,",
        "then just enter the amount. The Ending balance per book defaults",
        "to the current value in the cash account you chose.",
        "To check what the bank deducted for a check against what was entered, ",
        "use the check key, an appropriate description, and in the amount field",
        "(textbox) use / plus the amount the bank deducted. If there is a",
        "difference, that difference will be put on the book side as an",
        "adjustment.",
        "",
        "Print recon is in the File menu.",
        "",
        "There is no longer a close period/purge option. Files are rewritten",
        "every time you exit the program.",
        "",
        "Keys are limited to 6 alphanumeric characters.",
    };
    std::string text;
    for (const char* l : plain) text += std::string(l) + "\r\n";
    // An empty entry becomes a bare line break; it is not filled with 70 spaces.
    for (const char* l : filled) text += (l[0] == '\0' ? std::string() : padded(l)) + "\r\n";
    return text;
}

// Quick Help's page and the About box, each ended by its OK button.
void help() {
    const std::string dir = standard_folder("help");
    Call call;
    HWND main = open_1010(call, dir);

    // "#32770" is the window class of dialogs, message boxes among them. Title and thread narrow
    // the search to this call's box.
    const gui::WindowQuery quick_help{"#32770", "Bank Reconciliation - Help", false, call.thread_id};
    // The menu numbers count from 0, as in menu_rows: popup 2 is Help, item 1 is Quick Help.
    gui::choose_menu(main, 2, 1, "Help, Quick Help", gui::window_shown(quick_help));
    HWND box = gui::wait_window(quick_help, "the Quick Help box");
    expect_text(gui::message_box_text(box), quick_help_text(), "Quick Help text");
    check(GetDlgItem(box, IDOK) != nullptr && GetDlgItem(box, IDCANCEL) == nullptr && GetDlgItem(box, IDYES) == nullptr,
          "Quick Help has only an OK button");
    gui::click_button(box, IDOK, "Quick Help's OK");
    // The next menu choice has to wait until this box is gone, since a message box holds up its
    // owner while it is open.
    gui::wait_gone(box, "Quick Help closing");

    const gui::WindowQuery about_box{"#32770", "KORVA Bank Reconcilliation", false, call.thread_id};
    gui::choose_menu(main, 2, 3, "Help, About", gui::window_shown(about_box));
    box = gui::wait_window(about_box, "the About box");
    const std::string about = gui::message_box_text(box);
    // rfind with position 0 tests for a prefix; whatever follows the first line is not compared.
    check(about.rfind("Bank Reconcilliation\r\n", 0) == 0, "About starts with the product line, got " + shown(about));
    gui::click_button(box, IDOK, "About's OK");
    gui::wait_gone(box, "About closing");
    session::exit_by_menu(call, main);
}

// Tells whether the window's thread is handling messages. WM_NULL asks for nothing and is answered
// as soon as the thread gets to it, so no answer within `ms` means it is busy or waiting.
bool responds(HWND window, UINT ms) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, ms, &ignored) != 0;
}

// Contents starts the help viewer and waits for it: meanwhile the main window
// does not respond; once the viewer is gone it does again.
void help_contents() {
    const std::string dir = standard_folder("help_contents");
    Call call;
    HWND main = open_1010(call, dir);
    // Wine's viewer finds no help file and says so in a box of its own.
    const gui::WindowQuery viewer_box{"#32770", "", true, 0, 0, true};
    gui::choose_menu(main, 2, 0, "Help, Contents - Processing", gui::window_shown(viewer_box));
    HWND viewer = gui::wait_window(viewer_box, "a window of the help viewer");
    // Half a second without an answer is taken as the sign that the window's thread is held up by
    // the viewer.
    check(!responds(main, 500), "the main window waits while the viewer is open");
    if (HWND ok = GetDlgItem(viewer, IDOK)) {
        gui::click_window(ok);
    } else {
        // For a viewer window without an OK button. The message is posted, not sent, so the test
        // does not wait on a window of another program.
        PostMessageA(viewer, WM_CLOSE, 0, 0);
    }
    // The viewer program may end some time after its window closes, so the question is repeated,
    // 200 ms at a time, for up to ten seconds.
    wait_for([&] { return responds(main, 200); }, "the main window responding after the viewer ended", 10000);
    // The viewer's window took the activation with it; the user clicks back in.
    gui::click_window(session::control(main, bank_key_box));
    gui::wait_focus(call.thread_id, bank_key_box, "clicking back into the main window");
    session::exit_by_menu(call, main);
}

// The host program leaves through the first picker: the call returns 0 and
// no worksheet file is created.
void host_cancels_picker() {
    // Starts from an empty folder and writes the ledger alone, so any worksheet file the host
    // created would show as an extra name in the final list.
    const std::string dir = fixtures::fresh_folder("host_cancels_picker");
    demo::write_ledger(dir, fixtures::standard_ledger());
    const std::vector<std::string> before = fixtures::files_in(dir);

    // Gives "<run folder>glhost.exe" "<dir>", each path in quotes so that a space does not split
    // it. It is a std::string so that CreateProcessA gets a buffer it may write to.
    std::string command = "\"";
    command.append(fixtures::run_folder()).append("glhost.exe\" \"").append(dir).append("\"");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION host{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &host)) {
        throw Stuck{"starting glhost.exe"};
    }
    // Searched by process id, since the picker belongs to the started host and not to a thread of
    // this program.
    HWND picker = gui::wait_window({"#32770", session::picker_select, false, 0, host.dwProcessId}, "the host's picker");
    gui::click_button(picker, picker_cancel, "the picker's Cancel");
    const bool ended = WaitForSingleObject(host.hProcess, 10000) == WAIT_OBJECT_0;
    // A value other than the expected 0, so that a failed query cannot pass for a good exit. A
    // host still running gives STILL_ACTIVE, which is not 0 either.
    DWORD code = 99;
    GetExitCodeProcess(host.hProcess, &code);
    // Only after the exit code was read, so the 1 given here does not hide what was seen. It keeps
    // a stuck host from staying on the screen into later scenarios.
    if (!ended) TerminateProcess(host.hProcess, 1);
    CloseHandle(host.hProcess);
    CloseHandle(host.hThread);
    // The checks come after the host has ended and its handles are closed, so the clean-up does
    // not hang on their outcome.
    check(ended, "the host exits after Cancel");
    expect_number(code, 0, "the host's exit code, RECONCILE's result");
    expect_rows(fixtures::files_in(dir), before, "files in the data folder");
}

// Cancel at the first picker writes nothing; a second call in the same loaded
// module then opens, shows only that account's lines and writes them back.
void second_call() {
    const std::string dir = standard_folder("second_call");
    // Read before the first call starts, to be compared byte for byte after Cancel; comparing the
    // lines alone would miss a rewrite in another form.
    const std::string bank_before = fixtures::file_bytes(dir + "\\BA1010");
    Call first;
    session::start(first, dir);
    HWND picker = session::wait_picker(first);
    // Selects an account before leaving, so that Cancel is tried with a line chosen and must still
    // open nothing.
    gui::click(gui::row_rect(GetDlgItem(picker, picker_list), 1));
    gui::click_button(picker, picker_cancel, "the picker's Cancel");
    // Waits for the first call to return before the second one starts on the same folder.
    expect_number(session::wait_return(first), 0, "first RECONCILE's result");
    expect_text(fixtures::file_bytes(dir + "\\BA1010"), bank_before, "the bank file after Cancel");

    Call second;
    session::start(second, dir);
    HWND main = session::pick_account(second, 1, 3, 2);
    expect_rows(session::rows(main, bank_list), bank_1010(), "bank rows in the second call");
    session::type_into(second, main, bank_key_box, "1500", "1500");
    // The first Enter goes from the key to the description, the second past the empty description
    // to the amount. That is why the expected line has "" as its description.
    gui::press(VK_RETURN);
    gui::press(VK_RETURN);
    gui::type("25.00");
    session::press_enter_expecting_focus(second, bank_key_box, "Enter writing the entry");
    std::vector<std::string> bank = bank_1010();
    // The new line belongs third among what are now four lines, not at the end.
    bank.insert(bank.begin() + 2, line("1500", "", "25.00"));
    session::wait_rows(main, bank_list, bank, "bank rows after the entry");
    session::exit_by_menu(second, main);
    expect_side_files(dir, "BA", "1010", bank);
    // The entry went to the bank side, so the book side has to come back with its lines unchanged.
    expect_side_files(dir, "BO", "1010", book_1010());
}

// What the module carries besides code: the icon PROGRAM, the 11 by 10
// 24-bit strip B1 in pale grey-blue shades, and its version block.
void module_resources() {
    const std::string path = fixtures::run_folder() + "ledgpair3.dll";
    // Opened as a data file, the module can be searched for resources without any of its code
    // being run.
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    check(module != nullptr, "the module opens as a data file");
    if (module == nullptr) return;
    check(FindResourceA(module, "PROGRAM", MAKEINTRESOURCEA(14)) != nullptr, "icon group PROGRAM");
    // Loaded without LR_SHARED, so the icon belongs to this function and is destroyed below.
    HICON icon = static_cast<HICON>(LoadImageA(module, "PROGRAM", IMAGE_ICON, 16, 16, 0));
    check(icon != nullptr, "PROGRAM loads as a small icon");
    if (icon != nullptr) DestroyIcon(icon);

    // LR_CREATEDIBSECTION keeps the bitmap in its stored format and its pixels readable. Without
    // it the bitmap would be turned into the screen's format, and both the 24-bit check and the
    // pixel loop would lose their ground.
    auto strip = static_cast<HBITMAP>(LoadImageA(module, "B1", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    DIBSECTION dib{};
    // GetObjectA fills a whole DIBSECTION only for a bitmap of that kind, so the size returned
    // also shows that bmBits can be used.
    check(strip != nullptr && GetObjectA(strip, sizeof dib, &dib) == sizeof dib, "bitmap B1");
    if (strip != nullptr) {
        expect_number(dib.dsBm.bmWidth, 11, "B1 width");
        expect_number(dib.dsBm.bmHeight, 10, "B1 height");
        expect_number(dib.dsBm.bmBitsPixel, 24, "B1 bits per pixel");
        const auto* bits = static_cast<const unsigned char*>(dib.dsBm.bmBits);
        bool pale_blue = bits != nullptr;
        // Rows are stepped by bmWidthBytes because each is padded to a multiple of four bytes: 11
        // pixels of 3 bytes make 33, stored as 36. One bad pixel clears `pale_blue`, and no
        // further row is read.
        for (int y = 0; pale_blue && y < dib.dsBm.bmHeight; ++y) {
            for (int x = 0; x < dib.dsBm.bmWidth; ++x) {
                const unsigned char* px = bits + y * dib.dsBm.bmWidthBytes + 3 * x;  // blue, green, red
                // Blue and red must each be at least 0xC0, and blue no lower than red: blue E0
                // with red D0 passes, blue C8 with red D0 does not. Green is not looked at.
                if (px[0] < 0xC0 || px[2] < 0xC0 || px[0] < px[2]) pale_blue = false;
            }
        }
        check(pale_blue, "B1 all pale grey-blue (light, blue at least red)");
        DeleteObject(strip);
    }
    FreeLibrary(module);

    DWORD ignored = 0;
    // A size of 0 means there is no version block; the buffer is then empty, and the `size > 0`
    // test below stops before it is used.
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    std::vector<char> block(size);
    // Will point into `block`, so it is good only as long as `block` lives and is not freed by
    // itself.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The order matters: each call needs the one before it to have succeeded, and && stops at the
    // first failure.
    const bool version = size > 0 && GetFileVersionInfoA(path.c_str(), 0, size, block.data()) &&
                         VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed != nullptr;
    check(version, "version information");
    if (version) check(fixed->dwFileType == VFT_DLL, "version information names a DLL");
}

}  // namespace

// The list is built on the first call and kept for the life of the program, so the reference
// returned stays valid.
const std::vector<Scenario>& window_scenarios() {
    // Apart from module_resources, which uses no data folder, each scenario names its folder after
    // itself, so a new entry needs a name of its own. The `false` sets low_colour apart in the
    // same way as the entries of two_host_scenarios, which run on a screen of their own.
    static const std::vector<Scenario> all = {
        {"module_resources", module_resources},
        {"choose_account", choose_account},
        {"layout", layout},
        {"placement", placement},
        {"low_colour", low_colour, false},
        {"key_limits", key_limits},
        {"help", help},
        {"help_contents", help_contents},
        {"host_cancels_picker", host_cancels_picker},
        {"second_call", second_call},
    };
    return all;
}

}  // namespace scenarios
