/*
 * Builds the list of papers a printer offers and answers questions about single papers: name,
 * extent, margins, alias and the paper printed on. The list has a fixed order: the model's rows,
 * the custom papers, the device's own papers, then the server forms. CollectEntries builds it
 * afresh for each list query, so an index holds only while the configuration, settings and printer
 * data stay the same. The output-paper functions first resolve the output code to a paper id and
 * then take the size from the model row or from the OEMDEV.
 */
#include "common/paper_lookup.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/custom_paper.h"
#include "platform/win_base.h"

namespace {

// Compares a zero-terminated text with a field of at most bSize characters that may lack a
// terminator. Only A to Z are folded, so the result does not depend on the locale.
bool EqualsNoCase(LPCSTR a, LPCSTR b, size_t bSize) {
  size_t i = 0;
  for (; i < bSize && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    // If a is the shorter text, its terminator differs from y here, so a is never read past its
    // end.
    if (x != y) return false;
  }
  // Both must end together: "A4R" does not match a field holding "A4".
  return a[i] == 0;
}

// Cuts the source to fit and always terminates, so chars must be at least 1. sourceChars bounds
// the reading of fixed fields that may have no terminator.
void CopyWide(WCHAR* destination, size_t chars, LPCWSTR source, size_t sourceChars) {
  size_t i = 0;
  for (; i + 1 < chars && i < sourceChars && source[i]; ++i) destination[i] = source[i];
  destination[i] = 0;
}

// The narrow counterpart also accepts a null destination, which lets DMode_GetOutPaperInfo pass
// its optional outputs straight through.
void CopyNarrow(CHAR* destination, size_t size, LPCSTR source, size_t sourceSize) {
  if (!destination || size == 0) return;
  size_t i = 0;
  for (; i + 1 < size && i < sourceSize && source[i]; ++i) destination[i] = source[i];
  destination[i] = 0;
}

// Thousandths of a millimetre to tenths, rounded.
LONG ThousandthsToTenths(LONG value) {
  // 210,049 becomes 2100 and 210,050 becomes 2101. The 64-bit sum keeps the + 50 from overflowing
  // near the top of the LONG range.
  return static_cast<LONG>((int64_t{value} + 50) / 100);
}

// An explicit handle wins over the one stored in the OEMDEV. With neither the result is null, and
// the list then holds the model rows only.
HANDLE PrinterOf(const OEMDEV* oemdev, HANDLE printer) {
  if (printer) return printer;
  if (oemdev && oemdev->hPrinter)
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(oemdev->hPrinter));
  return nullptr;
}

// Fills all four values even without a configuration, so callers never read unset margins.
void ConfigMargins(const Cfg_DeviceConfig* config, LONG margins[4]) {
  for (int i = 0; i < 4; ++i) margins[i] = config ? config->UserPaperMargins[i] : 0;
}

// The table ends at the first row with an empty keyword. CollectEntries stops by the same rule;
// the two must agree, because this count is also the list index of the first custom paper.
int ModelRowCount(const Cfg_DeviceConfig* config) {
  int count = 0;
  if (config && config->PaperSize)
    for (const Cfg_PaperSizeRow* row = config->PaperSize; row->Head.Keyword[0]; ++row) ++count;
  return count;
}

// Converts one stored custom paper to the list's unit, tenths of a millimetre. Its margins are the
// model's common ones, since the entry brings none.
void AddCustomEntry(std::vector<DMode_PaperEntry>& out, const Cfg_DeviceConfig* config,
                    const Cfg_CustomPaperEntry& source, bool names) {
  DMode_PaperEntry entry{};
  entry.PaperId = source.wPaperId;
  if (names) CopyWide(entry.Name, 64, source.szName, CFG_CUSTOM_PAPER_NAME_CHARS);
  entry.Width = ThousandthsToTenths(source.nWidth);
  entry.Length = ThousandthsToTenths(source.nLength);
  ConfigMargins(config, entry.Margins);
  out.push_back(entry);
}

// The entries of the list in their order; without `names` their names are
// left empty (for the callers that want only the ids or the count).
void CollectEntries(const Cfg_DeviceConfig* config, const OEMDEV* oemdev,
                    const DMode_DeviceSettings* settings, HANDLE printer,
                    std::vector<DMode_PaperEntry>& out, bool names) {
  // Reserves room for the model rows only; the vector grows by itself for the papers read from the
  // printer.
  out.reserve(static_cast<size_t>(ModelRowCount(config)));
  if (config && config->PaperSize) {
    for (const Cfg_PaperSizeRow* row = config->PaperSize; row->Head.Keyword[0]; ++row) {
      DMode_PaperEntry entry{};
      entry.PaperId = row->Head.Value;
      if (names) CopyWide(entry.Name, 64, row->DisplayName[0], 48);
      entry.Width = static_cast<LONG>(row->Width);
      entry.Length = static_cast<LONG>(row->Length);
      // The model's user-defined row takes its size from the current settings, so the list shows
      // what the user entered, not the table's value.
      if (entry.PaperId == CFG_PAPER_ID_USER && oemdev) {
        entry.Width = oemdev->sizInUserDefPaperMM.cx;
        entry.Length = oemdev->sizInUserDefPaperMM.cy;
      }
      for (int i = 0; i < 4; ++i) entry.Margins[i] = static_cast<LONG>(row->Margins[i]);
      out.push_back(entry);
    }
  }
  HANDLE handle = PrinterOf(oemdev, printer);
  // Everything below is read from the printer, so without a handle or a configuration the list
  // ends with the model rows.
  if (!handle || !config) return;

  Cfg_CustomPaperData data;
  Cfg_ReadCustomPaperData(handle, &data);  // a failed read leaves the all-zero record
  int n = 0, m = 0;
  Cfg_CustomPaperCounts(&data, &n, &m);
  // The record holds n custom papers followed by m further ones. The first n are listed for every
  // model; the others only in the mode tested below.
  for (int i = 0; i < n; ++i) AddCustomEntry(out, config, data.Entries[i], names);
  if (config->SetCustomPaper_Device) {
    // In mode 2 the device's papers are the m entries behind the custom ones in the same record.
    // In the other modes they come from a separate block, and if that cannot be read the list
    // simply goes on without them.
    if (config->DeviceCustomPaperDlgOpen == 2) {
      for (int i = n; i < n + m; ++i) AddCustomEntry(out, config, data.Entries[i], names);
    } else {
      Cfg_DevicePaperData block;
      if (Cfg_ReadDevicePaperData(handle, &block)) {
        int rows = Cfg_DevicePaperCount(&block);
        for (int i = 0; i < rows; ++i) {
          DMode_PaperEntry entry{};
          entry.PaperId = block.Rows[i].wPaperId;
          if (names) Cfg_DevicePaperName(&block.Rows[i], entry.Name, 63);
          // These sizes are stored without conversion, unlike those of the custom papers and
          // forms.
          entry.Width = block.Rows[i].nWidth;
          entry.Length = block.Rows[i].nLength;
          ConfigMargins(config, entry.Margins);
          out.push_back(entry);
        }
      }
    }
  }
  if (settings && settings->OptionBlock.nUseServerForms != 0) {
    Cfg_FormList forms;
    if (Cfg_ReadFormList(handle, &forms)) {
      for (DWORD i = 0; i < forms.Count; ++i) {
        const FORM_INFO_1W& form = forms.Forms[i];
        // Forms that do not fit are left out but still use up their number: if forms 0 and 2 fit,
        // their ids are the base plus 1 and the base plus 3. An id thus gives the form's place in
        // the printer's full form list, not in this one.
        if (!Cfg_FormFits(config, &data, &form, nullptr)) continue;
        DMode_PaperEntry entry{};
        entry.PaperId = CFG_PAPER_ID_FORM_BASE + static_cast<int>(i) + 1;
        if (names) CopyWide(entry.Name, 64, form.pName, 64);
        entry.Width = ThousandthsToTenths(form.Size.cx);
        entry.Length = ThousandthsToTenths(form.Size.cy);
        ConfigMargins(config, entry.Margins);
        out.push_back(entry);
      }
      Cfg_FreeFormList(&forms);
    }
  }
}

// Each call reads the printer's data again. Passing false for `names` leaves out the name copying
// only; order and count stay the same, so indexes from both kinds of call agree.
std::vector<DMode_PaperEntry> Entries(const Cfg_DeviceConfig* config, const OEMDEV* oemdev,
                                      const DMode_DeviceSettings* settings, HANDLE printer,
                                      bool names = true) {
  std::vector<DMode_PaperEntry> entries;
  CollectEntries(config, oemdev, settings, printer, entries, names);
  return entries;
}

}  // namespace

// A single range covers the custom and the device papers, both ends included.
bool Cfg_IsCustomPaperId(int paperId) {
  return paperId >= CFG_PAPER_ID_CUSTOM_FIRST && paperId <= CFG_PAPER_ID_DEVICE_LAST;
}
// Tests the base bits rather than a range, since CollectEntries makes form ids by adding the
// form's number to the base.
bool Cfg_IsFormPaperId(int paperId) {
  return (paperId & CFG_PAPER_ID_FORM_BASE) != 0;
}
// For these ids DMode_GetOutPaperExtent takes the size from the OEMDEV and not from a model row.
bool Cfg_IsUserDefinedPaperId(int paperId) {
  return paperId == CFG_PAPER_ID_USER || Cfg_IsCustomPaperId(paperId) || Cfg_IsFormPaperId(paperId);
}

// The first row with the id wins. The result points into the configuration's table, so it lives as
// long as that table and must not be freed.
const Cfg_PaperSizeRow* Cfg_FindPaperSize(const Cfg_DeviceConfig* config, int paperId) {
  if (!config || !config->PaperSize) return nullptr;
  for (const Cfg_PaperSizeRow* row = config->PaperSize; row->Head.Keyword[0]; ++row)
    if (row->Head.Value == paperId) return row;
  return nullptr;
}

LPCSTR Cfg_GetPaperSizeName(const Cfg_DeviceConfig* config, int paperId) {
  const Cfg_PaperSizeRow* row = Cfg_FindPaperSize(config, paperId);
  return row ? row->Head.Keyword : nullptr;
}

LPCSTR Cfg_GetOutPaperSizeName(const Cfg_DeviceConfig* config, int value) {
  if (!config || !config->OutPaperSize) return nullptr;
  // The first row with the value decides: if its RowSize is 0 the answer is null, even if a later
  // row has the same value.
  for (const Cfg_OutPaperSizeRow* row = config->OutPaperSize; row->Head.Keyword[0]; ++row)
    if (row->Head.Value == value) return row->Head.RowSize != 0 ? row->Head.Keyword : nullptr;
  return nullptr;
}

// Searches against the direction of the table: the result is the row that names this paper in its
// AliasKeyword, not a paper named by this paper's own row. Ids without a fixed model size stand
// for themselves. 0 means that the paper is unknown or that no row refers to it.
int Cfg_ResolvePaperAlias(int paperId, const Cfg_DeviceConfig* config) {
  if (Cfg_IsUserDefinedPaperId(paperId)) return paperId;
  const Cfg_PaperSizeRow* found = Cfg_FindPaperSize(config, paperId);
  if (!found) return 0;
  for (const Cfg_PaperSizeRow* row = config->PaperSize; row->Head.Keyword[0]; ++row)
    if (row->AliasFlag != 0 &&
        EqualsNoCase(row->AliasKeyword, found->Head.Keyword, CFG_KEYWORD_SIZE))
      return row->Head.Value;
  return 0;
}

// Turns an output code into a paper id. Codes that refer to the document yield paperId; a code
// without a case of its own is already a paper id and passes through.
int Cfg_ResolveOutPaperSize(const Cfg_DeviceConfig* config, int paperId, int outCode,
                            int profileIndex, int profilePaper) {
  switch (outCode) {
    case CFG_OUT_PAPER_AS_DOCUMENT:
    case CFG_OUT_PAPER_AS_DOCUMENT2:
      return paperId;
    case CFG_OUT_PAPER_ALIAS: {
      // A paper without an alias is printed on itself, so the 0 answer is not handed on.
      int alias = Cfg_ResolvePaperAlias(paperId, config);
      return alias != 0 ? alias : paperId;
    }
    case CFG_OUT_PAPER_PROFILE:
      // Index 0 stands for no profile, which leaves the document's paper in use.
      if (profileIndex == 0) return paperId;
      // A user-defined profile paper is reported as the first custom id, which makes
      // DMode_GetOutPaperExtent read sizServerPaper and not the document's user-defined size.
      return profilePaper == CFG_PAPER_ID_USER ? CFG_PAPER_ID_CUSTOM_FIRST : profilePaper;
    default:
      return outCode;
  }
}

int DMode_GetOutPaperSize(const Cfg_DeviceConfig* config, const OEMDEV* oemdev) {
  if (!oemdev) return 0;
  return Cfg_ResolveOutPaperSize(config, oemdev->nPaperSize, oemdev->nOutPaperSize,
                                 oemdev->InTrayPPFValue.nPPFIndex,
                                 oemdev->InTrayPPFValue.nPPFPaper);
}

// Works with two values: `a` is the resolved paper and `c` the code as set. Comparing them tells
// whether the output paper was chosen directly or derived from the document or a profile. On FALSE
// width and length are left untouched.
BOOL DMode_GetOutPaperExtent(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, LONG* width,
                             LONG* length) {
  if (!oemdev) return FALSE;
  const int a = DMode_GetOutPaperSize(config, oemdev);
  const int c = oemdev->nOutPaperSize;
  LONG w = 0, l = 0;
  if (a == CFG_PAPER_ID_USER) {
    // The output's own user-defined size applies only when the output was set to user-defined
    // itself; otherwise the document's size does.
    const OemDev_Size16& size =
        c == CFG_PAPER_ID_USER ? oemdev->sizOutUserDefPaperMM : oemdev->sizInUserDefPaperMM;
    w = size.cx;
    l = size.cy;
  } else if (!Cfg_IsUserDefinedPaperId(a)) {
    // A model paper gets its size straight from its row and skips the alias step below, as an
    // alias found in the table has a row with its own size.
    const Cfg_PaperSizeRow* row = Cfg_FindPaperSize(config, a);
    if (!row) return FALSE;
    if (width) *width = static_cast<LONG>(row->Width);
    if (length) *length = static_cast<LONG>(row->Length);
    return TRUE;
  } else {
    // A directly chosen custom paper or form has its size in sizOutPaper, a derived one in
    // sizServerPaper.
    const OemDev_Size16& size = a == c ? oemdev->sizOutPaper : oemdev->sizServerPaper;
    w = size.cx;
    l = size.cy;
  }
  // Cfg_ResolvePaperAlias returns user-defined papers unchanged, so their double sheet is worked
  // out here: 1000 by 1500 becomes 1500 wide and 2000 long.
  if (c == CFG_OUT_PAPER_ALIAS) {
    if (width) *width = l;
    if (length) *length = 2 * w;
  } else {
    if (width) *width = w;
    if (length) *length = l;
  }
  return TRUE;
}

namespace {

// Copies everything but the size from a model row; both paths of DMode_GetOutPaperInfo set the
// size themselves.
void FillRowLayout(Cfg_PaperDescriptor* descriptor, const Cfg_PaperSizeRow* row) {
  if (!descriptor) return;
  for (int i = 0; i < 4; ++i) descriptor->Margins[i] = row->Margins[i];
  // The layout is copied as one block, so a change to either array must stop the build here.
  static_assert(sizeof(row->ResolutionMargins) == sizeof(descriptor->Layout));
  std::memcpy(descriptor->Layout, row->ResolutionMargins, sizeof(descriptor->Layout));
  // Tail holds the four BlockC values first, then the three flags in elements 4 to 6.
  for (int i = 0; i < 4; ++i) descriptor->Tail[i] = row->BlockC[i];
  descriptor->Tail[4] = row->MarginFlag;
  descriptor->Tail[5] = row->ResolutionMarginFlag;
  descriptor->Tail[6] = row->BlockCFlag;
}

bool HasComma(LPCSTR text, size_t size) {
  for (size_t i = 0; i < size && text[i]; ++i)
    if (text[i] == ',') return true;
  return false;
}

}  // namespace

// Describes the sheet that goes with paperId and returns 1, or 0 if there is none. Each output is
// optional and is cleared first, so a 0 result leaves zeros and empty texts behind.
int DMode_GetOutPaperInfo(Cfg_PaperDescriptor* descriptor, const Cfg_DeviceConfig* config,
                          int paperId, int outputFlag, const OEMDEV* oemdev, CHAR* rowName,
                          int* paperIdOut, CHAR* text) {
  if (descriptor) std::memset(descriptor, 0, sizeof(*descriptor));
  if (rowName) std::memset(rowName, 0, CFG_OUT_PAPER_NAME_SIZE);
  if (paperIdOut) *paperIdOut = 0;
  if (text) std::memset(text, 0, CFG_OUT_PAPER_TEXT_SIZE);
  if (!config) return 0;

  if (Cfg_IsUserDefinedPaperId(paperId)) {
    if (!oemdev) return 0;
    // Papers without a row of their own borrow name, margins and layout from the model's
    // user-defined row; only id and size are theirs. A model without that row cannot describe
    // them.
    const Cfg_PaperSizeRow* row = Cfg_FindPaperSize(config, CFG_PAPER_ID_USER);
    if (!row) return 0;
    const OemDev_Size16& size = outputFlag ? oemdev->sizOutPaper : oemdev->sizPaper;
    CopyNarrow(rowName, CFG_OUT_PAPER_NAME_SIZE, row->Head.Keyword, CFG_KEYWORD_SIZE);
    if (paperIdOut) *paperIdOut = paperId;
    if (descriptor) {
      // The folded booklet sheet: half the length across, the width down.
      descriptor->Length = static_cast<uint32_t>(static_cast<int32_t>(size.cx));
      // A size of 2100 by 2970 gives Length 2100 and Width 1485; an odd cy loses its half unit.
      descriptor->Width = static_cast<uint32_t>(static_cast<int32_t>(size.cy) / 2);
      FillRowLayout(descriptor, row);
    }
    CopyNarrow(text, CFG_OUT_PAPER_TEXT_SIZE, row->Name, sizeof(row->Name));
    return 1;
  }

  const Cfg_PaperSizeRow* row = Cfg_FindPaperSize(config, paperId);
  // For model papers the sheet is the row's second alias. A row without one has no such sheet and
  // answers 0.
  if (!row || row->SecondAliasFlag == 0) return 0;
  CopyNarrow(rowName, CFG_OUT_PAPER_NAME_SIZE, row->SecondAliasKeyword,
             sizeof(row->SecondAliasKeyword));
  // The three values are the alias's paper id, width and length, in that order.
  if (paperIdOut) *paperIdOut = static_cast<int>(row->SecondAliasValues[0]);
  if (descriptor) {
    descriptor->Width = row->SecondAliasValues[1];
    descriptor->Length = row->SecondAliasValues[2];
    FillRowLayout(descriptor, row);
  }
  if (text) {
    // A text with a comma is not copied itself: it makes the row's alias names apply, the one
    // after the comma when the model has full bleed and it is switched on, else the plain one.
    if (!HasComma(row->SecondAliasText, sizeof(row->SecondAliasText))) {
      CopyNarrow(text, CFG_OUT_PAPER_TEXT_SIZE, row->SecondAliasText, sizeof(row->SecondAliasText));
    } else if (config->FullBleed && oemdev && oemdev->nFullBleed != 0) {
      CopyNarrow(text, CFG_OUT_PAPER_TEXT_SIZE, row->AliasNameAfterComma,
                 sizeof(row->AliasNameAfterComma));
    } else {
      CopyNarrow(text, CFG_OUT_PAPER_TEXT_SIZE, row->AliasName, sizeof(row->AliasName));
    }
  }
  return 1;
}

int DMode_QueryOutPaperInfo(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, CHAR* rowName,
                            int* paperIdOut, Cfg_PaperDescriptor* descriptor, CHAR* text) {
  if (!config || !oemdev) return 0;
  // Only these settings put the job on a different sheet: duplex 3 or 4 on a model whose
  // BookletPrint is 0, a layout mode other than 7, or bMusenToji.
  bool changes = (config->BookletPrint == 0 && (oemdev->nDuplex == 3 || oemdev->nDuplex == 4)) ||
                 (oemdev->bLayout && oemdev->nLayoutMode != 7) || oemdev->bMusenToji;
  // Returns before DMode_GetOutPaperInfo clears anything, so the caller's outputs keep their old
  // contents here.
  if (!changes) return 0;
  int code = oemdev->nOutPaperSize;
  // With a code that follows the document, 0 makes a user-defined paper take its size from
  // sizPaper; every other code takes sizOutPaper.
  int outputFlag = (code == CFG_OUT_PAPER_AS_DOCUMENT || code == CFG_OUT_PAPER_AS_DOCUMENT2 ||
                    code == CFG_OUT_PAPER_ALIAS)
                       ? 0
                       : 1;
  return DMode_GetOutPaperInfo(descriptor, config, DMode_GetOutPaperSize(config, oemdev),
                               outputFlag, oemdev, rowName, paperIdOut, text);
}

// ---- the driver's paper list ----

BOOL DMode_BuildPaperList(const Cfg_DeviceConfig* config, const DEVMODEW* /*devmode*/,
                          const OEMDEV* oemdev, const DMode_DeviceSettings* settings,
                          HANDLE printer, DMode_PaperList* list) {
  // The old contents of *list are overwritten without being freed, so a filled list must go
  // through DMode_FreePaperList before it is built again.
  if (!list) return FALSE;
  *list = DMode_PaperList{};
  std::vector<DMode_PaperEntry> entries = Entries(config, oemdev, settings, printer);
  // An empty list counts as success, with a null block and count 0; FALSE means a null list or no
  // memory for the block.
  if (entries.empty()) return TRUE;
  // calloc pairs with the std::free in DMode_FreePaperList.
  auto* block =
      static_cast<DMode_PaperEntry*>(std::calloc(entries.size(), sizeof(DMode_PaperEntry)));
  if (!block) return FALSE;
  std::memcpy(block, entries.data(), entries.size() * sizeof(DMode_PaperEntry));
  list->Entries = block;
  list->Count = static_cast<int>(entries.size());
  return TRUE;
}

// Resetting the list afterwards makes a second call harmless, as freeing a null block does
// nothing.
void DMode_FreePaperList(DMode_PaperList* list) {
  if (!list) return;
  std::free(list->Entries);
  *list = DMode_PaperList{};
}

int DMode_FindPaperInList(const DMode_PaperList* list, int paperId) {
  if (!list) return -1;
  for (int i = 0; i < list->Count; ++i)
    if (list->Entries[i].PaperId == paperId) return i;
  return -1;
}

int DMode_CountPapers(const Cfg_DeviceConfig* config, const DEVMODEW* /*devmode*/,
                      const OEMDEV* oemdev, const DMode_DeviceSettings* settings,
                      const void* /*context*/, HANDLE printer) {
  return static_cast<int>(Entries(config, oemdev, settings, printer, false).size());
}

int DMode_GetPaperCount(const Cfg_DeviceConfig* config, const DEVMODEW* devmode,
                        const OEMDEV* oemdev, const DMode_DeviceSettings* settings,
                        const void* context, HANDLE printer) {
  return DMode_CountPapers(config, devmode, oemdev, settings, context, printer);
}

int DMode_GetPaperIdAt(const Cfg_DeviceConfig* config, const DEVMODEW* /*devmode*/,
                       const OEMDEV* oemdev, const DMode_DeviceSettings* settings,
                       const void* /*context*/, HANDLE printer, int index) {
  std::vector<DMode_PaperEntry> entries = Entries(config, oemdev, settings, printer, false);
  if (index >= 0 && static_cast<size_t>(index) < entries.size())
    return entries[static_cast<size_t>(index)].PaperId;
  // An index outside the list answers the current paper of the settings, so a caller cannot tell
  // from the result that the index was wrong.
  return oemdev ? oemdev->nPaperSize : 0;
}

// The inverse of DMode_GetPaperIdAt for the same arguments. If an id occurs twice, the first
// position is returned.
int DMode_FindPaperIndex(const Cfg_DeviceConfig* config, const DEVMODEW* /*devmode*/,
                         const OEMDEV* oemdev, const DMode_DeviceSettings* settings,
                         const void* /*context*/, HANDLE printer, int paperId) {
  std::vector<DMode_PaperEntry> entries = Entries(config, oemdev, settings, printer, false);
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].PaperId == paperId) return static_cast<int>(i);
  return -1;
}

BOOL DMode_GetPaperNameAt(const Cfg_DeviceConfig* config, const DEVMODEW* /*devmode*/,
                          const OEMDEV* oemdev, const DMode_DeviceSettings* settings,
                          const void* /*context*/, HANDLE printer, int index, LPWSTR destination,
                          int length) {
  // Emptied before anything can fail, so a FALSE result leaves an empty string and no old name.
  if (destination && length > 0) destination[0] = 0;
  std::vector<DMode_PaperEntry> entries = Entries(config, oemdev, settings, printer);
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) return FALSE;
  if (!destination || length <= 0) return FALSE;
  CopyWide(destination, static_cast<size_t>(length), entries[static_cast<size_t>(index)].Name, 64);
  return TRUE;
}

BOOL DMode_GetPaperExtentAt(const Cfg_DeviceConfig* config, const DEVMODEW* /*devmode*/,
                            const OEMDEV* oemdev, const DMode_DeviceSettings* settings,
                            const void* /*context*/, HANDLE printer, int index, LONG* width,
                            LONG* length) {
  std::vector<DMode_PaperEntry> entries = Entries(config, oemdev, settings, printer);
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) return FALSE;
  // Either output may be null. The values are in the list's unit, tenths of a millimetre.
  if (width) *width = entries[static_cast<size_t>(index)].Width;
  if (length) *length = entries[static_cast<size_t>(index)].Length;
  return TRUE;
}

// One set of margins serves all papers that are not model rows, so no paper id is needed.
void Cfg_GetCustomPaperMargins(const Cfg_DeviceConfig* config, LONG* left, LONG* top, LONG* right,
                               LONG* bottom) {
  LONG margins[4];
  ConfigMargins(config, margins);
  if (left) *left = margins[0];
  if (top) *top = margins[1];
  if (right) *right = margins[2];
  if (bottom) *bottom = margins[3];
}

BOOL DMode_GetPaperMargins(const Cfg_DeviceConfig* config, const DEVMODEW* /*devmode*/,
                           const OEMDEV* /*oemdev*/, const DMode_DeviceSettings* /*settings*/,
                           const void* /*context*/, HANDLE /*printer*/, int index, LONG* left,
                           LONG* top, LONG* right, LONG* bottom) {
  // Only the model rows have margins of their own, so the printer's parts
  // of the list need not be read.
  if (index >= 0 && index < ModelRowCount(config)) {
    // Model rows head the list, so a list index below their count is also the table index. The
    // count is 0 for a null configuration or table, so both exist here.
    const Cfg_PaperSizeRow& row = config->PaperSize[index];
    if (left) *left = static_cast<LONG>(row.Margins[0]);
    if (top) *top = static_cast<LONG>(row.Margins[1]);
    if (right) *right = static_cast<LONG>(row.Margins[2]);
    if (bottom) *bottom = static_cast<LONG>(row.Margins[3]);
    return TRUE;
  }
  // Every other index, negative or past the end included, gets the common margins, and the result
  // is TRUE as well.
  Cfg_GetCustomPaperMargins(config, left, top, right, bottom);
  return TRUE;
}

// Counts the model rows and the first n custom papers. This is the list index at which the
// device's papers begin, not the length of the whole list.
int Cfg_CountListedPapers(const Cfg_DeviceConfig* config, HANDLE printer) {
  if (!printer) return -1;
  Cfg_CustomPaperData data;
  Cfg_ReadCustomPaperData(printer, &data);
  int n = 0;
  Cfg_CustomPaperCounts(&data, &n, nullptr);
  return ModelRowCount(config) + n;
}

namespace {

// First list index of the "M-CustomPaperData" part and its row count; false
// when the model lists no such part.
bool DevicePart(const Cfg_DeviceConfig* config, HANDLE printer, int* first, int* rows,
                Cfg_DevicePaperData* block) {
  // The same conditions decide in CollectEntries whether the separate device block is listed. If
  // they differed, the indexes worked out here would point at other entries.
  if (!config || !printer || !config->SetCustomPaper_Device ||
      config->DeviceCustomPaperDlgOpen == 2)
    return false;
  int listed = Cfg_CountListedPapers(config, printer);
  if (listed < 0 || !Cfg_ReadDevicePaperData(printer, block)) return false;
  *first = listed;
  *rows = Cfg_DevicePaperCount(block);
  return true;
}

}  // namespace

// Converts a list index to a row of the device block: with 40 model rows and 3 custom papers the
// block starts at 43, so index 45 is slot 2. Indexes before or behind the block answer -1.
int Cfg_DevicePaperSlot(const Cfg_DeviceConfig* config, HANDLE printer, int index) {
  int first = 0, rows = 0;
  Cfg_DevicePaperData block;
  if (!DevicePart(config, printer, &first, &rows, &block)) return -1;
  int slot = index - first;
  return slot >= 0 && slot < rows ? slot : -1;
}

// The way back from a device paper's id to its list index, the block's start plus the row. It
// answers -1 both for an unknown id and for a model without the block.
int Cfg_FindDevicePaperIndex(const Cfg_DeviceConfig* config, HANDLE printer, int paperId) {
  int first = 0, rows = 0;
  Cfg_DevicePaperData block;
  if (!DevicePart(config, printer, &first, &rows, &block)) return -1;
  for (int i = 0; i < rows; ++i)
    if (block.Rows[i].wPaperId == paperId) return first + i;
  return -1;
}
