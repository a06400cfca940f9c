// The print spooler as the driver sees it: printers and their settings,
// printer data, forms, driver information, ports and their monitors, and
// jobs. Output records (PRINTER_INFO_n, JOB_INFO_n ...) follow the usual
// two-call pattern: a call with a short buffer fails with
// ERROR_INSUFFICIENT_BUFFER and reports the bytes needed; the text members
// of a filled record point inside the caller's buffer.
#pragma once

#include "platform/win_devmode.h"
#include "platform/win_types.h"

// Spooler error codes not shared with the kernel services.
#ifndef ERROR_PRINT_CANCELLED
#define ERROR_PRINT_CANCELLED 63L
#endif
#ifndef ERROR_INVALID_ENVIRONMENT
#define ERROR_INVALID_ENVIRONMENT 1805L
#endif
#ifndef ERROR_INVALID_DATATYPE
#define ERROR_INVALID_DATATYPE 1804L
#endif

// Value types of printer data (the registry's).
#ifndef REG_NONE
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7
#endif

typedef void* PSECURITY_DESCRIPTOR;

// ---- access rights ----
#define SERVER_ACCESS_ADMINISTER 0x00000001
#define SERVER_ACCESS_ENUMERATE 0x00000002
#define PRINTER_ACCESS_ADMINISTER 0x00000004
#define PRINTER_ACCESS_USE 0x00000008
#define JOB_ACCESS_ADMINISTER 0x00000010
#define JOB_ACCESS_READ 0x00000020
#define PRINTER_ALL_ACCESS 0x000F000C
#define SERVER_ALL_ACCESS 0x000F0003
#define PRINTER_READ 0x00020008
#define PRINTER_WRITE 0x00020008
#define PRINTER_EXECUTE 0x00020008

struct PRINTER_DEFAULTSW {
  LPWSTR pDatatype;
  LPDEVMODEW pDevMode;
  DWORD DesiredAccess;
};
typedef PRINTER_DEFAULTSW* LPPRINTER_DEFAULTSW;
typedef PRINTER_DEFAULTSW* PPRINTER_DEFAULTSW;

// ---- printers ----
#define PRINTER_ENUM_DEFAULT 0x00000001
#define PRINTER_ENUM_LOCAL 0x00000002
#define PRINTER_ENUM_CONNECTIONS 0x00000004
#define PRINTER_ENUM_NAME 0x00000008
#define PRINTER_ENUM_ICON8 0x00800000

#define PRINTER_ATTRIBUTE_QUEUED 0x00000001
#define PRINTER_ATTRIBUTE_DIRECT 0x00000002
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004
#define PRINTER_ATTRIBUTE_SHARED 0x00000008
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010
#define PRINTER_ATTRIBUTE_HIDDEN 0x00000020
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040
#define PRINTER_ATTRIBUTE_ENABLE_DEVQ 0x00000080
#define PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS 0x00000100
#define PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST 0x00000200
#define PRINTER_ATTRIBUTE_WORK_OFFLINE 0x00000400
#define PRINTER_ATTRIBUTE_ENABLE_BIDI 0x00000800
#define PRINTER_ATTRIBUTE_RAW_ONLY 0x00001000
#define PRINTER_ATTRIBUTE_PUBLISHED 0x00002000

#define PRINTER_STATUS_PAUSED 0x00000001
#define PRINTER_STATUS_ERROR 0x00000002
#define PRINTER_STATUS_PENDING_DELETION 0x00000004
#define PRINTER_STATUS_PAPER_JAM 0x00000008
#define PRINTER_STATUS_PAPER_OUT 0x00000010
#define PRINTER_STATUS_MANUAL_FEED 0x00000020
#define PRINTER_STATUS_PAPER_PROBLEM 0x00000040
#define PRINTER_STATUS_OFFLINE 0x00000080
#define PRINTER_STATUS_IO_ACTIVE 0x00000100
#define PRINTER_STATUS_BUSY 0x00000200
#define PRINTER_STATUS_PRINTING 0x00000400
#define PRINTER_STATUS_NOT_AVAILABLE 0x00001000
#define PRINTER_STATUS_WAITING 0x00002000
#define PRINTER_STATUS_PROCESSING 0x00004000
#define PRINTER_STATUS_INITIALIZING 0x00008000
#define PRINTER_STATUS_DOOR_OPEN 0x00400000

// SetPrinterW level 0 commands.
#define PRINTER_CONTROL_PAUSE 1
#define PRINTER_CONTROL_RESUME 2
#define PRINTER_CONTROL_PURGE 3
#define PRINTER_CONTROL_SET_STATUS 4

// Level 7 actions (directory publishing; accepted and ignored).
#define DSPRINT_PUBLISH 0x00000001
#define DSPRINT_UPDATE 0x00000002
#define DSPRINT_UNPUBLISH 0x00000004
#define DSPRINT_REPUBLISH 0x00000008

struct PRINTER_INFO_1W {
  DWORD Flags;
  LPWSTR pDescription;
  LPWSTR pName;
  LPWSTR pComment;
};
// The ANSI form of level 1, as outside libraries take it.
struct PRINTER_INFO_1A {
  DWORD Flags;
  LPSTR pDescription;
  LPSTR pName;
  LPSTR pComment;
};
struct PRINTER_INFO_2W {
  LPWSTR pServerName;
  LPWSTR pPrinterName;
  LPWSTR pShareName;
  LPWSTR pPortName;
  LPWSTR pDriverName;
  LPWSTR pComment;
  LPWSTR pLocation;
  LPDEVMODEW pDevMode;
  LPWSTR pSepFile;
  LPWSTR pPrintProcessor;
  LPWSTR pDatatype;
  LPWSTR pParameters;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Attributes;
  DWORD Priority;
  DWORD DefaultPriority;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD Status;
  DWORD cJobs;
  DWORD AveragePPM;
};
struct PRINTER_INFO_4W {
  LPWSTR pPrinterName;
  LPWSTR pServerName;
  DWORD Attributes;
};
struct PRINTER_INFO_5W {
  LPWSTR pPrinterName;
  LPWSTR pPortName;
  DWORD Attributes;
  DWORD DeviceNotSelectedTimeout;
  DWORD TransmissionRetryTimeout;
};
struct PRINTER_INFO_6 {
  DWORD dwStatus;
};
struct PRINTER_INFO_7W {
  LPWSTR pszObjectGUID;
  DWORD dwAction;
};
struct PRINTER_INFO_8W {
  LPDEVMODEW pDevMode;
};
struct PRINTER_INFO_9W {
  LPDEVMODEW pDevMode;
};
typedef PRINTER_INFO_1W* PPRINTER_INFO_1W;
typedef PRINTER_INFO_2W* PPRINTER_INFO_2W;
typedef PRINTER_INFO_4W* PPRINTER_INFO_4W;
typedef PRINTER_INFO_5W* PPRINTER_INFO_5W;
typedef PRINTER_INFO_8W* PPRINTER_INFO_8W;
typedef PRINTER_INFO_9W* PPRINTER_INFO_9W;

// A name is a printer name, NULL (the local server), or an Xcv name:
// an optional "\\server\" then ",XcvPort <port>" or ",XcvMonitor <monitor>".
// An unknown printer or port fails with ERROR_INVALID_PRINTER_NAME.
PLATAPI BOOL WINAPI OpenPrinterW(LPCWSTR pPrinterName, PHANDLE phPrinter,
                                 const PRINTER_DEFAULTSW* pDefault);
PLATAPI BOOL WINAPI ClosePrinter(HANDLE hPrinter);
// Level 2 only: name, port (which must exist), driver name, comment,
// location, attributes and default DEVMODE. Answers an administrator handle.
PLATAPI HANDLE WINAPI AddPrinterW(LPCWSTR pName, DWORD Level, LPBYTE pPrinter);
// Removes the printer, its data, settings and jobs; the handle stays open
// until closed but reaches nothing.
PLATAPI BOOL WINAPI DeletePrinter(HANDLE hPrinter);
// Levels 1, 2, 4 and 5 of every local printer, by name.
PLATAPI BOOL WINAPI EnumPrintersW(DWORD Flags, LPCWSTR Name, DWORD Level, LPBYTE pPrinterEnum,
                                  DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);
// Levels 1, 2, 4, 5, 6, 8 and 9. Level 2 and 8 carry the printer's global
// default DEVMODE, level 9 the current user's own (pDevMode NULL when none).
PLATAPI BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf,
                                LPDWORD pcbNeeded);
// Level 0 (Command), 1 (comment), 2, 4 (attributes), 5 (port, attributes),
// 7 (accepted, nothing to publish), 8 and 9 (DEVMODE; NULL removes it).
// Every level but 9 needs PRINTER_ACCESS_ADMINISTER.
PLATAPI BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);

// ---- printer data ----
// Results are error codes. A missing value answers ERROR_FILE_NOT_FOUND; a
// short buffer ERROR_MORE_DATA; *pcbNeeded is written whenever the value
// exists. The plain forms work in the key "PrinterDriverData". Writing and
// deleting need PRINTER_ACCESS_ADMINISTER.
PLATAPI DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, LPDWORD pType,
                                     LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded);
PLATAPI DWORD WINAPI GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName,
                                       LPDWORD pType, LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded);
PLATAPI DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, DWORD Type,
                                     const BYTE* pData, DWORD cbData);
PLATAPI DWORD WINAPI SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName,
                                       DWORD Type, const BYTE* pData, DWORD cbData);
PLATAPI DWORD WINAPI DeletePrinterDataW(HANDLE hPrinter, LPCWSTR pValueName);
PLATAPI DWORD WINAPI DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName);

// ---- forms (one list shared by every printer) ----
#define FORM_USER 0x00000000
#define FORM_BUILTIN 0x00000001
#define FORM_PRINTER 0x00000002

// Sizes in thousandths of a millimetre.
struct FORM_INFO_1W {
  DWORD Flags;
  LPWSTR pName;
  SIZEL Size;
  RECTL ImageableArea;
};
typedef FORM_INFO_1W* PFORM_INFO_1W;
typedef FORM_INFO_1W* LPFORM_INFO_1W;

PLATAPI BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                               LPDWORD pcbNeeded, LPDWORD pcReturned);
// Unknown name: ERROR_INVALID_FORM_NAME.
PLATAPI BOOL WINAPI GetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm,
                             DWORD cbBuf, LPDWORD pcbNeeded);
// A name in use: ERROR_FILE_EXISTS; an empty or non-positive size or an
// imageable area outside it: ERROR_INVALID_FORM_SIZE. Built-in forms can be
// neither replaced nor deleted (ERROR_INVALID_PARAMETER).
PLATAPI BOOL WINAPI AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm);
PLATAPI BOOL WINAPI SetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm);
PLATAPI BOOL WINAPI DeleteFormW(HANDLE hPrinter, LPCWSTR pFormName);

// ---- drivers ----
struct DRIVER_INFO_1W {
  LPWSTR pName;
};
struct DRIVER_INFO_2W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
};
struct DRIVER_INFO_3W {
  DWORD cVersion;
  LPWSTR pName;
  LPWSTR pEnvironment;
  LPWSTR pDriverPath;
  LPWSTR pDataFile;
  LPWSTR pConfigFile;
  LPWSTR pHelpFile;
  LPWSTR pDependentFiles;  // file names separated and ended by NULs
  LPWSTR pMonitorName;
  LPWSTR pDefaultDataType;
};
typedef DRIVER_INFO_2W* PDRIVER_INFO_2W;
typedef DRIVER_INFO_3W* PDRIVER_INFO_3W;

// Levels 1 to 3. pEnvironment NULL means this machine's ("Windows x64");
// "Windows NT x86" is also installed; any other: ERROR_INVALID_ENVIRONMENT.
// Paths are the printer's driver folder with backslash separators.
PLATAPI BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPCWSTR pEnvironment, DWORD Level,
                                      LPBYTE pDriverInfo, DWORD cbBuf, LPDWORD pcbNeeded);
// Level 1: the folder under which drivers of the environment are installed,
// without a trailing separator.
PLATAPI BOOL WINAPI GetPrinterDriverDirectoryW(LPCWSTR pName, LPCWSTR pEnvironment, DWORD Level,
                                               LPBYTE pDriverDirectory, DWORD cbBuf,
                                               LPDWORD pcbNeeded);

// ---- ports ----
#define PORT_TYPE_WRITE 0x0001
#define PORT_TYPE_READ 0x0002
#define PORT_TYPE_REDIRECTED 0x0004
#define PORT_TYPE_NET_ATTACHED 0x0008

struct PORT_INFO_1W {
  LPWSTR pName;
};
struct PORT_INFO_2W {
  LPWSTR pPortName;
  LPWSTR pMonitorName;
  LPWSTR pDescription;
  DWORD fPortType;
  DWORD Reserved;
};
typedef PORT_INFO_2W* PPORT_INFO_2W;

PLATAPI BOOL WINAPI EnumPortsW(LPCWSTR pName, DWORD Level, LPBYTE pPort, DWORD cbBuf,
                               LPDWORD pcbNeeded, LPDWORD pcReturned);
// On a ",XcvPort <port>" handle: "IPAddress" answers the port's address and
// "DeviceID" its device id, both UTF-16 with their NUL. The result is TRUE
// whenever the port was reached; its answer is *pdwStatus: ERROR_SUCCESS,
// ERROR_INSUFFICIENT_BUFFER (with *pcbOutputNeeded) or ERROR_NOT_SUPPORTED
// for another data name. An empty value answers ERROR_SUCCESS with 0 bytes.
PLATAPI BOOL WINAPI XcvDataW(HANDLE hXcv, LPCWSTR pszDataName, const BYTE* pInputData,
                             DWORD cbInputData, LPBYTE pOutputData, DWORD cbOutputData,
                             LPDWORD pcbOutputNeeded, LPDWORD pdwStatus);

// ---- jobs ----
#define JOB_CONTROL_PAUSE 1
#define JOB_CONTROL_RESUME 2
#define JOB_CONTROL_CANCEL 3
#define JOB_CONTROL_RESTART 4
#define JOB_CONTROL_DELETE 5

#define JOB_STATUS_PAUSED 0x00000001
#define JOB_STATUS_ERROR 0x00000002
#define JOB_STATUS_DELETING 0x00000004
#define JOB_STATUS_SPOOLING 0x00000008
#define JOB_STATUS_PRINTING 0x00000010
#define JOB_STATUS_OFFLINE 0x00000020
#define JOB_STATUS_PAPEROUT 0x00000040
#define JOB_STATUS_PRINTED 0x00000080
#define JOB_STATUS_DELETED 0x00000100
#define JOB_STATUS_RESTART 0x00000800
#define JOB_STATUS_COMPLETE 0x00001000

struct DOC_INFO_1W {
  LPWSTR pDocName;
  LPWSTR pOutputFile;
  LPWSTR pDatatype;
};
typedef DOC_INFO_1W* PDOC_INFO_1W;

struct JOB_INFO_1W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pDatatype;
  LPWSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;
};
struct JOB_INFO_2W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pNotifyName;
  LPWSTR pDatatype;
  LPWSTR pPrintProcessor;
  LPWSTR pParameters;
  LPWSTR pDriverName;
  LPDEVMODEW pDevMode;
  LPWSTR pStatus;
  PSECURITY_DESCRIPTOR pSecurityDescriptor;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD TotalPages;
  DWORD Size;
  SYSTEMTIME Submitted;
  DWORD Time;
  DWORD PagesPrinted;
};
typedef JOB_INFO_1W* PJOB_INFO_1W;
typedef JOB_INFO_2W* PJOB_INFO_2W;

// Level 1 only; answers the new job's id (> 0), 0 on failure. The job's
// bytes go to a file of their own, unchanged; the job stays listed after
// EndDocPrinter with JOB_STATUS_PRINTED, until it is deleted.
PLATAPI DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
PLATAPI BOOL WINAPI StartPagePrinter(HANDLE hPrinter);
PLATAPI BOOL WINAPI EndPagePrinter(HANDLE hPrinter);
// No open document: ERROR_SPL_NO_STARTDOC; a job deleted meanwhile:
// ERROR_PRINT_CANCELLED. *pcWritten is always written.
PLATAPI BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
PLATAPI BOOL WINAPI EndDocPrinter(HANDLE hPrinter);
// Ends the open document and deletes its job.
PLATAPI BOOL WINAPI AbortPrinter(HANDLE hPrinter);
// Reports a document event to the printer's user-interface driver (its
// DrvDocumentEvent): loaded from the driver's configuration library for the
// call. DOCUMENTEVENT_UNSUPPORTED when the driver has no such entry.
PLATAPI int WINAPI DocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn,
                                 ULONG cbOut, PVOID pvOut);
// The printer's document settings through its user-interface driver (its
// DrvDocumentPropertySheets without sheet information, from the driver's
// configuration library loaded for the call). fMode 0 or no output: the
// size of the driver's DEVMODE. DM_OUT_BUFFER: the settings built into
// pDevModeOutput (which must hold that size) from pDevModeInput with
// DM_IN_BUFFER, else from the user's own default (level 9) when there is
// one, else from the printer's; IDOK.
// DM_IN_PROMPT is not offered here: -1 with ERROR_NOT_SUPPORTED. -1 with
// the driver's error when it fails, ERROR_INVALID_PRINTER_NAME without a
// driver that has the entry.
PLATAPI LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName,
                                        PDEVMODEW pDevModeOutput, PDEVMODEW pDevModeInput,
                                        DWORD fMode);
// Levels 1 and 2; an unknown job: ERROR_INVALID_PARAMETER.
PLATAPI BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                            LPDWORD pcbNeeded);
// Level 0 with a JOB_CONTROL_ command. CANCEL and DELETE remove the job and
// its bytes; RESTART is accepted and changes nothing.
PLATAPI BOOL WINAPI SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command);
// Levels 1 and 2, in submission order from position FirstJob (0-based).
PLATAPI BOOL WINAPI EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level,
                              LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);
