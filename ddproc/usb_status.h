// The installed options and tray contents of a printer attached by USB. It
// cannot be asked over the network, so a small PJL job through the spooler
// asks it for its option status; the monitor of the printer's port writes
// the printer's answer into a file the job names, in the temporary folder,
// as the keys of an initialisation-file section "PrinterStatus". The keys
// map onto the same option value names and media-type keywords that the
// network paths give.
//
// The reply is outside input: it is read only from a file directly in the
// temporary folder, never through a link, at most USB_REPLY_MOST_BYTES, and
// a reply that is too large, has too many keys or names no supported model
// leaves the caller's rows untouched.
#pragma once

#include <cstddef>
#include <string>

#include "common/bdc_records.h"
#include "common/mib_records.h"
#include "common/usb_status_table.h"
#include "platform/win_types.h"

#define USB_REPLY_MOST_BYTES 65536
#define USB_REPLY_MOST_KEYS 1024
// How often and how far apart the reply is looked for.
#define USB_REPLY_LOOKS 5
#define USB_REPLY_LOOK_MILLISECONDS 1000

// The reply file's path as the status job names it: in the ANSI code page,
// every character mapped. False, with ERROR_INVALID_NAME, for a path that
// holds a control character or a double quote (it would end the job's
// comment line or value), and with ERROR_NO_UNICODE_TRANSLATION for one
// with a character the code page lacks.
bool DDProc_UsbReplyPathBytes(LPCWSTR path, std::string* bytes);
// The status job's bytes for a reply file at replyPath (8-bit, as written
// into the job); empty for a path with a control character or a double
// quote.
std::string DDProc_UsbStatusJob(const std::string& replyPath);

// The records of the reply's "PrinterStatus" section, in the order of the
// file; null for a reply that is not one (too large, too many keys).
UsbStatusTable* DDProc_ParseUsbStatusReply(const BYTE* bytes, size_t size);
// Reads the reply file: null unless it lies directly in the temporary
// folder, is a file (not a link, pipe or folder) and parses.
UsbStatusTable* DDProc_ReadUsbStatusFile(LPCWSTR path);

// The value of the first record whose key is exactly key, cut to size - 1
// characters; false (and an empty text) when there is none.
bool DDProc_UsbGetStatusValue(const UsbStatusTable* table, const char* key, char* value,
                              size_t size);
int DDProc_UsbIsSupportModel(const UsbStatusTable* table);
int DDProc_UsbOptionRequest(const UsbStatusTable* table, int count, MibOptionAnswerRow* rows);
int DDProc_UsbInputTrayStatus(const UsbStatusTable* table, int count, Bdc_TrayAnswerRow* rows);

// The exports. The status table belongs to the caller, who frees it with
// DDProc_DeletePrinterStatus_USB. A temporary folder whose path the job
// cannot carry (DDProc_UsbReplyPathBytes) sends no job: null with that
// error.
DLLEXPORT UsbStatusTable* DDProc_GetPrinterStatus_USB(HANDLE printer);
DLLEXPORT void DDProc_DeletePrinterStatus_USB(UsbStatusTable* table);
DLLEXPORT int DDProc_IsSupportModel_USB(HANDLE printer, const UsbStatusTable* table);
DLLEXPORT int DDProc_OptionRequest_USB(HANDLE printer, const UsbStatusTable* table, int count,
                                       MibOptionAnswerRow* rows);
DLLEXPORT int DDProc_InputTrayStatus_USB(HANDLE printer, const UsbStatusTable* table, int count,
                                         Bdc_TrayAnswerRow* rows);
