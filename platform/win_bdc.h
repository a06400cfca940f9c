// The interface of the printer maker's device status library QUARTENB.DLL,
// as the driver binds it by name: the connection descriptor, the records
// its entries answer and the types of the entries the driver calls. The
// library is not part of this system and not on this machine; the driver
// reads its records only at the fields below, each of which is outside
// input (texts may lack their terminator, codes may be anything).
//
// Calling conventions, common to the entries:
// - Every entry takes a status word by address; the caller puts 1 in it and
//   keeps what the entry leaves there.
// - A negative result is a failure; single answers also fail with 1.
// - A list entry called without a record array answers the number of
//   records in *count; called with an array, *count holds on entry how many
//   records the array has room for and on return how many were written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

#define BDC_LIBRARY_FILE u"QUARTENB.DLL"

// ---- the connection ----
#define BDC_ADDRESS_BYTES 64
#define BDC_USER_BYTES 64
#define BDC_COMMUNITY_BYTES 32

// What the entries of the second generation take to reach the device.
struct BdcConnection {
  DWORD Version;  // 1
  DWORD Kind;     // 1
  CHAR Address[BDC_ADDRESS_BYTES];
  DWORD CommValue;  // offset 72 of the communication information
  BYTE Reserved76[256];
  CHAR User[BDC_USER_BYTES];
  CHAR Community[BDC_COMMUNITY_BYTES];
  BYTE Reserved428[2020];
};
static_assert(sizeof(BdcConnection) == 2448);
static_assert(offsetof(BdcConnection, Address) == 8 && offsetof(BdcConnection, CommValue) == 72 &&
              offsetof(BdcConnection, User) == 332 && offsetof(BdcConnection, Community) == 396);

// ---- single answers ----
struct BdcLibVersion {
  BYTE Bytes[16];
};
static_assert(sizeof(BdcLibVersion) == 16);

struct BdcCommInfo {
  BYTE Head[72];
  DWORD Value72;  // goes into the connection descriptor
  BYTE Rest[2312];
};
static_assert(sizeof(BdcCommInfo) == 2388 && offsetof(BdcCommInfo, Value72) == 72);

#define BDC_IDENTIFIER_NUMBERS 256
struct BdcDeviceName {
  BYTE Head[324];
  // The device's identifier: its numbers, ended by 0 when shorter than the
  // field.
  WORD Identifier[BDC_IDENTIFIER_NUMBERS];
};
static_assert(sizeof(BdcDeviceName) == 836 && offsetof(BdcDeviceName, Identifier) == 324);

// Media path and full-bleed answers.
struct BdcValueAnswer {
  DWORD Head;
  INT Value;
};
static_assert(sizeof(BdcValueAnswer) == 8);

struct BdcToneCurveDefault {
  DWORD Head;
  WCHAR Text[512];
};
static_assert(sizeof(BdcToneCurveDefault) == 1028);

struct BdcColorDefaults {
  DWORD Head;
  INT Values[2];
};
static_assert(sizeof(BdcColorDefaults) == 12);

#define BDC_LINK_TEXT_CHARS 128
struct BdcDeviceLink {
  DWORD Head;
  WCHAR Texts[3][BDC_LINK_TEXT_CHARS];
};
static_assert(sizeof(BdcDeviceLink) == 772 && offsetof(BdcDeviceLink, Texts[1]) == 260 &&
              offsetof(BdcDeviceLink, Texts[2]) == 516);

struct BdcRgbDefaultProfile {
  DWORD Head;
  WCHAR Name[128];
  INT Values[4];
};
static_assert(sizeof(BdcRgbDefaultProfile) == 276 && offsetof(BdcRgbDefaultProfile, Values) == 260);

// The destination default profile and the colour configuration default.
struct BdcProfileText {
  DWORD Head;
  WCHAR Text[128];
};
static_assert(sizeof(BdcProfileText) == 260);

struct BdcEngineScreen {
  DWORD Head;
  INT Values[8];
};
static_assert(sizeof(BdcEngineScreen) == 36);

// ---- list records ----
struct BdcFirmwareRecord {
  BYTE Bytes[132];
};
static_assert(sizeof(BdcFirmwareRecord) == 132);

struct BdcMemoryRecord {
  DWORD Head[2];
  INT Kind;
};
static_assert(sizeof(BdcMemoryRecord) == 12 && offsetof(BdcMemoryRecord, Kind) == 8);

#define BDC_OPTION_NAME_BYTES 64
struct BdcOptionRecord {
  DWORD Head;
  INT Number1;
  INT Number2;
  CHAR Name[BDC_OPTION_NAME_BYTES];
};
static_assert(sizeof(BdcOptionRecord) == 76 && offsetof(BdcOptionRecord, Number1) == 4 &&
              offsetof(BdcOptionRecord, Number2) == 8 && offsetof(BdcOptionRecord, Name) == 12);

// The fields both versions of an input tray record share.
struct BdcInputTrayHead {
  DWORD Head;
  INT TrayCode;
  DWORD Field8;
  WORD PaperSize;
  WORD Field14;
  INT MediaType;
  WORD State;
  BYTE Field22[66];
  INT Orientation;
  INT Weight;
  INT Colour;
  INT PrePunched;
};
static_assert(sizeof(BdcInputTrayHead) == 104);
static_assert(
    offsetof(BdcInputTrayHead, TrayCode) == 4 && offsetof(BdcInputTrayHead, PaperSize) == 12 &&
    offsetof(BdcInputTrayHead, MediaType) == 16 && offsetof(BdcInputTrayHead, State) == 20 &&
    offsetof(BdcInputTrayHead, Orientation) == 88 && offsetof(BdcInputTrayHead, Weight) == 92 &&
    offsetof(BdcInputTrayHead, Colour) == 96 && offsetof(BdcInputTrayHead, PrePunched) == 100);

#define BDC_TRAY_RECORD_V2 2
#define BDC_TRAY_RECORD_V3 3
struct BdcInputTrayRecordV2 {
  BdcInputTrayHead Tray;
  BYTE Field104[68];
  WCHAR PaperText[128];
  CHAR CustomPaperName[128];
};
static_assert(sizeof(BdcInputTrayRecordV2) == 556 &&
              offsetof(BdcInputTrayRecordV2, PaperText) == 172 &&
              offsetof(BdcInputTrayRecordV2, CustomPaperName) == 428);

struct BdcInputTrayRecordV3 {
  BdcInputTrayHead Tray;
  INT MediaCode3;
  BYTE Field108[72];
  INT WeightUnit;
  WCHAR PaperProfileName[64];
  INT PaperProfileNumber;
};
static_assert(sizeof(BdcInputTrayRecordV3) == 316 &&
              offsetof(BdcInputTrayRecordV3, MediaCode3) == 104 &&
              offsetof(BdcInputTrayRecordV3, WeightUnit) == 180 &&
              offsetof(BdcInputTrayRecordV3, PaperProfileName) == 184 &&
              offsetof(BdcInputTrayRecordV3, PaperProfileNumber) == 312);

struct BdcOutputTrayRecord {
  BYTE Bytes[144];
};
static_assert(sizeof(BdcOutputTrayRecord) == 144);

struct BdcFinisherRecord {
  BYTE Head[136];
  DWORD Capabilities;
};
static_assert(sizeof(BdcFinisherRecord) == 140 && offsetof(BdcFinisherRecord, Capabilities) == 136);

struct BdcCustomPaperRecord {
  DWORD Head;
  INT Value4;
  CHAR Name[128];
  INT Value136;
  INT Value140;
};
static_assert(sizeof(BdcCustomPaperRecord) == 144 && offsetof(BdcCustomPaperRecord, Name) == 8 &&
              offsetof(BdcCustomPaperRecord, Value136) == 136);

struct BdcEntryPaperNameRecord {
  DWORD Head;
  INT Number;
  WCHAR Name[128];
  INT MediaType;
  INT Weight;
  INT Colour;
  INT PrePunched;
};
static_assert(sizeof(BdcEntryPaperNameRecord) == 280 &&
              offsetof(BdcEntryPaperNameRecord, Name) == 8 &&
              offsetof(BdcEntryPaperNameRecord, MediaType) == 264 &&
              offsetof(BdcEntryPaperNameRecord, PrePunched) == 276);

struct BdcPaperProfileRecord {
  DWORD Head;
  INT Number;
  WCHAR Name[64];
  INT Colour;      // 136
  INT Code140;     // 140
  INT Weight;      // 144
  INT Code148;     // 148
  INT PrePunched;  // 152
  INT PaperSize;   // 156
  INT Value160;
  INT Value164;
};
static_assert(sizeof(BdcPaperProfileRecord) == 168 && offsetof(BdcPaperProfileRecord, Name) == 8 &&
              offsetof(BdcPaperProfileRecord, Colour) == 136 &&
              offsetof(BdcPaperProfileRecord, PaperSize) == 156 &&
              offsetof(BdcPaperProfileRecord, Value164) == 164);

struct BdcColorProfileRecord {
  DWORD Head;
  WCHAR Name[64];
  INT Type;
  INT ColorSpace;
};
static_assert(sizeof(BdcColorProfileRecord) == 140 &&
              offsetof(BdcColorProfileRecord, Type) == 132 &&
              offsetof(BdcColorProfileRecord, ColorSpace) == 136);

// Tone curves and colour configurations.
struct BdcNamedValueRecord {
  DWORD Head;
  INT Value;
  WCHAR Text[128];
};
static_assert(sizeof(BdcNamedValueRecord) == 264 && offsetof(BdcNamedValueRecord, Text) == 8);

// ---- entry types ----
typedef int(WINAPI* PFN_BdcGetLibVersion)(DWORD* status, BdcLibVersion* answer);
typedef int(WINAPI* PFN_BdcGetDevCommInfoEx)(LPCSTR address, LPCSTR community, DWORD* status,
                                             BdcCommInfo* answer);
// BdcGetDevNameEx2, and the single answers asked with a kind (tone curve
// default, colour defaults, device link, engine screen).
typedef int(WINAPI* PFN_BdcGetKindAnswer)(const BdcConnection* connection, DWORD kind,
                                          DWORD* status, void* answer);
// Media path, full bleed, RGB default, destination default and colour
// configuration default.
typedef int(WINAPI* PFN_BdcGetAnswer)(const BdcConnection* connection, DWORD* status, void* answer);
// Every list entry but the input trays.
typedef int(WINAPI* PFN_BdcGetList)(const BdcConnection* connection, DWORD* count, DWORD* status,
                                    void* records);
// BdcGetDevInputTrayInfoEx2: records of version 2 or 3.
typedef int(WINAPI* PFN_BdcGetVersionedList)(const BdcConnection* connection, DWORD* count,
                                             DWORD version, DWORD* status, void* records);
