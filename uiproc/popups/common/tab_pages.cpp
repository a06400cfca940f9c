/*
 * Creates the child dialogs behind a tab control and swaps them as the selection changes.
 * Pop_CreateTabPages stores each page's window in its tab item, and the later steps find the page
 * again through the selected tab, so no other list is needed. Pop_RouteTabNotify sends the
 * notification before a change to a leave step, which acts on the old page, and the one after it
 * to the show step, which acts on the new page.
 */
#include "uiproc/popups/common/tab_pages.h"

#include <cstring>

#include "common/system_queries.h"
#include "platform/win_base.h"
#include "platform/win_resource.h"
#include "uiproc/framework/module_instances.h"

namespace {

typedef HRESULT(WINAPI* EnableThemeDialogTextureProc)(HWND window, DWORD flags);

// The text of the first row with the key and at least one control.
const WCHAR* TabText(const Cfg_DispStringRow* table, LPCSTR key) {
  if (!table || !key) return nullptr;
  // A row whose first control id is 0 ends the search, so a key placed after such a row is not
  // found.
  for (const Cfg_DispStringRow* row = table; row->ControlIds[0] != 0; ++row)
    if (std::strncmp(row->Key, key, sizeof row->Key) == 0) return row->Text;
  return nullptr;
}

void ShowPage(HWND page, BOOL show) {
  if (!page || !IsWindow(page)) return;
  ShowWindow(page, show ? SW_SHOW : SW_HIDE);
  EnableWindow(page, show);
}

// The page being made on this thread: its procedure and template id,
// until its first message arrives.
struct PendingPage {
  DLGPROC Proc = nullptr;
  int TemplateId = 0;
};
// Hands the procedure and id to PageTemplateIdProc, which gets its first message inside
// CreateDialogParamW. That can be WM_SETFONT, sent before WM_INITDIALOG brings its parameter, so
// the creation parameter would come too late.
thread_local PendingPage g_pendingPage;

// The first procedure of a page. The constraint items know their controls
// by the template of the dialog they are on and find it as the dialog's
// window id, as property pages and popups carry theirs: the first message
// gives the page its template id and hands it, and all that follow, to the
// page's own procedure.
INT_PTR CALLBACK PageTemplateIdProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  const PendingPage pending = g_pendingPage;
  // Cleared before the page's procedure runs, so that a dialog created from within it does not
  // pick up these values.
  g_pendingPage = {};
  if (!pending.Proc) return FALSE;
  SetWindowLongPtrW(page, GWLP_ID, pending.TemplateId);
  // Replaces this procedure, so it runs once per page; the call below passes on the message
  // already received, which would otherwise be lost.
  SetWindowLongPtrW(page, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(pending.Proc));
  return pending.Proc(page, message, wParam, lParam);
}

HWND PageAt(HWND tab, int index) {
  if (index < 0) return nullptr;
  TCITEMW item = {};
  item.mask = TCIF_PARAM;
  if (!SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)))
    return nullptr;
  HWND page = reinterpret_cast<HWND>(item.lParam);
  return page && IsWindow(page) ? page : nullptr;
}

}  // namespace

HWND Pop_CurrentTabPage(HWND tab) {
  if (!tab) return nullptr;
  return PageAt(tab, static_cast<int>(SendMessageW(tab, TCM_GETCURSEL, 0, 0)));
}

void Pop_CreateTabPages(HWND popup, const void* context, int tabId, int placeholderId,
                        Pop_TabPage* pages, int count, int first, const Cfg_DispStringRow* table) {
  HWND tab = GetDlgItem(popup, tabId);
  if (!pages || count <= 0) return;
  // The theme library only from Windows XP on, and only with its entry.
  HMODULE theme = nullptr;
  EnableThemeDialogTextureProc enableTexture = nullptr;
  if (Ui_GetWindowsVersionCode() >= UI_WINDOWS_XP) {
    theme = LoadLibraryW(u"uxtheme.dll");
    if (theme)
      enableTexture = reinterpret_cast<EnableThemeDialogTextureProc>(
          GetProcAddress(theme, "EnableThemeDialogTexture"));
  }
  RECT place = {};
  if (HWND placeholder = GetDlgItem(popup, placeholderId)) {
    GetWindowRect(placeholder, &place);
    // MoveWindow places a child in its parent's client coordinates, so the screen rectangle is
    // converted as two points. Without a placeholder the rectangle stays empty.
    MapWindowPoints(nullptr, popup, reinterpret_cast<POINT*>(&place), 2);
  }
  for (int i = 0; i < count; ++i) {
    Pop_TabPage& row = pages[i];
    g_pendingPage = {row.Proc, row.TemplateId};
    row.Window = CreateDialogParamW(Ui_GetDialogLibInstance(), MAKEINTRESOURCEW(row.TemplateId),
                                    popup, row.Proc ? PageTemplateIdProc : nullptr,
                                    reinterpret_cast<LPARAM>(context));
    // Drops values that no message has used, as when the creation fails early, so they cannot
    // reach a later dialog.
    g_pendingPage = {};
    if (!row.Window) continue;
    MoveWindow(row.Window, place.left, place.top, place.right - place.left,
               place.bottom - place.top, FALSE);
    SetWindowPos(row.Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (enableTexture) enableTexture(row.Window, POP_PAGE_THEME_FLAGS);
  }
  for (int i = 0; tab && i < count; ++i) {
    TCITEMW item = {};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    static WCHAR kNone[] = u"";
    const WCHAR* text = TabText(table, pages[i].Key);
    item.pszText = const_cast<LPWSTR>(text ? text : kNone);
    // A page that failed still gets its tab, with a null window, so tab indexes and table indexes
    // stay equal.
    item.lParam = reinterpret_cast<LPARAM>(pages[i].Window);
    SendMessageW(tab, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  // TCM_SETCURSEL sends no TCN_SELCHANGING or TCN_SELCHANGE, so the pages are hidden and shown by
  // hand below.
  if (tab) SendMessageW(tab, TCM_SETCURSEL, static_cast<WPARAM>(first), 0);
  for (int i = 0; i < count; ++i) {
    if (!pages[i].Window) continue;
    if (i == first) continue;
    ShowPage(pages[i].Window, FALSE);
  }
  if (first >= 0 && first < count && pages[first].Window) {
    ShowPage(pages[first].Window, TRUE);
    SetWindowPos(pages[first].Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Here the message follows the showing, while ColorDlg_ShowCurrentTabPage sends it before.
    SendMessageW(pages[first].Window, POP_PAGE_SHOWN, 0, 0);
  }
  if (theme) FreeLibrary(theme);
}

int StampDlg_TabPageChanging(const NMHDR* notification, HWND popup) {
  if (!notification) return 0;
  HWND page = Pop_CurrentTabPage(notification->hwndFrom);
  if (!page) return 0;
  // The tab control still has the old tab selected at this point, so this asks the page being
  // left. The answer must go into the popup's DWLP_MSGRESULT to reach the tab control.
  if (SendMessageW(page, POP_PAGE_CHECK, 0, 0)) {
    SetWindowLongPtrW(popup, DWLP_MSGRESULT, 1);
    return 1;
  }
  ShowPage(page, FALSE);
  return 0;
}

int ColorDlg_HideCurrentTabPage(const NMHDR* notification) {
  if (!notification) return 0;
  ShowPage(Pop_CurrentTabPage(notification->hwndFrom), FALSE);
  return 0;
}

int ColorDlg_ShowCurrentTabPage(const NMHDR* notification) {
  if (!notification) return 0;
  HWND page = Pop_CurrentTabPage(notification->hwndFrom);
  if (page) {
    SendMessageW(page, POP_PAGE_SHOWN, 0, 0);
    ShowPage(page, TRUE);
  }
  // Done even when the tab has no page.
  SetFocus(notification->hwndFrom);
  return 0;
}

INT_PTR Pop_RouteTabNotify(HWND popup, int tabId, LPARAM lParam, Pop_TabLeave leave,
                           BOOL* handled) {
  const auto* notification = reinterpret_cast<const NMHDR*>(lParam);
  // A result of 0 can mean either a foreign notification or a finished step; *handled tells them
  // apart and is not written here, so the caller must set it to FALSE first.
  if (!notification || static_cast<int>(notification->idFrom) != tabId) return 0;
  if (notification->code == TCN_SELCHANGING) {
    if (handled) *handled = TRUE;
    return leave == POP_TAB_LEAVE_ASK ? StampDlg_TabPageChanging(notification, popup)
                                      : ColorDlg_HideCurrentTabPage(notification);
  }
  if (notification->code == TCN_SELCHANGE) {
    if (handled) *handled = TRUE;
    return ColorDlg_ShowCurrentTabPage(notification);
  }
  return 0;
}
