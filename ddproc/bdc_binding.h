// Binding of the device status library QUARTENB: its 63 entries looked up by
// name into a function table that each session owns, and the call wrappers
// through which the sessions reach the entries. Nothing links against the
// library and nothing keeps it loaded between requests.
#pragma once

#include "platform/win_bdc.h"
#include "platform/win_types.h"

// The entries in the order of the function table.
enum BdcEntry {
  BDC_GetLibVersion,
  BDC_GetDevIpAddress,
  BDC_GetDevCommInfo,
  BDC_GetDevName,
  BDC_GetDevNameEx,
  BDC_GetDevMemoryCapacity,
  BDC_GetDevFirmwareVersion,
  BDC_GetDevOptionInfo,
  BDC_GetDevInputTrayInfo,
  BDC_GetDevInputTrayInfoEx,
  BDC_GetDevEntryPaperName,
  BDC_GetDevEntryCustomPaper,
  BDC_GetDevPaperProfileInfo,
  BDC_GetDevOutputTrayInfo,
  BDC_GetDevMediaPathInfo,
  BDC_GetDevFinisherInfo,
  BDC_GetDevStatus,
  BDC_BeginDevEventNotify,
  BDC_EndDevEventNotify,
  BDC_BeginNotifyPrint,
  BDC_GetDevJobHistoryList,
  BDC_EndNotifyPrint,
  BDC_BeginNotifyJobCompletion,
  BDC_GetReceiveAddress,
  BDC_EndNotifyJobCompletion,
  BDC_GetDevFullBleedInfo,
  BDC_GetDevToneCurveDefInfo,
  BDC_GetDevCCDefaultInfo,
  BDC_GetCPDevLinkInfo,
  BDC_GetDevCPRGBDefProfileInfo,
  BDC_GetDevCPDestProfileInfo,
  BDC_GetDevColorConfigDefInfo,
  BDC_GetDevCMProfileInfo,
  BDC_GetDevToneCurveInfo,
  BDC_GetDevColorConfigInfo,
  BDC_GetDevEngineScreenInfo,
  BDC_GetDevCommInfoEx,
  BDC_GetDevName2,
  BDC_GetDevNameEx2,
  BDC_GetDevMemoryCapacity2,
  BDC_GetDevFirmwareVersion2,
  BDC_GetDevOptionInfo2,
  BDC_GetDevInputTrayInfo2,
  BDC_GetDevInputTrayInfoEx2,
  BDC_GetDevOutputTrayInfo2,
  BDC_GetDevMediaPathInfo2,
  BDC_GetDevFinisherInfo2,
  BDC_GetDevStatus2,
  BDC_GetDevJobHistoryList2,
  BDC_GetDevEntryPaperName2,
  BDC_GetDevEntryCustomPaper2,
  BDC_GetDevPaperProfileInfo2,
  BDC_GetDevFullBleedInfo2,
  BDC_GetDevToneCurveDefInfo2,
  BDC_GetDevCCDefaultInfo2,
  BDC_GetCPDevLinkInfo2,
  BDC_GetDevCPRGBDefProfileInfo2,
  BDC_GetDevCPDestProfileInfo2,
  BDC_GetDevColorConfigDefInfo2,
  BDC_GetDevCMProfileInfo2,
  BDC_GetDevToneCurveInfo2,
  BDC_GetDevColorConfigInfo2,
  BDC_GetDevEngineScreenInfo2,
  BDC_ENTRY_COUNT
};
static_assert(BDC_ENTRY_COUNT == 63);

// The exported name of an entry ("BdcGetLibVersion"...).
LPCSTR Bdc_EntryName(BdcEntry entry);

struct BdcFunctionTable {
  HMODULE Library;
  FARPROC Entries[BDC_ENTRY_COUNT];
};

// With a null table, the size of the table in bytes. Otherwise zero-fills
// the table, loads the library at path and binds the 63 entries: 1 when all
// were found, else 0 with the library freed. The names of some missing
// entries are written to the debugger output with "TH" appended.
DWORD Bdc_BindLibrary(BdcFunctionTable* table, LPCWSTR path);
// Binds fileName from the system folder or, when it is not there (or not
// complete), from folder; both by full path, never through the search
// order of the process.
BOOL Bdc_BindFromFolder(BdcFunctionTable* table, LPCWSTR folder, LPCWSTR fileName);
// Frees the library of a bound table (nothing without a table or library).
void Bdc_FreeLibrary(BdcFunctionTable* table);

// This library's folder (no trailing backslash) into buffer; FALSE, and an
// empty buffer, when it does not fit.
BOOL Bdc_GetLibraryPath(DWORD size, LPWSTR buffer);
// 1 when fileName in folder binds completely and the system's socket
// libraries load.
int Bdc_IsLibraryComplete(LPCWSTR folder, LPCWSTR fileName);
// Bdc_IsLibraryComplete for QUARTENB in this library's folder.
DLLEXPORT int DDProc_IsEnableBdcLib(void);

// ---- call wrappers: the entry's result, or 0 without a table ----
int Bdc_CallGetLibVersion(const BdcFunctionTable* table, DWORD* status, BdcLibVersion* answer);
int Bdc_CallGetCommInfo(const BdcFunctionTable* table, LPCSTR address, LPCSTR community,
                        DWORD* status, BdcCommInfo* answer);
int Bdc_CallGetKindAnswer(const BdcFunctionTable* table, BdcEntry entry,
                          const BdcConnection* connection, DWORD kind, DWORD* status, void* answer);
int Bdc_CallGetAnswer(const BdcFunctionTable* table, BdcEntry entry,
                      const BdcConnection* connection, DWORD* status, void* answer);
int Bdc_CallGetList(const BdcFunctionTable* table, BdcEntry entry, const BdcConnection* connection,
                    DWORD* count, DWORD* status, void* records);
int Bdc_CallGetInputTrays(const BdcFunctionTable* table, const BdcConnection* connection,
                          DWORD* count, DWORD version, DWORD* status, void* records);
