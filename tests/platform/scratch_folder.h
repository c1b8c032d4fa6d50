// A fresh folder for each test, removed with its contents afterwards, and
// direct (unmapped, unlocked) access to the files in it for checking results.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "lp-platform-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }

    void TearDown() override {
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }

    // `relative` uses "/" and exact case: it names what is really on disk.
    void put(const std::string& relative, const std::string& contents) const {
        std::ofstream out(root + "/" + relative, std::ios::binary | std::ios::trunc);
        out << contents;
        ASSERT_TRUE(out.good()) << relative;
    }

    void make_folder(const std::string& relative) const { ASSERT_TRUE(std::filesystem::create_directory(root + "/" + relative)) << relative; }

    std::optional<std::string> contents(const std::string& relative) const {
        std::ifstream in(root + "/" + relative, std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Names in a folder, sorted; folders end in "/".
    std::vector<std::string> listing(const std::string& relative = "") const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root + "/" + relative)) {
            names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The host-style name of `literal` (such as "\\GLCOA") in this folder.
    std::string host(const std::string& literal) const { return root + literal; }

    std::string root;
};
