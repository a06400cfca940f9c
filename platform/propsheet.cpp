// Property sheets: page handles, the sheet window (a tab control over the
// pages, OK, Cancel, Apply and Help), pages made when first shown, the
// PSN_* exchange with the pages on every change of page, Apply, OK and
// Cancel, and the PSM_* messages.
#include <map>
#include <mutex>
#include <set>

#include "platform/commctrl_internal.h"
#include "platform/win_prsht.h"
#include "platform/win_resource.h"

// Runs property sheets from page handle to closed window. PropertySheetW turns the header's pages
// into handles, builds a dialog window with tab control and buttons, files a Sheet under the
// window handle and activates a first page. SheetProc then turns commands, tab notifications and
// PSM_* messages into calls to Activate, Apply, Cancel and End, and WM_DESTROY leads to Teardown.
// The shared state is two mutex-guarded registries, live page handles and sheets by window. Page
// code runs inside each notification and may end the sheet, so much of the code looks the sheet up
// again after sending one.
struct PSP_ {
  std::vector<BYTE> record;  // the caller's PROPSHEETPAGEW, all dwSize bytes
  // Relies on record holding at least sizeof(PROPSHEETPAGEW) bytes, which CreatePropertySheetPageW
  // ensures by padding short ones. Resizing record would leave earlier pointers dangling.
  PROPSHEETPAGEW* page() { return reinterpret_cast<PROPSHEETPAGEW*>(record.data()); }
};

namespace plat::wm {
namespace {

std::mutex& PagesMutex() {
  static std::mutex m;
  return m;
}
// The live handles: CreatePropertySheetPageW inserts, DestroyPropertySheetPage erases. Callers
// hold PagesMutex().
std::set<HPROPSHEETPAGE>& Pages() {
  static std::set<HPROPSHEETPAGE> pages;
  return pages;
}

// Looks the pointer up by value without reading through it, so a handle already destroyed can be
// passed in. The lock ends with the call, so the answer holds only until someone destroys the
// page.
bool ValidPage(HPROPSHEETPAGE page) {
  std::lock_guard lock(PagesMutex());
  return page && Pages().count(page);
}

// The page's dialog template and its size in bytes (a template given by
// address is trusted to be whole).
bool PageTemplate(PROPSHEETPAGEW* p, const void** data, size_t* size) {
  // A template in memory comes with no length, so a very large bound is reported in its place; a
  // resource reports its real size.
  if (p->dwFlags & PSP_DLGINDIRECT) {
    *data = p->pResource;
    *size = SIZE_MAX / 4;
    return *data != nullptr;
  }
  HRSRC found = FindResourceW(p->hInstance, p->pszTemplate, RT_DIALOG);
  if (!found) return false;
  HGLOBAL loaded = LoadResource(p->hInstance, found);
  *data = loaded ? LockResource(loaded) : nullptr;
  *size = SizeofResource(p->hInstance, found);
  return *data != nullptr;
}

// Takes a string pointer or a resource id cast to a pointer. Null gives an empty string, values up
// to 0xFFFF go to the string table, and anything else is copied as text.
std::u16string ResourceText(HINSTANCE instance, LPCWSTR text) {
  if (!text) return std::u16string();
  if (!IS_INTRESOURCE(text)) return std::u16string(plat::View(text));
  WCHAR buffer[256];
  int n = LoadStringW(instance, (UINT) reinterpret_cast<ULONG_PTR>(text), buffer, 256);
  // A string that is not found gives n = 0 and so an empty result; max keeps a negative count from
  // turning into a huge size_t.
  return std::u16string(buffer, (size_t)std::max(n, 0));
}

// One page as the sheet sees it. Its index in Sheet::pages is also its tab index, so the vector
// and the tab control have to be changed together.
struct SheetPage {
  HPROPSHEETPAGE handle = nullptr;
  // Null until CreatePage makes the window on first activation; a page without one is passed over
  // by Apply and Cancel.
  HWND hwnd = nullptr;
  // Set by PSM_CHANGED, cleared by PSM_UNCHANGED or by an Apply that every page accepted.
  bool changed = false;
  SIZE pixels{0, 0};
};

// Held by the Sheets() map and by the shared_ptr copies of running handlers, so a handler can
// still read it after Teardown has taken it off the map.
struct Sheet {
  HWND hwnd = nullptr;
  HWND tab = nullptr;
  std::vector<SheetPage> pages;
  // Index into pages, -1 while no page is active. It is shifted when a page is inserted or removed
  // before it, so that it stays on the same page.
  int current = -1;
  DWORD flags = 0;
  // Once true it stays true, and a later Cancel then returns 1 instead of 0.
  bool applied = false;
  // Bits gathered from PSM_RESTARTWINDOWS and PSM_REBOOTSYSTEM, ORed into the result by both OK
  // and Cancel.
  int restart = 0;
  // Set by End along with result; until then PSM_GETRESULT answers -1.
  bool ended = false;
  INT_PTR result = 0;
  RECT display{};  // where pages sit, sheet client coordinates
  // Made by AddTab for the first page with an icon, so null for a sheet without icons. Teardown
  // destroys it.
  HIMAGELIST icons = nullptr;
  HFONT font = nullptr;
};

std::mutex& SheetsMutex() {
  static std::mutex m;
  return m;
}
std::map<HWND, std::shared_ptr<Sheet>>& Sheets() {
  static std::map<HWND, std::shared_ptr<Sheet>> sheets;
  return sheets;
}

// Returns a counted copy, so the Sheet outlives the lock and even its window. Callers read null as
// the sign that the sheet has ended.
std::shared_ptr<Sheet> SheetOf(HWND hwnd) {
  std::lock_guard lock(SheetsMutex());
  auto it = Sheets().find(hwnd);
  return it == Sheets().end() ? nullptr : it->second;
}

// Sends synchronously and returns the page's answer, or 0 for a page with no window. The page may
// add pages or close the sheet before this returns, so references into sheet.pages taken earlier
// may no longer be good.
LRESULT SendPsn(Sheet& sheet, HWND page, UINT code, LPARAM lParam) {
  if (!page || !IsWindow(page)) return 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = sheet.hwnd;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = lParam;
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Makes a page's window the first time it shows: its template as a child
// control of the sheet, over the tab control, at the display rectangle.
bool CreatePage(Sheet& sheet, int index) {
  SheetPage& entry = sheet.pages[(size_t)index];
  // A page keeps its window between activations, so the create callback and the template are used
  // once.
  if (entry.hwnd) return true;
  PROPSHEETPAGEW* p = entry.handle->page();
  // A callback answering 0 to PSPCB_CREATE vetoes the page; Activate then stays on the old one.
  if ((p->dwFlags & PSP_USECALLBACK) && p->pfnCallback &&
      p->pfnCallback(nullptr, PSPCB_CREATE, p) == 0)
    return false;
  const void* data;
  size_t size;
  if (!PageTemplate(p, &data, &size)) return false;
  // The dialog gets a pointer to the record inside the page handle, not a copy, so the handle has
  // to outlive this window.
  HWND page = CreateChildDialog(
      p->hInstance, data, size, sheet.hwnd, p->pfnDlgProc, reinterpret_cast<LPARAM>(p),
      WS_CAPTION | WS_SYSMENU | WS_POPUP | WS_DISABLED | WS_VISIBLE | WS_THICKFRAME | DS_MODALFRAME,
      WS_CHILD | DS_CONTROL | DS_3DLOOK);
  if (!page) return false;
  // A page made from a template by id carries that id as its own: the
  // driver's checks know a page by it.
  if (!(p->dwFlags & PSP_DLGINDIRECT) && IS_INTRESOURCE(p->pszTemplate))
    SetWindowLongPtrW(page, GWLP_ID,
                      static_cast<LONG_PTR>(reinterpret_cast<ULONG_PTR>(p->pszTemplate)));
  // Making the dialog runs the page's own code, which may have ended the sheet, or added a page
  // and so moved the vector that `entry` refers into. Hence the fresh lookup and the access by
  // index.
  auto again = SheetOf(sheet.hwnd);
  if (!again) return false;
  again->pages[(size_t)index].hwnd = page;
  const RECT& d = sheet.display;
  // The page and the tab control are siblings; HWND_TOP keeps the tab control from covering the
  // page.
  SetWindowPos(page, HWND_TOP, d.left, d.top, d.right - d.left, d.bottom - d.top, SWP_NOACTIVATE);
  return true;
}

void UpdateHelp(Sheet& sheet) {
  HWND help = GetDlgItem(sheet.hwnd, IDHELP);
  // The Help button exists only on sheets with PSH_HASHELP; where it does, each page's PSP_HASHELP
  // decides whether it is enabled.
  if (!help || sheet.current < 0) return;
  EnableWindow(help,
               (sheet.pages[(size_t)sheet.current].handle->page()->dwFlags & PSP_HASHELP) != 0);
}

// Shows page `index`: the current page must agree to leave (PSN_KILLACTIVE)
// unless it already did; the new one may send the sheet elsewhere
// (PSN_SETACTIVE answers -1 to refuse, or a page's template id).
bool Activate(HWND sheetWindow, int index, bool leaveAsked) {
  auto sheet = SheetOf(sheetWindow);
  if (!sheet || index < 0 || index >= (int)sheet->pages.size()) return false;
  // The page already on show counts as success, with no notification sent.
  if (index == sheet->current) return true;
  int old = sheet->current;
  HWND oldPage = old >= 0 ? sheet->pages[(size_t)old].hwnd : nullptr;
  // Any nonzero answer refuses. The tab control may already show the new tab selected, so its
  // selection is put back to match the page still on show.
  if (!leaveAsked && oldPage && SendPsn(*sheet, oldPage, PSN_KILLACTIVE, 0)) {
    SendMessageW(sheet->tab, TCM_SETCURSEL, (WPARAM)old, 0);
    return false;
  }
  // Done before the old page is hidden, so that a page that cannot be made leaves the old one on
  // show.
  if (!CreatePage(*sheet, index)) {
    if (old >= 0) SendMessageW(sheet->tab, TCM_SETCURSEL, (WPARAM)old, 0);
    return false;
  }
  HWND page = sheet->pages[(size_t)index].hwnd;
  LRESULT answer = SendPsn(*sheet, page, PSN_SETACTIVE, 0);
  // The page's PSN_SETACTIVE code may have closed the sheet; without this lookup the lines below
  // would work on one that has ended.
  if (!(sheet = SheetOf(sheetWindow))) return false;
  if (answer == -1) {
    if (old >= 0) SendMessageW(sheet->tab, TCM_SETCURSEL, (WPARAM)old, 0);
    return false;
  }
  // A positive answer names another page by template id. With ids 101, 102 and 103, page 1
  // answering 103 makes i reach 2 and Activate starts over for page 2, with leaveAsked true as the
  // old page has agreed. An id that matches no other page falls through and `index` is shown.
  if (answer > 0) {
    for (int i = 0; i < (int)sheet->pages.size(); ++i) {
      PROPSHEETPAGEW* p = sheet->pages[(size_t)i].handle->page();
      if (!(p->dwFlags & PSP_DLGINDIRECT) && IS_INTRESOURCE(p->pszTemplate) &&
          (LRESULT) reinterpret_cast<ULONG_PTR>(p->pszTemplate) == answer && i != index)
        return Activate(sheetWindow, i, true);
    }
  }
  if (oldPage && IsWindow(oldPage)) ShowWindow(oldPage, SW_HIDE);
  ShowWindow(page, SW_SHOWNA);
  // Within Activate this is set only after every chance to refuse has passed, so a refused move
  // leaves the old index in place.
  sheet->current = index;
  SendMessageW(sheet->tab, TCM_SETCURSEL, (WPARAM)index, 0);
  UpdateHelp(*sheet);
  return true;
}

// Apply: the current page agrees to leave, then every page that was made
// applies; a page answering PSNRET_INVALID becomes current.
bool Apply(HWND sheetWindow, bool closing) {
  auto sheet = SheetOf(sheetWindow);
  if (!sheet) return false;
  // A refusal here stops the Apply before any page has been told to store its settings.
  if (sheet->current >= 0 &&
      SendPsn(*sheet, sheet->pages[(size_t)sheet->current].hwnd, PSN_KILLACTIVE, 0))
    return false;
  // The sheet is looked up on each pass because a PSN_APPLY handler may end it. Pages that applied
  // before a later one refuses are not told to take it back.
  for (size_t i = 0; (sheet = SheetOf(sheetWindow)) && i < sheet->pages.size(); ++i) {
    HWND page = sheet->pages[i].hwnd;
    // A page never shown has no window, so the user cannot have edited anything on it.
    if (!page) continue;
    LRESULT r = SendPsn(*sheet, page, PSN_APPLY, closing ? TRUE : FALSE);
    // Refuses like PSNRET_INVALID, but leaves the current page where it is.
    if (r == PSNRET_INVALID_NOCHANGEPAGE) return false;
    if (r == PSNRET_INVALID) {
      // leaveAsked is true because the current page already answered PSN_KILLACTIVE above; it
      // would otherwise be asked twice.
      Activate(sheetWindow, (int)i, true);
      return false;
    }
  }
  if (!(sheet = SheetOf(sheetWindow))) return false;
  // After Apply (not OK) the current page is active again.
  if (!closing && sheet->current >= 0)
    SendPsn(*sheet, sheet->pages[(size_t)sheet->current].hwnd, PSN_SETACTIVE, 0);
  if (!(sheet = SheetOf(sheetWindow))) return false;
  // Reached only when no page refused, so a failed Apply keeps the change marks and leaves the
  // Apply button as it was.
  bool anyChanged = false;
  for (SheetPage& p : sheet->pages) {
    anyChanged |= p.changed;
    p.changed = false;
  }
  // An Apply with a changed page counts, and so does every OK. An Apply with nothing marked as
  // changed leaves the flag alone, so a Cancel after it still returns 0.
  sheet->applied = sheet->applied || anyChanged || closing;
  if (HWND apply = GetDlgItem(sheetWindow, IDC_PROPSHEET_APPLY)) EnableWindow(apply, FALSE);
  return true;
}

// Stores the result before closing, as destroying the window takes the sheet off the map. A
// modeless sheet has no modal loop to hand the result to and is simply destroyed.
void End(HWND sheetWindow, INT_PTR result) {
  auto sheet = SheetOf(sheetWindow);
  if (!sheet) return;
  sheet->ended = true;
  sheet->result = result;
  if (sheet->flags & PSH_MODELESS)
    DestroyWindow(sheetWindow);
  else
    EndDialog(sheetWindow, result);
}

// The current page may veto with a nonzero answer to PSN_QUERYCANCEL. After that, each page that
// has a window gets PSN_RESET and can no longer stop the closing.
void Cancel(HWND sheetWindow, bool fromFrame) {
  auto sheet = SheetOf(sheetWindow);
  if (!sheet) return;
  if (sheet->current >= 0 &&
      SendPsn(*sheet, sheet->pages[(size_t)sheet->current].hwnd, PSN_QUERYCANCEL, 0))
    return;
  for (size_t i = 0; (sheet = SheetOf(sheetWindow)) && i < sheet->pages.size(); ++i)
    if (sheet->pages[i].hwnd)
      SendPsn(*sheet, sheet->pages[i].hwnd, PSN_RESET, fromFrame ? TRUE : FALSE);
  // With no earlier Apply and no restart request this is 0; after an Apply that stored changes and
  // a PSM_REBOOTSYSTEM it is 1 | ID_PSREBOOTSYSTEM.
  if ((sheet = SheetOf(sheetWindow))) End(sheetWindow, (sheet->applied ? 1 : 0) | sheet->restart);
}

int IndexOfWindow(const Sheet& sheet, HWND page) {
  for (size_t i = 0; i < sheet.pages.size(); ++i)
    if (sheet.pages[i].hwnd == page) return (int)i;
  return -1;
}

int IndexOfHandle(const Sheet& sheet, HPROPSHEETPAGE page) {
  for (size_t i = 0; i < sheet.pages.size(); ++i)
    if (sheet.pages[i].handle == page) return (int)i;
  return -1;
}

// Returns -1 when no page has the id, which Activate rejects as out of range.
int IndexOfId(const Sheet& sheet, LPARAM id) {
  for (size_t i = 0; i < sheet.pages.size(); ++i) {
    PROPSHEETPAGEW* p = sheet.pages[i].handle->page();
    // Pages with PSP_DLGINDIRECT are left out because their template field holds an address, not
    // an id.
    if (!(p->dwFlags & PSP_DLGINDIRECT) &&
        reinterpret_cast<ULONG_PTR>(p->pszTemplate) == (ULONG_PTR)id)
      return (int)i;
  }
  return -1;
}

// The tab of a page: its title or its template's caption, its icon.
void AddTab(Sheet& sheet, int at, HPROPSHEETPAGE handle) {
  PROPSHEETPAGEW* p = handle->page();
  std::u16string title;
  // A title given by the caller wins over the template's caption; if the template cannot be read
  // the tab stays blank.
  if (p->dwFlags & PSP_USETITLE) {
    title = ResourceText(p->hInstance, p->pszTitle);
  } else {
    const void* data;
    size_t size;
    DialogTemplateInfo info;
    if (PageTemplate(p, &data, &size) && ReadDialogTemplateInfo(data, size, &info))
      title = info.title;
  }
  TCITEMW item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = title.data();
  item.lParam = reinterpret_cast<LPARAM>(handle);
  HICON icon = nullptr;
  if (p->dwFlags & PSP_USEHICON) icon = p->hIcon;
  // Tested second, so a resource id wins over a handle when both flags are set. LR_SHARED leaves
  // the icon to the system, so nothing here destroys it.
  if (p->dwFlags & PSP_USEICONID)
    icon = static_cast<HICON>(LoadImageW(p->hInstance, p->pszIcon, IMAGE_ICON, 16, 16, LR_SHARED));
  if (icon) {
    if (!sheet.icons) {
      sheet.icons = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
      SendMessageW(sheet.tab, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(sheet.icons));
    }
    item.mask |= TCIF_IMAGE;
    // Index -1 appends and returns the new image's index. The list keeps its own copy of the
    // image.
    item.iImage = ImageList_ReplaceIcon(sheet.icons, -1, icon);
  }
  SendMessageW(sheet.tab, TCM_INSERTITEMW, (WPARAM)at, reinterpret_cast<LPARAM>(&item));
}

// Checks first so that a handle already destroyed, or one listed twice, is passed over without
// setting the last error.
void ReleasePage(HPROPSHEETPAGE handle) {
  if (!ValidPage(handle)) return;
  DestroyPropertySheetPage(handle);
}

void Teardown(HWND sheetWindow) {
  std::shared_ptr<Sheet> sheet;
  {
    // The entry leaves the map before anything is destroyed, so page code run below finds no sheet
    // and a second Teardown returns at once. The lock ends here because that page code can call
    // SheetOf, which takes the same mutex.
    std::lock_guard lock(SheetsMutex());
    auto it = Sheets().find(sheetWindow);
    if (it == Sheets().end()) return;
    sheet = it->second;
    Sheets().erase(it);
  }
  // The pages go before their records: a page still reads its record
  // (its DWL_USER) while it is destroyed.
  for (SheetPage& p : sheet->pages)
    if (p.hwnd && IsWindow(p.hwnd)) DestroyWindow(p.hwnd);
  for (SheetPage& p : sheet->pages) ReleasePage(p.handle);
  if (sheet->icons) ImageList_Destroy(sheet->icons);
  if (sheet->font) DeleteObject(sheet->font);
}

// A dialog procedure's return value only says whether the message was handled; the real result
// travels in DWLP_MSGRESULT.
INT_PTR Answer(HWND hwnd, LRESULT value) {
  SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, value);
  return TRUE;
}

INT_PTR CALLBACK SheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto sheet = SheetOf(hwnd);
  // Messages that arrive before PropertySheetW files the sheet, or after Teardown, get default
  // handling.
  if (!sheet) return FALSE;
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // Page code run by Apply may have ended the sheet, hence the lookup before restart is
          // read.
          if (Apply(hwnd, true))
            if ((sheet = SheetOf(hwnd))) End(hwnd, 1 | sheet->restart);
          return TRUE;
        case IDCANCEL:
          Cancel(hwnd, false);
          return TRUE;
        case IDC_PROPSHEET_APPLY:
          Apply(hwnd, false);
          return TRUE;
        case IDHELP:
          if (sheet->current >= 0)
            SendPsn(*sheet, sheet->pages[(size_t)sheet->current].hwnd, PSN_HELP, 0);
          return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (!hdr || hdr->hwndFrom != sheet->tab) return FALSE;
      // TRUE keeps the tab control on its old tab. The page is asked here, so TCN_SELCHANGE below
      // calls Activate with leaveAsked true.
      if (hdr->code == TCN_SELCHANGING) {
        bool refuse = sheet->current >= 0 &&
                      SendPsn(*sheet, sheet->pages[(size_t)sheet->current].hwnd, PSN_KILLACTIVE, 0);
        return Answer(hwnd, refuse ? TRUE : FALSE);
      }
      if (hdr->code == TCN_SELCHANGE) {
        Activate(hwnd, (int)SendMessageW(sheet->tab, TCM_GETCURSEL, 0, 0), true);
        return Answer(hwnd, 0);
      }
      return FALSE;
    }
    case WM_DESTROY:
      Teardown(hwnd);
      return FALSE;
    // A page handle in lParam takes precedence over the index in wParam. An unknown handle becomes
    // -1, which Activate answers with false.
    case PSM_SETCURSEL: {
      int index =
          lParam ? IndexOfHandle(*sheet, reinterpret_cast<HPROPSHEETPAGE>(lParam)) : (int)wParam;
      return Answer(hwnd, Activate(hwnd, index, false) ? TRUE : FALSE);
    }
    case PSM_SETCURSELID:
      return Answer(hwnd, Activate(hwnd, IndexOfId(*sheet, lParam), false) ? TRUE : FALSE);
    case PSM_CHANGED: {
      int index = IndexOfWindow(*sheet, reinterpret_cast<HWND>(wParam));
      if (index >= 0) sheet->pages[(size_t)index].changed = true;
      if (HWND apply = GetDlgItem(hwnd, IDC_PROPSHEET_APPLY)) EnableWindow(apply, TRUE);
      return Answer(hwnd, 0);
    }
    case PSM_UNCHANGED: {
      int index = IndexOfWindow(*sheet, reinterpret_cast<HWND>(wParam));
      if (index >= 0) sheet->pages[(size_t)index].changed = false;
      // Apply is disabled only once no page is marked. With pages 0 and 2 changed, clearing page 0
      // leaves the button enabled because of page 2.
      bool any = false;
      for (const SheetPage& p : sheet->pages) any |= p.changed;
      if (HWND apply = GetDlgItem(hwnd, IDC_PROPSHEET_APPLY); apply && !any)
        EnableWindow(apply, FALSE);
      return Answer(hwnd, 0);
    }
    case PSM_APPLY:
      return Answer(hwnd, Apply(hwnd, false) ? TRUE : FALSE);
    case PSM_PRESSBUTTON: {
      // Indexed by the PSBTN_* number. The first three are the wizard buttons Back, Next and
      // Finish, which map to 0 and do nothing, as does any number past the table.
      static const int kIds[] = {0, 0, 0, IDOK, IDC_PROPSHEET_APPLY, IDCANCEL, IDHELP};
      int id = wParam < 7 ? kIds[wParam] : 0;
      // Posted, not sent, so the page that asked gets back from its own call before OK or Cancel
      // can destroy it.
      if (id)
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(hwnd, id)));
      return Answer(hwnd, 0);
    }
    case PSM_CANCELTOCLOSE:
      if (HWND cancel = GetDlgItem(hwnd, IDCANCEL)) EnableWindow(cancel, FALSE);
      SetDlgItemTextW(hwnd, IDOK, u"Close");
      return Answer(hwnd, 0);
    case PSM_QUERYSIBLINGS:
      // Pages are asked in order and the first nonzero answer ends the search. A page may end the
      // sheet while answering, hence the lookup on each pass.
      for (size_t i = 0; (sheet = SheetOf(hwnd)) && i < sheet->pages.size(); ++i)
        if (HWND page = sheet->pages[i].hwnd)
          if (LRESULT r = SendMessageW(page, PSM_QUERYSIBLINGS, wParam, lParam))
            return Answer(hwnd, r);
      return Answer(hwnd, 0);
    case PSM_RESTARTWINDOWS:
      sheet->restart |= ID_PSRESTARTWINDOWS;
      return Answer(hwnd, 0);
    case PSM_REBOOTSYSTEM:
      sheet->restart |= ID_PSREBOOTSYSTEM;
      return Answer(hwnd, 0);
    case PSM_GETTABCONTROL:
      return Answer(hwnd, reinterpret_cast<LRESULT>(sheet->tab));
    case PSM_GETCURRENTPAGEHWND:
      return Answer(hwnd, sheet->current >= 0
                              ? reinterpret_cast<LRESULT>(sheet->pages[(size_t)sheet->current].hwnd)
                              : 0);
    case PSM_HWNDTOINDEX:
      return Answer(hwnd, IndexOfWindow(*sheet, reinterpret_cast<HWND>(wParam)));
    case PSM_INDEXTOHWND:
      // 0 stands both for an index out of range and for a page that has no window yet.
      return Answer(hwnd, wParam < sheet->pages.size()
                              ? reinterpret_cast<LRESULT>(sheet->pages[wParam].hwnd)
                              : 0);
    case PSM_PAGETOINDEX:
      return Answer(hwnd, IndexOfHandle(*sheet, reinterpret_cast<HPROPSHEETPAGE>(lParam)));
    case PSM_INDEXTOPAGE:
      return Answer(hwnd, wParam < sheet->pages.size()
                              ? reinterpret_cast<LRESULT>(sheet->pages[wParam].handle)
                              : 0);
    case PSM_IDTOINDEX:
      return Answer(hwnd, IndexOfId(*sheet, lParam));
    case PSM_INDEXTOID: {
      if (wParam >= sheet->pages.size()) return Answer(hwnd, 0);
      PROPSHEETPAGEW* p = sheet->pages[wParam].handle->page();
      return Answer(hwnd, (p->dwFlags & PSP_DLGINDIRECT)
                              ? 0
                              : (LRESULT) reinterpret_cast<ULONG_PTR>(p->pszTemplate));
    }
    case PSM_GETRESULT:
      return Answer(hwnd, sheet->ended ? sheet->result : -1);
    case PSM_ISDIALOGMESSAGE:
      return Answer(hwnd, lParam ? IsDialogMessageW(hwnd, reinterpret_cast<LPMSG>(lParam)) : FALSE);
    case PSM_SETTITLEW: {
      std::u16string title = ResourceText(nullptr, reinterpret_cast<LPCWSTR>(lParam));
      if (wParam & PSH_PROPTITLE) title += u" Properties";
      SetWindowTextW(hwnd, title.c_str());
      return Answer(hwnd, 0);
    }
    case PSM_ADDPAGE:
    case PSM_INSERTPAGE: {
      auto handle = reinterpret_cast<HPROPSHEETPAGE>(lParam);
      if (!ValidPage(handle)) return Answer(hwnd, FALSE);
      int at = (int)sheet->pages.size();
      if (message == PSM_INSERTPAGE) {
        auto after = reinterpret_cast<HPROPSHEETPAGE>(wParam);
        // A small wParam is an index, held to the page count; otherwise it is the page to insert
        // after. With 3 pages, 7 gives 3, the end; the handle of page 1 gives 2; an unknown handle
        // gives -1 + 1 = 0, the front.
        at = IS_INTRESOURCE(after) ? std::min<int>((int)wParam, at)
                                   : IndexOfHandle(*sheet, after) + 1;
      }
      // From here the sheet owns the handle, and Teardown or PSM_REMOVEPAGE will release it.
      sheet->pages.insert(sheet->pages.begin() + at, SheetPage{handle, nullptr, false, {}});
      AddTab(*sheet, at, handle);
      // Keeps current on the same page: with page 2 current, an insertion at 1 moves it to 3.
      if (sheet->current >= at) ++sheet->current;
      return Answer(hwnd, message == PSM_INSERTPAGE ? reinterpret_cast<LRESULT>(handle) : TRUE);
    }
    case PSM_REMOVEPAGE: {
      int index =
          lParam ? IndexOfHandle(*sheet, reinterpret_cast<HPROPSHEETPAGE>(lParam)) : (int)wParam;
      if (index < 0 || index >= (int)sheet->pages.size()) return Answer(hwnd, 0);
      // Copied because the erase destroys the element while its window and handle are still needed
      // below.
      SheetPage gone = sheet->pages[(size_t)index];
      sheet->pages.erase(sheet->pages.begin() + index);
      SendMessageW(sheet->tab, TCM_DELETEITEM, (WPARAM)index, 0);
      bool wasCurrent = sheet->current == index;
      if (sheet->current > index) --sheet->current;
      // Must be -1 before Activate runs: the next page slides into the same index, and Activate
      // would take it for the one already shown.
      if (wasCurrent) sheet->current = -1;
      // The window goes before the handle, since the page's dialog still points into the handle's
      // record.
      if (gone.hwnd) DestroyWindow(gone.hwnd);
      ReleasePage(gone.handle);
      // Moves to the page that slid into the gap, or to the new last one. Removing page 2 of 3
      // gives min(2, 1) = 1.
      if (wasCurrent && (sheet = SheetOf(hwnd)) && !sheet->pages.empty())
        Activate(hwnd, std::min(index, (int)sheet->pages.size() - 1), true);
      return Answer(hwnd, 0);
    }
    case PSM_SETWIZBUTTONS:
    case PSM_SETFINISHTEXTW:
    case PSM_RECALCPAGESIZES:
      return Answer(hwnd, TRUE);
  }
  return FALSE;
}

// Pixels of a size in dialog units.
SIZE Pixels(short cx, short cy) {
  // Four horizontal units make one base width and eight vertical units one base height. If the
  // base were 8 by 16 pixels, 212 x 188 units would give 424 x 376.
  return SIZE{cx * kBaseUnitX / 4, cy * kBaseUnitY / 8};
}

}  // namespace
}  // namespace plat::wm

using namespace plat::wm;

PLATAPI HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  // dwSize sets how many bytes are copied below, so it is bounded on both sides, at most 65536. A
  // page also needs a template, in the field its flags select.
  if (!page || page->dwSize < PROPSHEETPAGEW_V1_SIZE || page->dwSize > 0x10000 ||
      ((page->dwFlags & PSP_DLGINDIRECT) ? !page->pResource : !page->pszTemplate)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* handle = new PSP_;
  handle->record.assign(reinterpret_cast<const BYTE*>(page),
                        reinterpret_cast<const BYTE*>(page) + page->dwSize);
  // Callers built for a shorter structure get zeros in the newer fields, so page() can be read as
  // a full PROPSHEETPAGEW.
  if (page->dwSize < sizeof(PROPSHEETPAGEW)) handle->record.resize(sizeof(PROPSHEETPAGEW), 0);
  {
    std::lock_guard lock(PagesMutex());
    Pages().insert(handle);
  }
  PROPSHEETPAGEW* p = handle->page();
  // Comes after the insertion, so the handle is already valid while the callback runs. The
  // callback sees the stored copy, not the caller's record.
  if ((p->dwFlags & PSP_USECALLBACK) && p->pfnCallback) p->pfnCallback(nullptr, PSPCB_ADDREF, p);
  return handle;
}

PLATAPI BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  {
    std::lock_guard lock(PagesMutex());
    // The erase under the lock claims the page: of two callers with the same handle only one gets
    // past it. Callback and delete follow outside the lock, so the callback may itself create or
    // destroy other pages.
    if (!page || !Pages().erase(page)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  PROPSHEETPAGEW* p = page->page();
  if ((p->dwFlags & PSP_USECALLBACK) && p->pfnCallback) p->pfnCallback(nullptr, PSPCB_RELEASE, p);
  delete page;
  return TRUE;
}

PLATAPI INT_PTR WINAPI PropertySheetW(LPPROPSHEETHEADERW header) {
  EnsureBuiltInClasses();
  // Returns -1 for a bad header and for wizards, before any page is taken over.
  if (!header || header->dwSize < PROPSHEETHEADERW_V1_SIZE || (header->dwFlags & PSH_WIZARD) ||
      (header->nPages > 0 && !header->phpage)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // The pages: handles, or records to make handles of (each record is as
  // long as its own dwSize says).
  std::vector<HPROPSHEETPAGE> pages;
  auto releaseAll = [&] {
    for (HPROPSHEETPAGE p : pages) ReleasePage(p);
  };
  const BYTE* record = reinterpret_cast<const BYTE*>(header->ppsp);
  for (UINT i = 0; i < header->nPages; ++i) {
    HPROPSHEETPAGE page;
    if (header->dwFlags & PSH_PROPSHEETPAGE) {
      auto* p = reinterpret_cast<const PROPSHEETPAGEW*>(record);
      page = CreatePropertySheetPageW(p);
      // Records lie back to back at their own lengths: if the first has a dwSize of 104, the
      // second starts at byte 104 whatever sizeof says.
      record += p->dwSize;
    } else {
      page = header->phpage[i];
      if (!ValidPage(page)) page = nullptr;
    }
    if (!page) {
      releaseAll();
      // Set after the release, because release callbacks may change the last error.
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
    }
    pages.push_back(page);
  }
  // The largest page sets the display area.
  SIZE page{0, 0};
  for (HPROPSHEETPAGE h : pages) {
    const void* data;
    size_t size;
    DialogTemplateInfo info;
    if (PageTemplate(h->page(), &data, &size) && ReadDialogTemplateInfo(data, size, &info)) {
      SIZE px = Pixels(info.cx, info.cy);
      page.cx = std::max(page.cx, px.cx);
      page.cy = std::max(page.cy, px.cy);
    }
  }
  // Used when no page template could be measured, as in a sheet without pages.
  if (page.cx == 0) page = Pixels(212, 188);
  if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback)
    header->pfnCallback(nullptr, PSCB_PRECREATE, 0);

  std::u16string caption = ResourceText(header->hInstance, header->pszCaption);
  if (header->dwFlags & PSH_PROPTITLE) caption += u" Properties";
  // A window can only be owned by a top-level one, so a control given as the parent is replaced by
  // its root window.
  HWND owner = header->hwndParent && IsWindow(header->hwndParent)
                   ? GetAncestor(header->hwndParent, GA_ROOT)
                   : nullptr;
  // Created hidden at a stand-by size; the real size is known only once the tabs have been laid
  // out.
  HWND hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, WC_DIALOG, caption.c_str(),
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 0, 0,
                              100, 100, owner, nullptr, header->hInstance, nullptr);
  if (!hwnd) {
    releaseAll();
    return -1;
  }
  auto sheet = std::make_shared<Sheet>();
  sheet->hwnd = hwnd;
  sheet->flags = header->dwFlags;
  {
    std::lock_guard lock(SheetsMutex());
    // Filed before MarkDialog installs SheetProc, which ignores windows it cannot find here.
    Sheets()[hwnd] = sheet;
  }
  MarkDialog(hwnd, SheetProc);
  LOGFONTW lf{};
  lf.lfHeight = -11;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::u16string face = u"MS Shell Dlg";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  sheet->font = CreateFontIndirectW(&lf);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(sheet->font), FALSE);

  // Layout in dialog units: a 7-unit margin, the tab control round the
  // pages, a row of 50 x 14 buttons.
  const int marginX = 7 * kBaseUnitX / 4, marginY = 7 * kBaseUnitY / 8;
  const int buttonW = 50 * kBaseUnitX / 4, buttonH = 14 * kBaseUnitY / 8, gap = 4 * kBaseUnitX / 4;
  // The size is provisional and corrected by MoveWindow below, when the tabs are in and can be
  // measured.
  sheet->tab = CreateWindowExW(0, WC_TABCONTROLW, u"",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | TCS_TABS,
                               marginX, marginY, page.cx + 8, page.cy + 30, hwnd,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_PROPSHEET_TAB)),
                               header->hInstance, nullptr);
  SendMessageW(sheet->tab, WM_SETFONT, reinterpret_cast<WPARAM>(sheet->font), FALSE);
  for (HPROPSHEETPAGE h : pages) {
    sheet->pages.push_back(SheetPage{h, nullptr, false, {}});
    AddTab(*sheet, (int)sheet->pages.size() - 1, h);
  }
  RECT tab{0, 0, page.cx, page.cy};
  // TRUE turns the page area into the outer size the control needs. This has to follow AddTab,
  // since the tabs take part of the room.
  SendMessageW(sheet->tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tab));
  int tabW = tab.right - tab.left, tabH = tab.bottom - tab.top;
  MoveWindow(sheet->tab, marginX, marginY, tabW, tabH, FALSE);
  RECT display{0, 0, tabW, tabH};
  // FALSE goes the other way, from the control's size to the area left for pages. The offset that
  // follows is needed because pages are children of the sheet, not of the tab control.
  SendMessageW(sheet->tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  OffsetRect(&display, marginX, marginY);
  sheet->display = display;
  int width = tabW + 2 * marginX;
  int buttonsY = marginY + tabH + marginY;
  int height = buttonsY + buttonH + marginY;
  struct Button {
    int id;
    const char16_t* text;
    DWORD style;
    bool shown;
  } buttons[] = {
      {IDOK, u"OK", BS_DEFPUSHBUTTON, true},
      {IDCANCEL, u"Cancel", BS_PUSHBUTTON, true},
      {IDC_PROPSHEET_APPLY, u"&Apply", BS_PUSHBUTTON | WS_DISABLED,
       !(header->dwFlags & PSH_NOAPPLYNOW)},
      {IDHELP, u"Help", BS_PUSHBUTTON, (header->dwFlags & PSH_HASHELP) != 0},
  };
  int shown = 0;
  for (const Button& b : buttons) shown += b.shown ? 1 : 0;
  // Right-aligns the row. At 8 pixels per base unit a button is 100 wide, the gap 8 and the margin
  // 14; three buttons in a width of 460 start at 460 - 14 - 300 - 16 = 130 and end at 446.
  int x = width - marginX - shown * buttonW - (shown - 1) * gap;
  for (const Button& b : buttons) {
    if (!b.shown) continue;
    HWND button = CreateWindowExW(
        0, WC_BUTTONW, b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | b.style, x, buttonsY, buttonW,
        buttonH, hwnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(b.id)), header->hInstance,
        nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(sheet->font), FALSE);
    x += buttonW + gap;
  }
  SendMessageW(hwnd, DM_SETDEFID, IDOK, 0);
  // Centred over the owner, or on the screen.
  RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner) GetWindowRect(owner, &around);
  // The top is held at 0 or below so the caption stays reachable: a 400-pixel sheet over a
  // 100-pixel owner at 10 would otherwise start at -140.
  SetWindowPos(hwnd, nullptr, around.left + (around.right - around.left - width) / 2,
               std::max(0, (int)(around.top + (around.bottom - around.top - height) / 2)), width,
               height, SWP_NOZORDER | SWP_NOACTIVATE);
  if ((header->dwFlags & PSH_USECALLBACK) && header->pfnCallback)
    header->pfnCallback(hwnd, PSCB_INITIALIZED, 0);

  int start = (int)header->nStartPage;
  // The start page is found by comparing tab titles without regard to case. No match leaves page
  // 0; if several match, the last one wins.
  if (header->dwFlags & PSH_USEPSTARTPAGE) {
    start = 0;
    std::u16string wanted = ResourceText(header->hInstance, header->pStartPage);
    int count = (int)SendMessageW(sheet->tab, TCM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      WCHAR text[128];
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = 128;
      SendMessageW(sheet->tab, TCM_GETITEMW, (WPARAM)i, reinterpret_cast<LPARAM>(&item));
      if (plat::EqualsNoCase(std::u16string_view(text), wanted)) start = i;
    }
  }
  // Also catches an nStartPage so large that it turns negative as an int.
  if (start < 0 || start >= (int)pages.size()) start = 0;
  // A page that cannot be made is skipped for the next one.
  bool shownPage = pages.empty();
  // Wraps round from the start page: with 3 pages and start 2 the order is 2, 0, 1. leaveAsked is
  // true since no page is current yet.
  for (int i = 0; !shownPage && i < (int)pages.size(); ++i)
    shownPage = Activate(hwnd, (start + i) % (int)pages.size(), true);
  // Page code may have closed the sheet during activation, in which case Teardown has already
  // released the pages.
  if (!IsWindow(hwnd)) return -1;
  // No releaseAll here: the sheet owns the pages by now, and DestroyWindow frees them through
  // WM_DESTROY and Teardown.
  if (!shownPage) {
    // No page could be made: there is no sheet to show.
    DestroyWindow(hwnd);
    SetLastError(ERROR_INVALID_DATA);
    return -1;
  }
  // A modeless sheet returns its window at once and lives until End destroys it; a modal one
  // returns the value given to EndDialog.
  if (header->dwFlags & PSH_MODELESS) {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(hwnd);
  }
  return RunModalDialog(hwnd, owner);
}
