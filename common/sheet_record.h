// The record of one open property sheet. The user-interface core QUARTENC
// builds it when the sheet opens and frees it when the sheet closes; the
// pages and popups of QUARTENU and QUARTEND reach it only through the page
// context and its accessors (common/page_context.h). An in-process record:
// natural layout, the fields in their documented order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/page_state.h"
#include "platform/win_compstui.h"
#include "platform/win_types.h"

#define UDC_SESSION_MAX_PAGES 20
#define UDC_PAGE_TITLE_CHARS 48
#define UDC_HELP_FILE_NAME u"QUARTEN_.HLP"
#define UDC_SESSION_TRAY_BYTES 6768
#define UDC_SESSION_OPTION_VALUES 64

// Sheet modes.
#define UDC_MODE_DOCUMENT 0
#define UDC_MODE_ADVANCED_DOCUMENT 1
#define UDC_MODE_DOCUMENT_DEFAULTS 2
#define UDC_MODE_PRINTER 3

// Layout words.
#define UDC_LAYOUT_DOCUMENT 0
#define UDC_LAYOUT_DEVICE 256

// Page flags.
#define UDC_PAGE_HAS_HELP 0x1
#define UDC_PAGE_USE_ICON 0x2
#define UDC_PAGE_USE_INSTANCE 0x4

// Option-table status.
#define UDC_OPTION_TABLES_BUILDING 0
#define UDC_OPTION_TABLES_COMPLETE 256

// One page of the sheet.
struct Udc_PageEntry {
  DLGPROC DlgProc;     // the page's forwarder
  int32_t TemplateId;  // dialog template id, also the page id
  HINSTANCE Instance;  // the template library (with UDC_PAGE_USE_INSTANCE)
  WORD IconId;         // with UDC_PAGE_USE_ICON
  DWORD Flags;         // UDC_PAGE_*
  WCHAR Title[UDC_PAGE_TITLE_CHARS];
};

// What the common property sheet UI was given for one page.
struct Udc_CompstuiPageRow {
  HPROPSHEETPAGE Page;  // the handle the host returned
  COMPROPSHEETUI Sheet;
  DLGPAGE DlgPage;
};

// The option tables: capacities, counts, counts asked for, then the
// tables, carved from one block of the session's second heap.
enum Udc_OptionTable {
  UDC_TABLE_ITEMS,
  UDC_TABLE_TYPES,
  UDC_TABLE_PARAMS,
  UDC_TABLE_TEXTS,
  UDC_TABLE_HELP_SETUPS,
  UDC_TABLE_EXT_CHECKBOXES,
  UDC_TABLE_EXT_PUSHES,
  UDC_OPTION_TABLE_COUNT
};
struct Udc_OptionTables {
  int32_t Capacity[UDC_OPTION_TABLE_COUNT];
  int32_t Count[UDC_OPTION_TABLE_COUNT];
  int32_t Asked[UDC_OPTION_TABLE_COUNT];
  int32_t TextChars;  // characters of one text slot
  OPTITEM* Items;
  OPTTYPE* Types;
  OPTPARAM* Params;
  WCHAR* Texts;
  BYTE* HelpSetups;  // 20 bytes each
  EXTCHKBOX* ExtCheckBoxes;
  EXTPUSH* ExtPushes;
  int32_t PageItemStart;  // the item count when the current page began
};

// The device query's answer as the pages see it.
struct Udc_SessionTrayBlock {
  DWORD QueryDone;
  DWORD OptionCount;
  DWORD ValueIndexes[UDC_SESSION_OPTION_VALUES];
  BYTE Trays[UDC_SESSION_TRAY_BYTES];  // the first 12 tray entries of the answered block
};
static_assert(sizeof(Udc_SessionTrayBlock) == 4 + 4 + 256 + 6768);

struct Udc_Session {
  WORD LayoutWord;  // first byte 0: the native layout; second byte 1 in the device sheet
  Udc_Session* Self;
  DWORD Size;
  int32_t PageCount;
  Udc_PageEntry Pages[UDC_SESSION_MAX_PAGES];
  int32_t ExtraCapacity[8];  // items, types, params, text count, text length, help, ext boxes, ext
                             // pushes
  WCHAR HelpFileName[MAX_PATH];
  BYTE FlagByte;  // bit 0: an applied document-defaults sheet stores the device settings
  HANDLE hPrinter;
  WCHAR PrinterName[1040];  // a name of at most 260 characters
  WCHAR HelpFilePath[MAX_PATH];
  DWORD MayChange;
  DWORD RequestFlags;
  int32_t SheetMode;
  Udc_WorkDevMode* Work;
  Udc_WorkDevMode* Initial;
  DWORD OptionTableStatus;
  HANDLE Heap;
  HANDLE OptionHeap;
  Udc_WorkDevMode InitialCopy;
  Udc_WorkDevMode WorkCopy;
  Udc_CompstuiPageRow CompstuiPages[UDC_SESSION_MAX_PAGES];
  PFNCOMPROPSHEET pfnComPropSheet;
  HANDLE hComPropSheet;
  Udc_OptionTables OptionTables;
  // The page-state area.
  OEMDEV PreviewSnapshot;
  DWORD PopupOpen;
  OEMDEV DefaultPrivateDevMode;
  OEMDEV PopupBackup;
  DWORD HostNotify;
  DWORD Changed;
  DWORD DefaultsFlag;  // sheet mode 2 or 3
  Ui_PageState PageState;
  Udc_SessionTrayBlock Trays;
  DMode_DeviceOptionBlock DefaultDeviceOptions;
  Udc_Session* SelfEnd;
};

// The three marks of a live record.
inline bool Udc_HasSessionMarks(const Udc_Session* session) {
  return session && session->Self == session && session->Size == sizeof(Udc_Session) &&
         session->SelfEnd == session;
}
