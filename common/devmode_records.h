// The DEVMODE records of the driver: its whole DEVMODE (the public DEVMODEW,
// the private settings OEMDEV and a signature), the printer-side device
// settings with their device-option block, and the working copy that holds
// both. They are stored (printer data, the per-user registry) and exchanged
// between the libraries as bytes (escapes, exported functions), so their
// layouts are fixed: byte packed, little-endian, offsets as in the trailing
// comments.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/oemdev.h"
#include "platform/win_devmode.h"
#include "platform/win_gdi_types.h"
#include "platform/win_types.h"

// Public header values of the driver's own DEVMODE.
#define DMODE_SPEC_VERSION 0x0401
#define DMODE_DRIVER_VERSION 256
#define DMODE_PUBLIC_SIZE 220
#define DMODE_DRIVER_EXTRA 11420
// dmFields of a new DEVMODE: orientation, paper size, length, width, copies,
// default source, print quality, colour, duplex, Y resolution, media type.
#define DMODE_DEFAULT_FIELDS 0x2003F0Fu
// Marks the end of the private part of the driver's own DEVMODE.
#define DMODE_SIGNATURE 0x28116119u

#define DMODE_DRIVER_DEVMODE_SIZE 11640u
#define DMODE_DEVICE_SETTINGS_SIZE 8100u
#define DMODE_DEVICE_OPTION_BLOCK_SIZE 7824u
#define UDC_WORK_DEVMODE_SIZE 19752u

// Rows of the tray table and device options that the device-option block has
// room for; a model may list more device options, which then have no value.
#define DMODE_TRAY_ROWS 12
#define DMODE_DEVICE_OPTIONS_MAX 64

#pragma pack(push, 1)

// What a tray holds: the paper, orientation and media that the device
// reported for it or that the model's defaults give.
struct DMode_TrayInfo {
  SHORT nPaperSize;               // 0: paper id
  SHORT nFeed;                    // 2: orientation, 1 portrait, 2 landscape
  SHORT nMediaType;               // 4
  SHORT nWeight;                  // 6
  SHORT nColor;                   // 8
  BYTE byPunched;                 // 10: pre-punched id
  BYTE reserved_0x000B[1];        // 11
  WCHAR szTrayName[128];          // 12: entry paper name the device reports
  BYTE byDefMediaType;            // 268: weight unit of the row
  BYTE reserved_0x010D[1];        // 269
  SHORT nPaperProfile;            // 270: paper profile number, 65534 (-2) for none
  WCHAR szPaperProfileName[128];  // 272
};
static_assert(sizeof(DMode_TrayInfo) == 528);
static_assert(offsetof(DMode_TrayInfo, nPaperSize) == 0);
static_assert(offsetof(DMode_TrayInfo, nFeed) == 2);
static_assert(offsetof(DMode_TrayInfo, nMediaType) == 4);
static_assert(offsetof(DMode_TrayInfo, nWeight) == 6);
static_assert(offsetof(DMode_TrayInfo, nColor) == 8);
static_assert(offsetof(DMode_TrayInfo, byPunched) == 10);
static_assert(offsetof(DMode_TrayInfo, szTrayName) == 12);
static_assert(offsetof(DMode_TrayInfo, byDefMediaType) == 268);
static_assert(offsetof(DMode_TrayInfo, nPaperProfile) == 270);
static_assert(offsetof(DMode_TrayInfo, szPaperProfileName) == 272);

// One row of the tray table at the head of the device-option block.
struct DMode_TrayRow {
  CHAR szTrayKey[32];       // 0: tray keyword of the model
  LONG nTrayId;             // 32
  DMode_TrayInfo TrayInfo;  // 36
};
static_assert(sizeof(DMode_TrayRow) == 564);
static_assert(offsetof(DMode_TrayRow, szTrayKey) == 0);
static_assert(offsetof(DMode_TrayRow, nTrayId) == 32);
static_assert(offsetof(DMode_TrayRow, TrayInfo) == 36);

// The printer-side settings: installed options, trays, device choices. Also
// sent whole to the rendering core and read by the device-dependent library.
// The 16-bit switches from 7240 hold the values of the model's sections of
// the same name.
struct DMode_DeviceOptionBlock {
  DMode_TrayRow TrayRows[DMODE_TRAY_ROWS];       // 0
  SHORT nEncryptionKey;                          // 6,768: EncryptionKey
  BYTE szEncryptionKey[73];                      // 6,770: encoded
  BYTE reserved_0x1ABB[1];                       // 6,843
  WORD nEncryptionKeyLen;                        // 6,844
  BYTE byWebConnect;                             // 6,846: Lanternix
  BYTE reserved_0x1ABF[1];                       // 6,847
  SHORT nAutoAcquisition;                        // 6,848: AutoAcquisition
  BYTE byFixedAddress;                           // 6,850: DestCustomize
  BYTE reserved_0x1AC3[1];                       // 6,851
  WCHAR szFixedAddress[64];                      // 6,852: IPAddress
  DWORD nDeviceOptionCount;                      // 6,980: at most 64
  DWORD nOptionValue[DMODE_DEVICE_OPTIONS_MAX];  // 6,984: chosen value of each device option
  SHORT nEMFSpool;                               // 7,240: EMFSpool
  SHORT nShowConstraintMsg;                      // 7,242: DisplayConstMsg
  SHORT nUseServerForms;                         // 7,244: UseServerForm
  SHORT nFirstSheetAll;                          // 7,246: FirstSheetAll
  SHORT nHardSecurity;                           // 7,248: HardSecurityMode
  SHORT nVerifyAuthentic;                        // 7,250: VerifyAuthentic
  SHORT nPopupAuthenticDlg;                      // 7,252: PopupAuthenticDlg
  SHORT nConfirmFaxNumber;                       // 7,254: ConfirmFaxNumber
  SHORT nFixSecurePrint;                         // 7,256: FixSecurePrint
  SHORT nPopupUserSettingDlg;                    // 7,258: PopupUserSettingDlg
  SHORT nPreserveOutputMethod;                   // 7,260: OutputMethodPreserve
  SHORT nSecurePrintModeChoice;                  // 7,262: SecurePrintModeChoice
  SHORT nChkFixUserName;                         // 7,264: ChkFixUserName
  SHORT nChkFixPassword;                         // 7,266: ChkFixPassword
  BYTE MT_MngOpen;                               // 7,268: My Tab management switches
  BYTE MT_MngShare;                              // 7,269
  BYTE MT_MngEdit;                               // 7,270
  BYTE MT_MngGuide;                              // 7,271
  SHORT nTrayNameEmpty[DMODE_TRAY_ROWS];         // 7,272: 0 when the tray's paper has no model size
  BYTE nWeightUnit;                              // 7,296: MediaType_WeightUnitDev
  BYTE reserved_0x1C81[1];                       // 7,297
  SHORT nSharedForm;                             // 7,298: Overlay_Shared
  WCHAR szSharedFolder[260];                     // 7,300
  DWORD dwSharedFolderState;                     // 7,820: 0, 1 form files found, 17 writable
};
static_assert(sizeof(DMode_DeviceOptionBlock) == DMODE_DEVICE_OPTION_BLOCK_SIZE);
static_assert(offsetof(DMode_DeviceOptionBlock, TrayRows) == 0);
static_assert(offsetof(DMode_DeviceOptionBlock, nEncryptionKey) == 6768);
static_assert(offsetof(DMode_DeviceOptionBlock, szEncryptionKey) == 6770);
static_assert(offsetof(DMode_DeviceOptionBlock, nEncryptionKeyLen) == 6844);
static_assert(offsetof(DMode_DeviceOptionBlock, byWebConnect) == 6846);
static_assert(offsetof(DMode_DeviceOptionBlock, nAutoAcquisition) == 6848);
static_assert(offsetof(DMode_DeviceOptionBlock, byFixedAddress) == 6850);
static_assert(offsetof(DMode_DeviceOptionBlock, szFixedAddress) == 6852);
static_assert(offsetof(DMode_DeviceOptionBlock, nDeviceOptionCount) == 6980);
static_assert(offsetof(DMode_DeviceOptionBlock, nOptionValue) == 6984);
static_assert(offsetof(DMode_DeviceOptionBlock, nEMFSpool) == 7240);
static_assert(offsetof(DMode_DeviceOptionBlock, nShowConstraintMsg) == 7242);
static_assert(offsetof(DMode_DeviceOptionBlock, nUseServerForms) == 7244);
static_assert(offsetof(DMode_DeviceOptionBlock, nFirstSheetAll) == 7246);
static_assert(offsetof(DMode_DeviceOptionBlock, nHardSecurity) == 7248);
static_assert(offsetof(DMode_DeviceOptionBlock, nVerifyAuthentic) == 7250);
static_assert(offsetof(DMode_DeviceOptionBlock, nPopupAuthenticDlg) == 7252);
static_assert(offsetof(DMode_DeviceOptionBlock, nConfirmFaxNumber) == 7254);
static_assert(offsetof(DMode_DeviceOptionBlock, nFixSecurePrint) == 7256);
static_assert(offsetof(DMode_DeviceOptionBlock, nPopupUserSettingDlg) == 7258);
static_assert(offsetof(DMode_DeviceOptionBlock, nPreserveOutputMethod) == 7260);
static_assert(offsetof(DMode_DeviceOptionBlock, nSecurePrintModeChoice) == 7262);
static_assert(offsetof(DMode_DeviceOptionBlock, nChkFixUserName) == 7264);
static_assert(offsetof(DMode_DeviceOptionBlock, nChkFixPassword) == 7266);
static_assert(offsetof(DMode_DeviceOptionBlock, MT_MngOpen) == 7268);
static_assert(offsetof(DMode_DeviceOptionBlock, MT_MngShare) == 7269);
static_assert(offsetof(DMode_DeviceOptionBlock, MT_MngEdit) == 7270);
static_assert(offsetof(DMode_DeviceOptionBlock, MT_MngGuide) == 7271);
static_assert(offsetof(DMode_DeviceOptionBlock, nTrayNameEmpty) == 7272);
static_assert(offsetof(DMode_DeviceOptionBlock, nWeightUnit) == 7296);
static_assert(offsetof(DMode_DeviceOptionBlock, nSharedForm) == 7298);
static_assert(offsetof(DMode_DeviceOptionBlock, szSharedFolder) == 7300);
static_assert(offsetof(DMode_DeviceOptionBlock, dwSharedFolderState) == 7820);

// The printer-side record kept per user in printer data "Private DevMode".
struct DMode_DeviceSettings {
  DWORD dwHead[3];                      // 0: 2, 7, 0, written by every reset
  COLORINFO ColorInfo;                  // 12
  DMode_DeviceOptionBlock OptionBlock;  // 132
  BYTE reserved_0x1F14[144];            // 7,956: zero
};
static_assert(sizeof(DMode_DeviceSettings) == DMODE_DEVICE_SETTINGS_SIZE);
static_assert(offsetof(DMode_DeviceSettings, dwHead) == 0);
static_assert(offsetof(DMode_DeviceSettings, ColorInfo) == 12);
static_assert(offsetof(DMode_DeviceSettings, OptionBlock) == 132);
static_assert(offsetof(DMode_DeviceSettings, reserved_0x1F14) == 7956);

// The driver's whole DEVMODE. dmDriverExtra counts everything behind the
// public part, the reserved words and the signature included.
struct DMode_DriverDevMode {
  DEVMODEW dmPublic;        // 0
  BYTE reserved_0x00DC[4];  // 220: zero
  OEMDEV oemPrivate;        // 224
  DWORD dwSignature;        // 11,632: DMODE_SIGNATURE
  DWORD dwTail;             // 11,636: travels with the signature
};
static_assert(sizeof(DMode_DriverDevMode) == DMODE_DRIVER_DEVMODE_SIZE);
static_assert(sizeof(DMode_DriverDevMode) - sizeof(DEVMODEW) == DMODE_DRIVER_EXTRA);
static_assert(sizeof(DEVMODEW) == DMODE_PUBLIC_SIZE);
static_assert(offsetof(DMode_DriverDevMode, dmPublic) == 0);
static_assert(offsetof(DMode_DriverDevMode, oemPrivate) == 224);
static_assert(offsetof(DMode_DriverDevMode, dwSignature) == 11632);
static_assert(offsetof(DMode_DriverDevMode, dwTail) == 11636);

// The working copy of the settings that every entry point of the
// printer-interface library builds and the pages edit; the rendering core
// keeps one in its PDEV record.
struct Udc_WorkDevMode {
  DMode_DriverDevMode DevMode;       // 0
  BYTE reserved_0x2D78[8];           // 11,640: zero
  DMode_DeviceSettings DevSettings;  // 11,648
  BYTE reserved_0x4D24[4];           // 19,748: zero
};
static_assert(sizeof(Udc_WorkDevMode) == UDC_WORK_DEVMODE_SIZE);
static_assert(offsetof(Udc_WorkDevMode, DevMode) == 0);
static_assert(offsetof(Udc_WorkDevMode, DevSettings) == 11648);
static_assert(offsetof(Udc_WorkDevMode, DevSettings.OptionBlock) == 11780);

#pragma pack(pop)
