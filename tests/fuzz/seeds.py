#!/usr/bin/env python3
"""Writes the seeds of the worksheet and report targets: an account's four
worksheet files (bank data, bank index, book data, book index) joined by the
part marker, in tests/fuzz/corpus/worksheet and tests/fuzz/corpus/report;
and, for every target that writes, seeds that end with a write fault's
trailer (tests/fuzz/write_fault.h), made from seeds of its own.

    python3 tests/fuzz/seeds.py
"""
import os
import struct

MARKER = b"\x1e\x1e"
FAULT_MARKER = b"\x1e\x1f"
FAULT_KINDS = ("write", "flush", "close", "replace")
ENDING = "~~~~~~"


def data_record(key, description, amount, second=""):
    def field(text, width):
        return text.encode("latin-1")[:width].ljust(width, b" ")
    return field(key, 6) + field(description, 22) + field(amount, 12) + field(second, 12)


def index_record(key, number):
    return key.encode("latin-1")[:6].ljust(6, b" ") + struct.pack("<h", number)


def side(entries, order=None):
    """Data file and index file; `order` lists the record numbers in index order."""
    data = b"".join(data_record(*e) for e in entries)
    numbers = order or list(range(1, len(entries) + 1))
    index = b"".join(index_record(entries[n - 1][0] if 1 <= n <= len(entries) else "X", n) for n in numbers)
    return data, index


def worksheet(bank, book):
    return MARKER.join([bank[0], bank[1], book[0], book[1]])


BANK = [(ENDING, "Statement", "1000.00"), ("101", "Check to Acme Supply Co", "-150.00"),
        ("102", "Voided check", "0.00"), ("DP0115", "Deposit in transit", "250.00")]
BOOK = [(ENDING, "whatever", "1100.00"), ("SC0301", "Service charge", "-10.50"),
        ("INT031", "Interest earned", "10.50", "0.25")]

SEEDS = {
    "plain": worksheet(side(BANK), side(BOOK)),
    # Data records in another order than the index, which is followed.
    "index_out_of_order": worksheet(side(BANK, [4, 2, 1, 3]), side(BOOK, [3, 1, 2])),
    "empty_book_side": worksheet(side(BANK), (b"", b"")),
    "empty_bank_side": worksheet((b"", b""), side(BOOK)),
    # A blank key, a record number below 1, one past the data file, a key held twice.
    "odd_index": worksheet(side(BANK + [("", "No key", "5.00")], [1, 0, 2, 9, 4, 5, 2]), side(BOOK, [-1, 1, 2, 3])),
    # Amounts a list line shows cut, and amounts read by their leading number.
    "cut_amounts": worksheet(side([(ENDING, "", "1234567.89"), ("103", "Large check", "-123456.78"),
                                   ("A", "Ten to the tenth", "1e10"), ("B", "Trailing sign", "12.50-")]),
                             side([("X", "Large deposit", "1234567.89", "0.01"), (ENDING, "", "0.00")])),
    # A last record cut short in each index and data file.
    "partial_records": worksheet((side(BANK)[0] + b"~~~", side(BANK)[1] + b"DP"), (side(BOOK)[0][:-7], side(BOOK)[1][:-3])),
}

# An input whose length is 3 modulo 4 has a file held by another program
# (which one follows from the length too).
held = SEEDS["plain"] + b"~"
while len(held) % 4 != 3:
    held += b"~"
SEEDS["held_file"] = held

# Enough entries for a second page of the report.
LONG_BANK = [(ENDING, "Statement", "5000.00")] + [(str(1000 + k), "Check %d" % k, "-%d.25" % (k + 1)) for k in range(60)]
REPORT_ONLY = {
    "two_pages": worksheet(side(LONG_BANK), side(BOOK)),
    "book_longer": worksheet(side(BANK[:2]), side(BOOK + [("ADJ%d" % k, "Adjustment", "%d.10" % k) for k in range(1, 9)])),
}



def with_fault(seed, kind, after):
    """The seed, then a trailer asking that calls of `kind` fail once `after` have passed."""
    return seed + FAULT_MARKER + bytes([FAULT_KINDS.index(kind), after])


# Per target: (seed, kind, calls that pass). A rewrite first closes the files
# the opening left open (the worksheet's four; the ledger's too, for the
# command line's targets), then makes its five files (each made, written,
# synced, closed) and moves four into place: a replace failing after the
# first has moved leaves the rewrite to the next opening.
FAULTS = {
    "worksheet": [("plain", "write", 0), ("plain", "write", 3), ("plain", "flush", 2), ("plain", "close", 6),
                  ("plain", "replace", 0), ("plain", "replace", 2), ("index_out_of_order", "replace", 3),
                  ("empty_book_side", "write", 1), ("held_file", "close", 0)],
    # The print run writes ledgpair.txt in place: no replace comes to fail.
    "report": [("plain", "write", 0), ("two_pages", "close", 0), ("cut_amounts", "replace", 0)],
    "apply": [("every_kind", "write", 2), ("own_worksheet", "flush", 4), ("own_worksheet", "close", 10),
              ("own_worksheet", "replace", 0), ("every_kind", "replace", 1), ("new_account", "write", 0),
              ("new_account", "replace", 2), ("refused_value", "close", 0)],
    "statement": [("demo_qif", "write", 1), ("demo_csv", "replace", 2), ("demo_csv", "close", 9)],
    "statement_ofx": [("demo_ofx", "flush", 0), ("demo_ofx", "replace", 3)],
}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    for target, seeds in (("worksheet", SEEDS), ("report", {**SEEDS, **REPORT_ONLY})):
        folder = os.path.join(root, target)
        os.makedirs(folder, exist_ok=True)
        for name, content in seeds.items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(content)
    for target, faults in FAULTS.items():
        folder = os.path.join(root, target)
        for name, kind, after in faults:
            with open(os.path.join(folder, name), "rb") as seed:
                content = with_fault(seed.read(), kind, after)
            with open(os.path.join(folder, "%s-fault-%s-%d" % (name, kind, after)), "wb") as out:
                out.write(content)


if __name__ == "__main__":
    main()
