// What the rendering core asks the spooler about its printer and driver,
// printer data, and the text helpers it shares with the user-interface side:
// code-page conversions, the printer-name copy and wide string building.
// Nothing here keeps state; every call works on the caller's buffers.
#pragma once

#include <cstdarg>

#include "platform/win_types.h"

// Kinds of Rdr_GetPrinterInfo.
#define RDR_INFO_DRIVER_NAME 0
#define RDR_INFO_DEFAULT_DEVMODE 10
#define RDR_INFO_PRINTER_NAME 14
#define RDR_INFO_DRIVER_DIRECTORY 100
#define RDR_INFO_HELP_FILE 110

// Clears the destination (size bytes), then fills it by kind:
//   RDR_INFO_DRIVER_NAME, RDR_INFO_PRINTER_NAME, RDR_INFO_HELP_FILE: the
//     text, cut so that it keeps its NUL inside size / 2 characters;
//   RDR_INFO_DEFAULT_DEVMODE: the printer's default DEVMODE, at most
//     min(size, dmSize + dmDriverExtra) bytes; 0 when the printer has none;
//   RDR_INFO_DRIVER_DIRECTORY: the driver directory of this machine with
//     "\3" appended; 0 when the result and its NUL do not fit.
// 1 on success; 0 (destination cleared) for an unknown kind, a failing
// spooler call or memory that cannot be had.
int Rdr_GetPrinterInfo(HANDLE printer, DWORD unused, LPVOID destination, DWORD size, DWORD kind);

// GetPrinterDataW of value name; *needed (when given) gets the bytes the
// value holds whatever the outcome (0 when it cannot be read). 1 on success.
int Rdr_GetPrinterDataValue(HANDLE printer, DWORD unused, LPCWSTR name, LPVOID destination,
                            DWORD size, LPDWORD needed);
// SetPrinterDataW; 1 on success.
int Rdr_SetPrinterDataValue(HANDLE printer, DWORD unused, LPCWSTR name, DWORD type, LPCVOID data,
                            DWORD size);

// Code page -1 stands for the system's ANSI code page; length -1 for a
// NUL-terminated source. Both clear the destination first and always leave
// a NUL in its last byte (resp. last whole character); a source that does
// not fit is cut at a whole character. They answer the length of the text
// left in the destination (bytes, resp. characters).
int Rdr_WideToAnsi(LPCWSTR source, int length, LPSTR destination, int size, int codePage);
int Rdr_AnsiToWide(LPCSTR source, int length, LPWSTR destination, int sizeBytes, int codePage);

// Clears n characters, copies name up to its first comma (at most n - 1
// characters) and terminates. Answers destination, or null for a null name
// or destination.
LPWSTR Rdr_CopyPrinterName(LPWSTR destination, LPCWSTR name, int n);

LPWSTR Rdr_WStrCat(LPWSTR destination, LPCWSTR source);
LPWSTR Rdr_WStrCpy(LPWSTR destination, LPCWSTR source);
// Wide printf rules of the platform (Plat_VFormatW); output is bounded to
// RDR_FORMAT_MAX characters with the NUL, the system's limit for such
// calls. Answers the characters written without the NUL.
#define RDR_FORMAT_MAX 1024
int Rdr_FormatW(LPWSTR destination, LPCWSTR format, ...);
int Rdr_VFormatW(LPWSTR destination, LPCWSTR format, va_list args);
