// Model files for the model-defaults tests: sections whose default entry
// carries a value (records), a keyword (keyword lists) or a number (ranges),
// written with the .KPD writer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/kpd_fixture.h"
#include "tools/kpdc/kpd_writer.h"

namespace quarten_test {

using Model = kpdw::SectionFile;

// A record section: one record per keyword with its value at byte 12; the
// record at defaultIndex is the default.
inline void AddValueRecords(Model& m, const std::string& name, size_t size,
                            const std::vector<std::pair<std::string, int32_t>>& records,
                            size_t defaultIndex, uint32_t flags = 0) {
  auto& section = m.AddRecords(name, size, flags);
  for (const auto& [keyword, value] : records) {
    kpdw::Block b(size);
    b.U32(kpdw::Expr::PooledA(keyword)).Zeros(8).U32(static_cast<uint32_t>(value));
    section.AddRecord(b);
  }
  section.default_record = defaultIndex;
}

// A record section with a single default record of that value.
inline void AddValue(Model& m, const std::string& name, size_t size, int32_t value) {
  AddValueRecords(m, name, size, {{name + "_default", value}}, 0);
}

// A keyword list whose default entry is keys[defaultIndex].
inline void AddKeys(Model& m, const std::string& name, const std::vector<std::string>& keys,
                    size_t defaultIndex, uint32_t flags = 0) {
  auto& section = m.AddKeywords(name, flags);
  for (const auto& key : keys) section.AddEntry(key);
  section.default_entry = defaultIndex;
}
inline void AddKey(Model& m, const std::string& name, const std::string& key, uint32_t flags = 0) {
  AddKeys(m, name, {key}, 0, flags);
}

inline void AddNumber(Model& m, const std::string& name, int32_t value) {
  m.AddRange(name, 0, 0xFFFF, static_cast<uint32_t>(value));
}

struct Paper {
  std::string keyword;
  uint32_t id;
  uint32_t width, length;
  std::vector<uint32_t> countries = {};
};

// The PaperSize section: 1,136-byte records (id at 16, size at 24, margins
// 40, 41, 42, 43 at 136, countries at 700).
inline void AddPapers(Model& m, const std::vector<Paper>& papers, size_t defaultIndex) {
  auto& section = m.AddRecords("PaperSize", 1136);
  for (const Paper& p : papers) {
    kpdw::Block b(1136);
    b.U32(kpdw::Expr::PooledA(p.keyword)).Zeros(12).U32(p.id).Zeros(4).U32(p.width).U32(p.length);
    b.Zeros(136 - 32).U32(40).U32(41).U32(42).U32(43);
    b.Zeros(700 - 152);
    for (uint32_t c : p.countries) b.U32(c);
    section.AddRecord(b);
  }
  section.default_record = defaultIndex;
}

}  // namespace quarten_test
