// The real ledgpair executable run as a user runs it, on a small company.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/demo_ledger.h"
#include "tests/support/worksheet_files.h"

namespace cli_testing {

struct Outcome {
    int status;  // the exit status, or minus the signal that ended the program
    std::string out;
    std::string err;
};

// A program started, with this standard input and these variables added to
// its environment, and not yet waited for.
class Started {
public:
    Started(const std::string& program, const std::vector<std::string>& args, const std::string& input = "",
            const std::vector<std::pair<std::string, std::string>>& environment = {});
    ~Started();  // waits, unless waited for
    Started(Started&& other) noexcept : io_(std::move(other.io_)), pid_(std::exchange(other.pid_, -1)) {}
    Started& operator=(Started&&) = delete;
    Outcome wait();
    void signal(int signal_number) const;

private:
    std::unique_ptr<testing_support::TempDir> io_;
    int pid_ = -1;
};

// Runs `program` (found on the PATH when it names no folder) with these
// arguments, this standard input and these variables added to the environment.
Outcome run(const std::string& program, const std::vector<std::string>& args, const std::string& input = "",
            const std::vector<std::pair<std::string, std::string>>& environment = {});

// Runs ledgpair with these arguments and this standard input.
Outcome ledgpair(const std::vector<std::string>& args, const std::string& input = "");

// Cash account 1010 (book balance 2484.75), a payroll account, a deleted
// account, sales; a CD journal of checks 1003 and 1004 (one line of it
// posted to the cash account).
extern const demo::Ledger company;

// Every file in a folder and its bytes, by name.
using Snapshot = std::vector<std::pair<std::string, testing_support::Bytes>>;
Snapshot snapshot_of(const std::string& folder);
// Puts the folder back as the snapshot has it: its files, nothing else.
void restore(const std::string& folder, const Snapshot& files);
// A PDF carries the moment it was made: two of one report are whole files
// of one size that end as a PDF ends, by the same names.
bool same_pdfs(const Snapshot& a, const Snapshot& b);

// The files but the history's; the history's log alone (empty when none).
Snapshot without_history(Snapshot files);
testing_support::Bytes history_log(const Snapshot& files);

class CliTest : public ::testing::Test {
protected:
    // 1010's worksheet: bank 1000.00 and check 1001 of -125.00, book 875.00.
    void SetUp() override;
    std::vector<testing_support::Bytes> worksheet_files(const testing_support::TempDir& d, const std::string& stem = "1010") const;
    // Every file in the folder and its bytes.
    std::vector<std::pair<std::string, testing_support::Bytes>> snapshot() const;
    testing_support::TempDir dir;
};

}  // namespace cli_testing
