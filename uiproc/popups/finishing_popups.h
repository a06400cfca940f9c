// The finishing popups of the Finish page: Perfect Binding Setting (2309),
// Ring Binding Setting (232), Center Staple Settings (3600), Crease Setting
// (3700) and Slit Setting (3650). Each edits the sheet's private settings
// in place on the popup pattern (popup_pattern.h); Cancel puts the whole
// record back. Here: the routines they share and those other popups use.
#pragma once

#include <cstdint>

#include "common/oemdev.h"
#include "platform/win_commctrl.h"
#include "platform/win_types.h"
#include "uiproc/popups/common/popup_pattern.h"

// The clipped-text list the ring binding, centre staple, crease and slit
// popups share (their Help button lists the ring binding's controls).
#define POP_FINISHING_CLIP_BANNER u"RingBinding Dialog"
extern const Pop_ClipItem Pop_FinishingClipItems[];

// Cuts an edit's text at its first character that is not a digit (nor a
// minus or point where allowed) and writes it back; true when it was cut,
// and the change the writing reports does the rest.
bool Pop_CutToNumber(HWND dialog, int editId, BOOL allowMinus, BOOL allowPoint);

// ---- lengths kept in both units (crease and slit positions) ----
// Reads a length edit (at most 64 characters) in the unit given (0 tenths
// of a millimetre, 1 thousandths of an inch) against a range in tenths of
// a millimetre: an empty text, an unreadable one or a value outside the
// range (in inches: outside its inward-rounded inch range) gives 0. Else
// both fields are written (the inch value of a millimetre length held to
// the inch range), unless rewriting is set; 1.
int Pop_StoreUnitLength(HWND dialog, int editId, int unit, int32_t minimum, int32_t maximum,
                        SHORT* millimetres, SHORT* inches, BOOL rewriting);
// Writes a length into its edit and up-down: the inch field with three
// decimals in inches, else the millimetre field with one.
void Pop_ShowUnitLength(HWND dialog, int editId, int upDownId, int unit, SHORT millimetres,
                        SHORT inches);

// ---- crease positions ----
struct Pop_CreaseRanges {
  int32_t Minimum[4];
  int32_t Maximum[4];
};
// The ranges of the four crease positions (tenths of a millimetre) for an
// output paper length and the settings' count (nCreasePos) and stored
// positions; typed[k] (may be null) is the value of edit k when it can be
// read, in tenths of a millimetre, else INT32_MIN.
Pop_CreaseRanges Pop_CreaseRangesFor(const OEMDEV* settings, int32_t paperLength,
                                     const int32_t* typed);
// The crease popup's ranges as last computed (process-wide).
const Pop_CreaseRanges* Pop_CurrentCreaseRanges(void);

// ---- slit positions ----
// The OK check's width rules: the first rule the settings break. Slot:
// its message (millimetres; the inch message is the next slot), 0 when no
// rule is broken. Value: the paper width less the rule's limit in tenths
// of a millimetre (the largest sum of top and bottom positions a "below"
// rule allows, the smallest an "above" rule does); LimitInches: the limit
// in thousandths of an inch. First: the 120.0 mm rule that holds for
// every job.
struct Pop_SlitRule {
  int Slot;
  int32_t Value;
  int32_t LimitInches;
  bool First;
};
Pop_SlitRule Pop_SlitWidthRule(const OEMDEV* settings);
// The paper width the slit check measures: the output width, or the
// shorter side of the user-defined paper that stands for it.
int32_t Pop_SlitPaperWidth(const OEMDEV* settings);

// ---- perfect binding ----
// The summary picture of cover mode and duplex: picture and mask bitmap
// ids of QUARTENR; FALSE when the table has no row for the pair.
BOOL Pop_PBSummaryBitmaps(BYTE duplex, BYTE coverMode, int* picture, int* mask);
// The tile behind the summary picture.
#define POP_PB_SUMMARY_TILE 11169
// UDN_DELTAPOS of an up-down whose buddy edit shows tenths: the position
// the step leads to, held to the up-down's range, is written into the
// buddy with one decimal; the up-down echo bit is set first. 1.
int Pop_UpDownDeltaToTenths(const NMUPDOWN* step, HWND dialog, const void* context);
// A range warning: MessageStr slot 2 (each backslash and the character
// after it become a blank and a line feed), a blank line, slot's text with
// minimum / 10 and maximum / 10 as its numbers; caption slot 1, a warning
// icon.
void Pop_ShowRangeWarning(int slot, HWND owner, int32_t minimum, int32_t maximum);
