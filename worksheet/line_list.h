// A side's list-line array. The texts stay where they were put; the order
// is a list of their places, so a line going into or out of a full side
// moves 32767 four-byte places, not 32767 strings.
//
// A line whose amount its 10 columns show cut also carries what the files
// held for it, so that leaving the account writes the entry's own amount
// back rather than the cut text, and balances and clearings count it.
// Replacing the line's text drops it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/amount.h"

namespace worksheet {

// What the files held for an entry whose amount a list line shows cut.
struct StoredAmount {
    common::Cents cents = 0;   // the amount and the second amount added
    std::string amount_field;  // the record's 12 bytes of each, as read
    std::string second_field;
};

// The first 8 bytes as a number that orders as they do, zeros past the end:
// where two heads differ, so do the lines, the same way round.
inline std::uint64_t line_head(const std::string& line) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i) head = head << 8 | (i < line.size() ? static_cast<unsigned char>(line[i]) : 0u);
    return head;
}

class LineList {
public:
    using value_type = std::string;
    using size_type = std::size_t;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        const_iterator() = default;
        reference operator*() const { return list_->texts_[*place_]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return list_->texts_[place_[n]]; }
        const_iterator& operator++() { ++place_; return *this; }
        const_iterator operator++(int) { const_iterator old = *this; ++place_; return old; }
        const_iterator& operator--() { --place_; return *this; }
        const_iterator operator--(int) { const_iterator old = *this; --place_; return old; }
        const_iterator& operator+=(difference_type n) { place_ += n; return *this; }
        const_iterator& operator-=(difference_type n) { place_ -= n; return *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.place_ - b.place_; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.place_ == b.place_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.place_ <=> b.place_; }

    private:
        friend class LineList;
        const_iterator(const LineList* list, const std::uint32_t* place) : list_(list), place_(place) {}
        const LineList* list_ = nullptr;
        const std::uint32_t* place_ = nullptr;
    };
    using iterator = const_iterator;

    LineList() = default;
    LineList(std::initializer_list<std::string> lines) { assign(std::vector<std::string>(lines)); }
    LineList(std::vector<std::string> lines) { assign(std::move(lines)); }

    // Line `i` (0-based) in line order.
    const std::string& operator[](std::size_t i) const { return texts_[order_[i]]; }
    const std::string& at(std::size_t i) const { return texts_[order_.at(i)]; }
    // Line `i`'s head (line_head), kept beside the texts so that a search by
    // halves over a full side looks at one array, not at 32767 strings.
    std::uint64_t head(std::size_t i) const { return heads_[order_[i]]; }
    // Asks for the text of a line further on, in a walk in line order: the
    // texts lie wherever they were put, and a walk of a full side would
    // otherwise wait on memory at every line.
    void prefetch_ahead(std::size_t i) const {
        if (i + 32 < order_.size()) __builtin_prefetch(&texts_[order_[i + 32]]);
        if (i + 16 < order_.size()) __builtin_prefetch(texts_[order_[i + 16]].data());
    }
    const std::string& front() const { return (*this)[0]; }
    const std::string& back() const { return (*this)[size() - 1]; }

    std::size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    const_iterator begin() const { return {this, order_.data()}; }
    const_iterator end() const { return {this, order_.data() + order_.size()}; }

    // A new line at `position` (0-based); the lines from there on move down.
    void insert(std::size_t position, std::string line) {
        const std::uint32_t place = place_for(std::move(line));
        order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(position), place);
    }
    void push_back(std::string line) { insert(size(), std::move(line)); }
    void push_back(std::string line, StoredAmount stored) {
        push_back(std::move(line));
        stored_[order_.back()] = std::move(stored);
    }

    // What the files held for line `i`, when its amount shows cut; else nullptr.
    const StoredAmount* stored_amount(std::size_t i) const {
        if (stored_.empty()) return nullptr;
        const auto it = stored_.find(order_[i]);
        return it == stored_.end() ? nullptr : &it->second;
    }

    // A new text for line `i`, which from now on is what it shows.
    void replace(std::size_t i, std::string line) {
        texts_[order_[i]] = std::move(line);
        heads_[order_[i]] = line_head(texts_[order_[i]]);
        stored_.erase(order_[i]);
    }

    // Takes line `from` out and puts it back at `to` (counted without it),
    // with whatever it carries.
    void move(std::size_t from, std::size_t to) {
        const std::uint32_t place = order_[from];
        order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(from));
        order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(to), place);
    }

    // Takes line `position` (0-based) out; the lines after it move up.
    void erase(std::size_t position) {
        const std::uint32_t place = order_[position];
        texts_[place].clear();
        stored_.erase(place);
        unused_.push_back(place);
        order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(position));
    }

    void clear() {
        texts_.clear();
        heads_.clear();
        order_.clear();
        unused_.clear();
        stored_.clear();
    }

    // Puts the lines in the order `less` gives, which must be byte order
    // where heads differ; only places move. Comparing heads first spares
    // most looks at the texts.
    template <typename Less>
    void sort(Less less) {
        struct Place {
            std::uint64_t head;
            std::uint32_t place;
        };
        std::vector<Place> places(order_.size());
        for (std::size_t i = 0; i < order_.size(); ++i) places[i] = {heads_[order_[i]], order_[i]};
        std::sort(places.begin(), places.end(), [&](const Place& a, const Place& b) {
            if (a.head != b.head) return a.head < b.head;
            return less(texts_[a.place], texts_[b.place]);
        });
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = places[i].place;
    }

    // The texts made afresh in line order, with whatever they carry, so
    // that a walk in line order reads memory in order: files hand their
    // entries over in any order, and a walk of a full side laid out as they
    // came waits on memory at every line.
    void lay_out_in_line_order() {
        std::vector<std::string> texts;
        std::vector<std::uint64_t> heads;
        std::unordered_map<std::uint32_t, StoredAmount> stored;
        texts.reserve(order_.size());
        heads.reserve(order_.size());
        for (std::size_t i = 0; i < order_.size(); ++i) {
            const std::uint32_t place = order_[i];
            texts.emplace_back(texts_[place].data(), texts_[place].size());  // a new allocation, after the one before
            heads.push_back(heads_[place]);
            if (const auto it = stored_.find(place); it != stored_.end()) stored.emplace(static_cast<std::uint32_t>(i), std::move(it->second));
            order_[i] = static_cast<std::uint32_t>(i);
        }
        texts_ = std::move(texts);
        heads_ = std::move(heads);
        stored_ = std::move(stored);
        unused_.clear();
    }

    // The last line to the front, the others one down.
    void move_last_to_front() {
        if (order_.size() >= 2) std::rotate(order_.begin(), order_.end() - 1, order_.end());
    }

    // A copy in line order.
    operator std::vector<std::string>() const { return std::vector<std::string>(begin(), end()); }

    friend bool operator==(const LineList& a, const LineList& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }
    friend bool operator==(const LineList& a, const std::vector<std::string>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void assign(std::vector<std::string> lines) {
        texts_ = std::move(lines);
        heads_.resize(texts_.size());
        for (std::size_t i = 0; i < texts_.size(); ++i) heads_[i] = line_head(texts_[i]);
        unused_.clear();
        stored_.clear();
        order_.resize(texts_.size());
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<std::uint32_t>(i);
    }

    std::uint32_t place_for(std::string line) {
        if (!unused_.empty()) {
            const std::uint32_t place = unused_.back();
            unused_.pop_back();
            texts_[place] = std::move(line);
            heads_[place] = line_head(texts_[place]);
            return place;
        }
        texts_.push_back(std::move(line));
        heads_.push_back(line_head(texts_.back()));
        return static_cast<std::uint32_t>(texts_.size() - 1);
    }

    std::vector<std::string> texts_;      // by place; unused places hold empty text
    std::vector<std::uint64_t> heads_;    // by place: each text's line_head
    std::vector<std::uint32_t> order_;    // places, in line order
    std::vector<std::uint32_t> unused_;   // places a line was taken out of
    std::unordered_map<std::uint32_t, StoredAmount> stored_;  // by place; few lines have one
};

}  // namespace worksheet
