// The host identifier of a job: 26 upper-case hexadecimal characters, the
// 12-digit hardware part (this computer's network adapter address as NetBIOS
// reports it, else "ACDE48" and six digits of a pseudo-random number) and
// the 14-digit UTC time of the document start (month, day, hour, minute,
// second, millisecond). The document events send it to the rendering core,
// which writes it into the job header, and pass it to the print notification
// library.
#pragma once

#include <cstddef>

#include "platform/win_base.h"
#include "platform/win_types.h"

#define UDC_HOST_ID_CHARS 26
#define UDC_HOST_HARDWARE_CHARS 12
#define UDC_HOST_TIME_CHARS 14

// The libraries and entries the identifier is made with, looked up by name.
// Zero-filled before use.
struct Udc_NetLibBinding {
  HMODULE NotifyModule;  // the print notification library
  HMODULE Kernel32;
  HMODULE NetApi32;
  FARPROC BdcSetNotifyPrint;
  FARPROC Netbios;
  FARPROC GetLocalTime;
  FARPROC GetSystemTime;
};

// Loads the libraries and looks up the entries (the notification library
// only when its path is given). Without a record: the record's size.
size_t Udc_BindNetLibs(Udc_NetLibBinding* binding, LPCWSTR notifyPath);
// Frees every module that was loaded and clears the record.
void Udc_FreeNetLibs(Udc_NetLibBinding* binding);
// True when "Netbios" and "GetLocalTime" were found.
bool Udc_NetLibsReady(const Udc_NetLibBinding* binding);
// The bound entries; 0 (or nothing) when absent.
UCHAR Udc_CallNetbios(const Udc_NetLibBinding* binding, struct NCB* ncb);
void Udc_CallGetSystemTime(const Udc_NetLibBinding* binding, SYSTEMTIME* time);

// The identifier, cut to `length` characters (a NUL follows when there is
// room: `length` + 1 characters). 1, or 0 when no time part can be made.
int Udc_GetHostId(WCHAR* buffer, size_t length);
// The adapter address of the first adapter, in ascending adapter number,
// that answers a status request, as 12 digits and a NUL. 0 when NetBIOS is
// not there, a reset fails, or no adapter answers.
int Udc_GetNetbiosAddress(WCHAR* buffer);
// "ACDE48" and "%06X" of the C library's generator seeded with the current
// time in seconds (values 0 to 32,767), and a NUL.
void Udc_MakeRandomHostPart(WCHAR* buffer);
// The current UTC time as "%02X%02X%02X%02X%02X%04X" of month, day, hour,
// minute, second and millisecond, and a NUL. 1, or 0 when no clock can be
// read.
int Udc_FormatUtcTimePart(WCHAR* buffer);

// The identifier (made under the device query lock) sent to the rendering
// core with escape 0x30007 and kept process-wide; nothing is sent when none
// can be made.
void Udc_SendHostId(HDC dc);
// The identifier last sent (27 bytes, ANSI; empty before the first).
void Udc_GetLastHostId(char (&hostId)[27]);
