// Statement lines known again, and the opening balance against where the
// last statement ended: the rules that keep a line from being applied twice
// without keeping two real transactions apart from being applied at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matching/applied.h"

namespace {

using matching::AppliedLines;
using matching::LineIdentity;

statement::StatementLine line_of(const std::string& date, common::Cents cents, const std::string& description, const std::string& id = "",
                                 const std::string& check = "") {
    statement::StatementLine l;
    l.date = *statement::read_statement_date(date, statement::DateOrder::year_first);
    l.amount = cents;
    l.description = description;
    l.bank_id = id;
    l.check = check;
    return l;
}

statement::Statement statement_of(std::vector<statement::StatementLine> lines) {
    statement::Statement s;
    s.lines = std::move(lines);
    return s;
}

TEST(LineIdentity, AlikeLinesOfADayAreToldApartByTheirPlace) {
    const auto ids = matching::line_identities(statement_of({line_of("2026-11-05", -500, "ATM fee"), line_of("2026-11-05", -500, "ATM  FEE"),
                                                             line_of("2026-11-06", -500, "ATM fee")}));
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0].content, "2026-11-05 -500  ATMFEE 1");
    // Spacing and case are no part of what a line says.
    EXPECT_EQ(ids[1].content, "2026-11-05 -500  ATMFEE 2");
    EXPECT_EQ(ids[2].content, "2026-11-06 -500  ATMFEE 1");
}

TEST(AppliedLines, IdsMatchIdsAndContentMatchesOnlyWhereALineHasNone) {
    AppliedLines applied;
    const auto ofx = matching::line_identities(statement_of({line_of("2026-11-05", -2500, "NSF CHARGE", "F1")}));
    applied.add(ofx[0], {"2026-11-30", "november.ofx"});
    const struct {
        const char* name;
        statement::StatementLine line;
        bool known;
    } cases[] = {
        {"the same id, whatever it says", line_of("2026-11-06", -2500, "other", "F1"), true},
        {"the same month as a CSV: no id, the same words", line_of("2026-11-05", -2500, "Nsf charge"), true},
        {"no id, another day", line_of("2026-11-06", -2500, "NSF CHARGE"), false},
        {"another id, the same words: a second charge", line_of("2026-11-05", -2500, "NSF CHARGE", "F2"), false},
    };
    for (const auto& c : cases) {
        const auto id = matching::line_identities(statement_of({c.line}));
        EXPECT_EQ(applied.find(id[0]) != nullptr, c.known) << c.name;
    }
    // A line applied without an id is known by its words to a file that has ids.
    AppliedLines from_csv;
    from_csv.add(matching::line_identities(statement_of({line_of("2026-11-05", -2500, "NSF CHARGE")}))[0], {"2026-11-30", "november.csv"});
    const auto* found = from_csv.find(matching::line_identities(statement_of({line_of("2026-11-05", -2500, "NSF CHARGE", "F9")}))[0]);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->file, "november.csv");
}

TEST(CheckOpening, TheLastEndingHoldsWhatWasAppliedBefore) {
    statement::Statement s = statement_of({line_of("2026-11-20", 10000, "DEPOSIT"), line_of("2026-12-02", -5000, "CHECK 12", "", "12")});
    s.opening = statement::Balance{90000, *statement::make_date(2026, 11, 19), 2};
    const matching::LastEnding november{100000, *statement::make_date(2026, 11, 30), "november.ofx"};
    // The overlap's first line was in November's: opening and it come to November's end.
    EXPECT_FALSE(matching::check_opening(s, {true, false}, november));
    // Not applied before, the same file is 100.00 short of it, and began before November ended.
    const auto d = matching::check_opening(s, {false, false}, november);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->difference, -10000);
    EXPECT_TRUE(d->starts_before_end);
    EXPECT_FALSE(d->starts_after_gap);
    // A month later it opens after a gap.
    s.opening->date = *statement::make_date(2027, 1, 31);
    const auto later = matching::check_opening(s, {false, false}, november);
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->starts_after_gap);
    // Nothing to compare: no opening, or no ending recorded.
    s.opening.reset();
    EXPECT_FALSE(matching::check_opening(s, {false, false}, november));
    EXPECT_FALSE(matching::check_opening(statement_of({}), {}, std::nullopt));
}

TEST(CheckKey, FiguresWithoutLeadingZerosOtherTextAsItIs) {
    EXPECT_EQ(matching::check_key("01044"), "1044");
    EXPECT_EQ(matching::check_key("1044"), "1044");
    EXPECT_EQ(matching::check_key("000"), "0");
    EXPECT_EQ(matching::check_key("A12"), "A12");
}

}  // namespace
