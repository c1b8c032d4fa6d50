// The two record types of a side's files, read and written in one place.
//
// Data record (52 bytes): key 6, description 22, amount text 12, second
// amount text 12. Index record (8 bytes): key 6, then the data record's
// number as a signed 16-bit little-endian integer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/amount.h"

namespace worksheet {

inline constexpr int data_record_length = 52;
inline constexpr int index_record_length = 8;
inline constexpr std::size_t amount_field_width = 12;  // each of the two amount fields

// The texts are views of the bytes decoded: they live as long as those do.
struct DataRecord {
    std::string_view key;          // 6 bytes as stored
    std::string_view description;  // 22 bytes as stored
    common::Cents amount;          // amount + second amount, each in cents
    common::Cents first_amount;    // the amount field alone
    std::string_view amount_field;         // 12 bytes as stored
    std::string_view second_amount_field;  // 12 bytes as stored
};

DataRecord decode_data_record(std::span<const std::uint8_t> bytes);
// The second amount is blank unless given.
void encode_data_record(std::string_view key, std::string_view description, std::string_view amount_text, std::span<std::uint8_t> out,
                        std::string_view second_amount_text = {});

struct IndexRecord {
    std::string key;
    int record_number;
};

IndexRecord decode_index_record(std::span<const std::uint8_t> bytes);
void encode_index_record(std::string_view key, int record_number, std::span<std::uint8_t> out);

// One amount field: 0 when blank, otherwise its leading number in cents
// (0 too when that has no cents form).
common::Cents field_cents(std::string_view field);

}  // namespace worksheet
