// The control handlers of the Basics page, other than the two paper-size
// lists (basics_paper.cpp). Each follows the page chain's change protocol:
// the old value is kept and pinned in the preview while the constraint
// check runs, a refused change is put back, and only a real change reaches
// the sheet and the Easy Set bar.
#include <cstring>
#include <string>

#include "common/auth/auth_features.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/page_context.h"
#include "common/sheet_feed.h"
#include "common/sheet_record.h"
#include "common/ui_controls.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/stop_icon_rules.h"
#include "uiproc/devcomm/middle_server_dialog.h"
#include "uiproc/devcomm/page_fetches.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/limit_getters.h"
#include "uiproc/framework/list_tips.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/framework/text_utils.h"
#include "uiproc/pages/basics_page.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/stores/paper/page_paper_controls.h"

namespace {

// What a change of orientation sets right in the rest of the settings.
constexpr DWORD kOrientationNormalisers = TAB_NORMALISE_FEED_CODE | TAB_NORMALISE_NUP_ORDER |
                                          TAB_NORMALISE_BINDING_EDGE |
                                          TAB_NORMALISE_BINDING_POSITION;
// Pool slots of the range messages (MessageStr).
constexpr int kRangeCaption = 1;
constexpr int kRangeText = 2;
constexpr int kZoomRangeText = 10;
constexpr int kCopiesRangeText = 11;
// Pool slots of the questions (ChgMessageStr): the caption, the text's
// opening and what each question adds to it.
constexpr int kQuestionCaption = 0;
constexpr int kQuestionText = 1;
constexpr int kBookletZoomText = 72;
constexpr int kOhpCopiesText = 132;
// A plug-in host's items the page keeps in step with its settings.
constexpr int kHostCopiesItem = 3;
constexpr int kHostPrintTypeItem = 7;
constexpr int kHostMediaTypeItem = 12;

// May be null. Tab_BasicsCommand checks it once for the handlers it calls; the exported stores can
// be called from elsewhere and check it themselves.
OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// The public part of the same settings record, null when the context has none. The stores mirror
// values into it, so each of them tests the pointer first.
DEVMODEW* Public(const void* context) {
  Udc_WorkDevMode* record = Ui_GetDevModeRecord(context);
  return record ? &record->DevMode.dmPublic : nullptr;
}

// Page templates differ in the controls they hold. Stores and Default treat a missing control as a
// setting to leave alone.
bool Has(HWND page, int id) {
  return GetDlgItem(page, id) != nullptr;
}

bool Checked(HWND page, int id) {
  return Ui_ButtonGetCheck(page, id) == BST_CHECKED;
}

void SetCheck(HWND page, int id, bool on) {
  Ui_ButtonSetCheck(page, id, on ? BST_CHECKED : BST_UNCHECKED);
}

HWND ToolWnd(const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_BASICS);
}

// List entries carry a pointer to their option row as item data. No selection, a failed read and
// an entry without a row all give null, which tells the stores that there is nothing to take over.
const Cfg_OptionRow* SelectedRow(HWND page, int id) {
  const int index = static_cast<int>(Ui_ComboGetCurSel(page, id));
  if (index < 0) return nullptr;
  const LRESULT data = Ui_ComboGetItemData(page, id, index);
  return data == CB_ERR || data == 0 ? nullptr : reinterpret_cast<const Cfg_OptionRow*>(data);
}

// The first row with the value wins. When no row has it the selection is cleared, so a setting the
// list does not offer shows as blank and not as some other entry.
void SelectByValue(HWND page, int id, int32_t value) {
  const int count = static_cast<int>(Ui_ComboGetCount(page, id));
  for (int i = 0; i < count; ++i) {
    const LRESULT data = Ui_ComboGetItemData(page, id, i);
    if (data != CB_ERR && data && reinterpret_cast<const Cfg_OptionRow*>(data)->Value == value) {
      Ui_ComboSetCurSel(page, id, i);
      return;
    }
  }
  Ui_ComboSetCurSel(page, id, -1);
}

// Callers use the result only when it is above 0, and otherwise leave the zoom as it stands.
int FitZoom(const void* context) {
  return Ui_GetFitZoomPercent(Public(context), Settings(context), context);
}

// Marks both the sheet and the Easy Set bar as changed. OnAuthentication calls
// Tab_NotifySheetChanged alone, so signing in does not count as a modification of the Easy Set
// selection.
void ReportChange(HWND page, const void* context) {
  Tab_NotifySheetChanged(page, context);
  EasySet_MarkModified(page, Settings(context));
}

void Invalidate(HWND page, int id) {
  if (HWND control = GetDlgItem(page, id)) InvalidateRect(control, nullptr, TRUE);
}

// A Yes/No question of the ChgMessageStr pool; true for Yes. A question
// that cannot name the change is not asked: the change goes ahead, as when
// the device shows no constraint messages.
bool AskChange(HWND owner, int slot) {
  HGLOBAL pool = Ui_GetChangeMessagePool();
  if (Ui_GetPoolSlotText(pool, slot).empty()) return true;
  std::u16string caption = Ui_GetPoolSlotText(pool, kQuestionCaption);
  std::u16string text = Ui_GetPoolSlotText(pool, kQuestionText) + Ui_GetPoolSlotText(pool, slot);
  // The expansion works inside the string's own buffer, so it must never need more characters than
  // the text already has.
  UiKit_ExpandLineBreaks(text.data());
  return MessageBoxW(owner, text.c_str(), caption.c_str(), MB_ICONQUESTION | MB_YESNO) == IDYES;
}

// ---- the change records of the protocol ----

template <typename Field>
Tab_ControlChange ChangeOf(int id, Field* field, void (*store)(HWND, const void*, int),
                           void (*show)(HWND, const void*, int)) {
  // Sets up the usual case of one field. The field points into the live settings and its type
  // gives the number of bytes to keep for putting back. All else starts at zero; a handler whose
  // store can refuse leaves Store null and sets StoreOrRefuse afterwards.
  Tab_ControlChange change = {};
  change.ControlId = id;
  change.Fields[0] = {field, sizeof *field};
  change.FieldCount = 1;
  change.Store = store;
  change.Show = show;
  return change;
}

// Any value other than 1 counts as landscape, so exactly one of the two buttons is checked
// whatever the settings hold. The unnamed id is there because the change record wants this
// signature.
void ShowOrientation(HWND page, const void* context, int) {
  const OEMDEV* s = Settings(context);
  SetCheck(page, TAB_BASICS_PORTRAIT, s->nOrientation == 1);
  SetCheck(page, TAB_BASICS_LANDSCAPE, s->nOrientation != 1);
}
// Sets a box from the stored setting. It serves the change protocol when a change is put back and
// OnDefault after a reset, so the field must hold its final value before the call.
void ShowCheck(HWND page, const void* context, int id) {
  const OEMDEV* s = Settings(context);
  switch (id) {
    case TAB_BASICS_COLLATE:
      SetCheck(page, id, s->bCollate);
      break;
    case TAB_BASICS_DIVIDE:
      SetCheck(page, id, s->bJobOffset);
      break;
    case TAB_BASICS_PAPER_OPTION1:
      SetCheck(page, id, s->bPaperOption1);
      break;
    case TAB_BASICS_PAPER_OPTION2:
      SetCheck(page, id, s->bPaperOption2);
      break;
    case TAB_BASICS_FULL_BLEED:
      SetCheck(page, id, s->nFullBleed);
      break;
    case TAB_BASICS_POSTCARD_FULL_BLEED:
      UiKit_CheckPostcardUnitPaper(context, Ui_GetPageState(context));
      SetCheck(page, id, s->bFullBleed_PostCard);
      break;
  }
}
void ShowZoomMode(HWND page, const void* context, int) {
  const OEMDEV* s = Settings(context);
  SetCheck(page, TAB_BASICS_ZOOM_AUTO, s->bScaleAuto);
  SetCheck(page, TAB_BASICS_ZOOM_MANUAL, !s->bScaleAuto);
}
// Writing the text of an edit raises EN_CHANGE, so this call comes back through Tab_BasicsCommand
// as if the user had typed. The setting must therefore be right before the number is shown. Any id
// other than the copies edit shows the zoom.
void ShowNumber(HWND page, const void* context, int id) {
  const OEMDEV* s = Settings(context);
  const int value = id == TAB_BASICS_COPIES ? s->nCopies : s->nScale;
  SetDlgItemInt(page, id, static_cast<UINT>(value), FALSE);
}
// The media type has a selection function of its own; the other lists are matched by the value of
// their option rows.
void ShowList(HWND page, const void* context, int id) {
  const OEMDEV* s = Settings(context);
  switch (id) {
    case TAB_BASICS_MEDIA_TYPE:
      Pop_SelectMediaTypeCombo(page, context);
      break;
    case TAB_BASICS_TRAY:
      SelectByValue(page, id, s->nDefaultSource);
      break;
    case TAB_BASICS_OUTPUT_METHOD:
      SelectByValue(page, id, s->nOutputMethod);
      break;
    case TAB_BASICS_FEED_DIRECTION:
      SelectByValue(page, id, s->nFeedDirection);
      break;
  }
}

// Collate has no case here because its store can be refused and goes through StoreCollateField.
// The two full-bleed boxes use the exported stores, so their rules stay in one place.
void StoreCheckField(HWND page, const void* context, int id) {
  OEMDEV* s = Settings(context);
  const BYTE on = Checked(page, id) ? 1 : 0;
  switch (id) {
    case TAB_BASICS_DIVIDE:
      s->bJobOffset = on;
      break;
    case TAB_BASICS_PAPER_OPTION1:
      s->bPaperOption1 = on;
      break;
    case TAB_BASICS_PAPER_OPTION2:
      s->bPaperOption2 = on;
      break;
    case TAB_BASICS_FULL_BLEED:
      Tab_BasicsStoreFullBleed(page, context);
      break;
    case TAB_BASICS_POSTCARD_FULL_BLEED:
      Tab_BasicsStorePostcardFullBleed(page, context);
      break;
  }
}

// These wrappers give the exported stores the signatures of the change record. The void ones serve
// as Store; those returning int serve as StoreOrRefuse, where 0 means that the user declined and
// the old value is back.
void StoreOrientationField(HWND page, const void* context, int) {
  Tab_BasicsStoreOrientation(page, context);
}
void StoreZoomModeField(HWND page, const void* context, int) {
  Tab_BasicsStoreZoomMode(page, context);
}
void StoreZoomField(HWND page, const void* context, int) {
  Tab_BasicsStoreZoom(page, context);
}
int StoreCollateField(HWND page, const void* context, int) {
  return Tab_BasicsStoreCollate(page, context);
}
int StoreCopiesField(HWND page, const void* context, int) {
  return Tab_BasicsStoreCopies(page, context);
}
int StoreMediaField(HWND page, const void* context, int) {
  return Tab_BasicsStoreMediaType(page, context);
}
void StoreFeedField(HWND page, const void* context, int) {
  // Without a selected row the field keeps its value, and the protocol then sees no change.
  if (const Cfg_OptionRow* row = SelectedRow(page, TAB_BASICS_FEED_DIRECTION))
    Settings(context)->nFeedDirection = static_cast<SHORT>(row->Value);
}

// ---- handlers ----

INT_PTR OnCheckBox(HWND page, const void* context, int id, void* field, size_t size) {
  // The field comes as an address and a size because the settings behind the boxes need not all be
  // bytes. ChangeOf takes the size of a BYTE from the cast pointer, so the real size is put in
  // afterwards; otherwise only part of a wider field would be kept and put back.
  Tab_ControlChange change = ChangeOf(id, static_cast<BYTE*>(field), StoreCheckField, ShowCheck);
  change.Fields[0].Size = size;
  // Turning collate on or off can raise the question about OHP printing, so it needs the store
  // that can say no. Store is emptied so that only one of the two is set.
  if (id == TAB_BASICS_COLLATE) {
    change.Store = nullptr;
    change.StoreOrRefuse = StoreCollateField;
  }
  const INT_PTR result = Tab_RunControlChange(Tab_BasicsDesc(), page, &change);
  // The pictures are repainted whether the change stood or was put back. The collate picture also
  // follows the two paper options, and full bleed feeds the zoom rule, which runs before the
  // controls are updated.
  switch (id) {
    case TAB_BASICS_DIVIDE:
      Invalidate(page, TAB_BASICS_DIVIDE_PICTURE);
      break;
    case TAB_BASICS_COLLATE:
    case TAB_BASICS_PAPER_OPTION1:
    case TAB_BASICS_PAPER_OPTION2:
      Invalidate(page, TAB_BASICS_COLLATE_PICTURE);
      break;
    case TAB_BASICS_FULL_BLEED:
      Tab_BasicsZoomRule(page, context);
      Tab_BasicsUpdateControls(page, context);
      break;
  }
  return result;
}

INT_PTR OnOrientation(HWND page, const void* context, int id) {
  OEMDEV* s = Settings(context);
  Tab_ControlChange change = ChangeOf(id, &s->nOrientation, StoreOrientationField, ShowOrientation);
  change.Normalisers = kOrientationNormalisers;
  const INT_PTR result = Tab_RunControlChange(Tab_BasicsDesc(), page, &change);
  // The store has already written the new orientation into the public part, but the protocol puts
  // back only the private field. Copying it again keeps the two equal after a refusal.
  if (DEVMODEW* pub = Public(context)) pub->dmOrientation = s->nOrientation;
  Invalidate(page, TAB_BASICS_ORIENTATION_PICTURE);
  return result;
}

INT_PTR OnZoomMode(HWND page, const void* context, int id) {
  OEMDEV* s = Settings(context);
  const BYTE saved = s->bScaleAuto;
  Tab_ControlChange change = ChangeOf(id, &s->bScaleAuto, StoreZoomModeField, ShowZoomMode);
  Tab_RunControlChange(Tab_BasicsDesc(), page, &change);
  // The spin range is touched only when the mode really moved. In automatic mode its lower end
  // drops to 1, because a fitted zoom can lie below the manual minimum: with a minimum of 25, a
  // fit of 20 would otherwise be out of range. The call takes the maximum first.
  if (s->bScaleAuto != saved)
    Ui_UpDownSetRange(page, TAB_BASICS_ZOOM_SPIN, UiKit_GetZoomMax(),
                      s->bScaleAuto ? 1 : UiKit_GetZoomMin());
  // Automatic mode shows the fitted percentage. Going to manual keeps the present zoom if it is in
  // range and otherwise offers 100: with limits of 25 and 400, a fitted 12 becomes 100 while 80
  // stays.
  if (s->bScaleAuto) {
    const int fit = FitZoom(context);
    if (fit > 0) SetDlgItemInt(page, TAB_BASICS_ZOOM, static_cast<UINT>(fit), FALSE);
  } else if (s->nScale < UiKit_GetZoomMin() || s->nScale > UiKit_GetZoomMax()) {
    // The edit's own change stores the 100.
    SetDlgItemInt(page, TAB_BASICS_ZOOM, 100, FALSE);
  }
  Tab_BasicsUpdateControls(page, context);
  Prv_InvalidatePane(page);
  return 1;
}

// Manual zoom cannot go with a booklet in a plug-in host: the booklet
// gives way to one-sided printing, after a question when the device asks
// for the constraint messages (No keeps the automatic zoom).
INT_PTR OnZoomManual(HWND page, const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  OEMDEV* s = Settings(context);
  // The values 3 and 4 of nDuplex are the booklet ones. A native session, a model without booklet
  // printing or any other duplex value goes straight on to OnZoomMode.
  if (!Ui_IsNativeSession(context) && Checked(page, TAB_BASICS_ZOOM_MANUAL) &&
      (s->nDuplex == 3 || s->nDuplex == 4) && config && config->BookletPrint) {
    const DMode_DeviceOptionBlock* device = Ui_GetDeviceSettings(context);
    // Without device settings, or with constraint messages switched off, the booklet is given up
    // without asking.
    if (device && device->nShowConstraintMsg && !AskChange(GetActiveWindow(), kBookletZoomText)) {
      // The click has already moved the radio buttons, so No has to set both back by hand. The
      // settings are still untouched at this point and need no undoing.
      SetCheck(page, TAB_BASICS_ZOOM_AUTO, true);
      SetCheck(page, TAB_BASICS_ZOOM_MANUAL, false);
      Ui_FocusControl(page, TAB_BASICS_ZOOM_AUTO);
      return 1;
    }
    // One-sided printing goes into the private settings, the public part and the host's item
    // together, and before OnZoomMode, so that its constraint check no longer meets the booklet.
    s->nDuplex = 1;
    if (DEVMODEW* pub = Public(context)) pub->dmDuplex = DMDUP_SIMPLEX;
    Ui_SetHostItemValue(context, kHostPrintTypeItem, s->nDuplex);
  }
  return OnZoomMode(page, context, TAB_BASICS_ZOOM_MANUAL);
}

// Typing and leaving the edit share one change record and differ only in the protocol function
// that runs it. UpDownId names the spin control that belongs to the edit.
INT_PTR OnZoomEdit(HWND page, const void* context, bool killFocus) {
  OEMDEV* s = Settings(context);
  Tab_ControlChange change = ChangeOf(TAB_BASICS_ZOOM, &s->nScale, StoreZoomField, ShowNumber);
  change.UpDownId = TAB_BASICS_ZOOM_SPIN;
  if (killFocus) return Tab_RunEditKillFocus(Tab_BasicsDesc(), page, &change);
  return Tab_RunEditChange(Tab_BasicsDesc(), page, &change);
}

// Uses the refusing store because more copies can conflict with OHP printing. The copies edit has
// no counterpart for losing the focus; Tab_BasicsCommand answers that message without any work.
INT_PTR OnCopiesChange(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  Tab_ControlChange change = ChangeOf(TAB_BASICS_COPIES, &s->nCopies, nullptr, ShowNumber);
  change.StoreOrRefuse = StoreCopiesField;
  change.UpDownId = TAB_BASICS_COPIES_SPIN;
  return Tab_RunEditChange(Tab_BasicsDesc(), page, &change);
}

// For lists that need nothing beyond the protocol. The id must be one that ShowList knows, or a
// refused choice would stay visible although the setting was put back.
INT_PTR OnList(HWND page, int id, SHORT* field, void (*store)(HWND, const void*, int)) {
  Tab_ControlChange change = ChangeOf(id, field, store, ShowList);
  return Tab_RunControlChange(Tab_BasicsDesc(), page, &change);
}

// The store can refuse, and it also writes the media type into the current tray's entry, so both
// must stay together when it is put back.
INT_PTR OnMediaType(HWND page, const void* context) {
  Tab_ControlChange change =
      ChangeOf(TAB_BASICS_MEDIA_TYPE, &Settings(context)->nMediaType, nullptr, ShowList);
  change.StoreOrRefuse = StoreMediaField;
  return Tab_RunControlChange(Tab_BasicsDesc(), page, &change);
}

// Tells whether PTInfoEach supplies the media type of a tray: the model sets it per tray and has
// no detailed media types. OnTray and Tab_BasicsSyncTrayMedia use the table only when this holds.
bool HasTrayTable(const Cfg_DeviceConfig* config) {
  return config && !config->MediaTypeDetail && config->PaperSourceTraySetting;
}

// Follows the change protocol by hand instead of through Tab_RunControlChange, because choosing a
// tray can move two settings, the source and the media type that goes with it.
INT_PTR OnTray(HWND page, const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  OEMDEV* s = Settings(context);
  const SHORT savedSource = s->nDefaultSource;
  const SHORT savedMedia = s->nMediaType;
  Tab_BasicsStoreTray(page, context);
  const int32_t autoSource = 7;
  // Gives a subscript for PTInfoEach, or -1 for the automatic source, for a source that is not
  // found and for anything from UI_TRAY_INDEX_NONE upward. A result of 0 or more can be used
  // directly.
  auto fixedTray = [&](int32_t source) {
    const int index = Ui_FindTrayIndex(config, source, s);
    return source != autoSource && index >= 0 && index < UI_TRAY_INDEX_NONE ? index : -1;
  };
  // A fixed tray brings its own media type, before the constraint check so that the check sees the
  // new pair. If the chosen source has index 2, nMediaType becomes PTInfoEach[2].nPaperType2; the
  // automatic source 7 gives -1 and leaves the media type as it is.
  const bool byTray = HasTrayTable(config) && fixedTray(s->nDefaultSource) >= 0;
  if (byTray) {
    s->nMediaType = s->PTInfoEach[fixedTray(s->nDefaultSource)].nPaperType2;
    Pop_SelectMediaTypeCombo(page, context);
  }
  const int32_t result = DoConstraints(0, page, ToolWnd(context), TAB_BASICS_TRAY, -1, 0);
  if (Tab_IsRefusal(result)) {
    s->nDefaultSource = savedSource;
    if (config && config->PaperSourceTraySetting && savedSource == autoSource)
      s->nMediaType = savedMedia;
    SelectByValue(page, TAB_BASICS_TRAY, s->nDefaultSource);
  }
  Pop_UpdateTrayItemAvailability(page, context, TAB_BASICS_ENTRY_PAPER_NAME, s->nDefaultSource,
                                 s->bPerfectBinding, s->nOutputMethod);
  DispHintControl(page, context, TAB_PAGE_BASICS);
  // Either of the two settings having moved is enough to report a change.
  if (s->nDefaultSource != savedSource || s->nMediaType != savedMedia) ReportChange(page, context);
  if (byTray && s->nDefaultSource != savedSource) {
    // The tray is looked up again because the constraint check and the report have run since the
    // first lookup and the source may no longer be the one chosen.
    const int index = fixedTray(s->nDefaultSource);
    if (index >= 0) s->nMediaType = s->PTInfoEach[index].nPaperType2;
    Pop_SelectMediaTypeCombo(page, context);
  }
  Tab_BasicsUpdateControls(page, context);
  Prv_InvalidatePane(page);
  return 1;
}

// Whether the chosen output method needs the user setting popup at once:
// secure print without its ID (or without a password where the device asks
// for one), a box without its number, storing on the hard disk.
bool NeedsUserSetting(const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const OEMDEV* s = Settings(context);
  if (!config || !s) return false;
  switch (s->nOutputMethod) {
    case TAB_OUTPUT_SECURE_PRINT: {
      // A missing ID decides at once. Only when the ID is there, or the model needs none, does the
      // password length matter, and then only if the device's option block asks for a choice of
      // mode.
      if (config->SecurePrintId && !s->szSecurePrintID[0]) return true;
      const Udc_WorkDevMode* record = Ui_GetDevModeRecord(context);
      return record && record->DevSettings.OptionBlock.nSecurePrintModeChoice &&
             s->nSecurePrintPassLen == 0;
    }
    case 7:
    case 8:
      return config->BoxSave && !s->szBoxNumber[0];
    case 15:
    case 16:
      // Nothing already entered is looked at here, so with hard disk saving these two methods ask
      // for the popup each time.
      return config->HDDSave != 0;
  }
  return false;
}

INT_PTR OnOutputMethod(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  Ui_PageState* state = Ui_GetPageState(context);
  const BYTE saved = s->nOutputMethod;
  // A 0 means that no row is selected. Nothing has been stored then, so the constraint check and
  // the popup are skipped.
  if (!Tab_BasicsStoreOutputMethod(page, context)) return 1;
  const int32_t result = DoConstraints(0, page, ToolWnd(context), TAB_BASICS_OUTPUT_METHOD, -1, 0);
  if (Tab_IsRefusal(result)) {
    s->nOutputMethod = saved;
    SelectByValue(page, TAB_BASICS_OUTPUT_METHOD, s->nOutputMethod);
  }
  if (Ui_AllowEnterKey(page, context)) DispHintControl(page, context, TAB_PAGE_BASICS);
  bool accepted = false;
  // Tests the method that stands after the constraint check, so a refused choice does not open the
  // popup on its own account.
  if (NeedsUserSetting(context) && !Tab_BasicsEnterGuardSkips(context, 2)) {
    if (state) {
      // Both bits are cleared before one is set, so the popup finds exactly one of the two modes
      // even if an earlier one was left behind.
      state->dwPopupModeBits &= ~(TAB_POPUP_SECURE_PRINT | TAB_POPUP_STORE_JOB);
      state->dwPopupModeBits |= s->nOutputMethod == TAB_OUTPUT_SECURE_PRINT ? TAB_POPUP_SECURE_PRINT
                                                                            : TAB_POPUP_STORE_JOB;
    }
    // The popup is modal. The flag is up for just as long as it runs and must come down on both
    // answers.
    Ui_SetPopupOpen(context, 1);
    const INT_PTR answer = UiKit_OpenUserSetting(page, reinterpret_cast<LPARAM>(context));
    Ui_SetPopupOpen(context, 0);
    if (answer == IDOK) {
      accepted = true;
    } else {
      // Cancelling the popup gives up the new method as well, so a method is not kept without the
      // details it was asking for.
      s->nOutputMethod = saved;
      SelectByValue(page, TAB_BASICS_OUTPUT_METHOD, s->nOutputMethod);
    }
    if (state) state->dwPopupModeBits &= ~(TAB_POPUP_SECURE_PRINT | TAB_POPUP_STORE_JOB);
  }
  Pop_UpdateTrayItemAvailability(page, context, TAB_BASICS_ENTRY_PAPER_NAME, s->nDefaultSource,
                                 s->bPerfectBinding, s->nOutputMethod);
  // An accepted popup counts as a change even when the method is the same as before, because the
  // entries behind it may have been edited.
  if (accepted || s->nOutputMethod != saved) ReportChange(page, context);
  Tab_BasicsUpdateControls(page, context);
  Prv_InvalidatePane(page);
  return 1;
}

INT_PTR OnEntryPaperName(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  OemDev_EntryName& entry = s->TrayEntryNameSetInfo.InTaryEntryName;
  // The whole record is copied, so a refusal brings back the index together with everything stored
  // beside it. The index alone decides later whether the choice has changed.
  const OemDev_EntryName saved = entry;
  if (!Pop_GetEntryPaperNameInTray(page, context)) return 0;
  const int32_t result =
      DoConstraints(0, page, ToolWnd(context), TAB_BASICS_ENTRY_PAPER_NAME, -1, 0);
  if (Tab_IsRefusal(result)) {
    entry = saved;
    Pop_SelectEntryPaperNameInTray(page, context);
  }
  if (entry.nEntryNameIndex != saved.nEntryNameIndex) ReportChange(page, context);
  Tab_BasicsUpdateControls(page, context);
  Prv_InvalidatePane(page);
  return 1;
}

INT_PTR OnPaperProfile(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  const OemDev_PaperProfile saved = s->InTrayPPFValue;
  if (!Pop_ReadPaperProfileBasics(page, context)) return 0;
  // The postcard box is brought up to date from the profile just read, before the constraint check
  // looks at the settings.
  UiKit_CheckPostcardUnitPaper(context, Ui_GetPageState(context));
  ShowCheck(page, context, TAB_BASICS_POSTCARD_FULL_BLEED);
  const int32_t result = DoConstraints(0, page, ToolWnd(context), TAB_BASICS_PAPER_PROFILE, -1, 0);
  if (Tab_IsRefusal(result)) {
    s->InTrayPPFValue = saved;
    Pop_SelectPaperProfileBasics(page, context);
  }
  if (s->InTrayPPFValue.nPPFIndex != saved.nPPFIndex) ReportChange(page, context);
  // Full bleed is settled before the zoom rule runs, the same order as after a click on the
  // full-bleed box. Both run after a refusal too, since they then have to follow the old profile
  // again.
  Tab_BasicsFullBleedRule(page, context, FALSE);
  Tab_BasicsZoomRule(page, context);
  Tab_BasicsUpdateControls(page, context);
  Prv_InvalidatePane(page);
  return 1;
}

// ---- popup buttons ----

INT_PTR OnUserSetting(HWND page, const void* context) {
  const INT_PTR answer = UiKit_OpenUserSetting(page, reinterpret_cast<LPARAM>(context));
  // The popup writes into the settings itself, so OK is taken as a change without comparing
  // anything.
  if (answer == IDOK) ReportChange(page, context);
  if (Ui_PageState* state = Ui_GetPageState(context))
    state->dwPopupModeBits &= ~(TAB_POPUP_SECURE_PRINT | TAB_POPUP_STORE_JOB);
  Tab_BasicsUpdateControls(page, context);
  Prv_InvalidatePane(page);
  return 1;
}

INT_PTR OnAuthentication(HWND page, const void* context) {
  // The device may have changed its authentication since the sheet opened.
  Ui_PageState* state = Ui_GetPageState(context);
  void* answers = state ? state->pAnswerCache : nullptr;
  DMode_DeviceOptionBlock* device = Ui_GetDeviceSettings(context);
  Bidi_RefreshDeviceAuth(page, Ui_GetPrinterHandle(context), answers, device, state,
                         Settings(context));
  // Behind the device's own server the user signs in there instead.
  if (Auth_IsInternalServerAuth(Ui_GetDeviceConfig(), device, Ui_GetDeviceOptionList())) {
    // Only an answer of 1 changes the sheet. This path returns before the list tips are taken off,
    // so it has none to put back.
    if (Auth_MiddleServerEntry(context, page, Settings(context), device,
                               Ui_GetPrinterHandle(context), answers, nullptr) == 1) {
      Tab_NotifySheetChanged(page, context);
      Tab_BasicsUpdateControls(page, context);
      Prv_InvalidatePane(page);
    }
    return 1;
  }
  // The list tips come off before the modal popup and go back on after it whatever the answer.
  // Which function installs them depends on whether the page is shown inside My Tab, so the test
  // at the end must stay in step with this call.
  UiKit_UnsubclassListTips(context, page);
  Ui_SetPopupOpen(context, 1);
  const INT_PTR answer =
      UiKit_OpenAuthenticationDepartmentSetting(page, reinterpret_cast<LPARAM>(context));
  Ui_SetPopupOpen(context, 0);
  if (answer == IDOK) {
    Tab_NotifySheetChanged(page, context);
    Tab_BasicsUpdateControls(page, context);
  }
  Prv_InvalidatePane(page);
  if (Tab_IsInMyTab(context))
    Tab_AddMyTabListTips(page, context);
  else
    Tab_InstallListTips(Tab_BasicsDesc(), page, context);
  return 1;
}

// A popup that edits much of the paper: the page is refreshed after it.
INT_PTR OnRefreshingPopup(HWND page, const void* context, INT_PTR (*launcher)(HWND, LPARAM),
                          bool syncTrayMedia) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  OEMDEV* s = Settings(context);
  // The current media type goes into the tray's table entry before the popup opens, so the popup
  // starts from what the page shows.
  if (syncTrayMedia) Tab_BasicsSyncTrayMedia(context);
  const INT_PTR answer = launcher(page, reinterpret_cast<LPARAM>(context));
  if (answer == IDOK) {
    if (syncTrayMedia && config && !config->MediaTypeDetail) {
      // The popup may have changed the source or the table, so the index is found afresh and the
      // media type is read back from that entry. A source without a valid index keeps the present
      // media type.
      const int index = Ui_FindTrayIndex(config, s->nDefaultSource, s);
      if (index >= 0 && index < UI_TRAY_INDEX_NONE)
        s->nMediaType = s->PTInfoEach[index].nPaperType2;
      Pop_SelectMediaTypeCombo(page, context);
    }
    ReportChange(page, context);
  }
  // Done after Cancel as well: the page is loaded again from the settings whatever the popup
  // answered.
  Tab_BasicsSetActive(page, context);
  Tab_BasicsUpdateControls(page, context);
  return 1;
}

INT_PTR OnDefaultPaperType(HWND page, const void* context) {
  // The flag must be set before the popup is launched. It is 1 when the source is 7, the automatic
  // one, and 0 for a fixed tray.
  if (Ui_PageState* state = Ui_GetPageState(context))
    state->bDefaultPaperPopup = Settings(context)->nDefaultSource == 7 ? 1 : 0;
  return OnRefreshingPopup(page, context, UiKit_OpenDefaultPaperSetting, true);
}

INT_PTR OnEntryNameSelect(HWND page, const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // Type 1 models choose among entry names; with any other type, or without a configuration, the
  // button opens the paper profile list.
  if (config && config->EntryPaperType == 1) {
    Pop_GetEntryPaperNameInTray(page, context);
    const INT_PTR answer = UiKit_OpenEntryNameSelect(page, reinterpret_cast<LPARAM>(context));
    // For this answer only the entry name list is rebuilt, and it is filled before an entry is
    // selected because filling replaces the items. Any other answer reloads the whole page.
    if (answer == 2) {
      const OEMDEV* s = Settings(context);
      Pop_UpdateTrayItemAvailability(page, context, TAB_BASICS_ENTRY_PAPER_NAME, s->nDefaultSource,
                                     s->bPerfectBinding, s->nOutputMethod);
      Pop_FillEntryPaperNameInTray(page, context);
      Pop_SelectEntryPaperNameInTray(page, context);
    } else {
      Tab_BasicsSetActive(page, context);
    }
    return 1;
  }
  UiKit_OpenPaperProfileSelect(page, reinterpret_cast<LPARAM>(context));
  Tab_BasicsSetActive(page, context);
  return 1;
}

// ---- Default ----

template <typename Field>
bool TakeDefault(Field& field, const Field& value) {
  // The bytes are compared, so one template serves every field type used here. The answer is true
  // only if the field really moved, which lets OnDefault redraw just what changed.
  if (std::memcmp(&field, &value, sizeof field) == 0) return false;
  field = value;
  return true;
}

INT_PTR OnDefault(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!s || !d) return 1;
  Ui_MoveFocusTo(page, TAB_BASICS_DEFAULT);
  // Kept apart from the changed flag because the fitted zoom near the end can move nScale even
  // when no control was reset.
  const SHORT scaleBefore = s->nScale;
  bool changed = false;
  // A setting without a control on this page keeps its value, since the user could not see it
  // being reset. The result speaks for this one field, while changed gathers all of them for the
  // common work at the end.
  auto take = [&](int id, auto& field, const auto& value) {
    if (!Has(page, id)) return false;
    const bool moved = TakeDefault(field, value);
    changed |= moved;
    return moved;
  };
  if (take(TAB_BASICS_FULL_BLEED, s->nFullBleed, d->nFullBleed))
    ShowCheck(page, context, TAB_BASICS_FULL_BLEED);
  if (Has(page, TAB_BASICS_ENTRY_PAPER_NAME) &&
      Pop_ClearEntryPaperName(&s->TrayEntryNameSetInfo.InTaryEntryName)) {
    changed = true;
    Pop_SelectEntryPaperNameInTray(page, context);
  }
  if (Has(page, TAB_BASICS_PAPER_PROFILE) && Pop_ResetBasicsPaperProfile(context)) {
    changed = true;
    Pop_SelectPaperProfileBasics(page, context);
  }
  if (take(TAB_BASICS_PAPER_SIZE, s->nPaperSize, d->nPaperSize))
    Tab_BasicsSelectPaperSize(page, context);
  if (take(TAB_BASICS_OUT_PAPER_SIZE, s->nOutPaperSize, d->nOutPaperSize)) {
    Tab_BasicsSelectOutPaperSize(page, context);
    // Layout mode 7 goes with the output paper size here, so resetting the size resets the layout
    // switch too. Other layout modes are left alone.
    if (s->bLayout && s->nLayoutMode == 7) s->bLayout = d->bLayout;
  }
  // The units have no control of their own to test for, so they are taken over in any case.
  changed |= TakeDefault(s->byUnitInUserDefPaper, d->byUnitInUserDefPaper);
  changed |= TakeDefault(s->byUnitOutUserDefPaper, d->byUnitOutUserDefPaper);
  if (take(TAB_BASICS_TRAY, s->nDefaultSource, d->nDefaultSource))
    ShowList(page, context, TAB_BASICS_TRAY);
  // The source has already been reset above. The media type stays only when it is set per tray,
  // the page has no tray list and the source is a fixed tray.
  if (!config || !config->PaperSourceTraySetting || Has(page, TAB_BASICS_TRAY) ||
      s->nDefaultSource == 7)
    if (take(TAB_BASICS_MEDIA_TYPE, s->nMediaType, d->nMediaType))
      ShowList(page, context, TAB_BASICS_MEDIA_TYPE);
  if (Has(page, TAB_BASICS_COPIES_SPIN)) {
    BOOL read = FALSE;
    const UINT shown = GetDlgItemInt(page, TAB_BASICS_COPIES, &read, FALSE);
    // The text of the edit is compared as well as the setting, because typing can leave something
    // there that was never stored. With 1 both stored and as default but an empty edit, the read
    // fails and the edit is still set back to 1.
    if (TakeDefault(s->nCopies, d->nCopies) || !read || shown != s->nCopies) {
      changed = true;
      SetDlgItemInt(page, TAB_BASICS_COPIES, s->nCopies, FALSE);
      Ui_UpDownSetPos(page, TAB_BASICS_COPIES_SPIN, s->nCopies);
    }
  }
  if (take(TAB_BASICS_COLLATE, s->bCollate, d->bCollate)) {
    ShowCheck(page, context, TAB_BASICS_COLLATE);
    Invalidate(page, TAB_BASICS_COLLATE_PICTURE);
  }
  if (take(TAB_BASICS_DIVIDE, s->bJobOffset, d->bJobOffset)) {
    ShowCheck(page, context, TAB_BASICS_DIVIDE);
    Invalidate(page, TAB_BASICS_DIVIDE_PICTURE);
  }
  // One button stands for the pair. The settings that depend on the orientation are adjusted only
  // when it really changed.
  if (take(TAB_BASICS_PORTRAIT, s->nOrientation, d->nOrientation)) {
    ShowOrientation(page, context, 0);
    Tab_NormaliseSettings(context, kOrientationNormalisers);
  }
  if (take(TAB_BASICS_ZOOM_AUTO, s->bScaleAuto, d->bScaleAuto)) ShowZoomMode(page, context, 0);
  // The mode has just been reset, so a manual zoom is taken from the defaults only if the default
  // mode is manual. In automatic mode the zoom is worked out from the paper further down.
  if (!s->bScaleAuto && take(TAB_BASICS_ZOOM, s->nScale, d->nScale))
    ShowNumber(page, context, TAB_BASICS_ZOOM);
  Ui_PageState* state = Ui_GetPageState(context);
  Udc_WorkDevMode* record = Ui_GetDevModeRecord(context);
  // Where secure print is the fixed output method, Default must not replace it, so the reset of
  // the list is passed over.
  const bool fixedSecure =
      config && record &&
      Cfg_IsFixSecurePrintOutput(config, &record->DevSettings.OptionBlock, nullptr,
                                 state ? &state->FixSettings : nullptr);
  if (!fixedSecure && take(TAB_BASICS_OUTPUT_METHOD, s->nOutputMethod, d->nOutputMethod))
    ShowList(page, context, TAB_BASICS_OUTPUT_METHOD);
  if (take(TAB_BASICS_PAPER_OPTION1, s->bPaperOption1, d->bPaperOption1))
    ShowCheck(page, context, TAB_BASICS_PAPER_OPTION1);
  if (take(TAB_BASICS_PAPER_OPTION2, s->bPaperOption2, d->bPaperOption2))
    ShowCheck(page, context, TAB_BASICS_PAPER_OPTION2);
  if (take(TAB_BASICS_FEED_DIRECTION, s->nFeedDirection, d->nFeedDirection))
    ShowList(page, context, TAB_BASICS_FEED_DIRECTION);
  if (take(TAB_BASICS_POSTCARD_FULL_BLEED, s->bFullBleed_PostCard, d->bFullBleed_PostCard))
    ShowCheck(page, context, TAB_BASICS_POSTCARD_FULL_BLEED);
  if (changed) {
    // Staple and punch positions are brought in line before the constraint check, so that it
    // judges settings that fit together, and once more afterwards because the check may have
    // altered what they depend on.
    UiKit_CtxAdjustStaplePosition(context);
    Ui_AdjustPunchPosition(s);
    DoConstraints(0, page, ToolWnd(context), 0, -1, 0);
    UiKit_CtxAdjustStaplePosition(context);
    Ui_AdjustPunchPosition(s);
    Pop_UpdateTrayItemAvailability(page, context, TAB_BASICS_ENTRY_PAPER_NAME, s->nDefaultSource,
                                   s->bPerfectBinding, s->nOutputMethod);
    Pop_UpdatePaperProfileItemFlags(page, context, TAB_BASICS_PAPER_PROFILE);
    DispHintControl(page, context, TAB_PAGE_BASICS);
  }
  // Runs after the resets and the check, since the fit depends on the paper sizes they leave
  // behind. If those fit at 71 percent and nScale still says 100, it becomes 71, and that alone is
  // reported as a change.
  if (s->bScaleAuto) {
    const int fit = FitZoom(context);
    if (fit > 0 && fit != s->nScale) s->nScale = static_cast<SHORT>(fit);
  }
  if (changed || s->nScale != scaleBefore) {
    ReportChange(page, context);
    Tab_SetMyTabChangeFlag(page, context, 1);
  }
  Tab_BasicsFullBleedRule(page, context, FALSE);
  Tab_BasicsZoomRule(page, context);
  Tab_BasicsUpdateControls(page, context);
  Prv_InvalidatePane(page);
  return 1;
}

// A number of an edit field, with whether it is one.
UINT ReadNumber(HWND page, int id, BOOL* read) {
  *read = FALSE;
  return GetDlgItemInt(page, id, read, FALSE);
}

}  // namespace

// ---- stores ----

int Tab_BasicsStoreOrientation(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || !Has(page, TAB_BASICS_PORTRAIT)) return 1;
  // The portrait button alone decides. The values 1 and 2 are also those of DMORIENT_PORTRAIT and
  // DMORIENT_LANDSCAPE, so the public part can take the number as it is.
  s->nOrientation = Checked(page, TAB_BASICS_PORTRAIT) ? 1 : 2;
  if (DEVMODEW* pub = Public(context)) pub->dmOrientation = s->nOrientation;
  return 1;
}

int Tab_BasicsStoreZoomMode(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || !Has(page, TAB_BASICS_ZOOM_AUTO)) return 1;
  s->bScaleAuto = Checked(page, TAB_BASICS_ZOOM_AUTO) ? 1 : 0;
  return 1;
}

int Tab_BasicsStoreZoom(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || !Has(page, TAB_BASICS_ZOOM)) return 1;
  BOOL read = FALSE;
  const UINT value = ReadNumber(page, TAB_BASICS_ZOOM, &read);
  const Ui_PageState* state = Ui_GetPageState(context);
  const int minimum = UiKit_GetZoomMin();
  const int maximum = UiKit_GetZoomMax();
  // The range is enforced only while the page is being validated and the zoom is manual. During
  // typing a 1 on the way to 100 must pass without a message. The 0 returned here tells the caller
  // that the page is not valid.
  if (state && state->bPageValidating && !s->bScaleAuto &&
      (!read || value < static_cast<UINT>(minimum) || value > static_cast<UINT>(maximum))) {
    Ui_MessageBoxPool(page, kRangeCaption, kRangeText, kZoomRangeText, MB_ICONWARNING, minimum,
                      maximum);
    return 0;
  }
  // These inputs leave the old zoom in place without a message. The upper bound guards the cast to
  // SHORT: 40000 would turn into -25536.
  if (!read || (value == 0 && Tab_IsInMyTab(context)) || value > 0x7FFF) return 1;
  s->nScale = static_cast<SHORT>(value);
  return 1;
}

int Tab_BasicsStoreCopies(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || !Has(page, TAB_BASICS_COPIES)) return 1;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // Without a configuration at least one copy is required.
  const int minimum = config ? config->CopiesMin : 1;
  const int maximum = UiKit_GetCopiesMax();
  const Ui_PageState* state = Ui_GetPageState(context);
  // Validation reads the text itself, because the spin control would answer with its last good
  // number and hide a bad entry. With a minimum of 1, a typed 0 is caught here and nothing is
  // stored.
  if (state && state->bPageValidating) {
    BOOL read = FALSE;
    const UINT value = ReadNumber(page, TAB_BASICS_COPIES, &read);
    if (!read || value < static_cast<UINT>(minimum) || value > static_cast<UINT>(maximum)) {
      Ui_MessageBoxPool(page, kRangeCaption, kRangeText, kCopiesRangeText, MB_ICONWARNING, minimum,
                        maximum);
      return 0;
    }
  }
  // While typing the up-down control's position is what counts: it keeps
  // the last number in range.
  const int position = Ui_UpDownGetPos(page, TAB_BASICS_COPIES_SPIN);
  if (position == 0 && Tab_IsInMyTab(context)) return 1;
  const WORD old = s->nCopies;
  s->nCopies = static_cast<WORD>(position);
  // The new number is stored before the question, because the conflict check reads it from the
  // settings. No therefore has to put the old number back, and does so before ShowNumber, which
  // shows the stored value.
  if (s->nCopies != old && !Tab_BasicsCheckOhpCopies(page, context, TAB_BASICS_COPIES)) {
    s->nCopies = old;
    // The edit's own change then finds the old number and stores nothing.
    ShowNumber(page, context, TAB_BASICS_COPIES);
    return 0;
  }
  // The public part and the host's item are written only once the number stands, so a declined
  // question has nothing to undo in them.
  if (DEVMODEW* pub = Public(context)) pub->dmCopies = static_cast<SHORT>(position);
  Ui_SetHostItemValue(context, kHostCopiesItem, position);
  return 1;
}

int Tab_BasicsStoreCollate(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || !Has(page, TAB_BASICS_COLLATE)) return 1;
  const bool host = !Ui_IsNativeSession(context);
  DEVMODEW* pub = Public(context);
  const BYTE old = s->bCollate;
  // Keeps the private and public flags together, both for storing and for going back after a No.
  // The public one is written only in a plug-in host.
  auto store = [&](BYTE value) {
    s->bCollate = value;
    if (host && pub) pub->dmCollate = value ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  };
  store(Checked(page, TAB_BASICS_COLLATE) ? 1 : 0);
  // The question comes up only for a real change, and after storing, because the conflict check
  // reads the collate flag from the settings.
  if (s->bCollate != old && !Tab_BasicsCheckOhpCopies(page, context, TAB_BASICS_COLLATE)) {
    store(old);
    ShowCheck(page, context, TAB_BASICS_COLLATE);
    return 0;
  }
  Ui_SetHostItemChecked(context, kHostCopiesItem, s->bCollate);
  return 1;
}

int Tab_BasicsCheckOhpCopies(HWND page, const void* context, int) {
  // Answers 1 when the caller may go on and 0 only when the user says No. The caller must already
  // have stored its new value, since the conflict is judged from the settings, and must put it
  // back itself on 0.
  if (Ui_IsNativeSession(context)) return 1;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  OEMDEV* s = Settings(context);
  if (!s || !config || !config->OHPPrint || !s->bOHP || !Cst_IsOhpCopiesConflict(s, config, 0))
    return 1;
  if (!AskChange(page, kOhpCopiesText)) return 0;
  // Yes gives up OHP printing in favour of the caller's change. That is a change of its own and is
  // reported here, apart from whatever the caller reports.
  s->bOHP = 0;
  ReportChange(page, context);
  Tab_BasicsUpdateControls(page, context);
  return 1;
}

void Tab_ClearPendingAuthRefresh(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (Ui_IsNativeSession(context) || !s) return;
  // In a plug-in host, drops OHP printing without a question when two or more copies are not
  // collated. One copy, or three collated ones, leave it on.
  if (s->nCopies < 2 || s->bCollate || !s->bOHP) return;
  s->bOHP = 0;
  ReportChange(page, context);
  Tab_BasicsUpdateControls(page, context);
  Prv_InvalidatePane(page);
}

void Tab_BasicsSyncTrayMedia(const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  OEMDEV* s = Settings(context);
  if (!HasTrayTable(config) || !s) return;
  // Writes the media type into the entry of the current source, the opposite direction to OnTray.
  // A source without a valid index has no entry, and the table is left as it is.
  const int index = Ui_FindTrayIndex(config, s->nDefaultSource, s);
  if (index >= 0 && index < UI_TRAY_INDEX_NONE) s->PTInfoEach[index].nPaperType2 = s->nMediaType;
}

int Tab_BasicsStoreMediaType(HWND page, const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  OEMDEV* s = Settings(context);
  // With detailed media types this list is not the source of the setting, so nothing is stored and
  // the answer is still 1.
  if (!s || !Has(page, TAB_BASICS_MEDIA_TYPE) || (config && config->MediaTypeDetail)) return 1;
  const Cfg_OptionRow* row = SelectedRow(page, TAB_BASICS_MEDIA_TYPE);
  if (!row) return 1;
  const SHORT old = s->nMediaType;
  s->nMediaType = static_cast<SHORT>(row->Value);
  // The tray entry follows the setting at once, and again after a No, so the two agree on either
  // way out. The host and the public part come last, when the choice is certain.
  Tab_BasicsSyncTrayMedia(context);
  if (s->nMediaType != old && !Tab_BasicsCheckOhpCopies(page, context, TAB_BASICS_MEDIA_TYPE)) {
    s->nMediaType = old;
    Tab_BasicsSyncTrayMedia(context);
    Pop_SelectMediaTypeCombo(page, context);
    return 0;
  }
  Ui_SetHostItemValue(context, kHostMediaTypeItem, s->nMediaType);
  if (DEVMODEW* pub = Public(context)) pub->dmMediaType = static_cast<DWORD>(row->Value);
  return 1;
}

int Tab_BasicsStoreTray(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || !Has(page, TAB_BASICS_TRAY)) return 1;
  const Cfg_OptionRow* row = SelectedRow(page, TAB_BASICS_TRAY);
  // Without a selection both the private and the public source keep their values, and the answer
  // is the same 1 as for a stored choice.
  if (!row) return 1;
  s->nDefaultSource = static_cast<SHORT>(row->Value);
  if (DEVMODEW* pub = Public(context)) pub->dmDefaultSource = s->nDefaultSource;
  return 1;
}

int Tab_BasicsStoreOutputMethod(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || !Has(page, TAB_BASICS_OUTPUT_METHOD)) return 1;
  const Cfg_OptionRow* row = SelectedRow(page, TAB_BASICS_OUTPUT_METHOD);
  // Answers 0 for a list without a selection, where the tray and media type stores answer 1.
  // OnOutputMethod relies on this to stop early.
  if (!row) return 0;
  s->nOutputMethod = static_cast<BYTE>(row->Value);
  return 1;
}

int Tab_BasicsStorePaperOptions(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  // Each box is handled by itself, so a page with only one of them leaves the other option
  // unchanged.
  if (Has(page, TAB_BASICS_PAPER_OPTION1))
    s->bPaperOption1 = Checked(page, TAB_BASICS_PAPER_OPTION1) ? 1 : 0;
  if (Has(page, TAB_BASICS_PAPER_OPTION2))
    s->bPaperOption2 = Checked(page, TAB_BASICS_PAPER_OPTION2) ? 1 : 0;
  return 1;
}

int Tab_BasicsStoreFullBleed(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (s && Has(page, TAB_BASICS_FULL_BLEED))
    s->nFullBleed = Checked(page, TAB_BASICS_FULL_BLEED) ? 1 : 0;
  return 1;
}

int Tab_BasicsStorePostcardFullBleed(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || !Has(page, TAB_BASICS_POSTCARD_FULL_BLEED)) return 1;
  UiKit_CheckPostcardUnitPaper(context, Ui_GetPageState(context));
  s->bFullBleed_PostCard = Checked(page, TAB_BASICS_POSTCARD_FULL_BLEED) ? 1 : 0;
  return 1;
}

// ---- WM_COMMAND ----

INT_PTR Tab_BasicsCommand(HWND page, const void* context, WPARAM wParam, LPARAM) {
  OEMDEV* s = Settings(context);
  // Returning 0 marks the message as not handled. Testing the settings here lets the handlers
  // below use them without a check of their own.
  if (!s) return 0;
  const int id = LOWORD(wParam);
  switch (HIWORD(wParam)) {
    case BN_CLICKED:
      switch (id) {
        case TAB_BASICS_PORTRAIT:
        case TAB_BASICS_LANDSCAPE:
          return OnOrientation(page, context, id);
        case TAB_BASICS_COLLATE:
          return OnCheckBox(page, context, id, &s->bCollate, sizeof s->bCollate);
        case TAB_BASICS_DIVIDE:
          return OnCheckBox(page, context, id, &s->bJobOffset, sizeof s->bJobOffset);
        case TAB_BASICS_DEFAULT:
          return OnDefault(page, context);
        case 1133:
        case 1134:
          // These two buttons store nothing; they only have the controls brought up to date.
          Tab_BasicsUpdateControls(page, context);
          return 1;
        case TAB_BASICS_PAPER_OPTION1:
          return OnCheckBox(page, context, id, &s->bPaperOption1, sizeof s->bPaperOption1);
        case TAB_BASICS_PAPER_OPTION2:
          return OnCheckBox(page, context, id, &s->bPaperOption2, sizeof s->bPaperOption2);
        case TAB_BASICS_ZOOM_AUTO:
          return OnZoomMode(page, context, id);
        case TAB_BASICS_ZOOM_MANUAL:
          return OnZoomManual(page, context);
        case TAB_BASICS_USER_SETTING:
          return OnUserSetting(page, context);
        case TAB_BASICS_PAPER_SETTING:
          return OnRefreshingPopup(page, context, UiKit_OpenPaperSetting, true);
        case TAB_BASICS_AUTO_TRAY_PAPER:
          return OnRefreshingPopup(page, context, UiKit_OpenPaperSettingsAutoTray, false);
        case TAB_BASICS_AUTHENTICATION:
          return OnAuthentication(page, context);
        case TAB_BASICS_FULL_BLEED:
          return OnCheckBox(page, context, id, &s->nFullBleed, sizeof s->nFullBleed);
        case TAB_BASICS_ENTRY_NAME_SELECT:
          return OnEntryNameSelect(page, context);
        case TAB_BASICS_OFFSET_SETTING:
          return OnRefreshingPopup(page, context, UiKit_OpenOffsetSetting, false);
        case TAB_BASICS_DEFAULT_PAPER_TYPE:
          return OnDefaultPaperType(page, context);
        case TAB_BASICS_POSTCARD_FULL_BLEED:
          return OnCheckBox(page, context, id, &s->bFullBleed_PostCard,
                            sizeof s->bFullBleed_PostCard);
      }
      break;
    // Sent when the user confirms an entry, so moving through an open list or leaving it with
    // Escape does not start a constraint check.
    case CBN_SELENDOK:
      switch (id) {
        case TAB_BASICS_PAPER_SIZE:
          return Tab_BasicsOnPaperSize(page, context);
        case TAB_BASICS_OUT_PAPER_SIZE:
          return Tab_BasicsOnOutPaperSize(page, context);
        case TAB_BASICS_MEDIA_TYPE:
          return OnMediaType(page, context);
        case TAB_BASICS_TRAY:
          return OnTray(page, context);
        case TAB_BASICS_OUTPUT_METHOD:
          return OnOutputMethod(page, context);
        case TAB_BASICS_ENTRY_PAPER_NAME:
          return OnEntryPaperName(page, context);
        case TAB_BASICS_PAPER_PROFILE:
          return OnPaperProfile(page, context);
        case TAB_BASICS_FEED_DIRECTION:
          return OnList(page, id, &s->nFeedDirection, StoreFeedField);
      }
      break;
    case EN_KILLFOCUS:
      // The number was already stored on EN_CHANGE, so leaving the copies edit is answered as
      // handled with no further work. The zoom edit does have a step for losing the focus.
      if (id == TAB_BASICS_COPIES) return 1;
      if (id == TAB_BASICS_ZOOM) return OnZoomEdit(page, context, true);
      break;
    case EN_CHANGE:
      if (id == TAB_BASICS_COPIES) return OnCopiesChange(page, context);
      if (id == TAB_BASICS_ZOOM) return OnZoomEdit(page, context, false);
      break;
  }
  return 0;
}
