#include "matching/explain.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <unordered_map>

#include "matching/books.h"

namespace matching {

namespace {

using common::Cents;
using Index = std::uint32_t;

// The order causes of one kind are told in: what the bank says first, then
// the books' journal, then the checks, then the worksheet's own entries.
int source_rank(ExplainItem::Source source) {
    switch (source) {
        case ExplainItem::statement_line: return 0;
        case ExplainItem::journal_line: return 1;
        case ExplainItem::cleared_check: return 2;
        case ExplainItem::bank_entry: return 3;
        case ExplainItem::book_entry: return 4;
    }
    return 5;
}

// The weight when it fits 64 bits: an item whose weight does not explains
// nothing, and must not be taken for one at the range's edge.
std::optional<Cents> fitting_weight(const ExplainItem& item) {
    Cents w = 0;
    switch (item.source) {
        case ExplainItem::bank_entry:
        case ExplainItem::statement_line: return item.cents;
        case ExplainItem::book_entry:
        case ExplainItem::journal_line:
            if (!common::subtract_cents(0, item.cents, w)) return std::nullopt;
            return w;
        case ExplainItem::cleared_check:
            if (!common::subtract_cents(item.cents, item.cleared_at, w)) return std::nullopt;
            return w;
    }
    return std::nullopt;
}

std::optional<Cents> minus(Cents a, Cents b) {
    Cents r = 0;
    if (!common::subtract_cents(a, b, r)) return std::nullopt;
    return r;
}

// Days since an epoch (books.h), for how far apart a deposit and the bank's lines are.
using Day = std::int64_t;

std::uint64_t magnitude(Cents c) { return c < 0 ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c); }

enum class Swap { none, adjacent, apart };

// Whether b, written in figures, is a with exactly two of its figures swapped.
Swap digit_swap(std::uint64_t a, std::uint64_t b) {
    char x[24];
    char y[24];
    const auto xe = std::to_chars(x, x + sizeof x, a).ptr;
    const auto ye = std::to_chars(y, y + sizeof y, b).ptr;
    if (xe - x != ye - y) return Swap::none;
    std::ptrdiff_t first = -1;
    std::ptrdiff_t second = -1;
    for (std::ptrdiff_t i = 0; i < xe - x; ++i) {
        if (x[i] == y[i]) continue;
        if (first < 0) {
            first = i;
        } else if (second < 0) {
            second = i;
        } else {
            return Swap::none;
        }
    }
    if (second < 0 || x[first] != y[second] || x[second] != y[first]) return Swap::none;
    return second == first + 1 ? Swap::adjacent : Swap::apart;
}

// The amount the item would have if it were put right, when that is its own
// with two figures swapped; the sign stays, and so does the count of figures.
std::optional<std::pair<Cents, Swap>> swapped_amount(const ExplainItem& item, Cents d) {
    Cents corrected = 0;
    switch (item.source) {
        case ExplainItem::bank_entry:
        case ExplainItem::statement_line:
            if (!common::subtract_cents(item.cents, d, corrected)) return std::nullopt;
            break;
        case ExplainItem::book_entry:
        case ExplainItem::journal_line:
            if (!common::add_cents(item.cents, d, corrected)) return std::nullopt;
            break;
        case ExplainItem::cleared_check: return std::nullopt;  // paid and cleared at are two figures, not one mistyped
    }
    if (item.cents == 0 || (corrected < 0) != (item.cents < 0) || corrected == 0) return std::nullopt;
    const Swap swap = digit_swap(magnitude(item.cents), magnitude(corrected));
    if (swap == Swap::none) return std::nullopt;
    return std::pair{corrected, swap};
}

Cause cause_of(Cause::Kind kind, std::vector<std::size_t> items) {
    Cause c;
    c.kind = kind;
    c.items = std::move(items);
    return c;
}

// Sets of 2 or 3 of a deposit's candidates (the bank's lines of money in, or
// the deposits in transit) that sum to an amount, with their dates on the
// right side of a reference date: fewest first, then the one whose farthest
// date lies nearest, then the one earliest in the candidates' order.
class Pairing {
public:
    struct Candidate {
        Index item = 0;
        Cents cents = 0;
        std::optional<Day> day;
    };

    // `after`: the candidates may be dated on or after the reference (a split
    // deposit's lines); otherwise on or before it (a combined line's deposits).
    Pairing(std::vector<Candidate> candidates, bool after) : candidates_(std::move(candidates)), after_(after) {}

    // The best set as places in the candidates, ascending; nothing when none sums to `target`.
    std::optional<std::vector<Index>> best(Cents target, std::optional<Day> day) const {
        struct Allowed {
            Index place;
            Day distance;
        };
        std::vector<Allowed> allowed;
        allowed.reserve(candidates_.size());
        for (Index p = 0; p < candidates_.size(); ++p) {
            const Candidate& c = candidates_[p];
            if (day && c.day && (after_ ? *c.day < *day : *c.day > *day)) continue;
            // How far is not known without both dates: such a set comes after the dated ones.
            allowed.push_back({p, day && c.day ? std::abs(*c.day - *day) : std::numeric_limits<Day>::max()});
        }
        std::sort(allowed.begin(), allowed.end(),
                  [](const Allowed& a, const Allowed& b) { return a.distance != b.distance ? a.distance < b.distance : a.place < b.place; });
        for (const int size : {2, 3}) {
            // Of the candidates before the one at hand, the two earliest places of each amount.
            std::unordered_map<Cents, std::array<Index, 2>> earliest;
            earliest.reserve(allowed.size());
            const auto lookup = [&](Cents cents, Index other) -> std::optional<Index> {
                const auto it = earliest.find(cents);
                if (it == earliest.end()) return std::nullopt;
                if (it->second[0] != other) return it->second[0];
                if (it->second[1] != none) return it->second[1];
                return std::nullopt;
            };
            std::optional<std::vector<Index>> found;
            Day level = 0;
            // The candidate at hand is the set's farthest: the first distance
            // that gives a set is the nearest, and sets of it are all seen.
            for (std::size_t t = 0; t < allowed.size(); ++t) {
                if (found && allowed[t].distance != level) break;
                const Index top = allowed[t].place;
                const auto need = minus(target, candidates_[top].cents);
                const auto offer = [&](std::vector<Index> set) {
                    std::sort(set.begin(), set.end());
                    if (!found || set < *found) {
                        found = std::move(set);
                        level = allowed[t].distance;
                    }
                };
                if (need && size == 2) {
                    if (const auto j = lookup(*need, none)) offer({*j, top});
                } else if (need) {
                    for (std::size_t i = 0; i < t; ++i) {
                        const Index other = allowed[i].place;
                        const auto rest = minus(*need, candidates_[other].cents);
                        if (!rest) continue;
                        if (const auto j = lookup(*rest, other)) offer({other, *j, top});
                    }
                }
                const auto [it, fresh] = earliest.try_emplace(candidates_[top].cents, std::array<Index, 2>{top, none});
                if (!fresh) {
                    auto& two = it->second;
                    if (top < two[0]) {
                        two = {top, two[0]};
                    } else if (two[1] == none || top < two[1]) {
                        two[1] = top;
                    }
                }
            }
            if (found) return found;
        }
        return std::nullopt;
    }

    const Candidate& operator[](Index place) const { return candidates_[place]; }

private:
    static constexpr Index none = std::numeric_limits<Index>::max();
    std::vector<Candidate> candidates_;
    bool after_;
};

// The deposits whose pairing is searched, each with its reference date, in
// the order their causes are told.
struct Wanted {
    Index item;
    std::optional<Day> day;
};

// One cause per wanted item that a set of candidates sums up to. Whether a
// set exists only narrows as the reference date moves away from the
// candidates, so the last date that has one is found by halving, and the
// sets themselves are searched for just the causes told.
std::vector<Cause> pair_up(Cause::Kind kind, const std::vector<Wanted>& wanted, const Pairing& pairing, bool after, Cents target,
                           std::size_t room) {
    // How far each reference narrows the candidates: undated narrows nothing.
    const auto narrowing = [after](const std::optional<Day>& day) { return !day ? std::numeric_limits<Day>::min() : after ? *day : -*day; };
    std::map<Day, std::optional<std::vector<Index>>> memo;
    const auto best = [&](const std::optional<Day>& day) -> const std::optional<std::vector<Index>>& {
        const Day key = narrowing(day);
        auto it = memo.find(key);
        if (it == memo.end()) it = memo.emplace(key, pairing.best(target, day)).first;
        return it->second;
    };
    std::vector<std::optional<Day>> days;
    for (const Wanted& w : wanted) days.push_back(w.day);
    std::sort(days.begin(), days.end(), [&](const auto& a, const auto& b) { return narrowing(a) < narrowing(b); });
    days.erase(std::unique(days.begin(), days.end(), [&](const auto& a, const auto& b) { return narrowing(a) == narrowing(b); }), days.end());
    std::size_t low = 0;  // days[0, low) have a set
    std::size_t high = days.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (best(days[mid])) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    std::vector<Cause> out;
    if (low == 0) return out;
    const Day last = narrowing(days[low - 1]);
    for (const Wanted& w : wanted) {
        if (out.size() >= room) break;
        if (narrowing(w.day) > last) continue;
        const auto& set = best(w.day);
        if (!set) continue;
        std::vector<std::size_t> items{w.item};
        for (const Index place : *set) items.push_back(pairing[place].item);
        out.push_back(cause_of(kind, std::move(items)));
    }
    return out;
}

// Everything explain works from: the items in the order causes are told,
// and those that can be part of a sum, indexed by weight.
class Explainer {
public:
    Explainer(Cents d, const std::vector<ExplainItem>& items, const std::vector<SkippedItem>& skipped, const ExplainLimits& limits)
        : d_(d), items_(items), skipped_(skipped), limits_(limits) {
        order_.resize(items.size());
        for (Index i = 0; i < items.size(); ++i) order_[i] = i;
        std::sort(order_.begin(), order_.end(), [&](Index a, Index b) {
            const int ra = source_rank(items[a].source);
            const int rb = source_rank(items[b].source);
            if (ra != rb) return ra < rb;
            if (items[a].line != items[b].line) return items[a].line < items[b].line;
            return a < b;
        });
        weights_.resize(items.size());
        for (Index i = 0; i < items.size(); ++i) weights_[i] = fitting_weight(items[i]);
        for (const Index i : order_) {
            if (items[i].source == ExplainItem::journal_line) journal_by_amount_.try_emplace(items[i].cents, i);
        }
    }

    Explanation run() {
        Explanation e;
        e.difference = d_;
        if (d_ == 0 || limits_.causes == 0) return e;
        deposits(e);
        by_weight(Cause::equal, d_, false);
        skipped_amounts();
        if (d_ % 2 == 0) reversed();
        swaps();
        if (const auto negated = minus(0, d_)) by_weight(Cause::negative, *negated, false);
        sums(e);
        remaining_skipped();
        e.causes = std::move(out_);
        return e;
    }

private:
    std::size_t room() const { return out_.size() < limits_.causes ? limits_.causes - out_.size() : 0; }

    bool counts_as(Index i, Cents weight) const { return !items_[i].ending && weights_[i] && *weights_[i] == weight; }

    void deposits(Explanation& e) {
        const std::size_t k = limits_.sum_candidates;
        const auto day_of = [](const ExplainItem& item) -> std::optional<Day> {
            if (!item.date) return std::nullopt;
            return day_number(*item.date);
        };
        const auto is_deposit = [](const ExplainItem& item) {
            return item.source == ExplainItem::bank_entry && item.deposit_in_transit && !item.ending && item.cents > 0;
        };
        const auto is_money_in = [](const ExplainItem& item) { return item.source == ExplainItem::statement_line && item.cents > 0; };
        // Money in only: no line or deposit sums to a difference that is not.
        if (d_ <= 0) return;
        for (const bool split : {true, false}) {
            std::vector<Wanted> wanted;
            std::vector<Pairing::Candidate> candidates;
            std::size_t left_out = 0;
            for (const Index i : order_) {
                const ExplainItem& item = items_[i];
                if ((split ? is_deposit(item) : is_money_in(item)) && item.cents == d_) wanted.push_back({i, day_of(item)});
                if (split ? is_money_in(item) : is_deposit(item)) {
                    if (candidates.size() < k) {
                        candidates.push_back({i, item.cents, day_of(item)});
                    } else {
                        ++left_out;
                    }
                }
            }
            if (wanted.empty() || room() == 0) continue;
            if (left_out > 0) e.sums_bounded = true;
            const Pairing pairing(std::move(candidates), split);
            for (Cause& c : pair_up(split ? Cause::split_deposit : Cause::combined_deposit, wanted, pairing, split, d_, room())) {
                std::vector<std::size_t> set(c.items.begin() + 1, c.items.end());
                std::sort(set.begin(), set.end());
                if (std::find(told_sets_.begin(), told_sets_.end(), set) == told_sets_.end()) told_sets_.push_back(std::move(set));
                out_.push_back(std::move(c));
            }
        }
    }

    void by_weight(Cause::Kind kind, Cents weight, bool skip_checks) {
        for (const Index i : order_) {
            if (room() == 0) return;
            if (skip_checks && items_[i].source == ExplainItem::cleared_check) continue;
            if (counts_as(i, weight)) out_.push_back(cause_of(kind, {i}));
        }
    }

    // Only the worksheet's own entries are typed, so only they are typed
    // with the sign reversed: the bank's lines and the books' are as they
    // are. One whose right amount is a journal line nothing else stands for
    // is corroborated by it, and told first, with it; one the books have
    // at its amount is told last.
    void reversed() {
        const Cents half = d_ / 2;
        std::vector<Cause> corroborated, alone, as_in_books;
        for (const Index i : order_) {
            const ExplainItem& item = items_[i];
            if (item.source != ExplainItem::bank_entry && item.source != ExplainItem::book_entry) continue;
            if (!counts_as(i, half)) continue;
            const auto right = minus(0, item.cents);
            const auto j = right ? journal_line_of(*right) : std::nullopt;
            // No more of a kind than can be told: a side of one amount is many.
            const bool backed = j && item.source == ExplainItem::bank_entry;
            auto& list = backed ? corroborated : item.as_in_books ? as_in_books : alone;
            if (list.size() >= room()) continue;
            if (backed) {
                const std::size_t line = j.value_or(0);
                list.push_back(cause_of(Cause::reversed_sign, {i, line}));
                remember_set({i, line});
            } else {
                list.push_back(cause_of(Cause::reversed_sign, {i}));
            }
        }
        for (auto* list : {&corroborated, &alone, &as_in_books}) {
            for (Cause& c : *list) {
                if (room() == 0) return;
                out_.push_back(std::move(c));
            }
        }
    }

    // The first journal line (in the order causes are told) of this amount.
    std::optional<std::size_t> journal_line_of(Cents cents) const {
        const auto it = journal_by_amount_.find(cents);
        if (it == journal_by_amount_.end()) return std::nullopt;
        return it->second;
    }

    void remember_set(std::vector<std::size_t> set) {
        std::sort(set.begin(), set.end());
        if (std::find(told_sets_.begin(), told_sets_.end(), set) == told_sets_.end()) told_sets_.push_back(std::move(set));
    }

    void skipped_amounts() {
        const auto negated = minus(0, d_);
        skipped_told_.assign(skipped_.size(), false);
        for (std::size_t s = 0; s < skipped_.size() && room() > 0; ++s) {
            const auto& cents = skipped_[s].cents;
            if (!cents || (*cents != d_ && (!negated || *cents != *negated))) continue;
            Cause c;
            c.kind = Cause::skipped;
            c.skipped_line = s;
            out_.push_back(std::move(c));
            skipped_told_[s] = true;
        }
    }

    void remaining_skipped() {
        for (std::size_t s = 0; s < skipped_.size() && room() > 0; ++s) {
            if (skipped_told_[s]) continue;
            Cause c;
            c.kind = Cause::skipped;
            c.skipped_line = s;
            out_.push_back(std::move(c));
        }
    }

    // A difference of two figures swapped is a multiple of 9: that is all
    // this looks at, and only then.
    void swaps() {
        if (d_ % 9 != 0 || room() == 0) return;
        const std::size_t cap = room();
        // Adjacent figures before others; a line the books took down wrong before one item alone.
        std::array<std::vector<Cause>, 4> buckets;  // adjacent pairs, adjacent items, apart pairs, apart items
        std::vector<Cause> corroborated;  // an entry whose right amount a journal line has, told first
        std::vector<Cause> as_in_books;   // a check the books have at its amount, told last
        const auto bucket = [](Swap s, bool pair) { return (s == Swap::adjacent ? 0 : 2) + (pair ? 0 : 1); };
        // The journal lines by amount, in the order causes are told.
        std::vector<std::pair<Cents, Index>> journal;  // (amount, place among the journal lines)
        std::vector<Index> journal_items;
        for (const Index i : order_) {
            if (items_[i].source != ExplainItem::journal_line || items_[i].cents == 0) continue;
            journal.emplace_back(items_[i].cents, static_cast<Index>(journal_items.size()));
            journal_items.push_back(i);
        }
        std::sort(journal.begin(), journal.end());
        for (const Index i : order_) {
            const ExplainItem& item = items_[i];
            const auto swapped = swapped_amount(item, d_);
            if (!swapped) continue;
            // Only the worksheet's entries are typed; a line of the bank or
            // of the books is half of a pair below, or as it is.
            const bool entry = item.source == ExplainItem::bank_entry || item.source == ExplainItem::book_entry;
            const auto j = entry && item.source == ExplainItem::bank_entry ? journal_line_of(swapped->first) : std::nullopt;
            auto& single = j ? corroborated : item.as_in_books ? as_in_books : buckets[bucket(swapped->second, false)];
            if (entry && single.size() < cap) {
                Cause c = cause_of(Cause::swapped_digits, j ? std::vector<std::size_t>{i, *j} : std::vector<std::size_t>{i});
                c.corrected = swapped->first;
                single.push_back(std::move(c));
                if (j) remember_set({i, *j});
            }
            // A statement line's amount is the journal line's with two
            // figures swapped exactly when the line alone is a swap: the
            // journal line is the corrected amount.
            if (item.source != ExplainItem::statement_line) continue;
            auto& pairs = buckets[bucket(swapped->second, true)];
            const Cents taken_down = swapped->first;
            for (auto it = std::lower_bound(journal.begin(), journal.end(), std::pair<Cents, Index>{taken_down, 0});
                 it != journal.end() && it->first == taken_down && pairs.size() < cap; ++it) {
                Cause c = cause_of(Cause::swapped_digits, {i, journal_items[it->second]});
                c.corrected = item.cents;
                pairs.push_back(std::move(c));
            }
        }
        for (Cause& c : corroborated) {
            if (room() == 0) return;
            out_.push_back(std::move(c));
        }
        for (auto& b : buckets) {
            for (Cause& c : b) {
                if (room() == 0) return;
                out_.push_back(std::move(c));
            }
        }
        for (Cause& c : as_in_books) {
            if (room() == 0) return;
            out_.push_back(std::move(c));
        }
    }

    void sums(Explanation& e) {
        // What can be part of a sum: no ending balance, and nothing of no
        // weight, which would only pad a sum already told.
        std::vector<Index> eligible;
        for (const Index i : order_) {
            if (!items_[i].ending && weights_[i] && *weights_[i] != 0) eligible.push_back(i);
        }
        const auto n = static_cast<Index>(eligible.size());
        // The places of each weight, ascending: one range per weight.
        std::vector<Index> by_weight(n);
        for (Index p = 0; p < n; ++p) by_weight[p] = p;
        const auto w = [&](Index p) { return *weights_[eligible[p]]; };
        std::sort(by_weight.begin(), by_weight.end(), [&](Index a, Index b) { return w(a) != w(b) ? w(a) < w(b) : a < b; });
        std::unordered_map<Cents, std::pair<Index, Index>> ranges;
        ranges.reserve(n);
        for (Index at = 0; at < n;) {
            Index end = at + 1;
            while (end < n && w(by_weight[end]) == w(by_weight[at])) ++end;
            ranges.emplace(w(by_weight[at]), std::pair{at, end});
            at = end;
        }
        // The places of weight `weight` after place `after`.
        const auto after = [&](Cents weight, Index place) -> std::pair<const Index*, const Index*> {
            const auto it = ranges.find(weight);
            if (it == ranges.end()) return {nullptr, nullptr};
            const Index* first = by_weight.data() + it->second.first;
            const Index* last = by_weight.data() + it->second.second;
            return {std::upper_bound(first, last, place), last};
        };

        const std::size_t shown_at_most = std::min(limits_.sums_shown, room());
        std::vector<Cause> shown;
        std::uint64_t found = 0;
        const auto told = [&](std::vector<std::size_t> set) {
            std::sort(set.begin(), set.end());
            return std::find(told_sets_.begin(), told_sets_.end(), set) != told_sets_.end();
        };
        // Pairs over all items: each once, its later member after the earlier.
        for (Index a = 0; a < n; ++a) {
            const auto partner = minus(d_, w(a));
            if (!partner) continue;
            const auto [first, last] = after(*partner, a);
            found += static_cast<std::uint64_t>(last - first);
            for (const Index* b = first; b != last && shown.size() < shown_at_most; ++b) {
                if (told({eligible[a], eligible[*b]})) continue;
                shown.push_back(cause_of(Cause::sum, {eligible[a], eligible[*b]}));
            }
        }
        // Threes: the two earliest from the most likely items, the third
        // from all, after them, so that each set is met once.
        const Index k = static_cast<Index>(std::min<std::size_t>(limits_.sum_candidates, n));
        if (n > k) e.sums_bounded = true;
        for (Index a = 0; a < k; ++a) {
            for (Index b = a + 1; b < k; ++b) {
                const auto partial = minus(d_, w(a));
                const auto third = partial ? minus(*partial, w(b)) : std::nullopt;
                // A member that is the difference alone leaves two that cancel: no sum worth telling.
                if (!third || w(a) == d_ || w(b) == d_ || *third == d_) continue;
                const auto [first, last] = after(*third, b);
                found += static_cast<std::uint64_t>(last - first);
                for (const Index* c = first; c != last && shown.size() < shown_at_most; ++c) {
                    if (told({eligible[a], eligible[b], eligible[*c]})) continue;
                    shown.push_back(cause_of(Cause::sum, {eligible[a], eligible[b], eligible[*c]}));
                }
            }
        }
        // The deposits' sets were met too, and are no more sums.
        std::vector<Index> place_of(items_.size(), std::numeric_limits<Index>::max());
        for (Index p = 0; p < n; ++p) place_of[eligible[p]] = p;
        for (const auto& set : told_sets_) {
            std::vector<Index> places;
            for (const std::size_t i : set) places.push_back(place_of[i]);
            std::sort(places.begin(), places.end());
            if (places.back() == std::numeric_limits<Index>::max()) continue;
            if ((places.size() == 2 || places[1] < k) && found > 0) --found;
        }
        e.more_sums = static_cast<std::size_t>(std::min<std::uint64_t>(found - shown.size(), std::numeric_limits<std::size_t>::max()));
        for (Cause& c : shown) out_.push_back(std::move(c));
    }

    Cents d_;
    const std::vector<ExplainItem>& items_;
    const std::vector<SkippedItem>& skipped_;
    const ExplainLimits& limits_;
    std::vector<Index> order_;                  // the items in the order causes are told
    std::vector<std::optional<Cents>> weights_;  // nothing where it does not fit
    std::vector<std::vector<std::size_t>> told_sets_;  // the deposits' sets and the corroborated entries', as sorted item indices
    std::unordered_map<Cents, std::size_t> journal_by_amount_;  // the first journal line of each amount
    std::vector<bool> skipped_told_;
    std::vector<Cause> out_;
};

}  // namespace

Cents weight(const ExplainItem& item) {
    if (const auto w = fitting_weight(item)) return *w;
    // Only minus the lowest amount, or a check's two amounts far apart, do not fit.
    return item.source == ExplainItem::cleared_check && item.cents < item.cleared_at ? std::numeric_limits<Cents>::min()
                                                                                       : std::numeric_limits<Cents>::max();
}

const char* cause_name(Cause::Kind kind) {
    switch (kind) {
        case Cause::split_deposit: return "split_deposit";
        case Cause::combined_deposit: return "combined_deposit";
        case Cause::equal: return "equal";
        case Cause::reversed_sign: return "reversed_sign";
        case Cause::swapped_digits: return "swapped_digits";
        case Cause::negative: return "negative";
        case Cause::sum: return "sum";
        case Cause::skipped: return "skipped";
    }
    return "unknown";
}

Explanation explain(Cents difference, const std::vector<ExplainItem>& items, const std::vector<SkippedItem>& skipped, const ExplainLimits& limits) {
    return Explainer(difference, items, skipped, limits).run();
}

}  // namespace matching
