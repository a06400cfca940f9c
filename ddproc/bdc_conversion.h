// The device information request through QUARTENB and the conversion of its
// answers into the driver's vocabulary: each installed-option slot gets an
// option value name (the names the SNMP and USB paths give too), each input
// tray row the media-type keywords of the tray's paper. The code tables are
// shared with the device status exports.
//
// Everything read here comes from the device: texts are taken only within
// their fields, and a code the tables do not know gives an empty name, which
// the caller treats as unknown.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bdc_records.h"
#include "common/mib_records.h"
#include "ddproc/bdc_session.h"
#include "platform/win_types.h"

// Flag bits of a request.
#define BDC_NEED_LIB_VERSION 0x1
#define BDC_NEED_COMM_INFO 0x2
#define BDC_NEED_DEVICE_NAME 0x4
#define BDC_GET_FIRMWARE 0x8
#define BDC_GET_MEMORY 0x10
#define BDC_GET_OPTIONS 0x20
#define BDC_GET_INPUT_TRAYS 0x40
#define BDC_GET_OUTPUT_TRAYS 0x80
#define BDC_GET_MEDIA_PATH 0x100
#define BDC_GET_FINISHERS 0x200
#define BDC_GET_ALL 0x3FF

// ---- code tables ----
// A code and its keyword; a null keyword is a code that names nothing.
struct BdcCodeName {
  int32_t Code;
  const char* Keyword;
};
struct BdcCodeTable {
  const BdcCodeName* Rows;
  size_t Count;
};
// The keyword of code in table, or null (unknown, or a code naming nothing).
const char* Bdc_FindKeyword(BdcCodeTable table, int32_t code);

struct Bdc_CodeTables {
  BdcCodeTable Trays;
  BdcCodeTable PaperSizes;
  BdcCodeTable Orientations;
  BdcCodeTable Weights;
  BdcCodeTable Colours;
  BdcCodeTable PrePunched;
  BdcCodeTable WeightUnits;
  // The media types of the entry paper names.
  BdcCodeTable EntryMediaTypes;
};
const Bdc_CodeTables& Bdc_GetCodeTables(void);

// The media-type keyword of a tray's codes (the first matching row), or
// null. Records of version 2 have no third code: pass withThird false.
const char* Bdc_MediaTypeKeyword(int32_t mediaType, int32_t colour, int32_t third, bool withThird);

// ---- texts from the device ----
// Copies an 8-bit text of a device field (sourceSize bytes, terminated or
// not) into a field of size bytes, cut to size - 1 and terminated.
void Bdc_CopyDeviceText(CHAR* field, size_t size, const CHAR* source, size_t sourceSize);
void Bdc_CopyDeviceTextW(WCHAR* field, size_t size, const WCHAR* source, size_t sourceSize);
template <size_t N, size_t M>
void Bdc_CopyField(CHAR (&field)[N], const CHAR (&source)[M]) {
  Bdc_CopyDeviceText(field, N, source, M);
}
template <size_t N, size_t M>
void Bdc_CopyField(WCHAR (&field)[N], const WCHAR (&source)[M]) {
  Bdc_CopyDeviceTextW(field, N, source, M);
}
// A keyword (or nothing for null) into a field.
template <size_t N>
void Bdc_PutKeyword(CHAR (&field)[N], const char* keyword) {
  if (keyword) lstrcpynA(field, keyword, static_cast<int>(N));
}

// ---- what the answers say of the device ----
// Machine bits: 0x10000 when the device's identifier is one of the
// supported models'.
DWORD Bdc_MachineBits(const BdcDeviceName& name);
// One bit per known option present exactly as often as the rules ask.
DWORD Bdc_OptionBits(const BdcOptionRecord* records, DWORD count);
DWORD Bdc_FinisherBits(const BdcFinisherRecord* records, DWORD count);
// 1 when exactly one memory record has kind 3.
DWORD Bdc_MemoryFlag(const BdcMemoryRecord* records, DWORD count);
// 0x1 when the media path value is 0, 0x2 when it is 1 (0 without one).
DWORD Bdc_MediaPathBits(const BdcValueAnswer* answer);

// What the rules of an option are tested against.
struct BdcDeviceBits {
  DWORD Machine;
  DWORD Options;
  DWORD Finishers;
  DWORD Memory;
  DWORD MediaPath;
};
BdcDeviceBits Bdc_DeviceBits(const BdcSession* session);
// The answer of the first rule of optionName that the bits satisfy; null for
// an option without rules or without a matching rule.
const char* Bdc_AnswerOption(const char* optionName, const BdcDeviceBits& bits);

// Clears each row's answer and answers the options the rules know.
void Bdc_ConvertOptions(const BdcSession* session, int rowCount, MibOptionAnswerRow* rows);
// Fills each tray row from the first input tray record of the row's tray:
// the "Unknown" keywords first, then what the record's codes name. The
// session's records must be of the version named.
void Bdc_ConvertTraysV2(int rowCount, Bdc_TrayAnswerRow* rows, const BdcSession* session);
void Bdc_ConvertTraysV3(int rowCount, Bdc_TrayAnswerRow* rows, const BdcSession* session);

// The device information request: one session with QUARTENB in this
// library's folder; the flags choose the preconditions and fetches, the rows
// are converted when given. 1 when the session opened and the requested
// preconditions passed (also for a device that is not supported, with
// *supported 0), else 0 with the rows untouched. *supported is set on every
// path: 1 when the information was fetched.
int Bdc_GetPrinterInfo(DWORD flags, int skipModelCheck, LPCSTR address, int* supported,
                       int optionCount, MibOptionAnswerRow* options, int trayCount,
                       Bdc_TrayAnswerRow* trays, LPCSTR community, const Bdc_WaitRequest* wait);
// A session with QUARTENB in this library's folder, or null.
BdcSession* Bdc_OpenDeviceSession(LPCSTR address, LPCSTR community);
