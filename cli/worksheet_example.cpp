// Prints an account's worksheet as the main window would show it, making a
// sample one first when the folder has none.
//
//   worksheet_example DIR [ACCOUNT]
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/record_file.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "worksheet/entries.h"
#include "worksheet/load.h"
#include "worksheet/rewrite.h"
#include "worksheet/state.h"

namespace {

// Loads the chosen account first, so that the entries are added to an open worksheet, then has it
// rewritten. It works on the same shared state that main later resets and loads again.
void make_sample(const std::string& dir, const std::string& account) {
    auto& ws = worksheet::state();
    ws.data_directory = dir;
    ws.chosen_account = account;
    worksheet::load_worksheet(ws.data_directory, ws.chosen_account);
    struct Entry {
        int side;
        const char* key;
        const char* description;
        const char* amount;
    };
    // The two sides are made to agree. Bank: 4218.37 - 86.40 - 52.18 - 175.00 + 1250.00 = 5154.79;
    // book: 5167.29 - 12.50 = 5154.79.
    const Entry entries[] = {
        {worksheet::bank_side, "~~~~~~", "Ending Balance", "4218.37"},
        {worksheet::bank_side, "1041", "Harbor Office Supply", "-86.40"},
        {worksheet::bank_side, "1043", "City Water Dept", "-52.18"},
        {worksheet::bank_side, "1044", "Delgado Cleaning", "-175.00"},
        {worksheet::bank_side, "DP1130", "Deposit Nov 30", "1250.00"},
        {worksheet::book_side, "~~~~~~", "Ending Balance", "5167.29"},
        {worksheet::book_side, "SC1130", "Service charge", "-12.50"},
    };
    for (const auto& e : entries) {
        std::string key = e.key;
        worksheet::add_or_replace_entry(e.side, key, e.description, e.amount);
    }
    worksheet::rewrite_worksheet();
}

void print_side(const char* title, const worksheet::Side& side) {
    std::printf("%s\n", title);
    for (const auto& line : side.lines) std::printf("  %s\n", line.c_str());
    // The balance is the text held by the side's label, not a sum worked out here.
    std::printf("  Adjusted Balance: %s\n", headless::text(side.balance_label).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: worksheet_example DIR [ACCOUNT]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string account = argc == 3 ? argv[2] : "1010";

    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // Only the account's index file decides: with account 1010 that is BA1010.IDX in DIR. When it
    // is there, no sample entries are added to the worksheet.
    if (!platform::file_exists(dir + "\\BA" + account + ".IDX")) make_sample(dir, account);

    // Drops what make_sample may have left in memory, so that a new sample and an existing
    // worksheet are both shown as loaded from the folder. The folder and account are set again
    // after it, before the load that uses them.
    worksheet::reset_state();
    auto& ws = worksheet::state();
    ws.data_directory = dir;
    ws.chosen_account = account;
    worksheet::load_worksheet(ws.data_directory, ws.chosen_account);
    std::printf("Bank Reconcilliation (%s), account %s\n\n", dir.c_str(), account.c_str());
    print_side("Per Bank", ws.bank);
    std::printf("\n");
    print_side("Per Book", ws.book);
    common::close_all_files();
    return 0;
}
