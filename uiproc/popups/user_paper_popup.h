// The User Defined Paper popups: the width and length of a user-defined
// paper size, typed in millimetres or inches. One family of three:
//   151  the document's input paper, or its output paper when the page
//        state's popup mode has POP_USER_PAPER_FOR_OUTPUT (the Basics page)
//   3312 the user paper of the per-page row being edited
//   226  the cover size of perfect binding
// Each size is kept twice, in tenths of a millimetre and as an inch figure
// (hundredths of an inch, thousandths on fine-figure models), and every
// typed value is held to the model's range in the unit it was typed in.
// Their dialog procedures are Pop_UserDefinedPaperDlgProc,
// Pop_PerPageUserPaperDlgProc and Pop_PBCoverUserPaperDlgProc
// (uiproc/framework/dialog_procs.h).
#pragma once

#include <cstdint>

#include "platform/win_types.h"

// The popup mode bit of the page state that makes popup 151 edit the
// output paper (the Basics page sets it for its output paper list).
#define POP_USER_PAPER_FOR_OUTPUT 2u
// The page state's popup mode bit set while an up-down writes its edit.
#define POP_UP_DOWN_ECHO 1u

// Controls of popup 151 (3312 and 226 have their own ids, in the same order).
#define POP_USER_PAPER_WIDTH_LABEL 1379
#define POP_USER_PAPER_WIDTH 1336
#define POP_USER_PAPER_WIDTH_SPIN 1338
#define POP_USER_PAPER_WIDTH_RANGE 1273
#define POP_USER_PAPER_LENGTH_LABEL 1380
#define POP_USER_PAPER_LENGTH 1337
#define POP_USER_PAPER_LENGTH_SPIN 1339
#define POP_USER_PAPER_LENGTH_RANGE 1411
#define POP_USER_PAPER_UNIT_GROUP 1409
#define POP_USER_PAPER_MM 1240
#define POP_USER_PAPER_INCH 1241
#define POP_PPS_USER_PAPER_WIDTH 3314
#define POP_PPS_USER_PAPER_WIDTH_RANGE 3316
#define POP_PPS_USER_PAPER_LENGTH 3318
#define POP_PPS_USER_PAPER_LENGTH_RANGE 3320
#define POP_PPS_USER_PAPER_MM 3322
#define POP_PPS_USER_PAPER_INCH 3323
#define POP_PB_USER_PAPER_WIDTH 3328
#define POP_PB_USER_PAPER_WIDTH_RANGE 3330
#define POP_PB_USER_PAPER_LENGTH 3332
#define POP_PB_USER_PAPER_LENGTH_RANGE 3334
#define POP_PB_USER_PAPER_MM 3336
#define POP_PB_USER_PAPER_INCH 3337

// Message slots: MessageStr caption and heading of the warnings, width and
// length out of range (millimetres, inches), wider than long; ChgMessageStr
// caption and opening of the long-paper question, width below and above
// the long paper's widths.
#define POP_USER_PAPER_MSG_CAPTION 1
#define POP_USER_PAPER_MSG_HEADING 2
#define POP_USER_PAPER_MSG_WIDTH_MM 12
#define POP_USER_PAPER_MSG_WIDTH_INCH 13
#define POP_USER_PAPER_MSG_LENGTH_MM 14
#define POP_USER_PAPER_MSG_LENGTH_INCH 15
#define POP_USER_PAPER_MSG_WIDER 220
#define POP_USER_PAPER_CHG_CAPTION 0
#define POP_USER_PAPER_CHG_OPENING 1
#define POP_USER_PAPER_CHG_WIDTH_BELOW 507
#define POP_USER_PAPER_CHG_WIDTH_ABOVE 506

// Tenths of a millimetre as an inch figure (fine: thousandths, else
// hundredths): a value rounded to the nearest, a lower bound rounded up,
// an upper bound truncated, so that the inch range lies inside the
// millimetre one.
int32_t Pop_UserPaperToInch(int32_t tenths, BOOL fine);
int32_t Pop_UserPaperMinimumToInch(int32_t tenths, BOOL fine);
int32_t Pop_UserPaperMaximumToInch(int32_t tenths, BOOL fine);
// An inch figure as tenths of a millimetre, rounded to the nearest.
int32_t Pop_UserPaperToTenths(int32_t figure, BOOL fine);

// The range label of a size: "mm [89...297]", "mm [89.4...297.0]",
// "inch [3.52...11.69]" or "inch [3.520...11.692]", from the range in
// tenths of a millimetre.
void Pop_FormatUserPaperRange(BOOL inch, BOOL fine, int32_t minimum, int32_t maximum, LPWSTR text,
                              int capacity);
// A bound of the range as the range warning writes it: inches as in the
// label; whole millimetres, with the exact bound behind in brackets when
// the rounded one lies outside the range ("89(89.4)").
void Pop_FormatUserPaperBound(BOOL inch, BOOL fine, int32_t bound, BOOL maximum, LPWSTR text,
                              int capacity);
