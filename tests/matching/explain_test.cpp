// The causes explain ranks first for small worksheets, statements and
// journals: each kind, the order between kinds that matters, and amounts at
// the range's edge that must neither crash nor add up wrongly.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "matching/explain.h"

namespace {

using common::Cents;
using matching::Cause;
using matching::ExplainItem;
using matching::SkippedItem;

// The range is lopsided: bottom has no positive counterpart in Cents. An item of bottom on the
// books' side, whose weight is the amount negated, therefore has a weight that Cents cannot hold,
// and the edge cases below lean on that.
constexpr Cents top = std::numeric_limits<Cents>::max();
constexpr Cents bottom = std::numeric_limits<Cents>::min();

// Day 0 means undated: the date stays empty, which the date rules treat differently from any real
// day. Day 32 becomes 2 December, so a day must stay at 61 or below to give a real date.
ExplainItem item(ExplainItem::Source source, Cents cents, int line, int november_day = 0) {
    ExplainItem i;
    i.source = source;
    i.cents = cents;
    i.line = line;
    // Days past November's 30 run on into December.
    if (november_day > 0) i.date = *statement::make_date(2026, november_day > 30 ? 12 : 11, november_day > 30 ? november_day - 30 : november_day);
    return i;
}
// These builders store the amount as given; the side counts only when an item is weighed. The
// bank's entries and statement lines weigh what they say, the books' entries and journal lines the
// negative, so book(-5000) weighs 5000 and journal(1234) weighs -1234.
ExplainItem bank(Cents cents, int line = 1) { return item(ExplainItem::bank_entry, cents, line); }
ExplainItem book(Cents cents, int line = 1) { return item(ExplainItem::book_entry, cents, line); }
ExplainItem stmt(Cents cents, int line = 1, int day = 0) { return item(ExplainItem::statement_line, cents, line, day); }
ExplainItem journal(Cents cents, int line = 1) { return item(ExplainItem::journal_line, cents, line); }
// The source stays bank_entry, so a deposit can be told as a plain equal entry as well as the head
// or a part of a batch.
ExplainItem deposit(Cents cents, int line = 1, int day = 0) {
    ExplainItem i = item(ExplainItem::bank_entry, cents, line, day);
    i.deposit_in_transit = true;
    return i;
}
// This wraps another builder's item, as in as_in_books(bank(1324, 1)). The cases below expect such
// an entry to give way to an unmarked one when both could be the mistyped one.
ExplainItem as_in_books(ExplainItem i) {
    i.as_in_books = true;
    return i;
}
// An ending balance may be told only as a swap of digits. The cases below expect none when it
// would otherwise be an equal or part of a sum.
ExplainItem ending(ExplainItem i) {
    i.ending = true;
    return i;
}
// A check weighs what was paid less what it cleared at: check(12500, 10000) weighs 2500. The two
// amounts go to separate fields, and swapping the arguments flips the sign of the weight.
ExplainItem check(Cents paid, Cents cleared_at, int line = 1) {
    ExplainItem i = item(ExplainItem::cleared_check, paid, line);
    i.cleared_at = cleared_at;
    return i;
}

// A cause as one line: "kind i j ...", "= corrected" for a swap, "#k" for a skipped line.
std::string shown(const Cause& c) {
    std::string s = matching::cause_name(c.kind);
    for (const std::size_t i : c.items) s += " " + std::to_string(i);
    if (c.kind == Cause::swapped_digits) s += " = " + std::to_string(c.corrected);
    if (c.skipped_line) s += " #" + std::to_string(*c.skipped_line);
    return s;
}
std::string first_shown(const matching::Explanation& e) { return e.causes.empty() ? "none" : shown(e.causes.front()); }

// Each row pins only the cause ranked first, so a row with several true causes tests their order.
// Changing the ranking can break rows whose own kind of cause is still found correctly.
TEST(Explain, FirstCauseOfEachKindAndTheOrderBetweenThem) {
    const struct {
        const char* name;
        Cents d;
        std::vector<ExplainItem> items;
        std::vector<SkippedItem> skipped;
        const char* first;
    } cases[] = {
        {"no difference, no cause", 0, {bank(0), stmt(5000)}, {{3, "total", "a summary", 0}}, "none"},
        {"an entry equal to it", 5000, {bank(1000), bank(5000, 2)}, {}, "equal 1"},
        {"the bank's line before the books' entry", 5000, {book(-5000), stmt(5000, 9)}, {}, "equal 1"},
        {"a check cleared at less than it was paid", 2500, {check(12500, 10000)}, {}, "equal 0"},
        {"a batch of the bank's lines above the deposit's own equal", 30000, {deposit(30000, 1, 28), stmt(10000, 4, 29), stmt(20000, 5, 30)}, {},
         "split_deposit 0 1 2"},
        {"a split's lines dated before the deposit are not its", 30000, {deposit(30000, 1, 28), stmt(10000, 4, 20), stmt(20000, 5, 30)}, {},
         "equal 0"},
        {"the fewest lines that make the deposit", 30000,
         {deposit(30000), stmt(10000, 2), stmt(10000, 3), stmt(10000, 4), stmt(15000, 5), stmt(15000, 6)}, {}, "split_deposit 0 4 5"},
        {"the lines nearest the deposit's day", 30000,
         {deposit(30000, 1, 1), stmt(10000, 2, 20), stmt(20000, 3, 21), stmt(10000, 4, 2), stmt(20000, 5, 3)}, {}, "split_deposit 0 3 4"},
        {"a split of three lines", 30000, {deposit(30000), stmt(5000, 2), stmt(12000, 3), stmt(13000, 4), stmt(1000, 5)}, {},
         "split_deposit 0 1 2 3"},
        {"one line of the bank for two deposits", 30000, {deposit(10000, 1, 28), deposit(20000, 2, 29), stmt(30000, 7, 31)}, {},
         "combined_deposit 2 0 1"},
        {"deposits dated after the line are not in it", 30000, {deposit(10000, 1, 28), deposit(20000, 2, 32), stmt(30000, 7, 31)}, {},
         "equal 2"},
        {"a skipped line of the amount before a reversed sign", 5000, {journal(-2500)}, {{4, "x", "no date", -5000}}, "skipped #0"},
        {"an entry but not a skipped line beats it", 5000, {bank(5000)}, {{4, "x", "no date", 5000}}, "equal 0"},
        {"an entry typed with its sign reversed", -5000, {bank(-2500)}, {}, "reversed_sign 0"},
        {"the books' lines are never typed reversed", 5000, {journal(-2500)}, {}, "none"},
        {"nor the bank's", 5000, {stmt(2500)}, {}, "none"},
        {"a reversed deposit the books hold right comes first, with that line", -5000, {book(2500), bank(-2500, 2), journal(2500, 9)}, {},
         "reversed_sign 1 2"},
        {"a swapped entry the books hold right comes first, with that line", 90, {bank(1324, 1), bank(2435, 2), journal(2345, 9)}, {},
         "swapped_digits 1 2 = 2345"},
        {"a check the books have at its amount is the last to have been typed wrong", 90, {as_in_books(bank(1324, 1)), bank(2435, 2)}, {},
         "swapped_digits 1 = 2345"},
        {"nor reversed", -5000, {as_in_books(bank(-2500, 1)), bank(-2500, 2)}, {}, "reversed_sign 1"},
        {"two that cancel beside the difference are no sum", 5000, {bank(5000), stmt(700, 2), book(-700, 3)}, {}, "equal 0"},
        {"a check's two amounts are never a reversed sign", 5000, {check(12500, 10000)}, {}, "none"},
        {"two figures swapped on an entry", -90, {bank(1234)}, {}, "swapped_digits 0 = 1324"},
        {"a book entry's swap, figures apart", 990, {book(1021)}, {}, "swapped_digits 0 = 2011"},
        {"the books took the line down swapped, above the pair's sum", 90, {bank(7000), stmt(1324, 3), journal(1234, 8)}, {},
         "swapped_digits 1 2 = 1324"},
        {"an ending balance swapped", -90, {ending(bank(1234))}, {}, "swapped_digits 0 = 1324"},
        {"an ending balance is no equal", 5000, {ending(bank(5000))}, {}, "none"},
        {"an ending balance is in no sum", 5000, {ending(bank(3000)), bank(2000)}, {}, "none"},
        {"a swap keeps the count of figures", 900, {bank(1000)}, {}, "none"},
        {"a swap keeps the sign", -99, {bank(-45)}, {}, "none"},
        {"money entered on the wrong side", -5000, {bank(5000)}, {}, "negative 0"},
        {"two that sum to it", 5000, {bank(3000), book(-2000, 2)}, {}, "sum 0 1"},
        {"a pair before a three", 6000, {journal(-1000), bank(1500), book(-3500), bank(5000, 2)}, {}, "sum 0 3"},
        {"three that sum to it", 6000, {book(-3500, 3), bank(1500, 2), journal(-1000, 5), bank(700)}, {}, "sum 2 1 0"},
        {"a skipped line that holds no amount comes last", 5000, {}, {{7, "x", "no date", std::nullopt}}, "skipped #0"},
        {"two of the largest wrap to no sum", -2, {bank(top), bank(top, 2)}, {}, "none"},
        {"minus the lowest amount is no weight", top, {book(bottom), journal(bottom, 2)}, {}, "none"},
        {"a check whose amounts lie the range apart", -1, {check(top, bottom), check(bottom, top, 2), bank(top)}, {}, "none"},
        {"the lowest difference met exactly", bottom, {bank(top), book(0), bank(bottom, 2)}, {}, "equal 2"},
        {"swaps near the edge overflow to none", -(top / 9) * 9, {bank(top), journal(bottom), stmt(top, 2)}, {}, "none"},
        {"three near the edge wrap to no sum", 1, {bank(top), bank(top, 2), bank(3, 3)}, {}, "none"},
    };
    // The difference must come back unchanged in every row, even where it is zero, at the edge of
    // the range or without a cause.
    for (const auto& c : cases) {
        const auto e = matching::explain(c.d, c.items, c.skipped);
        EXPECT_EQ(first_shown(e), c.first) << c.name;
        EXPECT_EQ(e.difference, c.d) << c.name;
    }
}

// The two statement lines also add up to 30000 as a plain pair. That pair must be neither listed
// as a sum nor counted in more_sums, while the deposit and the other bank entry still appear as
// equals.
TEST(Explain, ADepositsSetIsToldOnceAndNotAgainAsASum) {
    const auto e = matching::explain(30000, {deposit(30000, 1), stmt(10000, 2), stmt(20000, 3), bank(30000, 4)}, {});
    std::vector<std::string> got;
    for (const Cause& c : e.causes) got.push_back(shown(c));
    EXPECT_EQ(got, (std::vector<std::string>{"split_deposit 0 1 2", "equal 0", "equal 3"}));
    EXPECT_EQ(e.more_sums, 0u);
}

TEST(Explain, ManySumsAreCountedPastThoseShown) {
    // Fifty entries, of 20.00 and 30.00 in turn: each of one with each of the other makes the 50.00.
    std::vector<ExplainItem> items;
    for (int i = 0; i < 50; ++i) items.push_back(bank(i % 2 == 0 ? 2000 : 3000, i + 1));
    const auto e = matching::explain(5000, items, {});
    std::vector<std::string> got;
    for (const Cause& c : e.causes) got.push_back(shown(c));
    EXPECT_EQ(got, (std::vector<std::string>{"sum 0 1", "sum 0 3", "sum 0 5", "sum 0 7", "sum 0 9"}));
    // Each of the 25 entries of 20.00 pairs with each of the 25 of 30.00, which is 625 pairs, and
    // five are shown. Threes add nothing, as the smallest three already make 60.00.
    EXPECT_EQ(e.more_sums, 25u * 25 - 5);
    EXPECT_FALSE(e.sums_bounded);

    // Threes from ten alike, two of them from the first four: the count stops there, and says so.
    std::vector<ExplainItem> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(bank(1000, i + 1));
    matching::ExplainLimits limits;
    // This limits the places the first two members of a three are drawn from; the third may still
    // be any later item.
    limits.sum_candidates = 4;
    const auto bounded = matching::explain(3000, ten, {}, limits);
    ASSERT_FALSE(bounded.causes.empty());
    EXPECT_EQ(shown(bounded.causes.front()), "sum 0 1 2");
    EXPECT_EQ(bounded.causes.size(), 5u);
    // With the second at position 2 there are two pairs with 7 thirds each, and with it at
    // position 3 three pairs with 6 each. That makes 8 + 14 + 18 = 40 threes, less the five shown,
    // so 35. Unbounded, ten alike would give 120.
    EXPECT_EQ(bounded.more_sums, 8u + 2 * 7 + 3 * 6 - 5);  // the third after the second: (0,1) has 8, ...
    EXPECT_TRUE(bounded.sums_bounded);

    // No more causes than asked for, of all kinds.
    limits = {};
    // The cap covers all kinds together. The equal entry, at position 50 though its line is 99,
    // takes one place and two sums the rest, so the skipped line without an amount, which ranks
    // last, drops off.
    limits.causes = 3;
    items.push_back(bank(5000, 99));
    const auto capped = matching::explain(5000, items, {{1, "x", "why", std::nullopt}}, limits);
    got.clear();
    for (const Cause& c : capped.causes) got.push_back(shown(c));
    EXPECT_EQ(got, (std::vector<std::string>{"equal 50", "sum 0 1", "sum 0 3"}));
}

TEST(Explain, TheSameInputGivesTheSameCausesWhateverTheOrderOfUnrelatedItems) {
    std::vector<ExplainItem> items = {deposit(30000, 1, 28), stmt(10000, 4, 29), stmt(20000, 5, 30), bank(12300, 2), book(-4500, 3),
                                      journal(800, 6), stmt(-700, 9, 12), check(5000, 4000, 8), bank(30000, 7)};
    // Causes name items by position, which a shuffle changes. The keys travel with the items, so
    // results from different orders can be compared.
    for (std::size_t i = 0; i < items.size(); ++i) items[i].key = "K" + std::to_string(i);
    const std::vector<SkippedItem> skipped = {{2, "balance", "a summary", 30000}};
    const auto once = matching::explain(30000, items, skipped);
    const auto again = matching::explain(30000, items, skipped);
    ASSERT_EQ(once.causes.size(), again.causes.size());
    for (std::size_t i = 0; i < once.causes.size(); ++i) EXPECT_EQ(shown(once.causes[i]), shown(again.causes[i]));
    EXPECT_EQ(once.more_sums, again.more_sums);

    // The second argument must be the very vector that was explained, or the positions would pick
    // the wrong keys. With no cause at all, at(0) throws instead of reading past the end.
    const auto first_keys = [](const matching::Explanation& e, const std::vector<ExplainItem>& in) {
        std::string keys;
        for (const std::size_t i : e.causes.at(0).items) keys += in[i].key + " ";
        return std::string(matching::cause_name(e.causes.at(0).kind)) + " " + keys;
    };
    const std::string expected = first_keys(once, items);
    EXPECT_EQ(expected, "split_deposit K0 K1 K2 ");
    // A fixed seed lets a failing round be run again with the same library and give the same
    // order.
    std::mt19937 shuffle(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<ExplainItem> mixed = items;
        std::shuffle(mixed.begin(), mixed.end(), shuffle);
        EXPECT_EQ(first_keys(matching::explain(30000, mixed, skipped), mixed), expected) << "round " << round;
    }
}


// Each cause told is true of the items, in exact arithmetic, for items of
// any amount up to the range's edges, however the limits are set.
TEST(Explain, EveryCauseToldHoldsForAnyAmounts) {
    // Three amounts at the edge of the range, or twice the difference, do not fit in 64 bits. In
    // the wider type the check itself cannot wrap and agree with a wrong answer by accident.
    __extension__ typedef __int128 Exact;  // every weight and every sum of three, exactly
    // This states the weights apart from the code under test. Each amount is widened before it is
    // negated or subtracted, because -bottom would overflow in Cents.
    const auto exact_weight = [](const ExplainItem& i) -> Exact {
        switch (i.source) {
            case ExplainItem::bank_entry:
            case ExplainItem::statement_line: return i.cents;
            case ExplainItem::book_entry:
            case ExplainItem::journal_line: return -Exact{i.cents};
            case ExplainItem::cleared_check: return Exact{i.cents} - i.cleared_at;
        }
        return 0;
    };
    const Cents edges[] = {top, bottom, top - 1, bottom + 1, top / 2, bottom / 2, 0};
    std::mt19937_64 random(11);
    // Few amounts, some two figures apart, so that every kind of cause is found now and then.
    const Cents alike[] = {1000, 2000, 3000, 1234, 1324, 4500, 5400, 7000};
    // One draw in five is an edge, one lies between -10.00 and 10.00, and the rest come from the
    // short list, a third of them negated. Everything in that list is positive and small, so
    // negating it cannot overflow.
    const auto any_amount = [&]() -> Cents {
        const auto pick = random() % 5;
        if (pick == 0) return edges[random() % std::size(edges)];
        if (pick == 1) return static_cast<Cents>(random() % 2001) - 1000;
        const Cents a = alike[random() % std::size(alike)];
        return random() % 3 == 0 ? -a : a;
    };
    for (int round = 0; round < 2000; ++round) {
        std::vector<ExplainItem> items;
        const int n = static_cast<int>(random() % 12);
        for (int k = 0; k < n; ++k) {
            // The cast relies on the five sources having the values 0 to 4. Days run from 0 to 39,
            // so some items are undated and some fall in December.
            ExplainItem i = item(static_cast<ExplainItem::Source>(random() % 5), any_amount(), static_cast<int>(random() % 5),
                                 static_cast<int>(random() % 40));
            // This is set on every source, though only a cleared check's weight uses it. On the
            // others it must make no difference to the causes.
            i.cleared_at = any_amount();
            i.deposit_in_transit = i.source == ExplainItem::bank_entry && random() % 2;
            i.ending = (i.source == ExplainItem::bank_entry || i.source == ExplainItem::book_entry) && random() % 6 == 0;
            items.push_back(std::move(i));
        }
        // Now and then a batch of the bank's lines or of deposits, the difference being their total.
        std::optional<Cents> batch;
        if (round % 4 == 0) {
            const Cents part = alike[random() % std::size(alike)];
            // If part is 1234, the total is 2234, and the loop below adds parts of 1234 and 1000
            // to a deposit or statement line of 2234.
            batch = part + 1000;
            const bool split = random() % 2;
            const int day = static_cast<int>(random() % 40);
            items.push_back(split ? deposit(*batch, 9, day) : stmt(*batch, 9, day));
            for (const Cents cents : {part, Cents{1000}}) {
                // The parts' days are drawn apart from the head's, so some batches have a deposit
                // dated after its statement line. Those must not be told as a batch, which the
                // date check further down verifies.
                const int near = static_cast<int>(random() % 40);
                items.push_back(split ? stmt(cents, near % 5, near) : deposit(cents, near % 5, near));
            }
        }
        std::vector<SkippedItem> skipped(random() % 3);
        for (auto& s : skipped) s.cents = any_amount();
        // The difference: any amount, or what one, two or three of the items weigh.
        Exact target = any_amount();
        if (!items.empty() && random() % 4 != 0) {
            target = 0;
            // Starting at 0, 1 or 2 adds three, two or one weights. The same item can be drawn
            // twice, which gives a difference of twice its weight, just what a reversed sign
            // leaves.
            for (auto k = random() % 3; k < 3; ++k) target += exact_weight(items[random() % items.size()]);
        }
        // A batch's total takes precedence. A sum that does not fit in Cents becomes 0, which
        // tests the rule that no difference has no cause.
        const Cents d = batch ? *batch : target >= bottom && target <= top ? static_cast<Cents>(target) : 0;
        matching::ExplainLimits limits;
        // All three limits can come out as 0, so explain must also cope with showing no causes, no
        // sums or having no candidates.
        limits.causes = random() % 20;
        limits.sums_shown = random() % 4;
        limits.sum_candidates = random() % 6;
        const auto e = matching::explain(d, items, skipped, limits);
        ASSERT_LE(e.causes.size(), limits.causes);
        if (d == 0) {
            EXPECT_TRUE(e.causes.empty());
        }
        for (const Cause& c : e.causes) {
            const std::string what = "round " + std::to_string(round) + ": " + shown(c);
            Exact sum = 0;
            for (const std::size_t i : c.items) {
                // This stops the test before a bad position is used to index the items on the next
                // line.
                ASSERT_LT(i, items.size()) << what;
                sum += exact_weight(items[i]);
                if (c.kind != Cause::swapped_digits) {
                    EXPECT_FALSE(items[i].ending) << what;
                }
            }
            // A copy is sorted because the order of c.items carries meaning: its first item is the
            // head or the mistyped one. Sorting brings repeats together, so unique reaches the end
            // only if no item is named twice.
            std::vector<std::size_t> distinct = c.items;
            std::sort(distinct.begin(), distinct.end());
            EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << what;
            const Exact w = c.items.empty() ? 0 : exact_weight(items[c.items[0]]);
            switch (c.kind) {
                case Cause::split_deposit:
                case Cause::combined_deposit:
                    // The head weighs the difference and its parts add up to it again, hence
                    // twice: a deposit of 30000 with lines of 10000 and 20000 sums to 60000.
                    EXPECT_TRUE(w == d && sum == 2 * Exact{d}) << what;
                    EXPECT_TRUE(c.items.size() == 3 || c.items.size() == 4) << what;
                    for (std::size_t k = 1; k < c.items.size(); ++k) {
                        const ExplainItem& head = items[c.items[0]];
                        const ExplainItem& part = items[c.items[k]];
                        // The two kinds mirror each other. A split has a deposit as head and
                        // statement lines as parts, a combined one the reverse; naming the roles
                        // lets one set of checks serve both.
                        const ExplainItem& line = c.kind == Cause::split_deposit ? part : head;
                        const ExplainItem& dit = c.kind == Cause::split_deposit ? head : part;
                        EXPECT_TRUE(line.source == ExplainItem::statement_line && dit.deposit_in_transit && part.cents > 0) << what;
                        // The deposit may be dated on the line's day or before it. If either date
                        // is missing, the rule does not apply.
                        EXPECT_TRUE(!line.date || !dit.date || *dit.date <= *line.date) << what;
                    }
                    break;
                case Cause::equal: EXPECT_TRUE(w == d) << what; break;
                // Turning an amount's sign around moves the total by twice its weight, so an entry
                // of -2500 accounts for a difference of -5000.
                case Cause::reversed_sign: EXPECT_TRUE(2 * w == d) << what; break;
                case Cause::negative: EXPECT_TRUE(w == -Exact{d}) << what; break;
                case Cause::sum: EXPECT_TRUE(sum == d && c.items.size() >= 2 && c.items.size() <= 3) << what; break;
                case Cause::swapped_digits: {
                    const ExplainItem& first = items[c.items[0]];
                    // The corrected amount takes the difference out of the item's weight, so the
                    // sign depends on the side: a bank entry of 1234 with a difference of -90
                    // gives 1324, a book entry of 1021 with 990 gives 2011.
                    const bool plus = first.source == ExplainItem::bank_entry || first.source == ExplainItem::statement_line;
                    if (c.items.size() == 1) {
                        EXPECT_TRUE(Exact{c.corrected} == (plus ? Exact{first.cents} - d : Exact{first.cents} + d)) << what;
                    } else {
                        EXPECT_TRUE(c.items.size() == 2 && sum == d && c.corrected == first.cents) << what;
                    }
                    break;
                }
                // Only the position is checked here, not the amount, since a skipped line may be
                // told without holding one.
                case Cause::skipped: ASSERT_TRUE(c.skipped_line && *c.skipped_line < skipped.size()) << what; break;
            }
        }
    }
}

}  // namespace
