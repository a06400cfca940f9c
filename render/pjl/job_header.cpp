/*
 * Builds the text that opens and closes a print job and sends it to the job's output. The header
 * fixes one state for the job, then walks the template groups in their stored order, handing each
 * to an embedded slot or to a catalogue item. Items write rows by name through Pjl_WriteGroupRow,
 * which ends in Pjl_WriteTemplateLine, where a text is unescaped, its placeholders expanded and
 * the line written. The device record must hold its templates before either walk starts. The slot
 * table is shared by the whole process; the rest hangs off the record or the state.
 */
#include "render/pjl/job_header.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "common/crypt/wiped_buffer.h"
#include "common/custom_paper.h"
#include "render/device/output_sink.h"
#include "render/pjl/placeholder.h"
#include "render/pjl/value_encryption.h"

namespace {

constexpr char kOpening[] = "%s{";
constexpr char kEmbedded[] = "Embeded";
constexpr size_t kEmbeddedLength = sizeof kEmbedded - 1;
constexpr DWORD kSecurePrint = 3;
// Device papers keep at most this many characters of their name in the list.
constexpr int kDevicePaperNameChars = 18;

// Slots without an initializer start null, which RunEmbedded treats as nothing to do.
std::atomic<Pjl_EmbeddedHandler> g_embedded[PJL_EMBEDDED_SLOTS] = {Pjl_WriteEmbeddedItem,
                                                                   Pjl_WriteEmbeddedItems};

// "/OMIT" after the quoted text: the first "/" from the closing quote on
// must begin the marker.
bool IsOmitLine(const char* text, size_t quotedEnd) {
  const char* slash = std::strchr(text + quotedEnd, '/');
  return slash && std::strncmp(slash, PJL_OMIT_MARKER, sizeof PJL_OMIT_MARKER - 1) == 0;
}

const char* PresetName(BYTE colorMatch) {
  switch (colorMatch) {
    case 2:
      return "Color_Photo";
    case 3:
      return "Color_Presen";
    case 9:
      return "Color_Disable";
    default:
      return "Color_Auto";
  }
}

}  // namespace

const Rdr_ColorSettingItem* Pjl_FindColorPreset(Rdr_Pdev* pdev, BYTE colorMatch) {
  if (!pdev) return nullptr;
  const auto* commands =
      static_cast<const Rdr_ColorSettingCommand*>(Rdr_LiveOf(pdev)->pColorCommands);
  if (!commands) return nullptr;
  const char* name = PresetName(colorMatch);
  // The preset list ends at an entry with an empty name.
  for (const Rdr_ColorSettingCommand* command = commands; command->Name[0]; ++command)
    if (std::strcmp(command->Name, name) == 0) return command->Items;
  return nullptr;
}

namespace {

// The number behind the first underscore picks the slot: "Embeded_2" gives 2, so slot 1. A name
// without digits there gives 0, so slot -1, and is skipped like a number above the slot count.
void RunEmbedded(Rdr_Pdev* pdev, const char* name, DWORD groupIndex) {
  const char* underscore = std::strchr(name, '_');
  if (!underscore) return;
  unsigned long number = std::strtoul(underscore + 1, nullptr, 10);
  int slot = static_cast<int>(number & 0xFF) - 1;
  if (slot < 0 || slot >= PJL_EMBEDDED_SLOTS) return;
  // Loaded once, so that a handler exchanged meanwhile cannot turn null between the test and the
  // call.
  Pjl_EmbeddedHandler handler = g_embedded[slot].load();
  if (handler) handler(pdev, groupIndex);
}

}  // namespace

Pjl_EmbeddedHandler Pjl_SetEmbeddedHandler(int slot, Pjl_EmbeddedHandler handler) {
  if (slot < 0 || slot >= PJL_EMBEDDED_SLOTS) return nullptr;
  return g_embedded[slot].exchange(handler);
}

// The line is put together in memory and written in one call, so a failed expansion sends nothing
// rather than half a line. For AB=%s{x} with CR LF behind it and the value 12, the loop copies 3
// bytes, then the 2 of the value, and the tail adds 2: 7 bytes go out.
int Pjl_WriteTemplateLine(Rdr_Pdev* pdev, LPCSTR text) {
  if (!text) return 0;
  if (!text[0]) return 1;
  // The spare zero byte keeps the text closed for the strncmp and strchr calls below, even when it
  // fills the capacity.
  std::vector<char> unescaped(PJL_VALUE_CAPACITY + 1, 0);
  // A value, and the line it goes into, may carry a password in the clear.
  Crypt_WipedBuffer<char> value(PJL_VALUE_CAPACITY);
  Crypt_WipedBuffer<char> line(PJL_LINE_SIZE);
  size_t quotedEnd = 0;
  size_t n = Pjl_UnescapeTemplate(text, unescaped.data(), PJL_VALUE_CAPACITY, &quotedEnd);
  // quotedEnd is a position in the raw text, so the marker is sought there and not in the
  // unescaped copy.
  bool omit = IsOmitLine(text, quotedEnd);

  size_t used = 0;
  bool counted = false;
  const int mode = Pjl_GetEncryptionMode(Rdr_GetConfig());
  size_t at = 0;
  while (at < n) {
    const char* percent = static_cast<const char*>(std::memchr(unescaped.data() + at, '%', n - at));
    // A percent sign that opens no placeholder ends the loop, and the tail copy sends the rest as
    // it stands; the "%-12345X" of the universal exit passes this way.
    if (!percent || std::strncmp(percent, kOpening, sizeof kOpening - 1) != 0) break;
    size_t literal = static_cast<size_t>(percent - (unescaped.data() + at));
    // used never exceeds PJL_LINE_SIZE, so the subtraction cannot wrap.
    if (literal > PJL_LINE_SIZE - used) return 0;
    std::memcpy(line.data() + used, unescaped.data() + at, literal);
    used += literal;

    value.Wipe();
    DWORD length = 0;
    BYTE cipher = 0;
    int result =
        Pjl_ExpandPlaceholder(pdev, percent, value.data(), PJL_VALUE_CAPACITY, &length, &cipher);
    if (result == 0) return 0;
    // The first empty value drops the whole line, including text already gathered.
    if (omit && length == 0) return result;
    if (length > PJL_LINE_SIZE - used) return 0;
    std::memcpy(line.data() + used, value.data(), length);
    used += length;
    // A raw ciphertext may hold zero bytes: such a line goes out by count.
    if (cipher != PJL_CIPHER_FIELD_NONE && mode == PJL_CIPHER_DES) counted = true;
    const char* close = std::strchr(percent, '}');
    if (!close) return 0;
    // The closing brace is sought in the template, not in the value, so a brace inside a value
    // does no harm.
    at = static_cast<size_t>(close + 1 - unescaped.data());
  }
  if (at < n) {
    size_t literal = n - at;
    if (literal > PJL_LINE_SIZE - used) return 0;
    std::memcpy(line.data() + used, unescaped.data() + at, literal);
    used += literal;
  }
  // Plain lines stop at their first zero byte; the bound matters because a full buffer has no
  // terminator.
  DWORD count = counted ? static_cast<DWORD>(used) : static_cast<DWORD>(strnlen(line.data(), used));
  if (count == 0) return 1;
  return Rdr_WriteOutput(pdev, line.data(), count) ? 1 : 0;
}

DWORD Pjl_FindTemplateItem(const Pjl_CommandRow* rows, LPCSTR name) {
  DWORD i = 0;
  if (!rows) return 0;
  for (; rows[i].Name[0]; ++i)
    if (name && std::strcmp(rows[i].Name, name) == 0) return i;
  return i;
}

DWORD Pjl_FindColorPresetItem(const Rdr_ColorSettingItem* rows, LPCSTR name) {
  DWORD i = 0;
  if (!rows) return 0;
  for (; rows[i].Name[0]; ++i)
    if (name && std::strcmp(rows[i].Name, name) == 0) return i;
  return i;
}

// A missing name yields the index of the empty end row, so the lookup result can be indexed at
// once and tested by its name.
int Pjl_WriteGroupRow(Rdr_Pdev* pdev, const Pjl_CommandGroup* group, LPCSTR name) {
  if (!group || !group->Rows) return 1;
  const Pjl_CommandRow& row = group->Rows[Pjl_FindTemplateItem(group->Rows, name)];
  if (!row.Name[0]) return 1;
  return Pjl_WriteTemplateLine(pdev, row.Text);
}

// Each call appends again, so it belongs once to a job. With 3 user and 2 device entries and 4
// registered papers, slots 5 to 8 are filled, room permitting, and the device count becomes 6.
void Pjl_AppendDeviceCustomPapers(Rdr_Pdev* pdev) {
  if (!pdev) return;
  HANDLE printer = static_cast<HANDLE>(pdev->hPrinter);
  if (!printer) return;
  auto block = std::make_unique<Cfg_DevicePaperData>();
  if (!Cfg_ReadDevicePaperData(printer, block.get())) return;
  int rows = Cfg_DevicePaperCount(block.get());
  if (rows < 1) return;
  auto* list = reinterpret_cast<Cfg_CustomPaperData*>(pdev->CustomPaperData);
  int users = 0;
  int devices = 0;
  Cfg_CustomPaperCounts(list, &users, &devices);
  int next = users + devices;
  int appended = 0;
  for (int r = 0; r < rows && next < CFG_CUSTOM_PAPER_ENTRIES; ++r, ++next, ++appended) {
    const Cfg_DevicePaperRow& row = block->Rows[r];
    Cfg_CustomPaperEntry& entry = list->Entries[next];
    std::memset(&entry, 0, sizeof entry);
    Cfg_DevicePaperName(&row, entry.szName, kDevicePaperNameChars);
    // Sizes are scaled by 100, so 2100 is stored as 210000, and the imageable area is the full
    // sheet.
    entry.nWidth = row.nWidth * 100;
    entry.nLength = row.nLength * 100;
    entry.nImageableLeft = 0;
    entry.nImageableTop = 0;
    entry.nImageableRight = row.nWidth * 100;
    entry.nImageableBottom = row.nLength * 100;
    entry.wPaperId = row.wPaperId;
  }
  list->nUserCount = static_cast<SHORT>(users);
  list->nDeviceCount = static_cast<SHORT>(devices + appended);
}

void Pjl_InitHeaderState(Rdr_Pdev* pdev, Pjl_HeaderState* state) {
  *state = {};
  Udc_WorkDevMode* settings = Rdr_GetSettings(pdev);
  state->Config = Rdr_GetConfig();
  state->OptionList = Rdr_GetDeviceOptionList();
  state->Settings = &settings->DevMode.oemPrivate;
  state->OptionBlock = &settings->DevSettings.OptionBlock;
  // Needs Settings, so it must follow that assignment.
  state->ColorPresetRows = Pjl_FindColorPreset(pdev, state->Settings->nColorMatch);
  state->HidePasswords =
      state->Config && state->Config->HardSecurityMode && state->OptionBlock->nHardSecurity != 0;
}

// The output method and the paper list are settled before the walk, because item handlers read the
// same settings and record.
void Pjl_WriteJobHeader(Rdr_Pdev* pdev) {
  if (!pdev) return;
  Pjl_HeaderState state;
  Pjl_InitHeaderState(pdev, &state);
  if (state.Config && Cfg_IsFixSecurePrintActive(state.Config, state.OptionBlock, state.OptionList,
                                                 static_cast<HANDLE>(pdev->hPrinter)))
    state.Settings->nOutputMethod = kSecurePrint;
  Pjl_AppendDeviceCustomPapers(pdev);

  const Pjl_CommandGroup* groups = Pjl_GetStartCommandTemplates(pdev);
  if (!groups) return;
  for (DWORD g = 0; groups[g].Name[0]; ++g) {
    state.GroupIndex = g;
    state.Group = &groups[g];
    if (std::strncmp(groups[g].Name, kEmbedded, kEmbeddedLength) == 0) {
      RunEmbedded(pdev, groups[g].Name, g);
      continue;
    }
    const Pjl_HeaderItem* item = Pjl_FindHeaderItem(groups[g].Name);
    // A group unknown to the catalogue is passed over without an error.
    if (item && item->Handler) item->Handler(pdev, &state);
  }
}

void Pjl_WriteJobTrailer(Rdr_Pdev* pdev) {
  const Pjl_CommandGroup* groups = Pjl_GetEndCommandTemplates(pdev);
  bool ended = false;
  for (const Pjl_CommandGroup* group = groups; group && group->Name[0]; ++group) {
    if (std::strcmp(group->Name, "Trailer") != 0 || !group->Rows) continue;
    // Tested here because Pjl_WriteGroupRow answers 1 for a missing row too, which would hide a
    // trailer without its end.
    if (!group->Rows[Pjl_FindTemplateItem(group->Rows, "EndJob")].Name[0]) continue;
    Pjl_WriteGroupRow(pdev, group, "EndJob");
    ended = true;
  }
  // A job without its end is never taken for printed.
  if (!ended) Rdr_StopOutput(pdev, ERROR_FILE_CORRUPT);
}
