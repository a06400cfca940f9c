// Records in which QUARTEND's device status exports answer QUARTENU: the
// input tray rows of a device information request, the wait request of
// that request, the entry paper name, paper profile and custom paper rows,
// and the colour configuration record. Fixed layouts filled by QUARTEND
// from the device's answers; 8-bit texts are keywords or device names cut
// to their field less one, wide texts likewise.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

#define BDC_KEYWORD_BYTES 32

// One input tray of a device information request: the caller names the
// tray, the request fills the keywords of the tray's paper (the "Unknown"
// keywords when the device does not tell) and what the device says of it.
struct Bdc_TrayAnswerRow {
  CHAR TrayName[BDC_KEYWORD_BYTES];
  CHAR PaperSize[BDC_KEYWORD_BYTES];
  CHAR Orientation[BDC_KEYWORD_BYTES];
  CHAR MediaType[BDC_KEYWORD_BYTES];
  CHAR Weight[BDC_KEYWORD_BYTES];
  CHAR Colour[BDC_KEYWORD_BYTES];
  CHAR PrePunched[BDC_KEYWORD_BYTES];
  int32_t State;
  WCHAR PaperText[128];
  CHAR CustomPaperName[128];
  CHAR WeightUnit[BDC_KEYWORD_BYTES];
  int32_t PaperProfileNumber;
  WCHAR PaperProfileName[128];
};
static_assert(sizeof(Bdc_TrayAnswerRow) == 904);
static_assert(offsetof(Bdc_TrayAnswerRow, PaperSize) == 32 &&
              offsetof(Bdc_TrayAnswerRow, MediaType) == 96 &&
              offsetof(Bdc_TrayAnswerRow, PrePunched) == 192 &&
              offsetof(Bdc_TrayAnswerRow, State) == 224 &&
              offsetof(Bdc_TrayAnswerRow, PaperText) == 228 &&
              offsetof(Bdc_TrayAnswerRow, CustomPaperName) == 484 &&
              offsetof(Bdc_TrayAnswerRow, WeightUnit) == 612 &&
              offsetof(Bdc_TrayAnswerRow, PaperProfileNumber) == 644 &&
              offsetof(Bdc_TrayAnswerRow, PaperProfileName) == 648);

// Status values of a wait request.
#define BDC_WAIT_CANCELLED 16
#define BDC_WAIT_TIMED_OUT 48
// How long to wait for a sleeping device before the request is asked again.
// The wait dialog travels in a 4-byte slot (a handle, or 0).
struct Bdc_WaitRequest {
  uint32_t Seconds;
  uint32_t Enabled;  // nonzero: the request only tests that the device answers
  uint32_t WaitDialog;
  uint32_t PollMilliseconds;
  uint32_t MessageId;
  uint32_t Reserved[2];
  uint32_t Status;
};
static_assert(sizeof(Bdc_WaitRequest) == 32 && offsetof(Bdc_WaitRequest, WaitDialog) == 8 &&
              offsetof(Bdc_WaitRequest, MessageId) == 16 &&
              offsetof(Bdc_WaitRequest, Status) == 28);

// One paper name registered at the device.
#define BDC_ENTRY_PAPER_ROOM 256
struct Bdc_EntryPaperNameRow {
  CHAR Number[16];  // decimal text
  WCHAR Name[128];
  CHAR MediaType[BDC_KEYWORD_BYTES];
  CHAR Weight[BDC_KEYWORD_BYTES];
  CHAR Colour[BDC_KEYWORD_BYTES];
  CHAR PrePunched[BDC_KEYWORD_BYTES];
};
static_assert(sizeof(Bdc_EntryPaperNameRow) == 400 && offsetof(Bdc_EntryPaperNameRow, Name) == 16 &&
              offsetof(Bdc_EntryPaperNameRow, MediaType) == 272 &&
              offsetof(Bdc_EntryPaperNameRow, Weight) == 304 &&
              offsetof(Bdc_EntryPaperNameRow, Colour) == 336 &&
              offsetof(Bdc_EntryPaperNameRow, PrePunched) == 368);

// One paper profile of the device. Two keywords stay empty: this model's
// tables know no value for them.
#define BDC_PAPER_PROFILE_ROOM 500
struct Bdc_PaperProfileRow {
  int32_t Number;
  WCHAR Name[64];
  CHAR Keyword148[BDC_KEYWORD_BYTES];
  CHAR Weight[BDC_KEYWORD_BYTES];
  CHAR Keyword140[BDC_KEYWORD_BYTES];
  CHAR Colour[BDC_KEYWORD_BYTES];
  CHAR PrePunched[BDC_KEYWORD_BYTES];
  CHAR PaperSize[BDC_KEYWORD_BYTES];
  int32_t Value164;
  int32_t Value160;
};
static_assert(sizeof(Bdc_PaperProfileRow) == 332 && offsetof(Bdc_PaperProfileRow, Name) == 4 &&
              offsetof(Bdc_PaperProfileRow, Keyword148) == 132 &&
              offsetof(Bdc_PaperProfileRow, Weight) == 164 &&
              offsetof(Bdc_PaperProfileRow, Keyword140) == 196 &&
              offsetof(Bdc_PaperProfileRow, Colour) == 228 &&
              offsetof(Bdc_PaperProfileRow, PrePunched) == 260 &&
              offsetof(Bdc_PaperProfileRow, PaperSize) == 292 &&
              offsetof(Bdc_PaperProfileRow, Value164) == 324 &&
              offsetof(Bdc_PaperProfileRow, Value160) == 328);

// One custom ("infinite") paper size of the device; the numbers are the
// device's, copied unchanged for the user-interface library.
struct Bdc_CustomPaperRow {
  CHAR Name[128];
  int32_t Value136;
  int32_t Value140;
  int32_t Value4;
};
static_assert(sizeof(Bdc_CustomPaperRow) == 140 && offsetof(Bdc_CustomPaperRow, Value136) == 128 &&
              offsetof(Bdc_CustomPaperRow, Value140) == 132 &&
              offsetof(Bdc_CustomPaperRow, Value4) == 136);

// The device's colour configuration, zero-filled by the caller.
#define BDC_COLOR_CONFIG_ROOM 8
#define BDC_TONE_CURVE_ROOM 50
#define BDC_PROFILE_NAME_ROOM 50
struct Bdc_ColorConfigEntry {
  int32_t Value;
  WCHAR Text[128];
};
struct Bdc_ToneCurveEntry {
  int32_t Value;
  WCHAR Text[512];
};
typedef WCHAR Bdc_ProfileName[64];
struct Bdc_ColorConfigRecord {
  int32_t ColorConfigCount;
  Bdc_ColorConfigEntry ColorConfigs[BDC_COLOR_CONFIG_ROOM];
  int32_t ToneCurveCount;
  Bdc_ToneCurveEntry ToneCurves[BDC_TONE_CURVE_ROOM];
  int32_t RgbSourceCount;  // profiles of type 1 in colour space 6
  Bdc_ProfileName RgbSources[BDC_PROFILE_NAME_ROOM];
  int32_t DeviceLinkCount;  // type 4 in colour space 6
  Bdc_ProfileName DeviceLinks[BDC_PROFILE_NAME_ROOM];
  int32_t OutputCount;  // type 3 in colour space 0
  Bdc_ProfileName Outputs[BDC_PROFILE_NAME_ROOM];
  WCHAR ToneCurveDefault[512];
  int32_t ColorDefaults[2];
  WCHAR RgbDefaultName[128];
  int32_t RgbDefaultValues[4];
  WCHAR DestinationDefault[128];
  WCHAR ColorConfigDefault[128];
  WCHAR DeviceLinkTexts[3][128];
  int32_t EngineScreen[8];
};
static_assert(sizeof(Bdc_ColorConfigEntry) == 260 && sizeof(Bdc_ToneCurveEntry) == 1028);
static_assert(sizeof(Bdc_ColorConfigRecord) == 75316);
static_assert(offsetof(Bdc_ColorConfigRecord, ColorConfigs) == 4 &&
              offsetof(Bdc_ColorConfigRecord, ToneCurveCount) == 2084 &&
              offsetof(Bdc_ColorConfigRecord, ToneCurves) == 2088 &&
              offsetof(Bdc_ColorConfigRecord, RgbSourceCount) == 53488 &&
              offsetof(Bdc_ColorConfigRecord, RgbSources) == 53492 &&
              offsetof(Bdc_ColorConfigRecord, DeviceLinkCount) == 59892 &&
              offsetof(Bdc_ColorConfigRecord, DeviceLinks) == 59896 &&
              offsetof(Bdc_ColorConfigRecord, OutputCount) == 66296 &&
              offsetof(Bdc_ColorConfigRecord, Outputs) == 66300 &&
              offsetof(Bdc_ColorConfigRecord, ToneCurveDefault) == 72700 &&
              offsetof(Bdc_ColorConfigRecord, ColorDefaults) == 73724 &&
              offsetof(Bdc_ColorConfigRecord, RgbDefaultName) == 73732 &&
              offsetof(Bdc_ColorConfigRecord, RgbDefaultValues) == 73988 &&
              offsetof(Bdc_ColorConfigRecord, DestinationDefault) == 74004 &&
              offsetof(Bdc_ColorConfigRecord, ColorConfigDefault) == 74260 &&
              offsetof(Bdc_ColorConfigRecord, DeviceLinkTexts) == 74516 &&
              offsetof(Bdc_ColorConfigRecord, EngineScreen) == 75284);
