// The static tables that drive the printer-query requests: the candidate
// answers of each installed option, the model check, the marker supplies,
// and the columns of the maker's overlay and colour profile tables.
// Read-only data of the library; five exports hand out pointers to them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/mib_records.h"
#include "platform/win_types.h"

#define MIB_OBJECT_BYTES 256

// How a reply is judged against a row.
enum MibMatchType : int32_t {
  MIB_MATCH_EXISTS = 0,   // error status 0
  MIB_MATCH_INTEGER = 1,  // the integer equals the decimal number in Expected
  MIB_MATCH_TEXT = 2,     // the text equals Expected, case counting
  MIB_MATCH_OID = 3,      // the object identifier equals the dotted text in Expected
};

// One candidate answer of an option. The last row of an option has an empty
// object: it is the option's default and always matches.
struct MibRequestRow {
  CHAR Answer[MIB_NAME_BYTES];
  CHAR Object[MIB_OBJECT_BYTES];
  CHAR Suffix[MIB_NAME_BYTES];
  int32_t Match;
  CHAR Expected[MIB_OBJECT_BYTES];
};
static_assert(sizeof(MibRequestRow) == 580 && offsetof(MibRequestRow, Match) == 320);

struct MibOptionSlot {
  CHAR OptionName[MIB_NAME_BYTES];
  int32_t RowCount;
  const MibRequestRow* Rows;
};

struct MibOptionTable {
  int32_t SlotCount;
  const MibOptionSlot* Slots;
};

struct MibModelCheckRow {
  CHAR Object[MIB_OBJECT_BYTES];  // with its instance
  int32_t Match;
  CHAR Expected[MIB_OBJECT_BYTES];
};
static_assert(sizeof(MibModelCheckRow) == 516);

struct MibModelCheckTable {
  int32_t Enabled;
  int32_t RowCount;
  const MibModelCheckRow* Rows;
};

struct MibMarkerTable {
  CHAR CapacityObject[MIB_OBJECT_BYTES];
  CHAR LevelObject[MIB_OBJECT_BYTES];
  int32_t ItemCount;
  const MibMarkerItem* Items;
};

struct MibLookupRow {
  CHAR Name[MIB_NAME_BYTES];
  int32_t Value;
};
static_assert(sizeof(MibLookupRow) == 36);

// The integer of a column at an index, named by the row of the same value.
struct MibLookupColumn {
  CHAR Object[MIB_OBJECT_BYTES];
  int32_t RowCount;
  const MibLookupRow* Rows;
  CHAR DefaultName[MIB_NAME_BYTES];
};

// An index passes when the integer of the column equals one of the values.
struct MibValueFilter {
  CHAR Object[MIB_OBJECT_BYTES];
  int32_t ValueCount;
  const int32_t* Values;
};

struct MibOverlayTable {
  CHAR NameObject[MIB_OBJECT_BYTES];
  CHAR SecondTextObject[MIB_OBJECT_BYTES];
  MibLookupColumn Location;
  MibValueFilter Kind0;
  MibValueFilter Kind1;
};

struct MibProfileTable {
  CHAR NameObject[MIB_OBJECT_BYTES];
  CHAR EnumObject[MIB_OBJECT_BYTES];
  CHAR KindObject[MIB_OBJECT_BYTES];
  MibLookupColumn Location;
  MibLookupColumn ColourSpace;
  MibValueFilter Lists[MIB_PROFILE_LISTS];
};

DLLEXPORT const MibModelCheckTable* MIB_ModelCheckInfo(void);
DLLEXPORT const MibOptionTable* MIB_OptionReqInfo(void);
DLLEXPORT const MibMarkerTable* MIB_MrkSupReqInfo(void);
DLLEXPORT const MibOverlayTable* MIB_OvlReqInfo(void);
DLLEXPORT const MibProfileTable* MIB_CMProfReqInfo(void);
// The marker supply items, ending with the row of kind 999.
DLLEXPORT const MibMarkerItem* GET_MrkSupItemList(void);
