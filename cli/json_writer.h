// JSON written as it goes, laid out as the usual two-space pretty form, so a
// large worksheet or plan costs no more than its text form: no document is
// built first. Strings are UTF-8 already (the command line converts at its
// edge).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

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
    void finish() { out_ += '\n'; }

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
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (items_.empty()) return;
        out_ += items_.back()++ > 0 ? ",\n" : "\n";
        out_.append(2 * items_.size(), ' ');
    }
    void string(std::string_view text) {
        out_ += '"';
        for (const char c : text) {
            switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\b': out_ += "\\b"; break;
            case '\f': out_ += "\\f"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static const char hex[] = "0123456789abcdef";
                    out_ += "\\u00";
                    out_ += hex[(c >> 4) & 0xF];
                    out_ += hex[c & 0xF];
                } else {
                    out_ += c;
                }
            }
        }
        out_ += '"';
    }

    std::string& out_;
    std::vector<int> items_;  // per open container, how many items it has so far
    bool after_key_ = false;
};

}  // namespace cli
