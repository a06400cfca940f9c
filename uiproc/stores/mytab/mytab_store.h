// The stored forms of My Tab: the arrangement (which items stand in which
// column, in which order), the user's guide switch, the administrator's
// four management switches and their effect on the model's My Tab levels,
// the model's default arrangement in the device description file, and the
// two sections that settings files carry.
//
// An arrangement is kept per user (HKEY_CURRENT_USER of the thread's user,
// "Software\<maker>\<driver>\<printer>", value MyTabData) or, when the
// administrator shares it, once for all users in the printer's data (value
// MyTabData). Loading falls back in the order shared, per user, model
// defaults; a stored value that cannot be read as an arrangement counts as
// missing and is left in its store as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/device_config.h"
#include "common/devmode_records.h"
#include "common/mytab_record.h"
#include "platform/win_types.h"

struct SetFile_Text;

// ---- the stored records ----

// MyTabData (REG_BINARY): little-endian signed 32-bit values: the item ids
// of the left column from top to bottom, TAB_MYTAB_COLUMN_BREAK, the item
// ids of the right column, TAB_MYTAB_END. More values may follow the end;
// readers stop there. The empty arrangement is {-1, 0}.
#define TAB_MYTAB_COLUMN_BREAK (-1)
#define TAB_MYTAB_END 0
typedef int32_t Tab_MyTabArrangementValue;
static_assert(sizeof(Tab_MyTabArrangementValue) == 4);
#pragma pack(push, 1)
struct Tab_MyTabEmptyArrangement {
  Tab_MyTabArrangementValue ColumnBreak;  // TAB_MYTAB_COLUMN_BREAK
  Tab_MyTabArrangementValue End;          // TAB_MYTAB_END
};
// MyTabInfo (REG_BINARY, per user only): 1 when the user hid the My Tab
// guide ("Do not show again"), 0 when it is shown; missing reads as 0.
struct Tab_MyTabInfo {
  uint32_t bGuideHidden;
};
// The administrator's switches, bytes 7,268 to 7,271 of the device option
// block, each 0 or 1.
struct Tab_MyTabSwitches {
  BYTE MT_MngOpen;   // My Tab shown under management
  BYTE MT_MngShare;  // one arrangement for all users
  BYTE MT_MngEdit;   // users may edit it
  BYTE MT_MngGuide;  // the guide is shown
};
#pragma pack(pop)
static_assert(sizeof(Tab_MyTabEmptyArrangement) == 8 &&
              offsetof(Tab_MyTabEmptyArrangement, End) == 4);
static_assert(sizeof(Tab_MyTabInfo) == 4);
static_assert(sizeof(Tab_MyTabSwitches) == 4 && offsetof(Tab_MyTabSwitches, MT_MngShare) == 1 &&
              offsetof(Tab_MyTabSwitches, MT_MngEdit) == 2 &&
              offsetof(Tab_MyTabSwitches, MT_MngGuide) == 3);
static_assert(offsetof(DMode_DeviceOptionBlock, MT_MngOpen) + sizeof(Tab_MyTabSwitches) ==
              offsetof(DMode_DeviceOptionBlock, MT_MngGuide) + 1);

// Which value a store call reads or writes.
#define TAB_MYTAB_DATA 0  // MyTabData, the arrangement
#define TAB_MYTAB_INFO 1  // MyTabInfo, the guide switch

// ---- reading and writing an arrangement ----

// An arrangement read from its stored form.
struct Tab_MyTabColumns {
  std::vector<int32_t> Left;
  std::vector<int32_t> Right;
};

// Reads a stored arrangement: the whole 32-bit values up to the first 0;
// the first -1 ends the left column (without one every id is on the left);
// other values below 1 name no item and are left out. False, with the
// columns empty, when the value holds no 0 (cut short, or not a stored
// arrangement at all): such a value counts as missing.
bool Tab_ParseMyTabArrangement(const void* data, size_t size, Tab_MyTabColumns* columns);
// Writes the columns as left ids, -1, right ids, 0 into buffer, which
// holds capacity values: ids that do not fit are dropped (the right
// column's first, then the left's), so that the -1 and the 0 are always
// there. The number of values written; 0 when capacity is below 2.
size_t Tab_WriteMyTabArrangement(const Tab_MyTabColumns& columns, int32_t* buffer, size_t capacity);
// The values of a record's arrangement buffer: the control ids of the
// record's item table + 2; 0 without an item table or buffer.
size_t Tab_MyTabArrangementCapacity(const Tab_MyTabRecord* record);

// ---- printer data and the user's key ----

// The value (which: TAB_MYTAB_DATA or TAB_MYTAB_INFO) from the printer's
// data in a new zero-filled global block (free with GlobalFree), followed
// by at least four zero bytes; its stored size in *size. Null when it is
// missing, empty or unreadable.
BYTE* Tab_ReadMyTabPrinterData(HANDLE printer, int which, DWORD* size);
// Writes the value to the printer's data (REG_BINARY). When the handle may
// not write and a page context is given, the printer is opened again by
// name with administrator access, the write repeated and that handle
// closed. Nothing without data, size or handle; TRUE when written.
BOOL Tab_WriteMyTabPrinterData(const void* context, HANDLE printer, const void* data, DWORD size,
                               int which);
// The per-user key path of the printer into path (capacity characters);
// 0 without a buffer or when a name cannot be read, else 1.
int Tab_FormatMyTabUserKey(HANDLE printer, LPWSTR path, DWORD capacity);
// The per-user value in a new zero-filled global block followed by at
// least four zero bytes, its size in *size; null when the key or value is
// missing or empty.
BYTE* Tab_ReadMyTabUserValue(HANDLE printer, DWORD* size, int which);
// Creates the key when needed and writes the value (REG_BINARY); nothing
// without data. TRUE when written.
BOOL Tab_WriteMyTabUserValue(HANDLE printer, const void* data, DWORD size, int which);
// The user's MyTabInfo of the session's printer, at most length bytes into
// buffer (the rest of buffer untouched); TRUE when it was read.
BOOL Tab_ReadMyTabInfo(const void* context, void* buffer, DWORD length);
// Writes the user's MyTabInfo when data is given.
BOOL Tab_WriteMyTabInfo(const void* context, const void* data, DWORD length);

// ---- the sheet's arrangement ----

// Fills the record's arrangement buffer from the shared arrangement, else
// the user's, else the model's defaults. Nothing without a buffer.
void Tab_LoadMyTabArrangement(const void* context);
// Stores the record's arrangement as the user's MyTabData, then shares it
// when the switches say so (Tab_SyncSharedMyTabArrangement without apply).
void Tab_SaveMyTabArrangement(const void* context);
// With flag 1: applies the switches to the model's My Tab levels and, when
// the arrangement is not shared, sets MT_MngGuide to "not hidden" from the
// user's MyTabInfo; null. With flag 0: the shared arrangement from the
// printer's data (a global block as Tab_ReadMyTabPrinterData gives it, its
// size in *size) when MT_MngOpen and MT_MngShare are 1, else null. Nothing
// (null) unless MT_MngOpen is 1.
BYTE* Tab_GetSharedMyTabArrangement(const void* context, int flag, DWORD* size);
// Shares the arrangement when the switches say so: with apply the
// switches are applied first, and when the arrangement is not shared the
// user's MyTabInfo is written from MT_MngGuide. When shared, the user's
// MyTabData (or the model's defaults) is written to the printer's data.
void Tab_SyncSharedMyTabArrangement(const void* context, BOOL apply);
// The model's default arrangement into the record's buffer (at most what it
// holds); the buffer stays as it was when the model names no defaults.
void Tab_LoadMyTabDefaults(const void* context, Tab_MyTabRecord* record);
// The model's default arrangement in a new zero-filled global block of
// (entries of the model's FeatureSetting + 2) values, that size in bytes in
// *size: {-1, 0} (8 bytes) when the section is missing, zeros when it names
// no defaults, null when the model file cannot be opened.
BYTE* Tab_LoadMyTabDefaultsForShare(DWORD* size);

// ---- settings files ----

// Adds the sections MyTab_Management and MyTab_Arrangement to a settings
// text being built for export (which holds neither yet), when the model
// manages My Tab: the four switches of device and the arrangement (the
// shared one when MT_MngShare is 1, else the user's). The export then
// writes the whole text once. 0 when an argument is missing or a key
// cannot be set, else 1.
int Tab_ExportMyTabToIni(HANDLE printer, LPCWSTR printerName, SetFile_Text* text,
                         const DMode_DeviceOptionBlock* device);
// Reads them back from the text an import read from its file into device
// and the stores: each switch key with a value sets its byte (as every
// reader of a settings text, a key without a value is missing), the
// user's MyTabInfo follows MT_MngGuide, and an arrangement in the text
// goes to the printer's data when shared, else to the user. 0 when an
// argument is missing, else 1.
int Tab_ImportMyTabFromIni(HANDLE printer, LPCWSTR printerName, const SetFile_Text* text,
                           DMode_DeviceOptionBlock* device);

// ---- the switches ----

// Applies the switches to the model's My Tab levels (callers run it only
// when MT_MngOpen is 1); Tab_GetMyTabAccess reads the result. Exported:
// QUARTENC applies them when a document sheet opens.
DLLEXPORT void WINAPI Tab_ApplyMyTabManagement(Cfg_DeviceConfig* config,
                                               const DMode_DeviceOptionBlock* device);
