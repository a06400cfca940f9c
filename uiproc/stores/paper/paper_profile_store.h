// The paper profiles: named paper definitions the printer keeps (a size
// and feed direction, media type, weight with its unit, colour and
// pre-punched kind). The property sheet keeps the printer's list in its
// page state; the document names a profile per place in OEMDEV
// (InTrayPPFValue, FCoverPPFValue, BCoverPPFValue, PBCoverPPFValue). Here:
// the store's rows and the lists that offer the profiles (fill, select,
// read back, clear, draw). The Basics page's list is in
// page_paper_controls.h, the covers' in cover_paper_choices.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bdc_records.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "platform/win_types.h"
#include "platform/win_user_draw.h"
#include "uiproc/devcomm/printer_rest.h"

// The most profiles the printer can report; the store has one row more,
// the "none" row 0.
#define POP_PAPER_PROFILE_CAPACITY 500

// One row of the store. Row 0 stands for "no profile"; rows 1..n are the
// printer's profiles in its order. The head (warning bits, icon id) is the
// icon item head the owner drawing of the lists reads.
struct Pop_PaperProfileRow {
  BYTE Reserved[40];
  // Bit 1: the profile does not fit the document's output paper (kept for
  // the Basics page's list only).
  uint32_t WarningBits;
  uint16_t IconId;
  BYTE Reserved2[2];
  OemDev_PaperProfile Value;
  BYTE Reserved3;
};
static_assert(sizeof(Pop_PaperProfileRow) == UI_PAPER_PROFILE_ROW_BYTES);
static_assert(offsetof(Pop_PaperProfileRow, WarningBits) == 40 &&
              offsetof(Pop_PaperProfileRow, IconId) == 44 &&
              offsetof(Pop_PaperProfileRow, Value) == 48);
static_assert(UI_PAPER_PROFILE_ROWS == POP_PAPER_PROFILE_CAPACITY + 1);

// The sheet's 501 rows, null without a page state. The first use sets up
// an empty store (Pop_ResetPaperProfileStore).
Pop_PaperProfileRow* Pop_GetPaperProfileRows(const void* context);
// How many profiles the store holds (0..500).
int Pop_GetPaperProfileCount(const void* context);
// Zeroes all rows; row 0 becomes the "none" row with the warning icon id.
void Pop_ResetPaperProfileStore(Pop_PaperProfileRow* rows);
// Zeroes the value and names it with the model's "no profile" text.
void Pop_ClearPaperProfileValue(OemDev_PaperProfile* value);
// The model's "no profile" text of the per-page lists (at most 48
// characters); buffer holds at least 64.
void Pop_GetNoPaperProfileText(WCHAR* buffer);

// ---- the lists ----
// Refills list comboId with rows 0..n, each item holding its row; n + 1,
// 0 without a store.
int Pop_FillPaperProfileCombo(HWND dialog, const void* context, int comboId);
// Selects the first item whose profile equals value in every field, the
// name compared exactly; else item 0.
void Pop_SelectPaperProfileExact(HWND dialog, int comboId, const OemDev_PaperProfile* value);
// The first item with value's profile number decides: selected when the
// number is 0 or all its fields match (the name without case), else item
// 0; item 0 when no item has the number.
void Pop_SelectPaperProfileByNumber(HWND dialog, int comboId, const OemDev_PaperProfile* value);
// In both selections an item without a row ends the search and leaves the
// selection as it was.
// Reads the chosen item into value: item 0 clears it (named with the
// per-page "no profile" text), another item copies its profile. 0 (value
// unchanged) when no item is chosen or it holds no row, else 1.
int Pop_ReadPaperProfileCombo(HWND dialog, int comboId, OemDev_PaperProfile* value);
// 1 and zeroes name and fields when the value names a profile, else 0.
int Pop_ClearPaperProfileValueIfSet(OemDev_PaperProfile* value);

// Fetches the device's paper profiles and keeps them for the profile
// selection popup; with showMessages a failure is reported to the user.
// A sheet's own ask still under way is dropped (sheet_paper_ask.h).
// Non-zero when they were fetched.
int Pop_AcquirePaperProfiles(HWND window, const void* context, BOOL showMessages);
// The device's rows as store rows 1..count: the keywords become the
// model's row ids (case ignored, 0 when none matches).
void Pop_ConvertDeviceProfiles(const Bdc_PaperProfileRow* device, int count,
                               Pop_PaperProfileRow* rows);

// ---- the printer that did not answer ----
// When the sheet's own ask of the printer (the one nobody pressed a button
// for, sheet_paper_ask.h) failed, the printer rests as printer_rest.h keeps
// it: the sheets opened in the next span do not ask a printer that is away
// again. These are its calls for the sheet's printer.
#define POP_PAPER_PROFILE_ASK_SPAN_MS BIDI_PRINTER_REST_MS
// Whether a failure of the printer lies less than the span back.
bool Pop_IsPaperProfileAskResting(const void* context);
// Keeps now as the time of a failed ask; forgets it. FALSE when the
// registry refused.
BOOL Pop_RememberPaperProfileAskFailure(const void* context);
BOOL Pop_ForgetPaperProfileAskFailure(const void* context);
