// Paper computations of the dialog framework: paper sizes and margins by
// paper id, the model's user-paper ranges, the fit-to-paper zoom, the
// model's default paper, and the page-number and numbering stamp texts.
#pragma once

#include "common/device_config.h"
#include "common/kpd_reader.h"
#include "common/oemdev.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"

// The smallest and largest width and length (tenths of a millimetre) over
// the plain user-paper range and, when the model enables them, the long and
// the large ranges, clipped to the overall limits of the UserPaper row.
// Either output may be null; a null record gives zeros.
void Ui_GetUserPaperRangeAll(const Cfg_DeviceConfig* config, SIZE* minimum, SIZE* maximum);
// The zoom in percent that fits the printable part of the document paper on
// the printable part of the output paper; 100 whenever a size cannot be
// determined. The context is not read.
int Ui_GetFitZoomPercent(const DEVMODEW* devmode, const OEMDEV* oemdev, const void* context);

// Size and margins (left, top, right, bottom; tenths of a millimetre) of a
// paper id, for the document paper or, with output set, the output paper:
// 256 the user-defined size with the custom-paper margins; custom and form
// ids the settings' server-form or output size with the custom-paper
// margins; other ids the model paper table row. FALSE when the id is not in
// the table (outputs untouched).
BOOL Ui_GetPaperExtentAndMargins(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, int paperId,
                                 BOOL output, LONG* width, LONG* length, LONG margins[4]);
// The size in thousandths of a millimetre (tenths x 100) for the page whose
// context is given. FALSE, whatever the id, when the page's paper list
// (output list with output set) is absent or empty. Custom and form ids
// come from that list (an id missing from it leaves the outputs and still
// answers TRUE); 256 from the inch size when it agrees with the millimetre
// size to a tenth, else from the millimetre size.
BOOL Ui_GetPaperExtentScaled(const void* context, const OEMDEV* oemdev, int paperId, BOOL output,
                             LONG* width, LONG* length);
// The smaller of numerator1 x 100 / denominator1 and numerator2 x 100 /
// denominator2 (rounded).
int Ui_FitPercent(LONG denominator1, LONG denominator2, LONG numerator1, LONG numerator2);

// The union of the plain range and, when enabled, the long range, clipped
// to the overall limits. Either output may be null.
void Ui_GetUserPaperRange(const Cfg_DeviceConfig* config, SIZE* minimum, SIZE* maximum);
// The range a user size lies in: 0 outside the overall limits or every
// range; 2 the long range (when enabled), else 1 the plain range, else 3 the
// large range (when enabled). Limits are inclusive.
#define UI_USER_PAPER_NONE 0
#define UI_USER_PAPER_PLAIN 1
#define UI_USER_PAPER_LONG 2
#define UI_USER_PAPER_LARGE 3
int Ui_ClassifyUserPaperSize(const Cfg_DeviceConfig* config, LONG width, LONG length);

// Writes the model's default paper (for the user's country, else the
// PaperSize section's default) into the library's default private settings:
// paper id, size and margins, both user-defined sizes in tenths of a
// millimetre and in the model's inch unit, and the user's measure into the
// four unit bytes (and *usMeasure when given).
void Ui_ApplyModelDefaultPaper(const Cfg_DeviceConfig* config, BOOL* usMeasure, Kpd_File* file);
// The paper id the last Ui_ApplyModelDefaultPaper left in the template (0
// before it ran).
int Ui_GetDefaultPaperId(void);

// The model default paper's keyword into destination (cut to capacity - 1
// bytes, always terminated when capacity > 0); its length + 1, so that a
// call with a null destination gives the size needed. An empty keyword
// gives 1.
DLLEXPORT int WINAPI Prc_GetDefaultInPaperKey(LPSTR destination, int capacity, Kpd_File* file);

// ---- page-number and numbering stamps ----
// By the page-number format: 1 "%d/<total>" (start number and the model's
// DPE_PN_Preview_PageNum text), 2 "%d", 3 "-%d-", 4 "%d-%d" (chapter, start
// number), else "P%d".
void Ui_FormatPageNumberText(const OEMDEV* oemdev, LPWSTR destination, int capacity);
// With s the numbering start and e = s + copies - 1, by the numbering
// style: 2 "%04d/%04d" (s, e), 3 "%d" (s), 4 "%d/%04d" (s, e), else "%04d"
// (s); styles 2 and 4 give "" when e is 0 or less.
void Ui_FormatNumberingText(const OEMDEV* oemdev, LPWSTR destination, int capacity);
// The texts above, from the page's private settings, into the control.
void Ui_ShowPageNumberText(HWND dialog, const void* context, int controlId);
void Ui_ShowNumberingText(HWND dialog, const void* context, int controlId);
// The model's DPE_PN_Preview_PageNum text (read from the file at attach;
// at most 47 characters).
void Ui_LoadPageNumberPreviewText(Kpd_File* file);
