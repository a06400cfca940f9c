// The shipped model and a sheet whose settings a test sets field by field,
// with the page's paper list built from a few rows.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/win_user.h"
#include "tests/uiproc/constraints/constraint_fixture.h"
#include "tools/sheet_session/sheet_session.h"
#include "uiproc/framework/page_paper_rows.h"
#include "uiproc/popups/per_page_popup_state.h"

namespace quarten_test {

class PredicateTest : public ConstraintTest {
 protected:
  void SetUp() override {
    ConstraintTest::SetUp();
    sheet_ = std::make_unique<SheetSession>();
    std::memset(&Settings(), 0, sizeof(OEMDEV));
  }

  void TearDown() override {
    *Pop_GetPerPagePopupState() = Pop_PerPagePopupState{};
    sheet_.reset();
    ConstraintTest::TearDown();
  }

  OEMDEV& Settings() { return sheet_->settings(); }

  // A page of the sheet: a window with room for the dialog values, the
  // sheet's context in DWL_USER.
  HWND MakePage(int dialogId) {
    static const ATOM registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = DefWindowProcW;
      wc.cbWndExtra = 64;
      wc.lpszClassName = u"CstPredicatePage";
      return RegisterClassExW(&wc);
    }();
    (void)registered;
    HWND page = CreateWindowExW(0, u"CstPredicatePage", u"", WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                nullptr, nullptr, nullptr);
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(Context()));
    SetWindowLongPtrW(page, GWLP_ID, dialogId);
    return page;
  }
  const void* Context() { return sheet_->context(); }

  // User papers from 50 x 50 mm to 500 x 1300 mm: plain up to 320 x
  // 470 mm, large beyond a width of 330 mm.
  void SetUserPaperRanges() {
    Cfg_DeviceConfig& c = *config_;
    c.UserPaperMinWidth = c.UserPaperMinLength = 500;
    c.UserPaperMaxWidth = 5000;
    c.UserPaperMaxLength = 13000;
    c.UseLongLengthPaper = 0;
    c.UserPaperWidthMin = c.UserPaperLengthMin = 500;
    c.UserPaperWidthMax = 3200;
    c.UserPaperLengthMax = 4700;
    c.UseLargeCustomPaper = 1;
    c.UserLargePaperWidthMin = 3300;
    c.UserLargePaperWidthMax = 5000;
    c.UserLargePaperLengthMin = 500;
    c.UserLargePaperLengthMax = 13000;
  }

  // Adds a paper to the page's list: id, size and margins (left, top,
  // right, bottom), tenths of a millimetre.
  void AddPaper(int id, LONG width, LONG length, std::vector<LONG> margins = {0, 0, 0, 0}) {
    Cfg_PaperListRow row = {};
    row.Head.RowSize = sizeof row;
    std::strcpy(row.Head.Keyword, "Paper");
    row.Head.Value = id;
    row.nPaperId = id;
    row.nWidth = width;
    row.nLength = length;
    for (size_t i = 0; i < 4; ++i) row.nMargins[i] = margins[i];
    papers_.push_back(row);
    Ui_PageState& state = sheet_->state();
    state.pPaperList = papers_.data();
    state.nPaperListCount = static_cast<int>(papers_.size());
  }

  std::unique_ptr<SheetSession> sheet_;
  std::vector<Cfg_PaperListRow> papers_;
};

}  // namespace quarten_test
