/*
 * Pairs bank lines with the cash account's journal lines and hands each journal line out at most
 * once. Books gathers the lines and the range of dates; BookMatcher groups them by amount and
 * indexes them by check number when it is built. take and take_check then look for a free line and
 * pass it through mark_taken, which updates the records both searches rely on, while reversed only
 * looks. The tables all store positions in cash_lines, so its order ties them together.
 */
#include "matching/books.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "common/text.h"
#include "ledger/import.h"
#include "matching/applied.h"

namespace matching {

std::optional<statement::Date> journal_date(std::string_view reference) {
    // The length is tested before any figure is read. The order is month, day, year: 113026 is 30
    // November 2026.
    if (reference.size() != 6 || !statement::all_digits(reference)) return std::nullopt;
    const auto two = [&](std::size_t at) { return (reference[at] - '0') * 10 + (reference[at + 1] - '0'); };
    const int year = two(4);
    // As the statements' two-figure years: 1970-2069.
    return statement::make_date(year < 70 ? 2000 + year : 1900 + year, two(0), two(2));
}

int day_number(statement::Date date) {
    // Days from 1 March of year 0, so that a leap day ends its year.
    const int y = date.month <= 2 ? date.year - 1 : date.year;
    const int m = date.month <= 2 ? date.month + 9 : date.month - 3;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before the month: 0 for
    // March, 31 for April, 61 for May.
    return 365 * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + date.day - 1;
}

std::optional<statement::Date> deposit_key_date(std::string_view key, statement::Date near) {
    const auto letter = [&](std::size_t at, char upper) { return key[at] == upper || key[at] == upper + ('a' - 'A'); };
    // The size test has to come first, as letter() indexes the key unchecked. Small letters are
    // accepted too.
    if (key.size() != 6 || !letter(0, 'D') || !letter(1, 'P') || !statement::all_digits(key.substr(2))) return std::nullopt;
    const int month = (key[2] - '0') * 10 + (key[3] - '0');
    const int day = (key[4] - '0') * 10 + (key[5] - '0');
    const int target = day_number(near);
    std::optional<statement::Date> best;
    // The key has no year, so the closest of three is chosen: DP0102 near 30 December 2026 is 2
    // January 2027, 3 days off, not 362. On equal distances the year tried first stays, and a year
    // for which make_date gives nothing is passed over.
    for (const int year : {near.year, near.year - 1, near.year + 1}) {
        const auto date = statement::make_date(year, month, day);
        if (date && (!best || std::abs(day_number(*date) - target) < std::abs(day_number(*best) - target))) best = date;
    }
    return best;
}

namespace {

// The first date seen sets both ends; a missing date changes neither.
void widen(std::optional<statement::Date>& first, std::optional<statement::Date>& last, const std::optional<statement::Date>& date) {
    if (!date) return;
    if (!first || *date < *first) first = date;
    if (!last || *date > *last) last = date;
}

}  // namespace

// These three return views into the journal line's own text, so they must not be kept longer than
// that line.
std::string_view BookLine::journal() const { return common::trim_right_blanks(line->journal); }
std::string_view BookLine::check() const { return common::trim_blanks(line->check); }
std::string_view BookLine::description() const { return common::trim_right_blanks(line->description); }

Books::Books(std::vector<ledger::JournalLine> lines) : cash_lines(std::move(lines)) {
    // The range comes from the cash lines alone here, whereas books_of_open_account takes it from
    // all the journal lines it visits.
    for (const auto& l : cash_lines) widen(first, last, journal_date(l.reference));
}

Books books_of_open_account() {
    Books books;
    // The key is what the last successful account lookup left, so that lookup has to come before
    // this call.
    const std::string& cash = ledger::ledger_state().cash_account_key;
    ledger::visit_journal_lines([&](const ledger::JournalLine& l) {
        // Done before the account test, so that days with entries for other accounts only still
        // count as covered by the books.
        widen(books.first, books.last, journal_date(l.reference));
        if (l.account == cash) books.cash_lines.push_back(l);
        return true;
    });
    return books;
}

BookMatcher::BookMatcher(const Books& books) : books_(books) {
    const std::size_t n = books.cash_lines.size();
    dates_.reserve(n);
    taken_.assign(n, false);
    place_.assign(n, 0);
    std::vector<std::uint32_t> order(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        dates_.push_back(journal_date(books.cash_lines[i].reference));
        order[i] = i;
    }
    // Sorts by amount, then dated lines before undated ones, then by date. The stable sort keeps
    // the journal's order among equals, so of two alike lines the earlier record comes first.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const auto& la = books.cash_lines[a];
        const auto& lb = books.cash_lines[b];
        if (la.amount != lb.amount) return la.amount < lb.amount;
        if (dates_[a].has_value() != dates_[b].has_value()) return dates_[a].has_value();
        return dates_[a] && *dates_[a] < *dates_[b];
    });
    for (const std::uint32_t at : order) {
        const common::Cents amount = books.cash_lines[at].amount;
        // Equal amounts are neighbours after the sort, so comparing with the last group is enough.
        // The groups also end up in rising order, which the binary search in find() needs.
        if (by_amount_.empty() || by_amount_.back().first != amount) by_amount_.emplace_back(amount, OfAmount{});
        OfAmount& of = by_amount_.back().second;
        if (dates_[at]) {
            // The place counts within the dated or the undated list of the group; whether
            // dates_[at] is set tells which.
            place_[at] = static_cast<std::uint32_t>(of.dated.size());
            of.dated.push_back({day_number(*dates_[at]), at});
        } else {
            place_[at] = static_cast<std::uint32_t>(of.undated.size());
            of.undated.push_back(at);
        }
    }
    for (auto& [amount, of] : by_amount_) {
        const auto m = static_cast<std::uint32_t>(of.dated.size());
        // One slot more than there are lines: next uses slot m for the end, and previous uses slot
        // 0 for none before.
        of.next.resize(m + 1);
        of.previous.resize(m + 1);
        for (std::uint32_t i = 0; i <= m; ++i) of.next[i] = of.previous[i] = i;
        of.undated_next.resize(of.undated.size() + 1);
        for (std::uint32_t i = 0; i < of.undated_next.size(); ++i) of.undated_next[i] = i;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        // Lines with a blank check field are left out. The others are stored under check_key, so
        // 01044 and 1044 share one list, in journal order.
        const std::string check(common::trim_blanks(books.cash_lines[i].check));
        if (!check.empty()) by_check_[check_key(check)].push_back(i);
    }
}

BookLine BookMatcher::mark_taken(std::uint32_t at) {
    // Never null, as the constructor made a group for the amount of each cash line.
    OfAmount& of = *find(books_.cash_lines[at].amount);
    const std::uint32_t place = place_[at];
    if (dates_[at]) {
        // Taking place 2 sets next[2] to 3 and previous[3] to 2, because previous[p] speaks for
        // place p - 1. The line must still be free here.
        of.next[place] = place + 1;
        of.previous[place + 1] = place;
    } else {
        of.undated_next[place] = place + 1;
    }
    // Kept beside the links because take_check and left() ask about single lines and do not follow
    // them.
    taken_[at] = true;
    return match_of(at);
}

BookMatcher::OfAmount* BookMatcher::find(common::Cents amount) {
    const auto it = std::lower_bound(by_amount_.begin(), by_amount_.end(), amount, [](const auto& e, common::Cents a) { return e.first < a; });
    return it == by_amount_.end() || it->first != amount ? nullptr : &it->second;
}

// next[i] == i: place i is free (or the end); else a place after it.
std::uint32_t BookMatcher::free_after(std::vector<std::uint32_t>& next, std::uint32_t at) {
    // The first loop finds the free place; the second points each place passed straight at it,
    // which keeps later searches short. With next = {1, 2, 2}, starting from 0 returns 2 and
    // leaves next[0] at 2.
    std::uint32_t root = at;
    while (next[root] != root) root = next[root];
    while (next[at] != root) at = std::exchange(next[at], root);
    return root;
}

// previous[p] == p: place p - 1 is free (p == 0: none); else a p before it.
std::uint32_t BookMatcher::free_before(std::vector<std::uint32_t>& previous, std::uint32_t at) {
    // The same in the other direction: with places 0 and 1 taken, previous starts 0, 0, 1, and a
    // search from 2 ends at 0, meaning none.
    std::uint32_t root = at;
    while (previous[root] != root) root = previous[root];
    while (previous[at] != root) at = std::exchange(previous[at], root);
    return root;
}

std::optional<std::uint32_t> BookMatcher::nearest(OfAmount& of, int day) {
    const auto m = static_cast<std::uint32_t>(of.dated.size());
    if (m == 0) return std::nullopt;
    // The first place dated on or after the day. Lines of the same day therefore count as after,
    // at distance 0.
    const auto pos = static_cast<std::uint32_t>(
        std::lower_bound(of.dated.begin(), of.dated.end(), day, [](const Dated& d, int v) { return d.day < v; }) - of.dated.begin());
    const std::uint32_t after = free_after(of.next, pos);
    const std::uint32_t before = free_before(of.previous, pos);  // a place + 1
    std::optional<std::uint32_t> best;
    // One above the limit, so that the later line below also has to lie within books_days.
    int best_distance = books_days + 1;
    // The books' day before the bank's first: the books usually have it first.
    if (before > 0 && day - of.dated[before - 1].day <= books_days) {
        best = before - 1;
        best_distance = day - of.dated[before - 1].day;
    }
    // Strictly less, so a tie goes to the earlier line: for day 100, free lines on days 98 and 102
    // give 98 where the limit allows both.
    if (after < m && of.dated[after].day - day < best_distance) best = after;
    return best;
}

std::optional<BookLine> BookMatcher::take(common::Cents amount, statement::Date date, bool undated_too) {
    OfAmount* of = find(amount);
    if (!of) return std::nullopt;
    if (const auto place = nearest(*of, day_number(date))) return mark_taken(of->dated[*place].at);
    if (!undated_too) return std::nullopt;
    // Undated lines are used only when no dated one is near enough, and in journal order. A place
    // equal to the list's size means all of them are taken.
    const std::uint32_t place = free_after(of->undated_next, 0);
    if (place < of->undated.size()) return mark_taken(of->undated[place]);
    return std::nullopt;
}

std::optional<BookLine> BookMatcher::take_check(std::string_view check) {
    const auto found = by_check_.find(check_key(check));
    if (found == by_check_.end()) return std::nullopt;
    // Neither amount nor date is compared: the first free line with this check number is taken,
    // and a caller that cares has to compare them itself.
    for (const std::uint32_t at : found->second) {
        if (!taken_[at]) return mark_taken(at);
    }
    return std::nullopt;
}

std::optional<BookLine> BookMatcher::reversed(common::Cents amount, statement::Date date) {
    // The negative of the smallest 64-bit value does not fit, so negating it below would overflow.
    if (amount == INT64_MIN) return std::nullopt;
    OfAmount* of = find(-amount);
    if (!of) return std::nullopt;
    // Uses match_of and not mark_taken, so the line stays free and a later call can return it
    // again.
    if (const auto place = nearest(*of, day_number(date))) return match_of(of->dated[*place].at);
    return std::nullopt;
}

bool BookMatcher::covers(statement::Date date) const {
    // Both end days count as covered. Without a single dated line there is no range, and the
    // answer is false.
    return books_.first && books_.last && *books_.first <= date && date <= *books_.last;
}

std::vector<const ledger::JournalLine*> BookMatcher::left() const {
    std::vector<const ledger::JournalLine*> out;
    for (std::size_t i = 0; i < taken_.size(); ++i) {
        // Points into cash_lines, so the result holds only while that vector stays unchanged.
        // Lines come in journal order, undated ones included.
        if (!taken_[i]) out.push_back(&books_.cash_lines[i]);
    }
    return out;
}

}  // namespace matching
