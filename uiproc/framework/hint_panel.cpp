#include "uiproc/framework/hint_panel.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/device_config.h"
#include "common/mytab_record.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/safe_format.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_resource.h"
#include "uiproc/framework/file_name_lists.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/preview_drawing.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/text_utils.h"
#include "uiproc/framework/ui_tables.h"
#include "uiproc/framework/upper_services.h"

namespace {

constexpr int32_t kType2 = 2;

// Controls the context hints read or write.
constexpr int kUserSettingText = 2229;
constexpr int kColourNoteText = 3453;
constexpr int kCustomPaperName = 1553;
constexpr int kOverlayFormList = 1563;
constexpr int kOverlayFileName = 1572;
constexpr int kEasySetName = 1901;

// Popup mode bits of the page state that the Basics page sets before it
// opens "User Setting".
constexpr DWORD kPopupForOutputMethod3 = 8;
constexpr DWORD kPopupForOtherMethod = 16;

// The Configure page's hint after the printer was asked and did not answer.
constexpr int kDeviceSilentHint = 305;
// The Auto Tray page's hint (that of the Each Tray page speaks of its list).
constexpr int kAutoTrayHint = 61;

// Context-hint capacities other than UI_HINT_CONTEXT_CHARS.
constexpr int kUserSettingHintChars = 350;
constexpr int kLongHintChars = 500;
constexpr int kJoinedMessageChars = 290;

// Page ids and the hint groups their panels show.
int HintGroupOf(int pageId) {
  switch (pageId) {
    case 100:
      return 200;
    case 101:
      return 201;
    case 110:
      return 202;
    case 2288:
      return 203;
    case 104:
      return 204;
    case 105:
      return 205;
    case 187:
      return 206;
    case 156:
      return 207;
    case 157:
      return 208;
    default:
      return pageId;
  }
}

UiKit_HintTableRow* FindHintRow(int dialogId) {
  for (UiKit_HintTableRow* row = UiKit_GetHintTable(); row->DialogId; ++row)
    if (row->DialogId == dialogId) return row;
  return nullptr;
}

// A pool slot's text as it stands (its "\n" pairs left for the control).

std::u16string HintText(int slot) {
  return Ui_GetPoolSlotText(Ui_GetHintPool(), slot);
}

// The long HintStr text, kept in its own block.
std::u16string HintLongText() {
  HGLOBAL block = Ui_GetHintLongText();
  const auto* text = block ? static_cast<const WCHAR*>(GlobalLock(block)) : nullptr;
  if (!text) return std::u16string();
  const size_t chars = GlobalSize(block) / sizeof(WCHAR);
  size_t n = 0;
  while (n < chars && text[n]) ++n;
  std::u16string copy(text, n);
  GlobalUnlock(block);
  return copy;
}

// Builds the context hint into the panel buffer, line by line.
class ContextHint {
 public:
  explicit ContextHint(WCHAR* panel) : panel_(panel) {}
  // A slot that counts even when its text is empty.
  void Always(int slot, int capacity = UI_HINT_CONTEXT_CHARS) {
    UiKit_AppendLine(panel_, capacity, HintText(slot).c_str());
    found_ = 1;
  }
  // A slot that counts only when it holds a text.
  void IfText(const std::u16string& text, int capacity = UI_HINT_CONTEXT_CHARS) {
    if (text.empty()) return;
    UiKit_AppendLine(panel_, capacity, text.c_str());
    found_ = 1;
  }
  void IfTextSlot(int slot) { IfText(HintText(slot)); }
  // A hint shown in a control of its own, not in the panel.
  void InControl(HWND dialog, int controlId, int slot) {
    const std::u16string text = HintText(slot);
    if (text.empty()) return;
    UiKit_SetControlTextEx(dialog, controlId, text.c_str(), UI_HINT_CONTROL_TEXT_BYTES);
    found_ = 1;
  }
  int found() const { return found_; }

 private:
  WCHAR* panel_;
  int found_ = 0;
};

std::u16string ControlText(HWND dialog, int controlId, int chars) {
  std::vector<WCHAR> text(static_cast<size_t>(chars) + 1, 0);
  GetDlgItemTextW(dialog, controlId, text.data(), chars + 1);
  return std::u16string(text.data());
}

int32_t ConfigSwitch(int32_t Cfg_DeviceConfig::*field) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config ? config->*field : 0;
}

void UserSettingHint(const void* context, ContextHint& hint) {
  const Ui_PageState* state = Ui_GetPageState(context);
  if (!state) {
    hint.Always(57);
  } else if (state->dwPopupModeBits & kPopupForOutputMethod3) {
    hint.Always(56);
  } else if (!(state->dwPopupModeBits & kPopupForOtherMethod)) {
    hint.Always(58);
  } else {
    hint.Always(57);
  }
}

void EditEasySetHint(HWND dialog, const void* context, ContextHint& hint) {
  EasySet_PresetMarks marks{};
  if (!Ui_SelectedPresetMarks(dialog, &marks)) return;
  WCHAR printer[MAX_PATH] = {};
  Ui_GetPrinterName(Ui_GetPrinterHandle(context), printer, MAX_PATH);
  const bool admin = Ui_CanAdministerPrinter(printer) != 0;
  const bool nameEmpty = ControlText(dialog, kEasySetName, 31).empty();
  for (int slot :
       UiKit_EasySetHintSlots(admin, marks.Installed != 0, marks.Shared != 0,
                              ConfigSwitch(&Cfg_DeviceConfig::Dlg_EasySet) == kType2, nameEmpty))
    hint.Always(slot);
}

void FinishHint(const void* context, ContextHint& hint) {
  const OEMDEV* o = Ui_GetPrivateDevMode(context);
  if (!o) return;
  const bool foldBooklet = o->nFoldingMode == 13 || o->nFoldingMode == 14;
  if (o->bCrease == 1 && o->bFolding == 1 && foldBooklet) hint.IfTextSlot(320);
  if (o->bCrease && (o->bCenterStapleFold || (o->bFolding && o->nFoldingMode == 15)))
    hint.IfTextSlot(321);
  if (o->bSlit && o->bFolding && foldBooklet) hint.IfTextSlot(319);
}

void OverlayFileHint(HWND dialog, ContextHint& hint) {
  const std::u16string name = ControlText(dialog, kOverlayFileName, MAX_PATH - 1);
  if (name.empty()) {
    hint.Always(202);
  } else if (ConfigSwitch(&Cfg_DeviceConfig::PrinterOverlay_FileName) == kType2 &&
             !Ui_IsValid83FileName(name.c_str())) {
    hint.Always(203);
  } else if (!Ui_IsFormFileNameUnique(dialog)) {
    hint.Always(204);
  }
}

void SecurePrintHint(const void* context, ContextHint& hint) {
  if (ConfigSwitch(&Cfg_DeviceConfig::FixSecurePrint) != 1) return;
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  if (block && block->nFixSecurePrint == 1 && block->nPopupUserSettingDlg == 0)
    hint.IfTextSlot(285);
}

// Moves a control to rect, repainting.
void MoveControl(HWND dialog, int controlId, const RECT& rect) {
  HWND control = GetDlgItem(dialog, controlId);
  if (control)
    MoveWindow(control, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

// A dialog without a row keeps its panel where the template put it: it is
// hidden and shown instead of moved.
void ShowPanelControls(HWND dialog, int command) {
  for (int id : {UI_HINT_EDIT_CONTROL, UI_HINT_ICON_CONTROL})
    if (HWND control = GetDlgItem(dialog, id)) ShowWindow(control, command);
}

// The layout of the id's row, recorded, locked for the length of a call.
class LockedLayout {
 public:
  LockedLayout(HWND dialog, const void* context, int dialogId)
      : block_(UiKit_FindHintLayout(context, dialogId)),
        layout_(block_ ? static_cast<UiKit_HintPanelLayout*>(GlobalLock(block_)) : nullptr) {
    if (layout_) UiKit_InitHintLayout(layout_, dialog);
  }
  ~LockedLayout() {
    if (layout_) GlobalUnlock(block_);
  }
  LockedLayout(const LockedLayout&) = delete;
  LockedLayout& operator=(const LockedLayout&) = delete;
  const UiKit_HintPanelLayout* get() const { return layout_; }

 private:
  HGLOBAL block_;
  UiKit_HintPanelLayout* layout_;
};

// Appends the HintStr text of each slot the row holds. False when the
// blocks cannot be read.
// Whether a panel text holds nothing but blanks and line breaks.
bool IsBlank(const WCHAR* text) {
  for (; *text; ++text)
    if (*text != u' ' && *text != u'\r' && *text != u'\n' && *text != u'\t') return false;
  return true;
}

bool AppendRowHints(const UiKit_HintTableRow& row, WCHAR* panel) {
  Ui_LockedPool slots(row.hSlots);
  Ui_LockedPool pool(Ui_GetHintPool());
  if (!slots.get() || !pool.get()) return false;
  const auto* numbers = reinterpret_cast<const uint32_t*>(slots.get());
  const DWORD count = row.Count < UI_HINT_SLOTS ? row.Count : UI_HINT_SLOTS;
  for (DWORD i = 0; i < count && numbers[i] != 0; ++i) {
    const int slot = static_cast<int>(numbers[i]);
    const std::u16string text(Ui_PoolSlot(pool.get(), slot),
                              static_cast<size_t>(Ui_GetPoolTextLength(pool.get(), slot)));
    UiKit_AppendLine(panel, UI_HINT_PANEL_CHARS, text.c_str());
  }
  return true;
}

}  // namespace

std::vector<int> UiKit_EasySetHintSlots(bool canAdminister, bool installed, bool shared,
                                        bool easySetType2, bool nameEmpty) {
  std::vector<int> slots;
  if (canAdminister && installed)
    slots.push_back(33);
  else if (!canAdminister && (installed || shared))
    slots.push_back(34);
  else if (easySetType2 && !nameEmpty)
    slots.push_back(36);
  if (nameEmpty) slots.push_back(35);
  return slots;
}

DLLEXPORT DWORD WINAPI DispHintControl(HWND dialog, const void* context, int dialogId) {
  UiKit_ShowHintPanel(dialog, context, dialogId, TRUE);
  return 0;
}

void UiKit_ShowHintPanel(HWND dialog, const void* context, int dialogId, BOOL overrideFlag) {
  if (overrideFlag && context) {
    const Ui_PageState* state = Ui_GetPageState(context);
    const auto* myTab = state ? static_cast<const Tab_MyTabRecord*>(state->pMyTabRecord) : nullptr;
    if (myTab && (myTab->Marker != 0 || myTab->hChild == dialog)) return;
  }
  const int groupId = HintGroupOf(dialogId);
  std::vector<WCHAR> panel(UI_HINT_PANEL_CHARS, 0);
  const int contextHint = UiKit_GetDialogHintText(dialog, context, groupId, panel.data());

  int rowId = groupId;
  if (rowId == 2225) {
    rowId = 210;
  } else if (rowId == 2516 || rowId == 2517) {
    rowId = ConfigSwitch(&Cfg_DeviceConfig::PrinterOverlay_MgrType) == kType2 ? 194 : 127;
  }
  const UiKit_HintTableRow* row = FindHintRow(rowId);
  if (row && row->Active) {
    if (!AppendRowHints(*row, panel.data())) {
      UiKit_HideHintPanel(dialog, context, rowId);
      return;
    }
  } else if (contextHint) {
    if (groupId == 132 || groupId == 3356)
      UiKit_SetControlTextEx(dialog, kUserSettingText, HintText(55).c_str(),
                             UI_HINT_CONTROL_TEXT_BYTES);
  } else {
    UiKit_HideHintPanel(dialog, context, rowId);
    return;
  }
  // Hints whose texts the model leaves empty are nothing to show: the icon
  // never stands alone. The dialogs whose hint has a control of its own
  // keep their panel.
  const bool ownControl = groupId == 132 || groupId == 3356 || groupId == 230 || groupId == 231;
  if (!ownControl && IsBlank(panel.data())) {
    UiKit_HideHintPanel(dialog, context, rowId);
    return;
  }
  UiKit_PlaceHintPanel(dialog, context, rowId);
  UiKit_SetControlTextEx(dialog, UI_HINT_EDIT_CONTROL, panel.data(), UI_HINT_CONTROL_TEXT_BYTES);
}

int UiKit_GetDialogHintText(HWND dialog, const void* context, int dialogId, WCHAR* panel) {
  if (!panel) return 0;
  ContextHint hint(panel);
  switch (dialogId) {
    case 102:
    case 177:
      hint.IfTextSlot(304);
      break;
    case 207: {
      const Ui_PageState* state = Ui_GetPageState(context);
      if (state && state->bDeviceSilent) hint.IfTextSlot(kDeviceSilentHint);
      hint.IfTextSlot(304);
      break;
    }
    case 112: {
      const OEMDEV* o = Ui_GetPrivateDevMode(context);
      if (o && o->bNup && (o->bFrontCover || o->bBackCover)) hint.Always(130);
      break;
    }
    case 132:
    case 3356:
      UserSettingHint(context, hint);
      break;
    case 151:
    case 226:
    case 3312:
      hint.IfTextSlot(306);
      break;
    case 168:
      EditEasySetHint(dialog, context, hint);
      break;
    case 199:
      hint.Always(54, kUserSettingHintChars);
      hint.Always(55, kUserSettingHintChars);
      break;
    case 202:
      FinishHint(context, hint);
      break;
    case 210: {
      const Ui_PageState* state = Ui_GetPageState(context);
      if (state && state->nCustomPaperCount >= 1) {
        const std::u16string name = ControlText(dialog, kCustomPaperName, 35);
        if (name.empty() || UiKit_IsAllBlanks(name.c_str(), static_cast<int>(name.size())))
          hint.Always(291);
      }
      break;
    }
    case 221:
      hint.IfText(HintLongText(), kLongHintChars);
      break;
    case 228:
      hint.IfTextSlot(317);
      break;
    case 230:
      hint.InControl(dialog, kUserSettingText, 315);
      break;
    case 231:
      hint.InControl(dialog, kColourNoteText, 316);
      break;
    case 2225: {
      const Ui_PageState* state = Ui_GetPageState(context);
      if (state && state->nCustomPaperCount <= 8) hint.Always(290);
      break;
    }
    case 2516: {
      HWND list = GetDlgItem(dialog, kOverlayFormList);
      hint.Always(list && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0 ? 201 : 200);
      break;
    }
    case 2517:
      OverlayFileHint(dialog, hint);
      break;
    case 3002:
      hint.IfTextSlot(295);
      break;
    case 3154:
      hint.IfTextSlot(60);
      break;
    case 3155:
      // The Auto Tray page has no list of trays: its own words.
      hint.IfTextSlot(kAutoTrayHint);
      break;
    case 3376:
      hint.IfTextSlot(100);
      break;
    case 3377:
      hint.IfTextSlot(101);
      break;
    case 3467:
      if (ConfigSwitch(&Cfg_DeviceConfig::FixUserNamePassword) != 0) hint.IfTextSlot(308);
      break;
    case 3490:
      SecurePrintHint(context, hint);
      break;
    default:
      break;
  }
  return hint.found();
}

HGLOBAL UiKit_FindHintLayout(const void*, int dialogId) {
  const UiKit_HintTableRow* row = FindHintRow(dialogId);
  return row ? row->hLayout : nullptr;
}

void UiKit_InitHintLayout(UiKit_HintPanelLayout* layout, HWND dialog) {
  if (!layout || layout->Recorded) return;
  auto clientIn = [dialog](int controlId) {
    RECT rect{};
    HWND control = GetDlgItem(dialog, controlId);
    if (!control) return rect;
    GetClientRect(control, &rect);
    MapWindowPoints(control, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  };
  layout->EditRect = clientIn(UI_HINT_EDIT_CONTROL);
  RECT icon = clientIn(UI_HINT_ICON_CONTROL);
  int width = 0;
  int height = 0;
  HINSTANCE images = GetImgResInst();
  if (HBITMAP bitmap =
          images ? LoadBitmapW(images, MAKEINTRESOURCEW(UI_HINT_ICON_IMAGE)) : nullptr) {
    Ui_GetBitmapSize(bitmap, &width, &height);
    DeleteObject(bitmap);
  }
  auto widen = [](LONG& low, LONG& high, int least) {
    const LONG centre = low + (high - low) / 2;
    const LONG half = (high - low > least ? high - low : least) / 2;
    low = centre - half;
    high = centre + half;
  };
  widen(icon.left, icon.right, width);
  widen(icon.top, icon.bottom, height);
  layout->IconRect = icon;
  layout->Recorded = 1;
}

void UiKit_PlaceHintPanel(HWND dialog, const void* context, int dialogId) {
  LockedLayout layout(dialog, context, dialogId);
  if (!layout.get()) {
    ShowPanelControls(dialog, SW_SHOWNA);
    return;
  }
  MoveControl(dialog, UI_HINT_EDIT_CONTROL, layout.get()->EditRect);
  MoveControl(dialog, UI_HINT_ICON_CONTROL, layout.get()->IconRect);
}

void UiKit_HideHintPanel(HWND dialog, const void* context, int dialogId) {
  if (!context) return;
  LockedLayout layout(dialog, context, dialogId);
  if (!layout.get()) {
    ShowPanelControls(dialog, SW_HIDE);
    return;
  }
  MoveControl(dialog, UI_HINT_EDIT_CONTROL, RECT{});
  MoveControl(dialog, UI_HINT_ICON_CONTROL, RECT{});
}

void UiKit_DrawHintIcon(HWND, const DRAWITEMSTRUCT* item) {
  if (!item) return;
  HINSTANCE images = GetImgResInst();
  HBITMAP bitmap = images ? LoadBitmapW(images, MAKEINTRESOURCEW(UI_HINT_ICON_IMAGE)) : nullptr;
  if (!bitmap) return;
  int width = 0;
  int height = 0;
  Ui_GetBitmapSize(bitmap, &width, &height);
  DeleteObject(bitmap);
  const RECT& r = item->rcItem;
  const int x = r.left + (r.right - r.left) / 2 - width / 2;
  const int y = r.top + (r.bottom - r.top) / 2 - height / 2;
  Prv_DrawMaskedBitmap(item->hDC, UI_HINT_ICON_IMAGE, UI_HINT_ICON_MASK, x, y);
}

void UiKit_SetControlTextEx(HWND dialog, int controlId, LPCWSTR text, int bufferBytes) {
  const int chars = bufferBytes / static_cast<int>(sizeof(WCHAR));
  if (chars <= 0) return;
  std::vector<WCHAR> buffer(static_cast<size_t>(chars), 0);
  for (int i = 0; text && i < chars - 1 && text[i]; ++i) buffer[static_cast<size_t>(i)] = text[i];
  for (size_t i = 0; i + 1 < buffer.size() && buffer[i]; ++i) {
    if (buffer[i] == u'\\' && buffer[i + 1] == u'n') {
      buffer[i] = u'\r';
      buffer[++i] = u'\n';
    }
  }
  SetDlgItemTextW(dialog, controlId, buffer.data());
}

void UiKit_GetConstraintText(int slot, WCHAR* destination, int count) {
  if (!destination || count <= 0) return;
  std::memset(destination, 0, static_cast<size_t>(count) * sizeof(WCHAR));
  const std::u16string text = Ui_GetPoolSlotText(Ui_GetConstraintMessagePool(), slot);
  const size_t take = text.size() < static_cast<size_t>(count - 1) ? text.size() : count - 1;
  std::memcpy(destination, text.data(), take * sizeof(WCHAR));
  UiKit_ExpandLineBreaks(destination);
}

void UiKit_FormatConstraintMessage(WCHAR* output, int outputChars, int slot, int secondSlot,
                                   LPCWSTR first, LPCWSTR second) {
  if (!output || outputChars <= 0) return;
  std::u16string format = Ui_GetPoolSlotText(Ui_GetConstraintMessagePool(), slot);
  if (secondSlot > 0) format += Ui_GetPoolSlotText(Ui_GetConstraintMessagePool(), secondSlot);
  if (format.size() > kJoinedMessageChars - 1) format.resize(kJoinedMessageChars - 1);
  Ui_SafeFormat(output, outputChars, format.c_str(),
                {Ui_FormatArg::Str(first ? first : u""), Ui_FormatArg::Str(second ? second : u"")});
}
