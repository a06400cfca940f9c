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

// ---- the held job ----
// The held job to the output; the hold switch is cleared.
void Rdr_AssembleHeldJob(Rdr_Pdev* pdev);
