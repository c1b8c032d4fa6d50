// CAMT.053 statements, read in this process.
#include <gtest/gtest.h>

#include "tests/statement/read_support.h"

namespace {

using namespace statement_testing;

}  // namespace
