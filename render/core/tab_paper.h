// Tab paper whose text the host draws: the printer-interface library draws
// the tab text with GDI calls on the printer DC between private escapes,
// and the rendering core records that drawing as PCL XL user-defined
// streams and plays them back at the right moment:
//   "TABPROC"      tab text on the current sheet, run when the sheet ends;
//   "TABPROCPOST"  tab text on a tab sheet printed after the page;
//   a recorded tab sheet (no stream) printed before the next page.
// Inserted sheets do not count as pages: the page-side counter is put back
// after them.
#pragma once

#include "platform/win_types.h"
#include "render/device/pdev.h"

// Indexes of Rdr_Pdev::TabProc and TabSaved.
#define RDR_TAB_ARMED 0
#define RDR_TAB_RECORDED 1
#define RDR_TAB_POST_RECORDED 2
#define RDR_TAB_SHEET_PENDING 3
#define RDR_TAB_SAVED_SIDES 0
#define RDR_TAB_SAVED_HOLD 1
#define RDR_TAB_SAVED_STORE 2

// Tab kinds of a held page (byte 515 of its page information block).
#define RDR_TAB_KIND_NONE 255
#define RDR_TAB_KIND_ON_SHEET 1
#define RDR_TAB_KIND_AFTER_PAGE 0

#define RDR_TABPROC_STREAM "TABPROC"
#define RDR_TABPROCPOST_STREAM "TABPROCPOST"

// Whether the host draws tab text (the model's PPS_TabPaperSetting 0 or 1);
// with 2 the core draws it itself.
int Rdr_HostDrawsTabText(void);

// Whether the host's drawing goes to a recording now (a tab sheet's or a
// stream's), and whether an inserted tab sheet is open (begun and not yet
// ended by the escapes of a tab part).
int Rdr_IsRecordingTabs(const Rdr_Pdev* pdev);
int Rdr_IsTabPartOpen(Rdr_Pdev* pdev);
// Recording of tab text: everything drawn in between goes to a memory
// store; the end writes it as the user-defined stream `name`.
void Rdr_BeginTabRecording(Rdr_Pdev* pdev, LPCSTR name);
void Rdr_EndTabRecording(Rdr_Pdev* pdev, LPCSTR name);
// The TABPROCPOST sheet, with the paper, orientation, duplex mode and
// copies of the last page begun; only while its flag is set.
void Rdr_PrintTabProcPostSheet(Rdr_Pdev* pdev);
// A tab sheet drawn by the host: recorded for the next page when the
// tab-sheet flag is set, else printed at once as an inserted page.
void Rdr_BeginTabPart(Rdr_Pdev* pdev);
void Rdr_EndTabPart(Rdr_Pdev* pdev);
// TABPROC run and both its flags cleared, when both are set.
void Rdr_RunTabProc(Rdr_Pdev* pdev);
// For the assembly of held jobs, with the block of a sheet's first page.
void Rdr_RunTabProcForPart(Rdr_Pdev* pdev, const BYTE* block);
void Rdr_RunTabProcPostForPart(Rdr_Pdev* pdev, const BYTE* block);
// The recorded tab sheet, printed as an inserted page before this page.
void Rdr_EmitTabPart(Rdr_Pdev* pdev);
// ExecStream and RemoveStream of a user-defined stream, after the
// downloaded fonts are removed.
void Rdr_RunStream(Rdr_Pdev* pdev, LPCSTR name);
// A recording the host began and did not end by a page's end or the next
// page's start: a stream's drawing is put into the page where it was drawn
// (and its pushed graphics state popped); a tab sheet is kept for the next
// page start, as its end would keep it.
void Rdr_CloseOpenRecording(Rdr_Pdev* pdev);
// Job end: frees a recorded tab sheet that no page printed, and ends a
// recording the host never ended (its bytes are dropped).
void Rdr_FreeTabSheet(Rdr_Pdev* pdev);
