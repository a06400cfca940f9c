// Builders for the option-list and device-information sections: records and
// entries as the model file lays them out, so that each case states only
// what differs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/kpd_fixture.h"

namespace quarten_test {

struct ListInput {
  ListInput(std::string keyword, int32_t value = 0, std::u16string text = {},
            std::string extra = {})
      : keyword(std::move(keyword)), value(value), text(std::move(text)), extra(std::move(extra)) {}
  std::string keyword;
  int32_t value;
  std::u16string text;
  std::string extra;  // 8-bit extra text, up to 128 bytes (128 leaves no NUL)
};

// A 148-byte record: keyword offset, -, display-text offset, value, extra text.
inline kpdw::Block Record148(const ListInput& in) {
  kpdw::Block record(148);
  record.U32(kpdw::Expr::PooledA(in.keyword))
      .U32(0)
      .U32(kpdw::Expr::PooledW(in.text))
      .U32(static_cast<uint32_t>(in.value))
      .Bytes(in.extra);
  return record;
}

// A record list section (entry-offset table -> 148-byte records).
inline void AddRecordList(kpdw::SectionFile& file, const std::string& name,
                          const std::vector<ListInput>& rows) {
  auto& section = file.AddRecords(name, 148);
  for (const ListInput& row : rows) section.AddRecord(Record148(row));
}

// A keyword list section (entry-offset table -> 16-byte entries).
inline void AddKeywordList(kpdw::SectionFile& file, const std::string& name,
                           const std::vector<ListInput>& rows) {
  auto& section = file.AddKeywords(name);
  for (const ListInput& row : rows) section.AddEntry(row.keyword, "", row.text);
}

// Walks a table of rows of rowSize bytes up to its terminator.
inline std::vector<const Cfg_OptionRow*> Rows(const void* table, size_t rowSize) {
  std::vector<const Cfg_OptionRow*> rows;
  if (!table) return rows;
  for (auto* at = static_cast<const uint8_t*>(table);; at += rowSize) {
    auto* row = reinterpret_cast<const Cfg_OptionRow*>(at);
    if (!row->Keyword[0]) break;
    rows.push_back(row);
  }
  return rows;
}

inline std::u16string TextAt(const Cfg_OptionRow* row) {
  return std::u16string(
      reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(row) + 48));
}

}  // namespace quarten_test
