// Replaces the worksheet of account 1010 in FOLDER (a company that
// make_bench_company wrote) by two full sides whose entries all have one key,
// for scripts/cli-bench.sh to time show and report on:
//
//   make_one_key_sides FOLDER KEY      (KEY "100000", or "~~~~~~", the ending balance's)
//
// The entries differ only in their amounts, many are equal, and the files
// are not in line order, so every load sorts them.
#include <cstdio>
#include <string>

#include "tests/support/worksheet_files.h"
#include "worksheet/state.h"

namespace {

bool write_file(const std::string& path, const testing_support::Bytes& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make_one_key_sides FOLDER KEY\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string key = argv[2];
    const auto side = testing_support::side_of_keys(worksheet::max_entries, [&](int) { return key; });
    for (const std::string prefix : {"BA", "BO"}) {
        if (!write_file(folder + "/" + prefix + "1010", testing_support::data_file(side)) ||
            !write_file(folder + "/" + prefix + "1010.IDX", testing_support::index_file(testing_support::straight_index(side)))) {
            std::fprintf(stderr, "make_one_key_sides: cannot write the %s side into %s\n", prefix.c_str(), folder.c_str());
            return 1;
        }
    }
    return 0;
}
