// The library's own pages in a real property sheet (PageTest), with their
// popups run modally from the dialog-template library, message slots of
// their warnings set to marker texts, a user's actions inside a popup
// scripted, and pictures of pages and popups written to
// QUARTEN_KEEP_PICTURES (when it names a folder) to look at.
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/disp_string_catalogue.h"
#include "common/disp_strings.h"
#include "common/kpd_reader.h"
#include "platform/win_gdi.h"
#include "platform/win_user_control.h"
#include "tests/uiproc/pages/page_fixture.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"

namespace pages_test {

class RealPageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    Ui_SetDialogLibInstance(templates_);
    for (const auto& [slot, text] : kSlots)
      quarten_test::SetPoolSlot(Ui_GetMessagePool(), slot, text);
  }
  void TearDown() override {
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    Ui_SetDialogLibInstance(nullptr);
    PageTest::TearDown();
  }

  // The marker texts of the MessageStr slots the pages and popups show.
  static inline const std::vector<std::pair<int, std::u16string>> kSlots = {
      {1, u"Check"},
      {2, u"Not valid:\\nlook again"},
      {3, u"No address."},
      {110, u"Enter one."},
      {221, u"Bad address."},
      {246, u"Access numbers run from 0002 to 9999."},
      {247, u"Only Western characters."},
      {248, u"Too long to keep."},
  };

  // Opens a sheet of the pages and answers its first page; the settings the
  // first refresh normalised are applied, so nothing is noted yet.
  HWND OpenPages(quarten_test::SheetSession& session, const std::vector<PageDef>& pages) {
    sheet = OpenSheet(session, pages);
    if (!sheet) return nullptr;
    SendMessageW(sheet, PSM_APPLY, 0, 0);
    ForgetChanged(sheet);
    page = CurrentPage(sheet);
    return page;
  }

  // Runs open, which shows a modal popup (by a click, or by calling the
  // popup's launcher) and answers its result; act runs inside the popup
  // (once, the first time it waits for the user) and ends it or leaves it
  // to Escape. open's answer; the popups seen, in order, are popups_.
  INT_PTR RunModal(const std::function<INT_PTR()>& open, std::function<void(HWND)> act) {
    popupAct_ = std::move(act);
    popups_.clear();
    Plat_SetDialogIdleHandler(
        [](HWND dialog, void* self) -> BOOL {
          auto* test = static_cast<RealPageTest*>(self);
          if (!test->popups_.empty() && test->popups_.back() == dialog) return FALSE;
          test->popups_.push_back(dialog);
          if (test->popupAct_) test->popupAct_(dialog);
          return TRUE;
        },
        this);
    const INT_PTR result = open();
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    return result;
  }
  // Clicks a button that opens a modal popup; act runs inside the popup as
  // with RunModal. The popups seen, in order.
  std::vector<HWND> RunPopup(HWND button, std::function<void(HWND)> act) {
    RunModal(
        [button] {
          EXPECT_TRUE(Plat_UserClick(button));
          return INT_PTR{0};
        },
        std::move(act));
    return popups_;
  }
  // The same for another step of the user that opens a popup (a row
  // chosen in a list).
  std::vector<HWND> RunPopupOn(const std::function<BOOL()>& user, std::function<void(HWND)> act) {
    RunModal(
        [&user] {
          EXPECT_TRUE(user());
          return INT_PTR{0};
        },
        std::move(act));
    return popups_;
  }

  // The box shown n-th: caption and text.
  static std::pair<std::u16string, std::u16string> Box(int n) {
    PLAT_MESSAGEBOX box = {};
    if (!Plat_GetMessageBox(n, &box)) return {};
    return {box.caption ? box.caption : u"", box.text ? box.text : u""};
  }

  static std::u16string Text(HWND dialog, int id) {
    WCHAR text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
  }
  static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
  static bool Enabled(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control && IsWindowEnabled(control);
  }
  static bool Visible(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control && (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE);
  }

  // The model's texts in the display tables of these sections and the
  // three version lines, as the library loads them at start-up.
  static void LoadModelTexts(const std::vector<const char*>& sections) {
    Kpd_File* file = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    ASSERT_NE(file, nullptr);
    for (const char* section : sections)
      if (const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0))
        Kpd_LoadDispStringTable(file, section, table->Rows);
    Kpd_LoadVersionDialogTexts(file);
    Kpd_CloseFile(file);
  }

  // A picture of the window's top-level window, framed, written as
  // <folder>/<name>.png when QUARTEN_KEEP_PICTURES names a folder. False
  // when nothing could be captured.
  static bool Picture(HWND window, const std::string& name) {
    HWND top = GetAncestor(window, GA_ROOT);
    HBITMAP client = Plat_CaptureWindow(top);
    if (!client) return false;
    bool kept = true;
    if (const char* keep = std::getenv("QUARTEN_KEEP_PICTURES"); keep && *keep) {
      WCHAR title[256] = {};
      GetWindowTextW(top, title, 256);
      HBITMAP framed = Uishot_Frame(client, title, true);
      std::string error;
      kept = framed && Uishot_WritePng(framed, std::string(keep) + "/" + name + ".png", error);
      if (framed) DeleteObject(framed);
    }
    DeleteObject(client);
    return kept;
  }

  HWND sheet = nullptr;
  HWND page = nullptr;
  std::function<void(HWND)> popupAct_;
  std::vector<HWND> popups_;
};

}  // namespace pages_test
