// Custom paper sizes kept in printer data, shared by every user of the
// printer: the users' own sizes and the sizes registered on the device
// ("CustomPaperData"), and the device's register as the device reports it
// ("M-CustomPaperData"). Also the test that decides which spooler forms the
// driver offers.
//
// Both values come from outside the driver (anyone with the printer can
// write them), so their counts are clamped to the entries the records hold
// before any entry is read: Cfg_CustomPaperCounts and
// Cfg_DevicePaperCount are the only way the code indexes them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "platform/win_spool.h"
#include "platform/win_types.h"

#define CFG_CUSTOM_PAPER_VALUE u"CustomPaperData"
#define CFG_DEVICE_PAPER_VALUE u"M-CustomPaperData"
#define CFG_CUSTOM_PAPER_ENTRIES 29
#define CFG_CUSTOM_PAPER_NAME_CHARS 36
#define CFG_DEVICE_PAPER_ROWS 20
#define CFG_DEVICE_PAPER_NAME_SIZE 48

#pragma pack(push, 1)

// One paper of "CustomPaperData". Sizes in thousandths of a millimetre.
struct Cfg_CustomPaperEntry {
  WCHAR szName[CFG_CUSTOM_PAPER_NAME_CHARS];  // 0: NUL-terminated, at most 35 characters
  LONG nWidth;                                // 72
  LONG nLength;                               // 76
  LONG nImageableLeft;                        // 80
  LONG nImageableTop;                         // 84
  LONG nImageableRight;                       // 88
  LONG nImageableBottom;                      // 92
  WORD wPaperId;                              // 96: 512..520 user, 521..541 device
  WORD wValue;                                // 98: kept for the paper popups; 0 for device papers
};
static_assert(sizeof(Cfg_CustomPaperEntry) == 100);
static_assert(offsetof(Cfg_CustomPaperEntry, nWidth) == 72 &&
              offsetof(Cfg_CustomPaperEntry, nImageableLeft) == 80 &&
              offsetof(Cfg_CustomPaperEntry, wPaperId) == 96 &&
              offsetof(Cfg_CustomPaperEntry, wValue) == 98);

// "CustomPaperData": the n user papers first, then the m device papers.
struct Cfg_CustomPaperData {
  SHORT nUserCount;                                        // 0
  SHORT nDeviceCount;                                      // 2
  Cfg_CustomPaperEntry Entries[CFG_CUSTOM_PAPER_ENTRIES];  // 4
};
static_assert(sizeof(Cfg_CustomPaperData) == 2904 && offsetof(Cfg_CustomPaperData, Entries) == 4);

// One paper of the device's register. Sizes in tenths of a millimetre.
struct Cfg_DevicePaperRow {
  DWORD dwInUse;                            // 0: 1
  CHAR szName[CFG_DEVICE_PAPER_NAME_SIZE];  // 4: ANSI, NUL-terminated
  DWORD dwReserved52;                       // 52
  LONG nWidth;                              // 56
  LONG nLength;                             // 60
  DWORD dwTrays[10];                        // 64: trays holding the paper, 0 = free slot
  WORD wPaperId;                            // 104: 521 for the first row, then 522 ...
  BYTE reserved106[6];                      // 106
};
static_assert(sizeof(Cfg_DevicePaperRow) == 112);
static_assert(offsetof(Cfg_DevicePaperRow, szName) == 4 &&
              offsetof(Cfg_DevicePaperRow, nWidth) == 56 &&
              offsetof(Cfg_DevicePaperRow, dwTrays) == 64 &&
              offsetof(Cfg_DevicePaperRow, wPaperId) == 104);

// "M-CustomPaperData".
struct Cfg_DevicePaperData {
  DWORD dwReserved;                                // 0
  DWORD nCount;                                    // 4: rows in use
  DWORD nCount2;                                   // 8: the same again
  Cfg_DevicePaperRow Rows[CFG_DEVICE_PAPER_ROWS];  // 12
};
static_assert(sizeof(Cfg_DevicePaperData) == 2252 && offsetof(Cfg_DevicePaperData, Rows) == 12);

// One custom paper as the device-dependent library reports it to the
// device-option acquisition, 20 to a block. Sizes as the device gives them;
// an item with an empty name is not used.
#define CFG_DEVICE_PAPER_ITEMS 20
#define CFG_DEVICE_PAPER_ITEM_NAME_SIZE 128
struct Cfg_DevicePaperItem {
  CHAR szName[CFG_DEVICE_PAPER_ITEM_NAME_SIZE];  // 0: ANSI, need not be terminated
  LONG nLength;                                  // 128
  LONG nWidth;                                   // 132
  LONG nDisplayOrder;                            // 136
};
static_assert(sizeof(Cfg_DevicePaperItem) == 140);
static_assert(offsetof(Cfg_DevicePaperItem, nLength) == 128 &&
              offsetof(Cfg_DevicePaperItem, nWidth) == 132 &&
              offsetof(Cfg_DevicePaperItem, nDisplayOrder) == 136);

#pragma pack(pop)

// The usable counts of a record: n within 0..29, m within 0..29 - n.
// Either output may be null; a null record gives 0 and 0.
void Cfg_CustomPaperCounts(const Cfg_CustomPaperData* data, int* users, int* devices);
// The usable row count of the device register: 0..20.
int Cfg_DevicePaperCount(const Cfg_DevicePaperData* data);

// Clears the buffer and reads the printer's value into it, its counts
// clamped as Cfg_CustomPaperCounts says. 1 on success, also when the
// printer has no such value (the all-zero record it means); 0 for a null
// buffer, a missing printer or a value that cannot be read (larger than the
// record, for one), leaving the buffer all zero.
int Cfg_ReadCustomPaperData(HANDLE printer, Cfg_CustomPaperData* buffer);
// Writes the whole record as REG_BINARY; 1 on success.
int Cfg_WriteCustomPaperData(HANDLE printer, const Cfg_CustomPaperData* data);
// Clears the block and reads the device register into it. 1 on success.
int Cfg_ReadDevicePaperData(HANDLE printer, Cfg_DevicePaperData* block);

// Puts the device's papers behind the user papers of data (as many as the
// record still has room for): name from the ANSI code page (at most 18
// characters), size x 100, imageable area the whole sheet, the device's id.
// Nothing happens when DeviceCustomPaperDlgOpen is 2 or an argument is null.
void Cfg_AddDevicePapersToCustomData(const Cfg_DeviceConfig* config, Cfg_CustomPaperData* data,
                                     const Cfg_DevicePaperData* block);

// An ANSI paper name of the device register as UTF-16, at most maxChars
// characters and a NUL (destination holds maxChars + 1).
void Cfg_DevicePaperName(const Cfg_DevicePaperRow* row, WCHAR* destination, int maxChars);

// Whether a spooler form may be offered: its size fits one of the model's
// user-size ranges or equals a model paper, it is not wider than long on
// models that forbid that, and its name is not the name of a model paper or
// a custom paper. *fitsPlain (may be null) is 1 when it lies in the plain
// or the long-paper range. Forms without a name or with a size of 0 or
// less are refused. data may be null.
int Cfg_FormFits(const Cfg_DeviceConfig* config, const Cfg_CustomPaperData* data,
                 const FORM_INFO_1W* form, int* fitsPlain);

// The spooler's level-1 form list of the printer, read whole. The list is
// asked for its size and filled in one go; when forms are added in between
// it is asked again, so the array always matches its count. Free with
// Cfg_FreeFormList. FALSE (empty list) when the list cannot be read.
struct Cfg_FormList {
  BYTE* Buffer;
  FORM_INFO_1W* Forms;
  DWORD Count;
};
BOOL Cfg_ReadFormList(HANDLE printer, Cfg_FormList* list);
void Cfg_FreeFormList(Cfg_FormList* list);
