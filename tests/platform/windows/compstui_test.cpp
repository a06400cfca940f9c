// The common property sheet UI, found as a driver finds it: compstui.dll
// loaded by name and CommonPropertySheetUIW by GetProcAddress. A
// property-sheet function runs through its reasons, adds pages and a
// function under it, and hears the results its pages report.
#include <string>
#include <vector>

#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_compstui.h"
#include "platform/win_resource.h"
#include "platform/win_user_control.h"
#include "tests/platform/windows/window_fixture.h"

namespace compstui_test {

const std::u16string kFixture = u"" QUARTEN_UIFIX_PATH;

// Must match the export's real signature: the pointer comes from GetProcAddress, and the cast
// hides any difference from the compiler.
typedef LONG(WINAPI* CommonUiFn)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);

// The callbacks get no pointer to the test, so they share this one list; SetUp empties it.
std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

HMODULE g_module = nullptr;
HANDLE g_pageHandle = nullptr;     // the host's handle of the page added
PFNCOMPROPSHEET g_host = nullptr;  // the host function, as the page uses it
// Set together with g_host when SheetFunction hears INIT, before the page that uses them is added.
HANDLE g_hostHandle = nullptr;
bool g_refuseInit = false;
bool g_addPage = true;

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == PSN_APPLY) {
    Heard().push_back("page APPLY");
    // The page tells the host, which tells the function that added it.
    g_host(g_hostHandle, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(g_pageHandle), CPSUI_OK);
    // The sheet reads this result because the procedure returns TRUE; PSNRET_NOERROR lets OK go on
    // to close the sheet.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
    return TRUE;
  }
  return message == WM_INITDIALOG;
}

std::string Reason(WORD reason) {
  switch (reason) {
    case PROPSHEETUI_REASON_INIT:
      return "INIT";
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      return "GET_INFO_HEADER";
    case PROPSHEETUI_REASON_DESTROY:
      return "DESTROY";
    case PROPSHEETUI_REASON_SET_RESULT:
      return "SET_RESULT";
  }
  return "?";
}

// Runs under SheetFunction, whose 42 reaches it both as lParam and in the info. On INIT it adds a
// page of its own from template 101, and answers -1 when the host gives no handle for it.
LONG CALLBACK ChildFunction(PROPSHEETUI_INFO* info, LPARAM lParam) {
  Heard().push_back("child " + Reason(info->Reason));
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    EXPECT_EQ(info->lParamInit, 42);
    EXPECT_EQ(lParam, 42);
    PROPSHEETPAGEW p{};
    p.dwSize = sizeof p;
    p.hInstance = g_module;
    p.pszTemplate = MAKEINTRESOURCEW(101);
    p.pfnDlgProc = [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR {
      return message == WM_INITDIALOG;
    };
    return info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW,
                                 reinterpret_cast<LPARAM>(&p), 0)
               ? 1
               : -1;
  }
  return 1;
}

// Answers the host's calls. What lParam holds depends on the reason: a header to fill in, a result
// reported by a page, or at DESTROY whether the sheet ended with OK.
LONG CALLBACK SheetFunction(PROPSHEETUI_INFO* info, LPARAM lParam) {
  Heard().push_back(Reason(info->Reason));
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      EXPECT_EQ(info->cbSize, sizeof(PROPSHEETUI_INFO));
      EXPECT_EQ(info->lParamInit, 7);
      // The refusal comes before anything is added, and the host then makes no further call, not
      // even DESTROY.
      if (g_refuseInit) return -1;
      g_host = info->pfnComPropSheet;
      g_hostHandle = info->hComPropSheet;
      if (g_addPage) {
        PROPSHEETPAGEW p{};
        p.dwSize = sizeof p;
        p.hInstance = g_module;
        p.pszTemplate = MAKEINTRESOURCEW(100);
        p.pfnDlgProc = PageProc;
        g_pageHandle = reinterpret_cast<HANDLE>(info->pfnComPropSheet(
            info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&p), 0));
        EXPECT_NE(g_pageHandle, nullptr);
        EXPECT_TRUE(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PFNPROPSHEETUIW,
                                          reinterpret_cast<LPARAM>(ChildFunction), 42));
        // One page of its own and one of ChildFunction's, so the child has run its INIT before the
        // add call returns.
        EXPECT_EQ(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_GET_PAGECOUNT, 0, 0), 2);
      }
      info->UserData = 0x5151;
      return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      EXPECT_EQ(info->UserData, 0x5151u);
      auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      header->pTitle = const_cast<LPWSTR>(u"Office Printer");
      // With PSUIHDRF_PROPTITLE the sheet adds the word Properties, giving Office Printer
      // Properties.
      header->Flags = PSUIHDRF_PROPTITLE;
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
      auto* result = reinterpret_cast<SETRESULT_INFO*>(lParam);
      EXPECT_EQ(result->hSetResult, g_pageHandle);
      Heard().push_back("result " + std::to_string(result->Result));
      // Passes the page's result up: what is stored here is what the caller of the whole sheet
      // gets.
      info->Result = (ULONG_PTR)result->Result;
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      Heard().push_back("ok " + std::to_string(lParam));
      return 1;
  }
  return 0;
}

BOOL CALLBACK PressOk(HWND sheet, void* context) {
  auto* title = static_cast<std::u16string*>(context);
  // The title doubles as a mark that OK was already pressed: once it is filled in, later idle
  // calls do nothing.
  if (!IsWindow(sheet) || !title->empty()) return FALSE;
  WCHAR text[64];
  GetWindowTextW(sheet, text, 64);
  *title = text;
  return Plat_UserClick(GetDlgItem(sheet, IDOK));
}

class CommonUiTest : public wm_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Heard().clear();
    g_refuseInit = false;
    g_addPage = true;
    g_pageHandle = nullptr;
    g_module = LoadLibraryW(kFixture.c_str());
    ASSERT_NE(g_module, nullptr);
    compstui_ = LoadLibraryW(u"compstui.dll");
    ASSERT_NE(compstui_, nullptr);
    run_ = reinterpret_cast<CommonUiFn>(GetProcAddress(compstui_, "CommonPropertySheetUIW"));
    ASSERT_NE(run_, nullptr);
  }
  void TearDown() override {
    // The handler's context may point at a string local to the test body, gone by now, so the
    // handler must not outlive the test.
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    WindowTest::TearDown();
    if (compstui_) FreeLibrary(compstui_);
    if (g_module) FreeLibrary(g_module);
  }
  HMODULE compstui_ = nullptr;
  CommonUiFn run_ = nullptr;
};

TEST_F(CommonUiTest, function_runs_through_its_reasons_and_hears_the_page_result) {
  std::u16string title;
  Plat_SetDialogIdleHandler(PressOk, &title);
  // Neither CPSUI_OK nor CPSUI_CANCEL, so a result that was never written shows up.
  DWORD result = 99;
  EXPECT_EQ(run_(host_, SheetFunction, 7, &result), CPSUI_OK);
  EXPECT_EQ(result, (DWORD)CPSUI_OK);
  EXPECT_EQ(title, u"Office Printer Properties");
  // SET_RESULT follows the page's APPLY directly because the page calls the host from inside it.
  // At the end the child is destroyed before the function that added it.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"INIT", "child INIT", "GET_INFO_HEADER",
                                               "page APPLY", "SET_RESULT", "result 1",
                                               "child DESTROY", "DESTROY", "ok 1"}));
}

TEST_F(CommonUiTest, a_refused_init_shows_nothing) {
  g_refuseInit = true;
  DWORD result = 99;
  EXPECT_LT(run_(host_, SheetFunction, 7, &result), 0);
  EXPECT_EQ(result, (DWORD)CPSUI_CANCEL);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"INIT"}));
}

TEST_F(CommonUiTest, no_pages_is_an_error_after_destroy) {
  g_addPage = false;
  // A null result pointer is allowed. The header is still asked for, and DESTROY still comes,
  // though there is no page to show.
  EXPECT_EQ(run_(host_, SheetFunction, 7, nullptr), ERR_CPSUI_NO_PROPSHEETPAGE);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"INIT", "GET_INFO_HEADER", "DESTROY", "ok 0"}));
}

TEST_F(CommonUiTest, cancel_reports_cancel) {
  Plat_SetDialogIdleHandler(nullptr, nullptr);  // Escape at the first idle moment
  DWORD result = 99;
  EXPECT_EQ(run_(host_, SheetFunction, 7, &result), CPSUI_CANCEL);
  EXPECT_EQ(result, (DWORD)CPSUI_CANCEL);
  EXPECT_EQ(Heard().back(), "ok 0");
}

TEST_F(CommonUiTest, a_hidden_module_or_export_is_not_found) {
  Plat_HideExport(u"compstui.dll", "CommonPropertySheetUIW", TRUE);
  EXPECT_EQ(GetProcAddress(compstui_, "CommonPropertySheetUIW"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
  Plat_HideExport(u"compstui.dll", "CommonPropertySheetUIW", FALSE);
  // The module is hidden with the fixture's own reference given back; the null keeps TearDown from
  // freeing it twice.
  FreeLibrary(compstui_);
  compstui_ = nullptr;
  Plat_HideModule(u"compstui.dll", TRUE);
  EXPECT_EQ(LoadLibraryW(u"compstui.dll"), nullptr);
  // The next test's SetUp loads this library, so it must be findable again.
  Plat_HideModule(u"compstui.dll", FALSE);
}

TEST_F(CommonUiTest, option_tables_are_recorded) {
  Plat_ClearOptionTables();
  // Static, since the function below has to become a plain pointer and so cannot capture locals.
  static OPTITEM items[2]{};
  items[0].cbSize = sizeof(OPTITEM);
  items[0].pName = const_cast<LPWSTR>(u"Paper Size");
  items[1].cbSize = sizeof(OPTITEM);
  items[1].pName = const_cast<LPWSTR>(u"Orientation");
  static auto fn = [](PROPSHEETUI_INFO* info, LPARAM) -> LONG {
    if (info->Reason != PROPSHEETUI_REASON_INIT) return 1;
    COMPROPSHEETUI ui{};
    ui.cbSize = sizeof ui;
    ui.pCallerName = const_cast<LPWSTR>(u"Test Driver");
    ui.cOptItem = 2;
    ui.pOptItem = items;
    // Starts at -1 so that the 0 written by the host can be told from no answer.
    LONG pages = -1;
    EXPECT_TRUE(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                                      reinterpret_cast<LPARAM>(&ui),
                                      reinterpret_cast<LPARAM>(&pages)));
    EXPECT_EQ(pages, 0);
    return 1;
  };
  // Options alone add no page, so the run ends in the no-page error; the table is recorded all the
  // same.
  EXPECT_EQ(run_(host_, +fn, 0, nullptr), ERR_CPSUI_NO_PROPSHEETPAGE);
  ASSERT_EQ(Plat_GetOptionTableCount(), 1);
  PLAT_OPTIONTABLE table{};
  ASSERT_TRUE(Plat_GetOptionTable(0, &table));
  EXPECT_EQ(table.items, 2);
  EXPECT_EQ(table.named, 2);
  EXPECT_EQ(std::u16string(table.caller), u"Test Driver");
}

}  // namespace compstui_test
