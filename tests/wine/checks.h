// Checks for the scenarios that run the module under Wine: each failed check
// says what was expected and what came; a step that waits in vain stops the
// scenario, since the window is then in no state to go on from.
#pragma once

#include <string>
#include <vector>

namespace wine_tests {

struct Stuck {
    std::string what;
};

void check(bool ok, const std::string& what);
void expect_text(const std::string& got, const std::string& expected, const std::string& what);
void expect_number(long long got, long long expected, const std::string& what);
void expect_rows(const std::vector<std::string>& got, const std::vector<std::string>& expected, const std::string& what);

int failures();

// Quoted, with control bytes and bytes above 0x7E as \xNN.
std::string shown(const std::string& text);

// Polls until `done` holds; throws Stuck naming `what` after `ms`.
template <typename Condition>
void wait_for(Condition done, const std::string& what, unsigned ms = 5000);

void pause_ms(unsigned ms);
unsigned long long now_ms();

template <typename Condition>
void wait_for(Condition done, const std::string& what, unsigned ms) {
    const unsigned long long until = now_ms() + ms;
    while (!done()) {
        if (now_ms() > until) throw Stuck{what};
        pause_ms(10);
    }
}

}  // namespace wine_tests
