// The Windows build of ledgpair: Debian's libraries for OFX, CAMT and CSV
// are built for Linux only, so of the bank's statement files it reads QIF.
#include "statement/formats.h"

namespace statement {

StatementRead read_ofx_statement(std::string_view, const ReadOptions&) {
    return refused(0, "an OFX statement: this build of ledgpair (Windows) reads QIF statements only; the Linux one reads OFX too");
}

StatementRead read_camt_statement(std::string_view, const ReadOptions&) {
    return refused(0, "a CAMT.053 statement: this build of ledgpair (Windows) reads QIF statements only; the Linux one reads CAMT too");
}

StatementRead read_csv_statement(std::string_view, const ReadOptions&) {
    return refused(0, "not OFX, CAMT or QIF, so CSV: this build of ledgpair (Windows) reads QIF statements only; the Linux one reads CSV too");
}

}  // namespace statement
