#!/usr/bin/env python3
"""Writes the seeds of the worksheet and report targets: an account's four
worksheet files (bank data, bank index, book data, book index) joined by the
part marker, in tests/fuzz/corpus/worksheet and tests/fuzz/corpus/report.

    python3 tests/fuzz/seeds.py
"""
import os
import struct

MARKER = b"\x1e\x1e"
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


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    for target, seeds in (("worksheet", SEEDS), ("report", {**SEEDS, **REPORT_ONLY})):
        folder = os.path.join(root, target)
        os.makedirs(folder, exist_ok=True)
        for name, content in seeds.items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(content)


if __name__ == "__main__":
    main()
