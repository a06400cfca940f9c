// The clipped-text diagnostic: every page and popup can measure its texts
// against their controls when it opens and write one line per text to the
// debugger output, so that translators see which texts are cut. It runs only
// when the printer's data value "ClipTest" is set and the left Shift, Ctrl
// and Alt keys are held as the dialog opens. The same width rule decides
// whether an item of an open drop-down list needs its full-text tooltip
// (list_tips.h).
#pragma once

#include "platform/win_types.h"

// Printer data value that switches the diagnostic on; its value is the
// report kind.
#define UI_CLIPTEST_VALUE u"ClipTest"
// Report kinds: only texts that do not fit, short; every text with its
// measures; only texts that do not fit, with measures. Any other non-zero
// kind reports every text in the short form.
#define UI_CLIPTEST_CLIPPED 2
#define UI_CLIPTEST_ALL_MEASURED 3
#define UI_CLIPTEST_CLIPPED_MEASURED 4

// Control kinds of the callers' lists.
enum UiKit_ClipKind {
  UI_CLIP_PUSH_BUTTON = 1,
  UI_CLIP_STATIC = 2,
  UI_CLIP_CHECK_BOX = 3,
  UI_CLIP_BUTTON = 4,
  UI_CLIP_BUTTON_OTHER = 5,
  UI_CLIP_COMBO_ITEMS = 6,
  UI_CLIP_LIST_ITEMS = 7,
};

// The report kind when the diagnostic is on, else 0: the left Ctrl, Shift
// and Alt keys are all down and the printer's "ClipTest" (4 bytes) reads.
// The dialog is not used.
int UiKit_IsClipTestOn(HWND dialog, HANDLE printer);
// "********** <name> Start  ********************" or "... Finish ...", a
// line of its own.
void UiKit_ClipTestBanner(LPCWSTR dialogName, BOOL start);
// One control's text (mnemonic ampersands removed) against the control's
// width; nothing when the control is not visible.
void UiKit_ClipTestControl(HWND dialog, int controlId, int controlKind, int additionalMargin,
                           int reportKind);
// Every item of a combo box (or list box) against the control's width, the
// lines naming the list; nothing when the control is not visible.
void UiKit_ClipTestComboItems(HWND dialog, int controlId, LPCWSTR listName, int additionalMargin,
                              int reportKind);
void UiKit_ClipTestListItems(HWND dialog, int controlId, LPCWSTR listName, int additionalMargin,
                             int reportKind);
// Writes the line of one text for the report kind (nothing for a text
// that fits when the kind reports only clipped texts).
void UiKit_ClipTestReport(int controlKind, LPCWSTR listName, int controlWidth, int textWidth,
                          int margin, int additionalMargin, LPCWSTR text, int reportKind);
// The margin a control kind keeps beside its text.
int UiKit_ClipTestMargin(int controlKind);
// The width a text may take: w = control width - margin - additional
// margin, 95 per cent of w (integer part), leaving at least 4 pixels.
int UiKit_UsableTextWidth(int controlWidth, int margin, int additionalMargin);

// True when the dialog's control is not visible (or missing).
BOOL UiKit_IsControlHidden(HWND dialog, int controlId);
// Whether a text of textWidth pixels fits a control of controlWidth under
// the usable-width rule. The first and last arguments are not used.
BOOL UiKit_TextFitsWidth(const void* unused, int controlWidth, int textWidth, int margin,
                         int additionalMargin, int unused2);
// Whether an item text fits the open list of a combo box, for the
// full-text tooltip of long items: TRUE (no tooltip needed) also for a
// combo without parent, id or text, one that is not visible, and a combo
// whose id has no margin of its own.
BOOL UiKit_ListItemFits(HWND combo, HWND list, LPCWSTR text);
