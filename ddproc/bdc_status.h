// The device status exports: the entry paper names registered at the
// printer, its paper profiles, its custom paper sizes, whether it feeds
// postcards full-bleed, and its colour configuration. Each opens sessions
// with QUARTENB in this library's folder, copies what the driver uses into
// the caller's record and closes them before it returns.
#pragma once

#include "common/bdc_records.h"
#include "ddproc/bdc_session.h"
#include "platform/win_types.h"

// ---- copies out of an open session ----
// Rows for the session's entry paper names, a name already written skipped,
// at most room rows; answers the number written.
int Bdc_CopyEntryPaperNames(const BdcSession* session, Bdc_EntryPaperNameRow* rows, int room);
int Bdc_CopyPaperProfiles(const BdcSession* session, Bdc_PaperProfileRow* rows, int room);
int Bdc_CopyCustomPapers(const BdcSession* session, Bdc_CustomPaperRow* rows, int room);
// The session's colour profiles sorted into the three name lists of the
// record; the other answers each into their fields.
void Bdc_CopyColorProfiles(const BdcSession* session, Bdc_ColorConfigRecord* record);
void Bdc_CopyToneCurves(const BdcSession* session, Bdc_ColorConfigRecord* record);
void Bdc_CopyColorConfigs(const BdcSession* session, Bdc_ColorConfigRecord* record);

// ---- exports ----
// 1 with the rows and *count (at most BDC_ENTRY_PAPER_ROOM); 1 with count 0
// when the device gives no list; 0 when an argument is missing or no
// session opens.
DLLEXPORT int DDProc_EntryPaperNameStatus(LPCSTR address, int* count, Bdc_EntryPaperNameRow* rows,
                                          LPCSTR community);
// The same for paper profiles (at most BDC_PAPER_PROFILE_ROOM rows).
DLLEXPORT int DDProc_PaperProFileStatus(LPCSTR address, int* count, Bdc_PaperProfileRow* rows,
                                        LPCSTR community);
// *count holds the room of rows on entry and the rows written on return.
DLLEXPORT int DDProc_InfinitePaperStatus(LPCSTR address, int* count, Bdc_CustomPaperRow* rows,
                                         LPCSTR community);
// 1 when the device answers that it feeds postcards full-bleed.
DLLEXPORT int DDProc_FBPostCardStatus(LPCSTR address, LPCSTR community);
// The colour configuration, one session per step; 0 at the first step that
// fails, with what the earlier steps wrote left in the record.
DLLEXPORT int DDProc_ColorConfigStatus(LPCSTR address, Bdc_ColorConfigRecord* record,
                                       LPCSTR community);
