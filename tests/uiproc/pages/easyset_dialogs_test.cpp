// The Save Easy Set and Edit Easy Set popups, opened from the Easy Set bar
// of the real Basics page: Save's checks of the name and its scope rules
// for administrators and other users, the icon strip and the icons a
// model without staple or punch offers, Edit's remaining count, what the
// Default entry and installed presets allow, Cancel that forgets a
// deletion, and a deletion of the sheet's preset kept by OK. Then the
// bar's own rules: the room Save needs, the job settings of a printer
// connection, and the first page that writes the order when the sheet is
// applied.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/page_state.h"
#include "common/printer_names.h"
#include "platform/spool_control.h"
#include "platform/win_commdlg.h"
#include "platform/win_prsht.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/easyset/preset_store.h"
#include "uiproc/framework/edit_rules.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/popups/easyset/easyset_dialogs.h"
#include "uiproc/popups/easyset/easyset_file_dialog.h"
#include "uiproc/stores/easyset/preset_apply.h"

namespace pages_test {
namespace easyset_dialogs_test {

constexpr int kCombo = 1132, kSave = 1133, kEdit = 1134;
constexpr int kName = 1901, kIconBox = 1902, kIcons = 1903, kSharing = 1904, kList = 1907,
              kUp = 1908, kDown = 1909, kDelete = 1910, kImport = 1911, kExport = 1912,
              kOption = 1913, kRemaining = 1918;

struct Preset {
  std::u16string name;
  DWORD scope;
  SHORT installed = 0;
};

class EasySetDialogsTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults());
    ASSERT_NO_FATAL_FAILURE(LoadModelTexts({"Dlg_EditEasySet"}));
    for (const auto& [slot, text] : std::vector<std::pair<int, std::u16string>>{{3, u"Missing."},
                                                                                {100, u"[which]"},
                                                                                {4, u"In use."},
                                                                                {160, u"[save %s]"},
                                                                                {161, u"[edit %s]"},
                                                                                {5, u"Delete?"},
                                                                                {6, u"Really"},
                                                                                {300, u" %s"}})
      quarten_test::SetPoolSlot(Ui_GetMessagePool(), slot, text);
    printer_ = quarten_test::OpenTestPrinter({});
    ASSERT_NE(printer_, nullptr);
    ASSERT_TRUE(Ui_GetPrinterName(printer_, printerName_, MAX_PATH));
    ASSERT_TRUE(Ui_GetDriverName(printer_, driver_, MAX_PATH));
  }
  void TearDown() override {
    for (HWND s : sheets_)
      if (IsWindow(s)) DestroyWindow(s);
    Plat_SetPrinterAccessDenied(printerName_, 0);
    if (printer_) ClosePrinter(printer_);
    ModelPageTest::TearDown();
  }

  // Stores the presets (built from the model's defaults) in their scopes.
  void Store(const std::vector<Preset>& presets) {
    Plat_SetPrinterAccessDenied(printerName_, 0);
    EasySet_PresetList* list = EasySet_NewPresetList();
    ASSERT_NE(list, nullptr);
    const BYTE flags[8] = {};
    const OEMDEV settings = Settings();
    for (const Preset& p : presets) {
      EasySet_Preset* entry =
          EasySet_BuildPresetRecord(p.name.c_str(), u"", flags, p.installed, 0, 0, printer_,
                                    printerName_, &settings, nullptr);
      ASSERT_NE(entry, nullptr);
      ASSERT_TRUE(EasySet_AppendPreset(list, entry, p.scope));
    }
    ASSERT_TRUE(EasySet_StorePrivatePresets(list, EASYSET_MAKER, printerName_, driver_));
    ASSERT_TRUE(EasySet_StoreSharedPresetsByName(list, printerName_));
    EasySet_FreePresetList(list);
  }
  // The names stored in a scope.
  std::vector<std::u16string> Stored(DWORD scope) {
    EasySet_PresetList* list = EasySet_NewPresetList();
    if (scope == EASYSET_SCOPE_SHARED)
      EasySet_LoadSharedPresets(list, printer_);
    else
      EasySet_LoadPrivatePresets(EASYSET_MAKER, driver_, printerName_, list);
    std::vector<std::u16string> names;
    for (const EasySet_Preset* e = list->pFirst; e; e = e->pNext) names.push_back(e->Header.Name);
    EasySet_FreePresetList(list);
    return names;
  }

  // The Basics page on settings of the given state (3: none holds them).
  HWND Open(BYTE state = EASYSET_STATE_CHANGED, const char16_t* name = u"") {
    OEMDEV held = Settings();
    held.nEasySetState = state;
    std::memset(held.szEasySetName, 0, sizeof held.szEasySetName);
    std::char_traits<char16_t>::copy(held.szEasySetName, name,
                                     std::char_traits<char16_t>::length(name));
    session_ = &NewSession(printer_);
    session_->settings() = held;
    return OpenPages(*session_, {{200, Prc_DocPaper1Proc}});
  }
  OEMDEV& Held() { return session_->settings(); }
  const EasySet_PresetList* SheetList() { return EasySet_GetSheetList(session_->context()); }
  std::vector<std::u16string> ListNames() {
    std::vector<std::u16string> names;
    for (const EasySet_Preset* e = SheetList()->pFirst; e; e = e->pNext)
      names.push_back(e->Header.Name);
    return names;
  }
  static std::vector<std::u16string> Rows(HWND dialog) {
    std::vector<std::u16string> rows;
    const int count = static_cast<int>(SendDlgItemMessageW(dialog, kList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[64] = {};
      SendDlgItemMessageW(dialog, kList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    return rows;
  }
  static int IconItems(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, kIcons, CB_GETCOUNT, 0, 0));
  }
  void Type(HWND dialog, int id, const char16_t* text) { SetDlgItemTextW(dialog, id, text); }
  static void Click(HWND dialog, int id) { EXPECT_TRUE(Plat_UserClick(GetDlgItem(dialog, id))); }
  // Message box hook: a picture of the window the box is up over, named
  // by the context (a std::string).
  static void PictureOwner(const PLAT_MESSAGEBOX* box, void* name) {
    Picture(box->owner, *static_cast<const std::string*>(name));
  }

  HANDLE printer_ = nullptr;
  WCHAR printerName_[MAX_PATH] = {};
  WCHAR driver_[MAX_PATH] = {};
  quarten_test::SheetSession* session_ = nullptr;
};

std::vector<Preset> Many(const char16_t* stem, int count, DWORD scope) {
  std::vector<Preset> presets;
  for (int i = 0; i < count; ++i)
    presets.push_back(
        {std::u16string(stem) + char16_t(u'A' + i / 26) + char16_t(u'a' + i % 26), scope});
  return presets;
}

// ---- Save ----

TEST_F(EasySetDialogsTest, save_offers_the_scope_there_is_room_for) {
  struct Case {
    const char* name;
    bool admin;
    int shared;
    int privates;
    bool checked;
    bool enabled;
  };
  for (const Case& c : {Case{"admin, room in both", true, 0, 0, true, true},
                        Case{"admin, 29 shared stored", true, 29, 0, false, false},
                        Case{"admin, 20 private stored", true, 0, 20, true, false},
                        Case{"a user", false, 0, 0, false, false}}) {
    SCOPED_TRACE(c.name);
    std::vector<Preset> presets = Many(u"S", c.shared, EASYSET_SCOPE_SHARED);
    for (const Preset& p : Many(u"P", c.privates, EASYSET_SCOPE_PRIVATE)) presets.push_back(p);
    ASSERT_NO_FATAL_FAILURE(Store(presets));
    Plat_SetPrinterAccessDenied(printerName_, c.admin ? 0 : PRINTER_ACCESS_ADMINISTER);
    ASSERT_NE(Open(), nullptr);
    if (!Enabled(page, kSave)) {
      // A user with 20 private presets has no room at all.
      EXPECT_FALSE(c.admin);
      DestroyWindow(sheet);
      continue;
    }
    bool seen = false;
    RunPopup(Control(kSave), [&](HWND dialog) {
      seen = true;
      EXPECT_EQ(Checked(dialog, kSharing), c.checked);
      EXPECT_EQ(Enabled(dialog, kSharing), c.enabled);
      // The icon strip's cells all offered by a model with staple and
      // punch; the icon box ticked.
      EXPECT_EQ(IconItems(dialog), EasySet_GetIconCount());
      EXPECT_TRUE(Checked(dialog, kIconBox));
      if (c.shared == 0 && c.privates == 0) Picture(dialog, "easyset-save");
      Click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(seen);
    DestroyWindow(sheet);
  }
}

TEST_F(EasySetDialogsTest, save_checks_the_name_in_its_scope) {
  ASSERT_NO_FATAL_FAILURE(Store({{u"Mine", EASYSET_SCOPE_PRIVATE}}));
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(Enabled(page, kSave));
  const std::u16string defaultName = EasySet_GetDefaultName();
  Plat_ClearMessageBoxes();
  RunPopup(Control(kSave), [&](HWND dialog) {
    // No name.
    Click(dialog, IDOK);
    EXPECT_EQ(Box(0), (std::pair<std::u16string, std::u16string>{u"Check", u"Missing.[which]"}));
    EXPECT_TRUE(IsWindow(dialog));
    // The Default entry counts as shared.
    ASSERT_TRUE(Checked(dialog, kSharing));
    Type(dialog, kName, defaultName.c_str());
    Click(dialog, IDOK);
    EXPECT_EQ(Box(1).second, u"In use.[save " + defaultName + u"]");
    // A private preset of that name exists.
    Click(dialog, kSharing);
    ASSERT_FALSE(Checked(dialog, kSharing));
    Type(dialog, kName, u"Mine");
    Click(dialog, IDOK);
    EXPECT_EQ(Box(2).second, u"In use.[save Mine]");
    // A private preset may take the name of a shared one; it brings its
    // paper back.
    Type(dialog, kName, defaultName.c_str());
    Click(dialog, 1920);
    Click(dialog, IDOK);
  });
  EXPECT_EQ(Plat_GetMessageBoxCount(), 3);
  // Stored, selected and named in the settings as the user's.
  EXPECT_EQ(Stored(EASYSET_SCOPE_PRIVATE), (std::vector<std::u16string>{u"Mine", defaultName}));
  ASSERT_NE(SheetList()->pSelected, nullptr);
  EXPECT_EQ(std::u16string(SheetList()->pSelected->Header.Name), defaultName);
  EXPECT_EQ(SheetList()->pSelected->Header.RestoreFlags[0], 1);
  EXPECT_EQ(SheetList()->pSelected->Header.RestoreFlags[5], 0);
  EXPECT_EQ(Held().nEasySetState, EASYSET_STATE_PRIVATE);
  EXPECT_EQ(std::u16string(Held().szEasySetName), defaultName);
  EXPECT_FALSE(Enabled(page, kSave));
  Picture(page, "easyset-bar-after-save");
}

// With the model's own texts and field rules, as the library loads them at
// start-up: an empty name is left to Save's own warning, which names what
// is missing; the rules' warnings keep their caption.
TEST_F(EasySetDialogsTest, save_warns_of_an_empty_name_in_the_model_s_words) {
  Kpd_File* model = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
  ASSERT_NE(model, nullptr);
  {
    Ui_LockedPool locked(Ui_GetMessagePool());
    ASSERT_NE(locked.get(), nullptr);
    EXPECT_EQ(Kpd_LoadStringPool(model, "MessageStr", const_cast<WCHAR*>(locked.get()),
                                 UI_POOL_SLOT_CHARS),
              1);
  }
  UiKit_LoadEditFieldDescs(model, config_);
  Kpd_CloseFile(model);
  struct Rules {
    ~Rules() { UiKit_FreeEditFieldDescs(); }
  } rules;
  ASSERT_NO_FATAL_FAILURE(Store({}));
  ASSERT_NE(Open(), nullptr);
  Plat_ClearMessageBoxes();
  RunPopup(Control(kSave), [&](HWND dialog) {
    // No name, and a name of blanks only, which would show as an empty row.
    int box = 0;
    for (const char16_t* name : {u"", u"   ", u" \t\u3000"}) {
      SCOPED_TRACE(quarten_test::U8(name));
      Type(dialog, kName, name);
      Click(dialog, IDOK);
      ASSERT_EQ(Plat_GetMessageBoxCount(), box + 1);
      EXPECT_EQ(Box(box++),
                (std::pair<std::u16string, std::u16string>{
                    u"Printer Driver", u"An entry is missing. \nEnter a name for the Easy Set."}));
      EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kName));
    }
    // A comment the rules refuse.
    Type(dialog, kName, u"Draft");
    Type(dialog, 1906, std::u16string(128, u'c').c_str());
    Click(dialog, IDOK);
    EXPECT_EQ(Box(box).first, u"Input Check");
    EXPECT_EQ(Box(box).second.substr(0, 35), u"The entry is too long or too short.");
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(Plat_GetMessageBoxCount(), 4);
  EXPECT_TRUE(Stored(EASYSET_SCOPE_PRIVATE).empty());
}

TEST_F(EasySetDialogsTest, save_without_restore_boxes_keeps_them_clear) {
  auto* config = const_cast<Cfg_DeviceConfig*>(Ui_GetDeviceConfig());
  ASSERT_NE(config, nullptr);
  const int32_t type = config->Dlg_EasySet;
  config->Dlg_EasySet = 1;
  ASSERT_NE(Open(), nullptr);
  RunPopup(Control(kSave), [&](HWND dialog) {
    EXPECT_EQ(GetDlgItem(dialog, 1920), nullptr);
    Picture(dialog, "easyset-save-plain");
    Type(dialog, kName, u"Plain");
    Click(dialog, IDOK);
  });
  config->Dlg_EasySet = type;
  ASSERT_NE(SheetList()->pSelected, nullptr);
  for (BYTE flag : SheetList()->pSelected->Header.RestoreFlags) EXPECT_EQ(flag, 0);
  EXPECT_EQ(Stored(EASYSET_SCOPE_SHARED), (std::vector<std::u16string>{u"Plain"}));
}

TEST_F(EasySetDialogsTest, icons_of_staple_and_punch_need_their_features) {
  auto* config = const_cast<Cfg_DeviceConfig*>(Ui_GetDeviceConfig());
  ASSERT_NE(config, nullptr);
  const int32_t staple = config->Staple, punch = config->HolePunch;
  config->Staple = 0;
  config->HolePunch = 0;
  for (int icon : {6, 7, 32, 43, 3, 5, 44, 55}) EXPECT_FALSE(EasySet_IsIconOffered(icon)) << icon;
  for (int icon : {0, 1, 2, 8, 31, 56}) EXPECT_TRUE(EasySet_IsIconOffered(icon)) << icon;
  const int cells = EasySet_GetIconCount();
  ASSERT_GT(cells, 0);
  // An icon not offered (40) selects nothing in the list of the others.
  EXPECT_EQ(EasySet_IconPosition(40), cells - 1);
  int offered = 0;
  for (int i = 0; i < cells; ++i) offered += EasySet_IsIconOffered(i) ? 1 : 0;
  EXPECT_LT(EasySet_IconPosition(40), cells);
  ASSERT_NE(Open(), nullptr);
  RunPopup(Control(kSave), [&](HWND dialog) {
    EXPECT_EQ(IconItems(dialog), offered);
    EXPECT_LE(offered, EasySet_IconPosition(40));
    Click(dialog, IDCANCEL);
  });
  config->Staple = staple;
  config->HolePunch = punch;
  config->Staple = 1;
  config->HolePunch = 1;
  for (int icon : {3, 6, 40, 55}) EXPECT_TRUE(EasySet_IsIconOffered(icon)) << icon;
  config->Staple = staple;
  config->HolePunch = punch;
}

// ---- Edit ----

TEST_F(EasySetDialogsTest, edit_counts_the_room_and_protects_default_and_installed) {
  ASSERT_NO_FATAL_FAILURE(Store({{u"Installed", EASYSET_SCOPE_SHARED, 1},
                                 {u"Team", EASYSET_SCOPE_SHARED},
                                 {u"Mine", EASYSET_SCOPE_PRIVATE}}));
  struct Case {
    bool admin;
    const char16_t* remaining;
  };
  // Shared entries 3 (the Default entry counted), private 1.
  for (const Case& c :
       {Case{true, u"Remaining Entries: 46"}, Case{false, u"Remaining Entries: 19"}}) {
    SCOPED_TRACE(c.admin ? "admin" : "user");
    Plat_SetPrinterAccessDenied(printerName_, c.admin ? 0 : PRINTER_ACCESS_ADMINISTER);
    ASSERT_NE(Open(), nullptr);
    RunPopup(Control(kEdit), [&](HWND dialog) {
      EXPECT_EQ(Rows(dialog), (std::vector<std::u16string>{EasySet_GetDefaultName(), u"Installed",
                                                           u"Team", u"Mine"}));
      EXPECT_EQ(Text(dialog, kRemaining), c.remaining);
      struct Row {
        int index;
        bool editable;
      };
      for (const Row& r : {Row{0, false}, Row{1, false}, Row{2, c.admin}, Row{3, true}}) {
        SCOPED_TRACE(r.index);
        ASSERT_TRUE(Plat_UserSelect(GetDlgItem(dialog, kList), r.index));
        for (int id : {kName, kDelete, kOption, kExport})
          EXPECT_EQ(Enabled(dialog, id), r.editable) << id;
        // Any row moves.
        EXPECT_EQ(Enabled(dialog, kUp), r.index > 0);
        EXPECT_EQ(Enabled(dialog, kDown), r.index < 3);
        EXPECT_TRUE(Enabled(dialog, kImport));
        // A user's private preset cannot be shared: the stop icon beside
        // Sharing says why (the marks of the row chosen in the list).
        if (r.index == 3) {
          EXPECT_EQ(UiKit_IsStopIconHidden(dialog, 1927), c.admin);
        }
      }
      if (c.admin) Picture(dialog, "easyset-edit");
      Click(dialog, IDCANCEL);
    });
    DestroyWindow(sheet);
  }
}

TEST_F(EasySetDialogsTest, edit_cancel_forgets_and_ok_keeps_a_deletion) {
  ASSERT_NO_FATAL_FAILURE(
      Store({{u"Mine", EASYSET_SCOPE_PRIVATE}, {u"Other", EASYSET_SCOPE_PRIVATE}}));
  // The settings are those of "Mine": the sheet holds it.
  ASSERT_NE(Open(EASYSET_STATE_PRIVATE, u"Mine"), nullptr);
  ASSERT_NE(SheetList()->pSelected, nullptr);
  const std::vector<std::u16string> before = ListNames();

  // Deleted and moved, then Cancel: nothing changed.
  RunPopup(Control(kEdit), [&](HWND dialog) {
    // The row of the sheet's preset is the current one.
    EXPECT_EQ(SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(dialog, kName), u"Mine");
    Plat_PushMessageBoxAnswer(IDYES);
    Click(dialog, kDelete);
    EXPECT_EQ(Box(0), (std::pair<std::u16string, std::u16string>{u"Delete?", u"Really Mine"}));
    EXPECT_EQ(Rows(dialog), (std::vector<std::u16string>{EasySet_GetDefaultName(), u"Other"}));
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(ListNames(), before);
  EXPECT_EQ(Stored(EASYSET_SCOPE_PRIVATE), (std::vector<std::u16string>{u"Mine", u"Other"}));
  EXPECT_EQ(Held().nEasySetState, EASYSET_STATE_PRIVATE);

  // Deleted, then OK: the sheet holds no preset any more.
  Plat_ClearMessageBoxes();
  ForgetChanged(sheet);
  RunPopup(Control(kEdit), [&](HWND dialog) {
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(dialog, kList), 1));
    Plat_PushMessageBoxAnswer(IDYES);
    Click(dialog, kDelete);
    // The next row becomes the current one.
    EXPECT_EQ(Text(dialog, kName), u"Other");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(ListNames(), (std::vector<std::u16string>{EasySet_GetDefaultName(), u"Other"}));
  EXPECT_EQ(Stored(EASYSET_SCOPE_PRIVATE), (std::vector<std::u16string>{u"Other"}));
  EXPECT_EQ(Held().nEasySetState, EASYSET_STATE_CHANGED);
  EXPECT_EQ(std::u16string(Held().szEasySetName), u"");
  EXPECT_FALSE(ChangedFrom(sheet).empty());
  WCHAR shown[64] = {};
  SendDlgItemMessageW(page, kCombo, CB_GETLBTEXT,
                      SendDlgItemMessageW(page, kCombo, CB_GETCURSEL, 0, 0),
                      reinterpret_cast<LPARAM>(shown));
  EXPECT_EQ(std::u16string(shown), EasySet_GetUntitledName());
}

TEST_F(EasySetDialogsTest, edit_renames_reorders_and_checks_names) {
  ASSERT_NO_FATAL_FAILURE(
      Store({{u"Mine", EASYSET_SCOPE_PRIVATE}, {u"Other", EASYSET_SCOPE_PRIVATE}}));
  ASSERT_NE(Open(), nullptr);
  RunPopup(Control(kEdit), [&](HWND dialog) {
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(dialog, kList), 2));
    // A name another private row has is refused when leaving the row.
    Type(dialog, kName, u"Mine");
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(dialog, kList), 1));
    EXPECT_EQ(Box(0).second, u"In use.[edit Mine]");
    EXPECT_EQ(SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0), 2);
    // A name of blanks only is no name: the row cannot be left with it.
    Type(dialog, kName, u"  ");
    EXPECT_FALSE(Enabled(dialog, IDOK));
    EXPECT_FALSE(Enabled(dialog, kList));
    // Renamed, shared, moved up, and kept.
    Type(dialog, kName, u"Renamed");
    ASSERT_TRUE(Enabled(dialog, kSharing));
    Click(dialog, kSharing);
    Click(dialog, kUp);
    EXPECT_EQ(Rows(dialog),
              (std::vector<std::u16string>{EasySet_GetDefaultName(), u"Renamed", u"Mine"}));
    Click(dialog, IDOK);
  });
  EXPECT_EQ(ListNames(),
            (std::vector<std::u16string>{EasySet_GetDefaultName(), u"Renamed", u"Mine"}));
  EXPECT_EQ(Stored(EASYSET_SCOPE_PRIVATE), (std::vector<std::u16string>{u"Mine"}));
  EXPECT_EQ(Stored(EASYSET_SCOPE_SHARED), (std::vector<std::u16string>{u"Renamed"}));
  EasySet_OrderList order = {};
  ASSERT_TRUE(EasySet_ReadOrderList(EASYSET_MAKER, driver_, printerName_, &order));
  ASSERT_EQ(order.Count, 3u);
  EXPECT_EQ(std::u16string(order.Rows[1].Name), u"Renamed");
  EXPECT_EQ(order.Rows[1].Scope, EASYSET_SCOPE_SHARED);
}

TEST_F(EasySetDialogsTest, option_edits_the_restore_flags_of_the_row) {
  ASSERT_NO_FATAL_FAILURE(Store({{u"Mine", EASYSET_SCOPE_PRIVATE}}));
  ASSERT_NE(Open(), nullptr);
  RunPopup(Control(kEdit), [&](HWND dialog) {
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(dialog, kList), 1));
    RunPopup(GetDlgItem(dialog, kOption), [&](HWND option) {
      // "Sharing too." follows "Watermark"; the profile box never shows.
      EXPECT_FALSE(Visible(option, 1928));
      EXPECT_FALSE(Enabled(option, 1926));
      Click(option, 1034);
      EXPECT_TRUE(Checked(option, 1920));
      EXPECT_TRUE(Enabled(option, 1926));
      Click(option, 1921);
      Picture(option, "easyset-option");
      Click(option, IDOK);
    });
    Click(dialog, IDOK);
  });
  const EasySet_Preset* mine = SheetList()->pFirst->pNext;
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->Header.RestoreFlags[0], 1);
  EXPECT_EQ(mine->Header.RestoreFlags[1], 0);
  EXPECT_EQ(mine->Header.RestoreFlags[5], 1);
  EXPECT_EQ(mine->Header.RestoreFlags[6], 1);
  EXPECT_EQ(mine->Header.RestoreFlags[7], 0);
}

// ---- import and export through Edit ----

// What is stored of the presets: each one's scope, name and settings
// text, then the order list.
std::vector<std::u16string> StoredState(LPCWSTR printerName, LPCWSTR driver, HANDLE printer) {
  std::vector<std::u16string> state;
  for (DWORD scope : {EASYSET_SCOPE_PRIVATE, EASYSET_SCOPE_SHARED}) {
    EasySet_PresetList* list = EasySet_NewPresetList();
    if (scope == EASYSET_SCOPE_SHARED)
      EasySet_LoadSharedPresets(list, printer);
    else
      EasySet_LoadPrivatePresets(EASYSET_MAKER, driver, printerName, list);
    for (const EasySet_Preset* e = list->pFirst; e; e = e->pNext)
      state.push_back(std::u16string(scope == EASYSET_SCOPE_SHARED ? u"shared " : u"private ") +
                      e->Header.Name + u"|" +
                      std::u16string(e->pText, e->Header.TextSize / sizeof(WCHAR)));
    EasySet_FreePresetList(list);
  }
  EasySet_OrderList order = {};
  if (EasySet_ReadOrderList(EASYSET_MAKER, driver, printerName, &order))
    for (DWORD i = 0; i < order.Count; ++i)
      state.push_back(u"order " + std::u16string(order.Rows[i].Name) +
                      (order.Rows[i].Scope == EASYSET_SCOPE_SHARED ? u" shared" : u" private"));
  return state;
}

// The settings file with the value of one key of a section replaced (the
// value as written in the file, quotes included).
std::string WithValue(std::string text, const std::string& section, const std::string& key,
                      const std::string& value) {
  const size_t at = text.find("[" + section + "]");
  const size_t line = at == std::string::npos ? at : text.find("\n" + key + "=", at);
  if (line == std::string::npos) return {};
  const size_t from = line + 1 + key.size() + 1;
  text.replace(from, text.find('\r', from) - from, value);
  return text;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each refusal of an imported file, met in the Open dialog of Edit Easy
// Set: the dialog tells why and stays open, the user cancels it, and OK
// of Edit then stores exactly what was stored. An import that was taken
// and then cancelled with Edit keeps nothing either; taken and kept by OK,
// it is stored as the user's, with the default restore flags.
TEST_F(EasySetDialogsTest, a_refused_or_cancelled_import_stores_nothing) {
  ASSERT_NO_FATAL_FAILURE(LoadModelTexts({"Dlg_ImportEasySet", "Dlg_ExportEasySet"}));
  for (const auto& [slot, text] :
       std::vector<std::pair<int, std::u16string>>{{EASYSET_MSG_FILE_UNREADABLE, u"[unreadable]"},
                                                   {EASYSET_MSG_NAME_EMPTY, u"[no name]"},
                                                   {EASYSET_MSG_NAME_TAKEN, u"[taken]"},
                                                   {EASYSET_MSG_OTHER_MODEL, u"[model %s %s]"},
                                                   {EASYSET_MSG_OTHER_SYSTEM, u"[system %s %s]"},
                                                   {EASYSET_MSG_OTHER_VERSION, u"[version %s %s]"}})
    quarten_test::SetPoolSlot(Ui_GetMessagePool(), slot, text);
  ASSERT_NO_FATAL_FAILURE(
      Store({{u"Mine", EASYSET_SCOPE_PRIVATE}, {u"Team", EASYSET_SCOPE_SHARED}}));
  ASSERT_NE(Open(EASYSET_STATE_PRIVATE, u"Mine"), nullptr);
  const std::vector<std::u16string> listed = ListNames();
  const std::vector<std::u16string> rows = {EasySet_GetDefaultName(), u"Team", u"Mine"};

  // "Mine" exported, twice to the same file: the second time the system
  // asks before replacing it.
  const std::string exported = root() + "/mine.ZSF";
  std::string shown = "easyset-export-file-dialog";
  Plat_ClearMessageBoxes();
  RunPopup(Control(kEdit), [&](HWND dialog) {
    ASSERT_EQ(Rows(dialog), rows);
    ASSERT_TRUE(Plat_UserSelect(GetDlgItem(dialog, kList), 2));
    Plat_PushFileDialogAnswer(quarten_test::W(exported).c_str());
    Click(dialog, kExport);
    Plat_SetMessageBoxHook(PictureOwner, &shown);
    Plat_PushFileDialogAnswer(quarten_test::W(exported).c_str());
    Plat_PushMessageBoxAnswer(IDYES);
    Click(dialog, kExport);
    Plat_SetMessageBoxHook(nullptr, nullptr);
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
  const std::string file = ReadBytes(exported);
  ASSERT_FALSE(file.empty());
  const std::vector<std::u16string> stored = StoredState(printerName_, driver_, printer_);
  ASSERT_EQ(stored.size(), 5u) << "two presets and the order of three";

  // The file under a name no private preset has, for the other checks.
  const std::string renamed = WithValue(file, "EasySetName", "name", "\"Brochure\"");
  struct Case {
    const char* what;
    std::string bytes;
    int slot;
    int answer;
  };
  const std::vector<Case> cases = {
      {"not a settings file", "\xEF\xBB\xBFnot a settings file", EASYSET_MSG_FILE_UNREADABLE, IDOK},
      {"no name", WithValue(renamed, "EasySetName", "name", "\"\""), EASYSET_MSG_NAME_EMPTY, IDOK},
      {"a name of blanks only", WithValue(renamed, "EasySetName", "name", "\"   \""),
       EASYSET_MSG_NAME_EMPTY, IDOK},
      {"a private preset's name", file, EASYSET_MSG_NAME_TAKEN, IDOK},
      {"another model", WithValue(renamed, "DriverInfo", "model", "\"Other PCL XL\""),
       EASYSET_MSG_OTHER_MODEL, IDOK},
      {"another system", WithValue(renamed, "DriverInfo", "system", "\"Windows 4.0\""),
       EASYSET_MSG_OTHER_SYSTEM, IDOK},
      {"another driver version, No", WithValue(renamed, "DriverInfo", "version", "\"1.1.0\""),
       EASYSET_MSG_OTHER_VERSION, IDNO},
      {"another language", WithValue(renamed, "DriverInfo", "language", "\"XX\""),
       EASYSET_MSG_FILE_UNREADABLE, IDOK},
      {"another header version", WithValue(renamed, "DriverInfo", "versionnum", "2"),
       EASYSET_MSG_FILE_UNREADABLE, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.empty());
    const std::string path = root() + "/refused.ZSF";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    Plat_ClearMessageBoxes();
    shown = "easyset-import-file-dialog";
    RunPopup(Control(kEdit), [&](HWND dialog) {
      Plat_PushFileDialogAnswer(quarten_test::W(path).c_str());
      Plat_PushMessageBoxAnswer(c.answer);
      Plat_PushFileDialogAnswer(nullptr);
      if (c.slot == EASYSET_MSG_OTHER_VERSION) Plat_SetMessageBoxHook(PictureOwner, &shown);
      Click(dialog, kImport);
      Plat_SetMessageBoxHook(nullptr, nullptr);
      EXPECT_EQ(Rows(dialog), rows);
      Click(dialog, IDOK);
    });
    ASSERT_EQ(Plat_GetMessageBoxCount(), 1);
    WCHAR text[UI_POOL_SLOT_CHARS] = {};
    Ui_GetMessageText(c.slot, text, UI_POOL_SLOT_CHARS);
    const std::u16string format = text;
    EXPECT_EQ(Box(0).second.substr(0, format.find(u'%')), format.substr(0, format.find(u'%')));
    EXPECT_EQ(StoredState(printerName_, driver_, printer_), stored);
    EXPECT_EQ(ListNames(), listed);
  }

  // Taken, then Edit cancelled: nothing kept.
  const std::string path = root() + "/taken.ZSF";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      << WithValue(file, "EasySetName", "name", "\"Imported\"");
  for (int button : {IDCANCEL, IDOK}) {
    Plat_ClearMessageBoxes();
    RunPopup(Control(kEdit), [&](HWND dialog) {
      Plat_PushFileDialogAnswer(quarten_test::W(path).c_str());
      Click(dialog, kImport);
      std::vector<std::u16string> added = rows;
      added.push_back(u"Imported");
      EXPECT_EQ(Rows(dialog), added);
      EXPECT_EQ(Text(dialog, kName), u"Imported");
      EXPECT_FALSE(Checked(dialog, kSharing));
      Click(dialog, button);
    });
    EXPECT_EQ(Plat_GetMessageBoxCount(), 0);
    if (button == IDCANCEL) {
      EXPECT_EQ(StoredState(printerName_, driver_, printer_), stored);
      EXPECT_EQ(ListNames(), listed);
    }
  }
  EXPECT_EQ(Stored(EASYSET_SCOPE_PRIVATE), (std::vector<std::u16string>{u"Mine", u"Imported"}));
  EXPECT_EQ(Stored(EASYSET_SCOPE_SHARED), (std::vector<std::u16string>{u"Team"}));
  ASSERT_NE(SheetList()->pLast, nullptr);
  for (BYTE flag : SheetList()->pLast->Header.RestoreFlags) EXPECT_EQ(flag, 0);
}

// ---- the bar's rules ----

TEST_F(EasySetDialogsTest, the_bar_offers_save_only_with_room) {
  struct Case {
    const char* name;
    bool admin;
    int shared;
    int privates;
    bool save;
  };
  for (const Case& c :
       {Case{"admin, 49 entries", true, 28, 20, true},
        Case{"admin, 50 entries", true, 29, 20, false}, Case{"admin, 30 shared", true, 29, 0, true},
        Case{"user, 19 private", false, 29, 19, true},
        Case{"user, 20 private", false, 0, 20, false}}) {
    SCOPED_TRACE(c.name);
    std::vector<Preset> presets = Many(u"S", c.shared, EASYSET_SCOPE_SHARED);
    for (const Preset& p : Many(u"P", c.privates, EASYSET_SCOPE_PRIVATE)) presets.push_back(p);
    ASSERT_NO_FATAL_FAILURE(Store(presets));
    Plat_SetPrinterAccessDenied(printerName_, c.admin ? 0 : PRINTER_ACCESS_ADMINISTER);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Enabled(page, kSave), c.save);
    EXPECT_TRUE(Enabled(page, kEdit));
    DestroyWindow(sheet);
  }
}

TEST_F(EasySetDialogsTest, job_settings_of_a_connection_offer_neither_button) {
  // A printer connection has no key of its own among the machine's printers.
  std::u16string key = u"System\\CurrentControlSet\\Control\\Print\\Printers\\";
  for (const WCHAR* p = printerName_; *p; ++p) key += *p == u'\\' ? u',' : *p;
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str()), ERROR_SUCCESS);
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(Enabled(page, kSave));
  EXPECT_FALSE(Enabled(page, kEdit));
}

TEST_F(EasySetDialogsTest, only_the_first_page_applied_writes_the_order) {
  ASSERT_NO_FATAL_FAILURE(Store({{u"Mine", EASYSET_SCOPE_PRIVATE}}));
  session_ = &NewSession(printer_);
  session_->settings() = Settings();
  ASSERT_NE(OpenPages(*session_, {{200, Prc_DocPaper1Proc}, {200, Prc_DocPaper1Proc}}), nullptr);
  const Ui_PageState* state = Ui_GetPageState(session_->context());
  ASSERT_NE(state, nullptr);
  // The sheet was applied once as it opened: the page shown first owns
  // the list for the rest of the sheet.
  EXPECT_EQ(state->hEasySetListOwner, page);
  SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
  Plat_PumpMessages();
  HWND other = CurrentPage(sheet);
  ASSERT_NE(other, page);
  // The order is written by the owner only: with the stored order
  // emptied, the other page's apply writes nothing.
  const EasySet_OrderList none = {};
  ASSERT_TRUE(EasySet_WriteOrderList(EASYSET_MAKER, driver_, printerName_, &none));
  PSHNOTIFY apply = {{sheet, 0, static_cast<UINT>(PSN_APPLY)}, 0};
  SendMessageW(other, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply));
  EasySet_OrderList order = {};
  EasySet_ReadOrderList(EASYSET_MAKER, driver_, printerName_, &order);
  EXPECT_EQ(order.Count, 0u);
  SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply));
  EasySet_ReadOrderList(EASYSET_MAKER, driver_, printerName_, &order);
  EXPECT_EQ(order.Count, 2u);
}

TEST_F(EasySetDialogsTest, a_host_duplex_item_names_the_print_type) {
  const Cfg_DeviceConfig* loaded = Ui_GetDeviceConfig();
  ASSERT_NE(loaded, nullptr);
  Cfg_DeviceConfig config = *loaded;
  OEMDEV s = Settings();
  s.nDuplex = 1;
  EXPECT_EQ(EasySet_HostDuplexText(&config, &s), 9015u);
  // A booklet the model cannot print as one is bound at the short edge.
  config.BookletPrint = 0;
  s.nDuplex = 3;
  EXPECT_EQ(EasySet_HostDuplexText(&config, &s), 9017u);
  // So is an adhesive binding.
  s.nDuplex = 2;
  config.AdhesiveBind = 1;
  s.bMusenToji = 1;
  EXPECT_EQ(EasySet_HostDuplexText(&config, &s), 9017u);
  EXPECT_EQ(EasySet_HostDuplexText(nullptr, &s), 0u);
}

}  // namespace easyset_dialogs_test
}  // namespace pages_test
