// JSON written as it goes, laid out as the usual two-space pretty form, so a
// large worksheet or plan costs no more than its text form: no document is
// built first. Strings are UTF-8, or text in the files' code page converted
// as it is written (the command line's edge).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_page.h"

namespace cli {

class JsonWriter {
public:
    // With `spill`, what is written goes on to that stream a block at a
    // time, so memory stays at a block whatever the size.
    explicit JsonWriter(std::string& out, std::FILE* spill = nullptr) : out_(out), spill_(spill) {}

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }

    // In an object, before each value.
    JsonWriter& key(std::string_view name) {
        next_item();
        string(name);
        out_ += ": ";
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
        out_ += std::to_string(number);
    }
    void value(int number) { value(static_cast<std::int64_t>(number)); }
    void value(bool truth) {
        next_item();
        out_ += truth ? "true" : "false";
    }
    void null() {
        next_item();
        out_ += "null";
    }

    // A line's end after the outermost value.
    void finish() {
        out_ += '\n';
        spill(0);
    }

private:
    void open(char bracket) {
        next_item();
        out_ += bracket;
        items_.push_back(0);
    }
    void close(char bracket) {
        const int count = items_.back();
        items_.pop_back();
        if (count > 0) {
            out_ += '\n';
            out_.append(2 * items_.size(), ' ');
        }
        out_ += bracket;
    }
    // A value right after its key stays on the key's line; any other item
    // of a container goes on a line of its own.
    void next_item() {
        spill(block_size);
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (items_.empty()) return;
        out_ += items_.back()++ > 0 ? ",\n" : "\n";
        out_.append(2 * items_.size(), ' ');
    }
    // Runs that need no escape, most of any text, go across whole.
    void string(std::string_view text, bool code_page = false) {
        out_ += '"';
        std::size_t from = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            const bool plain = byte >= 0x20 && byte != '"' && byte != '\\' && (byte < 0x80 || !code_page);
            if (plain) continue;
            out_.append(text.data() + from, i - from);
            from = i + 1;
            if (byte >= 0x80) {
                common::append_utf8(out_, text.substr(i, 1));
                continue;
            }
            switch (byte) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\b': out_ += "\\b"; break;
            case '\f': out_ += "\\f"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default: {
                static const char hex[] = "0123456789abcdef";
                out_ += "\\u00";
                out_ += hex[byte >> 4];
                out_ += hex[byte & 0xF];
            }
            }
        }
        out_.append(text.data() + from, text.size() - from);
        out_ += '"';
    }

    void spill(std::size_t at_least) {
        if (spill_ == nullptr || out_.size() < at_least || out_.empty()) return;
        std::fwrite(out_.data(), 1, out_.size(), spill_);
        out_.clear();
    }

    static constexpr std::size_t block_size = 64 * 1024;
    std::string& out_;
    std::FILE* spill_ = nullptr;
    std::vector<int> items_;  // per open container, how many items it has so far
    bool after_key_ = false;
};

}  // namespace cli
