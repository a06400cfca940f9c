// Paper ids and the driver's one ordered list of every paper it offers.
//
// Ids: a model id names a row of the PaperSize table; 256 is the user size
// (sizInUserDefPaperMM); 512..520 are the users' custom papers of printer
// data "CustomPaperData"; 521..541 are papers registered on the device;
// 0x1000 + n is the n-th spooler form (1-based, counting every form).
//
// Output paper codes of nOutPaperSize: 356 and 357 follow the document
// paper, 358 is the paper that has the document paper as its alias (the
// sheet twice as large), 359 the paper of the input-tray paper profile; any
// other value is itself a paper id.
//
// The driver's paper list, in order: the model's papers; the user custom
// papers of "CustomPaperData"; the device papers (kept in "CustomPaperData"
// behind the user papers when DeviceCustomPaperDlgOpen is 2, else those of
// "M-CustomPaperData"); the spooler forms that fit the model, when the
// device-option block allows server forms. Everything but the model's
// papers is read through the printer handle given, else through the handle
// slot of the private settings; without a handle those parts are empty.
//
// The list functions take the configuration record of the calling library
// as their first argument: each library that compiles this code keeps its
// own record. The caller context is accepted and never read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/paper_sections.h"
#include "platform/win_devmode.h"
#include "platform/win_types.h"

#define CFG_PAPER_ID_USER 256
#define CFG_PAPER_ID_CUSTOM_FIRST 512
#define CFG_PAPER_ID_CUSTOM_LAST 520
#define CFG_PAPER_ID_DEVICE_FIRST 521
#define CFG_PAPER_ID_DEVICE_LAST 541
#define CFG_PAPER_ID_FORM_BASE 0x1000

#define CFG_OUT_PAPER_AS_DOCUMENT 356
#define CFG_OUT_PAPER_AS_DOCUMENT2 357
#define CFG_OUT_PAPER_ALIAS 358
#define CFG_OUT_PAPER_PROFILE 359

// Sizes of the text outputs of the output-paper queries.
#define CFG_OUT_PAPER_NAME_SIZE 32
#define CFG_OUT_PAPER_TEXT_SIZE 128

// Whether an id is a custom paper (512..541), a form (bit 0x1000), or one
// of those or the user size: the ids without a PaperSize row of their own.
bool Cfg_IsCustomPaperId(int paperId);
bool Cfg_IsFormPaperId(int paperId);
bool Cfg_IsUserDefinedPaperId(int paperId);

// ---- lookups in the model's PaperSize table ----

// The first row whose id is paperId (rows end at an empty keyword); null
// when none or without a table.
const Cfg_PaperSizeRow* Cfg_FindPaperSize(const Cfg_DeviceConfig* config, int paperId);
// That row's keyword, or null.
LPCSTR Cfg_GetPaperSizeName(const Cfg_DeviceConfig* config, int paperId);
// The keyword of the first OutPaperSize row whose value is value, when that
// row's leading 32-bit field (its size) is not 0; null otherwise.
LPCSTR Cfg_GetOutPaperSizeName(const Cfg_DeviceConfig* config, int value);
// Custom, form and user ids come back unchanged. Otherwise the id of the
// first row that stands in for paperId's row (alias flag set, alias keyword
// equal to the row's keyword, case ignored); 0 when paperId has no row or
// no row names it.
int Cfg_ResolvePaperAlias(int paperId, const Cfg_DeviceConfig* config);
// The paper an output code means for the document paper paperId: 356/357
// the paper itself, 358 its alias (the paper itself when it has none), 359
// the profile's paper (256 answered as 512) when profileIndex is not 0, else
// the paper itself; any other code is its own answer.
int Cfg_ResolveOutPaperSize(const Cfg_DeviceConfig* config, int paperId, int outCode,
                            int profileIndex, int profilePaper);

// ---- the output paper of a private settings record ----

// Cfg_ResolveOutPaperSize of nPaperSize, nOutPaperSize and the input-tray
// paper profile's index and paper.
int DMode_GetOutPaperSize(const Cfg_DeviceConfig* config, const OEMDEV* oemdev);
// Width and length of the output paper in tenths of a millimetre. Code 358
// answers the sheet twice as large (width = length, length = 2 x width),
// except for model papers, which answer their row's size. FALSE when a
// model id has no row; outputs unchanged then.
BOOL DMode_GetOutPaperExtent(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, LONG* width,
                             LONG* length);

// The 172-byte paper descriptor: size, margins, the per-resolution margins
// of the row (block B) and its block C with the row's three flags.
#pragma pack(push, 1)
struct Cfg_PaperDescriptor {
  uint32_t Width;
  uint32_t Length;
  uint32_t Margins[4];
  uint32_t Layout[30];
  uint32_t Tail[7];
};
#pragma pack(pop)
static_assert(sizeof(Cfg_PaperDescriptor) == 172);

// Clears every output (each may be null), then fills them for paperId:
// custom, form and user ids take the row of 256 (size from sizOutPaper when
// outputFlag, else sizPaper; the descriptor holds length / 2 and width);
// model ids need a row with an output-paper part (its second alias part),
// whose keyword, id and size are answered. rowName receives
// CFG_OUT_PAPER_NAME_SIZE bytes, text CFG_OUT_PAPER_TEXT_SIZE bytes. 1 on
// success, 0 otherwise.
int DMode_GetOutPaperInfo(Cfg_PaperDescriptor* descriptor, const Cfg_DeviceConfig* config,
                          int paperId, int outputFlag, const OEMDEV* oemdev, CHAR* rowName,
                          int* paperIdOut, CHAR* text);
// 0 unless the layout can change the output paper (two-sided booklet print
// types without the booklet feature, a layout mode other than 7, or the
// musen-toji binding); then DMode_GetOutPaperInfo of DMode_GetOutPaperSize
// with the output flag set unless nOutPaperSize is 356..358.
int DMode_QueryOutPaperInfo(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, CHAR* rowName,
                            int* paperIdOut, Cfg_PaperDescriptor* descriptor, CHAR* text);

// ---- the driver's paper list ----

// Counts of the list's parts (forms: the fitting ones).
int DMode_CountPapers(const Cfg_DeviceConfig* config, const DEVMODEW* devmode, const OEMDEV* oemdev,
                      const DMode_DeviceSettings* settings, const void* context, HANDLE printer);
int DMode_GetPaperCount(const Cfg_DeviceConfig* config, const DEVMODEW* devmode,
                        const OEMDEV* oemdev, const DMode_DeviceSettings* settings,
                        const void* context, HANDLE printer);
// The id at index; an index outside the list answers nPaperSize.
int DMode_GetPaperIdAt(const Cfg_DeviceConfig* config, const DEVMODEW* devmode,
                       const OEMDEV* oemdev, const DMode_DeviceSettings* settings,
                       const void* context, HANDLE printer, int index);
// The index of the first entry with paperId (the index the entry functions
// map back to that entry), or -1.
int DMode_FindPaperIndex(const Cfg_DeviceConfig* config, const DEVMODEW* devmode,
                         const OEMDEV* oemdev, const DMode_DeviceSettings* settings,
                         const void* context, HANDLE printer, int paperId);
// The entry's name, cut to length - 1 characters and terminated. FALSE (and
// an empty destination when length > 0) when the index is outside the list.
BOOL DMode_GetPaperNameAt(const Cfg_DeviceConfig* config, const DEVMODEW* devmode,
                          const OEMDEV* oemdev, const DMode_DeviceSettings* settings,
                          const void* context, HANDLE printer, int index, LPWSTR destination,
                          int length);
// The entry's width and length in tenths of a millimetre; outputs unchanged
// and FALSE when the entry cannot be read.
BOOL DMode_GetPaperExtentAt(const Cfg_DeviceConfig* config, const DEVMODEW* devmode,
                            const OEMDEV* oemdev, const DMode_DeviceSettings* settings,
                            const void* context, HANDLE printer, int index, LONG* width,
                            LONG* length);
// Model rows answer their margins, every other index the configuration's
// custom-paper margins (Cfg_GetCustomPaperMargins). Outputs may be null.
BOOL DMode_GetPaperMargins(const Cfg_DeviceConfig* config, const DEVMODEW* devmode,
                           const OEMDEV* oemdev, const DMode_DeviceSettings* settings,
                           const void* context, HANDLE printer, int index, LONG* left, LONG* top,
                           LONG* right, LONG* bottom);
// The configuration's four margins of custom sizes (UserPaperMargins).
void Cfg_GetCustomPaperMargins(const Cfg_DeviceConfig* config, LONG* left, LONG* top, LONG* right,
                               LONG* bottom);
// Model papers plus the user papers of "CustomPaperData"; -1 without a
// printer handle.
int Cfg_CountListedPapers(const Cfg_DeviceConfig* config, HANDLE printer);
// Position of a list index inside the "M-CustomPaperData" part and back
// (the id of that position's paper to its list index); -1 when outside.
int Cfg_DevicePaperSlot(const Cfg_DeviceConfig* config, HANDLE printer, int index);
int Cfg_FindDevicePaperIndex(const Cfg_DeviceConfig* config, HANDLE printer, int paperId);

// One entry of the list, as the list functions see it.
struct DMode_PaperEntry {
  int PaperId;
  WCHAR Name[64];
  LONG Width;  // tenths of a millimetre
  LONG Length;
  LONG Margins[4];
};

// The whole list read at once. Callers that walk every entry (capability
// answers, form names) take one snapshot so that a form added meanwhile
// cannot change the count between the count and the walk.
struct DMode_PaperList {
  DMode_PaperEntry* Entries;
  int Count;
};
// Fills list (Entries owned by the list); FALSE only when memory runs out,
// leaving an empty list.
BOOL DMode_BuildPaperList(const Cfg_DeviceConfig* config, const DEVMODEW* devmode,
                          const OEMDEV* oemdev, const DMode_DeviceSettings* settings,
                          HANDLE printer, DMode_PaperList* list);
void DMode_FreePaperList(DMode_PaperList* list);
// Index of the first entry with paperId in a snapshot, or -1.
int DMode_FindPaperInList(const DMode_PaperList* list, int paperId);
