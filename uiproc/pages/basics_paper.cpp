// The two paper-size lists of the Basics page and what hangs on them: the
// user-defined size with its popup and its clamping to the model's limits,
// the paper extents derived from the sizes (in the private settings and in
// the public DEVMODE), and leaving the page.
#include <algorithm>

#include "common/devmode_records.h"
#include "common/page_context.h"
#include "common/paper_lookup.h"
#include "common/sheet_feed.h"
#include "common/sheet_record.h"
#include "common/ui_controls.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/fixed_values.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/dialog_launchers.h"
#include "uiproc/framework/edit_units.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/page_paper_rows.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/preview_pane.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/pages/basics_page.h"
#include "uiproc/popups/mytab/mytab_services.h"
#include "uiproc/popups/user_paper_popup.h"
#include "uiproc/stores/paper/page_paper_controls.h"

// The User Defined Paper popup edits the output paper when this bit is set.
static_assert(TAB_POPUP_OUT_PAPER == POP_USER_PAPER_FOR_OUTPUT);

namespace {

OEMDEV* Settings(const void* context) {
  return Ui_GetPrivateDevMode(context);
}

// Null when the context has no record. The store and extent functions below then update the
// private settings alone.
DEVMODEW* Public(const void* context) {
  Udc_WorkDevMode* record = Ui_GetDevModeRecord(context);
  return record ? &record->DevMode.dmPublic : nullptr;
}

HWND ToolWnd(const void* context) {
  return Tab_GetPageToolWnd(context, TAB_KIND_BASICS);
}

// The combo items carry row pointers as their item data, so the row comes back without a search.
// No selection, an item-data error and a zero item all give null, which callers read as nothing
// chosen.
const Cfg_PaperListRow* SelectedPaper(HWND page, int id) {
  const int index = static_cast<int>(Ui_ComboGetCurSel(page, id));
  if (index < 0) return nullptr;
  const LRESULT data = Ui_ComboGetItemData(page, id, index);
  return data == CB_ERR || data == 0 ? nullptr : reinterpret_cast<const Cfg_PaperListRow*>(data);
}

// A bit test, not a range: 0x1003 and 0x3000 both pass, 0x0203 does not.
bool IsCustomPaper(int id) {
  return (id & 0x1000) != 0;
}
// Both ends count. These ids lie below 0x1000, so no id can pass this test and IsCustomPaper
// together.
bool IsServerForm(int id) {
  return id >= 512 && id <= 541;
}

// The size of a custom paper or server form, as the list row has it.
void TakeServerPaper(OEMDEV* s, const Cfg_PaperListRow& row) {
  // A paper that is neither kind leaves sizServerPaper as it was. The two kinds of row use
  // different units: a custom paper's size is taken as it stands, while a form's finer figures are
  // divided by 100, so 210000 is stored as 2100.
  if (IsCustomPaper(row.nPaperId)) {
    s->sizServerPaper.cx = static_cast<SHORT>(row.nWidth);
    s->sizServerPaper.cy = static_cast<SHORT>(row.nLength);
  } else if (IsServerForm(row.nPaperId)) {
    s->sizServerPaper.cx = static_cast<SHORT>(row.nWidthMicro / 100);
    s->sizServerPaper.cy = static_cast<SHORT>(row.nLengthMicro / 100);
  }
}

// The size fields a change of one paper list may touch, kept to put back.
struct SavedPaper {
  SHORT paper;
  OemDev_Size16 millimetres;
  OemDev_Size32 inches;
  // Saved with the rest because storing the original paper can overwrite it through
  // TakeServerPaper.
  OemDev_Size16 server;
};

// Lets one handler serve both lists. The member pointers name the settings fields of one side,
// store reads the list into the settings, and select brings the list back in line after a change
// was given up.
struct PaperSide {
  int listId;
  SHORT OEMDEV::*paper;
  OemDev_Size16 OEMDEV::*millimetres;
  OemDev_Size32 OEMDEV::*inches;
  DWORD popupBits;  // set for the popup
  int enterGuard;
  int (*store)(HWND, const void*);
  void (*select)(HWND, const void*);
};

const PaperSide kOriginal = {TAB_BASICS_PAPER_SIZE,
                             &OEMDEV::nPaperSize,
                             &OEMDEV::sizInUserDefPaperMM,
                             &OEMDEV::sizInUserDefPaperIN,
                             0,
                             0,
                             Tab_BasicsStorePaperSize,
                             Tab_BasicsSelectPaperSize};
const PaperSide kOutput = {TAB_BASICS_OUT_PAPER_SIZE,     &OEMDEV::nOutPaperSize,
                           &OEMDEV::sizOutUserDefPaperMM, &OEMDEV::sizOutUserDefPaperIN,
                           TAB_POPUP_OUT_PAPER,           1,
                           Tab_BasicsStoreOutPaperSize,   Tab_BasicsSelectOutPaperSize};

SavedPaper Save(const OEMDEV* s, const PaperSide& side) {
  return {s->*side.paper, s->*side.millimetres, s->*side.inches, s->sizServerPaper};
}
// Puts back the settings alone. The list still shows the refused row and the derived extents are
// still the new ones, so callers must bring those back themselves.
void Restore(OEMDEV* s, const PaperSide& side, const SavedPaper& saved) {
  s->*side.paper = saved.paper;
  s->*side.millimetres = saved.millimetres;
  s->*side.inches = saved.inches;
  s->sizServerPaper = saved.server;
}

// The user-size row of the page list when a rule marks it forbidden.
bool UserSizeMarked(const void* context, const PaperSide& side) {
  // The first user-size row decides. A null list, or one without that row, counts as not marked.
  const bool original = side.listId == TAB_BASICS_PAPER_SIZE;
  const Cfg_PaperListRow* rows =
      original ? Cfg_GetPaperSizeList(context) : Cfg_GetOutPaperSizeList(context);
  const int count =
      original ? Cfg_GetPaperSizeListCount(context) : Cfg_GetOutPaperSizeListCount(context);
  for (int i = 0; rows && i < count; ++i)
    if (rows[i].nPaperId == TAB_PAPER_USER) return rows[i].Head.IconFlag != 0;
  return false;
}

// The box is set after UiKit_CheckPostcardUnitPaper has run, so it shows whatever that call left
// in the settings.
void ShowPostcard(HWND page, const void* context) {
  UiKit_CheckPostcardUnitPaper(context, Ui_GetPageState(context));
  if (const OEMDEV* s = Settings(context))
    Ui_ButtonSetCheck(page, TAB_BASICS_POSTCARD_FULL_BLEED,
                      s->bFullBleed_PostCard ? BST_CHECKED : BST_UNCHECKED);
}

// Handles a new selection in either list. The chosen paper goes into the settings, the popup or
// the store completes it, and the constraint pass then accepts it or has it rolled back to the
// saved values. Once the preview is frozen, a return must thaw it first, which is why each early
// exit repeats the call.
INT_PTR OnPaperList(HWND page, const void* context, const PaperSide& side) {
  OEMDEV* s = Settings(context);
  Ui_PageState* state = Ui_GetPageState(context);
  if (!s || !state) return 1;
  const bool original = side.listId == TAB_BASICS_PAPER_SIZE;
  const SavedPaper saved = Save(s, side);
  if (original)
    state->nPrevPaperSize = saved.paper;
  else
    state->nPrevOutPaperSize = saved.paper;
  // Pins the three fields this handler may change, each with its old value. The pins gather in one
  // mask so that a single call can release them.
  uint32_t pins = Tab_FreezePreview(context, &(s->*side.paper), sizeof saved.paper, &saved.paper);
  pins |= Tab_FreezePreview(context, &(s->*side.millimetres), sizeof saved.millimetres,
                            &saved.millimetres);
  pins |= Tab_FreezePreview(context, &(s->*side.inches), sizeof saved.inches, &saved.inches);

  const Cfg_PaperListRow* row = SelectedPaper(page, side.listId);
  if (!row) {
    Tab_ThawPreview(context, pins);
    return 1;
  }
  // The paper is set before any constraint pass, since DoConstraints is handed the id of the list
  // and not the new paper.
  s->*side.paper = static_cast<SHORT>(row->nPaperId);
  bool accepted = false;
  bool skipped = false;
  if (row->nPaperId == TAB_PAPER_USER) {
    // A user size the rules forbid never opens its popup.
    if (UserSizeMarked(context, side) &&
        DoConstraints(0, page, ToolWnd(context), side.listId, -1, 0) == CST_RESULT_FORBIDDEN) {
      Restore(s, side, saved);
      side.select(page, context);
      Tab_ThawPreview(context, pins);
      return 1;
    }
    // When the guard skips, the user size stays chosen in the settings, but the popup, the store
    // and the later constraint pass are all left out.
    if (Tab_BasicsEnterGuardSkips(context, side.enterGuard)) {
      skipped = true;
    } else {
      // Both bits are cleared first, so that one left from an earlier opening cannot point the
      // popup at the other paper.
      state->dwPopupModeBits &= ~(TAB_POPUP_OUT_PAPER | TAB_POPUP_IN_PAPER);
      state->dwPopupModeBits |= side.popupBits;
      Ui_SetPopupOpen(context, 1);
      const INT_PTR answer = UiKit_OpenUserDefinedPaper(page, reinterpret_cast<LPARAM>(context));
      Ui_SetPopupOpen(context, 0);
      if (answer == IDOK) {
        accepted = true;
        Tab_NotifySheetChanged(page, context);
        EasySet_MarkModified(page, s);
      } else {
        // Any answer but IDOK puts back the paper number and the list. The flow then goes on to
        // the constraint pass with the old paper.
        s->*side.paper = saved.paper;
        side.select(page, context);
      }
    }
    // Stored after the popup has closed, so that the sizes copied from the settings are the ones
    // it left there.
    if (accepted) side.store(page, context);
  } else {
    // Choosing the original size it already has changes nothing.
    if (original && row->nPaperId == saved.paper) {
      Tab_ThawPreview(context, pins);
      return 1;
    }
    if (!side.store(page, context)) {
      Tab_ThawPreview(context, pins);
      return 1;
    }
  }
  // With automatic scaling the zoom edit gets the fit for the new output paper before the
  // constraint pass runs. A fit of 0 or less leaves the edit alone.
  if (!original && s->bScaleAuto) {
    const int fit = Ui_GetFitZoomPercent(Public(context), s, context);
    if (fit > 0) SetDlgItemInt(page, TAB_BASICS_ZOOM, static_cast<UINT>(fit), FALSE);
  }

  if (original) ShowPostcard(page, context);
  if (!skipped) {
    const int32_t result = DoConstraints(0, page, ToolWnd(context), side.listId, -1, 0);
    // Restore does not cover the extents and margins derived from the paper, so they are worked
    // out again from the restored values. After an accepted popup the whole page is set up afresh;
    // otherwise one more pass over the restored settings and a reselected list are enough.
    if (Tab_IsRefusal(result)) {
      Restore(s, side, saved);
      Tab_BasicsUpdatePaperExtents(context);
      if (accepted) {
        Tab_BasicsSetActive(page, context);
      } else {
        DoConstraints(0, page, ToolWnd(context), 0, -1, 0);
        side.select(page, context);
      }
    } else if (result == CST_RESULT_DONE && accepted) {
      // Brings the inch size in line with the millimetres the popup left and with the model's
      // limits.
      Tab_BasicsClampUserSize(Ui_GetDeviceConfig(), s->*side.millimetres, &(s->*side.inches));
    }
  }
  if (!original) Pop_UpdatePaperProfileItemFlags(page, context, TAB_BASICS_PAPER_PROFILE);
  Tab_ThawPreview(context, pins);
  if (Ui_AllowEnterKey(page, context)) DispHintControl(page, context, TAB_PAGE_BASICS);
  // After a rollback the two are equal and nothing is announced here. They are also equal when a
  // user size was merely edited; that change was announced when the popup answered IDOK.
  if (s->*side.paper != saved.paper) {
    if (original) {
      UiKit_CtxAdjustStaplePosition(context);
      Ui_AdjustPunchPosition(s);
    }
    Tab_NotifySheetChanged(page, context);
    EasySet_MarkModified(page, s);
  }
  // The steps above may have altered the fit, so it is worked out again. Writing the edit only
  // when its number is unreadable or different avoids needless change notifications.
  if (s->bScaleAuto) {
    const int fit = Ui_GetFitZoomPercent(Public(context), s, context);
    BOOL read = FALSE;
    const UINT shown = GetDlgItemInt(page, TAB_BASICS_ZOOM, &read, FALSE);
    if (fit > 0 && (!read || static_cast<int>(shown) != fit))
      SetDlgItemInt(page, TAB_BASICS_ZOOM, static_cast<UINT>(fit), FALSE);
  }
  Tab_BasicsFullBleedRule(page, context, FALSE);
  Tab_BasicsZoomRule(page, context);
  Tab_BasicsUpdateControls(page, context);
  Prv_InvalidatePane(page);
  return 1;
}

// ---- the user-size clamp ----

LONG Clamp(LONG value, LONG minimum, LONG maximum) {
  // The minimum wins if the limits cross: with a minimum of 10 and a maximum of 5, any value gives
  // 10.
  return std::max(minimum, std::min(value, maximum));
}

}  // namespace

// Brings a user size in inches in line with its millimetre value, which is in tenths of a
// millimetre, and then clamps it. The limits are rounded inwards, the minimum up and the maximum
// down, so that a clamped value stays within the metric range.
void Tab_BasicsClampUserSize(const Cfg_DeviceConfig* config, const OemDev_Size16& millimetres,
                             OemDev_Size32* inches) {
  if (!config || !inches) return;
  SIZE minimum = {};
  SIZE maximum = {};
  Ui_GetUserPaperRange(config, &minimum, &maximum);
  LONG width = inches->cx;
  LONG length = inches->cy;
  LONG minWidth, maxWidth, minLength, maxLength;
  if (config->FigureTypeMFP) {
    // Thousandths of an inch: an inch value that already stands for the
    // millimetre value is the user's and stays.
    if (Unit_InchToMetricRound(width) != millimetres.cx)
      width = Ui_TenthMmToMilRound(millimetres.cx);
    if (Unit_InchToMetricRound(length) != millimetres.cy)
      length = Ui_TenthMmToMilRound(millimetres.cy);
    minWidth = Ui_TenthMmToMilCeil(minimum.cx);
    // Integer division rounds the maximum down: 2970 gives 2970000 / 254 = 11692.
    maxWidth = maximum.cx * 1000 / 254;
    minLength = Ui_TenthMmToMilCeil(minimum.cy);
    maxLength = maximum.cy * 1000 / 254;
  } else {
    // Hundredths of an inch, always taken from the millimetres.
    width = (millimetres.cx * 100 + 127) / 254;
    length = (millimetres.cy * 100 + 127) / 254;
    // Adding 253 rounds the minimum up, so 1000 gives 100253 / 254 = 394. The maximum is cut
    // instead: 2970 gives 1169.
    minWidth = (minimum.cx * 100 + 253) / 254;
    maxWidth = maximum.cx * 100 / 254;
    minLength = (minimum.cy * 100 + 253) / 254;
    maxLength = maximum.cy * 100 / 254;
  }
  inches->cx = Clamp(width, minWidth, maxWidth);
  inches->cy = Clamp(length, minLength, maxLength);
}

// Answers 0 only when the list has no rows, which makes Tab_BasicsKillActive hold the page on this
// control. Absent settings, an absent control or no selection count as stored.
int Tab_BasicsStorePaperSize(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || !GetDlgItem(page, TAB_BASICS_PAPER_SIZE)) return 1;
  if (Cfg_GetPaperSizeListCount(context) <= 0) return 0;
  // Nothing chosen (the paper and the default's are both gone): the
  // settings keep their paper.
  const Cfg_PaperListRow* row = SelectedPaper(page, TAB_BASICS_PAPER_SIZE);
  if (!row) return 1;
  const int id = row->nPaperId;
  s->nPaperSize = static_cast<SHORT>(id);
  if (DEVMODEW* pub = Public(context)) {
    pub->dmPaperSize = static_cast<SHORT>(id);
    const bool user = id == TAB_PAPER_USER;
    // The zeros for a listed paper last only if Tab_BasicsUpdatePaperExtents returns early.
    // Otherwise that call, made below, writes the extent of the paper over both fields.
    pub->dmPaperLength = user ? s->sizInUserDefPaperMM.cy : 0;
    pub->dmPaperWidth = user ? s->sizInUserDefPaperMM.cx : 0;
    // The field bits are touched only while the session-ready flag is off. Length and width
    // override the paper number in a DEVMODE, so their bits must go when the paper is not the user
    // size.
    if (!Ui_GetSessionReadyFlag(context)) {
      pub->dmFields |= DM_PAPERSIZE;
      if (user)
        pub->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
      else
        pub->dmFields &= ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH);
    }
  }
  // Must come before the extents are updated, because that lookup is given the whole settings,
  // this size among them.
  TakeServerPaper(s, *row);
  Tab_BasicsUpdatePaperExtents(context);
  return 1;
}

// Answers 1 on every path, so this list never holds the page. The output paper goes into the
// private settings alone.
int Tab_BasicsStoreOutPaperSize(HWND page, const void* context) {
  OEMDEV* s = Settings(context);
  if (!s || !GetDlgItem(page, TAB_BASICS_OUT_PAPER_SIZE)) return 1;
  const Cfg_PaperListRow* row = SelectedPaper(page, TAB_BASICS_OUT_PAPER_SIZE);
  if (!row) return 1;
  s->nOutPaperSize = static_cast<SHORT>(row->nPaperId);
  Tab_BasicsUpdatePaperExtents(context);
  return 1;
}

// Derives sizPaper, the margins and sizOutPaper from the chosen papers. Without a configuration,
// settings or output rows it changes nothing, not even the extent of the original.
void Tab_BasicsUpdatePaperExtents(const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  OEMDEV* s = Settings(context);
  const Cfg_PaperListRow* outRows = Cfg_GetOutPaperSizeList(context);
  const int outCount = Cfg_GetOutPaperSizeListCount(context);
  if (!config || !s || !outRows || outCount <= 0) return;
  LONG width = 0, length = 0, margins[4] = {};
  // A failed lookup keeps the previous extent and margins.
  if (Ui_GetPaperExtentAndMargins(config, s, s->nPaperSize, FALSE, &width, &length, margins)) {
    s->sizPaper.cx = static_cast<SHORT>(width);
    s->sizPaper.cy = static_cast<SHORT>(length);
    s->rcMargin.left = static_cast<SHORT>(margins[0]);
    s->rcMargin.top = static_cast<SHORT>(margins[1]);
    s->rcMargin.right = static_cast<SHORT>(margins[2]);
    s->rcMargin.bottom = static_cast<SHORT>(margins[3]);
  }
  if (s->nOutPaperSize == TAB_OUT_PAPER_AS_ORIGINAL || s->nOutPaperSize == TAB_OUT_PAPER_SAME) {
    s->sizOutPaper = s->sizPaper;
  } else {
    const int effective = DMode_GetOutPaperSize(config, s);
    const Cfg_PaperListRow* row = nullptr;
    // Custom papers and server forms take their size from the output list's row; other papers, and
    // ids with no row, go through DMode_GetOutPaperExtent.
    if (IsCustomPaper(effective) || IsServerForm(effective))
      for (int i = 0; i < outCount && !row; ++i)
        if (outRows[i].nPaperId == effective) row = &outRows[i];
    LONG outWidth = 0, outLength = 0;
    if (row) {
      // A doubled paper is laid out turned: its length becomes the width and twice its width the
      // length, so 2100 by 2970 gives 2970 by 4200.
      const bool doubled = s->nOutPaperSize == TAB_OUT_PAPER_DOUBLE;
      s->sizOutPaper.cx = static_cast<SHORT>(doubled ? row->nLength : row->nWidth);
      s->sizOutPaper.cy = static_cast<SHORT>(doubled ? row->nWidth * 2 : row->nLength);
    } else if (DMode_GetOutPaperExtent(config, s, &outWidth, &outLength)) {
      s->sizOutPaper.cx = static_cast<SHORT>(outWidth);
      s->sizOutPaper.cy = static_cast<SHORT>(outLength);
    } else {
      s->sizOutPaper = s->sizPaper;
    }
  }
  // The public size is that of the original paper, not of the output paper.
  if (DEVMODEW* pub = Public(context)) {
    pub->dmPaperLength = s->sizPaper.cy;
    pub->dmPaperWidth = s->sizPaper.cx;
  }
}

INT_PTR Tab_BasicsOnPaperSize(HWND page, const void* context) {
  return OnPaperList(page, context, kOriginal);
}

INT_PTR Tab_BasicsOnOutPaperSize(HWND page, const void* context) {
  return OnPaperList(page, context, kOutput);
}

namespace {

// The per-tray paper type of the chosen source: the automatic tray's, or
// the fixed tray's entry; 0 for a source that is neither.
int TakeTrayMedia(const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  OEMDEV* s = Settings(context);
  if (!s) return 1;
  if (s->nDefaultSource == 7) {
    s->nMediaType = s->PTInfoAuto.nPaperType2;
    return 1;
  }
  const int index = Ui_FindTrayIndex(config, s->nDefaultSource, s);
  // Indexes from UI_TRAY_INDEX_NONE upwards are no entries of PTInfoEach. The 0 makes
  // Tab_BasicsKillActive hold the page.
  if (index < 0 || index >= UI_TRAY_INDEX_NONE) return 0;
  s->nMediaType = s->PTInfoEach[index].nPaperType2;
  return 1;
}

}  // namespace

// Stores the page's controls in turn and stops at the first that refuses. The answer is 0 when
// everything was stored, a control id when the focus should move there, and -1 when the page is
// held with the focus where it is. Values stored before the refusal stay stored.
int Tab_BasicsKillActive(HWND page, const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  struct Step {
    int (*store)(HWND, const void*);
    int focus;  // 0: the focus stays
  };
  const Step steps[] = {
      {Tab_BasicsStorePaperSize, TAB_BASICS_PAPER_SIZE},
      {Tab_BasicsStoreOutPaperSize, TAB_BASICS_OUT_PAPER_SIZE},
      {Tab_BasicsStoreZoomMode, 0},
      {Tab_BasicsStoreZoom, TAB_BASICS_ZOOM},
      {Tab_BasicsStoreOrientation, 0},
  };
  for (const Step& step : steps)
    if (!step.store(page, context)) return step.focus ? step.focus : -1;
  // Models with detailed media types take the type from the chosen source's tray entry; the others
  // read the page's own list.
  if (config && config->MediaTypeDetail) {
    if (!TakeTrayMedia(context)) return -1;
  } else if (!Tab_BasicsStoreMediaType(page, context)) {
    return TAB_BASICS_MEDIA_TYPE;
  }
  if (!Tab_BasicsStoreTray(page, context)) return TAB_BASICS_TRAY;
  if (!Tab_BasicsStoreCopies(page, context)) return TAB_BASICS_COPIES;
  const Step rest[] = {
      {Tab_BasicsStoreCollate, 0},           {Tab_BasicsStoreOutputMethod, 0},
      {Tab_BasicsStorePaperOptions, 0},      {Tab_BasicsStoreFullBleed, 0},
      {Tab_BasicsStorePostcardFullBleed, 0},
  };
  for (const Step& step : rest)
    if (!step.store(page, context)) return -1;
  // This check comes last because it judges the settings as the stores above left them. A result
  // of 2 holds the page, and without a record the check is left out.
  Udc_WorkDevMode* record = Ui_GetDevModeRecord(context);
  if (record &&
      CheckEnvelopeFusingUnitDepend(&record->DevSettings.OptionBlock, Settings(context), 1) == 2)
    return -1;
  return 0;
}
