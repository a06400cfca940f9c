// The rendering core's merge of an application's public DEVMODE fields into
// the job's settings copy and its finishing steps: output paper fallback,
// fit zoom, resolution fit and the public fields written back; the size of
// a spooler form from QUARTENU's paper list; the shipped model's vendor name.
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/devinfo_sections.h"
#include "common/devmode_reset.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "render/core/private_settings.h"
#include "render/device/render_config.h"
#include "tests/render/device/render_fixture.h"

namespace quarten_test {
namespace {

// One resolution as SetResolutions writes it: the number goes into the row head, the rest into the
// row's own fields. The order given is the order of the list, which decides the fallback.
struct ResolutionSpec {
  int number;
  WORD h, v, hv, bits;
};

// The model of RenderModel (A4 9 with margins 42, A3 8 with margins 50, the
// user paper 256 with margins 30..33), held by the core, with what the merge
// reads set on its record: CopiesMax 999, resolutions listed 2400, 600,
// 1200 (so the first that fits a large page is not the nearest), output
// papers A4 only, user-paper margins 5..8.
class SettingsMergeTest : public RenderTest {
 protected:
  // The model is put in place before the core acquires its configuration. The changes after that
  // go straight into the record the core holds, so the functions under test see them without
  // another load.
  void SetUp() override {
    RenderTest::SetUp();
    model_ = RenderModel();
    UseFolder(&model_, true);
    ASSERT_EQ(Rdr_AcquireConfig(), 1);
    config_ = Rdr_GetConfig();
    config_->CopiesMax = 999;
    config_->ExcelJobCtrlDefault = 0;
    // These margins differ on purpose from the 30..33 in the row of paper 256, so a test can tell
    // which of the two sources a function used: the merge takes the row, the fit zoom takes these.
    for (int i = 0; i < 4; ++i) config_->UserPaperMargins[i] = 5 + i;
    SetResolutions({{3, 2400, 2400, 2424, 1}, {1, 600, 600, 606, 24}, {2, 1200, 1200, 1212, 24}});
    SetOutPapers({9});
    ResetSettings();
  }

  // The user's settings before a merge: A4 portrait at 600 dpi, one copy,
  // one-sided, not collated, with a checksum like a stored record.
  void ResetSettings() {
    settings_ = std::make_unique<Udc_WorkDevMode>();
    DMode_DriverDevMode& dm = settings_->DevMode;
    dm.dmPublic.dmSpecVersion = 0x401;
    dm.dmPublic.dmSize = sizeof(DEVMODEW);
    dm.dmPublic.dmDriverExtra = DMODE_DRIVER_EXTRA;
    dm.dwSignature = DMODE_SIGNATURE;
    // The defaults overwrite the whole private part, so they come before the fields the tests rely
    // on. The checksum comes after those fields because it covers them.
    DMode_CopyDefaultOemDev(&dm.oemPrivate);
    OEMDEV& o = dm.oemPrivate;
    o.nOrientation = DMORIENT_PORTRAIT;
    o.nPaperSize = 9;
    o.sizPaper = {2100, 2970};
    o.rcMargin = {42, 42, 42, 42};
    o.nOutPaperSize = 9;
    o.sizOutPaper = {2100, 2970};
    o.nResoH = o.nResoV = 600;
    o.nResoHV = 606;
    o.nCopies = 1;
    o.bCollate = 0;
    o.nDuplex = 1;
    o.bNup = 0;
    o.bScaleAuto = 0;
    Rdr_CompletePrivateSettings(&o);
  }

  void SetResolutions(const std::vector<ResolutionSpec>& rows) {
    // The block belongs to the configuration, so it is freed before it is replaced. One row more
    // than given is allocated and left unfilled as the end of the list; an empty list is therefore
    // just that end row.
    Cfg_FreeBlock(config_->Resolution);
    config_->Resolution = static_cast<Cfg_ResolutionRow*>(
        Cfg_AllocBlock((rows.size() + 1) * sizeof(Cfg_ResolutionRow)));
    for (size_t i = 0; i < rows.size(); ++i) {
      Cfg_ResolutionRow& row = config_->Resolution[i];
      std::string name = "R";
      name += std::to_string(i);
      Cfg_SetRowHead(&row.Head, sizeof row, name.c_str(), rows[i].number);
      row.Horizontal = rows[i].h;
      row.Vertical = rows[i].v;
      row.Combined = rows[i].hv;
      row.BitsPerPixel = rows[i].bits;
    }
  }

  // Replaces the list in the same way as SetResolutions, but a row here needs only its head: the
  // paper id stands there as the row number, and the id is what the output paper fallback looks
  // for.
  void SetOutPapers(const std::vector<int>& ids) {
    Cfg_FreeBlock(config_->OutPaperSize);
    config_->OutPaperSize = static_cast<Cfg_OutPaperSizeRow*>(
        Cfg_AllocBlock((ids.size() + 1) * sizeof(Cfg_OutPaperSizeRow)));
    for (size_t i = 0; i < ids.size(); ++i) {
      std::string name = "O";
      name += std::to_string(i);
      Cfg_SetRowHead(&config_->OutPaperSize[i].Head, sizeof(Cfg_OutPaperSizeRow), name.c_str(),
                     ids[i]);
    }
  }

  // Both refer into settings_, which ResetSettings replaces with a new object. Call them again
  // after a reset; a reference kept from before it would dangle.
  OEMDEV& oem() { return settings_->DevMode.oemPrivate; }
  DEVMODEW& pub() { return settings_->DevMode.dmPublic; }

  Bytes model_;
  // Points to the record held by the core, not to a copy, and is not freed here.
  Cfg_DeviceConfig* config_ = nullptr;
  std::unique_ptr<Udc_WorkDevMode> settings_;
};

// An application's DEVMODE with only the public part filled.
DEVMODEW AppDevMode(DWORD fields) {
  // Zeroed, so dmDriverExtra is 0 and there is no private part behind it: what a merge takes from
  // this record can only come from the public fields.
  DEVMODEW dm{};
  dm.dmSpecVersion = 0x401;
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmFields = fields;
  return dm;
}

TEST_F(SettingsMergeTest, marked_public_fields_are_merged_as_the_rendering_side_takes_them) {
  // A case runs in three steps: before adjusts the settings just reset, source fills the
  // application's DEVMODE including dmFields, and check looks at the private part after the merge.
  struct Case {
    const char* name;
    std::function<void(OEMDEV&)> before;
    std::function<void(DEVMODEW&)> source;
    std::function<void(const OEMDEV&)> check;
  } cases[] = {
      {"user size stored as given, margins of the row of 256", [](OEMDEV&) {},
       [](DEVMODEW& a) {
         // The width is far above that of any listed paper and the length is tiny. Both arrive
         // unchanged, so the merge does not bound a user size; only the margins come from the
         // model.
         a.dmFields = DM_PAPERSIZE;
         a.dmPaperSize = 256;
         a.dmPaperWidth = 9999;
         a.dmPaperLength = 50;
       },
       [](const OEMDEV& o) {
         EXPECT_EQ(o.nPaperSize, 256);
         EXPECT_EQ(o.sizPaper.cx, 9999);
         EXPECT_EQ(o.sizPaper.cy, 50);
         EXPECT_EQ(o.rcMargin.left, 30);
         EXPECT_EQ(o.rcMargin.top, 31);
         EXPECT_EQ(o.rcMargin.right, 32);
         EXPECT_EQ(o.rcMargin.bottom, 33);
       }},
      {"user size again takes the new size",
       [](OEMDEV& o) {
         // The paper id does not change here, yet the size must. For a user paper an equal id does
         // not mean an equal paper, unlike the model paper further down, which is left alone when
         // its id is already set.
         o.nPaperSize = 256;
         o.sizPaper = {1000, 1500};
       },
       [](DEVMODEW& a) {
         a.dmFields = DM_PAPERSIZE;
         a.dmPaperSize = 256;
         a.dmPaperWidth = 1200;
         a.dmPaperLength = 1600;
       },
       [](const OEMDEV& o) {
         EXPECT_EQ(o.sizPaper.cx, 1200);
         EXPECT_EQ(o.sizPaper.cy, 1600);
       }},
      {"paper 0 leaves the paper", [](OEMDEV&) {},
       [](DEVMODEW& a) {
         // The width and length are filled but count for nothing: the merge takes them together
         // with the id, and an id of 0 names no paper.
         a.dmFields = DM_PAPERSIZE;
         a.dmPaperSize = 0;
         a.dmPaperWidth = 2970;
         a.dmPaperLength = 4200;
       },
       [](const OEMDEV& o) {
         EXPECT_EQ(o.nPaperSize, 9);
         EXPECT_EQ(o.sizPaper.cx, 2100);
       }},
      {"model paper takes its row", [](OEMDEV&) {},
       [](DEVMODEW& a) {
         a.dmFields = DM_PAPERSIZE;
         a.dmPaperSize = 8;
       },
       [](const OEMDEV& o) {
         EXPECT_EQ(o.nPaperSize, 8);
         EXPECT_EQ(o.sizPaper.cx, 2970);
         EXPECT_EQ(o.sizPaper.cy, 4200);
         EXPECT_EQ(o.rcMargin.left, 50);
       }},
      {"the same model paper keeps its stored margins",
       [](OEMDEV& o) {
         // The row of paper 9 has margins of 42, so a 7 that survives shows that the merge did not
         // read the row again.
         o.rcMargin = {7, 7, 7, 7};
       },
       [](DEVMODEW& a) {
         a.dmFields = DM_PAPERSIZE;
         a.dmPaperSize = 9;
       },
       [](const OEMDEV& o) { EXPECT_EQ(o.rcMargin.left, 7); }},
      {"unknown paper and unmarked fields are ignored", [](OEMDEV&) {},
       [](DEVMODEW& a) {
         // Only the paper is marked, and 77 has no row. The orientation and copies hold usable
         // values, but without their bits in dmFields they must not get through.
         a.dmFields = DM_PAPERSIZE;
         a.dmPaperSize = 77;
         a.dmOrientation = DMORIENT_LANDSCAPE;
         a.dmCopies = 5;
       },
       [](const OEMDEV& o) {
         EXPECT_EQ(o.nPaperSize, 9);
         EXPECT_EQ(o.nOrientation, DMORIENT_PORTRAIT);
         EXPECT_EQ(o.nCopies, 1);
       }},
      {"orientation 2 taken, resolution pair taken without its row number",
       [](OEMDEV& o) { o.byResolution = 77; },
       [](DEVMODEW& a) {
         // DM_PRINTQUALITY alone brings in both dmPrintQuality and dmYResolution. The 77 in
         // byResolution is a marker: the merge takes the pair and its combined code, while the row
         // number is written only when the page forces a fallback.
         a.dmFields = DM_ORIENTATION | DM_PRINTQUALITY;
         a.dmOrientation = DMORIENT_LANDSCAPE;
         a.dmPrintQuality = 1200;
         a.dmYResolution = 1200;
       },
       [](const OEMDEV& o) {
         EXPECT_EQ(o.nOrientation, DMORIENT_LANDSCAPE);
         EXPECT_EQ(o.nResoH, 1200);
         EXPECT_EQ(o.nResoHV, 1212);
         EXPECT_EQ(o.byResolution, 77);
       }},
      {"an unknown resolution pair and orientation are ignored", [](OEMDEV&) {},
       [](DEVMODEW& a) {
         // 1200 x 600 is not a row although each value occurs in the list. The pair has to match
         // as a whole, so the stored 600 stays.
         a.dmFields = DM_ORIENTATION | DM_PRINTQUALITY;
         a.dmOrientation = 5;
         a.dmPrintQuality = 1200;
         a.dmYResolution = 600;
       },
       [](const OEMDEV& o) {
         EXPECT_EQ(o.nOrientation, DMORIENT_PORTRAIT);
         EXPECT_EQ(o.nResoH, 600);
       }},
      {"a large page at 2400 dpi falls to the first listed resolution that fits", [](OEMDEV&) {},
       [](DEVMODEW& a) {
         // The resolution has to be checked against the new paper, not the stored A4, so the fit
         // runs after both are merged. 600 is taken because it is listed before 1200, and here the
         // row number is written as well.
         a.dmFields = DM_PAPERSIZE | DM_PRINTQUALITY;
         a.dmPaperSize = 256;
         a.dmPaperWidth = 4200;  // 39,685 dots across at 2400 dpi
         a.dmPaperLength = 5940;
         a.dmPrintQuality = 2400;
         a.dmYResolution = 2400;
       },
       [](const OEMDEV& o) {
         EXPECT_EQ(o.nResoH, 600);
         EXPECT_EQ(o.nResoV, 600);
         EXPECT_EQ(o.byResolution, 1);
         EXPECT_EQ(o.nBitsPixel, 24);
       }},
      {"the same page keeps 1200 dpi", [](OEMDEV&) {},
       [](DEVMODEW& a) {
         a.dmFields = DM_PAPERSIZE | DM_PRINTQUALITY;
         a.dmPaperSize = 256;
         a.dmPaperWidth = 4200;  // 19,843 x 28,063 dots
         a.dmPaperLength = 5940;
         a.dmPrintQuality = 1200;
         a.dmYResolution = 1200;
       },
       [](const OEMDEV& o) { EXPECT_EQ(o.nResoH, 1200); }},
      {"collate 0 leaves a set collate", [](OEMDEV& o) { o.bCollate = 1; },
       [](DEVMODEW& a) {
         // The merge only switches collating on; an application that marks the field and gives 0
         // does not take back the user's setting.
         a.dmFields = DM_COLLATE;
         a.dmCollate = 0;
       },
       [](const OEMDEV& o) { EXPECT_EQ(o.bCollate, 1); }},
      {"collate 1 sets collate", [](OEMDEV&) {},
       [](DEVMODEW& a) {
         a.dmFields = DM_COLLATE;
         a.dmCollate = 1;
       },
       [](const OEMDEV& o) { EXPECT_EQ(o.bCollate, 1); }},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh settings, so nothing merged earlier carries over.
    ResetSettings();
    c.before(oem());
    DEVMODEW source = AppDevMode(0);
    c.source(source);
    Rdr_MergePublicFields(settings_.get(), &source, nullptr, nullptr);
    // The checks run inside lambdas that do not know their case, so the trace adds its name to a
    // failure.
    SCOPED_TRACE(c.name);
    c.check(oem());
  }
}

TEST_F(SettingsMergeTest, copies_are_bounded_by_the_model_as_collate_decides) {
  // Values below 1 become 1 either way. Above the model's 999 the stored collate decides: 1000
  // copies become 999 with it and a single copy without it, while 999 itself passes in both.
  struct Case {
    BYTE collate;
    SHORT copies;
    WORD expected;
  } cases[] = {
      {1, 1000, 999}, {0, 1000, 1}, {1, -1, 1},    {0, -1, 1},
      {1, 0, 1},      {0, 0, 1},    {0, 999, 999}, {1, 7, 7},
  };
  for (const Case& c : cases) {
    ResetSettings();
    oem().bCollate = c.collate;
    DEVMODEW source = AppDevMode(DM_COPIES);
    source.dmCopies = c.copies;
    Rdr_MergePublicFields(settings_.get(), &source, nullptr, nullptr);
    EXPECT_EQ(oem().nCopies, c.expected) << "collate " << int(c.collate) << ", copies " << c.copies;
    // The bounded number is also written to the public part, so both parts agree after the merge.
    EXPECT_EQ(pub().dmCopies, static_cast<SHORT>(c.expected));
  }
}

TEST_F(SettingsMergeTest,
       a_foreign_devmode_gives_its_public_fields_and_keeps_the_users_private_part) {
  oem().bNup = 1;
  oem().nNup = 2;
  oem().nCopies = 3;
  Rdr_CompletePrivateSettings(&oem());
  auto foreign = std::make_unique<DMode_DriverDevMode>();
  // Starts as an exact copy of the user's record, so the foreign one differs only in what is
  // changed below. An nNup of 5 instead of 2 would betray a private part that was taken over.
  std::memcpy(foreign.get(), &settings_->DevMode, sizeof(DMode_DriverDevMode));
  foreign->dwSignature = 0x12345678;  // another driver's
  foreign->oemPrivate.nNup = 5;
  DEVMODEW& a = foreign->dmPublic;
  a.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
  a.dmOrientation = DMORIENT_LANDSCAPE;
  a.dmPaperSize = 8;
  a.dmCopies = 4;

  // The PDEV setup's order: the private part only from the driver's own
  // DEVMODE, the public fields in any case.
  ASSERT_EQ(Rdr_IsValidDriverDevMode(&foreign->dmPublic), 0);
  Rdr_MergePublicFields(settings_.get(), &foreign->dmPublic, nullptr, nullptr);
  EXPECT_EQ(oem().nNup, 2);
  EXPECT_EQ(oem().nOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(oem().nPaperSize, 8);
  EXPECT_EQ(oem().nCopies, 4);
}

TEST_F(SettingsMergeTest, the_spreadsheet_host_rule_keeps_the_print_type) {
  // The rule needs both the model's switch and the host's name, compared without regard to case:
  // "excel.exe" matches. When it holds, the one-sided setting of 1 stays; otherwise DMDUP_VERTICAL
  // arrives as 2.
  struct Case {
    const char* name;
    int32_t excelJobCtrl;
    const char16_t* program;
    BYTE duplex;
  } cases[] = {
      {"rule in force", 1, u"excel.exe", 1},
      {"switch off", 0, u"EXCEL.EXE", 2},
      {"another program", 1, u"WINWORD.EXE", 2},
  };
  for (const Case& c : cases) {
    ResetSettings();
    config_->ExcelJobCtrlDefault = c.excelJobCtrl;
    // Cleared first because the copy below leaves out the terminating zero; the cleared rest of
    // the array ends the name.
    std::memset(oem().wszAppName, 0, sizeof oem().wszAppName);
    std::memcpy(oem().wszAppName, c.program,
                std::char_traits<char16_t>::length(c.program) * sizeof(char16_t));
    DEVMODEW source = AppDevMode(DM_DUPLEX);
    source.dmDuplex = DMDUP_VERTICAL;
    Rdr_MergePublicFields(settings_.get(), &source, nullptr, nullptr);
    EXPECT_EQ(oem().nDuplex, c.duplex) << c.name;
  }
  config_->ExcelJobCtrlDefault = 0;
}

TEST_F(SettingsMergeTest, public_fields_are_written_from_the_private_part) {
  // Seeds values that must survive or give way. The call reads dmFields but does not extend it,
  // leaves the collate of 7 alone although its bit is set, and replaces the scale of 50 with 100.
  pub().dmFields = DM_PAPERSIZE | DM_COLLATE;
  pub().dmCollate = 7;
  pub().dmScale = 50;
  oem().nPaperSize = 8;
  oem().sizPaper = {2970, 4200};
  oem().nCopies = 12;
  oem().nMediaType = 3;
  // The two directions differ so that swapped fields would show: the horizontal value belongs in
  // dmPrintQuality, the vertical one in dmYResolution.
  oem().nResoH = 1200;
  oem().nResoV = 600;
  config_->DevColorMode = 2;
  // The device name ends at the comma, so the port behind it does not reach dmDeviceName.
  Rdr_FillPublicFields(settings_.get(), u"Office Printer,LPT1:");
  EXPECT_EQ(std::u16string(pub().dmDeviceName), u"Office Printer");
  EXPECT_EQ(pub().dmPaperSize, 8);
  EXPECT_EQ(pub().dmPaperWidth, 2970);
  EXPECT_EQ(pub().dmPaperLength, 4200);
  EXPECT_EQ(std::u16string(pub().dmFormName), u"A3");
  EXPECT_EQ(pub().dmScale, 100);
  EXPECT_EQ(pub().dmCopies, 12);
  EXPECT_EQ(pub().dmPrintQuality, 1200);
  EXPECT_EQ(pub().dmYResolution, 600);
  EXPECT_EQ(pub().dmColor, DMCOLOR_MONOCHROME);
  EXPECT_EQ(pub().dmTTOption, 1);
  EXPECT_EQ(pub().dmMediaType, 3u);
  EXPECT_EQ(pub().dmICMMethod, 1u);
  EXPECT_EQ(pub().dmICMIntent, 2u);
  EXPECT_EQ(pub().dmFields, static_cast<DWORD>(DM_PAPERSIZE | DM_COLLATE)) << "not changed";
  EXPECT_EQ(pub().dmCollate, 7) << "not changed";

  // A paper without a model row leaves the form name; no name, no device name.
  oem().nPaperSize = 0x1001;
  // The model's colour mode decides dmColor, not the job's settings: 2 gave monochrome above, 1
  // gives colour.
  config_->DevColorMode = 1;
  Rdr_FillPublicFields(settings_.get(), nullptr);
  EXPECT_EQ(std::u16string(pub().dmFormName), u"A3");
  EXPECT_EQ(std::u16string(pub().dmDeviceName), u"Office Printer");
  EXPECT_EQ(pub().dmColor, DMCOLOR_COLOR);

  // Duplex is written only when dmFields asks for it.
  oem().nDuplex = 3;
  pub().dmDuplex = DMDUP_SIMPLEX;
  Rdr_FillPublicFields(settings_.get(), nullptr);
  EXPECT_EQ(pub().dmDuplex, DMDUP_SIMPLEX);
  pub().dmFields |= DM_DUPLEX;
  Rdr_FillPublicFields(settings_.get(), nullptr);
  EXPECT_EQ(pub().dmDuplex, DMDUP_VERTICAL);
}

TEST_F(SettingsMergeTest, fit_zoom_refuses_pages_without_printable_area) {
  // Margins: A4 42 each, A3 50 each, user papers 5, 6, 7, 8.
  struct Case {
    const char* name;
    SHORT paper, outPaper;
    OemDev_Size16 size;
    int answer;
    int percent;
  } cases[] = {
      {"A4 onto A3", 9, 8, {2100, 2970}, 1, 142},
      {"A3 onto A4", 8, 9, {2970, 4200}, 1, 70},
      {"user size onto A4", 256, 9, {1000, 1000}, 1, 204},
      {"user size as wide as its margins", 256, 9, {12, 1000}, 0, 0},
      {"user size narrower than its margins", 256, 9, {3, 1000}, 0, 0},
      {"user size as long as its margins", 256, 9, {1000, 14}, 0, 0},
      {"negative user size", 256, 9, {-500, 1000}, 0, 0},
      {"output paper without a row", 9, 77, {2100, 2970}, 0, 0},
      {"document paper without a row", 77, 9, {2100, 2970}, 0, 0},
  };
  for (const Case& c : cases) {
    ResetSettings();
    oem().nPaperSize = c.paper;
    oem().sizPaper = c.size;
    oem().nOutPaperSize = c.outPaper;
    const Cfg_PaperSizeRow* out = Rdr_FindPaperRow(config_, c.outPaper);
    // Only a paper with a row sets the output size. For 77 the A4 size from the reset stays, so
    // the refusal comes from the missing row and not from an empty size.
    if (out) oem().sizOutPaper = {static_cast<SHORT>(out->Width), static_cast<SHORT>(out->Length)};
    int percent = 0;
    EXPECT_EQ(Rdr_ComputeFitZoom(config_, &oem(), &percent), c.answer) << c.name;
    EXPECT_EQ(percent, c.percent) << c.name;
  }

  LONG size[2], margins[4];
  ResetSettings();
  oem().nOutPaperSize = 0x1003;
  oem().sizOutPaper = {1500, 1600};
  // The 1 asks for the output paper. 0x1003 has no row in the model, so the size comes from
  // sizOutPaper and the margins from the user-paper values 5..8.
  ASSERT_EQ(Rdr_GetPaperSizeAndMargins(1, config_, &oem(), size, margins), 1);
  EXPECT_EQ(size[0], 1500);
  EXPECT_EQ(margins[0], 5);
  EXPECT_EQ(margins[3], 8);
}

TEST_F(SettingsMergeTest, an_unusable_output_paper_falls_back_to_the_default_paper) {
  // Codes 357 and 358 make the output follow the document paper, which works only if that paper
  // can be an output paper. The list holds just 9, so paper 8 falls back to it; 356 is not
  // examined and stays.
  struct Case {
    const char* name;
    SHORT paper;
    SHORT outCode;
    bool largeOnly;
    SHORT outAfter;
  } cases[] = {
      {"model paper without an output row", 8, 357, false, 9},
      {"alias code", 8, 358, false, 9},
      {"the other same-as-paper code is left", 8, 356, false, 356},
      {"model paper with an output row", 9, 357, false, 357},
      {"user paper of the plain range", 256, 357, false, 357},
      {"user paper of the large range only", 256, 357, true, 9},
  };
  for (const Case& c : cases) {
    ResetSettings();
    config_->UseLargeCustomPaper = 1;
    // The ranges are set so that the two sizes used differ: 2970 x 4200 lies within 3000 x 4500,
    // while 3200 x 5000 lies only within the large range of 3300 x 12000, which does not count as
    // an output paper here.
    config_->UserPaperWidthMin = config_->UserLongLengthPaperWidthMin =
        config_->UserLargePaperWidthMin = 900;
    config_->UserPaperLengthMin = config_->UserLongLengthPaperLengthMin =
        config_->UserLargePaperLengthMin = 1400;
    config_->UserPaperWidthMax = config_->UserLongLengthPaperWidthMax = 3000;
    config_->UserPaperLengthMax = config_->UserLongLengthPaperLengthMax = 4500;
    config_->UserLargePaperWidthMax = 3300;
    config_->UserLargePaperLengthMax = 12000;
    oem().nPaperSize = c.paper;
    oem().sizPaper = c.largeOnly ? OemDev_Size16{3200, 5000} : OemDev_Size16{2970, 4200};
    oem().nOutPaperSize = c.outCode;
    oem().sizOutPaper = oem().sizPaper;
    // Automatic scaling is on, so a changed output paper must bring a new zoom. 100 is the marker
    // for no change; A3 falling back to A4, for example, needs 70.
    oem().bScaleAuto = 1;
    oem().nScale = 100;
    Rdr_FallbackOutputPaper(9, config_, &oem());
    EXPECT_EQ(oem().nOutPaperSize, c.outAfter) << c.name;
    if (c.outAfter == 9) {
      EXPECT_EQ(oem().sizOutPaper.cx, 2100) << c.name;
      EXPECT_EQ(oem().sizOutPaper.cy, 2970) << c.name;
      EXPECT_LT(oem().nScale, 100) << c.name << ": the zoom fits the smaller paper";
    } else {
      EXPECT_EQ(oem().nScale, 100) << c.name;
    }
  }
  ResetSettings();
  oem().nPaperSize = 8;
  oem().nOutPaperSize = 357;
  // The default is looked up before anything is written, so a default of 55 leaves the output code
  // as it was instead of half changed.
  Rdr_FallbackOutputPaper(55, config_, &oem());
  EXPECT_EQ(oem().nOutPaperSize, 357) << "a default paper without a row changes nothing";
}

TEST_F(SettingsMergeTest, a_spooler_form_takes_its_size_from_the_paper_list) {
  // The stand-in lists 9, 0x1001 (1200 x 1800) and 0x1002 without a size.
  AddPrinter(u"Office");
  WORD size[2] = {};
  EXPECT_EQ(Rdr_QueryFormPaperSize(settings_.get(), 0x1001, size, u"Office"), 1);
  EXPECT_EQ(size[0], 1200);
  EXPECT_EQ(size[1], 1800);
  EXPECT_EQ(Rdr_QueryFormPaperSize(settings_.get(), 0x1002, size, u"Office"), 0)
      << "no size of its own";
  EXPECT_EQ(Rdr_QueryFormPaperSize(settings_.get(), 0x1003, size, u"Office"), 0);
  EXPECT_EQ(Rdr_QueryFormPaperSize(settings_.get(), 0x1001, size, u"Nobody"), 0)
      << "no such printer";

  // The fourth argument names the printer whose paper list is asked. The list gives only a size,
  // so the margins are taken from the row of paper 256.
  DEVMODEW source = AppDevMode(DM_PAPERSIZE);
  source.dmPaperSize = 0x1001;
  Rdr_MergePublicFields(settings_.get(), &source, nullptr, u"Office");
  EXPECT_EQ(oem().nPaperSize, 0x1001);
  EXPECT_EQ(oem().sizPaper.cx, 1200);
  EXPECT_EQ(oem().sizPaper.cy, 1800);
  EXPECT_EQ(oem().rcMargin.left, 30) << "the margins of the user paper's row";
  EXPECT_EQ(oem().rcMargin.bottom, 33);

  const char16_t* library = u"QUARTENU.DLL";
  // The calls above have already succeeded, yet hiding the export makes the next one fail: the
  // function is looked up on each query, not remembered.
  Plat_HideExport(library, "Prc_DeviceCapabilities", TRUE);
  EXPECT_EQ(Rdr_QueryFormPaperSize(settings_.get(), 0x1001, size, u"Office"), 0);
  Plat_HideExport(library, "Prc_DeviceCapabilities", FALSE);
  // The merge above stored 0x1001; the reset brings back paper 9, so the check below can tell an
  // ignored form from a leftover one.
  ResetSettings();
  Plat_HideModule(library, TRUE);
  Rdr_MergePublicFields(settings_.get(), &source, nullptr, u"Office");
  EXPECT_EQ(oem().nPaperSize, 9) << "without QUARTENU a form is ignored";
  Plat_HideModule(library, FALSE);
}

TEST_F(SettingsMergeTest, a_shipped_model_vendor_name_is_found) {
  // Another name first, so that only a read of the shipped file brings the
  // model's name back.
  Bytes other = RenderModel({}, [](kpdw::SectionFile& file) {
    // Builds the section by hand as a chain of references: the section points to the slots, the
    // slot to the table, the table to the rows. The single row is a name field of 32 bytes
    // followed by a value field of 256.
    auto& section = file.AddRaw("RegistryKeySetting");
    section.count = 1;
    section.table = kpdw::Expr::At("registry_slots");
    file.trailer().DefineLabel("registry_slots").U32(kpdw::Expr::At("registry_table"));
    file.trailer().DefineLabel("registry_table").U32(1).U32(0).U32(kpdw::Expr::At("registry_rows"));
    file.trailer().DefineLabel("registry_rows").FixedA("VendorName", 32).FixedA("Placeholder", 256);
  });
  const std::string otherPath = folder() + "/OTHER.KPD";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is opened for reading below.
  std::ofstream(otherPath, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(other.data()),
             static_cast<std::streamsize>(other.size()));
  Kpd_File* file = Kpd_OpenFileW(W(otherPath).c_str());
  ASSERT_NE(file, nullptr);
  Rdr_LoadVendorName(file);
  Kpd_CloseFile(file);
  // Read after the file is closed, so the name must be kept apart from it. The placeholder also
  // has to be in force here, or the last check could pass on a name that was there before.
  ASSERT_EQ(std::u16string(Rdr_GetVendorName()), u"Placeholder");

  file = Kpd_OpenFileW(DriverPath("QUARTEND.KPD").c_str());
  ASSERT_NE(file, nullptr);
  Rdr_LoadVendorName(file);
  Kpd_CloseFile(file);
  EXPECT_EQ(std::u16string(Rdr_GetVendorName()), u"ZEPHRA LUMERIS");
}

// Adds a spooler form at the n-th form-list reading of this process, so that
// the list changes between any two of the questions QUARTENU answers.
struct FormAdder {
  HANDLE printer = nullptr;
  int call = 0;
  // 0 only counts: the call number is raised before it is compared and so starts at 1, which 0
  // never matches.
  int addAt = 0;

  static void Hook(void* context) {
    auto* self = static_cast<FormAdder*>(context);
    if (++self->call != self->addAt) return;
    std::u16string name = u"Late Form";
    FORM_INFO_1W form{};
    form.Flags = FORM_USER;
    form.pName = name.data();
    // 200 x 250 mm, which the paper query reports in tenths of a millimetre as 2000 x 2500.
    form.Size = {200000, 250000};  // thousandths of a millimetre
    form.ImageableArea = {0, 0, 200000, 250000};
    EXPECT_TRUE(AddFormW(self->printer, 1, reinterpret_cast<LPBYTE>(&form)));
  }
};

// The 1-based place of a form in the spooler's list: its paper id is 0x1000
// plus that place. Without the form, the place it would take when added.
int FormPlace(HANDLE printer, const std::u16string& name) {
  DWORD needed = 0, count = 0;
  EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
  if (needed == 0) return 1;
  std::vector<BYTE> buffer(needed);
  if (!EnumFormsW(printer, 1, buffer.data(), needed, &needed, &count)) return 0;
  auto* forms = reinterpret_cast<FORM_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (name == forms[i].pName) return static_cast<int>(i) + 1;
  return static_cast<int>(count) + 1;
}

using FormListTest = RenderTest;

TEST_F(FormListTest, a_form_added_while_the_list_is_read_is_found_with_its_own_size) {
  // The shipped model and QUARTENU beside the core, server forms allowed.
  std::ifstream in(std::string(U8(DriverPath("QUARTEND.KPD"))), std::ios::binary);
  Bytes shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(shipped.empty());
  UseFolder(&shipped);
  ASSERT_TRUE(
      CopyFileW(DriverPath("QUARTENU.DLL").c_str(), W(folder() + "/QUARTENU.DLL").c_str(), FALSE));
  HANDLE printer = AddPrinter(u"Office");
  auto settings = std::make_unique<Udc_WorkDevMode>();
  settings->DevMode.dmPublic.dmSize = sizeof(DEVMODEW);
  settings->DevMode.dmPublic.dmDriverExtra = DMODE_DRIVER_EXTRA;
  DMode_CopyDefaultOemDev(&settings->DevMode.oemPrivate);
  ASSERT_EQ(DMode_ResetDeviceSettings(&settings->DevSettings), TRUE);
  // Without this option the forms of the spooler would not be part of the paper list, and the late
  // form could not be found at all.
  settings->DevSettings.OptionBlock.nUseServerForms = 1;

  // A reading in which nothing changes: how many list readings it takes,
  // and the form is not there yet.
  FormAdder adder;
  adder.printer = printer;
  Plat_SetEnumFormsHook(&FormAdder::Hook, &adder);
  WORD size[2] = {};
  // The id is worked out before the form exists: with n forms in the list the new one is expected
  // at place n + 1.
  const int lateId = 0x1000 + FormPlace(printer, u"Late Form");
  // FormPlace reads the form list too, so the count is reset after it; only the readings of the
  // query itself may be counted.
  adder.call = 0;
  EXPECT_EQ(Rdr_QueryFormPaperSize(settings.get(), lateId, size, u"Office"), 0);
  const int readings = adder.call;
  ASSERT_GT(readings, 0);

  // Tries every moment at which the list can change during one query. Whether the form appears at
  // the first reading or the last, the query must neither miss it nor return another form's size.
  for (int at = 1; at <= readings; ++at) {
    adder.call = 0;
    adder.addAt = at;
    // Cleared so that the size found in the pass before cannot stand in for one that was not
    // written.
    size[0] = size[1] = 0;
    EXPECT_EQ(Rdr_QueryFormPaperSize(settings.get(), lateId, size, u"Office"), 1)
        << "added at reading " << at;
    EXPECT_EQ(size[0], 2000) << at;
    EXPECT_EQ(size[1], 2500) << at;
    // Stops the adding before FormPlace reads the list again. The form must then stand at the
    // predicted place, or the id asked for would belong to another form.
    adder.addAt = 0;
    ASSERT_EQ(0x1000 + FormPlace(printer, u"Late Form"), lateId);
    // Takes the form out again, so each pass starts from the list without it and the same id stays
    // right.
    ASSERT_TRUE(DeleteFormW(printer, u"Late Form"));
  }
  // The hook holds a pointer to the local adder, so it is removed before that object goes out of
  // scope.
  Plat_SetEnumFormsHook(nullptr, nullptr);
}

}  // namespace
}  // namespace quarten_test
