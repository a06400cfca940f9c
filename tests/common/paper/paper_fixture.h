// Builders of the paper, tray and media sections for small model files.
#pragma once

#include <string>
#include <vector>

#include "common/paper_sections.h"
#include "common/tray_sections.h"
#include "tests/common/kpd_fixture.h"

namespace quarten_test {

// A PaperSize record: the fixed fields as the model file holds them, plus
// the three texts that the record names by offset.
struct PaperSpec {
  std::string keyword;
  std::u16string display;
  std::u16string secondDisplay;
  Kpd_PaperRecord fields{};
};

inline PaperSpec Paper(std::string keyword, uint32_t id, uint32_t width, uint32_t length,
                       const char* nameText) {
  PaperSpec form;
  form.keyword = std::move(keyword);
  form.display = W(form.keyword);
  form.fields.PaperId = id;
  form.fields.Width = width;
  form.fields.Length = length;
  // The field is zero-padded and full when the name is as long as it.
  std::memset(form.fields.NameText, 0, sizeof(form.fields.NameText));
  std::memcpy(form.fields.NameText, nameText,
              std::min(std::strlen(nameText), sizeof(form.fields.NameText)));
  return form;
}

inline void SetText(CHAR* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(size, text.size()));
}

inline kpdw::Block PaperBlock(const PaperSpec& form) {
  const auto* raw = reinterpret_cast<const char*>(&form.fields);
  kpdw::Block block(sizeof(Kpd_PaperRecord));
  block.U32(kpdw::Expr::PooledA(form.keyword)).U32(0);
  block.U32(form.display.empty() ? kpdw::Expr(0) : kpdw::Expr::PooledW(form.display));
  block.Bytes(std::string_view(raw + 12, 308 - 12));
  block.U32(form.secondDisplay.empty() ? kpdw::Expr(0) : kpdw::Expr::PooledW(form.secondDisplay));
  block.Bytes(std::string_view(raw + 312, sizeof(Kpd_PaperRecord) - 312));
  return block;
}

inline void AddPapers(kpdw::SectionFile& file, const std::vector<PaperSpec>& papers) {
  auto& section = file.AddRecords("PaperSize", sizeof(Kpd_PaperRecord));
  for (const PaperSpec& paper : papers) section.AddRecord(PaperBlock(paper));
}

// A 324-byte OutPaperSize record.
inline kpdw::Block OutPaperBlock(const std::string& keyword, uint32_t id,
                                 const std::u16string& display, std::u16string second = {},
                                 uint32_t v1 = 0, uint32_t v2 = 0, uint32_t v3 = 0) {
  kpdw::Block block(324);
  block.U32(kpdw::Expr::PooledA(keyword)).U32(0).U32(kpdw::Expr::PooledW(display)).U32(0).U32(id);
  block.Zeros(308 - 20);
  block.U32(second.empty() ? kpdw::Expr(0) : kpdw::Expr::PooledW(second)).U32(v1).U32(v2).U32(v3);
  return block;
}

// A 156-byte record of MediaType, InTray and ALL_InTray.
inline kpdw::Block TrayBlock(const std::string& keyword, uint32_t value,
                             const std::u16string& display, const std::string& extra = {},
                             uint32_t present = 1) {
  kpdw::Block block(156);
  block.U32(keyword.empty() ? kpdw::Expr(0) : kpdw::Expr::PooledA(keyword)).U32(0);
  block.U32(display.empty() ? kpdw::Expr(0) : kpdw::Expr::PooledW(display))
      .U32(value)
      .Zeros(8)
      .U32(present);
  block.FixedA(extra, 128);
  return block;
}

// A 148-byte record of OutputTray, the media lists and the weight units.
inline kpdw::Block MediaBlock(const std::string& keyword, uint32_t value,
                              const std::u16string& display, const std::string& extra = {}) {
  kpdw::Block block(148);
  block.U32(kpdw::Expr::PooledA(keyword)).U32(0);
  block.U32(display.empty() ? kpdw::Expr(0) : kpdw::Expr::PooledW(display)).U32(value);
  block.FixedA(extra, 128);
  return block;
}

// Restores the library's tray keyword table, which ALL_InTray rewrites for
// the rest of the process.
class TrayTableTest : public KpdTest {
 protected:
  void SetUp() override {
    KpdTest::SetUp();
    Cfg_ResetTrayKeywordTable();
  }
  void TearDown() override {
    Cfg_ResetTrayKeywordTable();
    KpdTest::TearDown();
  }

  // A file the open refuses (a section table outside it) is built from
  // memory: the builders bound their reads on any image.
  ConfigPtr Build(const Bytes& image) {
    KpdPtr file = Open(image);
    if (!file) file = OpenInMemory(image);
    return ConfigPtr(Kpd_BuildDeviceConfig(file.get()));
  }
};

template <typename Row>
size_t RowCount(const Row* rows) {
  size_t n = 0;
  while (rows && rows[n].Head.Keyword[0]) ++n;
  return n;
}

}  // namespace quarten_test
