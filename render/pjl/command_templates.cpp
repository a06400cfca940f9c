/*
 * Turns the sections of a command template file into arrays of named groups and rows hung on a
 * device record, and decides beforehand whether the file is whole enough to frame a print job. A
 * load frees the old arrays, opens the file once, checks it, reads it through the same handle and
 * then looks for the end-job row. The arrays belong to the record that holds them and end at an
 * entry with an empty name. Key ids and model key lists read from the file are shared by the whole
 * process instead, behind atomics and a lock.
 */
#include "render/pjl/command_templates.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/crypt/cipher.h"
#include "common/module_path.h"
#include "render/device/render_config.h"

namespace {

// Offsets 4 to 7 hold the end of the section chain, which ChainEnd reads, so the first row follows
// at 8. No row can therefore sit at offset 0, which is free to mean "not found".
constexpr DWORD kFirstSectionRow = 8;

// The defaults 1 and 0 hold until an encryption section names other values, and
// Pjl_ResetTemplateDefaults brings them back.
std::atomic<int32_t> g_encKeyId{1};
std::atomic<int32_t> g_modelId{0};

// Guards both slots below: slot 0 holds the AES list, slot 1 the DES list.
std::mutex g_modelKeysLock;
std::shared_ptr<const std::vector<Pjl_ModelKey>> g_modelKeys[2];

// Copies a name field of fieldSize bytes, at most 31 characters, terminated.
void CopyName(CHAR (&destination)[PJL_NAME_SIZE], const CHAR* field, size_t fieldSize) {
  // Both bounds count: the field may lack a NUL, and the destination needs its last byte for one.
  size_t n = 0;
  while (n < PJL_NAME_SIZE - 1 && n < fieldSize && field[n]) {
    destination[n] = field[n];
    ++n;
  }
  destination[n] = 0;
}

// A failed read answers 0, which is below the first row, so FindSection then sees an empty chain.
DWORD ChainEnd(Kpd_File* file) {
  DWORD end = 0;
  if (Kpd_ReadAt(file, &end, sizeof end, 4) != sizeof end) return 0;
  return end;
}

// Follows the Next links from offset 8 and answers the offset of the first row with the wanted
// name, or 0. Each step must move forward and stay below the chain's end, so a damaged link stops
// the search instead of looping.
DWORD FindSection(Kpd_File* file, LPCSTR name) {
  if (!file || !name) return 0;
  DWORD end = ChainEnd(file);
  DWORD at = kFirstSectionRow;
  while (at < end) {
    Pjl_SectionRow row = {};
    if (Kpd_ReadAt(file, &row, sizeof row, at) != sizeof row) return 0;
    // One byte more than the field, because a name may fill it without a NUL.
    CHAR rowName[sizeof row.Name + 1];
    Kpd_CopyField(rowName, row.Name, sizeof row.Name);
    if (Kpd_KeywordEquals(rowName, name)) return at;
    // A chain that does not move forward would never end.
    if (row.Next <= at) return 0;
    at = row.Next;
  }
  return 0;
}

// The section's descriptor; false when the section is absent or unreadable.
bool OpenSection(Kpd_File* file, LPCSTR name, Pjl_SectionDescriptor* descriptor) {
  DWORD at = Pjl_FindTemplateSection(file, name);
  Pjl_SectionRow row = {};
  // An absent section arrives here as offset 0, which Pjl_ReadSectionRow refuses.
  if (!Pjl_ReadSectionRow(file, at, &row)) return false;
  return Pjl_ReadSectionDescriptor(file, at + sizeof row, descriptor) != 0;
}

// Reads one group's commands into its row block.
template <typename Row>
void ReadCommands(Kpd_File* file, const Pjl_GroupRecord& group, Row* rows, size_t textSize) {
  // The commands form a linked list, not an array. A link of 0 or a short read ends the walk
  // early; the rows not reached stay zeroed, and the first of them ends the list for readers.
  DWORD at = group.FirstCommand;
  for (DWORD i = 0; i < group.CommandCount; ++i) {
    Pjl_CommandRecord record = {};
    if (at == 0 || Kpd_ReadAt(file, &record, sizeof record, at) != sizeof record) return;
    CopyName(rows[i].Name, record.Name, sizeof record.Name);
    if (record.TextLength > 0) {
      // TextLength counts the closing NUL, so one byte fewer is read and the NUL is set here. With
      // a textSize of 256, a length of 10 reads 9 bytes and a length of 300 is cut to 255. A
      // length of 0 is kept out above, since the subtraction would wrap.
      DWORD n = static_cast<DWORD>(record.TextLength < textSize ? record.TextLength : textSize) - 1;
      if (Kpd_ReadAt(file, rows[i].Text, n, record.Text) == KPD_READ_ERROR)
        std::memset(rows[i].Text, 0, n);
      rows[i].Text[n] = 0;
    }
    at = record.Next;
  }
}

// Reads a section leniently: damage shortens the result instead of failing it, and
// CheckCommandSection is the strict counterpart. The caller owns the array and releases it with
// FreeSection; nullptr means no section, an unreadable group table or no memory.
template <typename Group, typename Row>
Group* ReadCommandSection(Kpd_File* file, LPCSTR name, size_t textSize) {
  Pjl_SectionDescriptor descriptor = {};
  if (!OpenSection(file, name, &descriptor)) return nullptr;
  DWORD count = descriptor.GroupCount < PJL_MAX_GROUPS ? descriptor.GroupCount : PJL_MAX_GROUPS;
  DWORD table[PJL_MAX_GROUPS] = {};
  if (count > 0 && Kpd_ReadAt(file, table, count * 4, descriptor.GroupTable) == KPD_READ_ERROR)
    return nullptr;
  // The extra zeroed group is the end mark that FreeSection and the other walks rely on.
  auto* groups = static_cast<Group*>(std::calloc(count + 1, sizeof(Group)));
  if (!groups) return nullptr;
  for (DWORD g = 0; g < count; ++g) {
    Pjl_GroupRecord record = {};
    if (table[g] == 0 || Kpd_ReadAt(file, &record, sizeof record, table[g]) != sizeof record) break;
    CopyName(groups[g].Name, record.Name, sizeof record.Name);
    // An empty name ends the array: later groups are never reached.
    if (!groups[g].Name[0]) break;
    // The count is tested before it sizes an allocation. A group that fails keeps its name but has
    // null Rows, so walkers must test Rows before using it.
    if (!Kpd_CountFits(file, record.CommandCount, sizeof(Pjl_CommandRecord))) continue;
    // One row more than the count, zeroed, so that even a group without commands has an end mark.
    groups[g].Rows =
        static_cast<Row*>(std::calloc(static_cast<size_t>(record.CommandCount) + 1, sizeof(Row)));
    if (groups[g].Rows) ReadCommands(file, record, groups[g].Rows, textSize);
  }
  return groups;
}

// Stops at the first empty name. That misses no rows, because ReadCommandSection leaves its loop
// at an empty name before it allocates any for that group.
template <typename Group>
void FreeSection(Group* groups) {
  if (!groups) return;
  for (Group* group = groups; group->Name[0]; ++group) std::free(group->Rows);
  std::free(groups);
}

// The rows of a value section ({row count, first row} behind the first
// group-table slot), or false.
bool OpenValueTable(Kpd_File* file, LPCSTR name, size_t rowSize, Pjl_ValueTable* table) {
  Pjl_SectionDescriptor descriptor = {};
  if (!OpenSection(file, name, &descriptor)) return false;
  DWORD first = 0;
  if (Kpd_ReadAt(file, &first, sizeof first, descriptor.GroupTable) != sizeof first || first == 0)
    return false;
  if (Kpd_ReadAt(file, table, sizeof *table, first) != sizeof *table) return false;
  return Kpd_CountFits(file, table->RowCount, rowSize);
}

// Builds the list aside and then replaces the slot. A row that cannot be read ends the list but
// keeps the rows before it; a section that is absent or unusable leaves the slot's earlier list in
// place.
void ReadModelKeys(Kpd_File* file, LPCSTR name, int slot) {
  Pjl_ValueTable table = {};
  if (!OpenValueTable(file, name, sizeof(Pjl_ModelKeyRecord), &table)) return;
  auto keys = std::make_shared<std::vector<Pjl_ModelKey>>();
  for (DWORD i = 0; i < table.RowCount; ++i) {
    // Computed in 64 bits: in 32 bits a large row index could wrap round to a valid offset near
    // the start of the file.
    uint64_t at = table.FirstRow + static_cast<uint64_t>(i) * sizeof(Pjl_ModelKeyRecord);
    Pjl_ModelKeyRecord record = {};
    if (at > 0xFFFFFFFFull ||
        Kpd_ReadAt(file, &record, sizeof record, static_cast<DWORD>(at)) != sizeof record)
      break;
    Pjl_ModelKey key = {};
    CopyName(key.Model, record.Model, sizeof record.Model);
    key.KeyId = record.KeyId;
    key.ModelId = record.ModelId;
    keys->push_back(key);
  }
  // The lock is taken only now, so lookups never wait for file reads.
  std::lock_guard<std::mutex> lock(g_modelKeysLock);
  g_modelKeys[slot] = std::move(keys);
}

// The cipher key tables live in the device description; the first load of
// the templates also makes them available to the value ciphers.
void EnsureCipherKeys() {
  // The tables are loaded once per process. When the path or the file cannot be had, the template
  // load goes on without them and the next load tries again.
  if (Crypt_HasKeyTables()) return;
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(Rdr_GetModuleInstance(), u"QUARTEND.KPD", path, MAX_PATH)) return;
  Kpd_File* file = Kpd_OpenFileW(path);
  if (!file) return;
  Crypt_LoadKeyTables(file);
  Kpd_CloseFile(file);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Unescapes the quoted template text into out (capacity bytes,
// zero-filled). Answers the characters produced; *end gets the position in
// text where the quoted part stopped.
size_t UnescapeText(const char* text, char* out, size_t capacity, size_t* end) {
  size_t i = 0;
  // The opening quote is optional; without it the text runs to its NUL or to the next unescaped
  // quote.
  if (text[i] == '"') ++i;
  size_t n = 0;
  while (text[i] && text[i] != '"' && n < capacity) {
    char c = text[i++];
    // A backslash that is the very last character has nothing to escape and is copied as it
    // stands.
    if (c == '\\' && text[i]) {
      char e = text[i++];
      if (e == 'n') {
        c = '\n';
      } else if (e == 'r') {
        c = '\r';
      } else if (e == 'x' && HexDigit(text[i]) >= 0 && text[i + 1] && HexDigit(text[i + 1]) >= 0) {
        // Exactly two digits are used: \x41 gives 4 * 16 + 1 = 65, the letter A, and a third digit
        // would be plain text.
        c = static_cast<char>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1]));
        i += 2;
      } else {
        c = e;
      }
    }
    out[n++] = c;
  }
  *end = i;
  // No NUL is added: the caller relies on the returned count or on a zero-filled buffer with room
  // to spare.
  return n;
}

// ---- validity of a template file ----

bool Printable(const CHAR* text, size_t length) {
  // Line ends and other control characters must be written as escapes in the file, so a raw one
  // counts as damage.
  for (size_t i = 0; i < length; ++i)
    if (static_cast<BYTE>(text[i]) < 0x20 || static_cast<BYTE>(text[i]) > 0x7E) return false;
  return true;
}

// A name field holds printable text, closed by a NUL inside the field;
// `empty` allows the empty name.
bool NameField(const CHAR* field, size_t size, bool empty) {
  // strnlen answers size when the field holds no NUL, which the next line refuses.
  const size_t length = strnlen(field, size);
  return length < size && (empty || length > 0) && Printable(field, length);
}

// The stretches of the file that the rows, tables, records and texts
// occupy: in a whole file no two share a byte. An offset damaged into
// another record or text shows here.
class Stretches {
 public:
  void Add(DWORD at, DWORD size) { list_.push_back({at, size}); }
  bool Disjoint() {
    std::sort(list_.begin(), list_.end());
    // After sorting by offset, comparing neighbours is enough. A stretch at 100 of 32 bytes may be
    // followed by one at 132 but not at 131. The sum is taken in 64 bits so that it cannot wrap.
    for (size_t i = 1; i < list_.size(); ++i)
      if (uint64_t{list_[i - 1].first} + list_[i - 1].second > list_[i].first) return false;
    return true;
  }

 private:
  std::vector<std::pair<DWORD, DWORD>> list_;
};

// Walks the same list as ReadCommands but refuses what that one tolerates, and records the bytes
// of each command and text for the overlap test.
bool CheckCommands(Kpd_File* file, const Pjl_GroupRecord& group, size_t textSize,
                   Stretches& stretches) {
  // A group without commands is valid only if it also points at none.
  if (group.CommandCount == 0) return group.FirstCommand == 0;
  if (!Kpd_CountFits(file, group.CommandCount, sizeof(Pjl_CommandRecord))) return false;
  std::vector<CHAR> text(textSize);
  DWORD at = group.FirstCommand;
  for (DWORD i = 0; i < group.CommandCount; ++i) {
    Pjl_CommandRecord record = {};
    if (at == 0 || Kpd_ReadAt(file, &record, sizeof record, at) != sizeof record) return false;
    if (!NameField(record.Name, sizeof record.Name, false)) return false;
    // At least one character and its NUL, and no more than the loader can keep without cutting.
    if (record.TextLength < 2 || record.TextLength > textSize) return false;
    if (Kpd_ReadAt(file, text.data(), record.TextLength, record.Text) != record.TextLength)
      return false;
    // The NUL must be the last byte and the only one: an earlier NUL is not printable and fails
    // too.
    if (text[record.TextLength - 1] != 0 || !Printable(text.data(), record.TextLength - 1))
      return false;
    stretches.Add(at, sizeof record);
    stretches.Add(record.Text, record.TextLength);
    at = record.Next;
  }
  // The list must end exactly where the count does; a link left over means that one of the two is
  // damaged.
  return at == 0;
}

bool CheckCommandSection(Kpd_File* file, LPCSTR name, size_t textSize, Stretches& stretches) {
  Pjl_SectionDescriptor descriptor = {};
  const DWORD row = Pjl_FindTemplateSection(file, name);
  if (!OpenSection(file, name, &descriptor)) return false;
  const DWORD count = descriptor.GroupCount;
  // The section must hold at least one group, and no more than the loader reads, so that no group
  // is dropped silently.
  if (count == 0 || count > PJL_MAX_GROUPS) return false;
  DWORD table[PJL_MAX_GROUPS] = {};
  if (Kpd_ReadAt(file, table, count * 4, descriptor.GroupTable) != count * 4) return false;
  // The descriptor lies directly behind its section row, so both go in as one stretch.
  stretches.Add(row, sizeof(Pjl_SectionRow) + sizeof descriptor);
  stretches.Add(descriptor.GroupTable, count * 4);
  for (DWORD g = 0; g < count; ++g) {
    Pjl_GroupRecord record = {};
    if (table[g] == 0 || Kpd_ReadAt(file, &record, sizeof record, table[g]) != sizeof record)
      return false;
    if (!NameField(record.Name, sizeof record.Name, false) ||
        !CheckCommands(file, record, textSize, stretches))
      return false;
    stretches.Add(table[g], sizeof record);
  }
  return true;
}

// A value section, when present, reads whole: rows inside the file, names
// closed in their fields.
template <typename Row>
bool CheckValueRows(Kpd_File* file, LPCSTR name, bool (*checkRow)(const Row&)) {
  // Value sections are optional: an absent one passes, while a present one must be readable to its
  // last row.
  if (Pjl_FindTemplateSection(file, name) == 0) return true;
  Pjl_ValueTable table = {};
  if (!OpenValueTable(file, name, sizeof(Row), &table)) return false;
  for (DWORD i = 0; i < table.RowCount; ++i) {
    const uint64_t at = table.FirstRow + static_cast<uint64_t>(i) * sizeof(Row);
    Row row = {};
    if (at > 0xFFFFFFFFull ||
        Kpd_ReadAt(file, &row, sizeof row, static_cast<DWORD>(at)) != sizeof row || !checkRow(row))
      return false;
  }
  return true;
}

// The rows that frame a job, as a job writes them: the header opens with the
// start-job row of the first group (universal exit and the job line), its
// last group ends with the row that enters the page language, and the
// trailer's end-job row closes the job and the printer language. A file
// without any of them, or with one whose text lost its framing, would give a
// job a printer cannot tell from other data.
const CHAR* RowText(const Pjl_CommandGroup* group, LPCSTR name) {
  // A null group or a group without rows yields nullptr, so callers can pass on a failed lookup
  // untested.
  for (const Pjl_CommandRow* r = group ? group->Rows : nullptr; r && r->Name[0]; ++r)
    if (std::strcmp(r->Name, name) == 0) return r->Text;
  return nullptr;
}

std::string Unescaped(const CHAR* text) {
  // Unescaping never lengthens a text, since each character produced uses up at least one, so a
  // buffer of the row text's size is enough.
  std::vector<CHAR> out(PJL_TEXT_SIZE, 0);
  size_t end = 0;
  const size_t n = UnescapeText(text, out.data(), out.size(), &end);
  return std::string(out.data(), n);
}

// Reads the sections through the loader's own function, so the test sees the groups and rows a job
// would get.
bool HasFraming(Kpd_File* file) {
  auto* start = ReadCommandSection<Pjl_CommandGroup, Pjl_CommandRow>(
      file, PJL_SECTION_START_COMMAND, PJL_TEXT_SIZE);
  auto* end = ReadCommandSection<Pjl_CommandGroup, Pjl_CommandRow>(file, PJL_SECTION_END_COMMAND,
                                                                   PJL_TEXT_SIZE);
  const Pjl_CommandGroup* last = nullptr;
  // The list has no stored length; its last group is the one before the empty name.
  for (const Pjl_CommandGroup* g = start; g && g->Name[0]; ++g) last = g;
  const Pjl_CommandGroup* trailer = nullptr;
  for (const Pjl_CommandGroup* g = end; g && g->Name[0] && !trailer; ++g)
    if (std::strcmp(g->Name, PJL_GROUP_TRAILER) == 0) trailer = g;
  const std::string uel = PJL_UNIVERSAL_EXIT;
  const CHAR* startJob = start && std::strcmp(start->Name, PJL_GROUP_JOB_START) == 0
                             ? RowText(start, "StartJob")
                             : nullptr;
  const CHAR* enter = last && std::strcmp(last->Name, PJL_GROUP_JOB_END) == 0
                          ? RowText(last, "EnterLang")
                          : nullptr;
  const CHAR* endJob = RowText(trailer, "EndJob");
  bool ok = startJob && enter && endJob;
  if (ok) {
    const std::string opening = Unescaped(startJob);
    const std::string language = Unescaped(enter);
    const std::string closing = Unescaped(endJob);
    // The order of the tests matters. Once the opening is known to begin with the universal exit
    // it is not empty, so back() is valid; once the closing begins with it, the subtraction cannot
    // go below zero. The final size test demands more than two exits' length, so one exit cannot
    // count as both start and end.
    ok = opening.rfind(uel + "@PJL JOB", 0) == 0 && opening.back() == '\n' &&
         language == "@PJL ENTER LANGUAGE=PCLXL\r\n" && closing.rfind(uel, 0) == 0 &&
         closing.find("@PJL EOJ") != std::string::npos &&
         closing.compare(closing.size() - uel.size(), uel.size(), uel) == 0 &&
         closing.size() > uel.size() * 2;
  }
  // startJob, enter and endJob point into these arrays, so they are freed only after the
  // comparison.
  FreeSection(start);
  FreeSection(end);
  return ok;
}

bool DecimalField(const CHAR* field, size_t size) {
  const size_t length = strnlen(field, size);
  if (length == 0 || length >= size) return false;
  // A single leading minus is allowed but needs a digit behind it: "-5" passes, "-" and "5-" do
  // not.
  size_t i = field[0] == '-' ? 1 : 0;
  if (i == length) return false;
  for (; i < length; ++i)
    if (field[i] < '0' || field[i] > '9') return false;
  return true;
}

bool EncryptionRowOk(const Pjl_EncryptionRow& row) {
  return NameField(row.Name, sizeof row.Name, false) && DecimalField(row.Value, sizeof row.Value);
}

// Only the name can be judged; the two ids may hold any value.
bool ModelKeyRowOk(const Pjl_ModelKeyRecord& row) {
  return NameField(row.Model, sizeof row.Model, false);
}

// The last template file checked while it was loaded whole, by its bytes,
// with the answer: every device context of a process checks the same,
// unchanged file, and a check walks every group, row and text of it. The
// answer depends on the bytes alone, so a file whose bytes are the same
// answers the same; a changed file (any byte, any size) is checked again.
std::mutex g_checkedLock;
// The full bytes are kept and compared, not a checksum, so two different files can never share an
// answer.
std::vector<BYTE> g_checkedImage;
DWORD g_checkedAnswer = 0;
bool g_checkedKnown = false;

bool CheckedBefore(const Kpd_File* file, DWORD* answer) {
  // Without an image in memory there is nothing to compare, so such a file is checked every time.
  if (!file->pImage) return false;
  const std::lock_guard<std::mutex> hold(g_checkedLock);
  if (!g_checkedKnown || g_checkedImage.size() != file->ImageSize ||
      (file->ImageSize != 0 &&
       std::memcmp(g_checkedImage.data(), file->pImage, file->ImageSize) != 0))
    return false;
  *answer = g_checkedAnswer;
  return true;
}

// Keeps one file only: checking a second one replaces the first. Refusals are remembered as well
// as passes.
void RememberChecked(const Kpd_File* file, DWORD answer) {
  if (!file->pImage) return;
  const std::lock_guard<std::mutex> hold(g_checkedLock);
  g_checkedImage.assign(file->pImage, file->pImage + file->ImageSize);
  g_checkedAnswer = answer;
  g_checkedKnown = true;
}

// Writes each pointer both to the record and to its live part, from which the getters read.
// Nothing is freed here, so the caller must first release the old arrays or hand them on.
void SetTemplates(Rdr_Pdev* pdev, Pjl_PageCommandGroup* beginPage, Pjl_CommandGroup* start,
                  Pjl_CommandGroup* end) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  Rdr_SetSlot(pdev->pPjlBeginPage, live->pPjlBeginPage, beginPage);
  Rdr_SetSlot(pdev->pPjlStartCommand, live->pPjlStartCommand, start);
  Rdr_SetSlot(pdev->pPjlEndCommand, live->pPjlEndCommand, end);
}

}  // namespace

namespace {

// Reads the templates of an open file into the record.
void LoadTemplates(Rdr_Pdev* pdev, Kpd_File* file) {
  // A section that cannot be read is stored as a null pointer without any report;
  // Pjl_LoadCommandTemplates finds out afterwards through HoldsJobEnd.
  auto* beginPage = ReadCommandSection<Pjl_PageCommandGroup, Pjl_PageCommandRow>(
      file, PJL_SECTION_BEGIN_PAGE, PJL_PAGE_TEXT_SIZE);
  auto* start = ReadCommandSection<Pjl_CommandGroup, Pjl_CommandRow>(
      file, PJL_SECTION_START_COMMAND, PJL_TEXT_SIZE);
  auto* end = ReadCommandSection<Pjl_CommandGroup, Pjl_CommandRow>(file, PJL_SECTION_END_COMMAND,
                                                                   PJL_TEXT_SIZE);
  SetTemplates(pdev, beginPage, start, end);
  // From here on the values go to process-wide state, so a load for one record changes them for
  // all.
  Pjl_ReadEncryptionSection(file);
  ReadModelKeys(file, PJL_SECTION_AES_MODEL_KEYS, 0);
  ReadModelKeys(file, PJL_SECTION_DES_MODEL_KEYS, 1);
}

// Pjl_CheckTemplateFile on an open file.
DWORD CheckTemplates(Kpd_File* file) {
  if (DWORD answer = 0; CheckedBefore(file, &answer)) return answer;
  Stretches stretches;
  // Evaluation stops at the first failure, and the order is needed: Disjoint can judge only after
  // all three command sections have added their stretches, and HasFraming reads the file once
  // more, so it runs on a sound structure.
  const bool valid =
      CheckCommandSection(file, PJL_SECTION_BEGIN_PAGE, PJL_PAGE_TEXT_SIZE, stretches) &&
      CheckCommandSection(file, PJL_SECTION_START_COMMAND, PJL_TEXT_SIZE, stretches) &&
      CheckCommandSection(file, PJL_SECTION_END_COMMAND, PJL_TEXT_SIZE, stretches) &&
      stretches.Disjoint() && HasFraming(file) &&
      CheckValueRows<Pjl_EncryptionRow>(file, PJL_SECTION_ENCRYPTION, EncryptionRowOk) &&
      CheckValueRows<Pjl_ModelKeyRecord>(file, PJL_SECTION_AES_MODEL_KEYS, ModelKeyRowOk) &&
      CheckValueRows<Pjl_ModelKeyRecord>(file, PJL_SECTION_DES_MODEL_KEYS, ModelKeyRowOk);
  const DWORD answer = valid ? 0 : ERROR_FILE_CORRUPT;
  RememberChecked(file, answer);
  return answer;
}

// Whether the record holds templates that frame a job: the end of job
// among them.
bool HoldsJobEnd(Rdr_Pdev* pdev) {
  // Start templates only have to be present, but the end templates must contain an EndJob row in a
  // Trailer group.
  const Pjl_CommandGroup* end = Pjl_GetEndCommandTemplates(pdev);
  if (!end || !Pjl_GetStartCommandTemplates(pdev)) return false;
  for (const Pjl_CommandGroup* group = end; group->Name[0]; ++group) {
    if (std::strcmp(group->Name, "Trailer") != 0 || !group->Rows) continue;
    for (const Pjl_CommandRow* row = group->Rows; row->Name[0]; ++row)
      if (std::strcmp(row->Name, "EndJob") == 0) return true;
  }
  return false;
}

}  // namespace

// Answers 0 or an error code, and after an error the record holds no templates at all. The old
// ones are freed first, so a failed load does not keep them.
DWORD Pjl_LoadCommandTemplates(Rdr_Pdev* pdev) {
  if (!pdev) return ERROR_INVALID_PARAMETER;
  Pjl_FreeCommandTemplates(pdev);
  EnsureCipherKeys();
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(Rdr_GetModuleInstance(), PJL_TEMPLATE_FILE, path, MAX_PATH))
    return ERROR_FILE_NOT_FOUND;
  // One opening for the check and the read: what is read is what was
  // checked, whatever happens to the file meanwhile.
  Kpd_File* file = Kpd_OpenOwnLayoutFileW(path);
  if (!file) return ERROR_FILE_NOT_FOUND;
  DWORD problem = CheckTemplates(file);
  if (problem == 0) {
    LoadTemplates(pdev, file);
    // The check has already found the end-job row in this file, so if it is missing now the arrays
    // could not be allocated.
    if (!HoldsJobEnd(pdev)) problem = ERROR_NOT_ENOUGH_MEMORY;
  }
  Kpd_CloseFile(file);
  if (problem != 0) Pjl_FreeCommandTemplates(pdev);
  return problem;
}

// Loads from a given path without the validity check and without an answer. A null path or a file
// that does not open leaves the record empty, because the old templates are gone by then.
void Pjl_LoadCommandTemplatesFrom(Rdr_Pdev* pdev, LPCWSTR path) {
  if (!pdev) return;
  Pjl_FreeCommandTemplates(pdev);
  Kpd_File* file = path ? Kpd_OpenOwnLayoutFileW(path) : nullptr;
  if (!file) return;
  LoadTemplates(pdev, file);
  Kpd_CloseFile(file);
}

// Swaps the arrays of the two records. Each array keeps exactly one owner, nothing is freed, and
// the old templates of the target are released later along with the source record's.
void Pjl_TakeJobTemplates(Rdr_Pdev* to, Rdr_Pdev* from) {
  if (!to || !from || to == from) return;
  Pjl_PageCommandGroup* beginPage = Pjl_GetBeginPageTemplates(to);
  Pjl_CommandGroup* start = Pjl_GetStartCommandTemplates(to);
  Pjl_CommandGroup* end = Pjl_GetEndCommandTemplates(to);
  SetTemplates(to, Pjl_GetBeginPageTemplates(from), Pjl_GetStartCommandTemplates(from),
               Pjl_GetEndCommandTemplates(from));
  SetTemplates(from, beginPage, start, end);
}

// Checks without loading: no record and no key value changes, only the remembered answer. A null
// path is answered like a missing file.
DWORD Pjl_CheckTemplateFile(LPCWSTR path) {
  Kpd_File* file = path ? Kpd_OpenOwnLayoutFileW(path) : nullptr;
  if (!file) return ERROR_FILE_NOT_FOUND;
  const DWORD answer = CheckTemplates(file);
  Kpd_CloseFile(file);
  return answer;
}

DWORD Pjl_CheckCommandTemplates(void) {
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(Rdr_GetModuleInstance(), PJL_TEMPLATE_FILE, path, MAX_PATH))
    return ERROR_FILE_NOT_FOUND;
  return Pjl_CheckTemplateFile(path);
}

// Clearing the slots after freeing makes a second call harmless, which the loaders rely on when
// they free before loading and again after a failure.
void Pjl_FreeCommandTemplates(Rdr_Pdev* pdev) {
  if (!pdev) return;
  FreeSection(Pjl_GetBeginPageTemplates(pdev));
  FreeSection(Pjl_GetStartCommandTemplates(pdev));
  FreeSection(Pjl_GetEndCommandTemplates(pdev));
  SetTemplates(pdev, static_cast<Pjl_PageCommandGroup*>(nullptr),
               static_cast<Pjl_CommandGroup*>(nullptr), static_cast<Pjl_CommandGroup*>(nullptr));
}

// The record keeps ownership: the pointer is valid only until the templates are freed, reloaded or
// swapped.
Pjl_PageCommandGroup* Pjl_GetBeginPageTemplates(Rdr_Pdev* pdev) {
  return pdev ? static_cast<Pjl_PageCommandGroup*>(Rdr_LiveOf(pdev)->pPjlBeginPage) : nullptr;
}

Pjl_CommandGroup* Pjl_GetStartCommandTemplates(Rdr_Pdev* pdev) {
  return pdev ? static_cast<Pjl_CommandGroup*>(Rdr_LiveOf(pdev)->pPjlStartCommand) : nullptr;
}

Pjl_CommandGroup* Pjl_GetEndCommandTemplates(Rdr_Pdev* pdev) {
  return pdev ? static_cast<Pjl_CommandGroup*>(Rdr_LiveOf(pdev)->pPjlEndCommand) : nullptr;
}

DWORD Pjl_FindTemplateSection(Kpd_File* file, LPCSTR name) {
  return FindSection(file, name);
}

// The same search as Pjl_FindTemplateSection with the arguments in the opposite order.
DWORD Pjl_FindKpdSection(LPCSTR name, Kpd_File* file) {
  return FindSection(file, name);
}

int Pjl_ReadSectionRow(Kpd_File* file, DWORD offset, Pjl_SectionRow* row) {
  // Offset 0 is the answer of a failed search, so a search result can be passed straight in.
  if (!file || !row || offset == 0) return 0;
  return Kpd_ReadAt(file, row, sizeof *row, offset) == sizeof *row ? 1 : 0;
}

int Pjl_ReadSectionDescriptor(Kpd_File* file, DWORD offset, Pjl_SectionDescriptor* descriptor) {
  if (!file || !descriptor) return 0;
  // Only a read error fails; a short read still answers 1. OpenSection's callers therefore pass a
  // zeroed descriptor.
  return Kpd_ReadAt(file, descriptor, sizeof *descriptor, offset) == KPD_READ_ERROR ? 0 : 1;
}

// Takes over the two known names and skips other rows. If a name occurs twice the last row wins,
// and a read failure keeps the values set up to that point.
void Pjl_ReadEncryptionSection(Kpd_File* file) {
  Pjl_ValueTable table = {};
  if (!OpenValueTable(file, PJL_SECTION_ENCRYPTION, sizeof(Pjl_EncryptionRow), &table)) return;
  for (DWORD i = 0; i < table.RowCount; ++i) {
    uint64_t at = table.FirstRow + static_cast<uint64_t>(i) * sizeof(Pjl_EncryptionRow);
    Pjl_EncryptionRow row = {};
    if (at > 0xFFFFFFFFull ||
        Kpd_ReadAt(file, &row, sizeof row, static_cast<DWORD>(at)) != sizeof row)
      return;
    CHAR name[sizeof row.Name + 1];
    CHAR value[sizeof row.Value + 1];
    Kpd_CopyField(name, row.Name, sizeof row.Name);
    Kpd_CopyField(value, row.Value, sizeof row.Value);
    if (Kpd_KeywordEquals(name, "EncKeyID"))
      g_encKeyId = Kpd_ParseInt(value);
    else if (Kpd_KeywordEquals(name, "ModelID"))
      g_modelId = Kpd_ParseInt(value);
  }
}

int32_t Pjl_GetEncKeyId(void) {
  return g_encKeyId;
}

int32_t Pjl_GetModelId(void) {
  return g_modelId;
}

// Cipher 1 searches the AES list and 2 the DES list; the first row with the model's name wins.
// Either output pointer may be null, and both targets stay untouched when 0 is returned.
int Pjl_FindModelKey(int cipher, LPCSTR model, int32_t* keyId, int32_t* modelId) {
  if ((cipher != 1 && cipher != 2) || !model) return 0;
  std::lock_guard<std::mutex> lock(g_modelKeysLock);
  const auto& keys = g_modelKeys[cipher - 1];
  if (!keys) return 0;
  for (const Pjl_ModelKey& key : *keys) {
    if (!Kpd_KeywordEquals(key.Model, model)) continue;
    if (keyId) *keyId = key.KeyId;
    if (modelId) *modelId = key.ModelId;
    return 1;
  }
  return 0;
}

// Resets only the ids and the model lists; templates held by records, the cipher key tables and
// the remembered check stay as they are.
void Pjl_ResetTemplateDefaults(void) {
  g_encKeyId = 1;
  g_modelId = 0;
  std::lock_guard<std::mutex> lock(g_modelKeysLock);
  g_modelKeys[0].reset();
  g_modelKeys[1].reset();
}

size_t Pjl_UnescapeTemplate(LPCSTR text, CHAR* out, size_t capacity, size_t* end) {
  return UnescapeText(text, out, capacity, end);
}
