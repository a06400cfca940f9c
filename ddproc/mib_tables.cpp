// The printer-query tables: standard objects of MIB-II, the Host Resources
// MIB and the Printer MIB, and the maker's own objects under its private
// enterprise number 59377.
#include "ddproc/mib_tables.h"

#include <iterator>

namespace {

// Holds the constant tables that tell the request code which SNMP objects to ask and how to read
// the replies. Option slots pair an object and suffix with an expected value and the answer it
// stands for, marker items give a kind and suffix per supply, and the overlay and profile tables
// name columns, accepted values and lookups. Objects are dotted texts to which the walks append a
// suffix or a row index. The functions at the end hand out pointers to these static tables, which
// callers read and must not free.
#define SYS_OBJECT_ID ".1.3.6.1.2.1.1.2"
#define HR_STORAGE_TYPE ".1.3.6.1.2.1.25.2.3.1.2"
#define HR_STORAGE_SIZE ".1.3.6.1.2.1.25.2.3.1.5"
// This and the next are values expected in a reply, not objects to ask. Matches compares them arc
// by arc as identifiers, not as text.
#define HR_FIXED_DISK "1.3.6.1.2.1.25.2.1.4"
#define HR_REMOVABLE_DISK "1.3.6.1.2.1.25.2.1.5"
#define PRT_INPUT_TYPE ".1.3.6.1.2.1.43.8.2.1.2"
#define PRT_MEDIA_PATH_TYPE ".1.3.6.1.2.1.43.13.4.1.2"
#define MAKER_OUTPUT_TRAY ".1.3.6.1.4.1.59377.1.1.1.5.6.3.1.5"

// The default row of an option: no object, always matches.
#define DEFAULT_ROW(answer) \
  { answer, "", "", 0, "" }

// The two identifiers differ only in the arc 10 or 11. There is no default row, so another machine
// leaves the option unanswered.
const MibRequestRow kMachineRows[] = {
    {"OpMachine1", SYS_OBJECT_ID, ".0", MIB_MATCH_OID, ".1.3.6.1.4.1.59377.1.1.1.1.1.10.1.1"},
    {"OpMachine2", SYS_OBJECT_ID, ".0", MIB_MATCH_OID, ".1.3.6.1.4.1.59377.1.1.1.1.1.11.1.1"},
};
// The size must be equal, not merely near: 500 matches no row and gives no answer. hrStorageSize
// counts allocation units, so these names fit units of one megabyte.
const MibRequestRow kMemoryRows[] = {
    {"128MB", HR_STORAGE_SIZE, ".1", MIB_MATCH_INTEGER, "128"},
    {"256MB", HR_STORAGE_SIZE, ".1", MIB_MATCH_INTEGER, "256"},
    {"384MB", HR_STORAGE_SIZE, ".1", MIB_MATCH_INTEGER, "384"},
    {"512MB", HR_STORAGE_SIZE, ".1", MIB_MATCH_INTEGER, "512"},
    {"640MB", HR_STORAGE_SIZE, ".1", MIB_MATCH_INTEGER, "640"},
    {"768MB", HR_STORAGE_SIZE, ".1", MIB_MATCH_INTEGER, "768"},
    {"896MB", HR_STORAGE_SIZE, ".1", MIB_MATCH_INTEGER, "896"},
    {"1024MB", HR_STORAGE_SIZE, ".1", MIB_MATCH_INTEGER, "1024"},
};
// Order decides: a removable disk at storage entry 3 or 5 is looked for before one at 2 or 4, so
// it wins when both are there.
const MibRequestRow kMemoryCardRows[] = {
    {"EnaOpMemoryCard1COK", HR_STORAGE_TYPE, ".3", MIB_MATCH_OID, HR_REMOVABLE_DISK},
    {"EnaOpMemoryCard1COK", HR_STORAGE_TYPE, ".5", MIB_MATCH_OID, HR_REMOVABLE_DISK},
    {"EnaOpMemoryCard1CNG", HR_STORAGE_TYPE, ".2", MIB_MATCH_OID, HR_REMOVABLE_DISK},
    {"EnaOpMemoryCard1CNG", HR_STORAGE_TYPE, ".4", MIB_MATCH_OID, HR_REMOVABLE_DISK},
    {"EnaOpMemoryCard1", HR_STORAGE_TYPE, ".2", MIB_MATCH_OID, HR_REMOVABLE_DISK},
    {"EnaOpMemoryCard1", HR_STORAGE_TYPE, ".3", MIB_MATCH_OID, HR_REMOVABLE_DISK},
    DEFAULT_ROW("DisOpMemoryCard1"),
};
// An entry 2 of another type, or an error reply for it, gives DisOpHDD. A GET that fails gives no
// answer at all.
const MibRequestRow kHddRows[] = {
    {"EnaOpHDD", HR_STORAGE_TYPE, ".2", MIB_MATCH_OID, HR_FIXED_DISK},
    DEFAULT_ROW("DisOpHDD"),
};
// The suffix is the device index 1 followed by the tray's input index, so ".1.2" is tray 2. Any
// reply without error status counts as fitted; the reported type is not looked at.
const MibRequestRow kInTray2Rows[] = {
    {"EnaOpInTray2", PRT_INPUT_TYPE, ".1.2", MIB_MATCH_EXISTS, ""},
    DEFAULT_ROW("DisOpInTray2"),
};
const MibRequestRow kInTray3Rows[] = {
    {"EnaOpInTray3", PRT_INPUT_TYPE, ".1.3", MIB_MATCH_EXISTS, ""},
    DEFAULT_ROW("DisOpInTray3"),
};
const MibRequestRow kInTray4Rows[] = {
    {"EnaOpInTray4", PRT_INPUT_TYPE, ".1.4", MIB_MATCH_EXISTS, ""},
    DEFAULT_ROW("DisOpInTray4"),
};
const MibRequestRow kInTray5Rows[] = {
    {"EnaOpInTray5", PRT_INPUT_TYPE, ".1.5", MIB_MATCH_EXISTS, ""},
    DEFAULT_ROW("DisOpInTray5"),
};
const MibRequestRow kDuplexRows[] = {
    {"EnaOpDuplex", PRT_MEDIA_PATH_TYPE, ".1.2", MIB_MATCH_EXISTS, ""},
    DEFAULT_ROW("DisOpDuplex"),
};
// Only the integer 11 enables the tray; any other reply falls through to the default.
const MibRequestRow kOutTray1Rows[] = {
    {"EnaOpOutTray1", MAKER_OUTPUT_TRAY, ".1", MIB_MATCH_INTEGER, "11"},
    DEFAULT_ROW("DisOpOutTray1"),
};
// Trays 2 to 4 have nothing but a default row and are answered without asking the printer.
const MibRequestRow kOutTray2Rows[] = {DEFAULT_ROW("DisOpOutTray2")};
const MibRequestRow kOutTray3Rows[] = {DEFAULT_ROW("DisOpOutTray3")};
const MibRequestRow kOutTray4Rows[] = {DEFAULT_ROW("DisOpOutTray4")};

// std::size needs the array itself and does not compile for a pointer, so a slot's count cannot
// drift from its rows.
#define SLOT(name, rows) \
  { name, static_cast<int32_t>(std::size(rows)), rows }
// The request takes the first slot whose name matches without regard to case, so names must stay
// unique under that comparison.
const MibOptionSlot kOptionSlots[] = {
    SLOT("OpMachine", kMachineRows),        SLOT("OpMemory", kMemoryRows),
    SLOT("OpMemoryCard1", kMemoryCardRows), SLOT("OpHDD", kHddRows),
    SLOT("OpInTray2", kInTray2Rows),        SLOT("OpInTray3", kInTray3Rows),
    SLOT("OpInTray4", kInTray4Rows),        SLOT("OpInTray5", kInTray5Rows),
    SLOT("OpDuplex", kDuplexRows),          SLOT("OpOutTray1", kOutTray1Rows),
    SLOT("OpOutTray2", kOutTray2Rows),      SLOT("OpOutTray3", kOutTray3Rows),
    SLOT("OpOutTray4", kOutTray4Rows),
};
#undef SLOT
const MibOptionTable kOptionTable = {static_cast<int32_t>(std::size(kOptionSlots)), kOptionSlots};

// The model check is switched off in this build: every model is accepted.
const MibModelCheckTable kModelCheckTable = {0, 0, nullptr};

// Each suffix is device index and supply index, appended to both marker columns. Colours have red
// in the lowest byte, as in COLORREF: 0xFFFF00 is full blue and green without red, hence cyan. The
// end item must stay last for readers that get no count.
const MibMarkerItem kMarkerItems[] = {
    {"Consumable1", MIB_MARKER_HEADING, 0, 0, "", 0},
    {"Consumable2", MIB_MARKER_LEVEL, 1, 0, ".1.1", 0xFFFF00},  // cyan
    {"Consumable3", MIB_MARKER_LEVEL, 1, 0, ".1.2", 0xFF00FF},  // magenta
    {"Consumable4", MIB_MARKER_LEVEL, 1, 0, ".1.3", 0x00FFFF},  // yellow
    {"Consumable5", MIB_MARKER_LEVEL, 1, 0, ".1.4", 0x000000},  // black
    {"Consumable6", MIB_MARKER_PLAIN, 0, 0, "", 0},
    {"Consumable7", MIB_MARKER_PLAIN, 1, 0, "", 0},
    {"Consumable8", MIB_MARKER_PLAIN, 1, 0, "", 0},
    {"Consumable9", MIB_MARKER_PLAIN, 1, 0, "", 0},
    {"Consumable10", MIB_MARKER_PLAIN, 1, 0, "", 0},
    {"Consumable11", MIB_MARKER_STATE, 0, 1, ".1.8", 0},
    {"Consumable12", MIB_MARKER_PLAIN, 0, 0, "", 0},
    {"", MIB_MARKER_END, 0, 0, "", 0},
};
// Capacity and level columns of the Printer MIB supplies table. With suffix ".1.1" the level asked
// is ".1.3.6.1.2.1.43.11.1.1.9.1.1".
const MibMarkerTable kMarkerTable = {".1.3.6.1.2.1.43.11.1.1.8", ".1.3.6.1.2.1.43.11.1.1.9",
                                     static_cast<int32_t>(std::size(kMarkerItems)), kMarkerItems};

// The number is pasted in as text, so it must be a plain literal. Column 3 ends in ".3.1", and the
// walk adds the row: ".3.1.7" for row 7.
#define OVERLAY_COLUMN(n) ".1.3.6.1.4.1.59377.1.1.1.1.6.12.1.1." #n ".1"
const MibLookupRow kOverlayLocations[] = {
    {"OvlForm_Memory", 3}, {"OvlForm_HDD", 4}, {"OvlForm_Flash", 5}};
// Both kinds read the same column and accept different values, so an overlay belongs to one of
// them at most.
const int32_t kOverlayKind0[] = {1};
const int32_t kOverlayKind1[] = {2};
const MibOverlayTable kOverlayTable = {
    OVERLAY_COLUMN(3),
    OVERLAY_COLUMN(4),
    {OVERLAY_COLUMN(5), static_cast<int32_t>(std::size(kOverlayLocations)), kOverlayLocations,
     "OvlForm_HDD"},
    {OVERLAY_COLUMN(2), 1, kOverlayKind0},
    {OVERLAY_COLUMN(2), 1, kOverlayKind1},
};
#undef OVERLAY_COLUMN

#define PROFILE_COLUMN(n) ".1.3.6.1.4.1.59377.1.1.1.1.6.13.1.1." #n ".1"
// A location value missing here drops the profile, so a new location needs a row before its
// profiles can be listed.
const MibLookupRow kProfileLocations[] = {{"Prof_Memory", 3},
                                          {"Prof_HDD", 4},
                                          {"Prof_MemoryCard1", 5},
                                          {"internalROM", 1},
                                          {"internalHD", 2}};
// The walk stores the matched number, not the name, in the entry; profiles with any other value
// are left out.
const MibLookupRow kProfileColourSpaces[] = {{"Prof_RGB", 6}, {"Prof_CMYK", 10}};
// The kinds each list accepts. They overlap on purpose of the walk: 3 is in two lists and 4 in
// two, while a kind outside 1 to 4 is in none.
const int32_t kProfileList1[] = {1, 2, 4};
const int32_t kProfileList2[] = {3, 4};
const int32_t kProfileList3[] = {3};
// The three filters name the kind column again, but the walk reads the kind once per row and uses
// only their values.
const MibProfileTable kProfileTable = {
    PROFILE_COLUMN(3),
    PROFILE_COLUMN(4),
    PROFILE_COLUMN(5),
    {PROFILE_COLUMN(2), static_cast<int32_t>(std::size(kProfileLocations)), kProfileLocations,
     "Prof_MemoryCard1"},
    {PROFILE_COLUMN(6), static_cast<int32_t>(std::size(kProfileColourSpaces)), kProfileColourSpaces,
     "Prof_ColorSpace"},
    {{PROFILE_COLUMN(5), static_cast<int32_t>(std::size(kProfileList1)), kProfileList1},
     {PROFILE_COLUMN(5), static_cast<int32_t>(std::size(kProfileList2)), kProfileList2},
     {PROFILE_COLUMN(5), static_cast<int32_t>(std::size(kProfileList3)), kProfileList3}},
};
#undef PROFILE_COLUMN

}  // namespace

DLLEXPORT const MibModelCheckTable* MIB_ModelCheckInfo(void) {
  return &kModelCheckTable;
}
DLLEXPORT const MibOptionTable* MIB_OptionReqInfo(void) {
  return &kOptionTable;
}
DLLEXPORT const MibMarkerTable* MIB_MrkSupReqInfo(void) {
  return &kMarkerTable;
}
DLLEXPORT const MibOverlayTable* MIB_OvlReqInfo(void) {
  return &kOverlayTable;
}
DLLEXPORT const MibProfileTable* MIB_CMProfReqInfo(void) {
  return &kProfileTable;
}
// The same items as in the marker table but without their count, so the caller has to stop at the
// MIB_MARKER_END item.
DLLEXPORT const MibMarkerItem* GET_MrkSupItemList(void) {
  return kMarkerItems;
}
