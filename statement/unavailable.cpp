// The Windows build of ledgpair: Debian's libofx and libcsv are built for
// Linux only, so of the bank's statement files it reads QIF.
#include "statement/formats.h"

namespace statement {

StatementRead read_ofx_statement(const std::string&, std::string_view) {
    return refused(0, "an OFX statement: this build of ledgpair (Windows) reads QIF statements only; the Linux one reads OFX too");
}

StatementRead read_csv_statement(std::string_view) {
    return refused(0, "not OFX or QIF, so CSV: this build of ledgpair (Windows) reads QIF statements only; the Linux one reads CSV too");
}

}  // namespace statement
