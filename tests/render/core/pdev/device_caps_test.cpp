// GDIINFO, DEVINFO, the palette and the device colour data of a record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "common/paper_sections.h"
#include "render/core/ddi_entries.h"
#include "render/core/device_caps.h"
#include "render/device/render_config.h"
#include "tests/render/core/pdev/pdev_fixture.h"

namespace {

using pdev_test::At;
using pdev_test::CapsBuffers;
using pdev_test::PdevTest;

// Stored settings on a paper 3,084 x 4,284 (0.1 mm) with 42 margins: a
// printable area of 3,000 x 4,200 at 600 x 1,200 dpi, no machine table,
// so that every value can be worked out by hand.
class CapsTest : public PdevTest {
 protected:
  // The configuration is edited in place, so a full copy is taken first for TearDown to put back.
  // The paper number 300 in the row matches nPaperSize in the stored settings, and 3,084 less two
  // margins of 42 gives the 3,000 printable width. Tests change single fields after this and then
  // call EnableWith.
  void SetUp() override {
    PdevTest::SetUp();
    config_ = Rdr_GetConfig();
    ASSERT_NE(config_, nullptr);
    saved_ = *config_;
    rows_.assign(2, Cfg_PaperSizeRow{});
    std::strcpy(rows_[0].Head.Keyword, "Wide");
    rows_[0].Head.Value = 300;
    config_->PaperSize = rows_.data();
    config_->FullBleed = 0;
    config_->CustomPaperType = 0;
    config_->MachineInfoCount = 0;
    config_->MachineInfo = nullptr;
    stored_ = pdev_test::MakeDevMode();
    OEMDEV& o = stored_->oemPrivate;
    o.nPaperSize = 300;
    o.sizPaper = {3084, 4284};
    o.rcMargin = {42, 42, 42, 42};
    o.nOrientation = 1;
    o.nResoH = 600;
    o.nResoV = 1200;
    o.nResoHV = 3;
    o.nBitsPixel = 24;
    DMode_ResetDeviceSettings(&device_);
    // Spooling is on by default in these tests, which keeps the 0x2000 bit out of flGraphicsCaps;
    // the journaling test turns it off.
    device_.OptionBlock.nEMFSpool = 1;
  }
  void TearDown() override {
    // Records go first, while the configuration they were enabled with is still in place. The
    // configuration is then restored before the base class tears down, so it no longer points into
    // rows_.
    for (Rdr_Pdev* pdev : live_) DrvDisablePDEV(pdev);
    *config_ = saved_;
    PdevTest::TearDown();
  }
  // Sealing has to follow the test's last edit of the stored settings and come before they are
  // stored, so both happen here on each call. Records stay live until TearDown, so a test may call
  // this several times and compare the results.
  Rdr_Pdev* EnableWith(CapsBuffers* buffers, ULONG capsSize = sizeof(GDIINFO),
                       ULONG infoSize = sizeof(DEVINFO)) {
    pdev_test::Seal(stored_.get());
    StoreSettings(*stored_, device_);
    Rdr_Pdev* pdev = Enable(nullptr, buffers, capsSize, infoSize);
    if (pdev != nullptr) live_.push_back(pdev);
    return pdev;
  }
  // The buffers are plain bytes and may be longer than the structure, so a copy gives a properly
  // aligned GDIINFO without reading the bytes after it.
  static GDIINFO Caps(const CapsBuffers& b) {
    GDIINFO caps;
    std::memcpy(&caps, b.caps, sizeof caps);
    return caps;
  }
  static DEVINFO Info(const CapsBuffers& b) {
    DEVINFO info;
    std::memcpy(&info, b.info, sizeof info);
    return info;
  }

  Cfg_DeviceConfig* config_ = nullptr;
  Cfg_DeviceConfig saved_{};
  // The configuration's PaperSize points into this vector's storage, so it must not grow or be
  // reassigned once SetUp has run.
  std::vector<Cfg_PaperSizeRow> rows_;
  std::unique_ptr<DMode_DriverDevMode> stored_;
  DMode_DeviceSettings device_{};
  std::vector<Rdr_Pdev*> live_;
};

TEST_F(CapsTest, portrait_colour_capabilities) {
  CapsBuffers b;
  Rdr_Pdev* pdev = EnableWith(&b);
  ASSERT_NE(pdev, nullptr);
  GDIINFO c = Caps(b);
  EXPECT_EQ(c.ulVersion, 0x400u);
  EXPECT_EQ(c.ulTechnology, 2u);
  EXPECT_EQ(c.ulLogPixelsX, 600u);
  EXPECT_EQ(c.ulLogPixelsY, 1200u);
  EXPECT_EQ(c.ulAspectX, 600u);
  EXPECT_EQ(c.ulAspectY, 1200u);
  EXPECT_EQ(c.ulAspectXY, 3u);
  EXPECT_EQ(c.cPlanes, 1u);
  EXPECT_EQ(c.cBitsPixel, 24u);
  EXPECT_EQ(c.ulNumColors, 0xFFFFFFu);
  EXPECT_EQ(c.ulHTOutputFormat, 6u);
  EXPECT_EQ(c.flTextCaps, 0x419u);
  EXPECT_EQ(c.xStyleStep, 1);
  EXPECT_EQ(c.yStyleStep, 1);
  EXPECT_EQ(c.denStyleStep, 12);
  EXPECT_EQ(c.ulHorzSize, 300u);
  EXPECT_EQ(c.ulVertSize, 420u);
  // 3,084 x 600 / 254 and 4,284 x 1,200 / 254; no pixel margins in the row.
  EXPECT_EQ(c.szlPhysSize.cx, 7285);
  EXPECT_EQ(c.szlPhysSize.cy, 20239);
  // With no offset on either side, the printable resolution equals the whole physical size. The
  // divisions drop the fraction: 7,285.04 and 20,239.37.
  EXPECT_EQ(c.ulHorzRes, 7285u);
  EXPECT_EQ(c.ulVertRes, 20239u);
  EXPECT_EQ(c.ptlPhysOffset.x, 0);
  EXPECT_EQ(c.ptlPhysOffset.y, 0);
  EXPECT_EQ(c.ulDevicePelsDPI, 0u);
  EXPECT_EQ(c.ulHTPatternSize, 7u);
  EXPECT_EQ(c.ulPrimaryOrder, 0u);
  EXPECT_EQ(c.flHTFlags, 2u);
  EXPECT_EQ(c.ciDevice.Red.x, 6810);
  EXPECT_EQ(c.ciDevice.AlignmentWhite.Y, 10000);
  EXPECT_EQ(c.ciDevice.MagentaInYellowDye, 248);
  // The fields are joined with OR, so the result is 0 only if each of them is 0.
  EXPECT_EQ(
      c.ulNumPalReg | c.flRaster | c.ulDACRed | c.ulVRefresh | c.ulBltAlignment | c.flShadeBlend,
      0u);
  // The record keeps the same two resolutions at fixed byte offsets, so moving fields ahead of
  // them breaks this test.
  EXPECT_EQ(At<ULONG>(pdev, 37776), c.ulHorzRes);
  EXPECT_EQ(At<ULONG>(pdev, 37780), c.ulVertRes);
}

// The model's own A4 row: the device page is the whole sheet, and the
// printable area lies inside it by the margins on every side, in both
// orientations (a page drawn to the edge of the printable area is printed
// there, not cut short on one side).
TEST_F(CapsTest, the_models_a4_sheet_holds_the_printable_area_inside_its_margins) {
  // The model's own table replaces the hand-made row, so size 9 is looked up there. Vertical
  // resolution drops to 600, which makes both axes equal and lets the two orientations share one
  // margin: 42 x 600 / 254 = 99.
  config_->PaperSize = saved_.PaperSize;
  OEMDEV& o = stored_->oemPrivate;
  o.nPaperSize = 9;
  o.sizPaper = {2100, 2970};
  o.nResoV = 600;
  struct Case {
    BYTE orientation;
    LONG width, height;
  };
  // The sizes are the nearest whole pixels to 4,960.63 and 7,015.75, unlike the hand-made row,
  // where the fraction is dropped. Portrait leaves 4,961 - 198 = 4,763 pixels across.
  for (const Case& c : {Case{1, 4961, 7016}, Case{2, 7016, 4961}}) {
    o.nOrientation = c.orientation;
    CapsBuffers b;
    ASSERT_NE(EnableWith(&b), nullptr);
    const GDIINFO caps = Caps(b);
    EXPECT_EQ(caps.szlPhysSize.cx, c.width) << int(c.orientation);
    EXPECT_EQ(caps.szlPhysSize.cy, c.height) << int(c.orientation);
    EXPECT_EQ(caps.ptlPhysOffset.x, 99);
    EXPECT_EQ(caps.ptlPhysOffset.y, 99);
    EXPECT_EQ(caps.ulHorzRes, ULONG(c.width - 2 * 99));
    EXPECT_EQ(caps.ulVertRes, ULONG(c.height - 2 * 99));
  }
}

// The stored settings still say 600 x 1,200; only the reported axes trade places, along with the
// 300 and 420 mm sizes. One bit per pixel also changes the halftone format from 6 to 0, yet the
// colour count is 256, not 2.
TEST_F(CapsTest, landscape_exchanges_the_resolutions_and_monochrome_reports_one_bit) {
  stored_->oemPrivate.nOrientation = 2;
  stored_->oemPrivate.nBitsPixel = 1;
  CapsBuffers b;
  ASSERT_NE(EnableWith(&b), nullptr);
  GDIINFO c = Caps(b);
  EXPECT_EQ(c.ulLogPixelsX, 1200u);
  EXPECT_EQ(c.ulLogPixelsY, 600u);
  EXPECT_EQ(c.ulAspectX, 1200u);
  EXPECT_EQ(c.ulHorzSize, 420u);
  EXPECT_EQ(c.ulVertSize, 300u);
  EXPECT_EQ(c.cBitsPixel, 1u);
  EXPECT_EQ(c.ulNumColors, 256u);
  EXPECT_EQ(c.ulHTOutputFormat, 0u);
}

struct CopySizeCase {
  const char* name;
  ULONG capsSize;
  ULONG infoSize;
};

class CopySizes : public CapsTest, public ::testing::WithParamInterface<CopySizeCase> {};

// A second, full-size record supplies the reference bytes. Each buffer then has three zones: up to
// the smaller of request and structure it matches the reference, from there to the request it is
// zero, and beyond the request the 0xCD filler is untouched. With 336 bytes asked for, bytes 304
// to 335 of GDIINFO are zero.
TEST_P(CopySizes, only_the_bytes_asked_for_are_written) {
  const CopySizeCase& c = GetParam();
  CapsBuffers b;
  ASSERT_NE(EnableWith(&b, c.capsSize, c.infoSize), nullptr);
  CapsBuffers full;
  ASSERT_NE(EnableWith(&full), nullptr);
  for (ULONG i = 0; i < sizeof b.caps; ++i) {
    const BYTE expected = i < std::min<ULONG>(c.capsSize, sizeof(GDIINFO)) ? full.caps[i]
                          : i < c.capsSize                                 ? 0
                                                                           : 0xCD;
    ASSERT_EQ(b.caps[i], expected) << "GDIINFO byte " << i;
  }
  for (ULONG i = 0; i < sizeof b.info; ++i) {
    // The palette handle differs between the two records.
    if (i >= offsetof(DEVINFO, hpalDefault) && i < offsetof(DEVINFO, hpalDefault) + 4) continue;
    const BYTE expected = i < std::min<ULONG>(c.infoSize, sizeof(DEVINFO)) ? full.info[i]
                          : i < c.infoSize                                 ? 0
                                                                           : 0xCD;
    ASSERT_EQ(b.info[i], expected) << "DEVINFO byte " << i;
  }
}

// The exact case spells out 304 and 300, the structure sizes the entry point is expected to meet.
// The none case also requires enabling to succeed when no bytes are asked for.
INSTANTIATE_TEST_SUITE_P(Cases, CopySizes,
                         ::testing::Values(CopySizeCase{"short", 100, 50},
                                           CopySizeCase{"exact", 304, 300},
                                           CopySizeCase{"long", 304 + 32, 300 + 32},
                                           CopySizeCase{"none", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WidthCase {
  const char* name;
  int32_t customPaperType;
  int32_t printableWidth;
  BYTE orientation;
  ULONG horzSize;
  ULONG vertSize;
  ULONG horzRes;
  ULONG vertRes;
};

class WidthLimits : public CapsTest, public ::testing::WithParamInterface<WidthCase> {};

// Custom paper types 2 and 3 apply the limit, type 1 does not, and a width of 0 means no limit. It
// takes effect only below the printable 3,000, so a width of 3,000 changes nothing. Landscape
// turns the paper, so the capped side moves from the horizontal to the vertical values.
TEST_P(WidthLimits, printable_width_caps_the_size_across_the_paper) {
  const WidthCase& c = GetParam();
  config_->CustomPaperType = c.customPaperType;
  config_->PrintableWidth = c.printableWidth;
  stored_->oemPrivate.nOrientation = c.orientation;
  CapsBuffers b;
  Rdr_Pdev* pdev = EnableWith(&b);
  ASSERT_NE(pdev, nullptr);
  GDIINFO g = Caps(b);
  EXPECT_EQ(g.ulHorzSize, c.horzSize);
  EXPECT_EQ(g.ulVertSize, c.vertSize);
  EXPECT_EQ(g.ulHorzRes, c.horzRes);
  EXPECT_EQ(g.ulVertRes, c.vertRes);
  // The record must hold the capped values too, not the full paper's, or it would disagree with
  // what the caller was told.
  EXPECT_EQ(At<ULONG>(pdev, 37776), c.horzRes);
  EXPECT_EQ(At<ULONG>(pdev, 37780), c.vertRes);
}

// 2,970: (2,970,000 + 127) / 254 = 11,693 thousandths; x 600 / 1,000 = 7,015,
// x 1,200 (landscape LogPixelsX) / 1,000 = 14,031.
INSTANTIATE_TEST_SUITE_P(
    Cases, WidthLimits,
    ::testing::Values(WidthCase{"portrait_capped", 2, 2970, 1, 297, 420, 7015, 20239},
                      WidthCase{"type_three", 3, 2970, 1, 297, 420, 7015, 20239},
                      WidthCase{"landscape_capped", 2, 2970, 2, 420, 297, 20239, 14031},
                      WidthCase{"not_below_printable", 2, 3000, 1, 300, 420, 7285, 20239},
                      WidthCase{"type_without_limit", 1, 2970, 1, 300, 420, 7285, 20239},
                      WidthCase{"model_without_width", 2, 0, 1, 300, 420, 7285, 20239}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CapsTest, device_information_and_its_journaling_switch) {
  CapsBuffers b;
  Rdr_Pdev* pdev = EnableWith(&b);
  ASSERT_NE(pdev, nullptr);
  DEVINFO info = Info(b);
  EXPECT_EQ(info.flGraphicsCaps, 0x11Du);
  EXPECT_EQ(info.cFonts, 0u);
  EXPECT_EQ(info.iDitherFormat, 5u);
  EXPECT_EQ(info.cxDither, 0);
  EXPECT_EQ(info.cyDither, 0);
  EXPECT_EQ(info.flGraphicsCaps2, 0u);
  EXPECT_EQ(info.hpalDefault.value, At<DWORD>(pdev, 25488));
  // The default font is compared as one block with the record's own copy, so a change to a single
  // byte of it is caught.
  EXPECT_EQ(std::memcmp(&info.lfDefaultFont, reinterpret_cast<BYTE*>(pdev) + 25180, 276), 0);

  // The switch is read from the stored settings, so it takes a second record to see it. Turning
  // spooling off adds the 0x2000 bit.
  device_.OptionBlock.nEMFSpool = 0;
  CapsBuffers noJournal;
  Rdr_Pdev* second = EnableWith(&noJournal);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Info(noJournal).flGraphicsCaps, 0x11Du | 0x2000u);

  // This switch lives in the record, so the structure is filled again directly, without enabling a
  // third one. The 0x40 bit joins the 0x2000 already there.
  second->dwCapsSwitches = RDR_CAPS_HORIZ_STRIKE;
  DEVINFO strike;
  Rdr_FillDeviceInfo(second, sizeof strike, &strike);
  EXPECT_EQ(strike.flGraphicsCaps, 0x11Du | 0x2000u | 0x40u);
}

TEST_F(CapsTest, colour_head_is_built_in_unless_the_render_settings_carry_one) {
  CapsBuffers b;
  Rdr_Pdev* pdev = EnableWith(&b);
  ASSERT_NE(pdev, nullptr);
  // The built-in head carries the same 7 and 6810 that the capabilities test reads as
  // ulHTPatternSize and ciDevice.Red.x.
  EXPECT_EQ(At<DWORD>(pdev, 35104), 2u);
  EXPECT_EQ(At<DWORD>(pdev, 35108), 7u);
  EXPECT_EQ(At<DWORD>(pdev, 35112), 0u);
  EXPECT_EQ(At<LONG>(pdev, 35116), 6810);
  // The leading 24 is the block's own size in bytes, twelve WORDs, as in a COLORADJUSTMENT.
  const WORD adjust[12] = {24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(reinterpret_cast<BYTE*>(pdev) + 35236, adjust, sizeof adjust), 0);

  // Setting the table kind to 1 makes the fill take the record's copies over the built-in values.
  // dwHead[1] lands four bytes into the head, at 35108, and caContrast is the ninth WORD of its
  // block, hence the 16 added to 35236.
  pdev->dwTableKind2 = 1;
  pdev->DeviceHeadCopy.dwHead[1] = 16;
  pdev->ColorAdjustCopy.caContrast = 25;
  Rdr_FillColorHead(pdev);
  EXPECT_EQ(At<DWORD>(pdev, 35108), 16u);
  EXPECT_EQ(At<SHORT>(pdev, 35236 + 16), 25);
}

}  // namespace
