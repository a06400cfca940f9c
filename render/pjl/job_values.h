// Facts about the job that the header carries besides the settings: who
// prints it, from which host, on which day, and the text conversions that
// turn the job record's UTF-16 texts into the 8-bit forms of a PJL line.
// Names come from outside the driver (the account, the spooler's job record,
// the user-interface core), so control characters and double quotes are
// dropped before they are converted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"
#include "render/device/pdev.h"

#define PJL_ENCODING_UTF8 1
#define PJL_ENCODING_ANSI 2
#define PJL_USER_NAME_CHARS 260
// The user-interface core leaves the host name of the job in the tail of the
// device settings it sends with the job: at most 17 UTF-16 characters.
#define PJL_HOST_NAME_OFFSET 7956u
#define PJL_HOST_NAME_CHARS 17

// length characters of text (-1: up to its NUL) in code page codePage into
// out. The output is cleared first and cut at size bytes; it gets a NUL
// only when shorter than size. 1, also for an empty result; 0 when the work
// buffer cannot be had.
int Pjl_WideToCodePage(LPCWSTR text, int length, CHAR* out, DWORD size, UINT codePage);
// The same in UTF-8 (a cut may fall inside a character); always 1.
int Pjl_WideToUtf8(LPCWSTR text, int length, CHAR* out, DWORD size);

// The owner of the spooler job (JOB_INFO_2 pUserName, at most 259
// characters) into buffer; 1 when a name was copied.
int Pjl_GetJobUserName(HANDLE printer, DWORD jobId, WCHAR buffer[PJL_USER_NAME_CHARS]);
// The user of the calling thread, or the job's owner when that user is the
// spooler's own account ("system" or "SYSTEM" exactly) or has no name. The
// conversion's result, or 0 (empty output) when there is no name.
int Pjl_GetUserNameUtf8(HANDLE printer, DWORD jobId, CHAR* out, DWORD size);
int Pjl_GetUserNameAnsi(HANDLE printer, DWORD jobId, CHAR* out, DWORD size);
// One of the two by encoding (PJL_ENCODING_*); always 1.
int Pjl_GetUserNameText(HANDLE printer, CHAR* out, DWORD size, int encoding, DWORD jobId);
// The job's host name (at most 17 characters) in the encoding. 1 for an
// empty name; else the conversion's result; 0 for another encoding.
int Pjl_GetHostNameText(Rdr_Pdev* pdev, DWORD size, CHAR* out, int encoding);
// The local date as eight digits, year, month, day; only in the API form
// (0 otherwise).
int Pjl_DateStampValue(Rdr_Pdev* pdev, DWORD unused, int apiForm, int utf8, BYTE cipher,
                       CHAR* value, DWORD maximum);

// Value functions of the placeholders UserName, JobName and DateStamp (API
// form) and HostName (plain form).
int Pjl_UserNameValue(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE cipher, CHAR* value,
                      DWORD maximum);
int Pjl_JobNameValue(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE cipher, CHAR* value,
                     DWORD maximum);
int Pjl_DateStampPlaceholder(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE cipher, CHAR* value,
                             DWORD maximum);
int Pjl_HostNameValue(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE cipher, CHAR* value,
                      DWORD maximum);
