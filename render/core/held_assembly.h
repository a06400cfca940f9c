// The assembly of a held job: every page was recorded as a held part with
// the page-level settings in force for it (its page information block);
// at the job end the parts are written in sheet order between the job's
// prologue and epilogue: booklet imposition with its cover sheet, N-up
// sheets, poster tiles, blank sides where a new sheet must begin.
#pragma once

#include "common/oemdev.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"
#include "render/device/spool_store.h"

// The buffer the assembly copies parts through.
#define RDR_ASSEMBLY_BUFFER_SIZE 65536u
// ") HP-PCL XL;2;1" and a line feed: the header of a user-defined stream.
#define RDR_USER_STREAM_HEADER ") HP-PCL XL;2;1\n"
#define RDR_USER_STREAM_HEADER_SIZE 16u

// Fields of the page information block (520 bytes).
#define RDR_INFO_PAPER_SOURCE 14
#define RDR_INFO_ORIENTATION 16
#define RDR_INFO_DUPLEX 28
#define RDR_INFO_JOB_STARTED 514
#define RDR_INFO_TAB_KIND 515

// ---- page information blocks ----
// Writes a block's values into private settings (all but the job-started
// and tab bytes).
void Rdr_ApplyPageInfo(OEMDEV* oemdev, const BYTE* block);
// The block applied to the settings in use.
void Rdr_RestorePageInfo(Rdr_Pdev* pdev, const BYTE* block);

// ---- sheet breaks ----
// 1 unless the papers (id and size), media type (or the second's 256),
// paper source, duplex mode and binding (equivalent codes) are equal.
int Rdr_PaperSettingsDiffer(const OEMDEV* a, const OEMDEV* b);
// 1 unless the pages per sheet, the page layout class and the booklet
// order class are equal.
int Rdr_SheetLayoutDiffers(const OEMDEV* a, const OEMDEV* b);

// ---- booklet imposition ----
// Rearranges count records (a multiple of 4) four per sheet: front side,
// then back side. FALSE (the records unchanged) when count is not a
// multiple of 4 or memory cannot be had.
BOOL Rdr_ImposeBookletSheets(Spl_Part* records, DWORD count, int order);

// ---- parts to the output ----
// Copies a part's bytes through the buffer to `target`, or to the output
// buffer when target is null. FALSE when a read fails (a part without bytes
// or store fails at once).
BOOL Spl_CopyPartOut(Rdr_Pdev* pdev, const Spl_Part* part, BYTE* buffer, DWORD bufferSize,
                     Spl_Store* target);
// The part as a PCL XL user-defined stream named `name`: BeginStream,
// ReadStream with its 16-byte stream header and the part's bytes,
// EndStream. FALSE when a read fails (no EndStream is then written).
BOOL Xl_WriteStoreAsStream(Rdr_Pdev* pdev, const Spl_Part* part, LPCSTR name, BYTE* buffer,
                           DWORD bufferSize);

// The held job to the output; the hold switch is cleared.
void Rdr_AssembleHeldJob(Rdr_Pdev* pdev);
