/*
 * Builds the list of values that fixed rules force and decides whether an envelope job may go
 * ahead. The list builder gathers the settings, device configuration, device options and page
 * state behind the dialog, tests one rule after another and adds a row for each that holds,
 * without changing the settings itself. The envelope check works directly on the settings it is
 * given and tells the user when it refuses. Both rely on the same tests for the fusing unit and
 * for held output.
 */
#include "uiproc/constraints/fixed_values.h"

#include "common/device_options.h"
#include "common/devmode_reset.h"
#include "common/page_context.h"
#include "common/sheet_feed.h"
#include "common/system_queries.h"
#include "platform/win_base.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/string_pool.h"

namespace {

// Seven rules at most, and the closing row.
constexpr size_t kDeferredRows = 8;

bool IsHeldOutput(int method) {
  return method == 7 || method == 3;
}

// A null block counts as a device without the unit.
bool HasEnvelopeFusingUnit(const DMode_DeviceOptionBlock* block) {
  return block && Cfg_IsDeviceOptionValue(block, Ui_GetDeviceOptionList(), "OpEnvelopeFusingUnit",
                                          "EnaOpEnvelopeFusingUnit");
}

// Inside a pass the facts are those the pass already holds, so its rules judge by one set of
// answers; outside a pass they are queried from the context.
Cst_PrinterFacts FactsOf(const void* context) {
  if (const Cst_PassContext* pass = Cst_CurrentPass()) return pass->Facts;
  Cst_PrinterFacts facts = {};
  HANDLE printer = Ui_GetPrinterHandle(context);
  facts.NativeSession = Ui_IsNativeSession(context);
  facts.ClientPrinter = Ui_IsClientPrinter(printer);
  facts.VistaOrLater = Ui_IsVistaOrLater();
  return facts;
}

// Appends to an array the caller has zeroed and does not own it.
class DeferredRows {
 public:
  DeferredRows(Cst_DeferredValue* rows, int* added) : rows_(rows), added_(added) {}

  // A row for the control's item; none when the item holds no setting.
  void AddForItem(int32_t control, int32_t value) {
    const Cst_Item* items = Cst_GetItems();
    const int index = Cst_FindItemByControlId(items, static_cast<uint16_t>(control));
    if (index < 0 || !items[index].Setting) return;
    Add({control, items[index].Setting, items[index].WidthCode, value, index});
  }
  void Add(const Cst_DeferredValue& row) {
    // With 8 rows the last one stored is at index 7 - 1 = 6, so the eighth stays zero and closes
    // the list. The flag is raised only once a row is really stored.
    if (!rows_ || used_ + 1 >= kDeferredRows) return;
    rows_[used_++] = row;
    if (added_) *added_ = 1;
  }

 private:
  Cst_DeferredValue* rows_;
  int* added_;
  size_t used_ = 0;
};

}  // namespace

int Cst_IsScreenUnavailable(const Ui_PageState* state, int screen, const SHORT* offered) {
  // Once the screens are known, screen 0, a number above UI_ENGINE_SCREENS and a missing list all
  // count as available. Screen 3 is looked up at offered[2].
  if (state && state->bEngineScreensKnown)
    return screen >= 1 && screen <= UI_ENGINE_SCREENS && offered &&
           offered[screen - 1] == UI_ENGINE_SCREEN_NOT_OFFERED;
  return screen != 0;
}

// The return value is 0 on each path; the outcome is in list and hasRows. A non-null list is a
// LocalAlloc block left to the caller, even when no row was added.
int Cst_CollectDeferredValues(HWND dialog, int32_t changedControl, Cst_DeferredValue** list,
                              WCHAR* text, int textChars, int showMessages, int* hasRows) {
  (void)text;
  (void)textChars;
  (void)showMessages;
  if (hasRows) *hasRows = 0;
  if (!list) return 0;
  *list = nullptr;
  const void* context = Ui_GetPageContext(dialog);
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const DMode_DeviceOptionBlock* block = Ui_GetDeviceSettings(context);
  const Ui_PageState* state = Ui_GetPageState(context);
  if (!config || !s) return 0;
  *list =
      static_cast<Cst_DeferredValue*>(LocalAlloc(LPTR, kDeferredRows * sizeof(Cst_DeferredValue)));
  if (!*list) return 0;
  DeferredRows rows(*list, hasRows);
  const Cst_PrinterFacts facts = FactsOf(context);

  if (facts.NativeSession && config->EMFSpool && block && block->nEMFSpool)
    rows.AddForItem(1159, 0);

  const bool type3 = config->Dlg_ColorAdjust && config->Dlg_ColorAdjust_Type == 3;
  if (type3 &&
      Cst_IsScreenUnavailable(state, s->nColAdj_ScrImage, state ? state->nImageScreens : nullptr))
    rows.AddForItem(3397, 0);
  if (type3 && Cst_IsScreenUnavailable(state, s->nColAdj_ScrTextGraph,
                                       state ? state->nTextGraphScreens : nullptr))
    rows.AddForItem(3445, 0);

  if (block && block->nPreserveOutputMethod && facts.NativeSession && facts.ClientPrinter &&
      !facts.VistaOrLater && Cfg_IsFixSecurePrint(config, block, Ui_GetDeviceOptionList()))
    rows.AddForItem(2266, 0);

  // A large user paper cannot go with these two output sizes, so the output size is forced to the
  // default paper size.
  if (config->UseLargeCustomPaper && Cst_IsLargeUserPaper(config, s) &&
      (s->nOutPaperSize == CST_OUT_PAPER_AS_DOCUMENT || s->nOutPaperSize == CST_OUT_PAPER_NO_SIZE))
    rows.AddForItem(1040, static_cast<int16_t>(DMode_DefaultOemDev.nPaperSize));

  // Control ids are compared by their low 16 bits. The colour row depends on which control
  // changed, unlike the rules above, which look at state alone.
  const int32_t changed = changedControl & 0xFFFF;
  if (config->CopyProtect == 256 && (changed == 1833 || changed == 1060 || changed == 1061) &&
      s->nColorMode == 1 && s->nCPE_CP_Color != 1)
    rows.AddForItem(2157, 1);

  // Every tray shows the first entry record.
  OemDev_EntryName& entry = s->TrayEntryNameSetInfo.InTaryEntryName;
  // This row skips the item lookup because it points at a whole entry record inside the live
  // settings, not at an item's setting.
  if (config->EntryPaperName && !HasEnvelopeFusingUnit(block) && !IsHeldOutput(s->nOutputMethod) &&
      entry.nValueMediaType == CST_MEDIA_ENVELOPE)
    rows.Add({3014, &entry, 0, 0, 0});
  return 0;
}

// The size test comes first and is the last one at the dialog; a starting job goes on to the tests
// of the fusing unit and held output.
DLLEXPORT int WINAPI CheckEnvelopeFusingUnitDepend(DMode_DeviceOptionBlock* deviceSettings,
                                                   OEMDEV* settings, int atDialog) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!settings || !config) return CST_ENVELOPE_ALLOWED;
  const OEMDEV& s = *settings;
  int32_t medium = s.nMediaType;
  if (atDialog && config->PaperSourceTraySetting) {
    if (s.nDefaultSource == Ui_GetAutoTrayId()) {
      medium = s.PTInfoAuto.nPaperType2;
    } else {
      const int tray = Ui_FindTrayIndex(config, s.nDefaultSource, settings);
      // A tray index outside 0 to 10 has no entry in PTInfoEach, so the document's own medium
      // stays in use.
      if (tray >= 0 && tray <= 10) medium = s.PTInfoEach[tray].nPaperType2;
    }
  }
  const bool envelope = medium == CST_MEDIA_ENVELOPE;
  const bool unit = !atDialog && HasEnvelopeFusingUnit(deviceSettings);
  const bool held = IsHeldOutput(s.nOutputMethod);
  auto refuse = [](int slot) {
    Ui_MessageBoxPool(GetActiveWindow(), CST_ENVELOPE_CAPTION_SLOT, slot, 0,
                      MB_OK | MB_ICONINFORMATION, 0, 0);
    return CST_ENVELOPE_REFUSED;
  };

  if (atDialog || unit || held) {
    const bool outputUser = s.nOutPaperSize == CST_OUT_PAPER_USER;
    const bool documentUser =
        s.nOutPaperSize == CST_OUT_PAPER_AS_DOCUMENT && s.nPaperSize == CST_PAPER_USER;
    if (envelope && (outputUser || documentUser)) {
      const LONG cx = s.sizOutPaper.cx, cy = s.sizOutPaper.cy;
      // The limits are inclusive: 1000 by 1350 passes, 999 by 1350 is refused.
      if (cx < 1000 || cx > 2450 || cy < 1350 || cy > 3750) {
        const BYTE unitByte = outputUser ? s.byUnitOutUserDefPaper : s.byUnitInUserDefPaper;
        return refuse(unitByte == 0 ? CST_ENVELOPE_SIZE_MM_SLOT : CST_ENVELOPE_SIZE_INCH_SLOT);
      }
    }
  }
  if (atDialog) return CST_ENVELOPE_ALLOWED;
  // Without the unit an envelope job must be held, and other media pass.
  if (!unit) return envelope && !held ? refuse(CST_ENVELOPE_NEEDS_HOLD_SLOT) : CST_ENVELOPE_ALLOWED;
  // With the unit, an envelope passes only with this duplex value and source, held or not. Another
  // medium passes only when held; what remains is refused.
  if (envelope && s.nDuplex == 1 && s.nDefaultSource == 260) return CST_ENVELOPE_ALLOWED;
  if (held && !envelope) return CST_ENVELOPE_ALLOWED;
  return refuse(CST_ENVELOPE_UNIT_SLOT);
}
