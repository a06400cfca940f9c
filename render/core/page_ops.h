// BeginPage with the page's media attributes and EndPage with its copy
// count. The attribute values come from the page information block, the
// model's tables and the BeginPage command templates, any of whose entries
// may replace an attribute by a vendor-unique operator. EndPage keeps the
// page-side and impression counters that PJL and the sheet logic read.
#pragma once

#include "platform/win_types.h"
#include "render/device/pdev.h"
#include "render/pjl/command_templates.h"

// Fields of the page information block read here.
#define RDR_PI_PAPER_CODE 0
#define RDR_PI_PAPER_WIDTH 2
#define RDR_PI_PAPER_LENGTH 4
#define RDR_PI_MEDIA_TYPE 12
#define RDR_PI_PAPER_SOURCE 14
#define RDR_PI_ORIENTATION 16
#define RDR_PI_DUPLEX 28
#define RDR_PI_ROTATE 29

// Template groups of the BeginPage section.
#define RDR_BP_IN_TRAY "BP_InTray"
#define RDR_BP_OUT_PAPER_SIZE "BP_OutPaperSize"
#define RDR_BP_MEDIA_TYPE "BP_MediaType"
#define RDR_BP_DOUBLE_SIDES "BP_DoubleSides"

// Private nOutPaperSize: the output paper follows the document paper.
#define RDR_OUT_PAPER_FOLLOWS_DOCUMENT 357
#define RDR_PAPER_SOURCE_AUTO 7
#define RDR_PAPER_SOURCE_TRAY_FIRST 257
#define RDR_PAPER_SOURCE_TRAY_LAST 267

// BeginPage with the media of the block (520 bytes), then the copy-protect
// tiling of the page begin.
void Xl_BeginPageWithMedia(Rdr_Pdev* pdev, const BYTE* block);
// The same with a snapshot of the settings in use.
void Xl_BeginPageFromSettings(Rdr_Pdev* pdev);
// Copy-protect tiling of the page end, counters, PageCopies (the copies
// override when set), EndPage.
void Xl_EndPageWithCopies(Rdr_Pdev* pdev, WORD copies);
// Copies 1 with bCollate, else nCopies.
void Xl_EndPageFromSettings(Rdr_Pdev* pdev);
// The Orientation value of the page, with the first-page latch of N-up and
// booklet printing.
BYTE Rdr_PageOrientationValue(Rdr_Pdev* pdev, const BYTE* block);

// The entries of the BeginPage group of that name (exact), or null.
Pjl_PageCommandRow* Rdr_FindTemplateGroup(LPCSTR name, Rdr_Pdev* pdev);
// The index of the entry of that name (exact), or -1.
int Rdr_FindTemplateEntry(const Pjl_PageCommandRow* entries, LPCSTR name);

// The MediaSize value of user paper slot n (0..30).
BYTE Rdr_UserSizeMediaBase(int slot);
// The built-in MediaSize and MediaSource values of a name; -1 when unknown.
int Rdr_BuiltInPaperSize(LPCSTR name);
int Rdr_BuiltInPaperSource(LPCSTR name);

// The sides one ended page takes: a one-sided page 2 (3 after an odd
// count); a two-sided one 1 (2 at a separate side on an even count).
DWORD Rdr_EndPageSideAdvance(Rdr_Pdev* pdev);
