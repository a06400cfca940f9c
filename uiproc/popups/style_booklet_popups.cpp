// The "Style Setting" (116) and "Booklet Setting" (134) popups of the
// Layout page: how pages are combined on a sheet. The style popup chooses
// the pages per sheet (N-up, or a poster over 2 x 2 to 4 x 4 sheets), the
// order the pages are laid out in and the border (a frame or lines for
// N-up, a paste border for posters); the booklet popup the direction the
// booklet opens and a border line. Both show the Layout page's paper
// picture and draw their lists with pictures, 32 pixels high.
#include <cstddef>
#include <cstring>

#include "common/device_config_record.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/sheet_feed.h"
#include "common/ui_controls.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/pass_context.h"
#include "uiproc/framework/clip_test.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/page_kinds.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/popups/layout_popups.h"

namespace {

// Supplies the two popups as descriptors, tables and callbacks that Pop_RunPopup drives, while the
// settings themselves are edited in place. Lists are filled from built-in rows, and each item
// carries its row's address, from which selecting, reading and drawing all take the value.
// Choosing pages per sheet or an order has its own path: pin the old value for the paper picture,
// write the new one, check it, restore it on refusal, then unpin and refresh. The pages per sheet
// decide the layout class, so the order list must be filled again whenever they change.
constexpr int kSummary = POP_STYLE_SUMMARY;
constexpr int kNupLabel = 1022;
constexpr int kNupList = POP_STYLE_NUP;
constexpr int kNupStop = 1112;
constexpr int kPasteBorder = POP_STYLE_PASTE_BORDER;
constexpr int kOrderLabel = POP_STYLE_ORDER_LABEL;
constexpr int kOrderList = POP_STYLE_ORDER;
constexpr int kBorder = POP_STYLE_BORDER;
constexpr int kBorderList = POP_STYLE_BORDER_KIND;
constexpr int kBorderStop = 1407;
constexpr int kBookletLabel = 1586;
constexpr int kBookletList = POP_BOOKLET_ORDER;
constexpr int kBookletBorder = POP_BOOKLET_BORDER;
constexpr int kItemHeight = POP_STYLE_ITEM_HEIGHT;
constexpr int kRowTextChars = 48;

// ---- option rows ----
// The rows of a built-in list: 144 bytes (the N-up list 146, a host item
// id behind), read bytewise since a row need not be aligned.
struct Row {
  // Points into the built-in table. FillList keeps this address as item data, so the table has to
  // stay in place while a list shows it.
  const BYTE* At;
  int32_t Value;
  uint32_t Mark;
};

Cfg_OptionRow HeadOf(const BYTE* at) {
  Cfg_OptionRow head = {};
  std::memcpy(&head, at, sizeof head);
  return head;
}

// Steps by each row's own RowSize, which is how rows of 144 and 146 bytes pass through the same
// loop. It ends at an empty keyword, and also at a size smaller than the head: a size of 0 would
// otherwise repeat the same row forever. A null table gives no rows.
template <typename F>
void ForEachRow(const BYTE* rows, F each) {
  for (const BYTE* at = rows; at;) {
    const Cfg_OptionRow head = HeadOf(at);
    if (!head.Keyword[0] || head.RowSize < sizeof(Cfg_OptionRow)) break;
    each(Row{at, head.Value, head.IconFlag});
    at += head.RowSize;
  }
}

void RowText(const BYTE* at, WCHAR* text) {
  // Copies 48 characters, 96 bytes, whatever the length of the text, so the buffer must hold
  // kRowTextChars. The last place is then overwritten with 0, leaving at most 47 characters of
  // text.
  std::memcpy(text, at + sizeof(Cfg_OptionRow), kRowTextChars * sizeof(WCHAR));
  text[kRowTextChars - 1] = 0;
}

// The values 7, 8 and 9 share the nNup field with the N-up counts. The value 0 is neither kind,
// and code that asks only for N-up treats it like a poster.
bool IsPoster(int32_t value) {
  return value >= 7 && value <= 9;
}
// An N-up value: any but 0 and the posters.
bool IsNupValue(int32_t value) {
  return value != 0 && !IsPoster(value);
}

// Fills a list with the rows (skipping those skip refuses), 32 pixels per
// item and in the selection field.
template <typename Skip>
void FillList(HWND popup, int listId, const BYTE* rows, Skip skip) {
  Ui_ComboResetContent(popup, listId);
  SendDlgItemMessageW(popup, listId, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), kItemHeight);
  int index = 0;
  ForEachRow(rows, [&](const Row& row) {
    // A skipped row does not advance the index, so an item's position can differ from its row's
    // position in the table. Items therefore have to be found by value through their item data.
    if (skip(row.Value)) return;
    WCHAR text[kRowTextChars] = {};
    RowText(row.At, text);
    Ui_ComboInsertString(popup, listId, index, text);
    Ui_ComboSetItemData(popup, listId, index, reinterpret_cast<LPARAM>(row.At));
    SendDlgItemMessageW(popup, listId, CB_SETITEMHEIGHT, static_cast<WPARAM>(index), kItemHeight);
    ++index;
  });
}

// The item whose row has the value, else none.
void SelectValue(HWND popup, int listId, int32_t value) {
  const auto count = static_cast<int>(Ui_ComboGetCount(popup, listId));
  // Stays -1 when no item has the value, and setting that clears the selection. The first match
  // ends the search.
  int chosen = -1;
  for (int i = 0; i < count && chosen < 0; ++i) {
    const LRESULT data = Ui_ComboGetItemData(popup, listId, i);
    if (data != CB_ERR && data && HeadOf(reinterpret_cast<const BYTE*>(data)).Value == value)
      chosen = i;
  }
  Ui_ComboSetCurSel(popup, listId, chosen);
}

// The selected row's value; FALSE when nothing is selected.
BOOL SelectedValue(HWND popup, int listId, int32_t* value) {
  const auto selection = static_cast<int>(Ui_ComboGetCurSel(popup, listId));
  // On each failing path the caller's value is left untouched, so callers must test the result
  // before using it.
  if (selection < 0) return FALSE;
  const LRESULT data = Ui_ComboGetItemData(popup, listId, selection);
  if (data == CB_ERR || !data) return FALSE;
  *value = HeadOf(reinterpret_cast<const BYTE*>(data)).Value;
  return TRUE;
}

OEMDEV* SettingsOf(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

bool PostersOffered() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->Poster != 0;
}

// One marked poster row is enough: DrawListItem then uses the marked pictures for all poster
// items.
bool PostersMarked() {
  bool marked = false;
  ForEachRow(Cfg_GetBuiltinRows("Nup"), [&](const Row& row) {
    if (IsPoster(row.Value) && row.Mark) marked = true;
  });
  return marked;
}

// The page-order rows of the settings' layout class.
const BYTE* OrderRows() {
  // The table holds the orders of all classes; FillOrder narrows it down with OrderOfOtherClass.
  return Cfg_GetBuiltinRows("NupStyle");
}
// True means the order is left out of the list. Class 1 keeps the values 2 and 3, class 2 keeps 4
// to 7, and any other class keeps 0 and 1. For example, 5 in class 2 is neither below 4 nor above
// 7, so it stays, while in class 1 it is dropped.
bool OrderOfOtherClass(const void* context, int32_t value) {
  const int layoutClass = Ui_GetNupLayoutClass(SettingsOf(context));
  if (layoutClass == 1) return value != 2 && value != 3;
  if (layoutClass == 2) return value < 4 || value > 7;
  return value != 0 && value != 1;
}

// ---- summary picture and list items ----

void PaintSummary(HWND popup, const void* context, int pageId, const DRAWITEMSTRUCT* item) {
  Ui_PageState* state = Ui_GetPageState(context);
  const DWORD toggle = state ? state->bViewToggle : 0;
  // The toggle is off only while the picture is painted and is put back afterwards, so the popup
  // does not disturb the view chosen on the page that shares this state.
  if (state) state->bViewToggle = 0;
  Prv_PaintPane(pageId, popup, item->hDC, &item->rcItem, context, 0);
  if (state) state->bViewToggle = toggle;
}

void DrawListItem(const void* context, const DRAWITEMSTRUCT* item) {
  const int listId = static_cast<int>(item->CtlID);
  // An item id of -1 is the empty selection field, which has no row to draw. Only the focus is
  // drawn there, and for the order list not even that when the layout class is negative.
  if (static_cast<int>(item->itemID) == -1 || !item->itemData) {
    if (listId != kOrderList || Ui_GetNupLayoutClass(SettingsOf(context)) >= 0)
      Ui_DrawItemFocus(item, 0);
    return;
  }
  const OEMDEV* s = SettingsOf(context);
  if (!s) return;
  const auto* at = reinterpret_cast<const BYTE*>(item->itemData);
  const int32_t value = HeadOf(at).Value;
  WCHAR text[kRowTextChars] = {};
  RowText(at, text);
  int image = 6050, mask = 6051, cell = 0;
  switch (listId) {
    case kNupList:
      // Every poster item asks for the marks again through a walk of the table, so the picture
      // follows marks that changed after the list was filled.
      cell = Pop_StyleNupPicture(s, value, PostersMarked());
      break;
    case kOrderList:
      image = 5191;
      mask = 5190;
      cell = Pop_StyleOrderPicture(s, Ui_GetNupLayoutClass(s), value);
      // A negative cell means the layout class has no pictures; the item is left undrawn, without
      // even a background.
      if (cell < 0) return;
      break;
    case kBorderList:
      image = 1008;
      mask = 1007;
      // The border picture follows the orientation of the sheet, which can differ from that of the
      // document.
      cell = Pop_StyleBorderPicture(
          Ui_GetSheetOrientationAlt(Ui_GetDeviceConfig(), s->nOrientation, s), value);
      break;
    default:
      break;
  }
  // The background goes first because it would cover the picture, and the focus last so that it
  // stays on top of both.
  Ui_FillItemBackground(item, 0);
  Ui_DrawBitmapItem32(item, image, mask, cell, text);
  if (item->itemState & ODS_FOCUS) Ui_DrawItemFocus(item, 0);
}

// Decides both measuring and drawing, so an owner-drawn list missing here would get neither its
// height nor its content.
bool IsDrawnList(int id) {
  return id == kNupList || id == kOrderList || id == kBorderList || id == kBookletList;
}

// The messages both popups answer themselves: item heights and drawing.
INT_PTR DrawMessages(HWND popup, UINT message, LPARAM lParam, int pageId, BOOL* handled) {
  // Answered before the context is looked up, because Windows can ask for item heights before
  // WM_INITDIALOG has run.
  if (message == WM_MEASUREITEM) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!item || !IsDrawnList(static_cast<int>(item->CtlID))) return 0;
    item->itemHeight = kItemHeight;
    *handled = TRUE;
    return 1;
  }
  if (message != WM_DRAWITEM) return 0;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  const void* context = Pop_Context(popup);
  // Drawing needs the settings, so without a context the message is reported as not handled.
  if (!item || !context) return 0;
  const int id = static_cast<int>(item->CtlID);
  *handled = TRUE;
  if (id == kSummary) {
    PaintSummary(popup, context, pageId, item);
    return 1;
  }
  // Only the style popup has these two stop icons; the page id keeps the branch away from the
  // booklet popup.
  if (pageId == POP_STYLE_TEMPLATE && (id == kNupStop || id == kBorderStop)) {
    UiKit_PlaceStopIcon(popup, id, item, UiKit_GetStopIconTable());
    return 1;
  }
  if (IsDrawnList(id)) {
    DrawListItem(context, item);
    return 1;
  }
  *handled = FALSE;
  return 0;
}

// ---- Style Setting ----

const int32_t kStyleHelp[] = {1112, 2230, 1022, 2230, 1025, 2230, 1580, 2240, 1404, 2210, 1405,
                              2210, 1407, 2220, 1837, 2220, 1578, 2220, 1235, -1, 1069, -1, 1032,
                              POP_HELP_DEFAULT, 0, 0,
                              // may not change settings
                              1235, 1022, 1025, 1580, 1404, 1405, 1837, 1578, 1032, 0};

const Pop_ClipItem kStyleClip[] = {{kNupLabel, UI_CLIP_STATIC, nullptr},
                                   {kNupList, UI_CLIP_COMBO_ITEMS, u"Nup Combo"},
                                   {kPasteBorder, UI_CLIP_BUTTON, nullptr},
                                   {kOrderLabel, UI_CLIP_STATIC, nullptr},
                                   {kOrderList, UI_CLIP_COMBO_ITEMS, u"NupStyle Combo"},
                                   {kBorder, UI_CLIP_BUTTON, nullptr},
                                   {kBorderList, UI_CLIP_COMBO_ITEMS, u"BorderLine Combo"},
                                   {IDOK, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {IDCANCEL, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_DEFAULT, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {POP_ID_HELP, UI_CLIP_PUSH_BUTTON, nullptr},
                                   {}};

// The style popup's own hint window.
HWND g_styleHints = nullptr;

// The window is kept in one variable for the whole module, set by PrepareStyle and cleared on
// WM_DESTROY, so only one style popup can be open at a time.
HWND StyleHints(HWND, const void*) {
  return g_styleHints;
}

void FillNup(HWND popup, const void*) {
  // Looked up once before the walk, since the answer is the same for each row.
  const bool posters = PostersOffered();
  FillList(popup, kNupList, Cfg_GetBuiltinRows("Nup"),
           [&](int32_t value) { return IsPoster(value) && !posters; });
}
void FillOrder(HWND popup, const void* context) {
  // The filter depends on the layout class of the current settings, so a list filled before a
  // change of nNup may offer the wrong orders.
  FillList(popup, kOrderList, OrderRows(),
           [&](int32_t value) { return OrderOfOtherClass(context, value); });
}
void FillBorder(HWND popup, const void*) {
  FillList(popup, kBorderList, Cfg_GetBuiltinRows("BorderLine"), [](int32_t) { return false; });
}

void SelectNup(HWND popup, const void* context) {
  if (const OEMDEV* s = SettingsOf(context)) SelectValue(popup, kNupList, s->nNup);
}
void SelectOrder(HWND popup, const void* context) {
  if (const OEMDEV* s = SettingsOf(context)) SelectValue(popup, kOrderList, s->nPageLayout);
}
void SelectBorder(HWND popup, const void* context) {
  if (const OEMDEV* s = SettingsOf(context)) SelectValue(popup, kBorderList, s->bPageBorder);
}

// Returns 0 and changes nothing when no item is selected, which is how StyleOk recognises a
// missing choice. ReadOrder and ReadBorder follow the same rule.
int ReadNup(HWND popup, const void* context) {
  OEMDEV* s = SettingsOf(context);
  int32_t value = 0;
  if (!s || !SelectedValue(popup, kNupList, &value)) return 0;
  s->nNup = static_cast<BYTE>(value);
  // Derived from the nNup just written, so the two lines cannot change places. Whoever restores
  // nNup must restore this field as well.
  s->byPosterPages = static_cast<BYTE>(Ui_GetPosterFactor(s));
  return 1;
}
int ReadOrder(HWND popup, const void* context) {
  OEMDEV* s = SettingsOf(context);
  int32_t value = 0;
  if (!s || !SelectedValue(popup, kOrderList, &value)) return 0;
  s->nPageLayout = static_cast<BYTE>(value);
  return 1;
}
int ReadBorder(HWND popup, const void* context) {
  OEMDEV* s = SettingsOf(context);
  int32_t value = 0;
  if (!s || !SelectedValue(popup, kBorderList, &value)) return 0;
  s->bPageBorder = static_cast<BYTE>(value);
  return 1;
}

// N-up shows the order and the border; a poster its paste border. The
// lists are filled again, the order's class may have changed.
void UpdateStyleControls(HWND popup, const void* context) {
  const OEMDEV* s = SettingsOf(context);
  if (!s) return;
  // The value 0 also counts as not N-up here, so it shows the paste border and hides the order and
  // the border.
  const bool nup = IsNupValue(s->nNup);
  Ui_ShowControl(popup, kPasteBorder, nup ? FALSE : TRUE);
  for (int id : {kOrderLabel, kOrderList, kBorder, kBorderList})
    Ui_ShowControl(popup, id, nup ? TRUE : FALSE);
  // For a poster the list is hidden, so its enabled state does not matter and is left alone.
  if (nup) Ui_EnableControl(popup, kBorderList, s->bNupBorder_ui ? TRUE : FALSE);
  // Filling empties a list and loses its selection, so each fill is followed by its select. The
  // border list is not filled again because its rows do not depend on the settings.
  FillNup(popup, context);
  SelectNup(popup, context);
  FillOrder(popup, context);
  SelectOrder(popup, context);
}

// The paper picture keeps a value while the check of its change runs.
struct Pin {
  // Stays -1 when no pin field matched, and Unpin then does nothing.
  int Index = -1;
};
// Finds the pin by the setting's offset in OEMDEV and accepts only fields of one byte, because a
// single byte is all it stores. A setting without such a field, or a missing page state, gives an
// empty pin, which callers may pass to Unpin unchecked.
Pin PinOld(const void* context, size_t offset, BYTE old) {
  Ui_PageState* state = Ui_GetPageState(context);
  const Ui_PaperPinField* fields = Ui_GetPaperPinFields();
  Pin pin;
  for (int i = 0; state && fields && i < UI_PAPER_PINS; ++i)
    if (fields[i].Offset == offset && fields[i].Size == 1) {
      // The whole value is cleared first so that no bytes of an earlier pin remain behind the one
      // byte set next.
      std::memset(state->PaperPins[i].Value, 0, sizeof state->PaperPins[i].Value);
      state->PaperPins[i].Value[0] = old;
      state->PaperPins[i].Set = 1;
      pin.Index = i;
      break;
    }
  return pin;
}
void Unpin(const void* context, const Pin& pin) {
  // Only the flag is cleared; the stored value stays but no longer counts.
  if (Ui_PageState* state = Ui_GetPageState(context); state && pin.Index >= 0)
    state->PaperPins[pin.Index].Set = 0;
}

INT_PTR NupChosen(HWND popup, const void* context) {
  OEMDEV* s = SettingsOf(context);
  if (!s) return 1;
  // Three values are saved because the choice touches three: ReadNup writes the pages per sheet
  // and the poster pages, and the normalizer may change the order.
  const BYTE oldNup = s->nNup;
  const BYTE oldPosters = s->byPosterPages;
  const BYTE oldLayout = s->nPageLayout;
  const Pin nupPin = PinOld(context, offsetof(OEMDEV, nNup), oldNup);
  const Pin layoutPin = PinOld(context, offsetof(OEMDEV, nPageLayout), oldLayout);
  ReadNup(popup, context);
  // The new count may belong to another layout class in which the old order does not exist, so the
  // order is fitted before the engine checks the combination.
  UiKit_CtxNormalizeNupOrder(context);
  if (Tab_IsRefusal(DoConstraints(0, popup, g_styleHints, kNupList, -1, 0))) {
    s->nNup = oldNup;
    s->byPosterPages = oldPosters;
    s->nPageLayout = oldLayout;
    SelectNup(popup, context);
    // With the old count back, the layout class may have changed back too, so the order list is
    // filled again before the old order is looked up in it.
    FillOrder(popup, context);
    SelectOrder(popup, context);
  }
  // Released on both paths before the pane is repainted; a pin left set would keep the picture on
  // the old value.
  Unpin(context, nupPin);
  Unpin(context, layoutPin);
  DispHintControl(popup, context, POP_STYLE_TEMPLATE);
  // Tests the value that survived the check, so a refused choice skips the adjustments. The order
  // is normalized once more after the feed code, and the binding position last.
  if (s->nNup != oldNup) {
    UiKit_CtxNormalizeFeedCode(context);
    UiKit_CtxNormalizeNupOrder(context);
    UiKit_CtxNormalizeBindingPosition(context);
  }
  UpdateStyleControls(popup, context);
  Prv_InvalidatePane(popup);
  return 1;
}

// Follows NupChosen with a single value to save and nothing to normalize. If nothing is selected,
// the stored order stays and is checked as it is.
INT_PTR OrderChosen(HWND popup, const void* context) {
  OEMDEV* s = SettingsOf(context);
  if (!s) return 1;
  const BYTE old = s->nPageLayout;
  const Pin pin = PinOld(context, offsetof(OEMDEV, nPageLayout), old);
  ReadOrder(popup, context);
  if (Tab_IsRefusal(DoConstraints(0, popup, g_styleHints, kOrderList, -1, 0))) {
    s->nPageLayout = old;
    SelectOrder(popup, context);
  }
  // Has to come before the repaint below, for the same reason as in NupChosen.
  Unpin(context, pin);
  DispHintControl(popup, context, POP_STYLE_TEMPLATE);
  UpdateStyleControls(popup, context);
  Prv_InvalidatePane(popup);
  return 1;
}

void PrepareStyle(HWND popup, const void* context) {
  // Created before any list is used, because the checks in NupChosen and OrderChosen report to
  // this window.
  g_styleHints = CreateToolWnd(popup);
  UiKit_StoreStopIconRects(popup, UiKit_GetStopIconTable());
  FillNup(popup, context);
  FillOrder(popup, context);
  // The one place where the border list is filled; later refreshes only show, hide or enable it.
  FillBorder(popup, context);
  // A stored order that does not fit the layout class would find no item, so it is fitted before
  // the selection is made.
  UiKit_CtxNormalizeNupOrder(context);
  SelectOrder(popup, context);
  SelectBorder(popup, context);
  // Also makes the first selection in the N-up list, which is only filled above.
  UpdateStyleControls(popup, context);
}

INT_PTR StyleOwn(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  if (message == WM_DESTROY) {
    // Handled is left alone, so the message is not claimed as answered here.
    g_styleHints = nullptr;
    return 0;
  }
  // The N-up and order lists are answered here rather than through the control table because their
  // checks need pins and a restore. The border list is left unhandled, as kStyleControls has an
  // entry for it.
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELENDOK) {
    const void* context = Pop_Context(popup);
    if (!context) return 0;
    if (LOWORD(wParam) == kNupList) {
      *handled = TRUE;
      return NupChosen(popup, context);
    }
    if (LOWORD(wParam) == kOrderList) {
      *handled = TRUE;
      return OrderChosen(popup, context);
    }
    return 0;
  }
  return DrawMessages(popup, message, lParam, POP_STYLE_TEMPLATE, handled);
}

// OK reads the lists that matter for the kind chosen; one with nothing
// selected keeps the popup open on it. The kind of border line is read only
// with the border line ticked: unticked, its list is disabled and may show
// nothing (the model's default kind is none of its items), and the user
// could not close the popup.
BOOL StyleOk(HWND popup, const void* context) {
  const OEMDEV* s = SettingsOf(context);
  if (!s) return TRUE;
  int failed = 0;
  // Read first because the branches below depend on the new value of nNup.
  if (!ReadNup(popup, context)) {
    failed = kNupList;
  } else if (IsNupValue(s->nNup)) {
    // Take an N-up value with the border ticked but no kind selected: the order is read and
    // stored, ReadBorder returns 0, and the focus goes to the list of kinds. The tick itself is
    // stored only when all the needed reads succeeded.
    const bool border = IsDlgButtonChecked(popup, kBorder) == BST_CHECKED;
    if (!ReadOrder(popup, context))
      failed = kOrderList;
    else if (border && !ReadBorder(popup, context))
      failed = kBorderList;
    else
      SettingsOf(context)->bNupBorder_ui = IsDlgButtonChecked(popup, kBorder) == BST_CHECKED;
  } else {
    // Reached for posters and for 0. The order and border lists are hidden then, so their state is
    // neither read nor required.
    SettingsOf(context)->nPosterMarginLine = IsDlgButtonChecked(popup, kPasteBorder) == BST_CHECKED;
  }
  if (!failed) return TRUE;
  Ui_FocusControl(popup, failed);
  SetWindowLongPtrW(popup, DWLP_MSGRESULT, 1);
  return FALSE;
}

// Default has taken the model's pages per sheet and order: the feed code
// and the order are brought into line before they are shown.
bool g_styleDefaulted = false;

// Receives only the two settings blocks, while the normalizers need the context. The flag
// therefore leaves that work to the next StyleRefresh.
void StyleDefaults(OEMDEV* s, const OEMDEV* d) {
  s->nNup = d->nNup;
  // Computed from the default just copied instead of being taken from the defaults, so it always
  // matches nNup.
  s->byPosterPages = static_cast<BYTE>(Ui_GetPosterFactor(s));
  s->nPageLayout = d->nPageLayout;
  g_styleDefaulted = true;
}

void StyleRefresh(HWND popup, const void* context) {
  if (g_styleDefaulted) {
    // Cleared before the work so that later refreshes do not normalize again without a new
    // default.
    g_styleDefaulted = false;
    UiKit_CtxNormalizeFeedCode(context);
    UiKit_CtxNormalizeNupOrder(context);
  }
  UpdateStyleControls(popup, context);
}

// The N-up and order lists are absent because StyleOwn answers them. The border list has no fill
// function here, since PrepareStyle fills it.
const Pop_Control kStyleControls[] = {
    {kBorderList, CBN_SELENDOK, POP_FIELD(bPageBorder), POP_CUSTOM, nullptr, SelectBorder,
     ReadBorder},
    {kBorder, BN_CLICKED, POP_FIELD(bNupBorder_ui), POP_CHECK_BOX},
    {kPasteBorder, BN_CLICKED, POP_FIELD(nPosterMarginLine), POP_CHECK_BOX},
    {}};

// The descriptor starts zeroed, so callbacks that are not assigned stay null.
Pop_PopupDesc MakeStyle() {
  Pop_PopupDesc d = {};
  d.TemplateId = POP_STYLE_TEMPLATE;
  d.HelpTable = kStyleHelp;
  d.DispStrings = "Dlg_SetNupStyle";
  d.HelpContext = 2200;
  d.ClipBanner = u"Combination Details Dialog";
  d.ClipItems = kStyleClip;
  d.Controls = kStyleControls;
  d.Flags = POP_PREVIEW;
  d.HintWindow = StyleHints;
  d.Prepare = PrepareStyle;
  d.Own = StyleOwn;
  d.OkCheck = StyleOk;
  d.Default = StyleDefaults;
  d.Refresh = StyleRefresh;
  return d;
}
const Pop_PopupDesc kStyle = MakeStyle();

// ---- Booklet Setting ----

const int32_t kBookletHelp[] = {1235, -1, 1608, 2810, 1586, 2810, 1590, 2810, 1406, 2820, 1069, -1,
                                1032, POP_HELP_DEFAULT, 0, 0,
                                // may not change settings
                                1235, 1586, 1590, 1406, 1032, 0};

const Pop_ClipItem kBookletClip[] = {{kBookletLabel, UI_CLIP_STATIC, nullptr},
                                     {kBookletList, UI_CLIP_COMBO_ITEMS, u"BookletBinding Combo"},
                                     {kBookletBorder, UI_CLIP_BUTTON, nullptr},
                                     {IDOK, UI_CLIP_PUSH_BUTTON, nullptr},
                                     {IDCANCEL, UI_CLIP_PUSH_BUTTON, nullptr},
                                     {POP_ID_DEFAULT, UI_CLIP_PUSH_BUTTON, nullptr},
                                     {POP_ID_HELP, UI_CLIP_PUSH_BUTTON, nullptr},
                                     {}};

// The booklet popup creates no hint window of its own and reports to that of the Layout page,
// unlike the style popup.
HWND LayoutHints(HWND, const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_LAYOUT);
}

// The directions of the document's orientation, the stored one brought
// into line with it.
void FillBooklet(HWND popup, const void* context) {
  const OEMDEV* s = SettingsOf(context);
  // Missing settings count as not portrait and give the landscape rows.
  const bool portrait = s && s->nOrientation == 1;
  FillList(popup, kBookletList,
           Cfg_GetBuiltinRows(portrait ? "BookletBinding_Port" : "BookletBinding_Land"),
           [](int32_t) { return false; });
  // The portrait and landscape tables can differ in their values, so the stored direction is
  // fitted before SelectBooklet searches for it; otherwise the list could show nothing.
  UiKit_CtxNormalizeBindingEdge(context);
}
void SelectBooklet(HWND popup, const void* context) {
  if (const OEMDEV* s = SettingsOf(context)) SelectValue(popup, kBookletList, s->nBookletOrder);
}
int ReadBooklet(HWND popup, const void* context) {
  OEMDEV* s = SettingsOf(context);
  int32_t value = 0;
  if (!s || !SelectedValue(popup, kBookletList, &value)) return 0;
  s->nBookletOrder = static_cast<BYTE>(value);
  return 1;
}
// Gives the normalizer the signature the control table expects; the popup's handle is not needed.
void NormaliseBooklet(HWND, const void* context) {
  UiKit_CtxNormalizeBindingEdge(context);
}

INT_PTR BookletOwn(HWND popup, UINT message, WPARAM, LPARAM lParam, BOOL* handled) {
  // The page id goes on to the painting of the picture. Because it is not the style template's,
  // the stop icon branch is passed over.
  return DrawMessages(popup, message, lParam, 101, handled);
}

BOOL BookletOk(HWND popup, const void* context) {
  // With no direction selected, the border is not stored either, and the focus moves to the list
  // that needs a choice.
  if (!ReadBooklet(popup, context)) {
    Ui_FocusControl(popup, kBookletList);
    return FALSE;
  }
  if (OEMDEV* s = SettingsOf(context))
    s->bBookletBorder = IsDlgButtonChecked(popup, kBookletBorder) == BST_CHECKED ? 1 : 0;
  return TRUE;
}

void BookletRefresh(HWND popup, const void* context) {
  // The direction is normalized first, as the selection shows whatever value is stored at that
  // moment.
  UiKit_CtxNormalizeBindingEdge(context);
  SelectBooklet(popup, context);
}

// Here the list carries its fill, select, read and normalize functions itself, so unlike the style
// popup no separate handler is needed for its choice.
const Pop_Control kBookletControls[] = {
    {kBookletList, CBN_SELENDOK, POP_FIELD(nBookletOrder), POP_CUSTOM, FillBooklet, SelectBooklet,
     ReadBooklet, NormaliseBooklet},
    {kBookletBorder, BN_CLICKED, POP_FIELD(bBookletBorder), POP_CHECK_BOX},
    {}};

Pop_PopupDesc MakeBooklet() {
  Pop_PopupDesc d = {};
  d.TemplateId = POP_BOOKLET_TEMPLATE;
  d.HelpTable = kBookletHelp;
  d.DispStrings = "Dlg_SetBookletStyle";
  d.HelpContext = 2800;
  d.ClipBanner = u"Combination Details Dialog";
  d.ClipItems = kBookletClip;
  d.Controls = kBookletControls;
  d.Flags = POP_NO_COMMON_HOOK | POP_PREVIEW;
  d.HintWindow = LayoutHints;
  d.Own = BookletOwn;
  d.OkCheck = BookletOk;
  d.Refresh = BookletRefresh;
  return d;
}
const Pop_PopupDesc kBooklet = MakeBooklet();

}  // namespace

int Pop_StyleNupPicture(const OEMDEV* settings, int32_t value, bool postersMarked) {
  // Pictures come in pairs, portrait first. Missing settings use the second of the pair.
  const int o = settings && settings->nOrientation == 1 ? 0 : 1;
  // The values 1 to 5 give the cells 2 to 11; for example, 3 in landscape is 1 + 6 = 7.
  if (value >= 1 && value <= 5) return o + 2 * value;
  // Unmarked posters use the cells 16 to 21 and marked ones 22 to 27. For example, 8 in portrait
  // gives 0 + 16 + 2 = 18, and 6 more, 24, when marked.
  if (IsPoster(value)) return (postersMarked ? o + 6 : o) + 16 + 2 * (value - 7);
  return 0;
}

int Pop_StyleOrderPicture(const OEMDEV* settings, int layoutClass, int32_t value) {
  switch (layoutClass) {
    case 0:
      // A value that does not belong to the class falls back to cell 0, here and in the other
      // classes.
      return value == 0 ? 1 : value == 1 ? 3 : 0;
    case 1:
      return value == 3 ? 2 : 0;
    case 2: {
      // A poster or missing settings count as 0, which is in neither group below, so the second
      // picture of each pair is taken.
      const int nup = settings && !IsPoster(settings->nNup) ? settings->nNup : 0;
      const bool portrait = settings && settings->nOrientation == 1;
      // Chooses within the pair of pictures for each order. For example, with nNup 2 and the value
      // 5, portrait gives cell 8 and landscape cell 9.
      const bool first = portrait ? (nup == 2 || nup == 4 || nup == 5) : (nup == 1 || nup == 3);
      switch (value) {
        case 4:
          return first ? 4 : 5;
        case 5:
          return first ? 8 : 9;
        case 6:
          return first ? 6 : 7;
        case 7:
          return first ? 10 : 11;
      }
      return 0;
    }
  }
  // An unknown layout class has no picture, and DrawListItem takes the negative result as a sign
  // to draw nothing.
  return -1;
}

// Adds 1 for any sheet orientation but 1, and 2 for any kind but 1, giving the cells 0 to 3. For
// example, orientation 2 with kind 1 gives 1, and with kind 2 it gives 3.
int Pop_StyleBorderPicture(int sheetOrientation, int32_t value) {
  return (sheetOrientation != 1 ? 1 : 0) + (value != 1 ? 2 : 0);
}

// Adds nothing but the descriptor; the message handling is shared with the booklet popup through
// Pop_RunPopup, which calls back into the functions above.
INT_PTR CALLBACK Pop_StyleSettingDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  return Pop_RunPopup(kStyle, popup, message, wParam, lParam);
}

INT_PTR CALLBACK Pop_BookletSettingDlgProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  return Pop_RunPopup(kBooklet, popup, message, wParam, lParam);
}
