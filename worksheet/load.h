#pragma once

#include <string>

#include "common/record_file.h"

namespace worksheet {

// Opens the account's four worksheet files (created when missing, unshared;
// they stay open) and reads both sides into their lines and lists, in line
// order, with both balances shown. Forms the account stem, so the chosen
// account number carries "$" for its first "." from here on.
//
// Read only, nothing is created and a rewrite that was interrupted is not
// finished; its new files are read where the finish would put them.
void load_worksheet(const std::string& data_directory, std::string& account, common::Access access = common::Access::read_write);

// Empties both sides, bank first: each list loses its rows from the last up
// while its repainting is suspended, then the lines and balances go.
void empty_worksheet();

}  // namespace worksheet
