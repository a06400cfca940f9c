// Where Easy Set presets are kept. Each scope is stored as one blob: the
// 792-byte settings header of each preset followed by its settings text,
// preset after preset in list order, with no count and no separator. The
// blob is cut into chunks of at most EASYSET_CHUNK_BYTES:
//
//   shared:  printer data of the printer
//   private: the user's key "Software\<maker>\<driver>\<printer>" (printer
//            name without leading backslashes) in the hive of the calling
//            thread's user, as every per-user store of the printer
//
//   "EasySetDataCnt"   REG_DWORD   number of chunks
//   "EasySetData0001"  REG_BINARY  chunk 1, then 0002, ...
//
// The user's key also holds the order of the presets:
//   "EasySetOrderCnt"  REG_DWORD   number of rows
//   "EasySetOrder01"   REG_SZ      "<scope>,<name>", at most 191 characters
// and printer data "DefaultEasySet" a settings text from which the Default
// entry is built.
//
// Stored presets are outside input: a reader takes only the presets that
// lie whole in the chunks it could read, stops a scope at the first preset
// whose header is not a settings header of version 1, and holds counts to
// their limits (EASYSET_CHUNKS_MAX chunks, EASYSET_ORDER_ROWS rows).
// Storage errors are not shown: a failed store leaves the chunks already
// written; the next store rewrites them all.
#pragma once

#include "platform/win_types.h"
#include "uiproc/easyset/preset_list.h"
#include "uiproc/easyset/settings_header.h"
#include "uiproc/easyset/settings_text.h"

#define EASYSET_CHUNK_BYTES 0x4000u
// The most chunks a reader takes of one scope (64 MB): far more than 50
// presets of the largest settings text the driver writes.
#define EASYSET_CHUNKS_MAX 4096u
#define EASYSET_DATA_COUNT_VALUE u"EasySetDataCnt"
#define EASYSET_ORDER_COUNT_VALUE u"EasySetOrderCnt"
#define EASYSET_DEFAULT_VALUE u"DefaultEasySet"
// Characters of an order row's text.
#define EASYSET_ORDER_TEXT_CHARS 191

// ---- blobs ----

// Writes a blob of size bytes as chunks, then the chunk count, then deletes
// the chunks a longer earlier blob left behind; TRUE (last error 0) when
// every write succeeded. A blob of 0 bytes writes the count 0 and deletes
// every chunk.
BOOL EasySet_WriteSharedBlob(const void* blob, DWORD size, HANDLE printer);
BOOL EasySet_WritePrivateBlob(const void* blob, DWORD size, LPCWSTR maker, LPCWSTR driver,
                              LPCWSTR printer);

// ---- presets of one scope ----

// Appends the stored shared presets to the list (scope 0, builtin 0).
void EasySet_LoadSharedPresets(EasySet_PresetList* list, HANDLE printer);
// Appends the user's stored private presets (scope 1).
void EasySet_LoadPrivatePresets(LPCWSTR maker, LPCWSTR driver, LPCWSTR printer,
                                EasySet_PresetList* list);
// Writes the list's entries of that scope that are not built in as the
// scope's blob; FALSE when memory or a write fails. The shared store needs
// a printer handle with administer access.
BOOL EasySet_StoreSharedPresets(const EasySet_PresetList* list, HANDLE printer);
// Opens the printer with PRINTER_ACCESS_ADMINISTER, then as above; FALSE
// when the printer does not open so.
BOOL EasySet_StoreSharedPresetsByName(const EasySet_PresetList* list, LPCWSTR printerName);
BOOL EasySet_StorePrivatePresets(const EasySet_PresetList* list, LPCWSTR maker, LPCWSTR printer,
                                 LPCWSTR driver);

// ---- order ----

// Reads the user's order rows (missing rows are skipped and not counted;
// at most EASYSET_ORDER_ROWS); an order never stored reads as empty.
// FALSE when the key cannot be opened.
BOOL EasySet_ReadOrderList(LPCWSTR maker, LPCWSTR driver, LPCWSTR printer,
                           EasySet_OrderList* order);
// Writes the rows, deletes the rows of a longer earlier order and writes
// the count; FALSE at the first failing write.
BOOL EasySet_WriteOrderList(LPCWSTR maker, LPCWSTR driver, LPCWSTR printer,
                            const EasySet_OrderList* order);
// Writes the order of all the list's entries (the Default entry included).
BOOL EasySet_StoreOrder(const EasySet_PresetList* list, LPCWSTR maker, LPCWSTR printer,
                        LPCWSTR driver);

// ---- entries from texts and files ----

// The Default entry (builtin 1, scope 0, default flag 1) built from printer
// data "DefaultEasySet": its text with a header naming the Default entry,
// the printer's driver, this driver's version, system and language. Null
// when the value is missing or does not parse.
EasySet_Preset* EasySet_LoadDefaultPreset(HANDLE printer);
// A new unlinked entry (scope 0, builtin 0) from a settings file: its
// header read from the file with the restore flags, default flag and icon
// cleared, its name and comment replaced by those given (when not null),
// the header written back into the text. Null on failure.
EasySet_Preset* EasySet_PresetFromFile(LPCWSTR path, LPCWSTR name, LPCWSTR comment);
// The same from a settings text.
EasySet_Preset* EasySet_PresetFromText(SetFile_Text* text);
// TRUE when the file loads as a settings text whose header reads; the
// header is copied out when header is not null.
BOOL EasySet_ReadFileHeader(LPCWSTR path, SetFile_Header* header);
// A new entry whose text carries the entry's current header, with its text
// size updated; the old entry (which must be unlinked) is freed. Null on
// failure, the old entry then kept.
EasySet_Preset* EasySet_RewritePresetHeader(EasySet_Preset* entry);
