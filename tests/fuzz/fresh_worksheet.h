// Nothing of one input outlives it: no file open, no worksheet in memory, no
// file in the in-memory layer and no fault armed in the one over it, before
// and after. Freeing everything an input allocated also gives libFuzzer's
// leak check no cause to run the input a second time.
#pragma once

#include "common/record_file.h"
#include "platform/memory/memory.h"
#include "tests/fuzz/write_fault.h"
#include "worksheet/state.h"

namespace fuzz {

class FreshWorksheet {
public:
    FreshWorksheet() { forget(); }
    ~FreshWorksheet() { forget(); }
    FreshWorksheet(const FreshWorksheet&) = delete;
    FreshWorksheet& operator=(const FreshWorksheet&) = delete;

private:
    static void forget() {
        use_faulty_memory();
        common::close_all_files();
        worksheet::reset_state();
        memory::reset();
    }
};

}  // namespace fuzz
