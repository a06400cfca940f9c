// An index of items by keyword, equal apart from ASCII case as
// Kpd_KeywordEquals compares them: the section parsers look up each row or
// entry of a section in a table of keywords, and a binary search over the
// folded keywords replaces comparing the row with every keyword of the
// table. Items with the same keyword keep the order they were added in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

template <typename Item>
class Kpd_KeywordIndex {
 public:
  // Adds item under the keyword of at most fieldSize characters (a field
  // that may lack its NUL). Call Seal once all are added.
  void Add(const char* keyword, size_t fieldSize, Item item) {
    const size_t at = keys_.size();
    for (size_t n = 0; n < fieldSize && keyword[n]; ++n) keys_.push_back(Fold(keyword[n]));
    entries_.push_back({at, keys_.size() - at, item});
  }
  void Seal() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [this](const Entry& a, const Entry& b) { return Key(a) < Key(b); });
  }

  // Calls visit(item) for each item whose keyword equals keyword, in the
  // order they were added. Keywords longer than any the format holds are in
  // no table.
  template <typename Visit>
  void ForEach(const char* keyword, Visit visit) const {
    char folded[kLongestKeyword];
    size_t length = 0;
    for (; keyword[length]; ++length) {
      if (length == sizeof(folded)) return;
      folded[length] = Fold(keyword[length]);
    }
    const std::string_view wanted(folded, length);
    auto at =
        std::lower_bound(entries_.begin(), entries_.end(), wanted,
                         [this](const Entry& entry, std::string_view w) { return Key(entry) < w; });
    for (; at != entries_.end() && Key(*at) == wanted; ++at) visit(at->item);
  }

  // The first item added under keyword, or fallback.
  Item First(const char* keyword, Item fallback) const {
    bool found = false;
    ForEach(keyword, [&](Item item) {
      if (!found) fallback = item;
      found = true;
    });
    return fallback;
  }

 private:
  // The longest keyword a table or a model file holds (the 8-bit string
  // readers deliver at most 290 characters).
  static constexpr size_t kLongestKeyword = 290;

  struct Entry {
    size_t at;
    size_t length;
    Item item;
  };

  std::string_view Key(const Entry& entry) const {
    return std::string_view(keys_).substr(entry.at, entry.length);
  }
  static char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

  // The folded keywords, one after another: one block for the whole table.
  std::string keys_;
  std::vector<Entry> entries_;
};
