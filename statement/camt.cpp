// CAMT.053, the ISO 20022 bank-to-customer statement, read with libxml2.
#include "statement/formats.h"

namespace statement {

StatementRead read_camt_statement(std::string_view, const ReadOptions&) {
    return refused(0, "a CAMT.053 statement: not read yet");
}

}  // namespace statement
