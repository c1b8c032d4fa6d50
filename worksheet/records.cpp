/*
 * Converts a side's fixed-width records to fields and back. Loading decodes the index record
 * first, whose number locates the data record; the rewrite encodes both. Lengths are not checked
 * here, so callers pass a span of one whole record.
 */
#include "worksheet/records.h"

#include <algorithm>

#include "common/number_text.h"
#include "common/text.h"

namespace worksheet {

namespace {

// Each field starts where the last one ends: 0+6, 6+22, 28+12, 40+12 = 52, which must stay
// data_record_length.
constexpr std::size_t key_at = 0, key_size = 6;
constexpr std::size_t description_at = 6, description_size = 22;
constexpr std::size_t amount_at = 28, amount_size = amount_field_width;
constexpr std::size_t second_amount_at = 40, second_amount_size = amount_field_width;
constexpr std::size_t number_at = 6;

std::string_view field(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()) + at, size);
}

// The text left-justified in its field, blank-padded, cut on the right.
void put(std::span<std::uint8_t> out, std::size_t at, std::size_t size, std::string_view text) {
    const std::string_view cut = text.substr(0, size);
    const auto field = out.subspan(at, size);
    std::copy(cut.begin(), cut.end(), field.begin());
    // Overwrites the rest of the field, so an empty text gives all blanks.
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(cut.size()), field.end(), static_cast<std::uint8_t>(' '));
}

}  // namespace

common::Cents field_cents(std::string_view text) {
    return common::to_cents_or_zero(common::read_number(text));
}

DataRecord decode_data_record(std::span<const std::uint8_t> bytes) {
    const std::string_view amount_text = field(bytes, amount_at, amount_size);
    const std::string_view second_text = field(bytes, second_amount_at, second_amount_size);
    const common::Cents first = field_cents(amount_text);
    common::Cents amount = 0;
    // "5.00" and "2.50" give 750 cents. When the sum cannot be formed the amount is 0, though
    // first_amount keeps its own value.
    if (!common::add_cents(first, field_cents(second_text), amount)) amount = 0;
    return DataRecord{field(bytes, key_at, key_size), field(bytes, description_at, description_size), amount, first, amount_text,
                      second_text};
}

// An amount text over 12 characters loses its right end, so side_bytes measures a stored amount's
// text first.
void encode_data_record(std::string_view key, std::string_view description, std::string_view amount_text,
                        std::span<std::uint8_t> out, std::string_view second_amount_text) {
    put(out, key_at, key_size, key);
    put(out, description_at, description_size, description);
    put(out, amount_at, amount_size, amount_text);
    put(out, second_amount_at, second_amount_size, second_amount_text);
}

IndexRecord decode_index_record(std::span<const std::uint8_t> bytes) {
    // Low byte first: 0x2C 0x01 is 300. 0xFF 0xFF becomes -1, which read_side skips.
    const auto number = static_cast<std::int16_t>(bytes[number_at] | (bytes[number_at + 1] << 8));
    return IndexRecord{std::string(field(bytes, key_at, key_size)), number};
}

void encode_index_record(std::string_view key, int record_number, std::span<std::uint8_t> out) {
    put(out, key_at, key_size, key);
    // Numbers above 32767 would read back negative, so callers must stay within that.
    const auto number = static_cast<std::uint16_t>(record_number);
    out[number_at] = static_cast<std::uint8_t>(number & 0xFF);
    out[number_at + 1] = static_cast<std::uint8_t>(number >> 8);
}

}  // namespace worksheet
