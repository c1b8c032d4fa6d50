// A fresh folder per test, removed afterwards, and byte-level file access.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    bool exists(const std::string& name) const;
    Bytes read(const std::string& name) const;
    void write(const std::string& name, const Bytes& bytes) const;
    std::vector<std::string> names() const;  // the folder's entries, sorted

private:
    std::string path_;
};

Bytes bytes_of(const std::string& text);
std::string hex(const Bytes& bytes);  // "41 42 0d 0a", for messages

}  // namespace testing_support
