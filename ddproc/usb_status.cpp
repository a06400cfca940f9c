/*
 * Asks a printer for its installed options and paper trays through a raw PJL job and translates
 * the reply into keywords. DDProc_GetPrinterStatus_USB sends a job that names a reply file in the
 * temporary folder, looks for that file until it can be opened, parses it and deletes it. The
 * parsed keys and values form a UsbStatusTable, a single global memory block that the caller
 * passes to the queries and at the end to DDProc_DeletePrinterStatus_USB. The option and tray
 * queries only read this table and fill the caller's rows from the constant maps below; for a
 * table whose MODEL is not supported they return 0 and leave the rows untouched.
 */
#include "ddproc/usb_status.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "platform/win_temp_file.h"

namespace {

constexpr char kSection[] = "PrinterStatus";
constexpr char kModelKey[] = "MODEL";
// The option and tray queries answer only for a model listed here, compared exactly and with case.
const char* const kSupportedModels[] = {"60KT-7"};

// ---- option map ----
struct UsbCondition {
  const char* Key;
  const char* Value;
};
// A row applies when all its conditions hold. One without conditions applies in any case, so it is
// the default and must stand last among its option's rows.
struct UsbOptionRow {
  UsbCondition Conditions[4];  // up to four; a null key ends them
  const char* Answer;
};
struct UsbOption {
  const char* Name;
  // Tried from the top; the first row that applies gives the answer.
  std::vector<UsbOptionRow> Rows;
};

// Built on the first call and kept for the life of the module. Order matters: with both
// PFUNIT=KD-281 and INTRAY=MW-614 in the table, OpInTrayUnit answers "OpInTrayUnit1", because the
// PFUNIT row comes first. With INTRAY=MW-614 alone it answers "OpInTrayUnit3", and with neither
// key the last row gives "DisOpInTrayUnit".
const std::vector<UsbOption>& OptionMap() {
  static const std::vector<UsbOption> map = {
      {"OpMachine", {{{{"MODEL", "60KT-7"}}, "OpMachine1"}}},
      {"OpInTrayUnit",
       {{{{"PFUNIT", "KD-281"}}, "OpInTrayUnit1"},
        {{{"INTRAY", "MW-613"}}, "OpInTrayUnit2"},
        {{{"INTRAY", "MW-614"}}, "OpInTrayUnit3"},
        {{}, "DisOpInTrayUnit"}}},
      {"OpPunchKit",
       {{{{"PUNCHKIT", "HT-957(2H)"}}, "OpPunchKit1"},
        {{{"PUNCHKIT", "HT-957(3H)"}}, "OpPunchKit2"},
        {{{"PUNCHKIT", "HT-957(4H)"}}, "OpPunchKit3"},
        {{{"PUNCHKIT", "HT-957(S4H)"}}, "OpPunchKit4"},
        {{}, "DisOpPunchKit"}}},
      {"OpSaddleKit", {{{{"SADDLEKIT", "VC-372"}}, "SaddleKit1"}, {{}, "DisSaddleKit"}}},
      {"OpStaplerUnit", {{{{"STAPLEKIT", "ENABLE"}}, "OpStaplerUnit1"}, {{}, "DisOpStaplerUnit"}}},
      {"OpStreamPunch",
       {{{{"SMARTPUNCHUNIT", "ENABLE"}}, "OpStreamPunch1"}, {{}, "DisOpStreamPunch"}}},
      {"OpCoverSheetUnit",
       {{{{"PI", "NB-845"}}, "OpCoverSheetUnit1"}, {{}, "DisOpCoverSheetUnit"}}},
      {"OpRingBinder", {{{{"RINGBINDKIT", "ENABLE"}}, "OpRingBinder1"}, {{}, "DisOpRingBinder"}}},
      {"OpZFoldUnit",
       {{{{"ZFOLDUNIT", "RG-139(2H)"}}, "OpZFoldUnit1"},
        {{{"ZFOLDUNIT", "RG-139(3H)"}}, "OpZFoldUnit2"},
        {{{"ZFOLDUNIT", "RG-139(4H)"}}, "OpZFoldUnit3"},
        {{{"ZFOLDUNIT", "RG-139(S4H)"}}, "OpZFoldUnit4"},
        {{}, "DisOpZFoldUnit"}}},
  };
  return map;
}

// ---- trays ----
struct UsbTrayKeys {
  const char* Tray;
  int Number;  // the N of the TRAYN... keys
};
// Two names can share one set of keys: InTrayLCT reads the TRAY5 keys like InTray5, and
// InTrayManual the TRAY6 keys like InTray6.
constexpr UsbTrayKeys kTrayKeys[] = {
    {"InTray1", 1}, {"InTray2", 2}, {"InTray3", 3},   {"InTray4", 4},
    {"InTray5", 5}, {"InTray6", 6}, {"InTrayLCT", 5}, {"InTrayManual", 6},
};

// A status value and its keyword; an empty status value answers at once.
struct UsbValueName {
  const char* Value;
  const char* Keyword;
};
// Compared exactly, so similar names stay apart: "JISB5" becomes "B5_JIS" while "B5" becomes
// "B5_ISO". A size that is not listed maps to an empty text.
constexpr UsbValueName kSizes[] = {
    {"A3", "A3"},
    {"A4", "A4"},
    {"A5", "A5"},
    {"A6", "A6"},
    {"JISB4", "B4_JIS"},
    {"JISB5", "B5_JIS"},
    {"JISB6", "B6"},
    {"B5", "B5_ISO"},
    {"C5", "EnvelopeC5"},
    {"P220MMX330MM", "220330mm"},
    {"P12X18", "12x18inch"},
    {"LEDGER", "11x17inch"},
    {"LEGAL", "8half14"},
    {"8HALFX13", "8half13"},
    {"LETTER", "8half11"},
    {"P8QUATX13", "8qtr13"},
    {"8EIGHTHX13QUAT", "8hq13qtr"},
    {"P8X13", "8x13"},
    {"EXECUTIVE", "7qtr10half"},
    {"INVOICE", "5half8half"},
    {"ROC8K", "8K"},
    {"ROC16K", "16K"},
    {"DL", "EnvelopeDL"},
    {"MONARCH", "EnvelopeMonarch"},
    {"COM10", "Envelope10"},
    {"JPOST", "JpnPostcard"},
    {"POST4X6", "4x6PostCard"},
    {"WIDEA3", "A3W"},
    {"WIDEA4", "A4W"},
    {"WIDEA5", "A5W"},
    {"WIDEJISB4", "B4W"},
    {"WIDEJISB5", "B5W"},
    {"WIDEP11X17", "11x17W"},
    {"WIDEP8HALFX11", "8half11W"},
    {"WIDEP5HALFX8HALF", "5half8halfW"},
};
// Must be changed together with the rows, so that one added or lost by accident stops the build.
static_assert(std::size(kSizes) == 35);
constexpr UsbValueName kOrientations[] = {{"LEF", "MediaTypeList_Portrait"},
                                          {"SEF", "MediaTypeList_Landscape"}};
// The only row has an empty value and so matches whatever the table says: weight, and likewise
// colour and holes below, are reported as unknown.
constexpr UsbValueName kWeights[] = {{"", "MediaTypeList_Weight_Unknown"}};
constexpr UsbValueName kColours[] = {{"", "MediaTypeList_Color_Unknown"}};
constexpr UsbValueName kHoles[] = {{"", "MediaTypeList_Hole_Unknown"}};

// Media type, colour and second-side values and the media type; an empty
// value is no condition.
struct UsbMediaTypeRow {
  const char* Type;
  const char* Colour;
  const char* SecondSide;
  const char* Keyword;
};
// The first matching row wins, so within a type the rows with a condition must stand before the
// one without. PAPER with both colour and second side ON gives "Color", because that row comes
// before "PlainPaper2nd".
constexpr UsbMediaTypeRow kMediaTypes[] = {
    {"PAPER", "ON", "", "Color"},
    {"PAPER", "", "ON", "PlainPaper2nd"},
    {"PAPER", "", "", "Plain"},
    {"SPECIAL", "", "", "Special"},
    {"ENVELOPE", "", "", "Envelope"},
    {"LETTERHEAD", "", "", "Letterhead"},
    {"SINGLESIDEDONLY", "", "", "SingleSided"},
    {"THICK", "", "ON", "Thick1_2nd"},
    {"THICK", "", "", "Thick1"},
    {"THICK2", "", "ON", "Thick2_2nd"},
    {"THICK2", "", "", "Thick2"},
    {"THICK3", "", "ON", "Thick3_2nd"},
    {"THICK3", "", "", "Thick3"},
    {"THICK4", "", "ON", "Thick4_2nd"},
    {"THICK4", "", "", "Thick4"},
    {"TRANSPARENCY", "", "", "OHP"},
};
static_assert(std::size(kMediaTypes) == 16);

// The order must be that of the fields array in DDProc_UsbInputTrayStatus, which pairs the two by
// index.
constexpr const char* kUnknown[6] = {
    "MediaTypeList_Size_Unknown",   "MediaTypeList_Orient_Unknown", "MediaTypeList_Type_Unknown",
    "MediaTypeList_Weight_Unknown", "MediaTypeList_Color_Unknown",  "MediaTypeList_Hole_Unknown",
};

// ---- helpers ----

template <size_t N>
void PutText(CHAR (&field)[N], const char* text) {
  // Clearing the whole field removes what the caller left in it and keeps the last byte zero,
  // which strncpy alone does not when the text is N - 1 bytes or longer.
  std::memset(field, 0, N);
  if (text) std::strncpy(field, text, N - 1);
}

// Folds only the letters a to z, so the result does not depend on the locale.
bool SameNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// A fixed field as a text, without reading past the field.
template <size_t N>
std::string FieldText(const CHAR (&field)[N]) {
  // A text that fills its field has no terminator; the length then ends at N.
  return std::string(field, strnlen(field, N));
}

std::string Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

// The reply's bytes as 8-bit text: a UTF-8 mark dropped, UTF-16 with its
// mark converted to the ANSI code page.
std::string ReplyText(const BYTE* bytes, size_t size) {
  if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    return std::string(reinterpret_cast<const char*>(bytes) + 3, size - 3);
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    // A single byte left over at the end is dropped: 7 bytes are the mark, 2 units and one odd
    // byte. The units are copied because the bytes after the mark need not be aligned for 16-bit
    // access.
    std::u16string wide((size - 2) / 2, u'\0');
    std::memcpy(wide.data(), bytes + 2, wide.size() * 2);
    // A reply of the mark alone ends here, as WideCharToMultiByte reports a length of 0 as an
    // error.
    if (wide.empty()) return {};
    // The first call measures and the second fills. The length is given explicitly, so no
    // terminator is counted or written.
    int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, nullptr);
    if (n <= 0) return {};
    std::string text(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                        nullptr, nullptr);
    return text;
  }
  return std::string(reinterpret_cast<const char*>(bytes), size);
}

// Allocates header and records as one block, so one free releases both. GHND makes it movable and
// zero-filled: the lock taken here must last as long as the pointer is used and is given back in
// DDProc_DeletePrinterStatus_USB, and the zeros terminate the texts copied in later.
UsbStatusTable* NewTable(size_t count) {
  HGLOBAL block = GlobalAlloc(GHND, sizeof(UsbStatusTable) + count * sizeof(UsbStatusRecord));
  if (!block) return nullptr;
  auto* table = static_cast<UsbStatusTable*>(GlobalLock(block));
  if (!table) {
    GlobalFree(block);
    return nullptr;
  }
  // The records follow the header.
  table->Records = reinterpret_cast<UsbStatusRecord*>(table + 1);
  table->Count = static_cast<uint32_t>(count);
  return table;
}

// The value of the tray's key TRAY<n><what>, empty when missing.
std::string TrayValue(const UsbStatusTable* table, int number, const char* what, bool* found) {
  // Number 3 with "PAPERSIZE" gives the key "TRAY3PAPERSIZE".
  char key[48];
  std::snprintf(key, sizeof key, "TRAY%d%s", number, what);
  char value[USB_STATUS_TEXT_BYTES] = {};
  // A missing key leaves the value empty; the found flag is what tells it from a key that is
  // present without a value.
  bool there = DDProc_UsbGetStatusValue(table, key, value, sizeof value);
  if (found) *found = there;
  return value;
}

// Returns the keyword of the first row whose value is equal or empty. When no row matches the
// result is an empty text, not null, so it can be copied as it is.
template <size_t N>
const char* MapValue(const UsbValueName (&rows)[N], const std::string& value) {
  for (const UsbValueName& row : rows)
    if (!row.Value[0] || value == row.Value) return row.Keyword;
  return "";
}

// Combines three keys of the tray. PAPERTYPE=THICK2 with PAPERSECONDSIDE=ON gives "Thick2_2nd";
// without the second-side key that row fails and the next one gives "Thick2".
const char* MapMediaType(const UsbStatusTable* table, int number) {
  bool hasType = false, hasColour = false, hasSecond = false;
  const std::string type = TrayValue(table, number, "PAPERTYPE", &hasType);
  const std::string colour = TrayValue(table, number, "PAPERCOLOR", &hasColour);
  const std::string second = TrayValue(table, number, "PAPERSECONDSIDE", &hasSecond);
  auto holds = [](const char* wanted, bool there, const std::string& value) {
    // An empty wanted text is no condition; otherwise the key must be present and its value equal.
    return !wanted[0] || (there && value == wanted);
  };
  for (const UsbMediaTypeRow& row : kMediaTypes)
    if (holds(row.Type, hasType, type) && holds(row.Colour, hasColour, colour) &&
        holds(row.SecondSide, hasSecond, second))
      return row.Keyword;
  return "";
}

}  // namespace

bool DDProc_UsbReplyPathBytes(LPCWSTR path, std::string* bytes) {
  // Emptied before the checks, so a failed call cannot leave an earlier path behind.
  if (bytes) bytes->clear();
  if (!path || !*path || !bytes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // A line break, an escape or a quote would end the comment's value and
  // let the rest of the path speak PJL to the printer.
  for (LPCWSTR c = path; *c; ++c)
    if (*c < 0x20 || (*c >= 0x7F && *c <= 0x9F) || *c == u'"') {
      SetLastError(ERROR_INVALID_NAME);
      return false;
    }
  // A character the code page lacks would reach the port monitor as "?",
  // the name of another file.
  BOOL defaulted = FALSE;
  const int n =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path, -1, nullptr, 0, nullptr, &defaulted);
  // With a length of -1 the count includes the terminator, so 1 means an empty text and 0 a failed
  // conversion.
  if (n <= 1 || defaulted) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return false;
  }
  std::string text(static_cast<size_t>(n), '\0');
  // The same size is expected again, and no replaced character; otherwise the text is not used.
  if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path, -1, text.data(), n, nullptr,
                          &defaulted) != n ||
      defaulted) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return false;
  }
  // Removes the terminator the conversion wrote, which would otherwise become a byte of the job.
  text.resize(static_cast<size_t>(n - 1));
  *bytes = std::move(text);
  return true;
}

// Builds the job, or returns an empty text when the path has a control character or a quote. The
// test is repeated here because the function takes any byte string, not just a result of
// DDProc_UsbReplyPathBytes.
std::string DDProc_UsbStatusJob(const std::string& replyPath) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
  // refused as control characters, and with them any path with accented letters.
  for (char c : replyPath)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '"') return {};
  std::string job;
  // The escape sequence is PJL's universal exit: at the start it brings the printer into PJL
  // whatever came before, and at the end it closes the job.
  job += "\x1B%-12345X@PJL \r\n";
  job += "@PJL INFO ZLOPTSTATUS\r\n";
  job += "@PJL COMMENT = \"" + replyPath + "\"\r\n";
  job += "\x1B%-12345X";
  return job;
}

// Parses INI text: sections in brackets, key=value lines, and comments after a semicolon. Null
// means the reply was refused or memory ran out, while a reply without the section gives a table
// with no records.
UsbStatusTable* DDProc_ParseUsbStatusReply(const BYTE* bytes, size_t size) {
  if (!bytes && size) return nullptr;
  // ReadReply reads up to one byte more than this limit, so a file that is too long is refused
  // here instead of being cut.
  if (size > USB_REPLY_MOST_BYTES) return nullptr;
  const std::string text = ReplyText(bytes, size);
  std::vector<std::pair<std::string, std::string>> records;
  bool inSection = false, sectionSeen = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may end without a line break.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // Without a closing bracket the rest of the line is taken as the name.
      const size_t close = line.find(']');
      const std::string name =
          Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      // Only the first section of the name counts.
      inSection = !sectionSeen && SameNoCase(name, kSection);
      // Once the section was seen, a second one of the same name no longer switches inSection on,
      // so its lines are skipped.
      sectionSeen = sectionSeen || inSection;
      continue;
    }
    if (!inSection) continue;
    // The first equals sign divides the line; later ones belong to the value.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = Trim(line.substr(0, equals));
    std::string value = Trim(line.substr(equals + 1));
    // Takes off one pair of quotes. Blanks outside them are already trimmed, those inside are
    // kept.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // Cuts the key at a zero byte. The copy into the record stops there too, so the tests for
    // empty and repeated keys see what will be stored.
    key = key.substr(0, strnlen(key.c_str(), key.size()));
    if (key.empty()) continue;
    // A key given twice is one key, with its first value.
    bool known = false;
    for (const auto& record : records) known = known || SameNoCase(record.first, key.c_str());
    if (known) continue;
    // Stands after the test for repeats, so these do not count towards the limit. A reply with
    // more distinct keys is refused as a whole, not shortened.
    if (records.size() == USB_REPLY_MOST_KEYS) return nullptr;
    records.emplace_back(std::move(key), std::move(value));
  }
  UsbStatusTable* table = NewTable(records.size());
  if (!table) return nullptr;
  for (size_t i = 0; i < records.size(); ++i) {
    UsbStatusRecord& record = table->Records[i];
    // Longer texts are cut. Leaving the last byte of the zero-filled record alone keeps the
    // terminator.
    std::strncpy(record.Key, records[i].first.c_str(), sizeof record.Key - 1);
    std::strncpy(record.Value, records[i].second.c_str(), sizeof record.Value - 1);
  }
  return table;
}

namespace {

// The reply at path, read from the handle that opened it; *opened tells
// whether there was a file to open.
UsbStatusTable* ReadReply(LPCWSTR path, bool* opened) {
  *opened = false;
  if (!path) return nullptr;
  // Only a file directly in the temporary folder.
  WCHAR folder[MAX_PATH] = {};
  // The folder comes back with a backslash at its end, so what follows it in the path is the bare
  // file name. A result of MAX_PATH or more means the buffer was too small.
  const DWORD n = GetTempPathW(MAX_PATH, folder);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  const std::u16string file(path), base(folder);
  if (file.size() <= base.size() || file.compare(0, base.size(), base) != 0) return nullptr;
  const std::u16string name = file.substr(base.size());
  if (name.find_first_of(u"/\\") != std::u16string::npos || name == u"." || name == u"..")
    return nullptr;
  // The platform never follows a link in the last step and refuses pipes.
  HANDLE handle =
      CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The file is not there yet, or another handle still has it open, which share mode 0 does not
  // accept. *opened stays false, so that the caller can look again.
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  *opened = true;
  std::vector<BYTE> bytes(USB_REPLY_MOST_BYTES + 1);
  size_t done = 0;
  // A single read may return less than was asked for, so reading goes on until the end of the
  // file, an error or a full buffer.
  while (done < bytes.size()) {
    DWORD read = 0;
    if (!ReadFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read,
                  nullptr) ||
        read == 0)
      break;
    done += read;
  }
  CloseHandle(handle);
  // One byte more than a reply may have tells a reply that is not one.
  return DDProc_ParseUsbStatusReply(bytes.data(), done);
}

}  // namespace

// Reads a reply without deleting it. A null result does not tell a file that could not be opened
// from one that was refused.
UsbStatusTable* DDProc_ReadUsbStatusFile(LPCWSTR path) {
  bool opened = false;
  return ReadReply(path, &opened);
}

// Copies the value of the key, compared with case, and returns whether the key exists. The buffer
// may be null when only that matters; otherwise it is emptied first, so a missing key leaves an
// empty text.
bool DDProc_UsbGetStatusValue(const UsbStatusTable* table, const char* key, char* value,
                              size_t size) {
  if (value && size) value[0] = 0;
  if (!table || !table->Records || !key) return false;
  for (uint32_t i = 0; i < table->Count; ++i) {
    const UsbStatusRecord& record = table->Records[i];
    if (FieldText(record.Key) != key) continue;
    if (value && size) {
      const std::string text = FieldText(record.Value);
      // Leaves room for the terminator. A value that is too long is cut and still counts as found:
      // "60KT-7" in a buffer of 4 bytes gives "60K".
      const size_t n = text.size() < size - 1 ? text.size() : size - 1;
      std::memcpy(value, text.data(), n);
      value[n] = 0;
    }
    return true;
  }
  return false;
}

// The gate of the option and tray queries. It also returns 0 for a null table, so those can use
// the table afterwards without another test.
int DDProc_UsbIsSupportModel(const UsbStatusTable* table) {
  if (!table || !table->Records) return 0;
  for (uint32_t i = 0; i < table->Count; ++i) {
    const UsbStatusRecord& record = table->Records[i];
    if (FieldText(record.Key) != kModelKey) continue;
    for (const char* model : kSupportedModels)
      if (FieldText(record.Value) == model) return 1;
  }
  return 0;
}

// Each row brings an option name and receives the answer of the first map row that applies. The
// result tells only whether the model is supported: it is 1 even when rows is null or a name is
// unknown.
int DDProc_UsbOptionRequest(const UsbStatusTable* table, int count, MibOptionAnswerRow* rows) {
  if (!DDProc_UsbIsSupportModel(table)) return 0;
  // Whether some record has exactly this key and value. A missing key fails, which is how the
  // default rows are reached.
  auto holds = [table](const UsbCondition& condition) {
    for (uint32_t i = 0; i < table->Count; ++i)
      if (FieldText(table->Records[i].Key) == condition.Key &&
          FieldText(table->Records[i].Value) == condition.Value)
        return true;
    return false;
  };
  for (int r = 0; rows && r < count; ++r) {
    MibOptionAnswerRow& row = rows[r];
    // Cleared before the search, so an option name not in the map ends with an empty answer.
    std::memset(row.Answer, 0, sizeof row.Answer);
    const std::string name = FieldText(row.OptionName);
    for (const UsbOption& option : OptionMap()) {
      if (!SameNoCase(name, option.Name)) continue;
      for (const UsbOptionRow& candidate : option.Rows) {
        bool all = true;
        for (const UsbCondition& condition : candidate.Conditions)
          if (condition.Key && !holds(condition)) all = false;
        if (!all) continue;
        PutText(row.Answer, candidate.Answer);
        break;
      }
      break;
    }
  }
  return 1;
}

// Fills one row per tray name from the TRAY keys of the table. As with the options, the result
// speaks for the model only; whether a tray name was recognised shows in the row's State.
int DDProc_UsbInputTrayStatus(const UsbStatusTable* table, int count, Bdc_TrayAnswerRow* rows) {
  if (!DDProc_UsbIsSupportModel(table)) return 0;
  for (int r = 0; rows && r < count; ++r) {
    Bdc_TrayAnswerRow& row = rows[r];
    // Clears everything from PaperSize to the end of the row. The tray name is read after this, so
    // it must lie in front of PaperSize in the structure.
    std::memset(reinterpret_cast<BYTE*>(&row) + offsetof(Bdc_TrayAnswerRow, PaperSize), 0,
                sizeof row - offsetof(Bdc_TrayAnswerRow, PaperSize));
    CHAR(*fields[6])
    [BDC_KEYWORD_BYTES] = {&row.PaperSize, &row.Orientation, &row.MediaType,
                           &row.Weight,    &row.Colour,      &row.PrePunched};
    // These stay only when the tray name is not recognised; for a known one the lines below
    // overwrite all six fields.
    for (int k = 0; k < 6; ++k) PutText(*fields[k], kUnknown[k]);
    const std::string tray = FieldText(row.TrayName);
    for (const UsbTrayKeys& keys : kTrayKeys) {
      if (!SameNoCase(tray, keys.Tray)) continue;
      const int n = keys.Number;
      // A missing or unlisted size gives an empty field here, no longer the unknown keyword.
      PutText(row.PaperSize, MapValue(kSizes, TrayValue(table, n, "PAPERSIZE", nullptr)));
      PutText(row.Orientation,
              MapValue(kOrientations, TrayValue(table, n, "PAPERDIRECTION", nullptr)));
      PutText(row.MediaType, MapMediaType(table, n));
      PutText(row.Weight, MapValue(kWeights, TrayValue(table, n, "PAPERWEIGHT", nullptr)));
      PutText(row.Colour, MapValue(kColours, TrayValue(table, n, "PAPERCOLOR", nullptr)));
      PutText(row.PrePunched, MapValue(kHoles, TrayValue(table, n, "PAPERHOLE", nullptr)));
      // Says that the tray name is known. It is set even when the table has no key for that tray.
      row.State = 1;
      break;
    }
  }
  return 1;
}

// ---- exports ----

DLLEXPORT UsbStatusTable* DDProc_GetPrinterStatus_USB(HANDLE printer) {
  // From here each step must succeed before the next: a unique name, its form as bytes, the job,
  // the printing, then the wait for the file. Null is the result of any failure.
  if (!printer) return nullptr;
  // A unique name in the temporary folder; the file that makes it is
  // removed again, so that the port monitor creates the reply.
  WCHAR folder[MAX_PATH] = {}, reply[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, folder);
  // With a unique number of 0, GetTempFileNameW looks for a free name itself and creates an empty
  // file to claim it. Left in place, that file would be taken for the reply.
  if (n == 0 || n >= MAX_PATH || !GetTempFileNameW(folder, u"dat", 0, reply)) return nullptr;
  DeleteFileW(reply);
  // A path the job cannot carry as it is sends no job.
  std::string path;
  if (!DDProc_UsbReplyPathBytes(reply, &path)) return nullptr;
  const std::string job = DDProc_UsbStatusJob(path);
  if (job.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }

  // Kept in modifiable strings because DOC_INFO_1W takes pointers to non-const text. The RAW type
  // has the spooler pass the PJL bytes on without rendering them.
  std::u16string document = u"Printer Configuration", datatype = u"RAW";
  DOC_INFO_1W info = {document.data(), nullptr, datatype.data()};
  if (!StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info))) return nullptr;
  DWORD written = 0;
  const BOOL wrote = WritePrinter(printer, const_cast<char*>(job.data()),
                                  static_cast<DWORD>(job.size()), &written);
  // Called after a failed write too, so that the document does not stay open on the printer
  // handle. Only then are the write and its byte count judged, and a job sent in part counts as
  // failed.
  EndDocPrinter(printer);
  if (!wrote || written != job.size()) return nullptr;

  // Blocks the calling thread, for about USB_REPLY_LOOKS times USB_REPLY_LOOK_MILLISECONDS when no
  // reply comes.
  for (int look = 0; look < USB_REPLY_LOOKS; ++look) {
    // The reply is read from the handle that found it.
    bool opened = false;
    UsbStatusTable* table = ReadReply(reply, &opened);
    // A file that could be opened ends the wait even when it could not be parsed. It is deleted
    // either way, and the result may then be null.
    if (opened) {
      DeleteFileW(reply);
      return table;
    }
    Sleep(USB_REPLY_LOOK_MILLISECONDS);
  }
  return nullptr;
}

// Finds the block from its address, so it must be given the pointer that
// DDProc_GetPrinterStatus_USB returned. Unlocking gives back the lock NewTable took, and the
// records go with the header.
DLLEXPORT void DDProc_DeletePrinterStatus_USB(UsbStatusTable* table) {
  if (!table) return;
  HGLOBAL block = GlobalHandle(table);
  if (!block) return;
  GlobalUnlock(block);
  GlobalFree(block);
}

// The printer handle is not used, here or in the two exports below: the answers come from the
// table alone, without asking the printer again.
DLLEXPORT int DDProc_IsSupportModel_USB(HANDLE, const UsbStatusTable* table) {
  return DDProc_UsbIsSupportModel(table);
}

DLLEXPORT int DDProc_OptionRequest_USB(HANDLE, const UsbStatusTable* table, int count,
                                       MibOptionAnswerRow* rows) {
  return DDProc_UsbOptionRequest(table, count, rows);
}

DLLEXPORT int DDProc_InputTrayStatus_USB(HANDLE, const UsbStatusTable* table, int count,
                                         Bdc_TrayAnswerRow* rows) {
  return DDProc_UsbInputTrayStatus(table, count, rows);
}
