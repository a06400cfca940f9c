// Device information request and the option and tray conversion tables.
#include "ddproc/bdc_conversion.h"

#include <cstring>
#include <iterator>

#include "ddproc/module_state.h"
#include "platform/win_base.h"

namespace {

// ---- code tables ----

const BdcCodeName kTrays[] = {{1, "InTray1"}, {2, "InTray2"}, {3, "InTray3"},
                              {4, "InTray4"}, {5, "InTray5"}, {6, "InTray3"}};

// Rows are searched from the top by exact code, so their order carries no meaning as long as no
// code appears twice. Code 2 is listed with no keyword and so gives the same null result as a code
// that is not listed.
const BdcCodeName kPaperSizes[] = {{259, "OutA3"},           {260, "OutA4"},
                                   {261, "OutA5"},           {262, "OutA6"},
                                   {516, "OutB4_JIS"},       {517, "OutB5_JIS"},
                                   {518, "OutB6"},           {772, "OutB4_ISO"},
                                   {2323, "OutSRA3"},        {2324, "OutSRA4"},
                                   {3137, "Out9x11inch"},    {8964, "OutB4W_ISO"},
                                   {8965, "OutB5W_ISO"},     {9732, "Out12x18W"},
                                   {16644, "OutA4Tab"},      {17935, "Out8half11Tab"},
                                   {1540, "Out12x18inch"},   {1541, "Out11x17inch"},
                                   {1547, "Out8half14"},     {1551, "Out8half11"},
                                   {1560, "Out5half8half"},  {2051, "Out8K"},
                                   {2052, "Out16K"},         {773, "OutB5_ISO"},
                                   {3587, "OutJpnPostcard"}, {1556, "Out8x13"},
                                   {1553, "Out8qtr13"},      {1549, "Out8half13"},
                                   {1554, "Out8hq13qtr"},    {8451, "OutA3W"},
                                   {8452, "OutA4W"},         {8453, "OutA5W"},
                                   {8708, "OutB4W"},         {8709, "OutB5W"},
                                   {9733, "Out11x17W"},      {9743, "Out8half11W"},
                                   {9752, "Out5half8halfW"}, {2, nullptr}};
// Stops the build when a row is added or lost without the count being changed on purpose.
static_assert(std::size(kPaperSizes) == 38);

const BdcCodeName kOrientations[] = {{1, "MediaTypeList_Orient_Unknown"},
                                     {2, "MediaTypeList_Portrait"},
                                     {3, "MediaTypeList_Landscape"}};

// The codes do not rise with the weights: 18 stands for 40 to 49 and 17 for 50 to 61. A weight
// therefore has to be looked up here and cannot be worked out from its code.
const BdcCodeName kWeights[] = {{-1, nullptr},         {18, "Weight40_49"},   {17, "Weight50_61"},
                                {0, "Weight62_71"},    {33, "Weight72_91"},   {34, "Weight92_130"},
                                {35, "Weight131_161"}, {36, "Weight162_209"}, {37, "Weight210_244"},
                                {38, "Weight245_300"}, {65, "Weight301_350"}};

// The entry paper names list their colours and pre-punched values with -1
// as the code that names nothing; the tray codes use 0 and 15. Both name the
// same colours, so one table serves both.
const BdcCodeName kColours[] = {{0, nullptr},  {1, "White"},  {2, "Clear"},
                                {3, "Yellow"}, {4, "Pink"},   {5, "Blue"},
                                {6, "Green"},  {15, nullptr}, {-1, nullptr}};

const BdcCodeName kPrePunched[] = {{-1, nullptr}, {0, "Punch_OFF"}, {1, "Punch_ON"}};

// This model knows no weight unit of the device.
const BdcCodeName kWeightUnits[] = {{-1, nullptr}};

// This list is wider than the rows of Bdc_MediaTypeKeyword. Codes 65, 88 and 89 have keywords
// here, but that function has no type row for them.
const BdcCodeName kEntryMediaTypes[] = {{1, "Plain"},     {24, "Fine"},        {65, "OHP"},
                                        {88, "CoatedA"},  {89, "CoatedB"},     {97, "BookNews"},
                                        {98, "Embossed"}, {99, "BlankInsert"}, {-1, nullptr}};

template <size_t N>
constexpr BdcCodeTable Table(const BdcCodeName (&rows)[N]) {
  // N comes from the array itself, so the count stays right when rows are added. The table only
  // points at the rows, which must outlive it, as the constant arrays above do.
  return {rows, N};
}

// The initialisers go by position, so they must follow the order of the members of Bdc_CodeTables.
// The tables share one type, and the compiler would accept two that were swapped.
const Bdc_CodeTables kCodeTables = {
    Table(kTrays),   Table(kPaperSizes), Table(kOrientations), Table(kWeights),
    Table(kColours), Table(kPrePunched), Table(kWeightUnits),  Table(kEntryMediaTypes)};

// Media type rows: which codes must match, and the keyword.
enum : DWORD { kMatchType = 0x1, kMatchColour = 0x2, kMatchThird = 0x4 };
// A row compares just the codes whose flag is set in match; the other numbers in it are ignored
// and stand as 0.
struct MediaTypeRow {
  DWORD match;
  int32_t mediaType;
  int32_t colour;
  int32_t third;
  const char* keyword;
};
// The first matching row wins. Type 1 with colour 3 gives Plain, since the type rows ask nothing
// about colour. Type 0 with colour 3 gives Yellow, and type 0 with colour 0 matches no row.
const MediaTypeRow kMediaTypes[] = {
    {kMatchType, 1, 0, 0, "Plain"},
    {kMatchType, 24, 0, 0, "Fine"},
    {kMatchType, 97, 0, 0, "BookNews"},
    {kMatchType, 98, 0, 0, "Embossed"},
    {kMatchType, 99, 0, 0, "BlankInsert"},
    {kMatchType | kMatchColour, 0, 1, 0, "White"},
    {kMatchType | kMatchColour, 0, 2, 0, "Clear"},
    {kMatchType | kMatchColour, 0, 3, 0, "Yellow"},
    {kMatchType | kMatchColour, 0, 4, 0, "Pink"},
    {kMatchType | kMatchColour, 0, 5, 0, "Blue"},
    {kMatchType | kMatchColour, 0, 6, 0, "Green"},
};

// ---- the device and its options ----

// Identifiers of the supported models.
const char* const kModelIdentifiers[] = {"1.3.6.1.4.1.59377.1.2.1.2.1.90.2.1",
                                         "1.3.6.1.4.1.59377.1.2.1.2.1.90.2.2",
                                         "1.3.6.1.4.1.59377.1.2.1.2.1.90.2.3"};
// One value serves each of the listed identifiers. Bdc_GetPrinterInfo tests it only against zero.
constexpr DWORD kSupportedMachine = 0x10000;

// Describes one installable option: the name and two numbers a device record must carry, how many
// such records there must be, and the bit to set when the count is right.
struct OptionBitRow {
  const char* name;
  int32_t number1;
  int32_t number2;
  DWORD count;
  DWORD bit;
};
// The bits are the ones that OptionValueHolds sorts into groups and that the rule tables test.
// Changing one here means changing the rules that use it.
const OptionBitRow kOptionBits[] = {
    {"LCT1", 1, 3, 1, 0x1},
    {"LCT2", 2, 3, 1, 0x2},
    {"PFU", 3, 3, 1, 0x4},
    {"Ring Binder", 4, 5, 1, 0x100},
    {"Staple Finisher", 5, 5, 1, 0x200},
    {"Z Folding Unit", 6, 6, 1, 0x100000},
    {"Multi Punch", 7, 6, 1, 0x1000000},
    {"Post Sheet Inserter", 8, 6, 1, 0x200000},
    {"Saddle Stitch Kit", 9, 6, 1, 0x400000},
    {"Punch Kit", 10, 6, 1, 0x800000},
};

// The bit is set when a single record has every capability in mask.
struct FinisherBitRow {
  DWORD mask;
  DWORD bit;
};
// The last two rows ask for two capabilities at once. A record with 0x50 also satisfies the rows
// for 0x10 and 0x40, so it yields 0x1, 0x4 and 0x10, together 0x15.
const FinisherBitRow kFinisherBits[] = {
    {0x10, 0x1}, {0x20, 0x2}, {0x40, 0x4}, {0x30, 0x8}, {0x50, 0x10}};

// One rule of an option: the conditions and the answer.
struct OptionRule {
  // A zero in any of the five conditions means that it is not tested.
  DWORD machine;
  DWORD optionValue;
  DWORD finisher;
  DWORD memory;
  DWORD mediaPath;
  const char* answer;
};
struct OptionRules {
  const char* option;
  const OptionRule* rules;
  size_t count;
};

// The rules of an option are tried from the top and the first that holds gives the answer. The row
// of zeros at the end holds for any device, so it must stay last or the rows after it would never
// be reached.
const OptionRule kMachineRules[] = {{0x1, 0, 0, 0, 0, "OpMachine1"}, {0, 0, 0, 0, 0, "OpMachine1"}};
const OptionRule kInTrayUnitRules[] = {{0, 0x4, 0, 0, 0, "OpInTrayUnit1"},
                                       {0, 0x2, 0, 0, 0, "OpInTrayUnit3"},
                                       {0, 0x1, 0, 0, 0, "OpInTrayUnit2"},
                                       {0, 0, 0, 0, 0, "DisOpInTrayUnit"}};
// The combined finisher bits are asked before the single ones, because a finisher with both
// capabilities sets all of them. With finisher bits 0x15 the answer is OpPunchKit3; if the row for
// 0x1 came first, it would be OpPunchKit1.
const OptionRule kPunchKitRules[] = {{0, 0x800000, 0x10, 0, 0, "OpPunchKit3"},
                                     {0, 0x800000, 0x8, 0, 0, "OpPunchKit2"},
                                     {0, 0x800000, 0x4, 0, 0, "OpPunchKit4"},
                                     {0, 0x800000, 0x1, 0, 0, "OpPunchKit1"},
                                     {0, 0, 0, 0, 0, "DisOpPunchKit"}};
const OptionRule kSaddleKitRules[] = {{0, 0x400000, 0, 0, 0, "SaddleKit1"},
                                      {0, 0, 0, 0, 0, "DisSaddleKit"}};
const OptionRule kStaplerRules[] = {{0, 0x200, 0, 0, 0, "OpStaplerUnit1"},
                                    {0, 0, 0, 0, 0, "DisOpStaplerUnit"}};
const OptionRule kCoverSheetRules[] = {{0, 0x200000, 0, 0, 0, "OpCoverSheetUnit1"},
                                       {0, 0, 0, 0, 0, "DisOpCoverSheetUnit"}};
const OptionRule kStreamPunchRules[] = {{0, 0x1000000, 0, 0, 0, "OpStreamPunch1"},
                                        {0, 0, 0, 0, 0, "DisOpStreamPunch"}};
// The same order matters here. With bit 0x100000 set and finisher bits 0xB, which come from a
// capability value of 0x30, the row for 0x8 answers OpZFoldUnit2 before the row for 0x1 is
// reached.
const OptionRule kZFoldRules[] = {{0, 0x100000, 0x10, 0, 0, "OpZFoldUnit3"},
                                  {0, 0x100000, 0x8, 0, 0, "OpZFoldUnit2"},
                                  {0, 0x100000, 0x4, 0, 0, "OpZFoldUnit4"},
                                  {0, 0x100000, 0x1, 0, 0, "OpZFoldUnit1"},
                                  {0, 0, 0, 0, 0, "DisOpZFoldUnit"}};
const OptionRule kRingBinderRules[] = {{0, 0x100, 0, 0, 0, "OpRingBinder1"},
                                       {0, 0, 0, 0, 0, "DisOpRingBinder"}};

template <size_t N>
constexpr OptionRules Rules(const char* option, const OptionRule (&rules)[N]) {
  // Taking the count from the array keeps it in step with the rules. The option name and rules are
  // pointed to, not copied.
  return {option, rules, N};
}
const OptionRules kOptionRules[] = {
    Rules("OpMachine", kMachineRules),         Rules("OpInTrayUnit", kInTrayUnitRules),
    Rules("OpPunchKit", kPunchKitRules),       Rules("OpSaddleKit", kSaddleKitRules),
    Rules("OpStaplerUnit", kStaplerRules),     Rules("OpCoverSheetUnit", kCoverSheetRules),
    Rules("OpStreamPunch", kStreamPunchRules), Rules("OpZFoldUnit", kZFoldRules),
    Rules("OpRingBinder", kRingBinderRules),
};

// The "Unknown" keywords a tray row starts with.
const char* const kUnknownSize = "MediaTypeList_Size_Unknown";
const char* const kUnknownOrient = "MediaTypeList_Orient_Unknown";
const char* const kUnknownType = "MediaTypeList_Type_Unknown";
const char* const kUnknownWeight = "MediaTypeList_Weight_Unknown";
const char* const kUnknownColour = "MediaTypeList_Color_Unknown";
const char* const kUnknownHole = "MediaTypeList_Hole_Unknown";

// ---- helpers ----

bool MaskHolds(DWORD mask, DWORD bits) {
  // One shared bit is enough here, unlike the option-value condition, which wants its bits
  // complete or an exact match.
  return mask == 0 || (mask & bits) != 0;
}

// The option-value condition of a rule.
bool OptionValueHolds(DWORD value, DWORD optionBits) {
  // Zero puts no condition on the options, which lets the closing row of each rule list hold.
  if (value == 0) return true;
  // The low four bits are compared as one number, not bit by bit. With LCT1 and LCT2 both present
  // they are 0x3, which equals none of 0x4, 0x2 and 0x1, so OpInTrayUnit falls through to
  // DisOpInTrayUnit.
  if (value == (optionBits & 0xF)) return true;
  const bool allPresent = (value & optionBits) == value;
  // Outside the low four bits, having the asked bits present is enough, whatever else is set,
  // provided they lie wholly within 0xFF00 or wholly within 0x7F00000. A rule value of 0x200 holds
  // for option bits 0x300. A value of 0x1 fails both masks, which leaves the low bits to the exact
  // comparison above.
  if (allPresent && ((value & ~0xFF00u) == 0 || (value & ~0x7F00000u) == 0)) return true;
  return value == 0x10 && (optionBits & 0x10) != 0;
}

// The numbers of dotted text (a leading dot ignored) into numbers; the count,
// or -1 when a number does not fit 16 bits or there are too many.
int ParseIdentifier(const char* text, WORD* numbers, int room) {
  if (*text == '.') ++text;
  int count = 0;
  while (*text) {
    uint32_t value = 0;
    // Catches a stray character and also an empty number, as in two dots in a row. A digit is
    // therefore certain below, and each pass of the outer loop moves forward.
    if (*text < '0' || *text > '9') return -1;
    while (*text >= '0' && *text <= '9') {
      value = value * 10 + static_cast<uint32_t>(*text++ - '0');
      // Checked after every digit, so value is at most 65535 before it is multiplied and cannot
      // overflow its 32 bits. A part such as 59377 passes, while 65536 is refused.
      if (value > 0xFFFF) return -1;
    }
    // Tested only when a further number has been read, so text with exactly room numbers is
    // accepted.
    if (count == room) return -1;
    numbers[count++] = static_cast<WORD>(value);
    if (*text == '.') ++text;
  }
  return count;
}

int IdentifierLength(const BdcDeviceName& name) {
  // The first zero ends the identifier, and an array without a zero counts in full. An identifier
  // that contains a zero part would be cut short at that part.
  int n = 0;
  while (n < BDC_IDENTIFIER_NUMBERS && name.Identifier[n] != 0) ++n;
  return n;
}

bool SameNoCase(const char* a, const char* b) {
  return lstrcmpiA(a, b) == 0;
}

// A device text of a field compared with a name, without regard to case.
template <size_t N>
bool FieldIs(const CHAR (&field)[N], const char* name) {
  // A device field may fill all its N characters with no terminating zero. The extra character
  // leaves room for one, so a full field is compared whole.
  CHAR text[N + 1];
  Bdc_CopyDeviceText(text, sizeof text, field, N);
  return SameNoCase(text, name);
}

void StartTrayRow(Bdc_TrayAnswerRow* row) {
  // Clears from PaperSize to the end of the row and leaves what precedes it. The caller puts the
  // tray's name in TrayName and FindTrayRecord reads it after this call, so TrayName must stay in
  // front of PaperSize.
  std::memset(reinterpret_cast<BYTE*>(row) + offsetof(Bdc_TrayAnswerRow, PaperSize), 0,
              sizeof *row - offsetof(Bdc_TrayAnswerRow, PaperSize));
  // A row whose tray is not found keeps these keywords, which is how the caller tells it from a
  // tray that was found but has codes without a name.
  Bdc_PutKeyword(row->PaperSize, kUnknownSize);
  Bdc_PutKeyword(row->Orientation, kUnknownOrient);
  Bdc_PutKeyword(row->MediaType, kUnknownType);
  Bdc_PutKeyword(row->Weight, kUnknownWeight);
  Bdc_PutKeyword(row->Colour, kUnknownColour);
  Bdc_PutKeyword(row->PrePunched, kUnknownHole);
}

// The first record of the session's input trays whose tray code names the
// row's tray.
template <typename Record>
const Record* FindTrayRecord(const BdcSession* session, const Bdc_TrayAnswerRow& row) {
  // Record must be the layout the list was fetched with, since the elements are stepped through by
  // its size. The converters compare InputTrayVersion first for that reason.
  const Record* records = Bdc_ListRecords<Record>(session->InputTrays);
  CHAR trayName[sizeof row.TrayName + 1];
  Bdc_CopyDeviceText(trayName, sizeof trayName, row.TrayName, sizeof row.TrayName);
  // Tray codes 3 and 6 both have the keyword InTray3. If the device reports both, the record that
  // comes first in its list is taken.
  for (DWORD i = 0; records && i < session->InputTrays.Count; ++i) {
    const char* keyword = Bdc_FindKeyword(kCodeTables.Trays, records[i].Tray.TrayCode);
    if (keyword && SameNoCase(keyword, trayName)) return &records[i];
  }
  return nullptr;
}

// The six keywords of a record's codes; an unknown code leaves its name
// empty.
void PutTrayKeywords(Bdc_TrayAnswerRow* row, const BdcInputTrayHead& tray, const char* mediaType) {
  const Bdc_CodeTables& t = kCodeTables;
  // Removes the Unknown keywords that StartTrayRow put in, up to but not including State. The
  // members between PaperSize and State must therefore be ones that may be emptied here.
  std::memset(row->PaperSize, 0,
              offsetof(Bdc_TrayAnswerRow, State) - offsetof(Bdc_TrayAnswerRow, PaperSize));
  Bdc_PutKeyword(row->PaperSize, Bdc_FindKeyword(t.PaperSizes, tray.PaperSize));
  Bdc_PutKeyword(row->Orientation, Bdc_FindKeyword(t.Orientations, tray.Orientation));
  // The media keyword is passed in because the two record versions work it out from different
  // codes.
  Bdc_PutKeyword(row->MediaType, mediaType);
  Bdc_PutKeyword(row->Weight, Bdc_FindKeyword(t.Weights, tray.Weight));
  Bdc_PutKeyword(row->Colour, Bdc_FindKeyword(t.Colours, tray.Colour));
  Bdc_PutKeyword(row->PrePunched, Bdc_FindKeyword(t.PrePunched, tray.PrePunched));
  row->State = tray.State;
}

}  // namespace

// ---- tables ----

const char* Bdc_FindKeyword(BdcCodeTable table, int32_t code) {
  for (size_t i = 0; i < table.Count; ++i)
    if (table.Rows[i].Code == code) return table.Rows[i].Keyword;
  // Null also comes back for a listed code whose keyword is null, such as colour 0 or 15, so
  // callers cannot tell such a code from an unlisted one.
  return nullptr;
}

const Bdc_CodeTables& Bdc_GetCodeTables(void) {
  // The reference is to constant data that lasts as long as the library is loaded, so the caller
  // has nothing to free.
  return kCodeTables;
}

const char* Bdc_MediaTypeKeyword(int32_t mediaType, int32_t colour, int32_t third, bool withThird) {
  for (const MediaTypeRow& row : kMediaTypes) {
    if ((row.match & kMatchType) && row.mediaType != mediaType) continue;
    if ((row.match & kMatchColour) && row.colour != colour) continue;
    // A row that asks for the third code is passed over when the caller has none to offer, so the
    // value given for third does not matter when withThird is false.
    if ((row.match & kMatchThird) && (!withThird || row.third != third)) continue;
    return row.keyword;
  }
  return nullptr;
}

// ---- device texts ----

void Bdc_CopyDeviceText(CHAR* field, size_t size, const CHAR* source, size_t sourceSize) {
  // With no room even for the terminator nothing can be written, so the field is left alone.
  if (!field || size == 0) return;
  size_t n = 0;
  // Three limits apply: the source's own size, since it may lack a terminator, one character kept
  // free for the zero, and an earlier end of the text. With a size of 4, ABCDE becomes ABC.
  while (n < sourceSize && n + 1 < size && source[n]) {
    field[n] = source[n];
    ++n;
  }
  field[n] = 0;
}

void Bdc_CopyDeviceTextW(WCHAR* field, size_t size, const WCHAR* source, size_t sourceSize) {
  if (!field || size == 0) return;
  size_t n = 0;
  // Both sizes count characters here, not bytes, so a caller must not pass sizeof of a WCHAR
  // array.
  while (n < sourceSize && n + 1 < size && source[n]) {
    field[n] = source[n];
    ++n;
  }
  field[n] = 0;
}

// ---- bits ----

DWORD Bdc_MachineBits(const BdcDeviceName& name) {
  const int length = IdentifierLength(name);
  // A device without an identifier, for example when its name was not fetched, has no machine bits
  // and so counts as unsupported.
  if (length == 0) return 0;
  for (const char* text : kModelIdentifiers) {
    WORD numbers[BDC_IDENTIFIER_NUMBERS];
    const int count = ParseIdentifier(text, numbers, BDC_IDENTIFIER_NUMBERS);
    // The lengths must agree before the numbers are compared, so an identifier that merely begins
    // like a listed one does not match. Only the first length numbers are compared, as the rest of
    // the array was not filled.
    if (count == length && std::memcmp(numbers, name.Identifier, sizeof(WORD) * length) == 0)
      return kSupportedMachine;
  }
  return 0;
}

DWORD Bdc_OptionBits(const BdcOptionRecord* records, DWORD count) {
  DWORD bits = 0;
  for (const OptionBitRow& row : kOptionBits) {
    DWORD found = 0;
    for (DWORD i = 0; records && i < count; ++i)
      if (records[i].Number1 == row.number1 && records[i].Number2 == row.number2 &&
          FieldIs(records[i].Name, row.name))
        ++found;
    // The count must be exact. Two records that both match the Punch Kit row leave its bit clear,
    // just as none would.
    if (found == row.count) bits |= row.bit;
  }
  return bits;
}

DWORD Bdc_FinisherBits(const BdcFinisherRecord* records, DWORD count) {
  DWORD bits = 0;
  for (const FinisherBitRow& row : kFinisherBits)
    for (DWORD i = 0; records && i < count; ++i)
      if ((records[i].Capabilities & row.mask) == row.mask) {
        bits |= row.bit;
        // One finisher with the capabilities is enough, so the search goes on with the next row.
        // Capabilities are not added up across finishers: records with 0x10 and 0x40 give bits
        // 0x5, without the 0x10 that a single record with 0x50 would add.
        break;
      }
  return bits;
}

DWORD Bdc_MemoryFlag(const BdcMemoryRecord* records, DWORD count) {
  DWORD found = 0;
  for (DWORD i = 0; records && i < count; ++i)
    if (records[i].Kind == 3) ++found;
  // Two or more records of kind 3 give 0, the same as none.
  return found == 1 ? 1 : 0;
}

DWORD Bdc_MediaPathBits(const BdcValueAnswer* answer) {
  if (!answer) return 0;
  // A value of 0 still gets a bit of its own, so that it can be told from a missing answer, which
  // gives no bits.
  if (answer->Value == 0) return 0x1;
  if (answer->Value == 1) return 0x2;
  return 0;
}

BdcDeviceBits Bdc_DeviceBits(const BdcSession* session) {
  // Gathers everything the option rules can test from what the session holds, so the fetches have
  // to come first. An empty list adds no bits, and the rules then give their closing answers, such
  // as DisOpStaplerUnit.
  BdcDeviceBits bits;
  bits.Machine = Bdc_MachineBits(session->DeviceName);
  bits.Options =
      Bdc_OptionBits(Bdc_ListRecords<BdcOptionRecord>(session->Options), session->Options.Count);
  bits.Finishers = Bdc_FinisherBits(Bdc_ListRecords<BdcFinisherRecord>(session->Finishers),
                                    session->Finishers.Count);
  bits.Memory =
      Bdc_MemoryFlag(Bdc_ListRecords<BdcMemoryRecord>(session->Memory), session->Memory.Count);
  bits.MediaPath = Bdc_MediaPathBits(Bdc_Answer<BdcValueAnswer>(session->MediaPath));
  return bits;
}

const char* Bdc_AnswerOption(const char* optionName, const BdcDeviceBits& bits) {
  for (const OptionRules& option : kOptionRules) {
    if (!SameNoCase(option.option, optionName)) continue;
    for (size_t i = 0; i < option.count; ++i) {
      const OptionRule& rule = option.rules[i];
      // All five conditions must hold together. For OpPunchKit with option bits 0x800000 and
      // finisher bits 0x2, each of the first four rules fails on the finisher and the last one
      // answers DisOpPunchKit.
      if (MaskHolds(rule.machine, bits.Machine) &&
          OptionValueHolds(rule.optionValue, bits.Options) &&
          MaskHolds(rule.finisher, bits.Finishers) && MaskHolds(rule.memory, bits.Memory) &&
          MaskHolds(rule.mediaPath, bits.MediaPath))
        return rule.answer;
    }
    // Reached only if an option's rules had no closing row of zeros. An unknown option name ends
    // in the null below.
    return nullptr;
  }
  return nullptr;
}

// ---- conversions ----

void Bdc_ConvertOptions(const BdcSession* session, int rowCount, MibOptionAnswerRow* rows) {
  // The bits are the same for each row, so they are worked out once.
  const BdcDeviceBits bits = Bdc_DeviceBits(session);
  for (int i = 0; rows && i < rowCount; ++i) {
    MibOptionAnswerRow& row = rows[i];
    // Only the answer is cleared. The option name in the same row is the caller's question and is
    // still needed.
    std::memset(row.Answer, 0, sizeof row.Answer);
    CHAR name[sizeof row.OptionName + 1];
    Bdc_CopyDeviceText(name, sizeof name, row.OptionName, sizeof row.OptionName);
    Bdc_PutKeyword(row.Answer, Bdc_AnswerOption(name, bits));
  }
}

void Bdc_ConvertTraysV2(int rowCount, Bdc_TrayAnswerRow* rows, const BdcSession* session) {
  // When the session's records have the other layout they must not be read as V2. Each row then
  // keeps its Unknown keywords.
  const bool ours = session->InputTrayVersion == BDC_TRAY_RECORD_V2;
  for (int i = 0; rows && i < rowCount; ++i) {
    Bdc_TrayAnswerRow& row = rows[i];
    StartTrayRow(&row);
    const BdcInputTrayRecordV2* record =
        ours ? FindTrayRecord<BdcInputTrayRecordV2>(session, row) : nullptr;
    if (!record) continue;
    const BdcInputTrayHead& tray = record->Tray;
    // V2 passes no third code, so the type and colour alone decide the keyword.
    PutTrayKeywords(&row, tray, Bdc_MediaTypeKeyword(tray.MediaType, tray.Colour, 0, false));
    Bdc_CopyField(row.PaperText, record->PaperText);
    Bdc_CopyField(row.CustomPaperName, record->CustomPaperName);
  }
}

void Bdc_ConvertTraysV3(int rowCount, Bdc_TrayAnswerRow* rows, const BdcSession* session) {
  // The counterpart of the check in the V2 conversion: without V3 records no lookup is made and
  // the rows stay Unknown.
  const bool ours = session->InputTrayVersion == BDC_TRAY_RECORD_V3;
  for (int i = 0; rows && i < rowCount; ++i) {
    Bdc_TrayAnswerRow& row = rows[i];
    StartTrayRow(&row);
    const BdcInputTrayRecordV3* record =
        ours ? FindTrayRecord<BdcInputTrayRecordV3>(session, row) : nullptr;
    if (!record) continue;
    const BdcInputTrayHead& tray = record->Tray;
    PutTrayKeywords(&row, tray,
                    Bdc_MediaTypeKeyword(tray.MediaType, tray.Colour, record->MediaCode3, true));
    // The weight unit table has no row with a keyword, so this lookup gives null for every code.
    Bdc_PutKeyword(row.WeightUnit, Bdc_FindKeyword(kCodeTables.WeightUnits, record->WeightUnit));
    row.PaperProfileNumber = record->PaperProfileNumber;
    Bdc_CopyField(row.PaperProfileName, record->PaperProfileName);
  }
}

// ---- the request ----

BdcSession* Bdc_OpenDeviceSession(LPCSTR address, LPCSTR community) {
  WCHAR folder[MAX_PATH];
  if (!Bdc_GetLibraryPath(MAX_PATH, folder)) return nullptr;
  return Bdc_OpenSession(address, nullptr, community, folder, BDC_LIBRARY_FILE);
}

int Bdc_GetPrinterInfo(DWORD flags, int skipModelCheck, LPCSTR address, int* supported,
                       int optionCount, MibOptionAnswerRow* options, int trayCount,
                       Bdc_TrayAnswerRow* trays, LPCSTR community, const Bdc_WaitRequest* wait) {
  // Cleared before anything can fail, so a caller that reads it after any return finds a definite
  // value.
  if (supported) *supported = 0;
  if (!address) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  BdcSession* session = Bdc_OpenDeviceSession(address, community);
  if (!session) return 0;
  // Closes the session on every way out below, including the early returns. The conversions read
  // the session's lists, so they have to finish before this function returns.
  struct Closer {
    BdcSession* s;
    ~Closer() { Bdc_CloseSession(s); }
  } closer{session};

  // The answers asked for with the three NEED flags are required: a failed fetch ends the request
  // with 0, and the options and trays are left untouched.
  if ((flags & BDC_NEED_LIB_VERSION) && !Bdc_FetchLibVersion(session)) return 0;
  if ((flags & BDC_NEED_COMM_INFO) && !Bdc_FetchCommInfo(session)) return 0;
  if ((flags & BDC_NEED_DEVICE_NAME) && !Bdc_FetchDeviceName(session)) return 0;
  // Waiting for a sleeping device only needs to know that it answers.
  if (wait && wait->Enabled) return 1;
  // The result is still 1, because the device did answer, but supported stays 0, so a caller has
  // to look at both. The check uses the device name, so without BDC_NEED_DEVICE_NAME it has no
  // name fetched here to go by. The rows are not written on this path.
  if (!skipModelCheck && Bdc_MachineBits(session->DeviceName) == 0) return 1;

  // The results of these fetches are not looked at. If one fails the request goes on, and the
  // conversions work with what the session holds.
  if (flags & BDC_GET_FIRMWARE) Bdc_FetchFirmware(session);
  if (flags & BDC_GET_MEMORY) Bdc_FetchMemory(session);
  if (flags & BDC_GET_OPTIONS) Bdc_FetchOptions(session);
  if (flags & BDC_GET_INPUT_TRAYS) Bdc_FetchInputTrays(session);
  if (flags & BDC_GET_OUTPUT_TRAYS) Bdc_FetchOutputTrays(session);
  if (flags & BDC_GET_MEDIA_PATH) Bdc_FetchMediaPath(session);
  if (flags & BDC_GET_FINISHERS) Bdc_FetchFinishers(session);

  if (options) Bdc_ConvertOptions(session, optionCount, options);
  if (trays) {
    // The configuration decides which record version is converted. If the session's trays were
    // fetched in the other version, the chosen conversion finds no record and leaves its rows
    // Unknown. A missing configuration means V2.
    const Cfg_DeviceConfig* config = DDProc_GetDeviceConfig();
    if (config && config->MediaPaperProfile) {
      Bdc_ConvertTraysV3(trayCount, trays, session);
    } else {
      Bdc_ConvertTraysV2(trayCount, trays, session);
    }
  }
  // Set last, so a value of 1 tells the caller that the requested conversions have been done.
  if (supported) *supported = 1;
  return 1;
}
