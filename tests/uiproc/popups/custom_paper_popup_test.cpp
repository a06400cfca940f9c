// The Custom Paper Setting popup, opened from the Settings page in a real
// property sheet: papers added become spooler forms and printer data, the
// name rule, the sizes as typed, the limit of nine user papers, and a
// failed write that keeps the popup open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/bdc_records.h"
#include "common/crypt/library_cipher.h"
#include "common/custom_paper.h"
#include "common/devmode_records.h"
#include "common/devmode_reset.h"
#include "common/kpd_reader.h"
#include "platform/spool_control.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/fixtures/page_lists.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/framework/device_paper_block.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/pages/settings_page.h"
#include "uiproc/popups/custom_paper_popup.h"

namespace pages_test {
namespace custom_paper_popup_test {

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

const Cfg_CustomPaperData kNoPapers = {};

// With QUARTEN_KEEP_PICTURES naming a folder, a picture of the popup.
void KeepPicture(HWND d, const char* file) {
  const char* keep = std::getenv("QUARTEN_KEEP_PICTURES");
  if (!keep || !*keep) return;
  HBITMAP client = Plat_CaptureWindow(d);
  HBITMAP framed = client ? Uishot_Frame(client, u"Custom Paper Setting", true) : nullptr;
  std::string error;
  if (framed) Uishot_WritePng(framed, std::string(keep) + "/" + file, error);
  if (framed) DeleteObject(framed);
  if (client) DeleteObject(client);
}

class CustomPaperTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    Ui_SetDialogLibInstance(templates_);
    // The stop icon's bitmaps.
    images_ = LoadLibraryW(quarten_test::DriverPath("QUARTENR.DLL").c_str());
    ASSERT_NE(images_, nullptr);
    Ui_SetImageLibInstance(images_);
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
    UiKit_FreeEditFieldDescs();
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    Ui_SetDialogLibInstance(nullptr);
    Ui_SetImageLibInstance(nullptr);
    PageTest::TearDown();
    if (images_) FreeLibrary(images_);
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
  // The model's edit-field rules, their size bounds from the range the
  // test set.
  void LoadRules() {
    Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(file, nullptr);
    UiKit_LoadEditFieldDescs(file, config_);
    Kpd_CloseFile(file);
    ASSERT_NE(UiKit_FindEditFieldDesc(TAB_CUSTOM_PAPER_WIDTH), nullptr);
  }
  static std::u16string Text(HWND dialog, int id) {
    WCHAR text[128] = {};
    GetDlgItemTextW(dialog, id, text, 128);
    return text;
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
  HMODULE images_ = nullptr;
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
    KeepPicture(d, "custom-paper.png");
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

// Nine user papers at most: then Add is off and its stop icon stands in
// its place beside Add, with the reason in its tip; a deletion takes it
// away again.
TEST_F(CustomPaperTest, nine_user_papers_at_most) {
  struct TipPool {
    TipPool() { Ui_AllocTooltipPool(); }
    ~TipPool() { Ui_FreeTooltipPool(); }
  } tips;
  quarten_test::SetPoolSlot(Ui_GetTooltipPool(), 292, u"Nine papers at most.");
  // Where the icon stands: nowhere while it is hidden.
  auto placed = [](HWND d) {
    RECT r = {};
    GetWindowRect(GetDlgItem(d, TAB_CUSTOM_PAPER_STOP), &r);
    return r.right > r.left && IsWindowEnabled(GetDlgItem(d, TAB_CUSTOM_PAPER_STOP)) != FALSE;
  };
  std::vector<int> addEnabled, stopPlaced;
  std::u16string tip;
  bool placedAfterDelete = true;
  Run([&](HWND d) {
    for (int i = 1; i <= 9; ++i) {
      const std::u16string name = u"P" + std::u16string(1, static_cast<char16_t>(u'0' + i));
      AddPaper(d, name.c_str(), u"100", u"150");
      addEnabled.push_back(Enabled(d, TAB_CUSTOM_PAPER_ADD));
      stopPlaced.push_back(placed(d));
    }
    if (const UiKit_StopIconRow* icon = UiKit_FindStopIconRow(TAB_CUSTOM_PAPER_STOP))
      tip = icon->Text;
    KeepPicture(d, "custom-paper-full.png");
    Click(d, IDOK);
  });
  EXPECT_EQ(addEnabled, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(stopPlaced, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_NE(tip.find(u"Nine papers at most."), std::u16string::npos);
  EXPECT_EQ(Stored().nUserCount, 9);
  EXPECT_EQ(Stored().Entries[8].wPaperId, 520);

  // Opened full, the icon stands there at once; a deletion frees a place.
  bool placedAtOpen = false;
  Run([&](HWND d) {
    placedAtOpen = placed(d);
    Plat_PushMessageBoxAnswer(IDYES);
    Click(d, TAB_CUSTOM_PAPER_DELETE);
    placedAfterDelete = placed(d);
    Click(d, IDCANCEL);
  });
  EXPECT_TRUE(placedAtOpen);
  EXPECT_FALSE(placedAfterDelete);
}

// With the model's custom paper type 3 a paper wider than the printable
// width of the machine the printer is set up as gets a form whose
// imageable area is only that wide; narrower papers keep theirs.
TEST_F(CustomPaperTest, wide_papers_print_within_the_machines_printable_width) {
  config_->CustomPaperType = 3;
  config_->PrintableWidth = 0;
  // The machine chosen among the device options prints 200 mm wide.
  const Cfg_DeviceOptionRow* options = Ui_GetDeviceOptionList();
  ASSERT_NE(options, nullptr);
  const Cfg_DeviceOptionRow* machine = options;
  while (machine->Keyword[0] && std::string(machine->Keyword) != "OpMachine") ++machine;
  ASSERT_TRUE(machine->Keyword[0]);
  Cfg_MachineInfoItem items[1] = {};
  std::strcpy(items[0].Key, "PrintableWidth");
  std::strcpy(items[0].Value, "2000");
  Cfg_MachineInfoRow machines[1] = {{"", 1, items}};
  std::strcpy(machines[0].Name, machine->Values[1].Head.Keyword);
  Cfg_MachineInfoRow* saved = config_->MachineInfo;
  const uint32_t savedCount = config_->MachineInfoCount;
  config_->MachineInfo = machines;
  config_->MachineInfoCount = 1;
  DMode_DeviceOptionBlock& block = session_->options();
  if (block.nDeviceOptionCount <= static_cast<DWORD>(machine->Index))
    block.nDeviceOptionCount = static_cast<DWORD>(machine->Index) + 1;
  block.nOptionValue[machine->Index] = 1;

  Run([](HWND d) {
    AddPaper(d, u"Wide", u"250", u"300");
    AddPaper(d, u"Narrow", u"150", u"200");
    Click(d, IDOK);
  });
  config_->MachineInfo = saved;
  config_->MachineInfoCount = savedCount;
  EXPECT_EQ(config_->PrintableWidth, 2000);
  const Cfg_CustomPaperData data = Stored();
  FORM_INFO_1W wide = {}, narrow = {};
  ASSERT_TRUE(Form(u"Wide", &wide));
  ASSERT_TRUE(Form(u"Narrow", &narrow));
  EXPECT_EQ((std::vector<LONG>{wide.Size.cx, wide.ImageableArea.left, wide.ImageableArea.right}),
            (std::vector<LONG>{250000, 0, 200000}));
  EXPECT_EQ((std::vector<LONG>{narrow.ImageableArea.left, narrow.ImageableArea.right}),
            (std::vector<LONG>{data.Entries[1].nImageableLeft, data.Entries[1].nImageableRight}));
  // The printer data keeps the papers' own areas.
  EXPECT_EQ(data.Entries[0].nImageableRight - data.Entries[0].nWidth,
            data.Entries[1].nImageableRight - data.Entries[1].nWidth);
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

// The model's own dialog hook sees every message of the popup first, with
// the popup's template id; what it takes the popup never handles (here the
// arrows' question, so the width stays as typed).
TEST_F(CustomPaperTest, the_model_hook_comes_before_the_popup) {
  std::u16string shown;
  Run([&](HWND d) {
    AddPaper(d, u"Hooked", u"150", u"200");
    HookTakes(WM_NOTIFY, 0);
    Plat_UserSpin(GetDlgItem(d, 1556), 1);
    HookTakes(0, 0);
    shown = Text(d, TAB_CUSTOM_PAPER_WIDTH);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(shown, u"150");
  bool popupSeen = false;
  for (int n = 0; HookDialogId(WM_INITDIALOG, n) != -1; ++n)
    popupSeen = popupSeen || HookDialogId(WM_INITDIALOG, n) == TAB_CUSTOM_PAPER_TEMPLATE;
  EXPECT_TRUE(popupSeen);
}

// The arrows step a size in the unit's smallest step, up to the end of the
// range; the size stored follows the text (whole millimetres at a limit
// give the exact limit).
TEST_F(CustomPaperTest, the_arrows_step_a_size_in_its_unit) {
  struct Case {
    int mfp;
    int inch;
    const char16_t* typed;
    int steps;
    const char16_t* shown;
    LONG stored;
  } cases[] = {
      {0, 0, u"100", 1, u"101", 101000},    {0, 0, u"100", -3, u"97", 97000},
      {0, 0, u"296", 5, u"298", 297500},    {1, 0, u"100.0", 2, u"100.2", 100200},
      {0, 1, u"4.00", 1, u"4.01", 101854},  {1, 1, u"4.000", -1, u"3.999", 101575},
      {1, 0, u"90.0", -20, u"89.4", 89400},
  };
  for (const Case& c : cases) {
    config_->FigureTypeMFP = c.mfp;
    std::u16string shown;
    Run([&](HWND d) {
      if (Enabled(d, TAB_CUSTOM_PAPER_DELETE)) {
        Type(d, TAB_CUSTOM_PAPER_NAME, u"Spin");
      } else {
        AddPaper(d, u"Spin", u"150", u"200");
      }
      if (c.inch) Click(d, TAB_CUSTOM_PAPER_INCH);
      if (!c.inch) Click(d, TAB_CUSTOM_PAPER_MM);
      Type(d, TAB_CUSTOM_PAPER_WIDTH, c.typed);
      ASSERT_TRUE(Plat_UserSpin(GetDlgItem(d, 1556), c.steps));
      shown = Text(d, TAB_CUSTOM_PAPER_WIDTH);
      Click(d, IDOK);
    });
    const std::string label =
        std::to_string(c.mfp) + "/" + std::to_string(c.inch) + " " + std::to_string(c.steps);
    EXPECT_EQ(shown, c.shown) << label;
    EXPECT_EQ(Stored().Entries[0].nWidth, c.stored) << label;
  }
}

// The range labels name the unit and the limits as the edit shows them:
// from the model's edit-field rules when it has them, the same from the
// range without them.
TEST_F(CustomPaperTest, range_labels_follow_the_unit) {
  for (bool rules : {false, true}) {
    if (rules) LoadRules();
    std::vector<std::u16string> labels;
    Run([&](HWND d) {
      if (!Enabled(d, TAB_CUSTOM_PAPER_DELETE)) AddPaper(d, u"Labels", u"150", u"200");
      for (int unit : {TAB_CUSTOM_PAPER_MM, TAB_CUSTOM_PAPER_INCH}) {
        Click(d, unit);
        labels.push_back(Text(d, TAB_CUSTOM_PAPER_WIDTH_RANGE));
        labels.push_back(Text(d, TAB_CUSTOM_PAPER_LENGTH_RANGE));
      }
      Click(d, IDOK);
    });
    EXPECT_EQ(labels, (std::vector<std::u16string>{u"mm [89...298]", u"mm [100...432]",
                                                   u"inch [3.52...11.71]", u"inch [3.94...17.00]"}))
        << rules;
  }
}

// With the model's rule for names, characters a form name cannot hold
// leave the name as it is typed.
TEST_F(CustomPaperTest, the_name_takes_only_what_a_form_name_can_hold) {
  LoadRules();
  std::u16string shown;
  Run([&](HWND d) {
    AddPaper(d, u"", u"150", u"200");
    Plat_UserType(GetDlgItem(d, TAB_CUSTOM_PAPER_NAME), u"a/b:c*d");
    shown = Text(d, TAB_CUSTOM_PAPER_NAME);
    Click(d, IDOK);
  });
  EXPECT_EQ(shown, u"abcd");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(Stored().Entries[0].szName)), u"abcd");
}

// A long sheet needs a width of the long-paper range: the user is asked,
// Yes takes the limit the width passed, No keeps the popup open on the
// row; a sheet of plain length is not asked about.
TEST_F(CustomPaperTest, long_sheets_take_a_width_of_their_range) {
  config_->UseLongLengthPaper = 1;
  config_->UserLongLengthPaperWidthMin = 2100;
  config_->UserLongLengthPaperWidthMax = 2500;
  config_->UserLongLengthPaperLengthMin = 4571;
  config_->UserLongLengthPaperLengthMax = 12000;
  config_->UserPaperLengthMax = config_->UserPaperMaxLength = 12000;
  struct Case {
    const char16_t* width;
    const char16_t* length;
    int answer;  // 0: no question
    bool stored;
    LONG width_stored;
    const char16_t* below = u"Width: 210 mm.";  // the text of the change
  } cases[] = {
      {u"100", u"500", IDYES, true, 210000},
      {u"290", u"500", IDYES, true, 250000},
      {u"100", u"500", IDNO, false, 0},
      {u"100", u"300", 0, true, 100000},
      // A question that cannot name the change is not asked.
      {u"100", u"500", 0, true, 100000, u""},
  };
  int n = 0;
  for (const Case& c : cases) {
    ++n;
    quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 506, u"Width: 250 mm.");
    quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 507, c.below);
    ASSERT_TRUE(Cfg_WriteCustomPaperData(printer_, &kNoPapers));
    Plat_ClearMessageBoxes();
    if (c.answer) Plat_PushMessageBoxAnswer(c.answer);
    bool widthFocused = false;
    Run([&](HWND d) {
      const std::u16string name = u"Banner" + std::u16string(1, static_cast<char16_t>(u'0' + n));
      AddPaper(d, name.c_str(), c.width, c.length);
      Click(d, IDOK);
      widthFocused = GetFocus() == GetDlgItem(d, TAB_CUSTOM_PAPER_WIDTH);
      if (!c.stored) Click(d, IDCANCEL);
    });
    EXPECT_EQ(Plat_GetMessageBoxCount(), c.answer ? 1 : 0) << n;
    if (!c.stored) {
      EXPECT_TRUE(widthFocused) << n;
    }
    const Cfg_CustomPaperData data = Stored();
    ASSERT_EQ(data.nUserCount, c.stored ? 1 : 0) << n;
    if (c.stored) {
      EXPECT_EQ(data.Entries[0].nWidth, c.width_stored) << n;
    }
    if (c.answer) {
      PLAT_MESSAGEBOX box = {};
      ASSERT_TRUE(Plat_GetMessageBox(0, &box));
      EXPECT_EQ(box.type & MB_YESNO, static_cast<UINT>(MB_YESNO)) << n;
    }
  }
}

// A paper added in the popup prints with its size: the printer's settings
// choose it (as the Basics page does when the user picks it), the main job
// prints through the driver, and the job read back names the custom paper
// with the paper's size in its header and prints every page on it.
TEST_F(CustomPaperTest, an_added_paper_prints_with_its_size) {
  Run([](HWND d) {
    AddPaper(d, u"Label 100", u"100", u"150");
    Click(d, IDOK);
  });
  ASSERT_EQ(Stored().Entries[0].wPaperId, 512);
  // The main job sets the printer up with the model's defaults (A4) and
  // prints once; then the settings choose the paper.
  const std::string command = quarten_test::BinDir() + "/mainjob --printer 'Office MFP' " +
                              "--driver-dir '" + quarten_test::DriverDir() + "' --copy-to '" +
                              root() + "/";
  std::string output;
  ASSERT_EQ(quarten_test::RunCommand(command + "a4.prn' 2>&1", &output), 0) << output;
  DWORD needed = 0;
  GetPrinterW(printer_, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(printer_, 2, info.data(), needed, &needed));
  auto* devmode = reinterpret_cast<DMode_DriverDevMode*>(
      reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode);
  ASSERT_NE(devmode, nullptr);
  // The paper's id, its size and margins in tenths of a millimetre, as the
  // Basics page stores them when the user picks the paper.
  const Cfg_CustomPaperEntry paper = Stored().Entries[0];
  OEMDEV& settings = devmode->oemPrivate;
  settings.nPaperSize = static_cast<SHORT>(paper.wPaperId);
  settings.sizPaper = {static_cast<SHORT>(paper.nWidth / 100),
                       static_cast<SHORT>(paper.nLength / 100)};
  settings.rcMargin = {static_cast<SHORT>(paper.nImageableLeft / 100),
                       static_cast<SHORT>(paper.nImageableTop / 100),
                       static_cast<SHORT>((paper.nWidth - paper.nImageableRight) / 100),
                       static_cast<SHORT>((paper.nLength - paper.nImageableBottom) / 100)};
  devmode->dmPublic.dmPaperSize = paper.wPaperId;
  devmode->dmPublic.dmPaperWidth = settings.sizPaper.cx;
  devmode->dmPublic.dmPaperLength = settings.sizPaper.cy;
  DMode_StoreChecksum(&devmode->oemPrivate);
  ASSERT_TRUE(SetPrinterW(printer_, 2, info.data(), 0));
  ASSERT_EQ(quarten_test::RunCommand(command + "label.prn' 2>&1", &output), 0) << output;
  // With QUARTEN_KEEP_PICTURES naming a folder, the job is kept there to be
  // rendered.
  if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep)
    quarten_test::RunCommand("cp '" + root() + "/label.prn' '" + keep + "/custom-paper-job.prn'");

  struct Printed {
    std::string header;
    std::vector<int64_t> mediaSizes;
  };
  auto read = [&](const std::string& name, Printed* printed) {
    std::ifstream in(root() + "/" + name, std::ios::binary);
    const std::vector<uint8_t> job{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
    try {
      const xl::JobParts parts = xl::SplitJob(job);
      for (const std::string& line : parts.header_lines) printed->header += line + "\n";
      for (const auto& op : xl::Decode(parts.stream))
        if (op.name == "BeginPage") printed->mediaSizes.push_back(op.Int("MediaSize"));
    } catch (const xl::DecodeError& e) {
      ADD_FAILURE() << name << " does not decode at byte " << e.offset() << ": " << e.reason();
    }
  };
  Printed a4, label;
  read("a4.prn", &a4);
  read("label.prn", &label);
  // Before: A4 (page description code 2). After: the user size of the
  // first custom paper (code 51) on every page, the job's paper and the
  // printer's paper 1 both 100.0 x 150.0 mm in the header.
  EXPECT_EQ(a4.mediaSizes, (std::vector<int64_t>{2, 2, 2, 2}));
  EXPECT_NE(a4.header.find("@PJL SET PAPER=A4\n"), std::string::npos);
  EXPECT_EQ(label.mediaSizes, (std::vector<int64_t>{51, 51, 51, 51}));
  for (const char* line : {"@PJL SET PAPER=UserPaper\n", "@PJL SET CUSTOMPAPER=0,M,1000,1500\n",
                           "@PJL SET CUSTOMPAPER=1,M,1000,1500\n"})
    EXPECT_NE(label.header.find(line), std::string::npos) << line << label.header;
}

// ---- the device's papers ----

class DevicePaperTest : public CustomPaperTest {
 protected:
  void SetUp() override {
    CustomPaperTest::SetUp();
    config_->SetCustomPaper_Device = 1;
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), 543, u"Asking the printer.");
    StoreCommunity("office-read");
    *Ui_GetCustomPaperBlock() = {};
  }
  void StoreCommunity(const char* community) {
    pages_test::StoreReadCommunity(printer_, community);
  }
  // What the device answers: two papers (sizes in tenths of a
  // millimetre, the second shown first) and the paper of its first tray.
  void Device(int infoOk, int answered) {
    Cfg_DevicePaperItem papers[2] = {};
    std::strcpy(papers[0].szName, "Envelope C5");
    papers[0].nWidth = 1620;
    papers[0].nLength = 2290;
    papers[0].nDisplayOrder = 2;
    std::strcpy(papers[1].szName, "Card");
    papers[1].nWidth = 1000;
    papers[1].nLength = 1480;
    papers[1].nDisplayOrder = 1;
    // The device reports its papers in the layout of the register's items.
    static_assert(sizeof(Bdc_CustomPaperRow) == sizeof(Cfg_DevicePaperItem));
    Bdc_CustomPaperRow rows[2] = {};
    std::memcpy(rows, papers, sizeof rows);
    reinterpret_cast<void (*)(int, const Bdc_CustomPaperRow*, int, const Bdc_TrayAnswerRow*, int)>(
        GetProcAddress(device_, "Fixture_SetDevicePapers"))(1, rows, 2, nullptr, 0);
    reinterpret_cast<void (*)(int, int, const char*)>(
        GetProcAddress(device_, "Fixture_SetDeviceAnswers"))(infoOk, answered, "Card");
  }
  struct InfoCall {
    int resend = 0, trays = 0;
    std::string community;
    std::u16string waitText;  // of the wait dialog up meanwhile
  };
  std::vector<InfoCall> InfoCalls() {
    auto calls = reinterpret_cast<int (*)(int, int*, int*, char*)>(
        GetProcAddress(device_, "Fixture_InfoCalls"));
    std::vector<InfoCall> out;
    for (int n = 0; n < calls(-1, nullptr, nullptr, nullptr); ++n) {
      InfoCall call;
      char community[64] = {};
      calls(n, &call.resend, &call.trays, community);
      call.community = community;
      WCHAR wait[300] = {};
      reinterpret_cast<void (*)(int, WCHAR*, int)>(GetProcAddress(device_, "Fixture_InfoWaitText"))(
          n, wait, 300);
      call.waitText = wait;
      out.push_back(call);
    }
    return out;
  }
  // No wait dialog (a window with its message control 3167) stands.
  static bool WaitDialogGone() {
    bool gone = true;
    EnumWindows(
        [](HWND window, LPARAM gone) -> BOOL {
          if (!GetDlgItem(window, 3167)) return TRUE;
          *reinterpret_cast<bool*>(gone) = false;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&gone));
    return gone;
  }
  static std::vector<std::u16string> Rows(HWND d) {
    std::vector<std::u16string> rows;
    const int n =
        static_cast<int>(SendDlgItemMessageW(d, TAB_CUSTOM_PAPER_LIST, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR text[128] = {};
      SendDlgItemMessageW(d, TAB_CUSTOM_PAPER_LIST, LB_GETTEXT, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    return rows;
  }
};

// Custom_RefreshOption asks the device (after a wake-up request, with the
// printer's read community) for its papers and the paper of each tray: the
// papers join the list behind the user's, shown and not edited; OK stores
// them with the user's and writes the device's register with the trays.
TEST_F(DevicePaperTest, the_device_papers_join_the_list) {
  Device(1, 1);
  std::vector<std::u16string> rows;
  bool deviceRowReadOnly = false, deleteOff = false;
  Run([&](HWND d) {
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, TAB_CUSTOM_PAPER_REFRESH)));
    AddPaper(d, u"Mine", u"100", u"150");
    Click(d, TAB_CUSTOM_PAPER_REFRESH);
    rows = Rows(d);
    EXPECT_TRUE(WaitDialogGone()) << "the wait dialog ends with the query";
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(d, TAB_CUSTOM_PAPER_LIST), 1));
    deviceRowReadOnly =
        (GetWindowLongW(GetDlgItem(d, TAB_CUSTOM_PAPER_NAME), GWL_STYLE) & ES_READONLY) != 0;
    deleteOff = !Enabled(d, TAB_CUSTOM_PAPER_DELETE);
    Click(d, IDOK);
  });
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"Mine\t(100 x 150mm)", u"Card\t(100 x 148mm)",
                                               u"Envelope C5\t(162 x 229mm)"}));
  EXPECT_TRUE(deviceRowReadOnly);
  EXPECT_TRUE(deleteOff);
  const std::vector<InfoCall> calls = InfoCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].resend, 1) << "the wake-up request comes first";
  EXPECT_EQ(calls[1].resend + calls[2].resend, 0);
  EXPECT_GT(calls[2].trays, 0) << "one record per input tray";
  for (const InfoCall& call : calls) {
    EXPECT_EQ(call.community, "office-read");
    EXPECT_EQ(call.waitText, u"Asking the printer.") << "the wait dialog stands meanwhile";
  }

  const Cfg_CustomPaperData data = Stored();
  ASSERT_EQ((std::vector<int>{data.nUserCount, data.nDeviceCount}), (std::vector<int>{1, 2}));
  EXPECT_EQ((std::vector<LONG>{data.Entries[1].nWidth, data.Entries[1].nLength,
                               data.Entries[1].wPaperId}),
            (std::vector<LONG>{100000, 148000, 521}));
  Cfg_DevicePaperData stored = {};
  ASSERT_EQ(Cfg_ReadDevicePaperData(printer_, &stored), 1);
  ASSERT_EQ(stored.nCount, 2u);
  EXPECT_STREQ(stored.Rows[0].szName, "Card");
  EXPECT_EQ(stored.Rows[0].dwTrays[0], 1u) << "the first tray holds it";
  EXPECT_FALSE(Form(u"Card")) << "only user papers become forms";
}

// A query that fails leaves the list as it was and says so once; without
// a stored read community the device is asked with the standard one;
// Cancel puts the device's register back as the popup found it.
TEST_F(DevicePaperTest, a_failed_query_changes_nothing) {
  struct Case {
    const char* name;
    int infoOk, answered;
    bool community;
    size_t calls;
  } cases[] = {
      {"the request fails", 0, 0, true, 1},
      {"the device does not answer", 1, 0, true, 2},
      {"no read community, no answer", 1, 0, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Device(c.infoOk, c.answered);
    if (!c.community) {
      ASSERT_EQ(DeletePrinterDataW(printer_, u"SNMPReadCommunityName"), 0u);
    }
    Plat_ClearMessageBoxes();
    std::vector<std::u16string> rows;
    Run([&](HWND d) {
      if (!Enabled(d, TAB_CUSTOM_PAPER_DELETE)) AddPaper(d, u"Mine", u"100", u"150");
      Click(d, TAB_CUSTOM_PAPER_REFRESH);
      rows = Rows(d);
      Click(d, IDCANCEL);
    });
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"Mine\t(100 x 150mm)"}));
    EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
    const std::vector<InfoCall> calls = InfoCalls();
    EXPECT_EQ(calls.size(), c.calls);
    for (const InfoCall& call : calls)
      EXPECT_EQ(call.community, c.community ? "office-read" : "public");
  }
  // A query that succeeds and is cancelled (nothing was stored before).
  StoreCommunity("office-read");
  Device(1, 1);
  Run([&](HWND d) {
    Click(d, TAB_CUSTOM_PAPER_REFRESH);
    EXPECT_EQ(Rows(d).size(), 2u);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(Ui_GetCustomPaperBlock()->nCount, 0u);
  EXPECT_EQ(Stored().nUserCount + Stored().nDeviceCount, 0);
}

// The second variant: the device rows are the printer's own list (chosen
// through the form selection), not the device's register; they can be
// deleted and become forms like the user's, and the register is not
// written. Custom_RefreshOption opens the form selection, whose Cancel
// keeps the list.
TEST_F(DevicePaperTest, the_second_variant_makes_forms_of_every_row) {
  config_->DeviceCustomPaperDlgOpen = 2;
  Cfg_CustomPaperData data = {};
  data.nUserCount = 1;
  data.nDeviceCount = 1;
  const struct {
    const char16_t* name;
    LONG width, length;
    WORD id;
  } papers[] = {{u"Mine", 100000, 150000, 512}, {u"Chosen", 120000, 180000, 521}};
  for (int i = 0; i < 2; ++i) {
    Cfg_CustomPaperEntry& row = data.Entries[i];
    std::u16string(papers[i].name).copy(reinterpret_cast<char16_t*>(row.szName), 35);
    row.nWidth = row.nImageableRight = papers[i].width;
    row.nLength = row.nImageableBottom = papers[i].length;
    row.wPaperId = papers[i].id;
  }
  ASSERT_TRUE(Cfg_WriteCustomPaperData(printer_, &data));
  // The device's register holds a paper that this variant does not show.
  Cfg_DevicePaperData* block = Ui_GetCustomPaperBlock();
  block->nCount = block->nCount2 = 1;
  block->Rows[0].dwInUse = 1;
  std::strcpy(block->Rows[0].szName, "Register");
  block->Rows[0].nWidth = block->Rows[0].nLength = 1000;
  block->Rows[0].wPaperId = 521;

  std::vector<std::u16string> rows, afterRefresh;
  bool deleteOn = false;
  HWND selection = nullptr;
  Run([&](HWND d) {
    rows = Rows(d);
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(d, TAB_CUSTOM_PAPER_LIST), 1));
    deleteOn = Enabled(d, TAB_CUSTOM_PAPER_DELETE);
    Script inner{[&](HWND form) {
      selection = form;
      EndDialog(form, IDCANCEL);
    }};
    Plat_SetDialogIdleHandler(RunScript, &inner);
    Click(d, TAB_CUSTOM_PAPER_REFRESH);
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    afterRefresh = Rows(d);
    Click(d, IDOK);
  });
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"Mine\t(100 x 150mm)", u"Chosen\t(120 x 180mm)"}));
  EXPECT_TRUE(deleteOn);
  EXPECT_NE(selection, nullptr) << "the form selection opened";
  EXPECT_EQ(afterRefresh, rows);
  FORM_INFO_1W form = {};
  EXPECT_TRUE(Form(u"Mine"));
  ASSERT_TRUE(Form(u"Chosen", &form));
  EXPECT_EQ((std::vector<LONG>{form.Size.cx, form.Size.cy}), (std::vector<LONG>{120000, 180000}));
  const Cfg_CustomPaperData stored = Stored();
  EXPECT_EQ((std::vector<int>{stored.nUserCount, stored.nDeviceCount}), (std::vector<int>{1, 1}));
  Cfg_DevicePaperData written = {};
  Cfg_ReadDevicePaperData(printer_, &written);
  EXPECT_EQ(written.nCount, 0u) << "the register is not written";
}

}  // namespace custom_paper_popup_test
}  // namespace pages_test
