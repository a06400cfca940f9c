// The My Tab page in a real property sheet, for the tests of the page and
// of its popups: the user's stored arrangement, the sheet opened with My
// Tab first, the page's record and child, and a popup run by a script.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "common/devmode_reset.h"
#include "common/disp_string_catalogue.h"
#include "common/mytab_record.h"
#include "platform/win_memory.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/pages/mytab_page.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/stores/mytab/mytab_store.h"

namespace pages_test {

// Puts My Tab in a real property sheet and gives tests handles on its insides. SetUp opens a
// printer and a session with default settings; a test then writes an arrangement with Store, calls
// Open, and reaches the page through the record that the session state points to. Record, Child
// and Page build on one another, so each gives null while there is no record. RunPopup drives the
// edit popup through an idle handler. Config drops const so that tests can switch device features
// in place.
inline Cfg_DeviceConfig* Config() {
  return const_cast<Cfg_DeviceConfig*>(Ui_GetDeviceConfig());
}

// What the user does in a popup, run once when it first waits.
struct Script {
  std::function<void(HWND)> act;
  bool done = false;
};
inline BOOL RunScript(HWND dialog, void* context) {
  auto* script = static_cast<Script*>(context);
  if (script->done) return FALSE;
  // Set before act runs: if act itself makes a dialog wait, the handler is entered again and must
  // not replay the script.
  script->done = true;
  script->act(dialog);
  return TRUE;
}

class MyTabPageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    Ui_SetDialogLibInstance(templates_);
    printer_ = quarten_test::OpenTestPrinter({});
    // A failure here skips the test body but not TearDown, which is why TearDown checks printer_
    // before closing it.
    ASSERT_NE(printer_, nullptr);
    session_ = &NewSession(printer_);
    session_->state().bMyTabShown = 1;
    DMode_CopyDefaultOemDev(&session_->settings());
    session_->options().nShowConstraintMsg = 1;
    HideGuide(true);
    // Every page's display strings read as their keys.
    for (const char* section : {"Property_1", "Property_2", "Property_12", "Property_6",
                                "Property_3", "Property_4", "Property_Other"})
      if (const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0))
        for (Cfg_DispStringRow* row = table->Rows; row->Key[0]; ++row)
          for (size_t i = 0; i < sizeof row->Key && row->Key[i]; ++i)
            row->Text[i] = static_cast<char16_t>(row->Key[i]);
  }
  void TearDown() override {
    // The handler goes first, so no script can run while the sheets are being destroyed.
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    Plat_ClearMenus();
    // Tests often destroy their own sheet, so only handles that are still windows are destroyed
    // here.
    for (HWND sheet : sheets_)
      if (IsWindow(sheet)) DestroyWindow(sheet);
    sheets_.clear();
    Ui_ClearDispStringTexts();
    Ui_SetDialogLibInstance(nullptr);
    if (printer_) ClosePrinter(printer_);
    PageTest::TearDown();
  }

  // Joins both columns into one zero-ended list: {1063, 1001} and {1014} become 1063, 1001, -1,
  // 1014, 0, which is 20 bytes.
  void Store(const std::vector<int32_t>& left, const std::vector<int32_t>& right) {
    std::vector<int32_t> values = left;
    values.push_back(-1);
    values.insert(values.end(), right.begin(), right.end());
    values.push_back(0);
    ASSERT_TRUE(Tab_WriteMyTabUserValue(printer_, values.data(),
                                        static_cast<DWORD>(values.size() * 4), TAB_MYTAB_DATA));
  }
  // The user's stored arrangement as {left..., -1, right...}.
  std::vector<int32_t> Stored() {
    DWORD size = 0;
    BYTE* data = Tab_ReadMyTabUserValue(printer_, &size, TAB_MYTAB_DATA);
    std::vector<int32_t> values;
    // Reads whole 4-byte values only and stops at the ending zero; with no stored value the result
    // is empty.
    for (DWORD i = 0; data && i + 4 <= size; i += 4) {
      int32_t v;
      std::memcpy(&v, data + i, 4);
      if (!v) break;
      values.push_back(v);
    }
    if (data) GlobalFree(data);
    return values;
  }
  void HideGuide(bool hidden) {
    Tab_MyTabInfo info = {hidden ? 1u : 0u};
    Tab_WriteMyTabUserValue(printer_, &info, sizeof info, TAB_MYTAB_INFO);
  }

  // My Tab is index 0, so the first extra page is index 1.
  HWND Open(std::vector<PageDef> extra = {}, int start = 0) {
    std::vector<PageDef> pages = {{TAB_MYTAB_TEMPLATE, Prc_DocMyTabProc}};
    pages.insert(pages.end(), extra.begin(), extra.end());
    HWND sheet = OpenSheet(*session_, pages, start);
    EXPECT_NE(sheet, nullptr);
    return sheet;
  }
  Tab_MyTabRecord* Record() {
    return static_cast<Tab_MyTabRecord*>(session_->state().pMyTabRecord);
  }
  HWND Child() { return Record() ? Record()->hChild : nullptr; }
  HWND Page() { return Child() ? GetParent(Child()) : nullptr; }
  // The laid-out place of a hosted control in dialog units.
  const DLGITEMTEMPLATE* Placed(int id) {
    // Entries and pControlWindows run in parallel; an entry without a window counts as not placed,
    // and the result is null.
    const Tab_MyTabControlList* list = Record() ? Record()->pControls : nullptr;
    for (DWORD i = 0; list && i < list->Count; ++i)
      if (list->Entries[i].ControlId == id && Record()->pControlWindows[i])
        return list->Entries[i].Item;
    return nullptr;
  }
  INT_PTR RunPopup(std::function<void(HWND)> act) {
    Script script{std::move(act)};
    Plat_SetDialogIdleHandler(RunScript, &script);
    // The send returns only after the click is handled, so the local script outlives its use; the
    // handler is cleared before it goes out of scope.
    const INT_PTR result = SendMessageW(Page(), WM_COMMAND, TAB_MYTAB_EDIT_BUTTON, 0);
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    EXPECT_TRUE(script.done);
    return result;
  }

  HANDLE printer_ = nullptr;
  quarten_test::SheetSession* session_ = nullptr;
};

}  // namespace pages_test
