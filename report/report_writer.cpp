#include "report/report_writer.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "common/number_format.h"
#include "common/number_text.h"
#include "worksheet/state.h"

namespace report {

namespace {

// Code page 437 box drawing.
constexpr char horizontal = '\xC4';
constexpr char branch_down = '\xC2';
constexpr char cross = '\xC5';
constexpr char branch_up = '\xC1';
constexpr std::string_view bar = "\xB3";
constexpr std::string_view mark = "\xFB";
constexpr std::string_view form_feed = "\x0C";

// ESC j 36: a reverse feed of one line, so that the date, the blank middle
// and the page number share one printed line.
constexpr std::string_view feed_back = "\x1B\x6A\x24";
// The printer's set-up, a line each at the top of every page: ESC k B and
// ESC " y; DC2, which ends condensed print; ESC " X.
constexpr std::string_view printer_setup[] = {"\x1B\x6B\x42\x1B\x22\x79", "\x12", "\x1B\x22\x58"};

constexpr int amount_width = 10;
constexpr int description_width = 20;

constexpr int page_width = 80;
constexpr int bar_column = 40;
constexpr int page_number_column = 72;
constexpr int title_column = 21;
// The column headings' check mark and "Amount", over each side's body.
constexpr int bank_mark_column = 25;
constexpr int bank_amount_heading_column = 32;
constexpr int book_mark_column = 66;
constexpr int book_amount_heading_column = 74;
constexpr int bank_description_column = 8;
constexpr int bank_amount_column = 29;
constexpr int book_key_column = 41;
constexpr int book_description_column = 48;
constexpr int book_amount_column = 71;

// Headings take 7 counted lines, page 1 one more for the ending balances.
constexpr int heading_lines = 7;
constexpr int totals_page_limit = lines_per_page - 6;  // the totals block needs this much room
constexpr int short_body_limit = lines_per_page - 25;

struct Run {
    TextSink* sink = nullptr;
    ReportHeading heading;
    int page = 0;
    int line_counter = 0;
    common::Cents check_total = 0;
    common::Cents other_bank_total = 0;
    common::Cents book_total = 0;
};

Run run;

// Amounts come from files and may be anything a 64-bit count holds; a sum
// that would leave that range stops at its edge rather than wrapping.
common::Cents plus(common::Cents a, common::Cents b) {
    common::Cents sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<common::Cents>::max() : std::numeric_limits<common::Cents>::min();
    }
    return sum;
}

common::Cents minus(common::Cents a, common::Cents b) {
    common::Cents difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        return b < 0 ? std::numeric_limits<common::Cents>::max() : std::numeric_limits<common::Cents>::min();
    }
    return difference;
}

void text(std::string_view bytes) { write_text(*run.sink, bytes); }
void tab(int column) { tab_to_column(*run.sink, column); }
void end() { end_line(*run.sink); }

void amount(common::Cents cents, std::string_view mask) {
    text(common::right_justify(common::format_cents(cents, mask), amount_width));
}

void rule(char centre) {
    std::string line(bar_column - 1, horizontal);
    line += centre;
    line.append(page_width - bar_column, horizontal);
    text(line);
    end();
}

// A bank entry counts as a check when its key starts with a non-zero number.
bool is_check(std::string_view key) { return common::read_number(key) != 0.0; }

bool printable(const EntryView& entry) { return entry.key != worksheet::ending_key && entry.amount != 0; }

// Key, description and amount, each at its column.
void entry_columns(const EntryView& entry, int description_column, int amount_column, std::string_view mask) {
    text(entry.key);
    tab(description_column);
    text(std::string_view(entry.description).substr(0, description_width));
    tab(amount_column);
    amount(entry.amount, mask);
}

// After each counted line: a new page once this one is full.
void count_line() {
    ++run.line_counter;
    if (run.line_counter > lines_per_page) write_page_heading();
}

void write_totals() {
    if (run.line_counter >= totals_page_limit) write_page_heading();
    // Fillers keep the totals low on the page; they are not counted.
    const int fillers = run.line_counter < short_body_limit ? short_body_limit - run.line_counter
                                                            : totals_page_limit - run.line_counter;
    for (int k = 0; k < fillers; ++k) {
        tab(bar_column);
        text(bar);
        end();
    }

    const common::Cents bank_adjusted =
        plus(plus(run.heading.bank_ending_balance, run.check_total), run.other_bank_total);
    const common::Cents book_adjusted = plus(run.heading.book_ending_balance, run.book_total);
    const std::string_view mask = common::report_mask;

    rule(cross);
    text("TOTAL OUTSTANDING CKS:");
    tab(bank_amount_column);
    amount(run.check_total, mask);
    tab(bar_column);
    text(bar);
    text("TOTAL BOOK ADJUSTMENTS:");
    tab(book_amount_column);
    amount(run.book_total, mask);
    end();

    text("TOTAL D.I.T. + ADJMTS:");
    tab(bank_amount_column);
    amount(run.other_bank_total, mask);
    tab(bar_column);
    text(bar);
    end();

    rule(cross);
    text("ADJUSTED BALANCE:");
    tab(bank_amount_column);
    amount(bank_adjusted, mask);
    tab(bar_column);
    text(bar);
    text("ADJUSTED BALANCE:");
    tab(book_amount_column);
    amount(book_adjusted, mask);
    end();

    // In whole cents "more than half a cent apart" is simply "not equal".
    if (bank_adjusted != book_adjusted) {
        tab(bar_column);
        text(bar);
        text("DIFFERENCE");
        tab(book_amount_column);
        amount(minus(bank_adjusted, book_adjusted), mask);
        end();
    }

    rule(branch_up);
    text(form_feed);
    end();
}

}  // namespace

void start_report(TextSink& sink, const ReportHeading& heading) {
    run = Run{};
    run.sink = &sink;
    run.heading = heading;
}

void write_page_heading() {
    if (run.sink == nullptr) return;
    ++run.page;
    run.line_counter = 0;

    if (run.page > 1) {
        text(form_feed);
        end();
    }
    for (const std::string_view setup : printer_setup) {
        text(setup);
        end();
    }

    text(feed_back);
    text(run.heading.date_text);
    end();
    tab(bar_column);
    text(feed_back);
    end();
    tab(page_number_column);
    text(feed_back);
    text("Page ");
    text(common::format_cents(static_cast<common::Cents>(run.page) * 100, common::page_mask));
    end();

    tab(title_column);
    text("B A N K    R E C O N C I L I A T I O N");
    end();

    const std::string account = "ACCOUNT: " + run.heading.account_text + " ";
    tab(static_cast<int>(common::round_half_even((static_cast<double>(page_width) - static_cast<double>(account.size())) / 2.0)));
    text(account);
    end();

    rule(branch_down);
    text("   PER BANK");
    tab(bar_column);
    text(bar);
    text("   PER BOOK");
    end();

    text("Key    Description");
    tab(bank_mark_column);
    text(mark);
    tab(bank_amount_heading_column);
    text("Amount");
    tab(bar_column);
    text(bar);
    text("Key    Description");
    tab(book_mark_column);
    text(mark);
    tab(book_amount_heading_column);
    text("Amount");
    end();
    rule(cross);
    run.line_counter = heading_lines;

    if (run.page == 1) {
        text("       ENDING BALANCE:");
        tab(bank_amount_column);
        amount(run.heading.bank_ending_balance, common::report_mask);
        tab(bar_column);
        text(bar);
        text("       ENDING BALANCE:");
        tab(book_amount_column);
        amount(run.heading.book_ending_balance, common::report_mask);
        end();
        run.line_counter = heading_lines + 1;
    }
}

void write_body(const EntrySource& source) {
    if (run.sink == nullptr) return;
    const int bank_count = source.count(source.context, worksheet::bank_side);
    const int book_count = source.count(source.context, worksheet::book_side);
    int j = 0;
    int i = 0;
    bool bank_done = false;
    bool book_done = false;
    EntryView entry;

    // Each pass takes the next printable bank entry (its line left open for a
    // book entry) and then the next printable book entry, which ends the line.
    // The side that runs out first leaves the other's entries lines of their own.
    while (!(bank_done && book_done)) {
        while (!bank_done) {
            ++j;
            if (j > bank_count) {
                bank_done = true;
                break;
            }
            if (!source.take(source.context, worksheet::bank_side, j, entry) || !printable(entry)) continue;
            entry_columns(entry, bank_description_column, bank_amount_column, common::report_mask);
            tab(bar_column);
            text(bar);
            if (is_check(entry.key)) {
                run.check_total = plus(run.check_total, entry.amount);
            } else {
                run.other_bank_total = plus(run.other_bank_total, entry.amount);
            }
            if (!book_done) break;
            end();
            count_line();
        }

        while (!book_done) {
            ++i;
            if (i > book_count) {
                // The bank entry just written waits for a book entry that never comes.
                if (i == book_count + 1 && !bank_done) {
                    end();
                    ++run.line_counter;
                }
                book_done = true;
                break;
            }
            if (!source.take(source.context, worksheet::book_side, i, entry) || !printable(entry)) continue;
            tab(book_key_column);
            entry_columns(entry, book_description_column, book_amount_column, common::report_book_mask);
            end();
            count_line();
            run.book_total = plus(run.book_total, entry.amount);
            break;
        }

        if (bank_done && book_done) break;
        if (run.line_counter > lines_per_page) write_page_heading();
    }
    write_totals();
    run.sink = nullptr;
}

int write_report(TextSink& sink, const ReportHeading& heading, const EntrySource& source) {
    start_report(sink, heading);
    write_page_heading();
    write_body(source);
    return run.page;
}

}  // namespace report
