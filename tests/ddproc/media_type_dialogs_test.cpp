// The Media Type Setting dialogs on the shipped templates of QUARTENS, run
// by their own dialog procedures as QUARTENU's MyDialogBox runs them, with
// models compiled from the shipped model source with the dialog kind
// changed, and a fake QUARTENU beside the library answering the checks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "common/device_config_record.h"
#include "common/sheet_record.h"
#include "ddproc/media_type_dialogs.h"
#include "ddproc/media_type_lists.h"
#include "ddproc/module_entry.h"
#include "ddproc/module_state.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "tests/ddproc/fake_ui_binding.h"
#include "tests/ddproc/fixtures/fake_quartenu.h"
#include "tests/support/state_root.h"
#include "tools/sheet_session/sheet_session.h"

namespace media_type_dialogs_test {

struct Kind {
  UINT templateId;
  DLGPROC proc;
  const char* dialogType;  // Dlg_MediaType
};
const Kind k155 = {155, DDProc_MediaTypeDlg155Proc, "TYPE1"};
const Kind k165 = {165, DDProc_MediaTypeDlg165Proc, "TYPE2"};
const Kind k3301 = {3301, DDProc_MediaTypeDlg3301Proc, "TYPE4"};

// Every property list of the family with its label; 155 and 3301 lock them
// all when the options came from the device.
const int kPropertyControls[] = {1859, 1860, 1861, 1862, 1005, 1003,
                                 1084, 1086, 1089, 1091, 1097, 1094};

// A property sheet that counts PSM_CHANGED, and a page that keeps its page
// context as the Configure page does.
int g_sheetChanged = 0;
INT_PTR CALLBACK SheetProc(HWND, UINT message, WPARAM, LPARAM) {
  if (message == PSM_CHANGED) ++g_sheetChanged;
  return FALSE;
}
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(page, DWLP_USER, lParam);
  return message == WM_INITDIALOG;
}

class MediaTypeDialogs : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    templates_ = LoadLibraryW(quarten_test::DriverPath("QUARTENS.DLL").c_str());
    ASSERT_NE(templates_, nullptr);
    fake_ = fakeUi_.Bind();
    ASSERT_NE(fake_, nullptr);
  }
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    fakeUi_.Release();
    if (templates_) FreeLibrary(templates_);
    DDProc_FreeTables();
    StateRootTest::TearDown();
  }

  // The shipped model with its dialog kind and its default media type
  // dialog kind changed, compiled as the driver's model file.
  void LoadModel(const std::string& dialogType, const std::string& defaultType) {
    const std::string model = root() + "/model";
    // The model is compiled once a program for each pair of types: kpdc
    // reads the whole model source, seconds a run under the sanitizers.
    static std::map<std::pair<std::string, std::string>, std::string> compiled;
    const auto types = std::make_pair(dialogType, defaultType);
    if (auto found = compiled.find(types); found != compiled.end()) {
      std::filesystem::create_directories(model);
      std::ofstream(model + "/QUARTEND.KPD", std::ios::binary) << found->second;
    } else {
      const std::string features = model + "/quartend/feature_setting.kpds";
      std::string output;
      ASSERT_EQ(quarten_test::RunCommand(
                    "mkdir -p '" + model + "' && cp -r '" + quarten_test::SourceDir() +
                        "/data/QUARTEND.kpds' '" + quarten_test::SourceDir() + "/data/quartend' '" +
                        model + "/' && sed -i -e 's/^\\(  row Dlg_MediaType  *\\)TYPE[0-9]/\\1" +
                        dialogType + "/' -e 's/^\\(  row Dlg_DefaultMediaType  *\\)TYPE[0-9]/\\1" +
                        defaultType + "/' '" + features + "' && grep -q 'row Dlg_MediaType  *" +
                        dialogType + "' '" + features + "' && '" + quarten_test::BinDir() +
                        "/kpdc' '" + model + "/QUARTEND.kpds' '" + model + "/QUARTEND.KPD'",
                    &output),
                0)
          << output;
      std::ifstream in(model + "/QUARTEND.KPD", std::ios::binary);
      compiled[types].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    DDProc_FreeTables();
    DDProc_LoadTablesFrom(quarten_test::W(model + "/QUARTEND.KPD").c_str(), nullptr);
    const Cfg_DeviceConfig* config = DDProc_GetDeviceConfig();
    ASSERT_NE(config, nullptr);
    ASSERT_NE(config->MediaType_WeightUnit, 0);
  }

  HWND Open(const Kind& kind) {
    Close();
    dialog_ = CreateDialogParamW(templates_, MAKEINTRESOURCEW(kind.templateId), nullptr, kind.proc,
                                 reinterpret_cast<LPARAM>(sheet_.context()));
    EXPECT_NE(dialog_, nullptr) << kind.templateId;
    if (dialog_) ShowWindow(dialog_, SW_SHOW);
    return dialog_;
  }
  void Close() {
    if (dialog_) DestroyWindow(dialog_);
    dialog_ = nullptr;
  }

  LRESULT Count(int id) { return SendDlgItemMessageW(dialog_, id, CB_GETCOUNT, 0, 0); }
  LRESULT Selection(int id) { return SendDlgItemMessageW(dialog_, id, CB_GETCURSEL, 0, 0); }
  // The value of the media row behind item position of list id.
  int32_t ValueAt(int id, LRESULT position) {
    const LRESULT data =
        SendDlgItemMessageW(dialog_, id, CB_GETITEMDATA, static_cast<WPARAM>(position), 0);
    return data && data != CB_ERR ? reinterpret_cast<const Cfg_TextRow*>(data)->Head.Value : -99;
  }
  LRESULT PositionOfText(int id, const std::u16string& text) {
    for (LRESULT i = 0; i < Count(id); ++i)
      if (ItemText(id, i) == text) return i;
    return -1;
  }
  std::u16string ItemText(int id, LRESULT at) {
    WCHAR text[260] = {};
    SendDlgItemMessageW(dialog_, id, CB_GETLBTEXT, static_cast<WPARAM>(at),
                        reinterpret_cast<LPARAM>(text));
    return text;
  }
  std::u16string Text(int id) {
    WCHAR text[260] = {};
    GetDlgItemTextW(dialog_, id, text, 260);
    return text;
  }
  // The user picks item position of list id.
  void Choose(int id, LRESULT position) {
    SendDlgItemMessageW(dialog_, id, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, id)));
  }
  // The user selects row `row` of the tray list.
  void SelectRow(int row) {
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendDlgItemMessageW(dialog_, DDPROC_MT_TRAY_LIST, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&item));
  }
  int SelectedRow() {
    return static_cast<int>(SendDlgItemMessageW(dialog_, DDPROC_MT_TRAY_LIST, LVM_GETNEXTITEM,
                                                static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog_, id)) != FALSE; }
  std::u16string Cell(int row, int column) {
    WCHAR text[260] = {};
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 260;
    SendDlgItemMessageW(dialog_, DDPROC_MT_TRAY_LIST, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&item));
    return text;
  }
  int Columns() {
    HWND header = reinterpret_cast<HWND>(
        SendDlgItemMessageW(dialog_, DDPROC_MT_TRAY_LIST, LVM_GETHEADER, 0, 0));
    return static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  }
  int ColumnWidth(int column) {
    return static_cast<int>(SendDlgItemMessageW(dialog_, DDPROC_MT_TRAY_LIST, LVM_GETCOLUMNWIDTH,
                                                static_cast<WPARAM>(column), 0));
  }
  DMode_TrayInfo& Tray(int i) { return sheet_.options().TrayRows[i].TrayInfo; }

  // The tooltip window of the item tip, if one is open.
  static HWND Tip() { return FindWindowExW(nullptr, nullptr, u"tooltips_class32", nullptr); }
  std::u16string TipText(HWND tip) {
    WCHAR text[128] = {};
    TOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = dialog_;
    tool.uId = 1;
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
    return text;
  }
  // One tick of the dropped list's timer.
  void Tick() { DDProc_ComboTipProc(dialog_, WM_TIMER, 0, 0); }

  quarten_test::SheetSession sheet_{nullptr, UDC_MODE_PRINTER};
  FakeQuartenu* fake_ = nullptr;
  HMODULE templates_ = nullptr;
  quarten_test::FakeUiBinding fakeUi_;
  HWND dialog_ = nullptr;
};

// A change the rules refuse (100 with a message, 101 without) puts the
// tray's value back and the list shows it again; a refused size leaves
// the tray's size marked as chosen. Accepted changes stand.
TEST_F(MediaTypeDialogs, a_refused_change_puts_the_value_back) {
  ASSERT_NO_FATAL_FAILURE(LoadModel("TYPE1", "TYPE1"));
  FakeQuartenu* fake = fake_;
  ASSERT_NE(Open(k155), nullptr);
  SelectRow(1);
  ASSERT_EQ(SelectedRow(), 1);
  // Accepted first choices, so each list shows a value to return to.
  for (int id : {DDPROC_MT_SIZE, DDPROC_MT_TYPE, DDPROC_MT_WEIGHT}) Choose(id, 0);
  Choose(DDPROC_MT_WEIGHT_UNIT, 0);
  EXPECT_EQ(Tray(1).nPaperSize, ValueAt(DDPROC_MT_SIZE, 0));
  EXPECT_EQ(Tray(1).nMediaType, ValueAt(DDPROC_MT_TYPE, 0));
  const std::u16string unitMeaning = Text(DDPROC_MT_UNIT_MEANING);
  EXPECT_FALSE(unitMeaning.empty());

  for (int32_t refusal : {100, 101}) {
    SCOPED_TRACE(refusal);
    fake->refusal = refusal;
    sheet_.options().nTrayNameEmpty[1] = 0;
    fake->refuseControl = DDPROC_MT_SIZE;
    Choose(DDPROC_MT_SIZE, 2);
    EXPECT_EQ(Tray(1).nPaperSize, ValueAt(DDPROC_MT_SIZE, 0));
    EXPECT_EQ(Selection(DDPROC_MT_SIZE), 0);
    EXPECT_EQ(sheet_.options().nTrayNameEmpty[1], 1) << "the size stays marked as chosen";
    EXPECT_EQ(fake->checks[fake->checkCount - 1], DDPROC_MT_SIZE);

    fake->refuseControl = DDPROC_MT_TYPE;
    Choose(DDPROC_MT_TYPE, 3);
    EXPECT_EQ(Tray(1).nMediaType, ValueAt(DDPROC_MT_TYPE, 0));
    EXPECT_EQ(Selection(DDPROC_MT_TYPE), 0);

    fake->refuseControl = DDPROC_MT_WEIGHT;
    Choose(DDPROC_MT_WEIGHT, 1);
    EXPECT_EQ(Tray(1).nWeight, ValueAt(DDPROC_MT_WEIGHT, 0));
    EXPECT_EQ(Selection(DDPROC_MT_WEIGHT), 0);

    // The device's unit of 155 goes back with its explanation.
    fake->refuseControl = DDPROC_MT_WEIGHT_UNIT;
    Choose(DDPROC_MT_WEIGHT_UNIT, 1);
    EXPECT_EQ(sheet_.options().nWeightUnit, ValueAt(DDPROC_MT_WEIGHT_UNIT, 0));
    EXPECT_EQ(Selection(DDPROC_MT_WEIGHT_UNIT), 0);
    EXPECT_EQ(Text(DDPROC_MT_UNIT_MEANING), unitMeaning);
    // The row stays selected after the rows were rebuilt.
    EXPECT_EQ(SelectedRow(), 1);
  }
  fake->refuseControl = 0;
  Choose(DDPROC_MT_SIZE, 2);
  EXPECT_EQ(Tray(1).nPaperSize, ValueAt(DDPROC_MT_SIZE, 2));
  Choose(DDPROC_MT_WEIGHT_UNIT, 1);
  EXPECT_EQ(sheet_.options().nWeightUnit, ValueAt(DDPROC_MT_WEIGHT_UNIT, 1));
  EXPECT_NE(Text(DDPROC_MT_UNIT_MEANING), unitMeaning);
}

// Options acquired from the device (Auto Acquisition on and the sheet's
// acquisition done) lock every property list of 155 and 3301, and the
// unit's group and list of 3301; the tray list still selects rows and the
// lists follow it. Either condition alone, or the kind 165, locks nothing.
TEST_F(MediaTypeDialogs, options_acquired_from_the_device_lock_the_property_lists) {
  struct Case {
    const Kind* kind;
    WORD autoAcquisition;
    DWORD fromDevice;
    bool locked;
  };
  const Case cases[] = {
      {&k155, 1, 1, true},  {&k3301, 1, 1, true},  {&k155, 1, 0, false},
      {&k155, 0, 1, false}, {&k3301, 0, 1, false}, {&k165, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind->templateId << " auto " << c.autoAcquisition
                                    << " acquired " << c.fromDevice);
    ASSERT_NO_FATAL_FAILURE(LoadModel(c.kind->dialogType, "TYPE2"));
    sheet_.options().nAutoAcquisition = c.autoAcquisition;
    sheet_.state().bOptionsFromDevice = c.fromDevice;
    // Tray 1 and tray 2 hold different papers.
    Tray(0).nMediaType = 0;
    Tray(1).nMediaType = 0;
    ASSERT_NE(Open(*c.kind), nullptr);
    const int32_t first = ValueAt(DDPROC_MT_TYPE, 0), second = ValueAt(DDPROC_MT_TYPE, 1);
    Tray(0).nMediaType = static_cast<SHORT>(first);
    Tray(1).nMediaType = static_cast<SHORT>(second);
    for (int id : kPropertyControls) {
      if (!GetDlgItem(dialog_, id)) continue;  // 165 has no weight
      EXPECT_EQ(Enabled(id), !c.locked) << id;
    }
    if (c.kind == &k3301) {
      for (int id : {3305, 3256, DDPROC_MT_WEIGHT_UNIT}) EXPECT_EQ(Enabled(id), !c.locked) << id;
    }
    EXPECT_TRUE(Enabled(DDPROC_MT_TRAY_LIST));
    SelectRow(1);
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(Selection(DDPROC_MT_TYPE), 1);
    SelectRow(0);
    EXPECT_EQ(Selection(DDPROC_MT_TYPE), 0);
    Close();
  }
}

// The unit list of 3301, dropped, shows as tip the explanation of the unit
// under the selection, beside the list at the height of the selected item;
// the tip follows the selection and goes when the list closes. No other
// list, and no model with one unit for every tray, has tips.
TEST_F(MediaTypeDialogs, the_dropped_unit_list_explains_the_selected_unit) {
  ASSERT_NO_FATAL_FAILURE(LoadModel("TYPE4", "TYPE2"));
  ASSERT_NE(Open(k3301), nullptr);
  HWND units = GetDlgItem(dialog_, DDPROC_MT_WEIGHT_UNIT);
  ASSERT_NE(units, nullptr);
  ASSERT_GE(Count(DDPROC_MT_WEIGHT_UNIT), 2);
  const LRESULT bond = PositionOfText(DDPROC_MT_WEIGHT_UNIT, u"lb Bond");
  ASSERT_GT(bond, 0);

  SendMessageW(units, CB_SHOWDROPDOWN, TRUE, 0);
  SendMessageW(units, CB_SETCURSEL, static_cast<WPARAM>(bond), 0);
  Tick();
  HWND tip = Tip();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(TipText(tip), DDProc_WeightUnitMeaning(ValueAt(DDPROC_MT_WEIGHT_UNIT, bond)));
  EXPECT_EQ(TipText(tip), u"Pounds per 500 sheets of bond, 17 x 22 in");
  RECT list = {}, placed = {}, dropped = {};
  GetWindowRect(units, &list);
  GetWindowRect(tip, &placed);
  EXPECT_EQ(placed.left, list.right);
  // At the top of the dropped list plus the items above the selection.
  HWND drop = FindWindowExW(nullptr, nullptr, u"ComboLBox", nullptr);
  while (drop && !IsWindowVisible(drop)) drop = FindWindowExW(nullptr, drop, u"ComboLBox", nullptr);
  ASSERT_NE(drop, nullptr);
  GetWindowRect(drop, &dropped);
  const auto itemHeight = static_cast<int>(SendMessageW(units, CB_GETITEMHEIGHT, 0, 0));
  const auto top = static_cast<int>(SendMessageW(units, CB_GETTOPINDEX, 0, 0));
  EXPECT_EQ(placed.top, dropped.top + itemHeight * (static_cast<int>(bond) - top));

  // The next tick after another selection carries its text.
  SendMessageW(units, CB_SETCURSEL, 0, 0);
  Tick();
  ASSERT_EQ(Tip(), tip);
  EXPECT_EQ(TipText(tip), DDProc_WeightUnitMeaning(ValueAt(DDPROC_MT_WEIGHT_UNIT, 0)));
  EXPECT_NE(TipText(tip), u"Pounds per 500 sheets of bond, 17 x 22 in");

  SendMessageW(units, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_EQ(Tip(), nullptr);

  // The paper type list has no tips.
  HWND types = GetDlgItem(dialog_, DDPROC_MT_TYPE);
  SendMessageW(types, CB_SHOWDROPDOWN, TRUE, 0);
  SendMessageW(types, CB_SETCURSEL, 1, 0);
  Tick();
  EXPECT_EQ(Tip(), nullptr);
  SendMessageW(types, CB_SHOWDROPDOWN, FALSE, 0);

  // One unit for every tray: the unit list explains itself in 3258.
  ASSERT_NO_FATAL_FAILURE(LoadModel("TYPE1", "TYPE1"));
  ASSERT_NE(Open(k155), nullptr);
  units = GetDlgItem(dialog_, DDPROC_MT_WEIGHT_UNIT);
  SendMessageW(units, CB_SHOWDROPDOWN, TRUE, 0);
  SendMessageW(units, CB_SETCURSEL, 1, 0);
  Tick();
  EXPECT_EQ(Tip(), nullptr);
  SendMessageW(units, CB_SHOWDROPDOWN, FALSE, 0);
}

// The rows: the model's automatic tray is not listed, so the block's first
// tray entry takes the next tray; the profile cell names a profile by its
// number, or shows the tray's paper type, or the unknown profile text.
TEST_F(MediaTypeDialogs, rows_skip_the_automatic_tray_and_name_each_trays_profile) {
  ASSERT_NO_FATAL_FAILURE(LoadModel("TYPE1", "TYPE1"));
  const Cfg_DeviceConfig* config = DDProc_GetDeviceConfig();
  ASSERT_EQ(config->InTray[0].Head.Value, 7) << "the shipped model starts with its automatic tray";
  std::memcpy(sheet_.options().TrayRows[0].szTrayKey, "stale", 6);
  Tray(0).nPaperProfile = 5;
  std::memcpy(Tray(0).szPaperProfileName, u"Gloss", 12);
  Tray(1).nPaperProfile = -2;
  Tray(1).nMediaType = 0;
  Tray(2).nPaperProfile = 0;
  Tray(3).nPaperProfile = 501;
  ASSERT_NE(Open(k155), nullptr);
  const int32_t type = ValueAt(DDPROC_MT_TYPE, 1);
  Tray(1).nMediaType = static_cast<SHORT>(type);
  // A change of another tray rebuilds every row.
  Choose(DDPROC_MT_COLOR, 0);

  EXPECT_STREQ(sheet_.options().TrayRows[0].szTrayKey, config->InTray[1].Head.Keyword);
  EXPECT_EQ(sheet_.options().TrayRows[0].nTrayId, config->InTray[1].Head.Value);
  EXPECT_EQ(Cell(0, 0), u"Tray 1");
  EXPECT_EQ(Cell(0, 1), u"005-Gloss");
  EXPECT_EQ(Cell(1, 1), u"      " + ItemText(DDPROC_MT_TYPE, 1));
  EXPECT_EQ(Cell(2, 1), u"      Unknown");
  EXPECT_EQ(Cell(3, 1), Cell(2, 1));
}

// Kind 3 (166) has no weight, colour or pre-punched column, and its last
// column, the paper type, takes the width the others leave.
TEST_F(MediaTypeDialogs, kind_3_gives_the_type_column_the_width_left) {
  ASSERT_NO_FATAL_FAILURE(LoadModel("TYPE3", "TYPE1"));
  const Kind k166 = {166, DDProc_MediaTypeDlg166Proc, "TYPE3"};
  ASSERT_NE(Open(k166), nullptr);
  // Tray, profile, size, orientation, type.
  ASSERT_EQ(Columns(), 5);
  RECT client = {};
  GetClientRect(GetDlgItem(dialog_, DDPROC_MT_TRAY_LIST), &client);
  int others = 0;
  for (int column = 0; column < 4; ++column) others += ColumnWidth(column);
  EXPECT_GE(ColumnWidth(4), client.right - others);
  EXPECT_EQ(Cell(0, 4), ItemText(DDPROC_MT_TYPE, Selection(DDPROC_MT_TYPE)));
}

// With one unit for all trays (Dlg_DefaultMediaType 1) weights are shown in
// the device's unit, whatever unit a tray keeps; otherwise in the tray's.
TEST_F(MediaTypeDialogs, one_unit_for_all_trays_ignores_the_trays_own_unit) {
  for (const char* defaultType : {"TYPE1", "TYPE2"}) {
    SCOPED_TRACE(defaultType);
    ASSERT_NO_FATAL_FAILURE(LoadModel("TYPE4", defaultType));
    sheet_.options().nWeightUnit = 5;
    Tray(0).byDefMediaType = 0;
    Tray(1).byDefMediaType = 9;
    ASSERT_NE(Open(k3301), nullptr);
    const bool deviceUnit = std::string(defaultType) == "TYPE1";
    for (int tray : {0, 1}) {
      const int own = Tray(tray).byDefMediaType;
      EXPECT_EQ(DDProc_WeightUnitOfTray(dialog_, &sheet_.options(), tray), deviceUnit ? 5 : own);
    }
    SelectRow(1);
    EXPECT_EQ(DDProc_WeightUnitOfTray(dialog_, &sheet_.options(), -1), deviceUnit ? 5 : 9);
    Close();
  }
}

// Cancel of kind 2 (165) puts back size, orientation, type, colour and
// pre-punched; a weight changed elsewhere meanwhile stays, as 165 keeps
// no weights. OK keeps every change.
TEST_F(MediaTypeDialogs, cancel_puts_back_what_the_kind_saved) {
  ASSERT_NO_FATAL_FAILURE(LoadModel("TYPE2", "TYPE1"));
  ASSERT_NE(Open(k165), nullptr);
  const DMode_TrayInfo opened = Tray(0);
  Choose(DDPROC_MT_TYPE, 2);
  Choose(DDPROC_MT_COLOR, 1);
  Choose(DDPROC_MT_SIZE, 1);
  ASSERT_NE(Tray(0).nMediaType, opened.nMediaType);
  Tray(0).nWeight = 4242;
  SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(Tray(0).nMediaType, opened.nMediaType);
  EXPECT_EQ(Tray(0).nColor, opened.nColor);
  EXPECT_EQ(Tray(0).nPaperSize, opened.nPaperSize);
  EXPECT_EQ(Tray(0).nWeight, 4242);

  ASSERT_NE(Open(k165), nullptr);
  Choose(DDPROC_MT_TYPE, 2);
  const SHORT chosen = Tray(0).nMediaType;
  SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(Tray(0).nMediaType, chosen);
}

// The Configure page's button 1847 opens, through QUARTENU's MyDialogBox,
// the member the model's kind names, with the page's context; OK tells the
// sheet of the change. The hook never reports the message as handled, so
// the page refreshes its own tray list afterwards. Other kinds, other
// commands and a page without its context open nothing.
TEST_F(MediaTypeDialogs, the_configure_page_button_opens_the_models_kind) {
  HWND sheet = CreateDialogParamW(templates_, MAKEINTRESOURCEW(165), nullptr, SheetProc, 0);
  ASSERT_NE(sheet, nullptr);
  HWND page = CreateDialogParamW(templates_, MAKEINTRESOURCEW(166), sheet, PageProc,
                                 reinterpret_cast<LPARAM>(sheet_.context()));
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(GetParent(page), sheet);
  HWND bare = CreateDialogParamW(templates_, MAKEINTRESOURCEW(166), sheet, PageProc, 0);
  ASSERT_NE(bare, nullptr);
  struct Case {
    const char* type;
    int32_t opened;  // 0: nothing
  };
  const Case cases[] = {
      {"TYPE1", 155}, {"TYPE2", 165}, {"TYPE3", 166}, {"TYPE4", 3301}, {"TYPE5", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_NO_FATAL_FAILURE(LoadModel(c.type, "TYPE1"));
    for (intptr_t result : {IDOK, IDCANCEL}) {
      fake_->dialogCalls = 0;
      fake_->lastTemplate = 0;
      fake_->dialogResult = result;
      g_sheetChanged = 0;
      int handled = 0;
      EXPECT_EQ(DDProc_ConfigurePageHook(page, WM_COMMAND, 1847, 0, &handled), 0);
      EXPECT_EQ(handled, 0);
      EXPECT_EQ(fake_->dialogCalls, c.opened ? 1 : 0);
      EXPECT_EQ(fake_->lastTemplate, c.opened);
      if (c.opened) {
        EXPECT_EQ(fake_->lastParam, reinterpret_cast<intptr_t>(sheet_.context()));
      }
      EXPECT_EQ(g_sheetChanged, c.opened && result == IDOK ? 1 : 0);
    }
  }
  // The button's notification codes and a page without context: nothing.
  fake_->dialogCalls = 0;
  int handled = 0;
  DDProc_ConfigurePageHook(page, WM_COMMAND, MAKEWPARAM(1847, BN_SETFOCUS), 0, &handled);
  DDProc_ConfigurePageHook(page, WM_COMMAND, 1848, 0, &handled);
  DDProc_ConfigurePageHook(bare, WM_COMMAND, 1847, 0, &handled);
  EXPECT_EQ(fake_->dialogCalls, 0);
  DestroyWindow(bare);
  DestroyWindow(page);
  DestroyWindow(sheet);
}

}  // namespace media_type_dialogs_test
