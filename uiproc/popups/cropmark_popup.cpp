// The "Cropmark Setting" popup (225) of the Stamp page: where the trim
// marks are printed (corners, centres or both), the corner marks' type and
// length, an offset in each direction, how the marks follow imposition and
// whether both sides get them, with a summary picture of the marks on the
// page.
//
// A length is stored as it is typed when it is a number inside its range;
// OK tests the three again and names the range of the first it cannot
// store.
#include <algorithm>
#include <cstring>

#include "common/decimal_text.h"
#include "common/disp_string_catalogue.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/preview_drawing.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/common/up_down32.h"
#include "uiproc/popups/text_mark_popups.h"

namespace {

constexpr int kTemplate = POP_CROPMARK_TEMPLATE;
constexpr int kSummary = POP_CROPMARK_SUMMARY;
constexpr int kPosition = POP_CROPMARK_POSITION;
constexpr int kCornerType = POP_CROPMARK_CORNER_TYPE;
constexpr int kImposition = POP_CROPMARK_IMPOSITION;
constexpr int kDuplex = POP_CROPMARK_DUPLEX;
constexpr int kStops[] = {2638, 2643, 3462, 2665, 2667};
constexpr int kTextChars = 64;
// Centre marks only: no corner marks to shape.
constexpr SHORT kCentreOnly = 2;
constexpr SHORT kImpositionAuto = 1;
constexpr SHORT kImpositionPage = 2;

const int32_t kHelpTable[] = {
    2634, 40003, 2635, 40003, 2636, 40004, 2637, 40004, 2638, 40004, 2639, 40005, 2640, 40005, 2641,
    40005, 2642, 40005, 2643, 40005, 3462, 40006, 2644, 40006, 2645, 40006, 2646, 40006, 2647,
    40006, 2648, 40006, 2649, 40007, 2650, 40007, 2661, 40007, 2662, 40007, 2663, 40008, 2664,
    40008, 2665, 40008, 2666, 40009, 2667, 40009, 1015, -1, 1069, -1, 1032, POP_HELP_DEFAULT, 0, 0,
    // may not change settings
    2634, 2635, 2636, 2637, 2639, 2640, 2641, 2642, 2644, 2645, 2646, 2647, 2648, 2649, 2650, 2661,
    2662, 2663, 2664, 2666, 2670, 1032, 0};

// One length: its edit, up-down, range label and its display key, limits,
// field, the OK warning and whether it may be negative.
struct Length {
  int Edit;
  int Spin;
  int Label;
  LPCSTR RangeKey;
  int32_t (*Minimum)();
  int32_t (*Maximum)();
  SHORT OEMDEV::*Field;
  int Slot;
  bool Signed;
};
const Length kLengths[] = {
    {POP_CROPMARK_LENGTH, 2641, POP_CROPMARK_LENGTH_RANGE, "CM_CornerLength_Range",
     UiKit_GetCMCornerLengthMin, UiKit_GetCMCornerLengthMax, &OEMDEV::nCM_CornerLength,
     POP_CROPMARK_LENGTH_SLOT, false},
    {POP_CROPMARK_OFFSET_X, 2647, POP_CROPMARK_OFFSET_X_RANGE, "CM_OffsetX_Range",
     UiKit_GetCMOffsetXMin, UiKit_GetCMOffsetXMax, &OEMDEV::nCM_OffsetX, POP_CROPMARK_OFFSET_X_SLOT,
     true},
    {POP_CROPMARK_OFFSET_Y, 2661, POP_CROPMARK_OFFSET_Y_RANGE, "CM_OffsetY_Range",
     UiKit_GetCMOffsetYMin, UiKit_GetCMOffsetYMax, &OEMDEV::nCM_OffsetY, POP_CROPMARK_OFFSET_Y_SLOT,
     true},
};

// The three lists and their fields.
struct List {
  int Id;
  LPCSTR Rows;
  SHORT OEMDEV::*Field;
};
const List kLists[] = {{kPosition, "CM_Position", &OEMDEV::nCM_Position},
                       {kCornerType, "CM_CornerType", &OEMDEV::nCM_CornerType},
                       {kImposition, "CM_WithImposition", &OEMDEV::nCM_WithImposition}};

// The popup's working state (one popup is open at a time).
struct PopupState {
  HWND Hints;
  bool Writing;  // the popup writes an edit itself
  bool Echo;     // an up-down step wrote its edit: the up-down stays
};
PopupState g_popup;

const Length* LengthOfEdit(int id) {
  for (const Length& l : kLengths)
    if (l.Edit == id) return &l;
  return nullptr;
}
const Length* LengthOfSpin(int id) {
  for (const Length& l : kLengths)
    if (l.Spin == id) return &l;
  return nullptr;
}

void RefreshPicture(HWND popup) {
  InvalidateRect(GetDlgItem(popup, kSummary), nullptr, FALSE);
  Prv_InvalidatePane(popup);
}

// ---- lengths ----

// The edit into its field when it holds a plain number inside the range;
// 1 stored, 0 nothing stored.
int ReadLength(HWND popup, const void* context, const Length& l) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  WCHAR text[kTextChars + 1] = {};
  GetDlgItemTextW(popup, l.Edit, text, kTextChars + 1);
  LONG value = 0;
  if (!s || !text[0] || !Pop_IsPlainDecimal(text) || !Ui_ParseTenths(text, &value) ||
      value < l.Minimum() || value > l.Maximum())
    return 0;
  s->*l.Field = static_cast<SHORT>(value);
  RefreshPicture(popup);
  return 1;
}

void ShowLength(HWND popup, const void* context, const Length& l) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  WCHAR text[32] = {};
  Ui_FormatTenths(s->*l.Field, text, 32);
  g_popup.Writing = true;
  SetDlgItemTextW(popup, l.Edit, text);
  g_popup.Writing = false;
  Pop_UpDownSetPos32(popup, l.Spin, s->*l.Field);
}

// The model's range format with its first two "%s" taken by the bounds;
// any other "%" stays as it stands (the format is data). FALSE when the
// format does not name both bounds.
bool FormatRange(LPCWSTR format, LPCWSTR low, LPCWSTR high, LPWSTR out, int capacity) {
  int written = 0, used = 0;
  auto put = [&](WCHAR c) {
    if (written < capacity - 1) out[written++] = c;
  };
  for (LPCWSTR at = format; *at; ++at) {
    if (at[0] == u'%' && at[1] == u's' && used < 2) {
      for (LPCWSTR v = used++ == 0 ? low : high; *v; ++v) put(*v);
      ++at;
      continue;
    }
    put(*at);
  }
  out[written] = 0;
  return used == 2;
}

// The range label from the model's format with the two bounds, and the
// edit limited to the longer bound.
void SetRangeLabel(HWND popup, const Length& l) {
  WCHAR low[32] = {}, high[32] = {};
  Ui_FormatTenths(l.Minimum(), low, 32);
  Ui_FormatTenths(l.Maximum(), high, 32);
  const int longer = lstrlenW(low) > lstrlenW(high) ? lstrlenW(low) : lstrlenW(high);
  SendDlgItemMessageW(popup, l.Edit, EM_LIMITTEXT, static_cast<WPARAM>(longer), 0);
  WCHAR format[CFG_DISP_TEXT_CHARS + 1] = {};
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_CropMark", 0);
  WCHAR label[64] = {};
  // A text that does not show both bounds would show other limits than
  // the ones the popup keeps to: the bounds are then shown plainly.
  if (!table || !Ui_GetDisplayString(table->Rows, l.RangeKey, format, CFG_DISP_TEXT_CHARS + 1) ||
      !FormatRange(format, low, high, label, 64))
    FormatRange(u"mm [%s...%s]", low, high, label, 64);
  SetDlgItemTextW(popup, l.Label, label);
}

// ---- lists, enables, picture ----

void FillLists(HWND popup) {
  for (const List& list : kLists) {
    Ui_ComboResetContent(popup, list.Id);
    const auto* rows = reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows(list.Rows));
    for (const Cfg_TextRow* row = rows; row && row->Head.Keyword[0]; ++row) {
      const auto at = static_cast<int>(Ui_ComboAddString(popup, list.Id, 0, row->Text));
      Ui_ComboSetItemData(popup, list.Id, at, reinterpret_cast<LPARAM>(row));
    }
  }
}

void SelectAll(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return;
  for (const List& list : kLists) Pop_SelectOptionValue(popup, list.Id, s->*list.Field);
  CheckDlgButton(popup, kDuplex, s->bCM_WithDuplex ? BST_CHECKED : BST_UNCHECKED);
  for (const Length& l : kLengths) ShowLength(popup, context, l);
}

// Centre marks only leave the corner marks' type and length nothing to
// shape.
void UpdateEnables(HWND popup, const void* context) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  const BOOL corners = s && s->nCM_Position != kCentreOnly ? TRUE : FALSE;
  for (int id : {2636, kCornerType, 2639, POP_CROPMARK_LENGTH, POP_CROPMARK_LENGTH_RANGE, 2641})
    Ui_EnableControl(popup, id, corners);
  if (!Ui_CanChangeSettings(context))
    for (const int32_t* id = Pop_DisableList(kHelpTable); *id; ++id)
      Ui_EnableControl(popup, *id, FALSE);
}

// A masked picture part at (x, y) of the memory DC; nothing when the
// bitmaps are missing.
void DrawPart(HDC dc, int x, int y, int image, int mask) {
  HINSTANCE library = GetImgResInst();
  HBITMAP picture = LoadBitmapW(library, MAKEINTRESOURCEW(image));
  HBITMAP cutout = LoadBitmapW(library, MAKEINTRESOURCEW(mask));
  if (picture && cutout) {
    BITMAP size = {};
    GetObjectW(picture, sizeof size, &size);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, cutout);
    BitBlt(dc, x, y, size.bmWidth, size.bmHeight, memory, 0, 0, SRCAND);
    SelectObject(memory, picture);
    BitBlt(dc, x, y, size.bmWidth, size.bmHeight, memory, 0, 0, SRCINVERT);
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  if (picture) DeleteObject(picture);
  if (cutout) DeleteObject(cutout);
}

// The bitmaps of a mark: image and mask.
void MarkBitmaps(const OEMDEV* s, int kind, int* image, int* mask) {
  if (kind >= 5) {
    *image = Pop_CropmarkPictureOrientation(s) == 1 ? 11177 : 11179;
    *mask = *image + 1;
    return;
  }
  // Per corner: length 0, type 1, type 2, type 3.
  static const int kCorners[4][4] = {{11207, 11183, 11191, 11199},
                                     {11205, 11181, 11189, 11197},
                                     {11211, 11187, 11195, 11203},
                                     {11209, 11185, 11193, 11201}};
  const int type = s->nCM_CornerLength == 0 ? 0
                   : s->nCM_CornerType == 2 ? 2
                   : s->nCM_CornerType == 3 ? 3
                                            : 1;
  *image = kCorners[kind - 1][type];
  *mask = *image + 1;
}

void DrawSummary(HWND popup, const DRAWITEMSTRUCT* item) {
  const OEMDEV* s = Ui_GetPrivateDevMode(Pop_Context(popup));
  const RECT& r = item->rcItem;
  const int width = r.right - r.left, height = r.bottom - r.top;
  HDC memory = CreateCompatibleDC(item->hDC);
  HBITMAP canvas = CreateCompatibleBitmap(item->hDC, width, height);
  HGDIOBJ previous = SelectObject(memory, canvas);
  RECT all = {0, 0, width, height};
  FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));
  if (s) {
    // The page tiled over the picture.
    const bool two = Pop_CropmarkTwoPages(s) != 0;
    const int orientation = Pop_CropmarkPictureOrientation(s);
    const int background = orientation == 1 ? (two ? 11176 : 11173) : (two ? 11175 : 11174);
    if (HBITMAP page = LoadBitmapW(GetImgResInst(), MAKEINTRESOURCEW(background))) {
      BITMAP size = {};
      GetObjectW(page, sizeof size, &size);
      HDC source = CreateCompatibleDC(memory);
      HGDIOBJ old = SelectObject(source, page);
      for (int y = 2; size.bmHeight > 0 && y < height - 2; y += size.bmHeight)
        for (int x = 2; size.bmWidth > 0 && x < width - 2; x += size.bmWidth)
          BitBlt(memory, x, y, std::min<int>(size.bmWidth, width - 2 - x),
                 std::min<int>(size.bmHeight, height - 2 - y), source, 0, 0, SRCCOPY);
      SelectObject(source, old);
      DeleteDC(source);
      DeleteObject(page);
    }
    Pop_CropmarkMark marks[10];
    const int count = Pop_CropmarkLayout(s, marks, 10);
    for (int i = 0; i < count; ++i) {
      int image = 0, mask = 0;
      MarkBitmaps(s, marks[i].Kind, &image, &mask);
      DrawPart(memory, 3 + marks[i].X, 3 + marks[i].Y, image, mask);
    }
  }
  Prv_DrawSunkenFrame(memory, &all);
  BitBlt(item->hDC, r.left, r.top, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, previous);
  DeleteObject(canvas);
  DeleteDC(memory);
}

// ---- the popup ----

HWND Hints(HWND, const void*) {
  return g_popup.Hints;
}

void Prepare(HWND popup, const void* context) {
  g_popup = {};
  g_popup.Hints = CreateToolWnd(popup);
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  DoConstraints(0, popup, nullptr, 0, -1, 0);
  DispHintControl(popup, context, kTemplate);
  for (const Length& l : kLengths) {
    Ui_UpDownSetBase(popup, l.Spin, 10);
    Pop_UpDownSetRange32(popup, l.Spin, l.Maximum(), l.Minimum());
    SetRangeLabel(popup, l);
  }
  FillLists(popup);
  SelectAll(popup, context);
  UpdateEnables(popup, context);
  // The picture is drawn as an enabled control.
  Ui_EnableControl(popup, kSummary, TRUE);
}

INT_PTR ListChanged(HWND popup, const void* context, const List& list) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return 1;
  const SHORT old = s->*list.Field;
  int32_t value = 0;
  if (Pop_SelectedOptionValue(popup, list.Id, &value)) s->*list.Field = static_cast<SHORT>(value);
  if (Tab_IsRefusal(DoConstraints(0, popup, g_popup.Hints, list.Id, -1, 0))) {
    s->*list.Field = old;
    Pop_SelectOptionValue(popup, list.Id, old);
  }
  UpdateEnables(popup, context);
  RefreshPicture(popup);
  return 1;
}

INT_PTR DuplexClicked(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return 1;
  const BYTE old = s->bCM_WithDuplex;
  s->bCM_WithDuplex = IsDlgButtonChecked(popup, kDuplex) == BST_CHECKED ? 1 : 0;
  if (Tab_IsRefusal(DoConstraints(0, popup, g_popup.Hints, kDuplex, -1, 0))) {
    s->bCM_WithDuplex = old;
    CheckDlgButton(popup, kDuplex, old ? BST_CHECKED : BST_UNCHECKED);
  }
  UpdateEnables(popup, context);
  return 1;
}

// A length typed: only what a number can hold is kept, the up-down
// follows, and the length is stored when it is a number inside its range.
INT_PTR LengthTyped(HWND popup, const void* context, const Length& l) {
  if (g_popup.Writing) return 1;
  WCHAR text[kTextChars + 1] = {};
  GetDlgItemTextW(popup, l.Edit, text, kTextChars + 1);
  size_t n = 0;
  while ((text[n] >= u'0' && text[n] <= u'9') || text[n] == u'.' || (l.Signed && text[n] == u'-'))
    ++n;
  if (text[n]) {
    // Writing the kept text back reports a change of its own.
    Ui_KeepNumericPrefix(popup, l.Edit, text, l.Signed ? TRUE : FALSE, TRUE);
    return 1;
  }
  LONG value = 0;
  Ui_ParseTenths(text, &value);
  if (g_popup.Echo)
    g_popup.Echo = false;
  else
    Pop_UpDownSetPos32(popup, l.Spin, value);
  ReadLength(popup, context, l);
  UpdateEnables(popup, context);
  InvalidateRect(GetDlgItem(popup, l.Spin), nullptr, TRUE);
  return 1;
}

// An up-down step: the new position inside the range, written into the
// edit with one decimal.
INT_PTR Stepped(HWND popup, const NMUPDOWN* step, const Length& l) {
  int32_t minimum = 0, maximum = 0;
  SendMessageW(step->hdr.hwndFrom, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&minimum),
               reinterpret_cast<LPARAM>(&maximum));
  int32_t value = step->iPos + step->iDelta;
  value = value < minimum ? minimum : (value > maximum ? maximum : value);
  WCHAR text[32] = {};
  Ui_FormatTenths(value, text, 32);
  g_popup.Echo = true;
  SetDlgItemTextW(popup, l.Edit, text);
  return 0;
}

BOOL OkCheck(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s) return TRUE;
  for (const List& list : kLists) {
    int32_t value = 0;
    if (!Pop_SelectedOptionValue(popup, list.Id, &value)) {
      Ui_FocusControl(popup, list.Id);
      return FALSE;
    }
    s->*list.Field = static_cast<SHORT>(value);
  }
  s->bCM_WithDuplex = IsDlgButtonChecked(popup, kDuplex) == BST_CHECKED ? 1 : 0;
  for (const Length& l : kLengths) {
    if (ReadLength(popup, context, l)) continue;
    WCHAR low[32] = {}, high[32] = {};
    Ui_FormatTenths(l.Minimum(), low, 32);
    Ui_FormatTenths(l.Maximum(), high, 32);
    Ui_MessageBoxPoolWithText(popup, 1, 2, l.Slot, MB_ICONWARNING, low, high);
    Ui_MoveFocusTo(popup, l.Edit);
    return FALSE;
  }
  return TRUE;
}

// Default: the marks' settings of the default; checked again only when
// one of them differed.
INT_PTR Default(HWND popup, const void* context) {
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  if (!s || !d) return 0;
  bool differed = false;
  auto take = [&](auto OEMDEV::*field) {
    differed = differed || s->*field != d->*field;
    s->*field = d->*field;
  };
  take(&OEMDEV::nCM_Position);
  take(&OEMDEV::nCM_CornerType);
  take(&OEMDEV::nCM_WithImposition);
  take(&OEMDEV::nCM_CornerLength);
  take(&OEMDEV::nCM_OffsetX);
  take(&OEMDEV::nCM_OffsetY);
  take(&OEMDEV::bCM_WithDuplex);
  SelectAll(popup, context);
  if (differed) {
    DoConstraints(0, popup, nullptr, 0, -1, 0);
    DispHintControl(popup, context, kTemplate);
  }
  UpdateEnables(popup, context);
  RefreshPicture(popup);
  return 0;
}

INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  const void* context = Pop_Context(popup);
  switch (message) {
    case WM_DESTROY:
      g_popup = {};
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      const int id = static_cast<int>(item->CtlID);
      for (int stop : kStops)
        if (id == stop) {
          UiKit_PlaceStopIcon(popup, id, item, UiKit_GetStopIconTable());
          *handled = TRUE;
          return 1;
        }
      if (id != kSummary) return 0;
      DrawSummary(popup, item);
      *handled = TRUE;
      return 1;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!context || !header || header->code != UDN_DELTAPOS) return 0;
      const Length* l = LengthOfSpin(static_cast<int>(header->idFrom));
      if (!l) return 0;
      *handled = TRUE;
      return Stepped(popup, reinterpret_cast<const NMUPDOWN*>(lParam), *l);
    }
    case WM_COMMAND:
      break;
    default:
      return 0;
  }
  *handled = TRUE;
  if (!context) return 0;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == CBN_SELENDOK)
    for (const List& list : kLists)
      if (list.Id == id) return ListChanged(popup, context, list);
  if (code == EN_CHANGE)
    if (const Length* l = LengthOfEdit(id)) return LengthTyped(popup, context, *l);
  if (code == BN_CLICKED && id == kDuplex) return DuplexClicked(popup, context);
  if (code == BN_CLICKED && id == POP_ID_DEFAULT) return Default(popup, context);
  *handled = FALSE;
  return 0;
}

// The three lists are drawn and shown by the pattern (items 16 pixels
// high); their changes are the popup's own.
const Pop_Control kControls[] = {
    {kPosition, CBN_SELENDOK, POP_FIELD(nCM_Position), POP_OPTION_LIST_DRAWN},
    {kCornerType, CBN_SELENDOK, POP_FIELD(nCM_CornerType), POP_OPTION_LIST_DRAWN},
    {kImposition, CBN_SELENDOK, POP_FIELD(nCM_WithImposition), POP_OPTION_LIST_DRAWN},
    {}};

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.DispStrings = "Dlg_CropMark";
  d.HelpContext = 40002;
  d.Controls = kControls;
  d.HintWindow = Hints;
  d.Prepare = Prepare;
  d.Own = Own;
  d.OkCheck = OkCheck;
  return d;
}
const Pop_PopupDesc kDesc = MakeDesc();

// A coordinate of the picture moved 4 pixels by the sign of its axis's
// offset: toward the page's middle from the near edge for a negative
// offset, outward for a positive one, mirrored at the far edge.
int Shifted(int value, SHORT offset) {
  if (offset == 0 || value == 91) return value;
  const bool near = value == 21 || value == 47 || value == 109;
  const int step = offset < 0 ? 4 : -4;
  return near ? value + step : value - step;
}

}  // namespace

int Pop_IsPlainDecimal(LPCWSTR text) {
  if (!text) return 0;
  while (*text == u' ' || *text == u'\t') ++text;
  auto ends = [](WCHAR c) { return c == 0 || c == u'-' || c == u'.'; };
  if (*text == u'-') {
    ++text;
    if (ends(*text)) return 0;
  }
  if (*text == u'.' && ends(text[1])) return 0;
  return 1;
}

BOOL Pop_CropmarkTwoPages(const OEMDEV* s) {
  return s && (s->nDuplex == 3 || s->nDuplex == 4 || s->bLayout || s->bMusenToji) ? TRUE : FALSE;
}

int Pop_CropmarkPictureOrientation(const OEMDEV* s) {
  if (!s) return 1;
  int n = s->bNup ? s->nNup : 0;
  if (n == 7 || n == 8 || n == 9) n = 0;
  if (n > 5) return s->nOrientation;
  int r = s->nOrientation == 1 ? 1 : 2;
  if (n == 1 || n == 3) r = 3 - r;
  if (Pop_CropmarkTwoPages(s)) r = 3 - r;
  return r;
}

int Pop_CropmarkLayout(const OEMDEV* s, Pop_CropmarkMark* marks, int capacity) {
  if (!s || !marks) return 0;
  int count = 0;
  auto add = [&](int kind, int x, int y) {
    if (count < capacity)
      marks[count++] = {kind, Shifted(x, s->nCM_OffsetX), Shifted(y, s->nCM_OffsetY)};
  };
  const int r = Pop_CropmarkPictureOrientation(s);
  auto corners = [&](int k, int m) {
    if (r == 1) {
      add(1, 47, k);
      add(2, 47, m);
      add(3, 137, k);
      add(4, 137, m);
    } else {
      add(1, k, 47);
      add(2, k, 137);
      add(3, m, 47);
      add(4, m, 137);
    }
  };
  if (s->nCM_Position == 1 || s->nCM_Position == 3) {
    corners(21, 163);
    const bool second = s->nCM_WithImposition == kImpositionPage ||
                        (s->nCM_WithImposition == kImpositionAuto && s->bLayout == 1 &&
                         s->nLayoutMode >= 1 && s->nLayoutMode <= 5);
    if (Pop_CropmarkTwoPages(s) && second) corners(109, 75);
  }
  if (s->nCM_Position == 2 || s->nCM_Position == 3) {
    if (r == 1) {
      add(5, 47, 91);
      add(6, 141, 91);
    } else {
      add(5, 91, 47);
      add(6, 91, 141);
    }
  }
  return count;
}

INT_PTR CALLBACK Pop_CropmarkSettingDlgProc(HWND popup, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
