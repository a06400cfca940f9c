// Normalisers of the private settings: after the orientation or the N-up
// layout changed, the codes that are relative to the printed sheet (feed
// code, N-up page order, staple and punch positions, booklet binding edge,
// binding position) are brought back into line. Each answers 1 when it
// changed its field. They read the library's configuration record
// (Ui_GetDeviceConfig). Also here: the postcard-feeder paper check, the
// watermark selection after a preset was applied, and the character test
// before stamp texts are drawn.
#pragma once

#include "common/oemdev.h"
#include "common/page_context.h"
#include "common/watermark_order.h"
#include "platform/win_gdi.h"
#include "platform/win_types.h"

// ---- sheet classes ----
// Ui_IsNupSheetLandscape: 1 landscape sheet, 0 portrait, -1 six and more
// pages per sheet.
int Ui_NupRotatesSheet(const OEMDEV* oemdev);
// The same for the page's private settings.
int Ui_PageNupRotatesSheet(const void* context);
// One page per sheet: 0 portrait, 1 landscape document; 2 to 16 pages: 2;
// anything else -1.
int Ui_GetNupLayoutClass(const OEMDEV* oemdev);
// Posters over 2 x 2, 3 x 3 and 4 x 4 sheets (nNup 7, 8, 9) give 2, 3, 4;
// anything else 1.
int Ui_GetPosterFactor(const OEMDEV* oemdev);

// ---- normalisers ----
// nBinding (Ui_NormalizeBindingCode).
int Ui_NormalizeFeedCode(OEMDEV* oemdev);
// nPageLayout by the N-up layout class.
int Ui_NormalizeNupOrder(OEMDEV* oemdev);
// nStapleMode and nPunchNum: under feed code 15, 16 or 17 (the effective
// feed code), a position the model's row marks as not made from that edge
// becomes the row's replacement for the edge.
int Ui_AdjustStaplePosition(OEMDEV* oemdev);
int Ui_AdjustPunchPosition(OEMDEV* oemdev);
// nBookletOrder: 1 and 2 are portrait edges, 3 and 4 landscape edges.
int Ui_NormalizeBindingEdge(OEMDEV* oemdev);
// nLayoutMode by the sheet orientation.
int Ui_NormalizeBindingPosition(OEMDEV* oemdev);

// The same on the page's private settings. The feed code is normalised
// there only on four-edge models (0 otherwise).
int UiKit_CtxNormalizeFeedCode(const void* context);
int UiKit_CtxNormalizeNupOrder(const void* context);
int UiKit_CtxAdjustStaplePosition(const void* context);
int UiKit_CtxNormalizeBindingEdge(const void* context);
int UiKit_CtxNormalizeBindingPosition(const void* context);
// Normalises a copy of private settings that is not the page's own (a
// preset being applied or loaded) as if it were: the host validators, the
// page-context normalisers above except the punch position, then the
// monochrome defaults of the sheet's printer. The page's own record is
// normalised in place. The OR of the normalisers' results; 0 for a null
// context or copy.
int UiKit_NormalizeDModeCopy(const void* context, OEMDEV* copy);

// ---- postcard feeder ----
#define UI_POSTCARD_MSG_TABLE_PAPER 341
#define UI_POSTCARD_MSG_PROFILE 342
#define UI_POSTCARD_MSG_NOT_SMALLER 343
#define UI_POSTCARD_MSG_NO_ANSWER 344
#define UI_POSTCARD_MSG_NO_UNIT 345
#define UI_POSTCARD_MSG_DOCUMENT_SIZE 346
#define UI_POSTCARD_MSG_OUTPUT_SIZE 347
#define UI_OUT_PAPER_SAME 357
#define UI_POSTCARD_REQUEST 887

// Whether the postcard feeder is there, by the USB status table or by the
// network answers; the result goes to the page state (ok flag, unit flag,
// message). A failure also clears bFullBleed_PostCard.
void Ui_ReadPostcardUnitUsb(Ui_PageState* state, HANDLE printer, OEMDEV* oemdev);
void Ui_ReadPostcardUnitNetwork(Ui_PageState* state, LPCSTR address, OEMDEV* oemdev,
                                LPCSTR community);
// The paper check of a postcard-feeder model: 1 passed, 0 failed (message
// in the page state, bFullBleed_PostCard cleared).
int UiKit_CheckPostcardUnitPaper(const void* context, Ui_PageState* state);
// The steps of the check.
int Ui_CheckPostcardTablePaper(int paperId, Ui_PageState* state);
// Document and output paper sizes in tenths of a millimetre; FALSE when
// the paper is in neither the user size nor the page's list.
BOOL Ui_GetListPaperSize(const void* context, int paperId, LONG* width, LONG* length);
BOOL Ui_GetOutListPaperSize(const void* context, int paperId, LONG* width, LONG* length);
BOOL Ui_IsPostcardSizeInRange(int code, LONG width, LONG length, LONG maxWidth, LONG minWidth,
                              LONG maxLength, LONG minLength);
BOOL Ui_IsPostcardOutputSmaller(int outCode, LONG width, LONG length, LONG outWidth,
                                LONG outLength);
BOOL Ui_CheckPostcardProfileSize(const void* context, const OEMDEV* oemdev);

// ---- watermark selection ----
// An order entry names a record: by key when the entry has one, else by
// name (the record's title) among records without a key.
BOOL Ui_IsSameNamedEntry(const Tab_WatermarkOrder* entry, const Tab_WatermarkRecord* record);
void Ui_FillNamedEntry(Tab_WatermarkOrder* entry, const Tab_WatermarkRecord* record, BOOL shared);
// Points wWmkListPos at the watermark the private settings hold, or takes
// the one at wWmkListPos (entry 0 past the end) into them.
void UiKit_ResyncWatermarkSelection(const void* context, OEMDEV* oemdev);

// ---- stamp text test ----
// A + B + C width of the character in the selected font: 1, or 0 when width
// is null or the widths cannot be had.
int Ui_GetCharAdvance(HDC dc, WCHAR character, WORD* width);
// True when every character of text has its widths in the selected font;
// false at the first that does not and for a null text. The position and
// extent do not change the answer.
BOOL Wm_MeasureRotatedText(HDC dc, POINT position, SIZE pageExtent, LPCWSTR text);
// The same test once per tile of a stamp repeated over area (at least once
// when the area is not empty).
BOOL Wm_GetRotatedTextBounds(HDC dc, const RECT* area, SIZE tile, LPCWSTR text);
