/*
 * Compares values and, on a mismatch, prints a line and raises a count that failures() returns, so
 * a failed check does not stop the scenario. Text passes through shown() first, which makes
 * trailing blanks and control bytes visible. The count is a plain int without a lock and is not
 * reset between scenarios.
 */
#include "tests/wine/checks.h"

#include <windows.h>

#include <cstdio>

namespace wine_tests {

namespace {

int failed = 0;

void fail(const std::string& message) {
    ++failed;
    std::printf("    FAIL %s\n", message.c_str());
    std::fflush(stdout);
}

}  // namespace

void check(bool ok, const std::string& what) {
    if (!ok) fail(what);
}

void expect_text(const std::string& got, const std::string& expected, const std::string& what) {
    if (got != expected) fail(what + ": expected " + shown(expected) + ", got " + shown(got));
}

void expect_number(long long got, long long expected, const std::string& what) {
    if (got != expected) fail(what + ": expected " + std::to_string(expected) + ", got " + std::to_string(got));
}

void expect_rows(const std::vector<std::string>& got, const std::vector<std::string>& expected, const std::string& what) {
    if (got == expected) return;
    std::string message = what + ": expected " + std::to_string(expected.size()) + " rows, got " + std::to_string(got.size());
    // Runs to the end of the longer list, so a surplus or missing row is set against (none); real
    // rows are quoted and cannot be mistaken for it.
    for (std::size_t i = 0; i < got.size() || i < expected.size(); ++i) {
        const std::string e = i < expected.size() ? shown(expected[i]) : "(none)";
        const std::string g = i < got.size() ? shown(got[i]) : "(none)";
        message += "\n        row " + std::to_string(i + 1) + (e == g ? "   " : " ! ") + "expected " + e + ", got " + g;
    }
    fail(message);
}

int failures() { return failed; }

std::string shown(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, byte 0xE9 would widen to a negative int and print as FFFFFFE9;
        // unsigned, it gives \xE9.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b > 0x7E || c == '"' || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void pause_ms(unsigned ms) { Sleep(ms); }

unsigned long long now_ms() { return GetTickCount64(); }

}  // namespace wine_tests
