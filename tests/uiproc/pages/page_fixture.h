// Pages in a real property sheet: the shipped model as the library's own,
// its constraint items, rules built as data, message boxes answered by
// script, the dialog templates of QUARTENS and a model-specific library
// whose hook and logo painter note their calls. The fixture pages run the
// library's page chain with the Basics and My Tab templates.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_prsht.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "tests/uiproc/constraints/constraint_fixture.h"
#include "tests/uiproc/constraints/rule_file_builder.h"
#include "tools/sheet_session/sheet_session.h"
#include "uiproc/constraints/rule_index.h"
#include "uiproc/pages/page_chain.h"

namespace pages_test {

// Controls of the Basics template the fixture page handles.
inline constexpr int kPortrait = 1020;
inline constexpr int kLandscape = 1023;
inline constexpr int kFullBleed = 2500;
inline constexpr int kCollate = 1014;
inline constexpr int kJobOffset = 1018;
inline constexpr int kCopies = 1011;
inline constexpr int kCopiesSpin = 1012;

// Pool slots the rules name.
inline constexpr int kQuestionSlot = 5;
inline constexpr int kForbidSlot = 7;

// What the fixture pages did.
struct PageLog {
  int updates = 0;    // their update of enable states
  int refreshes = 0;  // their own refresh
  int validate = 0;   // what their stores answer on leaving
  int initCount = 0;
  std::vector<std::string> commands;
};
PageLog& Log();

// The fixture pages: Basics (template 200) and My Tab (template 800, whose
// child is a copy of template 200 run by the Basics procedure).
INT_PTR CALLBACK FixtureBasicsProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FixtureMyTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
extern const Tab_PageDesc kBasicsDesc;
// The My Tab child of the last My Tab fixture page, null before.
HWND MyTabChild();

// An owner-drawn item of a page's control painted on a white canvas of
// width x height pixels: WM_DRAWITEM sent to the page with itemData. The
// pixels row after row, 0x00RRGGBB.
std::vector<uint32_t> PaintPageItem(HWND page, int controlId, const void* itemData, int width,
                                    int height, UINT type = ODT_COMBOBOX);
// How many pixels of the columns [0, columns) differ from the canvas's
// last pixel (the background the item leaves at its right end).
int InkInColumns(const std::vector<uint32_t>& pixels, int width, int columns);

// "IF Orientation is Landscape THEN JobOffset becomes JobOffsetON" (asked).
quarten_test::Rule LandscapeSetsJobOffset();
// "IF Orientation is Landscape THEN FullBleedON is forbidden".
quarten_test::Rule LandscapeForbidsFullBleed();

class PageTest : public quarten_test::ConstraintTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A modeless sheet of the pages (template id and procedure), on the
  // session's context, starting at page start.
  struct PageDef {
    int templateId;
    DLGPROC proc;
  };
  HWND OpenSheet(quarten_test::SheetSession& session, const std::vector<PageDef>& pages,
                 int start = 0);
  HWND CurrentPage(HWND sheet) const;
  // Another sheet record, kept until the test's sheets are gone.
  quarten_test::SheetSession& NewSession(HANDLE printer = nullptr, int mode = UDC_MODE_DOCUMENT);
  int LoadRules(const std::vector<quarten_test::Rule>& rules);

  // PSM_CHANGED that reached a sheet, with their wParam.
  std::vector<HWND> ChangedFrom(HWND sheet) const;
  void ForgetChanged(HWND sheet) const;
  bool ApplyEnabled(HWND sheet) const;

  // Calls of the model-specific library.
  int HookDialogId(UINT message, int n = 0) const;
  void HookTakes(UINT message, INT_PTR result) const;
  int LogoCount() const;
  int LastLogo(RECT* client = nullptr) const;

  HMODULE templates_ = nullptr;
  HMODULE device_ = nullptr;
  quarten_test::SheetSession sheet_;
  Cst_RuleDirectory directory_ = {};
  std::vector<HWND> sheets_;
  std::vector<std::unique_ptr<quarten_test::SheetSession>> sessions_;
};

}  // namespace pages_test
