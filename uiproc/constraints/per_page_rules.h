// The per-page setting lists under the rules: every row of the ten lists
// is checked by the page-dependent rules as the document settings are, and
// by the staple and entry-paper checks of the model. What a rule wants of a
// row goes into the row's work copy and its changed marks; the row itself
// changes only when the user agrees (on the Per Page Setting popup). Also
// the small support functions the built-in rule functions share.
#pragma once

#include <cstdint>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "uiproc/constraints/constraint_pass.h"

struct Pop_PerPageList;

// The model-dependent checks of QUARTEND that these steps ask; a check the
// library does not offer counts as not stopping.
typedef int(WINAPI* PFN_DDProc_CheckStopEntryPaper)(int32_t mediaWeight, int32_t paperSource,
                                                    int32_t control, int32_t mode, int32_t* slot,
                                                    int32_t perfectBinding, int32_t autoSource);
typedef int(WINAPI* PFN_DDProc_Chk_AvailableStaple)(const void* context, int32_t extra,
                                                    int32_t first, int32_t second);
typedef int(WINAPI* PFN_DDProc_Chk_AvailablePunch)(const void* context, int32_t kind, int32_t first,
                                                   int32_t second, int32_t extra,
                                                   const Cfg_DeviceOptionRow* deviceOptions);
// 0 when the staple or punch change is made without a message; the two
// values are the paper and output paper held before the change.
typedef int(WINAPI* PFN_DDProc_Chk_ChangeMessage_Staple)(const void* context, int32_t control,
                                                         int32_t paper, int32_t outPaper,
                                                         int32_t extra);
typedef int(WINAPI* PFN_DDProc_Chk_ChangeMessage_Punch)(const void* context, int32_t control,
                                                        int32_t paper, int32_t outPaper);
// Whether the tray is one of the trays whose per-page message differs.
typedef int(WINAPI* PFN_DDProc_CheckPPSSettingChangeCBTray)(int32_t paperSource);
// Whether the perfect binding cover tray stops the change of control; the
// messages of the tray's failed tests and, when no tray suits (found tray
// 31), those of all trays; the first suitable tray in *foundTray.
typedef int(WINAPI* PFN_DDProc_CheckStopPBCoverTray)(
    const void* context, const Pop_PerPageList* perPageList, int32_t tray, int32_t kind,
    int32_t control, int32_t* weightSlot, int32_t* punchedSlot, int32_t* perPageSlot,
    int32_t* paperTypeSlot, int32_t* allWeightSlot, int32_t* allPunchedSlot,
    int32_t* allPerPageSlot, int32_t* allPaperTypeSlot, int32_t trayCount, int32_t* foundTray);
// How many cover trays the check above looks at (0: none), from the
// installed tray options.
typedef int32_t(WINAPI* PFN_DDProc_lGetMaxCheckValue)(const Cfg_DeviceOptionRow* deviceOptions,
                                                      const DWORD* selections);

// The per-row checks of the model.
#define CST_ROW_CHECK_STAPLE 3
#define CST_ROW_CHECK_ENTRY_PAPER 10

// One row of a per-page list being checked.
struct Cst_RowCheck {
  HWND Dialog;
  int32_t ChangedControl;
  int32_t CheckType;  // CST_ROW_CHECK_*
  BYTE* Row;          // 1,236 bytes
  int Popup;          // the Per Page Setting popup is the dialog
  int* Changed;       // set when a rule changed this row inside the popup
  int RowNumber;      // from 1
  int ListNumber;     // from 1
  int Interactive;
};

// Applies the page-dependent rules to one row (its work copy); 1 when a
// change must be announced.
int Cst_ApplyRowDependentValues(HWND dialog, int32_t changedControl, BYTE* row, int popup,
                                int* changed, int rowNumber, int listNumber, int interactive,
                                int32_t* stapleMask);
// The model's staple or entry-paper check of one row; 1 when a change must
// be announced.
int Cst_CheckRowMediaTray(const Cst_RowCheck* check);

// The tray a row's entry paper is checked against: the row's own, or for a
// row that takes the document's tray (0x7FFF) the document's, except the
// automatic source and sources 260 and 263: -1, no check.
int32_t Cst_RowEntryPaperTray(const BYTE* row, int32_t documentTray);

// ---- support of the built-in rule functions ----
// What the built-in rule functions read: the dialog's sheet (the pass's
// values while one runs), its settings, device settings and page state,
// the model and the printer facts.
struct Cst_RuleInputs {
  HWND Dialog;
  const void* Context;
  OEMDEV* Settings;
  DMode_DeviceOptionBlock* Device;
  Ui_PageState* State;
  const Cfg_DeviceConfig* Config;
  Cst_PrinterFacts Facts;
};
void Cst_GetRuleInputs(HWND dialog, Cst_RuleInputs* in);
// The entry paper of the store with that number; null when none.
const BYTE* Cst_FindStoredEntryPaper(const Cst_RuleInputs& in, int32_t number);
// The model's verdict whether an entry paper (weight) may be fed from the
// tray for a change of control; its message in *slot when slot is given.
// A model without the check stops nothing.
bool Cst_EntryPaperStops(const Cst_RuleInputs& in, int32_t weight, int32_t tray, int32_t control,
                         int32_t kind, int32_t* slot);
// The replacement of a staple value for a binding edge (check kind 15, 16
// or 17) in *value, and the message slot of the change; 0 when the staple
// stays.
int Cst_CheckStapleAvailable(const Cfg_DeviceConfig* config, int32_t staple, int32_t kind,
                             int32_t* value, const void* context, int32_t extra);
// The same for a punch value; 411 when the punch is not available.
int Cst_CheckPunchAvailable(const Cfg_DeviceConfig* config, int32_t punch, int32_t kind,
                            int32_t* value, const void* context, int32_t extra);
// Appends the forbid text a change of the control brings (staple, punch,
// overlay switch) to message, headed by CstMessageStr slot 1 (slot 2 before
// slot 149) when the message was empty; whether a text was added. For the
// colour screen lists (3397, 3445) of a model whose screens depend on the
// print engine, a chosen screen the device cannot print brings the names of
// all the screens of that list it cannot print, headed by slot 1.
int Cst_AppendSettingMessage(HWND dialog, const OEMDEV* settings, int32_t changedControl,
                             const WCHAR* lockedPool, WCHAR* message, int capacity,
                             const DMode_DeviceOptionBlock* deviceSettings);
// What the feed-direction rules want of an output paper chosen by paper
// profile.
struct Cst_OutputTrayChanges {
  int32_t StapleSlot, StapleSecondSlot, StapleMode;
  int32_t PunchSlot, PunchSecondSlot, PunchMode;
  int32_t FoldSlot, FoldMode;
  int32_t CenterStapleSlot;
  int32_t Flags;  // bit 0 staple, 1 punch, 2 folding, 3 centre staple
};
int Cst_CheckOutputPaperTrays(const OEMDEV* settings, const Cfg_DeviceConfig* config,
                              Cst_OutputTrayChanges* out);
