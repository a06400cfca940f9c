// Rows and texts of the overlay form lists.
#include "uiproc/stores/overlay/overlay_form_rows.h"

#include <cstring>

#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_user.h"
#include "uiproc/startup/startup_loader.h"
#include "uiproc/stores/overlay/form_file_header.h"

namespace {

// The shared/private strip of the image library: 16 x 16 cells, shared
// first.
constexpr int kIconStrip = 482;
constexpr int kIconStripMask = 483;
constexpr int kIconSize = 16;

// Answers the index the list gave the row, or -1 when it could not be added: LB_ERR and
// LB_ERRSPACE are both negative. The row keeps the bare data pointer, so the node or entry behind
// it must outlive the row.
int AddRow(HWND list, LPCWSTR text, const void* data) {
  const LRESULT row = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (row < 0) return -1;
  SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(data));
  return static_cast<int>(row);
}

// Falls back to builtin when the label is missing or empty, so the caller gets a usable text
// either way.
LPCWSTR Label(LPCSTR key, LPCWSTR builtin) {
  const WCHAR* text = Ui_GetLabel(key);
  return text && text[0] ? text : builtin;
}

// Text must already be terminated. What does not fit is cut: with chars 10 and 7 characters in
// use, lstrcpynW gets room for 3, that is 2 characters and the NUL.
void Append(LPWSTR text, int chars, LPCWSTR more) {
  const int used = lstrlenW(text);
  if (used < chars - 1) lstrcpynW(text + used, more, chars - used);
}

}  // namespace

// The result points into path and lives no longer than it does. Only backslashes separate:
// "C:\Forms\Logo.ZFO" gives "Logo.ZFO", a path ending in a backslash gives an empty name.
LPCWSTR Tab_OvlFileNameOf(LPCWSTR path) {
  if (!path) return u"";
  LPCWSTR name = path;
  for (LPCWSTR p = path; *p; ++p)
    if (*p == u'\\') name = p + 1;
  return name;
}

void Tab_OvlFileRowText(const Tab_FormFileNode* node, LPCWSTR prefix, LPWSTR text, int chars) {
  if (!text || chars <= 0) return;
  text[0] = 0;
  if (!node) return;
  WCHAR form[FORM_NAME_CHARS + 1];
  Tab_GetFormFileHeaderName(&node->Header, form, FORM_NAME_CHARS + 1);
  if (form[0])
    Plat_FormatW(text, static_cast<size_t>(chars), u"%s%s (%s)", prefix ? prefix : u"",
                 Tab_OvlFileNameOf(node->pszPath), form);
  else
    Plat_FormatW(text, static_cast<size_t>(chars), u"%s%s", prefix ? prefix : u"",
                 Tab_OvlFileNameOf(node->pszPath));
}

void Tab_OvlHostRowText(const Tab_HostFormEntry* entry, const Cfg_DeviceConfig* config, LPWSTR text,
                        int chars) {
  if (!text || chars <= 0) return;
  text[0] = 0;
  if (!entry) return;
  CHAR ansi[TAB_HOST_FORM_COMMENT_BYTES + 1];
  WCHAR name[TAB_HOST_FORM_NAME_BYTES + 1] = {}, comment[TAB_HOST_FORM_COMMENT_BYTES + 1] = {};
  // The whole field is copied and a NUL put behind it, so a name that fills all its bytes still
  // ends before the conversion reads it.
  std::memcpy(ansi, entry->szName, TAB_HOST_FORM_NAME_BYTES);
  ansi[TAB_HOST_FORM_NAME_BYTES] = 0;
  MultiByteToWideChar(CP_ACP, 0, ansi, -1, name, TAB_HOST_FORM_NAME_BYTES + 1);
  std::memcpy(ansi, entry->szComment, TAB_HOST_FORM_COMMENT_BYTES);
  ansi[TAB_HOST_FORM_COMMENT_BYTES] = 0;
  MultiByteToWideChar(CP_ACP, 0, ansi, -1, comment, TAB_HOST_FORM_COMMENT_BYTES + 1);
  WCHAR location[48] = {};
  // The location table ends at the row with an empty keyword. An id that is not in it leaves the
  // location text empty.
  if (config && config->OvlForm_Location)
    for (const Cfg_TextExtraRow* row = config->OvlForm_Location; row->Head.Keyword[0]; ++row)
      if (row->Head.Value == entry->nLocation) {
        lstrcpynW(location, row->Text, 48);
        break;
      }
  if (comment[0])
    Plat_FormatW(text, static_cast<size_t>(chars), u"%s (%s) %s", name, comment, location);
  else
    Plat_FormatW(text, static_cast<size_t>(chars), u"%s %s", name, location);
}

// Positions count the shared files first when withShared is set: with 2 shared and 3 registered
// files, position 3 is the second registered one. Without it, position 0 is the first registered
// file. Null comes back only for a null store, a negative position or empty lists.
Tab_FormFileNode* Tab_OvlFormAtPosition(const Tab_FormStore* store, int position, BOOL withShared) {
  if (!store || position < 0) return nullptr;
  int at = 0;
  if (withShared) {
    for (Tab_FormFileNode* n = store->pSharedFirst; n; n = n->pNext, ++at)
      if (at == position) return n;
    for (Tab_FormFileNode* n = store->pFirst; n; n = n->pNext, ++at)
      if (at == position) return n;
    // A position past the end falls back to the first form listed here, but to the last registered
    // one when shared files are left out.
    return store->pSharedFirst ? store->pSharedFirst : store->pFirst;
  }
  for (Tab_FormFileNode* n = store->pFirst; n; n = n->pNext, ++at)
    if (at == position) return n;
  return store->pLast;
}

// The reverse of Tab_OvlFormAtPosition, comparing node addresses. It has no fallback: a shared
// node gives -1 when withShared is not set.
int Tab_OvlPositionOf(const Tab_FormStore* store, const Tab_FormFileNode* node, BOOL withShared) {
  if (!store || !node) return -1;
  int at = 0;
  if (withShared)
    for (const Tab_FormFileNode* n = store->pSharedFirst; n; n = n->pNext, ++at)
      if (n == node) return at;
  for (const Tab_FormFileNode* n = store->pFirst; n; n = n->pNext, ++at)
    if (n == node) return at;
  return -1;
}

// The comparison is case-sensitive, so paths that differ only in case do not match. A path in both
// lists yields the shared node.
Tab_FormFileNode* Tab_OvlFindPath(const Tab_FormStore* store, LPCWSTR path, BOOL withShared) {
  if (!store || !path || !path[0]) return nullptr;
  if (withShared)
    for (Tab_FormFileNode* n = store->pSharedFirst; n; n = n->pNext)
      if (lstrcmpW(n->pszPath, path) == 0) return n;
  for (Tab_FormFileNode* n = store->pFirst; n; n = n->pNext)
    if (lstrcmpW(n->pszPath, path) == 0) return n;
  return nullptr;
}

int Tab_OvlAddFileRows(HWND list, const Tab_FormStore* store, BOOL withShared) {
  if (!store) return 0;
  WCHAR text[TAB_OVL_ROW_CHARS];
  int added = 0;
  // Pass 0 adds the shared files and pass 1 the registered ones, the same order in which positions
  // are counted.
  for (int pass = withShared ? 0 : 1; pass < 2; ++pass)
    for (Tab_FormFileNode* n = pass == 0 ? store->pSharedFirst : store->pFirst; n; n = n->pNext) {
      Tab_OvlFileRowText(n, nullptr, text, TAB_OVL_ROW_CHARS);
      if (AddRow(list, text, n) >= 0) ++added;
    }
  return added;
}

int Tab_OvlAddHostRows(HWND list, const Tab_HostFormList* forms, const Cfg_DeviceConfig* config) {
  if (!forms) return 0;
  WCHAR text[TAB_OVL_ROW_CHARS];
  int added = 0;
  for (Tab_HostFormEntry* e = forms->pFirst; e; e = e->pNext) {
    // Skipped entries make row numbers differ from places in the list, so the entry of a row has
    // to be taken from its item data.
    if (!e->bRegistered) continue;
    Tab_OvlHostRowText(e, config, text, TAB_OVL_ROW_CHARS);
    if (AddRow(list, text, e) >= 0) ++added;
  }
  return added;
}

BOOL Tab_OvlAddTwoPageRows(HWND list, const Tab_FormStore* store, BOOL withShared, int position,
                           int position2p) {
  // A missing choice for either page adds no rows at all.
  if (position == -1 || position2p == -1) return FALSE;
  WCHAR text[TAB_OVL_ROW_CHARS];
  const Tab_FormFileNode* first = Tab_OvlFormAtPosition(store, position, withShared);
  const Tab_FormFileNode* other = Tab_OvlFormAtPosition(store, position2p, withShared);
  // The two heading rows carry null as item data, which tells them from the form rows below them.
  AddRow(list, Tab_OvlFirstPageLabel(), nullptr);
  Tab_OvlFileRowText(first, u" ", text, TAB_OVL_ROW_CHARS);
  AddRow(list, text, first);
  AddRow(list, Tab_OvlOtherPagesLabel(), nullptr);
  Tab_OvlFileRowText(other, u" ", text, TAB_OVL_ROW_CHARS);
  AddRow(list, text, other);
  return TRUE;
}

void Tab_OvlTwoPageText(const Tab_FormStore* store, BOOL withShared, int position, int position2p,
                        LPWSTR text, int chars) {
  if (!text || chars <= 0) return;
  text[0] = 0;
  const struct {
    LPCWSTR label;
    int position;
  } pages[] = {{Tab_OvlFirstPageLabel(), position}, {Tab_OvlOtherPagesLabel(), position2p}};
  WCHAR row[TAB_OVL_ROW_CHARS];
  for (const auto& page : pages) {
    Append(text, chars, page.label);
    Append(text, chars, u"\r\n");
    // A page without a form still gets its empty line, so the text keeps four lines: position 0
    // and position2p -1 give the first label, its form, the second label and a blank line.
    if (page.position == -1) {
      Append(text, chars, u"\r\n");
      continue;
    }
    Tab_OvlFileRowText(Tab_OvlFormAtPosition(store, page.position, withShared), u"  ", row,
                       TAB_OVL_ROW_CHARS);
    Append(text, chars, row);
    Append(text, chars, u"\r\n");
  }
}

LPCWSTR Tab_OvlFirstPageLabel(void) {
  return Label("OvlInfo_FirstPage", u"FirstPage");
}

LPCWSTR Tab_OvlOtherPagesLabel(void) {
  return Label("OvlInfo_OtherPages", u"OtherPages");
}

// The cell in the icon strip: 0 shared, 1 private, or -1 for no icon when the list does not show
// shared files.
int Tab_OvlFormRowCell(const Tab_FormFileNode* node, BOOL sharedListed) {
  if (!sharedListed || !node) return -1;
  return node->bShared == 1 ? 0 : 1;
}

void Tab_OvlDrawIconRow(const DRAWITEMSTRUCT* item, int cell, LPCWSTR text) {
  if (!item) return;
  // An empty list box asks for item -1 to show its focus; there is no row to paint.
  if (item->itemID == static_cast<UINT>(-1)) {
    if (item->itemAction & ODA_FOCUS) Ui_DrawItemFocus(item, 0);
    return;
  }
  Ui_FillItemBackground(item, 0);
  HDC dc = item->hDC;
  // Disabled is tested first, so a row both disabled and selected gets the grey text.
  const COLORREF colour = (item->itemState & ODS_DISABLED)   ? GetSysColor(COLOR_GRAYTEXT)
                          : (item->itemState & ODS_SELECTED) ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                             : GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF oldColour = SetTextColor(dc, colour);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // Half the average width of a system font character is the gap on both sides of the icon. With a
  // base unit of 8 the icon starts 4 pixels in and the text 4 + 16 + 4 = 24.
  const int half = LOWORD(GetDialogBaseUnits()) / 2;
  int x = item->rcItem.left + half;
  if (cell >= 0) {
    const int y = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - kIconSize) / 2;
    if (HINSTANCE images = Ui_GetImageLibrary()) {
      HBITMAP mask = LoadBitmapW(images, MAKEINTRESOURCEW(kIconStripMask));
      HBITMAP image = LoadBitmapW(images, MAKEINTRESOURCEW(kIconStrip));
      if (mask && image) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, mask);
        // SRCAND with the mask first blacks out the icon's shape, then SRCINVERT puts the image
        // into it and leaves the background around it. Cell 1 is read from 16 pixels down the
        // strip.
        BitBlt(dc, x, y, kIconSize, kIconSize, memory, 0, cell * kIconSize, SRCAND);
        SelectObject(memory, image);
        BitBlt(dc, x, y, kIconSize, kIconSize, memory, 0, cell * kIconSize, SRCINVERT);
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // before the strips are freed.
        SelectObject(memory, old);
        DeleteDC(memory);
      }
      if (mask) DeleteObject(mask);
      if (image) DeleteObject(image);
    }
    x += kIconSize + half;
  }
  RECT area = item->rcItem;
  area.left = x;
  DrawTextW(dc, text ? text : u"", -1, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // The DC belongs to the caller, so its background mode and text colour are put back.
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
  if (item->itemAction & ODA_FOCUS) Ui_DrawItemFocus(item, 0);
}

void Tab_OvlDrawFormListRow(const DRAWITEMSTRUCT* item, int cell) {
  if (!item) return;
  WCHAR text[TAB_OVL_ROW_CHARS] = {};
  if (item->itemID != static_cast<UINT>(-1)) {
    // LB_GETTEXT takes no buffer size, so the length is asked first. It must be below
    // TAB_OVL_ROW_CHARS to leave room for the NUL; a longer text or an error draws the row with
    // its icon but no text.
    const LRESULT length = SendMessageW(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
    if (length >= 0 && length < TAB_OVL_ROW_CHARS)
      SendMessageW(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  }
  Tab_OvlDrawIconRow(item, cell, text);
}
