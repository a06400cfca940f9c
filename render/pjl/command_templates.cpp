#include "render/pjl/command_templates.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "common/crypt/cipher.h"
#include "common/module_path.h"
#include "render/device/render_config.h"

namespace {

constexpr DWORD kFirstSectionRow = 8;

std::atomic<int32_t> g_encKeyId{1};
std::atomic<int32_t> g_modelId{0};

std::mutex g_modelKeysLock;
std::shared_ptr<const std::vector<Pjl_ModelKey>> g_modelKeys[2];

// Copies a name field of fieldSize bytes, at most 31 characters, terminated.
void CopyName(CHAR (&destination)[PJL_NAME_SIZE], const CHAR* field, size_t fieldSize) {
  size_t n = 0;
  while (n < PJL_NAME_SIZE - 1 && n < fieldSize && field[n]) {
    destination[n] = field[n];
    ++n;
  }
  destination[n] = 0;
}

DWORD ChainEnd(Kpd_File* file) {
  DWORD end = 0;
  if (Kpd_ReadAt(file, &end, sizeof end, 4) != sizeof end) return 0;
  return end;
}

DWORD FindSection(Kpd_File* file, LPCSTR name) {
  if (!file || !name) return 0;
  DWORD end = ChainEnd(file);
  DWORD at = kFirstSectionRow;
  while (at < end) {
    Pjl_SectionRow row = {};
    if (Kpd_ReadAt(file, &row, sizeof row, at) != sizeof row) return 0;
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
  if (!Pjl_ReadSectionRow(file, at, &row)) return false;
  return Pjl_ReadSectionDescriptor(file, at + sizeof row, descriptor) != 0;
}

// Reads one group's commands into its row block.
template <typename Row>
void ReadCommands(Kpd_File* file, const Pjl_GroupRecord& group, Row* rows, size_t textSize) {
  DWORD at = group.FirstCommand;
  for (DWORD i = 0; i < group.CommandCount; ++i) {
    Pjl_CommandRecord record = {};
    if (at == 0 || Kpd_ReadAt(file, &record, sizeof record, at) != sizeof record) return;
    CopyName(rows[i].Name, record.Name, sizeof record.Name);
    if (record.TextLength > 0) {
      DWORD n = static_cast<DWORD>(record.TextLength < textSize ? record.TextLength : textSize) - 1;
      if (Kpd_ReadAt(file, rows[i].Text, n, record.Text) == KPD_READ_ERROR)
        std::memset(rows[i].Text, 0, n);
      rows[i].Text[n] = 0;
    }
    at = record.Next;
  }
}

template <typename Group, typename Row>
Group* ReadCommandSection(Kpd_File* file, LPCSTR name, size_t textSize) {
  Pjl_SectionDescriptor descriptor = {};
  if (!OpenSection(file, name, &descriptor)) return nullptr;
  DWORD count = descriptor.GroupCount < PJL_MAX_GROUPS ? descriptor.GroupCount : PJL_MAX_GROUPS;
  DWORD table[PJL_MAX_GROUPS] = {};
  if (count > 0 && Kpd_ReadAt(file, table, count * 4, descriptor.GroupTable) == KPD_READ_ERROR)
    return nullptr;
  auto* groups = static_cast<Group*>(std::calloc(count + 1, sizeof(Group)));
  if (!groups) return nullptr;
  for (DWORD g = 0; g < count; ++g) {
    Pjl_GroupRecord record = {};
    if (table[g] == 0 || Kpd_ReadAt(file, &record, sizeof record, table[g]) != sizeof record) break;
    CopyName(groups[g].Name, record.Name, sizeof record.Name);
    // An empty name ends the array: later groups are never reached.
    if (!groups[g].Name[0]) break;
    if (!Kpd_CountFits(file, record.CommandCount, sizeof(Pjl_CommandRecord))) continue;
    groups[g].Rows =
        static_cast<Row*>(std::calloc(static_cast<size_t>(record.CommandCount) + 1, sizeof(Row)));
    if (groups[g].Rows) ReadCommands(file, record, groups[g].Rows, textSize);
  }
  return groups;
}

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

void ReadModelKeys(Kpd_File* file, LPCSTR name, int slot) {
  Pjl_ValueTable table = {};
  if (!OpenValueTable(file, name, sizeof(Pjl_ModelKeyRecord), &table)) return;
  auto keys = std::make_shared<std::vector<Pjl_ModelKey>>();
  for (DWORD i = 0; i < table.RowCount; ++i) {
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
  std::lock_guard<std::mutex> lock(g_modelKeysLock);
  g_modelKeys[slot] = std::move(keys);
}

// The cipher key tables live in the device description; the first load of
// the templates also makes them available to the value ciphers.
void EnsureCipherKeys() {
  if (Crypt_HasKeyTables()) return;
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(Rdr_GetModuleInstance(), u"QUARTEND.KPD", path, MAX_PATH)) return;
  Kpd_File* file = Kpd_OpenFileW(path);
  if (!file) return;
  Crypt_LoadKeyTables(file);
  Kpd_CloseFile(file);
}

// ---- validity of a template file ----

bool Printable(const CHAR* text, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (static_cast<BYTE>(text[i]) < 0x20 || static_cast<BYTE>(text[i]) > 0x7E) return false;
  return true;
}

// A name field holds printable text, closed by a NUL inside the field;
// `empty` allows the empty name.
bool NameField(const CHAR* field, size_t size, bool empty) {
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
    for (size_t i = 1; i < list_.size(); ++i)
      if (uint64_t{list_[i - 1].first} + list_[i - 1].second > list_[i].first) return false;
    return true;
  }

 private:
  std::vector<std::pair<DWORD, DWORD>> list_;
};

bool CheckCommands(Kpd_File* file, const Pjl_GroupRecord& group, size_t textSize,
                   Stretches& stretches) {
  if (group.CommandCount == 0) return group.FirstCommand == 0;
  if (!Kpd_CountFits(file, group.CommandCount, sizeof(Pjl_CommandRecord))) return false;
  std::vector<CHAR> text(textSize);
  DWORD at = group.FirstCommand;
  for (DWORD i = 0; i < group.CommandCount; ++i) {
    Pjl_CommandRecord record = {};
    if (at == 0 || Kpd_ReadAt(file, &record, sizeof record, at) != sizeof record) return false;
    if (!NameField(record.Name, sizeof record.Name, false)) return false;
    if (record.TextLength < 2 || record.TextLength > textSize) return false;
    if (Kpd_ReadAt(file, text.data(), record.TextLength, record.Text) != record.TextLength)
      return false;
    if (text[record.TextLength - 1] != 0 || !Printable(text.data(), record.TextLength - 1))
      return false;
    stretches.Add(at, sizeof record);
    stretches.Add(record.Text, record.TextLength);
    at = record.Next;
  }
  return at == 0;
}

bool CheckCommandSection(Kpd_File* file, LPCSTR name, size_t textSize, Stretches& stretches) {
  Pjl_SectionDescriptor descriptor = {};
  const DWORD row = Pjl_FindTemplateSection(file, name);
  if (!OpenSection(file, name, &descriptor)) return false;
  const DWORD count = descriptor.GroupCount;
  if (count == 0 || count > PJL_MAX_GROUPS) return false;
  DWORD table[PJL_MAX_GROUPS] = {};
  if (Kpd_ReadAt(file, table, count * 4, descriptor.GroupTable) != count * 4) return false;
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

// The trailer the job's end writes: row "EndJob" of group "Trailer".
bool HasTrailer(Kpd_File* file) {
  auto* groups = ReadCommandSection<Pjl_CommandGroup, Pjl_CommandRow>(file, PJL_SECTION_END_COMMAND,
                                                                      PJL_TEXT_SIZE);
  bool found = false;
  for (Pjl_CommandGroup* g = groups; g && g->Name[0] && !found; ++g)
    for (Pjl_CommandRow* r = g->Rows; r && r->Name[0] && !found; ++r)
      found = std::strcmp(g->Name, "Trailer") == 0 && std::strcmp(r->Name, "EndJob") == 0;
  FreeSection(groups);
  return found;
}

bool DecimalField(const CHAR* field, size_t size) {
  const size_t length = strnlen(field, size);
  if (length == 0 || length >= size) return false;
  size_t i = field[0] == '-' ? 1 : 0;
  if (i == length) return false;
  for (; i < length; ++i)
    if (field[i] < '0' || field[i] > '9') return false;
  return true;
}

bool EncryptionRowOk(const Pjl_EncryptionRow& row) {
  return NameField(row.Name, sizeof row.Name, false) && DecimalField(row.Value, sizeof row.Value);
}

bool ModelKeyRowOk(const Pjl_ModelKeyRecord& row) {
  return NameField(row.Model, sizeof row.Model, false);
}

void SetTemplates(Rdr_Pdev* pdev, Pjl_PageCommandGroup* beginPage, Pjl_CommandGroup* start,
                  Pjl_CommandGroup* end) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  Rdr_SetSlot(pdev->pPjlBeginPage, live->pPjlBeginPage, beginPage);
  Rdr_SetSlot(pdev->pPjlStartCommand, live->pPjlStartCommand, start);
  Rdr_SetSlot(pdev->pPjlEndCommand, live->pPjlEndCommand, end);
}

}  // namespace

void Pjl_LoadCommandTemplates(Rdr_Pdev* pdev) {
  if (!pdev) return;
  EnsureCipherKeys();
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(Rdr_GetModuleInstance(), PJL_TEMPLATE_FILE, path, MAX_PATH)) {
    Pjl_FreeCommandTemplates(pdev);
    return;
  }
  Pjl_LoadCommandTemplatesFrom(pdev, path);
}

void Pjl_LoadCommandTemplatesFrom(Rdr_Pdev* pdev, LPCWSTR path) {
  if (!pdev) return;
  Pjl_FreeCommandTemplates(pdev);
  Kpd_File* file = path ? Kpd_OpenFileW(path) : nullptr;
  if (!file) return;
  auto* beginPage = ReadCommandSection<Pjl_PageCommandGroup, Pjl_PageCommandRow>(
      file, PJL_SECTION_BEGIN_PAGE, PJL_PAGE_TEXT_SIZE);
  auto* start = ReadCommandSection<Pjl_CommandGroup, Pjl_CommandRow>(
      file, PJL_SECTION_START_COMMAND, PJL_TEXT_SIZE);
  auto* end = ReadCommandSection<Pjl_CommandGroup, Pjl_CommandRow>(file, PJL_SECTION_END_COMMAND,
                                                                   PJL_TEXT_SIZE);
  SetTemplates(pdev, beginPage, start, end);
  Pjl_ReadEncryptionSection(file);
  ReadModelKeys(file, PJL_SECTION_AES_MODEL_KEYS, 0);
  ReadModelKeys(file, PJL_SECTION_DES_MODEL_KEYS, 1);
  Kpd_CloseFile(file);
}

DWORD Pjl_CheckTemplateFile(LPCWSTR path) {
  Kpd_File* file = path ? Kpd_OpenFileW(path) : nullptr;
  if (!file) return ERROR_FILE_NOT_FOUND;
  Stretches stretches;
  const bool valid =
      CheckCommandSection(file, PJL_SECTION_BEGIN_PAGE, PJL_PAGE_TEXT_SIZE, stretches) &&
      CheckCommandSection(file, PJL_SECTION_START_COMMAND, PJL_TEXT_SIZE, stretches) &&
      CheckCommandSection(file, PJL_SECTION_END_COMMAND, PJL_TEXT_SIZE, stretches) &&
      stretches.Disjoint() && HasTrailer(file) &&
      CheckValueRows<Pjl_EncryptionRow>(file, PJL_SECTION_ENCRYPTION, EncryptionRowOk) &&
      CheckValueRows<Pjl_ModelKeyRecord>(file, PJL_SECTION_AES_MODEL_KEYS, ModelKeyRowOk) &&
      CheckValueRows<Pjl_ModelKeyRecord>(file, PJL_SECTION_DES_MODEL_KEYS, ModelKeyRowOk);
  Kpd_CloseFile(file);
  return valid ? 0 : ERROR_FILE_CORRUPT;
}

DWORD Pjl_CheckCommandTemplates(void) {
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(Rdr_GetModuleInstance(), PJL_TEMPLATE_FILE, path, MAX_PATH))
    return ERROR_FILE_NOT_FOUND;
  return Pjl_CheckTemplateFile(path);
}

void Pjl_FreeCommandTemplates(Rdr_Pdev* pdev) {
  if (!pdev) return;
  FreeSection(Pjl_GetBeginPageTemplates(pdev));
  FreeSection(Pjl_GetStartCommandTemplates(pdev));
  FreeSection(Pjl_GetEndCommandTemplates(pdev));
  SetTemplates(pdev, static_cast<Pjl_PageCommandGroup*>(nullptr),
               static_cast<Pjl_CommandGroup*>(nullptr), static_cast<Pjl_CommandGroup*>(nullptr));
}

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

DWORD Pjl_FindKpdSection(LPCSTR name, Kpd_File* file) {
  return FindSection(file, name);
}

int Pjl_ReadSectionRow(Kpd_File* file, DWORD offset, Pjl_SectionRow* row) {
  if (!file || !row || offset == 0) return 0;
  return Kpd_ReadAt(file, row, sizeof *row, offset) == sizeof *row ? 1 : 0;
}

int Pjl_ReadSectionDescriptor(Kpd_File* file, DWORD offset, Pjl_SectionDescriptor* descriptor) {
  if (!file || !descriptor) return 0;
  return Kpd_ReadAt(file, descriptor, sizeof *descriptor, offset) == KPD_READ_ERROR ? 0 : 1;
}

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

void Pjl_ResetTemplateDefaults(void) {
  g_encKeyId = 1;
  g_modelId = 0;
  std::lock_guard<std::mutex> lock(g_modelKeysLock);
  g_modelKeys[0].reset();
  g_modelKeys[1].reset();
}
