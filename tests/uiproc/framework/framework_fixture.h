// The fixture of the framework tests: a small model handed to the library
// as its configuration (staple and punch rows with their edge blocks, A4 and
// a postcard-sized paper), a sheet record with its page context, and the
// default private settings on a portrait A4 page.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "common/device_config.h"
#include "common/devmode_reset.h"
#include "common/option_lists.h"
#include "common/paper_sections.h"
#include "tests/support/state_root.h"
#include "tools/sheet_session/sheet_session.h"
#include "uiproc/framework/loaded_config.h"

namespace framework_test {

// Staple position values of the model rows.
inline constexpr int kStapleLeftTop = 3;
inline constexpr int kStapleRightTop = 4;
inline constexpr int kTwoHolesLeft = 5;
inline constexpr int kTwoHolesRight = 6;

// Each test starts with the model already installed as the loaded configuration. A test varies it
// through config() and the page settings through oem(); both return references to the live data,
// not copies.
class FrameworkTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    config_ = static_cast<Cfg_DeviceConfig*>(Cfg_AllocBlock(sizeof(Cfg_DeviceConfig)));
    config_->StapleList =
        Rows({{"OneStapleLeftTop", kStapleLeftTop, {0, 0, 0, 0, 1, 110, 4, 110, 0, 0, 0, 0}},
              {"OneStapleRightTop", kStapleRightTop, {1, 111, 3, 111, 0, 0, 0, 0, 0, 0, 0, 0}}});
    config_->HolePunchList =
        Rows({{"TwoHolesLeft", kTwoHolesLeft, {0, 0, 0, 0, 1, 112, 6, 121, 1, 112, 6, 124}},
              {"TwoHolesRight", kTwoHolesRight, {1, 113, 5, 118, 0, 0, 0, 0, 1, 113, 5, 124}}});
    // There is one row more than there are papers. It stays as Cfg_AllocBlock returned it and
    // closes the table, as in Rows(). Widths and lengths are in tenths of a millimetre, so A4 is
    // 2100 by 2970.
    auto* papers = static_cast<Cfg_PaperSizeRow*>(Cfg_AllocBlock(3 * sizeof(Cfg_PaperSizeRow)));
    Cfg_SetRowHead(&papers[0].Head, sizeof(Cfg_PaperSizeRow), "A4", 9);
    papers[0].Width = 2100;
    papers[0].Length = 2970;
    Cfg_SetRowHead(&papers[1].Head, sizeof(Cfg_PaperSizeRow), "Postcard", 43);
    papers[1].Width = 1000;
    papers[1].Length = 1480;
    config_->PaperSize = papers;
    // From here on the block belongs to the loaded configuration: TearDown releases it through
    // Ui_FreeLoadedConfig, and config_ is just a way to reach it.
    Ui_SetLoadedConfig(config_, nullptr);
    OEMDEV& o = sheet_.settings();
    // The defaults must be copied first, since they fill the record that the lines below adjust.
    DMode_CopyDefaultOemDev(&o);
    o.nOrientation = 1;
    o.bNup = 0;
    o.nNup = 0;
    o.bLayout = 0;
    o.nDuplex = 1;
    // Both sizes carry the value of the "A4" row, so a lookup of the page's paper finds that row.
    o.nPaperSize = o.nOutPaperSize = 9;
  }
  void TearDown() override {
    Ui_FreeLoadedConfig();
    StateRootTest::TearDown();
  }

  struct PositionRow {
    const char* keyword;
    int32_t value;
    int32_t blocks[CFG_STAPLE_PUNCH_INTS];
  };
  // Builds a position table from the listed rows, with one unfilled row at the end. The caller
  // hands the block to the configuration and does not free it.
  static Cfg_ShortTextExtraSpareRow* Rows(std::initializer_list<PositionRow> rows) {
    auto* table = static_cast<Cfg_ShortTextExtraSpareRow*>(
        Cfg_AllocBlock((rows.size() + 1) * sizeof(Cfg_ShortTextExtraSpareRow)));
    size_t i = 0;
    for (const PositionRow& row : rows) {
      Cfg_SetRowHead(&table[i].Head, sizeof(Cfg_ShortTextExtraSpareRow), row.keyword, row.value);
      // The integers are copied as raw bytes, so Unused has to be at least as large as the blocks
      // array.
      std::memcpy(table[i].Unused, row.blocks, sizeof row.blocks);
      ++i;
    }
    return table;
  }

  Cfg_DeviceConfig& config() { return *config_; }
  OEMDEV& oem() { return sheet_.settings(); }
  const void* context() { return sheet_.context(); }

  quarten_test::SheetSession sheet_;

 private:
  Cfg_DeviceConfig* config_ = nullptr;
};

}  // namespace framework_test
