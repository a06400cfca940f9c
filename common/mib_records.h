// Records that the printer-query exports of QUARTEND exchange with their
// callers: the option answer rows, the marker supply rows and items, and
// the overlay and colour profile lists. Fixed layouts with 8-bit texts cut
// to their field size less one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

#define MIB_NAME_BYTES 32
#define MIB_LIST_TEXT_BYTES 128

// One option of MIB_OptionRequest: the caller names it, the request answers
// with the option's value name (empty when it could not tell).
struct MibOptionAnswerRow {
  CHAR OptionName[MIB_NAME_BYTES];
  CHAR Answer[MIB_NAME_BYTES];
};
static_assert(sizeof(MibOptionAnswerRow) == 64);

// Kinds of a marker supply item.
enum MibMarkerKind : int32_t {
  MIB_MARKER_HEADING = 0,  // a heading, nothing asked
  MIB_MARKER_LEVEL = 1,    // level in per cent, drawn in the item's colour
  MIB_MARKER_STATE = 2,    // a container's state
  MIB_MARKER_PLAIN = 3,    // shown without a level
  MIB_MARKER_END = 999,    // ends the item list
};
// States of a kind 2 row.
enum MibMarkerState : int32_t {
  MIB_STATE_UNKNOWN = 0,
  MIB_STATE_EMPTY = 1,
  MIB_STATE_NEAR_EMPTY = 2,
  MIB_STATE_NEAR_FULL = 3,
  MIB_STATE_FULL = 4,
  MIB_STATE_READY = 5,
};

// One row of MIB_MrkSupRequest: the caller names the item; kind, value (per
// cent for kind 1, a state for kind 2) and colour are filled.
struct MibMarkerStateRow {
  CHAR ItemName[MIB_NAME_BYTES];
  int32_t Kind;
  int32_t Value;
  int32_t Colour;  // COLORREF 0x00BBGGRR
};
static_assert(sizeof(MibMarkerStateRow) == 44);

// One item of the marker supply list (GET_MrkSupItemList).
struct MibMarkerItem {
  CHAR Name[MIB_NAME_BYTES];
  int32_t Kind;
  int32_t Indent;               // the dialog indents the label by four blanks
  int32_t FillsUp;              // kind 2: a container that fills up (waste toner)
  CHAR Suffix[MIB_NAME_BYTES];  // instance appended to the capacity and level objects
  uint32_t Colour;
};
static_assert(sizeof(MibMarkerItem) == 80 && offsetof(MibMarkerItem, Suffix) == 44 &&
              offsetof(MibMarkerItem, Colour) == 76);

// ---- lists allocated by QUARTEND and freed through MIB_FreeOverlayInfo ----
// The pointer slots of the headers are 4 bytes and hold 0: the entries lie
// right behind the header, the three profile arrays one after the other.

struct MibOverlayEntry {
  CHAR SecondText[MIB_LIST_TEXT_BYTES];
  CHAR NameText[MIB_LIST_TEXT_BYTES];
  CHAR LocationName[MIB_NAME_BYTES];
};
static_assert(sizeof(MibOverlayEntry) == 288);

struct MibOverlayList {
  uint32_t Count;
  uint32_t FirstSlot;
};
static_assert(sizeof(MibOverlayList) == 8);

inline MibOverlayEntry* Mib_OverlayEntries(MibOverlayList* list) {
  return reinterpret_cast<MibOverlayEntry*>(list + 1);
}

struct MibProfileEntry {
  CHAR NameText[MIB_LIST_TEXT_BYTES];
  CHAR EnumText[MIB_LIST_TEXT_BYTES];
  CHAR LocationName[MIB_NAME_BYTES];
  int32_t ColourSpace;  // 6 RGB, 10 CMYK
};
static_assert(sizeof(MibProfileEntry) == 292);

#define MIB_PROFILE_LISTS 3
struct MibProfileList {
  struct {
    uint32_t Count;
    uint32_t Slot;
  } Lists[MIB_PROFILE_LISTS];
};
static_assert(sizeof(MibProfileList) == 24);

// The first entry of profile list 0, 1 or 2.
inline MibProfileEntry* Mib_ProfileEntries(MibProfileList* list, int which) {
  auto* entry = reinterpret_cast<MibProfileEntry*>(list + 1);
  for (int i = 0; i < which; ++i) entry += list->Lists[i].Count;
  return entry;
}
