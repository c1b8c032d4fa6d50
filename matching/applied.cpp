/*
 * Gives each statement line an identity that can be compared across file formats, remembers the
 * identities already applied with their source, and checks a statement's opening balance against
 * the last ending. line_identities builds the keys; AppliedLines keeps one table by bank id and
 * one by content, and find tries the id first. check_opening uses neither table: its caller passes
 * in which lines were applied before.
 */
#include "matching/applied.h"

#include <unordered_map>
#include <tuple>

#include "common/ascii.h"

namespace matching {

namespace {

// What a line says, as two of the bank's formats both say it: letters and
// figures only, in capitals, at most 32 of them (OFX cuts its names there).
std::string text_key(std::string_view description) {
    std::string key;
    for (const char c : description) {
        if (key.size() == 32) break;
        const auto u = static_cast<unsigned char>(c);
        if (common::is_ascii_alphanumeric(c)) {
            key += common::ascii_upper(c);
        } else if (u >= 0x80) {
            // Bytes outside ASCII are kept without capitalising and count singly towards the 32,
            // so a two-byte UTF-8 letter uses up two.
            key += c;
        }
    }
    return key;
}

// Days since an epoch, for the distance between two dates.
long day_number(const statement::Date& d) {
    const int y = d.year - (d.month <= 2 ? 1 : 0);
    // Rounds down for negative years too: year -1 falls in era -1, not 0.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long of_era = y - era * 400;
    // Months count from March, so a leap day comes last in its year: March starts at day 0, April
    // at 31.
    const long of_year = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    return era * 146097 + of_era * 365 + of_era / 4 - of_era / 100 + of_year;
}

// More than a week between the last closing and this opening: a statement
// between them is missing.
constexpr long days_of_a_gap = 7;

}  // namespace

std::string check_key(std::string_view check) {
    if (!statement::all_digits(check)) return std::string(check);
    const auto first = check.find_first_not_of('0');
    // All zeros keep one figure, so 0000 becomes 0 and not an empty key.
    return first == std::string_view::npos ? "0" : std::string(check.substr(first));
}

std::vector<LineIdentity> line_identities(const statement::Statement& s) {
    std::vector<LineIdentity> out;
    out.reserve(s.lines.size());
    std::unordered_map<std::string, int> seen;
    seen.reserve(s.lines.size());
    for (const statement::StatementLine& l : s.lines) {
        std::string content = statement::iso_text(l.date);
        for (const std::string& part : {std::to_string(l.amount), l.check, text_key(l.description)}) {
            content += ' ';
            content += part;
        }
        // Counted before the number is appended, so two equal fees on one day end in 1 and 2. If
        // only one was applied before, the second still counts as new.
        const int place = ++seen[content];
        content += ' ';
        content += std::to_string(place);
        out.push_back({l.bank_id, std::move(content)});
    }
    return out;
}

std::uint32_t AppliedLines::add_source(AppliedBefore where) {
    // Lines refer to a source by its index, which stays good as the vector grows; a pointer
    // returned by find may not.
    sources_.push_back(std::move(where));
    return static_cast<std::uint32_t>(sources_.size() - 1);
}

void AppliedLines::reserve(std::size_t lines) {
    by_content_.reserve(by_content_.size() + lines);
    by_id_.reserve(by_id_.size() + lines);
}

void AppliedLines::add(const LineIdentity& line, std::uint32_t source) {
    if (!line.bank_id.empty()) by_id_.try_emplace(line.bank_id, source);
    // The first source of an id or a content stays. had_id can later drop to false but never goes
    // back to true.
    const auto [it, fresh] = by_content_.try_emplace(line.content, Known{source, !line.bank_id.empty()});
    // Known by what it says from a file without ids, whatever came before.
    if (!fresh && line.bank_id.empty()) it->second.had_id = false;
}

const AppliedBefore* AppliedLines::find(const LineIdentity& line) const {
    if (!line.bank_id.empty()) {
        if (const auto it = by_id_.find(line.bank_id); it != by_id_.end()) return &sources_[it->second];
    }
    const auto it = by_content_.find(line.content);
    // With an id that is not known, equal content counts only if it once came from a line without
    // an id.
    if (it == by_content_.end() || (!line.bank_id.empty() && it->second.had_id)) return nullptr;
    return &sources_[it->second.source];
}

std::optional<OpeningDifference> check_opening(const statement::Statement& s, const std::vector<bool>& applied,
                                               const std::optional<LastEnding>& last) {
    if (!s.opening || !last) return std::nullopt;
    OpeningDifference d;
    d.opening = s.opening->amount;
    d.opening_date = s.opening->date;
    // Kept apart from the sum, because applied lines can cancel out to 0.
    bool any_applied = false;
    for (std::size_t i = 0; i < s.lines.size() && i < applied.size(); ++i) {
        if (!applied[i]) continue;
        d.applied_sum += s.lines[i].amount;
        any_applied = true;
    }
    // With a last ending of 100000, an opening of 90000 and 10000 in repeated lines, the
    // difference is 0.
    d.difference = d.opening + d.applied_sum - last->amount;
    if (d.difference == 0) return std::nullopt;
    const statement::Date begins = s.period_start && *s.period_start < d.opening_date ? *s.period_start : d.opening_date;
    // Exactly 7 days is no gap; 8 days is.
    d.starts_after_gap = day_number(begins) - day_number(last->date) > days_of_a_gap;
    d.starts_before_end = !any_applied && begins < last->date;
    return d;
}

}  // namespace matching
