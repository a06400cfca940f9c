// Filling display-string rows and texts from the device description file.
#include "common/disp_strings.h"

#include <cstring>

#include "common/keyword_index.h"
#include "platform/win_base.h"

namespace {

// Walks a section's entry chain in the device description file and copies entry texts into
// fixed-size wide-character buffers. Kpd_WalkEntryChain does the traversal and hands each entry to
// a visitor, whose context carries the destination: a key index over table rows, a single lookup,
// or a slot layout. The version page lines instead go to the shared buffer below, which stays
// empty until loaded and is overwritten by a later load.
WCHAR g_versionLines[CFG_VERSION_LINES][CFG_VERSION_LINE_CHARS];

// Copies at most capacity - 1 units of a terminated text and terminates.
void CopyCut(WCHAR* destination, size_t capacity, const WCHAR* source) {
  // Without this check, a capacity of 0 would still get a terminator written outside the
  // destination.
  if (capacity == 0) return;
  size_t n = 0;
  while (n + 1 < capacity && source[n]) {
    destination[n] = source[n];
    ++n;
  }
  destination[n] = 0;
}

// False covers a missing keyword reference, a failed read and an empty keyword alike, so callers
// can skip the entry on one test.
bool ReadEntryKeyword(Kpd_File* file, const Kpd_OptionEntry& entry,
                      CHAR (&keyword)[KPD_STRINGA_SIZE]) {
  keyword[0] = 0;
  return entry.Keyword != 0 && Kpd_ReadStringA(file, entry.Keyword, keyword) && keyword[0] != 0;
}

bool ReadEntryText(Kpd_File* file, const Kpd_OptionEntry& entry, WCHAR (&text)[KPD_STRINGW_CHARS]) {
  text[0] = 0;
  return entry.DisplayText != 0 && Kpd_ReadStringW(file, entry.DisplayText, text);
}

// The rows of a display-string table by key: an entry fills the first row
// whose key equals its keyword.
using RowIndex = Kpd_KeywordIndex<Cfg_DispStringRow*>;

bool FillTableRow(Kpd_File* file, const Kpd_OptionEntry& entry, void* context) {
  const auto* index = static_cast<const RowIndex*>(context);
  CHAR keyword[KPD_STRINGA_SIZE];
  if (!ReadEntryKeyword(file, entry, keyword)) return true;
  Cfg_DispStringRow* row = index->First(keyword, nullptr);
  if (!row) return true;
  WCHAR text[KPD_STRINGW_CHARS];
  // When the text can't be read the row keeps what it had, so a text filled from an earlier
  // section survives.
  if (ReadEntryText(file, entry, text)) CopyCut(row->Text, CFG_DISP_TEXT_CHARS, text);
  return true;
}

struct SingleLookup {
  LPCSTR key;
  LPWSTR text;
  int found;
};

bool FindSingle(Kpd_File* file, const Kpd_OptionEntry& entry, void* context) {
  auto* lookup = static_cast<SingleLookup*>(context);
  CHAR keyword[KPD_STRINGA_SIZE];
  if (!ReadEntryKeyword(file, entry, keyword) || !Kpd_KeywordEquals(keyword, lookup->key))
    return true;
  WCHAR text[KPD_STRINGW_CHARS];
  // A matching key with no readable text still counts as found; the caller gets an empty string.
  if (!ReadEntryText(file, entry, text)) text[0] = 0;
  CopyCut(lookup->text, CFG_SINGLE_TEXT_CHARS, text);
  lookup->found = 1;
  // Stopping here makes the first matching entry win over later duplicates.
  return false;
}

struct EntryTexts {
  BYTE* base;
  // In bytes, not characters, so slots can sit inside larger records: with stride 200, entry 3
  // goes to base + 600.
  size_t stride;
  size_t slotChars;
  size_t slotCount;
  size_t index;
};

bool CopyEntryText(Kpd_File* file, const Kpd_OptionEntry& entry, void* context) {
  auto* job = static_cast<EntryTexts*>(context);
  // The index advances before the text is read, so an entry without text leaves its slot untouched
  // and later entries keep their positions.
  size_t i = job->index++;
  // With stride 0 there is just one slot, so slotCount is not consulted.
  if (job->stride != 0 && i >= job->slotCount) return false;
  WCHAR text[KPD_STRINGW_CHARS];
  if (!ReadEntryText(file, entry, text)) return true;
  WCHAR* slot = reinterpret_cast<WCHAR*>(job->base + i * job->stride);
  CopyCut(slot, job->slotChars, text);
  return true;
}

bool CopyVersionLine(Kpd_File* file, const Kpd_OptionEntry& entry, void*) {
  CHAR keyword[KPD_STRINGA_SIZE];
  if (!ReadEntryKeyword(file, entry, keyword)) return true;
  static const char* const kPrefixes[CFG_VERSION_LINES] = {"Copyright1", "Copyright2",
                                                           "Copyright3"};
  for (int line = 0; line < CFG_VERSION_LINES; ++line) {
    CHAR head[11];
    Kpd_CopyField(head, keyword, 10);
    if (!Kpd_KeywordEquals(head, kPrefixes[line])) continue;
    WCHAR text[KPD_STRINGW_CHARS];
    if (!ReadEntryText(file, entry, text)) text[0] = 0;
    // Clears the whole line first, so a shorter text leaves no tail of the old one. A later entry
    // for the same line replaces an earlier one.
    std::memset(g_versionLines[line], 0, sizeof g_versionLines[line]);
    CopyCut(g_versionLines[line], CFG_VERSION_LINE_CHARS, text);
    break;
  }
  return true;
}

}  // namespace

int Kpd_WalkEntryChain(Kpd_File* file, LPCSTR sectionName, Kpd_EntryVisitor visit, void* context) {
  if (!file || !sectionName || !visit) return 0;
  DWORD at = Kpd_FindSection(file, sectionName);
  Kpd_SectionHeader header = {};
  Kpd_Descriptor descriptor = {};
  if (at == 0 || !Kpd_ReadSectionHeader(file, at, &header) ||
      !Kpd_ReadDescriptor(file, at + KPD_SECTION_HEADER_SIZE, &descriptor))
    return 0;
  int64_t count = descriptor.Count;
  // A chain that loops back on itself is cut by the count; a count the file
  // cannot hold is cut to what it can.
  if (!Kpd_CountFits(file, count, sizeof(Kpd_OptionEntry)))
    count = file->ImageSize ? file->ImageSize / sizeof(Kpd_OptionEntry) : 0;
  DWORD offset = header.FirstEntry;
  for (int64_t i = 0; i < count && offset != 0; ++i) {
    Kpd_OptionEntry entry = {};
    // An unreadable record or a visitor returning false ends the walk early, yet the result is
    // still 1: it reports that the section was found, not that every entry was visited.
    if (!Kpd_ReadRecord(file, offset, &entry)) break;
    if (!visit(file, entry, context)) break;
    offset = entry.Next;
  }
  return 1;
}

int Kpd_LoadDispStringTable(Kpd_File* file, LPCSTR sectionName, Cfg_DispStringRow* table) {
  if (!table) return 0;
  RowIndex index;
  // The closing row with an empty key is what ends this loop; a table without it would be read
  // past its end.
  for (Cfg_DispStringRow* row = table; row->Key[0] != 0; ++row)
    index.Add(row->Key, CFG_DISP_KEY_BYTES, row);
  index.Seal();
  return Kpd_WalkEntryChain(file, sectionName, FillTableRow, &index);
}

int Kpd_GetDispString(Kpd_File* file, LPCSTR sectionName, LPCSTR key, LPWSTR text, int reserved) {
  (void)reserved;
  if (!file || !key || !text) return 0;
  SingleLookup lookup{key, text, 0};
  Kpd_WalkEntryChain(file, sectionName, FindSingle, &lookup);
  // The walk's own result can't serve here, since it is 1 even when the section lacks the key.
  return lookup.found;
}

int Kpd_LoadEntryTexts(Kpd_File* file, LPCSTR sectionName, WCHAR* base, size_t strideBytes,
                       size_t slotChars, size_t slotCount) {
  if (!base || slotChars == 0) return 0;
  EntryTexts job{reinterpret_cast<BYTE*>(base), strideBytes, slotChars, slotCount, 0};
  return Kpd_WalkEntryChain(file, sectionName, CopyEntryText, &job);
}

void Kpd_LoadVersionDialogTexts(Kpd_File* file) {
  Kpd_WalkEntryChain(file, "Dlg_VersionInfo", CopyVersionLine, nullptr);
}

const WCHAR* Kpd_GetVersionDialogText(int line) {
  // The pointer refers to the shared buffer, so a later load or clear changes the text the caller
  // sees.
  return (line >= 0 && line < CFG_VERSION_LINES) ? g_versionLines[line] : nullptr;
}

void Kpd_ClearVersionDialogTexts(void) {
  std::memset(g_versionLines, 0, sizeof g_versionLines);
}
