/*
 * Collects small helpers for the dialog pages: texts and mark pictures from the image resource
 * library, a counted wait cursor, a list of unique pointers, a font fallback for watermarks and
 * the tooltips of the sheet's tabs. Most stand alone, but the tooltips form a chain:
 * UiKit_InstallTabTips creates the tooltip window while a page is initialised, UiKit_AddTabTips
 * registers one area per tab, and UiKit_GetTabTipText picks the text by the tab's title. The list
 * of enabled options is one object shared by the whole module.
 */
#include "uiproc/framework/small_kit.h"

#include <cstring>

#include "common/printer_names.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_prsht.h"
#include "platform/win_resource.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/ui_tables.h"

namespace {

constexpr UINT kDuplexNoneText = 9015;
constexpr UINT kDuplexNoTumbleText = 9016;
constexpr UINT kDuplexTumbleText = 9017;
constexpr int kMarkImages = 10034;
constexpr int kMarkMasks = 10035;
constexpr int kMarkCell = 15;
constexpr int kMarkCells = 3;
constexpr int kTabTextChars = 256;

int LoadImageLibString(UINT id, LPWSTR buffer, int capacity) {
  // LoadStringW treats a capacity of 0 as a request for a pointer to the resource itself and would
  // write that into the buffer, so such a call must not get through.
  if (!buffer || capacity <= 0) return 0;
  buffer[0] = 0;
  HINSTANCE images = GetImgResInst();
  return images ? LoadStringW(images, id, buffer, capacity) : 0;
}

// Cell `index` of a strip of 15 x 15 cells as a bitmap of its own: a
// one-bit bitmap for a mask, a screen-compatible one for an image. The
// cells run down the strip, or across when the strip is wider than high.
HBITMAP CutCell(HDC screen, HBITMAP strip, int index, bool mask) {
  // The caller owns the returned bitmap and must delete it. Cell 2 starts at x = 30 in a 45 x 15
  // strip and at y = 30 in a 15 x 45 one.
  int width = 0;
  int height = 0;
  Ui_GetBitmapSize(strip, &width, &height);
  const bool across = width > height;
  HDC source = CreateCompatibleDC(screen);
  HDC target = CreateCompatibleDC(screen);
  // The image is made compatible with the screen and not with the target DC: a new memory DC holds
  // a monochrome bitmap, and the picture would lose its colours.
  HBITMAP cell = mask ? CreateBitmap(kMarkCell, kMarkCell, 1, 1, nullptr)
                      : CreateCompatibleBitmap(screen, kMarkCell, kMarkCell);
  if (source && target && cell) {
    HGDIOBJ oldSource = SelectObject(source, strip);
    HGDIOBJ oldTarget = SelectObject(target, cell);
    BitBlt(target, 0, 0, kMarkCell, kMarkCell, source, across ? index * kMarkCell : 0,
           across ? 0 : index * kMarkCell, SRCCOPY);
    // A bitmap can be selected into only one DC at a time, so both are released here before the
    // strip is cut again and the cell goes into the image list.
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
  }
  if (source) DeleteDC(source);
  if (target) DeleteDC(target);
  return cell;
}

UiKit_PtrList g_enabledOptions;

}  // namespace

// ---- controls and texts ----

BOOL UiKit_HasControl(HWND dialog, int id) {
  return dialog && GetDlgItem(dialog, id) ? TRUE : FALSE;
}

BOOL UiKit_IsAllBlanks(const WCHAR* text, int count) {
  // Exactly count characters are tested, and a terminator among them gives FALSE. So does an empty
  // range.
  if (!text || count <= 0) return FALSE;
  for (int i = 0; i < count; ++i)
    if (text[i] != u' ') return FALSE;
  return TRUE;
}

int UiKit_LoadDuplexNoneText(const void*, LPWSTR buffer, int capacity) {
  return LoadImageLibString(kDuplexNoneText, buffer, capacity);
}
int UiKit_LoadDuplexNoTumbleText(const void*, LPWSTR buffer, int capacity) {
  return LoadImageLibString(kDuplexNoTumbleText, buffer, capacity);
}
int UiKit_LoadDuplexTumbleText(const void*, LPWSTR buffer, int capacity) {
  return LoadImageLibString(kDuplexTumbleText, buffer, capacity);
}

// The caller owns the list. When the strips cannot be loaded the list is returned empty, not null.
HIMAGELIST UiKit_CreateMarkImageList(void) {
  HIMAGELIST list = ImageList_Create(kMarkCell, kMarkCell, ILC_MASK, kMarkCells, 0);
  if (!list) return nullptr;
  HINSTANCE images = GetImgResInst();
  HBITMAP strip = images ? LoadBitmapW(images, MAKEINTRESOURCEW(kMarkImages)) : nullptr;
  HBITMAP masks = images ? LoadBitmapW(images, MAKEINTRESOURCEW(kMarkMasks)) : nullptr;
  if (strip && masks) {
    HDC screen = GetDC(nullptr);
    for (int i = 0; i < kMarkCells; ++i) {
      HBITMAP image = CutCell(screen, strip, i, false);
      HBITMAP mask = CutCell(screen, masks, i, true);
      if (image && mask) ImageList_Add(list, image, mask);
      // ImageList_Add copies the bitmaps, so the cells are deleted whether or not they were added.
      if (image) DeleteObject(image);
      if (mask) DeleteObject(mask);
    }
    ReleaseDC(nullptr, screen);
  }
  if (strip) DeleteObject(strip);
  if (masks) DeleteObject(masks);
  return list;
}

// ---- wait cursor ----

UiKit_WaitCursor::UiKit_WaitCursor()
    : nCount(0), hSaved(nullptr), hWait(LoadCursorW(nullptr, IDC_WAIT)) {}

UiKit_WaitCursor::~UiKit_WaitCursor() {
  // Restores the pointer if the object goes out of scope while steps are still open, for example
  // after an early return.
  if (nCount > 0 && hSaved) SetCursor(hSaved);
}

void UiKit_WaitCursorStep(UiKit_WaitCursor* cursor, int delta) {
  if (!cursor) return;
  const int32_t before = cursor->nCount;
  // From 0, a step of +2 shows the wait cursor, -1 leaves it showing at count 1, and another -1
  // brings the saved one back. Going below 0 is cut to 0, so surplus downward steps do not swallow
  // a later upward one.
  cursor->nCount += delta;
  if (cursor->nCount <= 0) {
    cursor->nCount = 0;
    // Nothing was saved when no step ever went up: the pointer stays as it
    // is rather than becoming none.
    if (cursor->hSaved) SetCursor(cursor->hSaved);
    return;
  }
  HCURSOR replaced = SetCursor(cursor->hWait);
  // The first positive step keeps the cursor it replaced, however large: a
  // step of +2 from 0 must be able to restore it too.
  if (delta > 0 && before <= 0) cursor->hSaved = replaced;
}

// ---- pointer list ----

UiKit_PtrList::UiKit_PtrList() : head(nullptr), tail(nullptr) {}

UiKit_PtrList::~UiKit_PtrList() {
  UiKit_PtrListClear(this);
}

// Frees the nodes only; what the pointers refer to belongs to others. The list is empty and usable
// again afterwards.
void UiKit_PtrListClear(UiKit_PtrList* list) {
  if (!list) return;
  for (UiKit_PtrNode* node = list->head; node;) {
    // The link is read before the node is deleted.
    UiKit_PtrNode* next = node->next;
    delete node;
    node = next;
  }
  list->head = list->tail = nullptr;
}

UiKit_PtrNode* UiKit_PtrListFind(UiKit_PtrList* list, const void* pointer) {
  if (!list) return nullptr;
  for (UiKit_PtrNode* node = list->head; node; node = node->next)
    if (node->pointer == pointer) return node;
  return nullptr;
}

void UiKit_PtrListAddUnique(UiKit_PtrList* list, void* pointer) {
  if (!list || UiKit_PtrListFind(list, pointer)) return;
  auto* node = new UiKit_PtrNode{pointer, nullptr};
  if (list->tail)
    list->tail->next = node;
  else
    list->head = node;
  list->tail = node;
}

UiKit_PtrList* UiKit_GetEnabledOptionList(void) {
  // The list has static lifetime: callers must not delete it, and entries stay until it is
  // cleared.
  return &g_enabledOptions;
}

// ---- display font ----

void Ui_ResolveDisplayFont(Tab_WatermarkRecord* record) {
  if (!record) return;
  WCHAR face[LF_FACESIZE] = {};
  // One character less than the buffer is copied, so the name is terminated even when the record's
  // field is full.
  std::memcpy(face, record->szFontName, sizeof face - sizeof(WCHAR));
  HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  LOGFONTW found{};
  // If no display DC can be had, the font counts as not installed and Arial is used.
  const bool installed = display && UiKit_FindFontByFace(display, 0, face, FALSE, &found) != 0;
  if (display) DeleteDC(display);
  if (installed) return;
  // The whole field is cleared first because watermark records are compared byte by byte; remains
  // of a longer name would make equal fonts differ.
  std::memset(record->szFontName, 0, sizeof record->szFontName);
  std::memcpy(record->szFontName, u"Arial", sizeof u"Arial");
}

// ---- tab tooltips ----

const WCHAR* UiKit_GetTabTipText(const void*, HWND tabControl, int index) {
  if (!tabControl || index < 0) return nullptr;
  WCHAR text[kTabTextChars] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = kTabTextChars - 1;
  if (!SendMessageW(tabControl, TCM_GETITEMW, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(&item)))
    return nullptr;
  // The tip is found by the tab's title and not by its index, so it stays with its tab whichever
  // pages the sheet holds.
  for (int tab = 0; tab < UI_TAB_TIPS; ++tab) {
    const WCHAR* title = UiKit_GetTabTitle(tab);
    if (title && title[0] && lstrcmpW(title, text) == 0) return UiKit_GetTabTip(tab);
  }
  return nullptr;
}

void UiKit_AddTabTips(HWND tabControl) {
  HWND tooltip = reinterpret_cast<HWND>(SendMessageW(tabControl, TCM_GETTOOLTIPS, 0, 0));
  if (!tooltip) return;
  const int count = static_cast<int>(SendMessageW(tabControl, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    RECT rect{};
    if (!SendMessageW(tabControl, TCM_GETITEMRECT, static_cast<WPARAM>(i),
                      reinterpret_cast<LPARAM>(&rect)))
      continue;
    const WCHAR* tip = UiKit_GetTabTipText(nullptr, tabControl, i);
    if (!tip || !tip[0]) continue;
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The rectangle is in client coordinates of the tab control, so that window has to be the
    // tool's owner; the tab index tells its tools apart.
    tool.hwnd = tabControl;
    tool.uId = static_cast<UINT_PTR>(i);
    tool.rect = rect;
    tool.lpszText = const_cast<LPWSTR>(tip);
    SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void UiKit_InstallTabTips(HWND page, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG || !page) return;
  HWND sheet = GetParent(page);
  if (!sheet) return;
  HWND tabControl = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
  if (!tabControl) return;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  // Each page that calls this on WM_INITDIALOG gets here, but only the first finds no tooltip.
  // Without this return the later ones would create another window.
  if (SendMessageW(tabControl, TCM_GETTOOLTIPS, 0, 0)) return;
  // The sheet owns the tooltip, so Windows destroys it together with the sheet.
  HWND tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, sheet,
                                 nullptr, nullptr, nullptr);
  if (!tooltip) return;
  SendMessageW(tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
  SendMessageW(tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
  // Setting a maximum width also lets the tooltip show texts of several lines.
  SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, 1024);
  // Must come before UiKit_AddTabTips, which asks the tab control for its tooltip. It also makes
  // the control relay its mouse messages, which the tools need since they set no subclass flag.
  SendMessageW(tabControl, TCM_SETTOOLTIPS, reinterpret_cast<WPARAM>(tooltip), 0);
  UiKit_AddTabTips(tabControl);
}

void UiKit_TabPreHandler(HWND, UINT, WPARAM, const void*) {}
