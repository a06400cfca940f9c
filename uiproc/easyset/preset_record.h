// The preset record: what the section functions move between a settings
// text and the driver's stores. One record carries a preset (header,
// private settings and the lists a preset keeps) or a whole settings file
// (also the printer-side stores). The record belongs to its caller; lists
// read from a text into it belong to it until SetFile_FreeRecordLists or
// SetFile_FreeRecord (uiproc/easyset/section_drivers.h); lists a caller
// lends it are not freed with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/custom_paper.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/per_page_list.h"
#include "common/profile_store.h"
#include "common/watermark_order.h"
#include "platform/win_types.h"
#include "uiproc/easyset/settings_header.h"

#define EASYSET_PER_PAGE_LISTS 10

// Printer data of the device stores the settings file carries: the
// driver's own web-service account (74 encoded bytes and their 16-bit
// length at 74) and the SNMP read community (encoded, at most 82 bytes).
#define EASYSET_ACCOUNT_VALUE u"CrossAPIDrvUserPass"
#define EASYSET_ACCOUNT_BYTES 76
#define EASYSET_ACCOUNT_LENGTH_AT 74
#define EASYSET_COMMUNITY_VALUE u"SNMPReadCommunityName"
#define EASYSET_COMMUNITY_BYTES 82

#pragma pack(push, 1)
// A form of the overlay form list as a printer keeps it: its form file
// name and form name (ANSI code page) and source type.
struct EasySet_PrinterFormRow {
  CHAR szFname[41];     // 0
  CHAR szFormName[67];  // 41: a settings text carries at most 64 bytes
  int32_t dwSrcType;    // 108
  BYTE reserved[928];   // 112: zero
};
// One form of the record's overlay form list: the path of an overlay form
// file, or a form registered in the printer, by the model's overlay kind.
struct EasySet_FormRow {
  union {
    WCHAR szPath[520];  // at most 519 characters
    EasySet_PrinterFormRow Printer;
  };
};
#pragma pack(pop)
static_assert(sizeof(EasySet_PrinterFormRow) == 1040 &&
              offsetof(EasySet_PrinterFormRow, szFormName) == 41 &&
              offsetof(EasySet_PrinterFormRow, dwSrcType) == 108);
static_assert(sizeof(EasySet_FormRow) == 1040);

// The device stores a settings file read brought in: they reach the
// printer only through SetFile_StoreDeviceSecrets, after the caller has
// checked the file and the user's rights.
struct EasySet_DeviceSecrets {
  BOOL bAccountRead;  // the text held the account key
  BYTE Account[EASYSET_ACCOUNT_BYTES];
  BOOL bCommunityRead;  // the text held the community key
  DWORD nCommunityBytes;
  BYTE Community[EASYSET_COMMUNITY_BYTES];
};

struct EasySet_Record {
  SetFile_Header Header;  // its restore flags select what a preset restores
  OEMDEV* pSettings;      // the private settings read into or written from
  Pop_PerPageList* pPerPageLists[EASYSET_PER_PAGE_LISTS];  // list n at n - 1; null: absent
  EasySet_FormRow* pForms;
  DWORD nForms;
  Tab_WatermarkRecord* pSharedWatermarks;
  DWORD nSharedWatermarks;
  Tab_WatermarkRecord* pPrivateWatermarks;
  DWORD nPrivateWatermarks;
  Tab_WatermarkOrder* pWatermarkOrder;
  DWORD nWatermarkOrder;
  Cfg_ProfileEntry* pRgbSourceProfiles;
  DWORD nRgbSourceProfiles;
  Cfg_ProfileEntry* pSimulationProfiles;
  DWORD nSimulationProfiles;
  Cfg_ProfileEntry* pDestinationProfiles;
  DWORD nDestinationProfiles;
  // Settings files only: the printer's device option block, custom papers
  // and the user's Excel job control value.
  DMode_DeviceOptionBlock DeviceOptions;
  Cfg_CustomPaperData CustomPaper;
  DWORD nExcelJobCtrl;
  // The administrator's fixed settings, which a preset's OEMDEV section
  // must not change; null: none.
  const Cfg_FixSettingList* pFixSettings;
  EasySet_DeviceSecrets Secrets;
};
