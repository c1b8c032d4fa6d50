// JSON written as it goes, laid out as the usual two-space pretty form, so a
// large worksheet or plan costs no more than its text form: no document is
// built first. Strings are UTF-8, or text in the files' code page converted
// as it is written (the command line's edge).
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_page.h"

namespace cli {

class JsonWriter {
public:
    // With `spill`, what is written goes on to that stream a block at a
    // time, so memory stays at a block whatever the size; without it, it
    // all ends up in `out` by finish().
    explicit JsonWriter(std::string& out, std::FILE* spill = nullptr)
        : out_(out), spill_(spill), block_(std::make_unique<char[]>(block_size)) {}
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }

    // In an object, before each value.
    JsonWriter& key(std::string_view name) {
        next_item();
        string(name);
        put(": ");
        after_key_ = true;
        return *this;
    }

    void value(std::string_view text) {
        next_item();
        string(text);
    }
    void value(const char* text) { value(std::string_view(text)); }
    // Text in the files' code page, written as UTF-8.
    void code_page_value(std::string_view text) {
        next_item();
        string(text, true);
    }
    void value(std::int64_t number) {
        next_item();
        char figures[24];
        const auto written = std::to_chars(figures, figures + sizeof figures, number);
        put(std::string_view(figures, static_cast<std::size_t>(written.ptr - figures)));
    }
    void value(int number) { value(static_cast<std::int64_t>(number)); }
    void value(bool truth) {
        next_item();
        put(truth ? "true" : "false");
    }
    void null() {
        next_item();
        put("null");
    }

    // A line's end after the outermost value; everything goes out.
    void finish() {
        put('\n');
        flush();
    }

private:
    void open(char bracket) {
        next_item();
        put(bracket);
        items_.push_back(0);
    }
    void close(char bracket) {
        const int count = items_.back();
        items_.pop_back();
        if (count > 0) line_start(false, 2 * items_.size());
        put(bracket);
    }
    // A value right after its key stays on the key's line; any other item
    // of a container goes on a line of its own.
    void next_item() {
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (items_.empty()) return;
        const bool first = items_.back()++ == 0;
        line_start(!first, 2 * items_.size());
    }
    // ",\n" or "\n" and the indent, in one piece.
    void line_start(bool comma, std::size_t indent) {
        static constexpr std::string_view starts = ",\n                                ";
        if (indent + 2 <= starts.size()) {
            put(starts.substr(comma ? 0 : 1, (comma ? 2 : 1) + indent));
            return;
        }
        put(comma ? ",\n" : "\n");
        for (std::size_t i = 0; i < indent; ++i) put(' ');
    }

    // Which bytes go across as they are: 1 in UTF-8 text, 2 in code page
    // text (whose bytes from 0x80 are characters to convert), 3 in both.
    static constexpr std::array<std::uint8_t, 256> plain_bytes = [] {
        std::array<std::uint8_t, 256> t{};
        for (int b = 0x20; b < 0x100; ++b) t[static_cast<std::size_t>(b)] = b < 0x80 ? 3 : 1;
        t['"'] = t['\\'] = 0;
        return t;
    }();

    // Whether 8 bytes all go across as they are, tested at once: none below
    // 0x20, none a quote or a backslash, and in code page text none from 0x80.
    static bool plain_word(const char* bytes, bool code_page) {
        constexpr std::uint64_t ones = 0x0101010101010101u;
        constexpr std::uint64_t highs = 0x8080808080808080u;
        std::uint64_t w = 0;
        std::memcpy(&w, bytes, sizeof w);
        const auto has_zero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
        const std::uint64_t below_blank = (w - ones * 0x20) & ~w & highs;
        const std::uint64_t wide = code_page ? w & highs : 0;
        return (below_blank | has_zero(w ^ (ones * '"')) | has_zero(w ^ (ones * '\\')) | wide) == 0;
    }

    // Runs that need no escape, most of any text, go across whole.
    void string(std::string_view text, bool code_page = false) {
        put('"');
        std::size_t from = 0;
        const std::uint8_t wanted = code_page ? 2 : 1;
        std::size_t i = 0;
        while (i + 8 <= text.size() && plain_word(text.data() + i, code_page)) i += 8;
        for (; i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (plain_bytes[byte] & wanted) continue;
            put(text.substr(from, i - from));
            from = i + 1;
            if (byte >= 0x80) {
                std::string converted;
                common::append_utf8(converted, text.substr(i, 1));
                put(converted);
                continue;
            }
            switch (byte) {
            case '"': put("\\\""); break;
            case '\\': put("\\\\"); break;
            case '\b': put("\\b"); break;
            case '\f': put("\\f"); break;
            case '\n': put("\\n"); break;
            case '\r': put("\\r"); break;
            case '\t': put("\\t"); break;
            default: {
                static const char hex[] = "0123456789abcdef";
                const char escaped[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
                put(std::string_view(escaped, sizeof escaped));
            }
            }
        }
        put(text.substr(from));
        put('"');
    }

    // Written into a block of our own: the string's appends are calls into
    // the library, and a full worksheet makes millions of them.
    void put(char c) {
        if (used_ == block_size) flush();
        block_[used_++] = c;
    }
    void put(std::string_view text) {
        if (used_ + text.size() > block_size) {
            flush();
            if (text.size() > block_size) {
                pass_on(text.data(), text.size());
                return;
            }
        }
        std::memcpy(block_.get() + used_, text.data(), text.size());
        used_ += text.size();
    }
    void flush() {
        pass_on(block_.get(), used_);
        used_ = 0;
    }
    void pass_on(const char* bytes, std::size_t size) {
        if (spill_ != nullptr) {
            std::fwrite(bytes, 1, size, spill_);
        } else {
            out_.append(bytes, size);
        }
    }

    static constexpr std::size_t block_size = 64 * 1024;
    std::string& out_;
    std::FILE* spill_ = nullptr;
    std::unique_ptr<char[]> block_;
    std::size_t used_ = 0;
    std::vector<int> items_;  // per open container, how many items it has so far
    bool after_key_ = false;
};

}  // namespace cli
