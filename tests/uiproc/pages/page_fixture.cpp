/*
 * Opens real property sheets on fixture pages and records what reaches them, so that tests can
 * drive the page chain from outside. Messages enter through the two page procedures, run through
 * Tab_RunPageProc with a page description, and come back to the Basics callbacks, which write to
 * the shared log and move values between controls and the session's settings. The sheets are
 * subclassed to note PSM_CHANGED, and the model-specific library is asked through its exports what
 * it saw. PageTest builds rules, message pools, settings and libraries before a test, and takes
 * them down in an order that keeps them alive while sheets still exist.
 */
#include "tests/uiproc/pages/page_fixture.h"

#include <cstring>
#include <map>

#include "common/devmode_reset.h"
#include "common/mytab_record.h"
#include "common/rule_file.h"
#include "common/ui_controls.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_user_control.h"
#include "tests/support/item_canvas.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/ui_tables.h"
#include "uiproc/popups/mytab/mytab_services.h"

namespace pages_test {

// One log serves all fixture pages, whatever sheet they are in. SetUp assigns a fresh value to it,
// so counts do not carry over from one test to the next.
PageLog& Log() {
  static PageLog log;
  return log;
}

namespace {

// ---- the Basics fixture page ----

OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// Only the landscape button is read: checked stores 2, anything else stores 1, even when neither
// button is checked.
void StoreOrientation(HWND page, const void* context, int) {
  Settings(context)->nOrientation = IsDlgButtonChecked(page, kLandscape) == BST_CHECKED ? 2 : 1;
}
// Both buttons are set explicitly, so the pair stays exclusive without the automatic grouping of
// radio buttons. A value other than 2 shows as portrait.
void ShowOrientation(HWND page, const void* context, int) {
  const bool landscape = Settings(context)->nOrientation == 2;
  Ui_ButtonSetCheck(page, kPortrait, landscape ? BST_UNCHECKED : BST_CHECKED);
  Ui_ButtonSetCheck(page, kLandscape, landscape ? BST_CHECKED : BST_UNCHECKED);
}
void StoreFullBleed(HWND page, const void* context, int) {
  Settings(context)->nFullBleed = IsDlgButtonChecked(page, kFullBleed) == BST_CHECKED ? 1 : 0;
}
void ShowFullBleed(HWND page, const void* context, int) {
  Ui_ButtonSetCheck(page, kFullBleed, Settings(context)->nFullBleed ? BST_CHECKED : BST_UNCHECKED);
}
void StoreCopies(HWND page, const void* context, int) {
  BOOL read = FALSE;
  const UINT copies = GetDlgItemInt(page, kCopies, &read, FALSE);
  // An empty or non-numeric box leaves read at FALSE, and the setting then keeps its former value
  // instead of becoming 0.
  if (read) Settings(context)->nCopies = static_cast<SHORT>(copies);
}
void ShowCopies(HWND page, const void* context, int) {
  SetDlgItemInt(page, kCopies, static_cast<UINT>(Settings(context)->nCopies), FALSE);
}

// Portrait and landscape change the same setting and differ only in the control id. The field
// entry names the setting by address and size inside the session's settings, so the description is
// built anew for the context of each command.
Tab_ControlChange OrientationChange(const void* context, int id) {
  Tab_ControlChange change = {};
  change.ControlId = id;
  change.Fields[0] = {&Settings(context)->nOrientation, sizeof(OEMDEV::nOrientation)};
  change.FieldCount = 1;
  change.Normalisers = TAB_NORMALISE_NUP_ORDER;
  change.Store = StoreOrientation;
  change.Show = ShowOrientation;
  return change;
}

INT_PTR BasicsCommand(HWND page, const void* context, WPARAM wParam, LPARAM) {
  // Logged before the switch, so commands the page does not handle show up as well.
  Log().commands.push_back(std::to_string(LOWORD(wParam)) + "/" + std::to_string(HIWORD(wParam)));
  // The whole wParam is compared, so control and notification must both match. A change in the
  // copies box arrives as 0x030003F3, EN_CHANGE (0x300) above the id 1011 (0x3F3); the same box
  // gaining the focus matches no case and answers 0.
  switch (wParam) {
    case MAKEWPARAM(kPortrait, BN_CLICKED):
    case MAKEWPARAM(kLandscape, BN_CLICKED): {
      const Tab_ControlChange change = OrientationChange(context, LOWORD(wParam));
      return Tab_RunControlChange(&kBasicsDesc, page, &change);
    }
    case MAKEWPARAM(kFullBleed, BN_CLICKED): {
      Tab_ControlChange change = {};
      change.ControlId = kFullBleed;
      change.Fields[0] = {&Settings(context)->nFullBleed, sizeof(OEMDEV::nFullBleed)};
      change.FieldCount = 1;
      change.Store = StoreFullBleed;
      change.Show = ShowFullBleed;
      return Tab_RunControlChange(&kBasicsDesc, page, &change);
    }
    case MAKEWPARAM(kCopies, EN_CHANGE): {
      Tab_ControlChange change = {};
      change.ControlId = kCopies;
      change.Fields[0] = {&Settings(context)->nCopies, sizeof(OEMDEV::nCopies)};
      change.FieldCount = 1;
      change.Store = StoreCopies;
      change.Show = ShowCopies;
      // The edit box is tied to its spin control here; unlike the buttons, this change goes
      // through Tab_RunEditChange.
      change.UpDownId = kCopiesSpin;
      return Tab_RunEditChange(&kBasicsDesc, page, &change);
    }
  }
  return 0;
}

// Copies is not shown here. Setting the text of an edit box raises EN_CHANGE, which would come
// back as a command and add an entry to the log.
void BasicsRefresh(HWND page, const void* context) {
  ++Log().refreshes;
  ShowOrientation(page, context, 0);
  ShowFullBleed(page, context, 0);
}
void BasicsUpdate(HWND, const void*) {
  ++Log().updates;
}
// The answer is set by the test: 0 lets the page go, a control id keeps it and names the control
// that gets the focus.
int BasicsValidate(HWND, const void*) {
  return Log().validate;
}
void BasicsInit(HWND, const void*) {
  ++Log().initCount;
}

// This table and the id lists below carry no length of their own and end with a zero entry, which
// has to stay last when ids are added.
const Tab_HelpPair kBasicsHelp[] = {{kPortrait, 1001}, {kLandscape, 1001}, {0, 0}};
const int kNoPermission[] = {kPortrait, kLandscape, kFullBleed, kCollate, 0};
const int kOptional[] = {kJobOffset, 1007, 0};
const int kFitTexts[] = {kCollate, kJobOffset, 0};
const int kListTips[] = {1138, 3339, 3014, 0};

// ---- the My Tab fixture page ----

struct MyTabFixture {
  Tab_MyTabRecord record = {};
  HWND child = nullptr;
};
// The page state keeps a pointer to the record inside an entry. A std::map does not move its
// entries when others are added or erased, so that pointer holds while further My Tab sheets open
// and close.
std::map<const void*, MyTabFixture>& MyTabs() {
  static std::map<const void*, MyTabFixture> tabs;
  return tabs;
}
// Overwritten by each new My Tab page and not reset when one is destroyed, so the handle is good
// only while that page's sheet is open.
HWND g_lastChild = nullptr;

}  // namespace

// The values are given by position and must follow the field order of Tab_PageDesc. The extern
// declaration in the header gives this constant external linkage and lets BasicsCommand refer to
// it before this point.
const Tab_PageDesc kBasicsDesc = {
    TAB_KIND_BASICS,
    "Property_1",
    0,
    kBasicsHelp,
    1000,
    1,
    0,
    kNoPermission,
    kOptional,
    kFitTexts,
    kListTips,
    3,
    TRUE,
    FALSE,
    63,
    TRUE,
    BasicsInit,
    BasicsCommand,
    BasicsRefresh,
    BasicsUpdate,
    BasicsValidate,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Serves a page of the sheet and the child inside My Tab alike; both use the same description.
INT_PTR CALLBACK FixtureBasicsProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return Tab_RunPageProc(&kBasicsDesc, page, message, wParam, lParam);
}

// My Tab makes its record and its child at its set-up and carries the
// marker while it is the active page; its child runs the Basics procedure.
INT_PTR CALLBACK FixtureMyTabProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  static const Tab_PageDesc kDesc = [] {
    Tab_PageDesc desc = {};
    desc.Kind = TAB_KIND_MYTAB;
    desc.LogoNumber = 1;
    desc.RecheckHints = TRUE;
    desc.NormaliserMask = TAB_NORMALISE_ALL;
    return desc;
  }();
  if (message == WM_INITDIALOG) {
    // The chain runs for the page first, so the page is set up, and its hook called, before the
    // child goes through the same steps.
    const INT_PTR result = Tab_RunPageProc(&kDesc, page, message, wParam, lParam);
    // At WM_INITDIALOG lParam is the page's PROPSHEETPAGEW, and the same pointer serves as the
    // context. Later messages fetch it from DWLP_USER, and it is the key into MyTabs.
    const void* context = reinterpret_cast<const void*>(lParam);
    MyTabFixture& tab = MyTabs()[context];
    tab.record = {};
    tab.record.Marker = TAB_MYTAB_MARKER;
    // Has to happen before the child is created: the Basics procedure runs its set-up inside
    // CreateDialogParamW and shares this context, so it must already find the record and its
    // marker.
    Ui_GetPageState(context)->pMyTabRecord = &tab.record;
    HINSTANCE templates = reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->hInstance;
    // The child receives the page's own lParam and therefore starts up as if it were a page of the
    // sheet, with the same session behind it.
    tab.child =
        CreateDialogParamW(templates, MAKEINTRESOURCEW(200), page, FixtureBasicsProc, lParam);
    tab.record.hChild = tab.child;
    g_lastChild = tab.child;
    return result;
  }
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const void* context = reinterpret_cast<const void*>(GetWindowLongPtrW(page, DWLP_USER));
    auto found = MyTabs().find(context);
    if (header && found != MyTabs().end()) {
      // The marker is switched before the chain gets the notification, so the handlers of an
      // activation already see My Tab as the active page.
      if (header->code == PSN_SETACTIVE) found->second.record.Marker = TAB_MYTAB_MARKER;
      if (header->code == PSN_KILLACTIVE) found->second.record.Marker = 0;
    }
  }
  if (message == WM_DESTROY) {
    const void* context = reinterpret_cast<const void*>(GetWindowLongPtrW(page, DWLP_USER));
    // The pointer goes first, because erasing the entry frees the record it points to. A window
    // gets WM_DESTROY before its children do, so the child is taken down with no record in the
    // state.
    if (Ui_PageState* state = Ui_GetPageState(context)) state->pMyTabRecord = nullptr;
    MyTabs().erase(context);
  }
  return Tab_RunPageProc(&kDesc, page, message, wParam, lParam);
}

HWND MyTabChild() {
  return g_lastChild;
}

quarten_test::Rule LandscapeSetsJobOffset() {
  quarten_test::Rule r = quarten_test::MakeRule(CST_KIND_DEPENDENT, u"JobOffset", u"JobOffsetON");
  r.conditions = {{u"Orientation", u"Landscape"}};
  // Slot 5 is the one SetUp fills in the change message pool; the rule and the pool have to agree
  // on the number.
  r.pairs = {{CST_ACTION_QUESTION, kQuestionSlot}};
  return r;
}

quarten_test::Rule LandscapeForbidsFullBleed() {
  quarten_test::Rule r = quarten_test::MakeRule(CST_KIND_FORBIDDEN, u"FullBleed", u"FullBleedON");
  r.conditions = {{u"Orientation", u"Landscape"}};
  // Slot 7 lies in the constraint message pool, not in the one for changes.
  r.pairs = {{CST_ACTION_FORBID_MESSAGE, kForbidSlot}};
  return r;
}

namespace {

// PSM_CHANGED that reached each sheet.
std::map<HWND, std::vector<HWND>>& Changed() {
  static std::map<HWND, std::vector<HWND>> changed;
  return changed;
}
std::map<HWND, WNDPROC>& SheetProcs() {
  static std::map<HWND, WNDPROC> procs;
  return procs;
}
// Notes the message and passes it on to the sheet's former procedure, so the sheet behaves as
// without the subclass. The wParam of PSM_CHANGED is the page that reported the change.
LRESULT CALLBACK CountingSheetProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PSM_CHANGED) Changed()[sheet].push_back(reinterpret_cast<HWND>(wParam));
  return CallWindowProcW(SheetProcs()[sheet], sheet, message, wParam, lParam);
}

// F must be the exact signature of the export, since nothing checks it. A name the library does
// not export gives a null pointer.
template <typename F>
F Export(HMODULE module, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(module, name));
}

}  // namespace

void PageTest::SetUp() {
  ConstraintTest::SetUp();
  Log() = PageLog{};
  Build();
  quarten_test::AllocPassPools();
  quarten_test::SetPoolSlot(Ui_GetConstraintMessagePool(), 0, u"Constraint");
  // The line break is stored as a backslash and an n, two characters, not as a control character.
  quarten_test::SetPoolSlot(Ui_GetConstraintMessagePool(), 1, u"Not possible:\\n");
  quarten_test::SetPoolSlot(Ui_GetConstraintMessagePool(), kForbidSlot,
                            u"Full bleed needs portrait.");
  quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 0, u"Change");
  quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 1, u"These settings change:\\n");
  quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), kQuestionSlot, u"Job offset goes on.");
  sheet_.options().nShowConstraintMsg = 1;
  // The model's defaults as a sheet keeps them: every normaliser content.
  DMode_CopyDefaultOemDev(&sheet_.settings());
  // Set after the defaults are copied, which would otherwise overwrite them. Portrait is the start
  // from which the landscape rules can be triggered.
  sheet_.settings().nOrientation = 1;
  sheet_.settings().nBookletOrder = 1;
  templates_ = LoadLibraryW(quarten_test::DriverPath("QUARTENS.DLL").c_str());
  // A failure here ends SetUp early and skips the test body, but TearDown still runs, which is why
  // it checks both library handles.
  ASSERT_NE(templates_, nullptr);
  device_ = LoadLibraryW(quarten_test::W(QUARTEN_PAGE_DEVICE_FIXTURE).c_str());
  ASSERT_NE(device_, nullptr);
  Cfg_BindDeviceLib(device_);
  // A library that stayed loaded would keep its notes from an earlier test, so they are cleared
  // before a sheet opens.
  Export<void (*)()>(device_, "Fixture_Clear")();
  Plat_ClearMessageBoxes();
}

void PageTest::TearDown() {
  // Sheets go first, while their procedures, templates, model library and sessions still exist.
  // Some tests destroy a sheet themselves, hence the IsWindow check.
  for (HWND sheet : sheets_)
    if (IsWindow(sheet)) DestroyWindow(sheet);
  Changed().clear();
  // Can be emptied only after the sheets are destroyed: CountingSheetProc looks up the former
  // procedure here for each message, including those of the destruction.
  SheetProcs().clear();
  Plat_ClearMessageBoxes();
  Plat_ClearKeyStates();
  // Unbound before the library is freed, so the binding does not outlast the module. Tests that
  // have already unbound it come through here a second time.
  Cfg_UnbindDeviceLib();
  if (device_) FreeLibrary(device_);
  if (templates_) FreeLibrary(templates_);
  Cst_FreeRuleIndex();
  Cst_FreeRuleTables(&directory_);
  quarten_test::FreePassPools();
  UiKit_PtrListClear(UiKit_GetEnabledOptionList());
  ConstraintTest::TearDown();
}

HWND PageTest::OpenSheet(quarten_test::SheetSession& session, const std::vector<PageDef>& pages,
                         int start) {
  std::vector<PROPSHEETPAGEW> records;
  for (const PageDef& def : pages) {
    PROPSHEETPAGEW p = {};
    p.dwSize = sizeof p;
    p.hInstance = templates_;
    p.pszTemplate = MAKEINTRESOURCEW(def.templateId);
    p.pfnDlgProc = def.proc;
    // The session travels in the page record, which the page procedure receives at WM_INITDIALOG;
    // this is how a page finds its settings.
    p.lParam = reinterpret_cast<LPARAM>(session.get());
    records.push_back(p);
  }
  PROPSHEETHEADERW h = {};
  h.dwSize = sizeof h;
  // Modeless makes PropertySheetW return the window at once instead of running until the sheet
  // closes. The other flag says that the pages come as an array of records and not as handles.
  h.dwFlags = PSH_MODELESS | PSH_PROPSHEETPAGE;
  h.pszCaption = u"Office MFP";
  h.nPages = static_cast<UINT>(records.size());
  h.nStartPage = static_cast<UINT>(start);
  h.ppsp = records.data();
  h.dwFlags |= PSH_USECALLBACK;
  // The sheet is subclassed while PropertySheetW is still running, so changes reported once the
  // test has the sheet are counted. The lambda captures nothing, as it must to serve as a plain
  // callback.
  h.pfnCallback = [](HWND sheet, UINT message, LPARAM) -> int {
    if (message == PSCB_INITIALIZED)
      SheetProcs()[sheet] = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(sheet, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingSheetProc)));
    return 0;
  };
  HWND sheet = reinterpret_cast<HWND>(PropertySheetW(&h));
  // PropertySheetW reports an error as -1, which is not null, so the handle is also checked as a
  // window.
  if (!sheet || !IsWindow(sheet)) return nullptr;
  sheets_.push_back(sheet);
  // Delivers what was posted during the opening, so the test starts from a settled sheet.
  Plat_PumpMessages();
  return sheet;
}

quarten_test::SheetSession& PageTest::NewSession(HANDLE printer, int mode) {
  // The sessions are held by pointer, so a reference returned earlier stays valid when the vector
  // grows.
  sessions_.push_back(std::make_unique<quarten_test::SheetSession>(printer, mode));
  return *sessions_.back();
}

HWND PageTest::CurrentPage(HWND sheet) const {
  return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

int PageTest::LoadRules(const std::vector<quarten_test::Rule>& rules) {
  return quarten_test::LoadRuleFile(root(), quarten_test::BuildRuleFile(rules), &directory_);
}

std::vector<uint32_t> PaintPageItem(HWND page, int controlId, const void* itemData, int width,
                                    int height, UINT type) {
  quarten_test::ItemCanvas canvas(width, height);
  DRAWITEMSTRUCT* item = canvas.item();
  item->CtlType = type;
  item->CtlID = static_cast<UINT>(controlId);
  // The item carries the real control's window and id, so the page's handler sees the message as
  // if the control had asked to be painted.
  item->hwndItem = GetDlgItem(page, controlId);
  item->itemData = reinterpret_cast<ULONG_PTR>(itemData);
  SendMessageW(page, WM_DRAWITEM, static_cast<WPARAM>(controlId), reinterpret_cast<LPARAM>(item));
  return canvas.Pixels();
}

int InkInColumns(const std::vector<uint32_t>& pixels, int width, int columns) {
  if (pixels.empty() || width <= 0) return 0;
  // The last pixel is the bottom right one; an item that paints over that corner would shift what
  // counts as background.
  const uint32_t background = pixels.back();
  int ink = 0;
  // The pixels lie row after row, so i % width is the column. With a width of 4 and 2 columns,
  // indexes 0, 1, 4 and 5 of the first eight are looked at.
  for (size_t i = 0; i < pixels.size(); ++i)
    if (static_cast<int>(i % width) < columns && pixels[i] != background) ++ink;
  return ink;
}

std::vector<HWND> PageTest::ChangedFrom(HWND sheet) const {
  // Looked up with find, so that asking about a sheet without changes adds no entry; the answer is
  // then an empty list.
  auto found = Changed().find(sheet);
  return found == Changed().end() ? std::vector<HWND>{} : found->second;
}

void PageTest::ForgetChanged(HWND sheet) const {
  Changed().erase(sheet);
}

bool PageTest::ApplyEnabled(HWND sheet) const {
  HWND apply = GetDlgItem(sheet, IDC_PROPSHEET_APPLY);
  // A sheet without an Apply button counts as not enabled.
  return apply && IsWindowEnabled(apply);
}

int PageTest::HookDialogId(UINT message, int n) const {
  // n picks one of the noted calls for this message, counted from 0.
  return Export<int (*)(UINT, int)>(device_, "Fixture_HookDialogId")(message, n);
}
void PageTest::HookTakes(UINT message, INT_PTR result) const {
  Export<void (*)(UINT, INT_PTR)>(device_, "Fixture_TakeMessage")(message, result);
}
int PageTest::LogoCount() const {
  return Export<int (*)()>(device_, "Fixture_LogoCount")();
}
int PageTest::LastLogo(RECT* client) const {
  return Export<int (*)(RECT*)>(device_, "Fixture_LastLogo")(client);
}

}  // namespace pages_test
