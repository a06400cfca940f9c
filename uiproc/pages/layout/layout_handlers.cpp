// The control handlers of the Layout page. Each follows the page chain's
// change protocol (the old value pinned in the preview while the check
// runs, a refused change put back, only a real change reported); the lists
// that depend on the changed setting are refilled only when it really
// changed.
#include <cstring>
#include <string>
#include <vector>

#include "common/page_context.h"
#include "common/page_state.h"
#include "common/sheet_record.h"
#include "common/system_queries.h"
#include "common/ui_controls.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/email_address.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/pages/default_paper_button.h"
#include "uiproc/pages/layout/layout_internal.h"
#include "uiproc/pages/layout/layout_page.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/popups/staple_punch_marks.h"

namespace {

using namespace tab_layout;
// The page only refreshes its controls for these two buttons; Tab_LayoutCommand stores nothing for
// them.
constexpr int kEasySetSave = 1133;
constexpr int kEasySetEdit = 1134;
// The output paper list of the Basics page, when My Tab hosts both pages.
constexpr int kOutPaperList = 1040;

OEMDEV* Settings(const void* context) {
  return Tab_LayoutSettings(context);
}

// Null when the context has no record. OnDuplex then watches only the private duplex field.
DEVMODEW* Public(const void* context) {
  Udc_WorkDevMode* record = Ui_GetDevModeRecord(context);
  return record ? &record->DevMode.dmPublic : nullptr;
}

void Update(HWND page, const void* context) {
  Tab_LayoutUpdateControls(page, context);
}

void FullCheck(HWND page, const void* context) {
  DoConstraints(0, page, Tab_LayoutToolWnd(context), 0, -1, 0);
}

// For changes made outside Run: the chapter text, the popups that are launched directly, and
// Default. It both tells the sheet and marks the Easy Set as modified.
void ReportChange(HWND page, const void* context) {
  Tab_NotifySheetChanged(page, context);
  EasySet_MarkModified(page, Settings(context));
}

// Filling empties the list and so loses its selection, which is why the selection is set again
// afterwards. For the binding edge list the second step can also write nBinding, when the stored
// edge is not among the new rows.
void Refill(HWND page, const void* context, int listId) {
  Tab_LayoutFillList(page, context, listId);
  Tab_LayoutSelectList(page, context, listId);
}

// ---- the protocol ----

void Store(HWND page, const void* context, int id) {
  Tab_LayoutStore(page, context, id);
}
// Only the N-up check box needs this variant. The N-up list informs the plug-in host from its own
// branch of Tab_LayoutStore.
void StoreWithHostItems(HWND page, const void* context, int id) {
  Tab_LayoutStore(page, context, id, true);
}
// The N-up order follows the new N-up choice before the check.
void StoreNup(HWND page, const void* context, int id) {
  Tab_LayoutStore(page, context, id);
  UiKit_CtxNormalizeNupOrder(context);
}
void Show(HWND page, const void* context, int id) {
  Tab_LayoutShow(page, context, id);
}
// Fits the call to the afterCheck pointer of Change, which takes no third argument.
void StaplePunchAvailability(HWND page, const void* context) {
  Tab_UpdateStaplePunchAvailability(page, context, 0);
}

// One control's change as the handlers describe it. The first field must be set, because Run
// judges by it whether anything changed. The later ones are settings that move along with the same
// choice, and may stay empty.
struct Change {
  int id;
  Tab_ChangeField fields[3];
  DWORD normalisers = 0;
  void (*store)(HWND, const void*, int) = Store;
  void (*afterCheck)(HWND, const void*) = nullptr;
};

// Runs the protocol; true when the first field really changed.
bool Run(HWND page, const Change& c) {
  Tab_ControlChange change = {};
  change.ControlId = c.id;
  // Empty entries are skipped and the rest packed together, so an optional field (OnDuplex without
  // a public record) leaves no gap. Surplus fields beyond the limit are not passed on.
  for (const Tab_ChangeField& f : c.fields)
    if (f.Field && change.FieldCount < TAB_CHANGE_FIELDS) change.Fields[change.FieldCount++] = f;
  change.Normalisers = c.normalisers;
  change.Store = c.store;
  change.Show = Show;
  change.AfterCheck = c.afterCheck;
  const Tab_ChangeField first = change.Fields[0];
  const auto* at = static_cast<const BYTE*>(first.Field);
  // The field pointers lead into the live settings, so the old bytes must be copied before the
  // protocol runs. If N-up goes from 2 to 4 and is refused, the field holds 2 again afterwards,
  // the comparison finds no difference and Run returns false.
  const std::vector<BYTE> before(at, at + first.Size);
  Tab_RunControlChange(&kLayoutDesc, page, &change);
  return std::memcmp(first.Field, before.data(), first.Size) != 0;
}

// Keeps the address of the member, not its value, so the argument must belong to settings that
// outlive the Run call.
template <typename T>
Tab_ChangeField FieldOf(T& member) {
  return {&member, sizeof member};
}

// A chapter text as far as its terminating zero (or the whole field).
std::u16string ChapterText(const WCHAR* text) {
  constexpr size_t kChars = sizeof(OEMDEV::szChapterPage) / sizeof(WCHAR);
  size_t n = 0;
  while (n < kChars && text[n]) ++n;
  return std::u16string(text, n);
}

// The buffer has the length of the stored field, so shown and stored text are cut at the same
// place and can be compared directly.
std::u16string ShownChapterText(HWND page) {
  WCHAR text[sizeof(OEMDEV::szChapterPage) / sizeof(WCHAR)] = {};
  GetDlgItemTextW(page, kChapterText, text, static_cast<int>(sizeof text / sizeof text[0]));
  return ChapterText(text);
}

// ---- handlers ----

INT_PTR OnNup(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  // The poster pages are watched too because storing the N-up choice also sets byPosterPages from
  // it. Putting back nNup alone would leave the two apart.
  const bool changed =
      Run(page, {kNupList,
                 {FieldOf(s->nNup), FieldOf(s->nPageLayout), FieldOf(s->byPosterPages)},
                 TAB_NORMALISE_FEED_CODE | TAB_NORMALISE_NUP_ORDER | TAB_NORMALISE_BINDING_POSITION,
                 StoreNup});
  if (changed) Refill(page, context, kCombinationList);
  // The binding list is rebuilt even when the N-up value stayed the same. The feed code is
  // normalised between filling and selecting, so that the selection looks up the normalised edge
  // among the new rows.
  Tab_LayoutFillList(page, context, kBindingList);
  UiKit_CtxNormalizeFeedCode(context);
  Tab_LayoutSelectList(page, context, kBindingList);
  Update(page, context);
  Prv_InvalidatePane(page);
  return 1;
}

INT_PTR OnNupSwitch(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  const bool changed =
      Run(page, {kNup,
                 {FieldOf(s->bNup)},
                 TAB_NORMALISE_FEED_CODE | TAB_NORMALISE_NUP_ORDER | TAB_NORMALISE_BINDING_POSITION,
                 StoreWithHostItems});
  // An unchanged or refused switch leaves the lists, the enabling and the preview alone. The
  // binding list comes first, and its selection may still settle nBinding before the page is
  // updated.
  if (changed) {
    Refill(page, context, kBindingList);
    Refill(page, context, kCombinationList);
    Update(page, context);
    Prv_InvalidatePane(page);
  }
  return 1;
}

INT_PTR OnCombinationSwitch(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  const bool changed = Run(page, {kCombination,
                                  {FieldOf(s->bLayout)},
                                  TAB_NORMALISE_BINDING_POSITION | TAB_NORMALISE_STAPLE_POSITION |
                                      TAB_NORMALISE_PUNCH_POSITION});
  // The full check and the hints run whether or not the switch changed. They come before the
  // refill so that the combination rows are chosen from the settings the check leaves behind.
  FullCheck(page, context);
  DispHintControl(page, context, TAB_PAGE_LAYOUT);
  if (changed) Refill(page, context, kCombinationList);
  Update(page, context);
  Prv_InvalidatePane(page);
  return 1;
}

INT_PTR OnDuplex(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  const Cfg_DeviceConfig* c = Tab_LayoutConfig();
  if (!s) return 1;
  DEVMODEW* pub = Public(context);
  // StoreDuplex can write both the private and the public duplex value, so both are handed over
  // and a refusal restores them together. Without a public record the second entry is empty and
  // Run skips it.
  const bool changed =
      Run(page, {kDuplexList,
                 {FieldOf(s->nDuplex), pub ? FieldOf(pub->dmDuplex) : Tab_ChangeField{}},
                 TAB_NORMALISE_FEED_CODE | TAB_NORMALISE_NUP_ORDER | TAB_NORMALISE_BINDING_EDGE |
                     TAB_NORMALISE_BINDING_POSITION});
  FullCheck(page, context);
  DispHintControl(page, context, TAB_PAGE_LAYOUT);
  if (changed) {
    Refill(page, context, kBindingList);
    Refill(page, context, kCombinationList);
  }
  // A booklet's back cover comes from the front cover's tray.
  if (c && Tab_LayoutIsBooklet(s, c) && c->FCoverPrint && c->BCoverPrint && s->bFrontCover)
    s->nBackCoverTray = s->nFrontCoverTray;
  Update(page, context);
  Prv_InvalidatePane(page);
  return 1;
}

// The edge decides where staples and holes may lie, hence the two normalisers. Like the other
// handlers it answers 1 even without settings, which marks the command as handled.
INT_PTR OnBindingEdge(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (s)
    Run(page, {kBindingList,
               {FieldOf(s->nBinding)},
               TAB_NORMALISE_STAPLE_POSITION | TAB_NORMALISE_PUNCH_POSITION});
  return 1;
}

INT_PTR OnCombination(HWND page, const void* context) {
  if (OEMDEV* s = Settings(context)) Run(page, {kCombinationList, {FieldOf(s->nLayoutMode)}});
  return 1;
}

// Check boxes that only store their field.
INT_PTR OnPlainCheck(HWND page, const void* context, int id) {
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  BYTE* field = nullptr;
  // This mapping must agree with CheckField in layout_page.cpp. The store finds its field there by
  // the same id, and if the two differed Run would watch one field while another was written. An
  // id not listed here stores nothing.
  switch (id) {
    case kMargin:
      field = &s->bBinding;
      break;
    case kRotate:
      field = &s->bRotate180;
      break;
    case kSaveBlank:
      field = &s->bStopBlankPaper;
      break;
    case kChapter:
      field = &s->bChapterMode;
      break;
    case kImageShift:
      field = &s->bImgShift;
      break;
  }
  if (field) Run(page, {id, {FieldOf(*field)}});
  return 1;
}

// Adhesive binding and tab image shift change what staple and punch can do.
INT_PTR OnStaplePunchCheck(HWND page, const void* context, int id) {
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  // Any id other than kAdhesive is taken as the tab image shift; Tab_LayoutCommand passes only
  // these two.
  BYTE& field = id == kAdhesive ? s->bMusenToji : s->bTABImageShift;
  Run(page, {id, {FieldOf(field)}, 0, Store, StaplePunchAvailability});
  // Only adhesive binding goes on to the full check, the hints and the enabling. The tab shift is
  // done once the staple and punch availability has been renewed.
  if (id == kAdhesive) {
    FullCheck(page, context);
    DispHintControl(page, context, TAB_PAGE_LAYOUT);
    Update(page, context);
  }
  return 1;
}

// EN_UPDATE of the chapter pages: the text is held to 511 ANSI bytes; it is
// stored when the page is left.
INT_PTR OnChapterPagesUpdate(HWND page, const void* context) {
  // The text is cut before it is compared, so that characters beyond the limit do not count as a
  // change. The settings are only read here; Validate copies the text into them.
  Tab_CutEditToAnsiBytes(page, kChapterText, TAB_LAYOUT_CHAPTER_BYTES);
  const OEMDEV* s = Settings(context);
  if (s && ShownChapterText(page) != ChapterText(s->szChapterPage)) ReportChange(page, context);
  return 1;
}

// ---- popups ----

INT_PTR OnPopup(HWND page, INT_PTR (*launcher)(HWND, LPARAM)) {
  Tab_RunPopupButton(&kLayoutDesc, page, launcher, TAB_AFTER_POPUP_UPDATE);
  return 1;
}

// The image shift popup with pages opens two-sided booklets on its offset
// tab, everything else on the pages interval.
INT_PTR OnShiftSetting(HWND page, const void* context) {
  const Cfg_DeviceConfig* config = Tab_LayoutConfig();
  const OEMDEV* s = Tab_LayoutSettings(context);
  Ui_PageState* state = Ui_GetPageState(context);
  if (config && config->ImageShiftType == 2 && s && state)
    state->nImageShiftTab = s->nDuplex == 3 || s->nDuplex == 4 || s->bMusenToji == 1 ? 1 : 0;
  return OnPopup(page, UiKit_OpenImageShiftSetting);
}

INT_PTR OnTabShiftSetting(HWND page, const void* context) {
  if (UiKit_OpenTABImageShiftSetting(page, reinterpret_cast<LPARAM>(context)) == 1) {
    ReportChange(page, context);
    Update(page, context);
    Prv_InvalidatePane(page);
  }
  return 1;
}

INT_PTR OnStyleSetting(HWND page, const void* context) {
  // The mark stands only while the popup runs and is cleared before the result is looked at, so
  // both outcomes end with it off.
  Ui_SetPopupOpen(context, 1);
  const INT_PTR result = UiKit_OpenStyleSetting(page, reinterpret_cast<LPARAM>(context));
  Ui_SetPopupOpen(context, 0);
  // A new tooltip window renews the page's stop-icon tips.
  if (HWND tool = CreateToolWnd(page)) DestroyWindow(tool);
  Tab_LayoutSelectList(page, context, kNupList);
  if (result == 1) {
    Tab_LayoutSetActive(page, context);
    // OnNup stores whatever the N-up list has selected, so the list must show the popup's value
    // first. With a stale selection it would overwrite the choice just made.
    Tab_LayoutSelectList(page, context, kNupList);
    OnNup(page, context);
    Tab_LayoutFillList(page, context, kBindingList);
    UiKit_CtxNormalizeFeedCode(context);
    Tab_LayoutSelectList(page, context, kBindingList);
    // Reported here because OnNup may find nothing to report: if the popup has already stored the
    // new N-up value, the field is the same before and after Run.
    ReportChange(page, context);
  } else {
    FullCheck(page, context);
  }
  Update(page, context);
  Prv_InvalidatePane(page);
  return 1;
}

INT_PTR OnDefaultPaperType(HWND page, const void* context) {
  if (Tab_RunDefaultPaperPopup(page, context) != 1) return 1;
  Tab_LayoutSetActive(page, context);
  Update(page, context);
  return 1;
}

// ---- Default ----

INT_PTR OnDefault(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  Ui_MoveFocusTo(page, kDefault);
  if (!s || !d) return 1;
  auto has = [&](int id) { return UiKit_HasControl(page, id) != FALSE; };
  bool changed = false;
  // True only when the value differed. It also raises the shared changed flag, on which the final
  // check and report depend.
  auto take = [&](auto& field, const auto& value) {
    if (field == value) return false;
    field = value;
    changed = true;
    return true;
  };
  // Takes a check box's default and shows it.
  auto check = [&](int id, BYTE& field, BYTE value) {
    if (has(id) && take(field, value)) {
      Show(page, context, id);
      return true;
    }
    return false;
  };
  // Sets the output paper without raising the flag itself. It is called only after a field was
  // taken, so the flag is already up.
  auto outPaper = [&] {
    if (has(kOutPaperList)) s->nOutPaperSize = d->nOutPaperSize;
  };
  // With equal switches only the N-up choice is compared. With different ones the switch, the
  // choice and the page count are taken together, and both controls are shown again.
  if (s->bNup == d->bNup) {
    if (s->nNup != d->nNup && has(kNupList)) {
      take(s->nNup, d->nNup);
      s->byNupPages = d->byNupPages;
      Show(page, context, kNupList);
    }
  } else if (has(kNup)) {
    take(s->bNup, d->bNup);
    s->nNup = d->nNup;
    s->byNupPages = d->byNupPages;
    Show(page, context, kNup);
    Show(page, context, kNupList);
  }
  if (check(kCombination, s->bLayout, d->bLayout)) outPaper();
  // The old mode is kept because the normaliser runs after the default is taken. The list is
  // rebuilt only if the final value differs, since its rows depend on whether the mode is 7.
  const BYTE mode = s->nLayoutMode;
  take(s->nLayoutMode, d->nLayoutMode);
  Ui_NormalizeBindingPosition(s);
  if (has(kCombinationList) && s->nLayoutMode != mode) Refill(page, context, kCombinationList);
  if (has(kDuplexList) && take(s->nDuplex, d->nDuplex)) {
    Show(page, context, kDuplexList);
    outPaper();
  }
  if (check(kAdhesive, s->bMusenToji, d->bMusenToji)) outPaper();
  check(kMargin, s->bBinding, d->bBinding);
  const BYTE binding = s->nBinding;
  take(s->nBinding, d->nBinding);
  Ui_NormalizeFeedCode(s);
  if (has(kBindingList) && s->nBinding != binding) Refill(page, context, kBindingList);
  check(kRotate, s->bRotate180, d->bRotate180);
  check(kSaveBlank, s->bStopBlankPaper, d->bStopBlankPaper);
  check(kImageShift, s->bImgShift, d->bImgShift);
  take(s->byBindingUnit, d->byBindingUnit);
  take(s->byImageShiftUnit, d->byImageShiftUnit);
  check(kChapter, s->bChapterMode, d->bChapterMode);
  if (has(kChapterText)) {
    // The default is compared with the text on screen, not the stored one, because typed text
    // reaches the settings only when the page is left.
    if (ShownChapterText(page) != ChapterText(d->szChapterPage)) {
      // The settings are written before the edit control. An EN_UPDATE raised by the new text then
      // finds both equal and reports no change. The last character is forced to zero in case the
      // default fills the whole field.
      std::memcpy(s->szChapterPage, d->szChapterPage, sizeof s->szChapterPage);
      s->szChapterPage[sizeof s->szChapterPage / sizeof s->szChapterPage[0] - 1] = 0;
      SetDlgItemTextW(page, kChapterText, s->szChapterPage);
      changed = true;
    }
  }
  check(kTabShift, s->bTABImageShift, d->bTABImageShift);
  if (Ui_GetWindowsVersionCode() > 0 && has(kNupList)) {
    take(s->byNupPages, d->byNupPages);
    Tab_LayoutSelectList(page, context, kNupList);
    // These two take fixed values, not the printer's defaults: the same 1 and 0 from which
    // Tab_LayoutSetDerivedFields starts.
    take(s->byBookletOrder, BYTE{1});
    take(s->bNupBorder, BYTE{0});
    take(s->bPosterBorder, d->bPosterBorder);
  }
  if (changed) {
    // The staple and punch positions are adjusted before the check, so that it sees positions
    // matching the new settings, and again after it, because the check may have altered what they
    // depend on.
    UiKit_CtxAdjustStaplePosition(context);
    Ui_AdjustPunchPosition(s);
    FullCheck(page, context);
    UiKit_CtxAdjustStaplePosition(context);
    Ui_AdjustPunchPosition(s);
    DispHintControl(page, context, TAB_PAGE_LAYOUT);
    ReportChange(page, context);
    Tab_SetMyTabChangeFlag(page, context, 1);
  }
  Update(page, context);
  Prv_InvalidatePane(page);
  return 1;
}

}  // namespace

// Routes by notification code first, then by control id; 0 means the page does not handle the
// command. CBN_SELENDOK comes from a choice of the user, not from a selection set by the program,
// so refilling a list inside a handler does not lead back here.
INT_PTR Tab_LayoutCommand(HWND page, const void* context, WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == CBN_SELENDOK) {
    switch (id) {
      case kNupList:
        return OnNup(page, context);
      case kCombinationList:
        return OnCombination(page, context);
      case kBindingList:
        return OnBindingEdge(page, context);
      case kDuplexList:
        return OnDuplex(page, context);
    }
    return 0;
  }
  if (code == EN_UPDATE) return id == kChapterText ? OnChapterPagesUpdate(page, context) : 0;
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case kDefault:
      return OnDefault(page, context);
    case kMarginSetting:
      return OnPopup(page, UiKit_OpenBindingMarginSetting);
    case kStyle:
      return OnStyleSetting(page, context);
    case kBooklet:
      return OnPopup(page, UiKit_OpenBookletSetting);
    case kEasySetSave:
    case kEasySetEdit:
      Update(page, context);
      return 1;
    case kPrintPosition:
      return OnPopup(page, UiKit_OpenPrintPositionSetting);
    case kShiftSetting:
      return OnShiftSetting(page, context);
    case kAdhesive:
    case kTabShift:
      return OnStaplePunchCheck(page, context, id);
    case kMargin:
    case kRotate:
    case kSaveBlank:
    case kImageShift:
    case kChapter:
      return OnPlainCheck(page, context, id);
    case kCombination:
      return OnCombinationSwitch(page, context);
    case kNup:
      return OnNupSwitch(page, context);
    case kTabShiftSetting:
      return OnTabShiftSetting(page, context);
    case kDefaultPaper:
      return OnDefaultPaperType(page, context);
  }
  return 0;
}
