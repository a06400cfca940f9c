// The Custom Paper Setting popup, opened from the Settings page in a real
// property sheet: papers added become spooler forms and printer data, the
// name rule, the sizes as typed, the limit of nine user papers, and a
// failed write that keeps the popup open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/custom_paper.h"
#include "platform/spool_control.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/pages/custom_paper_popup.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/pages/settings_page.h"

namespace pages_test {
namespace {

struct Script {
  std::function<void(HWND)> act;
  bool done = false;
  INT_PTR ended = 0;
};
BOOL RunScript(HWND dialog, void* context) {
  auto* script = static_cast<Script*>(context);
  if (script->done) return FALSE;
  script->done = true;
  script->act(dialog);
  return TRUE;
}

void Type(HWND dialog, int id, const char16_t* text) {
  SetDlgItemTextW(dialog, id, text);
}
void Click(HWND dialog, int id) {
  ASSERT_TRUE(Plat_UserClick(GetDlgItem(dialog, id))) << id;
}
bool Enabled(HWND dialog, int id) {
  return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

class CustomPaperTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    Ui_SetDialogLibInstance(templates_);
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    session_ = &NewSession(printer_, UDC_MODE_PRINTER);
    config_->SetCustomPaper_Device = 0;
    config_->DeviceCustomPaperDlgOpen = 0;
    config_->FigureTypeMFP = 0;
    config_->UseLongLengthPaper = 0;
    config_->UserPaperWidthMin = config_->UserPaperMinWidth = 894;
    config_->UserPaperLengthMin = config_->UserPaperMinLength = 1000;
    config_->UserPaperWidthMax = config_->UserPaperMaxWidth = 2975;
    config_->UserPaperLengthMax = config_->UserPaperMaxLength = 4320;
    sheet = OpenSheet(*session_, {{208, Prc_PrnSettingsProc}});
    ASSERT_NE(sheet, nullptr);
    page = CurrentPage(sheet);
  }
  void TearDown() override {
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    Ui_SetDialogLibInstance(nullptr);
    PageTest::TearDown();
    if (printer_) ClosePrinter(printer_);
  }
  // Clicks "Custom Paper Setting..." and acts in the popup.
  void Run(std::function<void(HWND)> act) {
    Script script{std::move(act)};
    Plat_SetDialogIdleHandler(RunScript, &script);
    ASSERT_TRUE(Plat_UserClick(GetDlgItem(page, TAB_SETTINGS_CUSTOM_PAPER)));
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    EXPECT_TRUE(script.done);
  }
  Cfg_CustomPaperData Stored() {
    Cfg_CustomPaperData data = {};
    EXPECT_EQ(Cfg_ReadCustomPaperData(printer_, &data), 1);
    return data;
  }
  bool Form(const char16_t* name, FORM_INFO_1W* out = nullptr) {
    std::vector<BYTE> buffer(1024);
    DWORD needed = 0;
    if (!GetFormW(printer_, name, 1, buffer.data(), static_cast<DWORD>(buffer.size()), &needed))
      return false;
    if (out) *out = *reinterpret_cast<FORM_INFO_1W*>(buffer.data());
    return true;
  }
  // Adds a paper in the open popup.
  static void AddPaper(HWND dialog, const char16_t* name, const char16_t* width,
                       const char16_t* length) {
    Click(dialog, TAB_CUSTOM_PAPER_ADD);
    Type(dialog, TAB_CUSTOM_PAPER_NAME, name);
    Type(dialog, TAB_CUSTOM_PAPER_WIDTH, width);
    Type(dialog, TAB_CUSTOM_PAPER_LENGTH, length);
  }

  HANDLE printer_ = nullptr;
  quarten_test::SheetSession* session_ = nullptr;
  HWND sheet = nullptr;
  HWND page = nullptr;
};

// OK writes the list to the printer data (2,904 bytes, sizes in
// micrometres, ids from 512) and adds a user form of each paper's size;
// the sheet hears of it.
TEST_F(CustomPaperTest, an_added_paper_becomes_printer_data_and_a_spooler_form) {
  Run([](HWND d) {
    AddPaper(d, u"Label 100", u"100", u"150");
    // With QUARTEN_KEEP_PICTURES naming a folder, a picture of the popup.
    if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
      HBITMAP client = Plat_CaptureWindow(d);
      HBITMAP framed = client ? Uishot_Frame(client, u"Custom Paper Setting", true) : nullptr;
      std::string error;
      if (framed) Uishot_WritePng(framed, std::string(keep) + "/custom-paper.png", error);
      if (framed) DeleteObject(framed);
      if (client) DeleteObject(client);
    }
    Click(d, IDOK);
  });
  const Cfg_CustomPaperData data = Stored();
  ASSERT_EQ(data.nUserCount, 1);
  EXPECT_EQ(data.nDeviceCount, 0);
  const Cfg_CustomPaperEntry& row = data.Entries[0];
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(row.szName)), u"Label 100");
  EXPECT_EQ((std::vector<LONG>{row.nWidth, row.nLength}), (std::vector<LONG>{100000, 150000}));
  EXPECT_EQ(row.wPaperId, 512);
  FORM_INFO_1W form = {};
  ASSERT_TRUE(Form(u"Label 100", &form));
  EXPECT_EQ(form.Flags, static_cast<DWORD>(FORM_USER));
  EXPECT_EQ((std::vector<LONG>{form.Size.cx, form.Size.cy}), (std::vector<LONG>{100000, 150000}));
  EXPECT_EQ(ChangedFrom(sheet), (std::vector<HWND>{page}));

  // Renamed: the old form goes, the new one comes.
  Run([](HWND d) {
    Type(d, TAB_CUSTOM_PAPER_NAME, u"Label 101");
    Click(d, IDOK);
  });
  EXPECT_FALSE(Form(u"Label 100"));
  EXPECT_TRUE(Form(u"Label 101"));
}

// Whole millimetres: a typed size that rounds to a limit gives the exact
// limit; switching to inches and back keeps a size inside the range
// exactly.
TEST_F(CustomPaperTest, typed_sizes_snap_to_the_limits_and_survive_unit_switches) {
  struct Case {
    const char16_t* width;
    LONG stored;
  } cases[] = {{u"89", 89400}, {u"90", 90000}, {u"298", 297500}, {u"150", 150000}};
  for (const Case& c : cases) {
    Run([&](HWND d) {
      if (Enabled(d, TAB_CUSTOM_PAPER_DELETE)) {
        Type(d, TAB_CUSTOM_PAPER_WIDTH, c.width);
      } else {
        AddPaper(d, u"Snap", c.width, u"200");
      }
      Click(d, TAB_CUSTOM_PAPER_INCH);
      Click(d, TAB_CUSTOM_PAPER_MM);
      Click(d, IDOK);
    });
    EXPECT_EQ(Stored().Entries[0].nWidth, c.stored) << std::u16string(c.width).size();
  }
}

// The name rule, case ignored: a paper of the model, another row's name, a
// form the spooler has for something else are refused (the popup stays
// open with a warning); the name of the form this printer made for the row
// itself is accepted.
TEST_F(CustomPaperTest, names_of_model_papers_and_foreign_forms_are_refused) {
  FORM_INFO_1W foreign = {};
  foreign.Flags = FORM_USER;
  foreign.pName = const_cast<LPWSTR>(u"Someone Else");
  foreign.Size = {100000, 100000};
  foreign.ImageableArea = {0, 0, 100000, 100000};
  ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&foreign)));
  struct Case {
    const char16_t* name;
    bool accepted;
  } cases[] = {{u"a4", false}, {u"SOMEONE ELSE", false}, {u"Mine", true}, {u"mine", true}};
  for (const Case& c : cases) {
    Plat_ClearMessageBoxes();
    Run([&](HWND d) {
      if (!Enabled(d, TAB_CUSTOM_PAPER_DELETE)) AddPaper(d, u"x", u"100", u"150");
      Type(d, TAB_CUSTOM_PAPER_NAME, c.name);
      Click(d, IDOK);
      // Refused: still open; leave without writing.
      if (IsWindow(d)) Click(d, IDCANCEL);
    });
    const Cfg_CustomPaperData data = Stored();
    const bool stored =
        data.nUserCount == 1 &&
        std::u16string(reinterpret_cast<const char16_t*>(data.Entries[0].szName)) == c.name;
    EXPECT_EQ(Plat_GetMessageBoxCount(), c.accepted ? 0 : 1) << std::u16string(c.name).size();
    EXPECT_EQ(stored, c.accepted) << std::u16string(c.name).size();
  }
}

// Nine user papers at most: then Add is off and its stop icon shows.
TEST_F(CustomPaperTest, nine_user_papers_at_most) {
  std::vector<int> addEnabled;
  bool stopShown = false;
  Run([&](HWND d) {
    for (int i = 1; i <= 9; ++i) {
      const std::u16string name = u"P" + std::u16string(1, static_cast<char16_t>(u'0' + i));
      AddPaper(d, name.c_str(), u"100", u"150");
      addEnabled.push_back(Enabled(d, TAB_CUSTOM_PAPER_ADD));
    }
    stopShown = IsWindowVisible(GetDlgItem(d, TAB_CUSTOM_PAPER_STOP)) != FALSE;
    Click(d, IDOK);
  });
  EXPECT_EQ(addEnabled, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_TRUE(stopShown);
  EXPECT_EQ(Stored().nUserCount, 9);
  EXPECT_EQ(Stored().Entries[8].wPaperId, 520);
}

// The printer data is written before any form changes; when it cannot be
// written nothing changes and the popup stays open with a warning.
TEST_F(CustomPaperTest, a_failed_write_changes_nothing_and_keeps_the_popup_open) {
  Run([](HWND d) {
    AddPaper(d, u"Kept", u"100", u"150");
    Click(d, IDOK);
  });
  ASSERT_TRUE(Form(u"Kept"));
  Plat_SetPrinterDataLimit(100);  // the 2,904-byte list no longer fits
  Plat_ClearMessageBoxes();
  bool stayed = false;
  Run([&](HWND d) {
    Type(d, TAB_CUSTOM_PAPER_NAME, u"Lost");
    Click(d, IDOK);
    stayed = IsWindow(d) != FALSE;
    if (stayed) Click(d, IDCANCEL);
  });
  Plat_SetPrinterDataLimit(0);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
  EXPECT_TRUE(Form(u"Kept"));
  EXPECT_FALSE(Form(u"Lost"));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(Stored().Entries[0].szName)), u"Kept");
}

}  // namespace
}  // namespace pages_test
