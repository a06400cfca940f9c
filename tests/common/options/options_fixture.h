// Helpers for the option-list tests: lists read back as "keyword=value"
// texts, row texts, and a heap configuration record whose tables the cases
// fill by hand.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/device_config.h"
#include "common/option_lists.h"
#include "tests/common/kpd_fixture.h"

namespace quarten_test {

// Rows of odd sizes lie at odd addresses: heads and texts are copied out.
inline Cfg_OptionRow HeadOf(const void* list, uint32_t rowSize, size_t i) {
  Cfg_OptionRow head;
  std::memcpy(&head, static_cast<const uint8_t*>(list) + i * rowSize, sizeof(head));
  return head;
}

// The rows of a list up to its end, as "keyword=value" words.
inline std::vector<std::string> Pairs(const void* list, uint32_t rowSize) {
  std::vector<std::string> out;
  for (size_t i = 0; list; ++i) {
    Cfg_OptionRow row = HeadOf(list, rowSize, i);
    if (!row.Keyword[0]) break;
    out.push_back(std::string(row.Keyword) + "=" + std::to_string(row.Value));
  }
  return out;
}

inline std::u16string RowTextOf(const void* list, uint32_t rowSize, size_t i) {
  auto* at = static_cast<const uint8_t*>(list) + i * rowSize + sizeof(Cfg_OptionRow);
  std::u16string text;
  for (;; at += 2) {
    char16_t c;
    std::memcpy(&c, at, 2);
    if (!c) return text;
    text += c;
  }
}

// A zero-filled record on the heap, freed with its tables.
inline ConfigPtr EmptyConfig() {
  return ConfigPtr(static_cast<Cfg_DeviceConfig*>(Cfg_AllocBlock(sizeof(Cfg_DeviceConfig))));
}

// A table of rows of Row with the given keywords, values and texts; the end
// row stays zero.
template <typename Row>
Row* MakeTable(const std::vector<std::tuple<std::string, int32_t, std::u16string>>& rows) {
  auto* table = static_cast<Row*>(Cfg_AllocBlock((rows.size() + 1) * sizeof(Row)));
  for (size_t i = 0; i < rows.size(); ++i) {
    Cfg_SetRowHead(&table[i].Head, sizeof(Row), std::get<0>(rows[i]).c_str(), std::get<1>(rows[i]));
    auto* text =
        reinterpret_cast<WCHAR*>(reinterpret_cast<uint8_t*>(&table[i]) + sizeof(Cfg_OptionRow));
    std::memcpy(text, std::get<2>(rows[i]).c_str(), (std::get<2>(rows[i]).size() + 1) * 2);
  }
  return table;
}

}  // namespace quarten_test
