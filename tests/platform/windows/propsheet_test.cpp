// Property sheets: pages made from a module's dialog templates, the PSN_*
// exchange with them as the user changes page, changes settings, presses
// Apply and OK or Cancel, the PSM_* messages, and what the sheet looks like.
#include <functional>
#include <string>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_prsht.h"
#include "platform/win_resource.h"
#include "platform/win_user_draw.h"
#include "tests/platform/windows/window_fixture.h"

namespace propsheet_test {

// The empty u"" makes the compiler join the path macro's string literal to it as UTF-16, the form
// LoadLibraryW takes.
const std::u16string kFixture = u"" QUARTEN_UIFIX_PATH;

// What the pages heard, in order: "General SETACTIVE", "Copies APPLY 1"...
std::vector<std::string>& Heard() {
  // One log shared by both page procedures and every test in the process, so SetUp has to clear
  // it.
  static std::vector<std::string> heard;
  return heard;
}

// What the pages read from their controls on PSN_APPLY. The defaults show that no apply came:
// paper -1 is no combo index, and copies 0 lies below the spin control's range of 1 to 99.
struct Applied {
  bool staple = false;
  int paper = -1;
  int copies = 0;
  // Counted by the General page alone, so one round of PSN_APPLY through both pages adds 1, not 2.
  int applies = 0;
};
Applied g_applied;
LRESULT g_killAnswer = 0;  // the Copies page's answer to PSN_KILLACTIVE
// Returned by the General page alone; the Copies page answers 0 to PSN_APPLY.
LRESULT g_applyAnswer = PSNRET_NOERROR;

std::string Code(UINT code) {
  switch (code) {
    case PSN_SETACTIVE:
      return "SETACTIVE";
    case PSN_KILLACTIVE:
      return "KILLACTIVE";
    case PSN_APPLY:
      return "APPLY";
    case PSN_RESET:
      return "RESET";
    case PSN_QUERYCANCEL:
      return "QUERYCANCEL";
    case PSN_HELP:
      return "HELP";
  }
  // A notification not named above still gets a log entry, so an unexpected one breaks the
  // comparison with the expected list.
  return "?";
}

// Both pages: log the sheet's notifications, tell the sheet of changes.
INT_PTR PageNotify(HWND page, const char* name, LPARAM lParam, LRESULT answer) {
  // The cast holds for any WM_NOTIFY because NMHDR comes first in the record. Past the header the
  // record is a PSHNOTIFY only if the sheet sent it, so lParam must not be read before the sender
  // check.
  auto* n = reinterpret_cast<PSHNOTIFY*>(lParam);
  if (n->hdr.hwndFrom != GetParent(page)) return FALSE;  // a control's, not the sheet's
  std::string line = std::string(name) + " " + Code(n->hdr.code);
  // lParam tells the buttons apart: "APPLY 0" comes from Apply and "APPLY 1" from OK, while "RESET
  // 0" comes from Cancel.
  if (n->hdr.code == PSN_APPLY || n->hdr.code == PSN_RESET) {
    line += ' ';
    line += std::to_string(n->lParam);
  }
  Heard().push_back(line);
  // A dialog procedure's return value only says that the message was handled. The sheet reads the
  // real answer from DWLP_MSGRESULT, so it must be stored before returning TRUE.
  SetWindowLongPtrW(page, DWLP_MSGRESULT, answer);
  return TRUE;
}

INT_PTR CALLBACK GeneralProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // A sheet creates its pages with the page record as lParam, which is how the 77 given in
      // Show ends up in the log as "General INIT 77".
      auto* p = reinterpret_cast<PROPSHEETPAGEW*>(lParam);
      Heard().push_back("General INIT " + std::to_string(p->lParam));
      HWND combo = GetDlgItem(page, 1002);
      for (const char16_t* paper : {u"A4", u"Letter", u"Legal"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper));
      // CB_SETCURSEL sends no CBN_SELCHANGE, so choosing the first paper here does not mark the
      // page as changed.
      SendMessageW(combo, CB_SETCURSEL, 0, 0);
      return TRUE;
    }
    case WM_COMMAND:
      // Only a click on the box or a new combo selection counts as a change. PSM_CHANGED carries
      // the page's handle and makes the sheet enable Apply.
      if ((LOWORD(wParam) == 1001 && HIWORD(wParam) == BN_CLICKED) ||
          (LOWORD(wParam) == 1002 && HIWORD(wParam) == CBN_SELCHANGE))
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
      return TRUE;
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<PSHNOTIFY*>(lParam);
      LRESULT answer = 0;
      // The controls are read before the answer is given, so g_applied is updated and applies goes
      // up even when g_applyAnswer then refuses the apply.
      if (n->hdr.hwndFrom == GetParent(page) && n->hdr.code == PSN_APPLY) {
        g_applied.staple = IsDlgButtonChecked(page, 1001) == BST_CHECKED;
        g_applied.paper = (int)SendDlgItemMessageW(page, 1002, CB_GETCURSEL, 0, 0);
        ++g_applied.applies;
        answer = g_applyAnswer;
      }
      return PageNotify(page, "General", lParam, answer);
    }
  }
  return FALSE;
}

INT_PTR CALLBACK CopiesProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Heard().push_back("Copies INIT");
      SendDlgItemMessageW(page, 1012, UDM_SETRANGE32, 1, 99);
      SendDlgItemMessageW(page, 1012, UDM_SETPOS32, 0, 1);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == 1011 && HIWORD(wParam) == EN_CHANGE)
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
      return TRUE;
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<PSHNOTIFY*>(lParam);
      LRESULT answer = 0;
      // The sender is not checked here, but PageNotify returns FALSE for a control's notification
      // before it stores this answer.
      if (n->hdr.code == PSN_KILLACTIVE) answer = g_killAnswer;
      // Text that is not a number gives 0 here, since no success flag is asked for.
      if (n->hdr.hwndFrom == GetParent(page) && n->hdr.code == PSN_APPLY)
        g_applied.copies = (int)GetDlgItemInt(page, 1011, nullptr, FALSE);
      return PageNotify(page, "Copies", lParam, answer);
    }
  }
  return FALSE;
}

// The user's moves, one per idle moment of the modal sheet.
struct Script {
  // Each step gets the sheet's window. An ASSERT_ that fails inside a step leaves only that
  // lambda, and the steps after it still run.
  std::vector<std::function<void(HWND)>> steps;
  size_t next = 0;
};
// Idle handler for the sheet's modal loop; context is the Script given at registration. It returns
// FALSE once the steps have run out.
BOOL CALLBACK RunScript(HWND sheet, void* context) {
  auto* script = static_cast<Script*>(context);
  if (script->next >= script->steps.size()) return FALSE;
  // The index moves on before the step is called, so a re-entrant idle call would take the next
  // step instead of repeating this one. After the last step, next equals steps.size().
  script->steps[script->next++](sheet);
  return TRUE;
}

HWND CurrentPage(HWND sheet) {
  return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// A 32-bit top-down picture's pixel (0x00RRGGBB).
class Picture {
 public:
  // The picture is fixed at construction and the window's position is taken along with it. Later
  // changes on screen do not show, so a comparison needs one Picture from before and one from
  // after.
  explicit Picture(HWND hwnd) : bitmap_(Plat_CaptureWindow(hwnd)) {
    GetWindowRect(hwnd, &window_);
    DIBSECTION dib{};
    // GetObjectW fills a whole DIBSECTION only for a DIB section. With any other bitmap bits_
    // stays null and valid() is false.
    if (bitmap_ && GetObjectW(bitmap_, sizeof dib, &dib) == sizeof dib) {
      // Points into the bitmap's own memory, so it holds only until the destructor deletes
      // bitmap_.
      bits_ = static_cast<const uint32_t*>(dib.dsBm.bmBits);
      width_ = dib.dsBm.bmWidth;
      height_ = dib.dsBm.bmHeight;
    }
  }
  ~Picture() {
    if (bitmap_) DeleteObject(bitmap_);
  }
  bool valid() const { return bits_ != nullptr; }
  // At a point of `hwnd`'s client area.
  uint32_t At(HWND hwnd, int x, int y) const {
    // Client point to screen point to picture offset. With the window's left edge at 100, a client
    // x that lands on screen x 110 gives px 10; in a picture 300 wide, row 2, that is element 2 *
    // 300 + 10 = 610.
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    int px = p.x - window_.left, py = p.y - window_.top;
    // Pixels are masked to 24 bits, so this value with its top byte set can never equal a colour.
    // A picture without bits has width 0 and always ends up here.
    if (px < 0 || py < 0 || px >= width_ || py >= height_) return 0xFF000000u;
    return bits_[(size_t)py * (size_t)width_ + (size_t)px] & 0xFFFFFFu;
  }
  // How many pixels of `hwnd`'s client area are `colour`.
  int Count(HWND hwnd, COLORREF colour) const {
    RECT r;
    GetClientRect(hwnd, &r);
    // COLORREF keeps red in the low byte and the picture keeps blue there, so the bytes are
    // swapped: RGB(255, 0, 0) is 0x0000FF as a COLORREF and 0xFF0000 here.
    uint32_t want = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(hwnd, x, y) == want;
    return n;
  }

 private:
  HBITMAP bitmap_;
  RECT window_{};
  const uint32_t* bits_ = nullptr;
  int width_ = 0, height_ = 0;
};

// A system colour in the picture's byte order, ready to compare with Picture::At.
uint32_t Rgb(int index) {
  COLORREF c = GetSysColor(index);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Loads the module with the dialog templates and resets the globals through which the tests and
// the page procedures talk to each other.
class PropertySheetTest : public wm_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The log, the results and the two answers are globals that outlive a test, so a refusal set
    // by one test would otherwise carry over into the next.
    Heard().clear();
    g_applied = Applied{};
    g_killAnswer = 0;
    g_applyAnswer = PSNRET_NOERROR;
    module_ = LoadLibraryW(kFixture.c_str());
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // The handler's context points at a Script local to the test body, which has ended by now, so
    // it is unhooked before the base class tears down.
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    WindowTest::TearDown();
    // Freed last, so that the module stays loaded while the base class tears down.
    if (module_) FreeLibrary(module_);
  }
  // With dwFlags left at 0, the sheet looks up the template by its resource id in module_.
  PROPSHEETPAGEW Page(int id, DLGPROC proc, LPARAM param = 0) const {
    PROPSHEETPAGEW p{};
    p.dwSize = sizeof p;
    p.hInstance = module_;
    p.pszTemplate = MAKEINTRESOURCEW(id);
    p.pfnDlgProc = proc;
    p.lParam = param;
    return p;
  }
  // Runs the two-page sheet modally and returns its result: 1 after OK, 0 after Cancel. The local
  // page array is enough because the call returns only once the sheet has closed.
  INT_PTR Show(Script& script, DWORD flags = 0) {
    PROPSHEETPAGEW pages[2] = {Page(100, GeneralProc, 77), Page(101, CopiesProc)};
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    // PSH_PROPSHEETPAGE makes the sheet read page records from ppsp; without it the same union
    // would be read as page handles in phpage.
    h.dwFlags = PSH_PROPSHEETPAGE | flags;
    h.hwndParent = host_;
    h.hInstance = module_;
    h.pszCaption = u"Printer";
    h.nPages = 2;
    h.ppsp = pages;
    // Must be installed before PropertySheetW, which blocks until the sheet closes. A script
    // therefore has to end with a step that closes it.
    Plat_SetDialogIdleHandler(RunScript, &script);
    return PropertySheetW(&h);
  }

  HMODULE module_ = nullptr;
};

// The whole exchange of a two-page sheet as the user goes through it.
TEST_F(PropertySheetTest, user_goes_through_both_pages_applies_and_closes) {
  bool pictured = false;
  Script script;
  script.steps = {
      [&](HWND sheet) {
        // The 7 characters of "Printer": without PSH_PROPTITLE the caption is used as it is.
        EXPECT_EQ(GetWindowTextLengthW(sheet), 7);
        HWND page = CurrentPage(sheet);
        HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 2);
        // The Apply button waits for a change.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDC_PROPSHEET_APPLY)));
        HWND staple = GetDlgItem(page, 1001);
        Picture before(sheet);
        ASSERT_TRUE(before.valid());
        EXPECT_TRUE(Plat_UserClick(staple));
        EXPECT_TRUE(Plat_UserSelect(GetDlgItem(page, 1002), 2));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, IDC_PROPSHEET_APPLY)));
        // The box now has its check mark: dark pixels inside it that were
        // not there before.
        Picture after(sheet);
        // Only pure black counts, in the 12 by 10 pixels at the control's top left. Counting the
        // same area before the click cancels out the box's own frame and leaves the check mark.
        int dark = 0, darkBefore = 0;
        for (int y = 0; y < 10; ++y)
          for (int x = 0; x < 12; ++x) {
            dark += after.At(staple, x, y) == 0;
            darkBefore += before.At(staple, x, y) == 0;
          }
        EXPECT_GT(dark, darkBefore + 5);
        // The first tab is the selected one: it stands two pixels higher,
        // its top edge lit where the other tab's is face colour.
        RECT first, second;
        SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
        SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
        EXPECT_EQ(after.At(tab, (first.left + first.right) / 2, first.top - 2),
                  Rgb(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(after.At(tab, (second.left + second.right) / 2, second.top - 2),
                  Rgb(COLOR_BTNFACE));
      },
      [&](HWND sheet) {
        HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        // Moving to the second tab asks General to leave and only then creates the Copies page, so
        // "Copies INIT" follows "General KILLACTIVE" in the log.
        EXPECT_TRUE(Plat_UserSelect(tab, 1));
        EXPECT_EQ(
            SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(CurrentPage(sheet)), 0),
            1);
      },
      [&](HWND sheet) {
        HWND page = CurrentPage(sheet);
        EXPECT_EQ(Plat_UserType(GetDlgItem(page, 1011), u"3"), 1);
        EXPECT_TRUE(Plat_UserSpin(GetDlgItem(page, 1012), 2));
        // The typed 3 plus two spin steps. It also shows that typing replaced the initial 1, since
        // 13 or 31 in the box would have led to 15 or 33.
        EXPECT_EQ(GetDlgItemInt(page, 1011, nullptr, FALSE), 5u);
        // A disabled static's text is grey, none of it black.
        Picture picture(sheet);
        HWND note = GetDlgItem(page, 1013);
        // Guards the next check: a static that drew nothing at all would have no black pixels
        // either.
        EXPECT_GT(picture.Count(note, GetSysColor(COLOR_GRAYTEXT)), 20);
        EXPECT_EQ(picture.Count(note, RGB(0, 0, 0)), 0);
        // The second tab is now the raised one.
        HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        RECT second;
        SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
        EXPECT_EQ(picture.At(tab, (second.left + second.right) / 2, second.top - 2),
                  Rgb(COLOR_BTNHIGHLIGHT));
        pictured = true;
      },
      [&](HWND sheet) {
        EXPECT_TRUE(Plat_UserClick(GetDlgItem(sheet, IDC_PROPSHEET_APPLY)));
        EXPECT_EQ(g_applied.applies, 1);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDC_PROPSHEET_APPLY)));
      },
      [&](HWND sheet) { EXPECT_TRUE(Plat_UserClick(GetDlgItem(sheet, IDOK))); },
  };
  // The log compared below shows the difference between the buttons. Both send KILLACTIVE to the
  // current page and then APPLY to each page, but after Apply the sheet stays open and the current
  // page gets SETACTIVE again.
  EXPECT_EQ(Show(script), 1);
  EXPECT_TRUE(pictured);
  EXPECT_EQ(script.next, script.steps.size());
  EXPECT_EQ(Heard(), (std::vector<std::string>{
                         "General INIT 77", "General SETACTIVE",                   // shown
                         "General KILLACTIVE", "Copies INIT", "Copies SETACTIVE",  // tab
                         "Copies KILLACTIVE", "General APPLY 0", "Copies APPLY 0",
                         "Copies SETACTIVE",                                        // Apply
                         "Copies KILLACTIVE", "General APPLY 1", "Copies APPLY 1",  // OK
                     }));
  EXPECT_TRUE(g_applied.staple);
  EXPECT_EQ(g_applied.paper, 2);
  EXPECT_EQ(g_applied.copies, 5);
  // Two rounds, one for Apply and one for OK: OK applies again although nothing has changed since.
  EXPECT_EQ(g_applied.applies, 2);
}

TEST_F(PropertySheetTest, cancel_resets_the_pages_made_and_answers_0) {
  Script script;
  script.steps = {[](HWND sheet) { EXPECT_TRUE(Plat_UserClick(GetDlgItem(sheet, IDCANCEL))); }};
  EXPECT_EQ(Show(script), 0);
  // The Copies page was never shown, so it was never created and hears neither INIT nor RESET.
  // QUERYCANCEL comes before RESET, and General's answer of 0 lets the sheet close.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"General INIT 77", "General SETACTIVE",
                                               "General QUERYCANCEL", "General RESET 0"}));
  EXPECT_EQ(g_applied.applies, 0);
}

TEST_F(PropertySheetTest, a_page_that_refuses_to_leave_keeps_its_tab) {
  // Only the Copies page returns this, so the first step can still leave General.
  g_killAnswer = TRUE;
  Script script;
  script.steps = {
      [](HWND sheet) { SendMessageW(sheet, PSM_SETCURSEL, 1, 0); },
      [](HWND sheet) {
        HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        EXPECT_TRUE(Plat_UserSelect(tab, 0));
        // The selection has to be read back, because Plat_UserSelect returns true even though the
        // page refuses the switch.
        EXPECT_EQ(SendMessageW(tab, TCM_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(
            SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(CurrentPage(sheet)), 0),
            1);
        // OK is refused too; Cancel still closes.
        EXPECT_TRUE(Plat_UserClick(GetDlgItem(sheet, IDOK)));
        EXPECT_TRUE(IsWindow(sheet));
        g_killAnswer = FALSE;
        EXPECT_TRUE(Plat_UserClick(GetDlgItem(sheet, IDCANCEL)));
      },
  };
  EXPECT_EQ(Show(script), 0);
  // The refused KILLACTIVE stops OK before any page is sent PSN_APPLY.
  EXPECT_EQ(g_applied.applies, 0);
  // The two "Copies KILLACTIVE" entries are the tab change and OK. Cancel sends none: it asks the
  // current page with QUERYCANCEL, then resets both pages, since both were created.
  EXPECT_EQ(Heard(),
            (std::vector<std::string>{"General INIT 77", "General SETACTIVE", "General KILLACTIVE",
                                      "Copies INIT", "Copies SETACTIVE", "Copies KILLACTIVE",
                                      "Copies KILLACTIVE", "Copies QUERYCANCEL", "General RESET 0",
                                      "Copies RESET 0"}));
}

TEST_F(PropertySheetTest, an_invalid_apply_returns_to_its_page) {
  // General refuses while Copies is the current page, so going from index 1 back to 0 shows that
  // the sheet turns to the page that refused.
  g_applyAnswer = PSNRET_INVALID;
  Script script;
  script.steps = {
      [](HWND sheet) { SendMessageW(sheet, PSM_SETCURSEL, 1, 0); },
      [](HWND sheet) {
        EXPECT_TRUE(Plat_UserClick(GetDlgItem(sheet, IDOK)));
        EXPECT_TRUE(IsWindow(sheet));
        EXPECT_EQ(
            SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(CurrentPage(sheet)), 0),
            0);
        g_applyAnswer = PSNRET_NOERROR;
        EXPECT_TRUE(Plat_UserClick(GetDlgItem(sheet, IDOK)));
      },
  };
  EXPECT_EQ(Show(script), 1);
  // One refused round and one accepted, as the count goes up before the answer is given.
  EXPECT_EQ(g_applied.applies, 2);
}

TEST_F(PropertySheetTest, messages_map_pages_indexes_ids_and_handles) {
  Script script;
  script.steps = {[](HWND sheet) {
    EXPECT_EQ(SendMessageW(sheet, PSM_IDTOINDEX, 0, 101), 1);
    EXPECT_EQ(SendMessageW(sheet, PSM_INDEXTOID, 0, 0), 100);
    EXPECT_EQ(SendMessageW(sheet, PSM_INDEXTOHWND, 1, 0), 0);  // not made yet
    // Selecting by id, passed in lParam, creates the page, so the index that gave no window above
    // now gives one.
    EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSELID, 0, 101));
    HWND copies = CurrentPage(sheet);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(sheet, PSM_INDEXTOHWND, 1, 0)), copies);
    auto handle = reinterpret_cast<HPROPSHEETPAGE>(SendMessageW(sheet, PSM_INDEXTOPAGE, 1, 0));
    EXPECT_EQ(SendMessageW(sheet, PSM_PAGETOINDEX, 0, reinterpret_cast<LPARAM>(handle)), 1);
    // The page sits inside the tab control's display area.
    HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    RECT page, tabRect;
    GetWindowRect(copies, &page);
    GetWindowRect(tab, &tabRect);
    // Strictly below the tab control's top, as the row of tabs takes up space there; the bottom
    // edges may coincide.
    EXPECT_GT(page.top, tabRect.top);
    EXPECT_LE(page.bottom, tabRect.bottom);
    // The sheet, not the tab control, is the parent. Both page procedures rely on this when they
    // compare hwndFrom with GetParent(page).
    EXPECT_EQ(GetParent(copies), sheet);
    // Posted rather than sent, so this step returns before the sheet starts to close.
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
  }};
  EXPECT_EQ(Show(script), 0);
}

TEST_F(PropertySheetTest, modeless_sheet_answers_its_window_and_adds_pages) {
  PROPSHEETPAGEW general = Page(100, GeneralProc);
  HPROPSHEETPAGE first = CreatePropertySheetPageW(&general);
  ASSERT_NE(first, nullptr);
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_MODELESS | PSH_NOAPPLYNOW | PSH_PROPTITLE;
  h.hwndParent = host_;
  h.pszCaption = u"Printer";
  h.nPages = 1;
  // Without PSH_PROPSHEETPAGE the sheet takes page handles. It then owns them, as it does the page
  // added later, so the test destroys neither.
  h.phpage = &first;
  // For a modeless sheet the result is the window itself and the call returns at once, so no idle
  // script is needed.
  auto sheet = reinterpret_cast<HWND>(PropertySheetW(&h));
  ASSERT_TRUE(IsWindow(sheet));
  EXPECT_EQ(GetDlgItem(sheet, IDC_PROPSHEET_APPLY), nullptr);
  EXPECT_EQ(Text(sheet), u"Printer Properties");
  PROPSHEETPAGEW copies = Page(101, CopiesProc);
  HPROPSHEETPAGE second = CreatePropertySheetPageW(&copies);
  EXPECT_TRUE(SendMessageW(sheet, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(second)));
  HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
  EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 2);
  // There is no result while the sheet is still open.
  EXPECT_EQ(SendMessageW(sheet, PSM_GETRESULT, 0, 0), -1);
  // Index 0 and the handle both name the General page. Once it is gone, Copies moves from index 1
  // to 0 and is the current page.
  SendMessageW(sheet, PSM_REMOVEPAGE, 0, reinterpret_cast<LPARAM>(first));
  EXPECT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(CurrentPage(sheet)), 0),
            0);
  EXPECT_TRUE(Plat_UserClick(GetDlgItem(sheet, IDOK)));
  EXPECT_FALSE(IsWindow(sheet));
}

// ---- bad input ----

TEST_F(PropertySheetTest, bad_records_are_refused) {
  EXPECT_EQ(CreatePropertySheetPageW(nullptr), nullptr);
  PROPSHEETPAGEW shortRecord = Page(100, GeneralProc);
  // Shorter than the fields a page record must have, so the size alone is grounds for refusal.
  shortRecord.dwSize = 12;
  EXPECT_EQ(CreatePropertySheetPageW(&shortRecord), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(DestroyPropertySheetPage(nullptr));
  EXPECT_EQ(PropertySheetW(nullptr), -1);
  PROPSHEETHEADERW h{};
  h.dwSize = 8;
  EXPECT_EQ(PropertySheetW(&h), -1);
  // A non-null pointer that no page creation returned. The size is put right first, so that the
  // handle is the only thing left to refuse.
  HPROPSHEETPAGE bogus = reinterpret_cast<HPROPSHEETPAGE>(&h);
  h.dwSize = sizeof h;
  h.nPages = 1;
  h.phpage = &bogus;
  EXPECT_EQ(PropertySheetW(&h), -1);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST_F(PropertySheetTest, a_cut_short_template_makes_no_page) {
  // Dialog 103 stops inside its first control: the dialog functions refuse
  // it, and a sheet of only that page cannot be shown.
  EXPECT_EQ(CreateDialogParamW(module_, MAKEINTRESOURCEW(103), host_, GeneralProc, 0), nullptr);
  // The refusal has to come before WM_INITDIALOG, where GeneralProc reads its page record through
  // lParam, which is 0 in this call.
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA);
  PROPSHEETPAGEW broken = Page(103, GeneralProc);
  // Resource id 999 stands for a template that is not found, next to one that is found but cut
  // short; both must give -1.
  PROPSHEETPAGEW missing = Page(999, GeneralProc);
  for (PROPSHEETPAGEW* p : {&broken, &missing}) {
    PROPSHEETHEADERW h{};
    h.dwSize = sizeof h;
    h.dwFlags = PSH_PROPSHEETPAGE;
    h.hwndParent = host_;
    h.nPages = 1;
    h.ppsp = p;
    Script script;
    Plat_SetDialogIdleHandler(RunScript, &script);
    EXPECT_EQ(PropertySheetW(&h), -1);
  }
  // Neither page got as far as WM_INITDIALOG.
  EXPECT_TRUE(Heard().empty());
}

TEST_F(PropertySheetTest, page_callbacks_hear_add_ref_create_and_release) {
  // Static because pfnCallback is a plain function pointer: the lambda can capture nothing, but it
  // can use a static. It is cleared for repeated runs in one process.
  static std::vector<UINT> calls;
  calls.clear();
  PROPSHEETPAGEW p = Page(100, GeneralProc);
  // PSP_USECALLBACK makes the sheet call pfnCallback, and PSP_USETITLE puts pszTitle on the tab
  // instead of the template's caption.
  p.dwFlags = PSP_USECALLBACK | PSP_USETITLE;
  p.pszTitle = u"Finishing";
  p.pfnCallback = [](HWND, UINT message, PROPSHEETPAGEW*) -> UINT {
    calls.push_back(message);
    // For PSPCB_CREATE a nonzero answer allows the page to be created; 0 would prevent it.
    return 1;
  };
  Script script;
  script.steps = {[](HWND sheet) {
    HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
    WCHAR text[32];
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    // TCM_GETITEMW writes the label into the caller's buffer, up to cchTextMax characters.
    // "Finishing" takes 10 with its terminator.
    item.pszText = text;
    item.cchTextMax = 32;
    SendMessageW(tab, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::u16string(text), u"Finishing");
    PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
  }};
  PROPSHEETHEADERW h{};
  h.dwSize = sizeof h;
  h.dwFlags = PSH_PROPSHEETPAGE;
  h.hwndParent = host_;
  h.nPages = 1;
  h.ppsp = &p;
  Plat_SetDialogIdleHandler(RunScript, &script);
  EXPECT_EQ(PropertySheetW(&h), 0);
  // Compared only after PropertySheetW has returned, since the release comes as the sheet gives up
  // its pages.
  EXPECT_EQ(calls, (std::vector<UINT>{PSPCB_ADDREF, PSPCB_CREATE, PSPCB_RELEASE}));
}

}  // namespace propsheet_test
