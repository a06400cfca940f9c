// The settings header: the fixed record that heads every Easy Set preset
// blob and describes every settings text (which driver wrote it, the Easy
// Set name and comment, the restore flags and icon of a preset). In a
// settings text the identity and the name travel in the sections
// "DriverInfo" and "EasySetName"; the restore flags, default flag, icon and
// text size live only in a blob's binary header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"
#include "uiproc/easyset/settings_text.h"

#define SETFILE_HEADER_MAGIC "ZLES"
#define SETFILE_HEADER_VERSION 1u
// The driver's version text written into new headers.
#define SETFILE_DRIVER_VERSION_TEXT u"1.2.6"

// Restore flags: which parts of a preset are taken over when it is read.
#define SETFILE_RESTORE_PAPER 0        // document size, orientation, margins
#define SETFILE_RESTORE_COPIES 1       // copy count
#define SETFILE_RESTORE_PAPER_TYPES 2  // paper-type table of the trays
#define SETFILE_RESTORE_OVERLAYS 3     // overlay form list
#define SETFILE_RESTORE_PER_PAGE 4     // per-page setting lists
#define SETFILE_RESTORE_WATERMARKS 5   // watermark lists
#define SETFILE_RESTORE_SHARED_WMK 6   // the shared watermark list as well
#define SETFILE_RESTORE_FLAG_COUNT 8

#pragma pack(push, 1)

// Stored (printer data, the per-user registry, preset files) as bytes: the
// layout is fixed, little-endian.
struct SetFile_Header {
  CHAR Magic[4];                                  // 0: "ZLES", no terminator
  DWORD Version;                                  // 4: 1; "versionnum" in a text
  WCHAR Name[32];                                 // 8: Easy Set name
  WCHAR Comment[256];                             // 72
  WCHAR Model[37];                                // 584: the printer's driver name
  WCHAR DriverVersion[16];                        // 658: "1.2.6"
  WCHAR System[32];                               // 690: driver environment, or empty
  WCHAR Language[8];                              // 754: the model's language tag
  BYTE RestoreFlags[SETFILE_RESTORE_FLAG_COUNT];  // 770: 0 or 1 each
  SHORT DefaultFlag;                              // 778: 1: Default entry or installed preset
  SHORT IconShown;                                // 780
  WORD IconNumber;                                // 782: cell of the Easy Set icon strip
  BYTE Reserved[4];                               // 784: zero
  DWORD TextSize;                                 // 788: bytes of the UTF-16 text that follows
};
static_assert(sizeof(SetFile_Header) == 792);
static_assert(offsetof(SetFile_Header, Magic) == 0);
static_assert(offsetof(SetFile_Header, Version) == 4);
static_assert(offsetof(SetFile_Header, Name) == 8);
static_assert(offsetof(SetFile_Header, Comment) == 72);
static_assert(offsetof(SetFile_Header, Model) == 584);
static_assert(offsetof(SetFile_Header, DriverVersion) == 658);
static_assert(offsetof(SetFile_Header, System) == 690);
static_assert(offsetof(SetFile_Header, Language) == 754);
static_assert(offsetof(SetFile_Header, RestoreFlags) == 770);
static_assert(offsetof(SetFile_Header, DefaultFlag) == 778);
static_assert(offsetof(SetFile_Header, IconShown) == 780);
static_assert(offsetof(SetFile_Header, IconNumber) == 782);
static_assert(offsetof(SetFile_Header, Reserved) == 784);
static_assert(offsetof(SetFile_Header, TextSize) == 788);

#pragma pack(pop)

// One preset file that the model ships, with the name and comment that the
// installed language gives it (used when the file's own are empty).
struct EasySet_NameRow {
  CHAR Key[260];
  WCHAR Name[32];
  WCHAR Comment[256];
};
static_assert(sizeof(EasySet_NameRow) == 836);

// Direction of a section function: 1 writes the text from the record, 0
// reads the text into the record.
#define SETFILE_READ 0
#define SETFILE_WRITE 1

// Moves "DriverInfo" (model, version, versionnum, system, language) and
// "EasySetName" (name, comment) between the text and the header. Reading
// sets *fromEntry (when given) to 0, reads each key that has a non-empty
// value (others leave their field as it was) and then, when entry is given,
// fills an empty name or comment from the entry and sets *fromEntry to 1.
// False with the last failure's error when any key failed; the others are
// still moved.
BOOL SetFile_DriverInfoSection(int direction, SetFile_Text* text, const EasySet_NameRow* entry,
                               SetFile_Header* header, int* fromEntry);
// Sets the magic, then reads the two sections into the header (which the
// caller zero-fills first).
BOOL SetFile_ReadHeader(SetFile_Text* text, const EasySet_NameRow* entry, SetFile_Header* header,
                        int* fromEntry);
// Writes the two sections from the header.
BOOL SetFile_WriteHeader(SetFile_Text* text, const SetFile_Header* header);

// Whether a settings file's model is the driver's: the same name, case
// included; for a driver whose name ends with " Mono", any model whose name
// begins with the driver's name without that ending.
BOOL EasySet_IsModelOfDriver(LPCWSTR model, LPCWSTR driverName);
