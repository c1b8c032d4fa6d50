// The command line's JSON as a JSON library reads it back: every byte of
// either kind of text at every place within the 8 bytes tested at once, and
// a document far beyond one block the same whether kept or passed on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/json_writer.h"
#include "common/code_page.h"

namespace {

using nlohmann::json;

// Each text as an array of strings, UTF-8 ones and code page ones.
std::string written(const std::vector<std::string>& utf8, const std::vector<std::string>& code_page) {
    std::string out;
    cli::JsonWriter w(out);
    w.begin_object();
    w.key("utf8").begin_array();
    for (const auto& t : utf8) w.value(t);
    w.end_array();
    w.key("code page").begin_array();
    for (const auto& t : code_page) w.code_page_value(t);
    w.end_array();
    w.end_object();
    w.finish();
    return out;
}

TEST(JsonWriter, EveryByteAtEveryPlaceReadsBack) {
    std::vector<std::string> utf8, code_page;
    for (int byte = 1; byte < 256; ++byte) {
        for (std::size_t at = 0; at < 17; ++at) {
            std::string text(17, 'a');
            text[at] = static_cast<char>(byte);
            code_page.push_back(text);
            // UTF-8 text is valid UTF-8: a wide byte stands in a character of its own.
            if (byte < 0x80) {
                utf8.push_back(text);
            } else {
                utf8.push_back(text.substr(0, at) + common::to_utf8(std::string(1, static_cast<char>(byte))) + text.substr(at + 1));
            }
        }
    }
    const json read = json::parse(written(utf8, code_page));
    ASSERT_EQ(read["utf8"].size(), utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        ASSERT_EQ(read["utf8"][i].get<std::string>(), utf8[i]) << i;
        ASSERT_EQ(read["code page"][i].get<std::string>(), common::to_utf8(code_page[i])) << i;
    }
}

TEST(JsonWriter, TheLayoutIsTheUsualPrettyForm) {
    std::string out;
    cli::JsonWriter w(out);
    w.begin_object();
    w.key("a").value(std::int64_t{-12});
    w.key("b").begin_array();
    w.value(true);
    w.null();
    w.begin_object();
    w.end_object();
    w.end_array();
    w.key("c").begin_array();
    w.end_array();
    w.end_object();
    w.finish();
    EXPECT_EQ(out, json::parse(out).dump(2) + "\n");
}

TEST(JsonWriter, PassedOnABlockAtATimeItIsTheSameDocument) {
    const auto document = [](cli::JsonWriter& w) {
        w.begin_array();
        for (int i = 0; i < 20000; ++i) {
            w.begin_object();
            w.key("n").value(i);
            w.key("text").code_page_value(std::string(static_cast<std::size_t>(i % 70), static_cast<char>(0xE9)));
            w.end_object();
        }
        w.end_array();
        w.finish();
    };
    std::string kept;
    {
        cli::JsonWriter w(kept);
        document(w);
    }
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::string unused;
    {
        cli::JsonWriter w(unused, file);
        document(w);
    }
    EXPECT_TRUE(unused.empty());
    std::string passed(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    ASSERT_EQ(std::fread(passed.data(), 1, passed.size(), file), passed.size());
    std::fclose(file);
    EXPECT_GT(kept.size(), 1000000u);
    EXPECT_EQ(passed, kept);
    EXPECT_EQ(json::parse(kept).size(), 20000u);
}

}  // namespace
