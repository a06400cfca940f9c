/*
 * Reads default values out of the model's data file and stores them in the private settings and
 * the device-option block. The small readers share one pattern: open a section, take its default
 * record or keyword, and report failure without touching the target value. The lookups build on
 * them by finding that keyword in a list of rows and storing the row's value. Paper follows its
 * own path, in which the wanted keyword is tried first and the section's default second.
 * Kpd_FillModelDefaults draws on both to fill the tray rows and switches, some of them only where
 * the model's feature switches allow it.
 */
#include "common/model_defaults.h"

#include <cstring>
#include <memory>

#include "common/devmode_reset.h"
#include "common/model_default_readers.h"
#include "common/section_entries.h"
#include "common/tray_sections.h"

namespace {

// Typed like the settings field it is compared with, so the comparison is made between two 16-bit
// values.
constexpr SHORT kOutPaperFollowsDocument = KPD_OUT_PAPER_FOLLOWS_DOCUMENT;

bool ReadWholePaper(Kpd_File* file, DWORD at, Kpd_PaperRecord* record) {
  // A record cut short by the end of the file is not a paper.
  return at != 0 && Kpd_ReadAt(file, record, sizeof(*record), at) == sizeof(*record);
}

}  // namespace

// Searches by keyword and falls back to the default entry, so success does not prove that the
// wanted paper was found; a caller who cares must look at the record. It returns 0 only when
// neither can be read.
int Kpd_GetPaperSizeRecord(Kpd_File* file, const Cfg_DeviceConfig* /*config*/, LPCSTR paperKey,
                           DWORD* paperId, Kpd_PaperRecord* record) {
  if (!file) return 0;
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, "PaperSize", &header, &descriptor)) return 0;
  Kpd_PaperRecord found = {};
  bool have = false;
  // A null or empty key skips the search and goes straight to the default. So does a count that
  // does not fit the file.
  if (paperKey && paperKey[0] && Kpd_CountFits(file, descriptor.Count, sizeof(DWORD))) {
    for (int32_t i = 0; i < descriptor.Count && !have; ++i) {
      Kpd_PaperRecord candidate = {};
      // A damaged entry is passed over, so the papers after it can still be found.
      if (!ReadWholePaper(file, cfg_entries::EntryOffset(file, descriptor, i), &candidate))
        continue;
      CHAR keyword[KPD_STRINGA_SIZE];
      cfg_entries::ReadKeyword(file, candidate.Keyword, keyword);
      if (Kpd_KeywordEquals(keyword, paperKey)) {
        found = candidate;
        have = true;
      }
    }
  }
  if (!have) have = ReadWholePaper(file, descriptor.DefaultEntry, &found);
  if (!have) return 0;
  // Either output may be null, and both are written only on success, so the caller's start values
  // survive a failure.
  if (paperId) *paperId = found.PaperId;
  if (record) *record = found;
  return 1;
}

LONG Kpd_TenthMmToInchUnit(LONG tenthMm, bool thousandths) {
  const int64_t scale = thousandths ? 1000 : 100;
  // Adding 127, half of 254, before the division rounds sizes to the nearest unit. For 2970 in
  // thousandths, 2970127 / 254 gives 11693; in hundredths, 297127 / 254 gives 1169. The product is
  // formed in 64 bits because a large size times 1000 would overflow a LONG.
  return static_cast<LONG>((static_cast<int64_t>(tenthMm) * scale + 127) / 254);
}

BOOL Kpd_LoadDefaultPaper(Kpd_File* file, LPCSTR paperKey, OEMDEV* oemdev) {
  if (!oemdev) return FALSE;
  DWORD id = 0;
  Kpd_PaperRecord paper = {};
  // Nothing has been written to the settings up to here, so FALSE means they are unchanged.
  if (!Kpd_GetPaperSizeRecord(file, nullptr, paperKey, &id, &paper)) return FALSE;
  // Of the configuration only the figure switch is needed; that parser
  // allocates nothing.
  Cfg_DeviceConfig figure = {};
  Cfg_ParsePaperSizeFigure(file, &figure);
  const bool thousandths = figure.FigureTypeMFP != 0;

  oemdev->nPaperSize = static_cast<SHORT>(id);
  oemdev->sizPaper.cx = static_cast<SHORT>(paper.Width);
  oemdev->sizPaper.cy = static_cast<SHORT>(paper.Length);
  oemdev->rcMargin.left = static_cast<SHORT>(paper.Margins[0]);
  oemdev->rcMargin.top = static_cast<SHORT>(paper.Margins[1]);
  oemdev->rcMargin.right = static_cast<SHORT>(paper.Margins[2]);
  oemdev->rcMargin.bottom = static_cast<SHORT>(paper.Margins[3]);
  // Works from sizPaper, so the new size must be stored before this call.
  Kpd_CopyPaperToUserDefSizes(oemdev, thousandths);
  return TRUE;
}

void Kpd_CopyPaperToUserDefSizes(OEMDEV* oemdev, bool thousandths) {
  const OemDev_Size16 mm = oemdev->sizPaper;
  const OemDev_Size32 inch = {Kpd_TenthMmToInchUnit(mm.cx, thousandths),
                              Kpd_TenthMmToInchUnit(mm.cy, thousandths)};
  oemdev->sizInUserDefPaperMM = mm;
  oemdev->sizOutUserDefPaperMM = mm;
  oemdev->sizInUserDefPaperIN = inch;
  oemdev->sizOutUserDefPaperIN = inch;
  // An output paper with a fixed size of its own keeps it; only one that follows the document
  // takes on the new size.
  if (oemdev->nOutPaperSize == kOutPaperFollowsDocument) oemdev->sizOutPaper = mm;
}

// ---- readers of a section's default ----

namespace kpd_defaults {

bool ReadDefaultRecord(Kpd_File* file, LPCSTR sectionName, void* record, DWORD recordSize) {
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, sectionName, &header, &descriptor) || descriptor.DefaultEntry == 0)
    return false;
  // A record cut short by the end of the file is corrupt, not a default.
  std::memset(record, 0, recordSize);
  // The buffer was cleared above and may hold part of a record after a short read. Its contents
  // count only when the result is true.
  return Kpd_ReadAt(file, record, recordSize, descriptor.DefaultEntry) == recordSize;
}

bool RecordKeyword(Kpd_File* file, LPCSTR sectionName, CHAR (&keyword)[KPD_STRINGA_SIZE]) {
  DWORD offset = 0;
  // Reads just the first four bytes, the offset of the keyword, so it serves every record kind
  // that begins with that offset. Offset 0 means there is no keyword.
  if (!ReadDefaultRecord(file, sectionName, &offset, sizeof(offset)) || offset == 0) return false;
  CHAR text[KPD_STRINGA_SIZE];
  if (!Kpd_ReadStringA(file, offset, text)) return false;
  std::memcpy(keyword, text, sizeof(text));
  return true;
}

bool DefaultKey(Kpd_File* file, LPCSTR sectionName, CHAR (&key)[kKeySize]) {
  // Read into a local first, so a failed read leaves the caller's key as it was.
  CHAR text[kKeySize];
  if (!Kpd_GetDefaultEntryKey(file, sectionName, text, kKeySize)) return false;
  std::memcpy(key, text, sizeof(text));
  return true;
}

const BYTE* FindRow(const BYTE* rows, size_t rowSize, size_t capacity, LPCSTR key) {
  if (!rows || !key || rowSize < sizeof(Cfg_OptionRow)) return nullptr;
  // A capacity of 0 means the length is unknown and the search runs until a row with an empty
  // keyword. Such a list must have that closing row.
  for (size_t i = 0; capacity == 0 || i < capacity; ++i) {
    const BYTE* row = rows + i * rowSize;
    // Rows of odd sizes lie at odd addresses: read the keyword by copying.
    CHAR keyword[CFG_KEYWORD_SIZE + 1] = {};
    std::memcpy(keyword, row + offsetof(Cfg_OptionRow, Keyword), CFG_KEYWORD_SIZE);
    // An empty keyword also ends a list of known capacity, so unused rows at its end are not
    // searched.
    if (!keyword[0]) return nullptr;
    if (Kpd_KeywordEquals(keyword, key)) return row;
  }
  return nullptr;
}

bool RowValue(const BYTE* rows, size_t rowSize, size_t capacity, LPCSTR key, int32_t* value) {
  const BYTE* row = FindRow(rows, rowSize, capacity, key);
  if (!row) return false;
  // Copied for the same reason as the keyword: the value may lie at an odd address. The output is
  // not written when no row matches.
  std::memcpy(value, row + offsetof(Cfg_OptionRow, Value), sizeof(*value));
  return true;
}

}  // namespace kpd_defaults

int Kpd_GetNumericDefault(Kpd_File* file, LPCSTR sectionName, int32_t* value) {
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  // The result is the section's position in the file, with 0 for a section that cannot be opened.
  // The range record lies at a fixed distance from it.
  DWORD at = Cfg_OpenSection(file, sectionName, &header, &descriptor);
  DWORD values[3];
  if (!at || !value || !Kpd_ReadTripleRecord(file, at + KPD_RANGE_RECORD_OFFSET, values)) return 0;
  *value = static_cast<int32_t>(values[2]);
  return 1;
}

namespace {

int LookupBuiltinDefault(LPCSTR sectionName, const BYTE* rows, size_t rowSize, size_t capacity,
                         Kpd_File* file, const BYTE** found) {
  CHAR key[kpd_defaults::kKeySize];
  if (!kpd_defaults::DefaultKey(file, sectionName, key)) return 0;
  *found = kpd_defaults::FindRow(rows, rowSize, capacity, key);
  // A result of 1 guarantees a row, so callers may read from it without a further null test.
  return *found ? 1 : 0;
}

}  // namespace

int Kpd_LookupListDefault(LPCSTR sectionName, BYTE* value, const BYTE* rows, size_t rowSize,
                          size_t capacity, Kpd_File* file) {
  const BYTE* row = nullptr;
  // A null target is refused before the file is read. Any failure leaves the value unchanged, so
  // callers can set their fallback first.
  if (!value || !LookupBuiltinDefault(sectionName, rows, rowSize, capacity, file, &row)) return 0;
  int32_t v = 0;
  std::memcpy(&v, row + offsetof(Cfg_OptionRow, Value), sizeof(v));
  *value = static_cast<BYTE>(v);
  return 1;
}

int Kpd_LookupProfileDefault(LPCSTR sectionName, SHORT* value, const BYTE* rows, size_t rowSize,
                             size_t capacity, Kpd_File* file, WCHAR* text) {
  const BYTE* row = nullptr;
  if (!value || !LookupBuiltinDefault(sectionName, rows, rowSize, capacity, file, &row)) return 0;
  int32_t v = 0;
  std::memcpy(&v, row + offsetof(Cfg_OptionRow, Value), sizeof(v));
  // Targets are fields of packed records: store by copying.
  kpd_defaults::StoreLow(value, v, sizeof(SHORT));
  if (text) {
    // Every list shape keeps at least 32 characters of display text at 48.
    constexpr size_t kProfileChars = 40;
    // A row of 144 bytes has room for 48 characters after its first 48 bytes, and shorter rows are
    // read for 32. With the limit of 40, a long row yields at most 40 characters and a short one
    // 32, so the text buffer needs room for 41.
    const size_t available = rowSize >= 144 ? 48 : 32;
    size_t n = 0;
    for (; n < kProfileChars && n < available; ++n) {
      WCHAR c;
      std::memcpy(&c, row + sizeof(Cfg_OptionRow) + n * sizeof(WCHAR), sizeof(c));
      if (!c) break;
      std::memcpy(text + n, &c, sizeof(c));
    }
    const WCHAR end = 0;
    std::memcpy(text + n, &end, sizeof(end));
  }
  return 1;
}

int Kpd_LookupTrayDefault(SHORT* trayId, LPCSTR sectionName, Kpd_File* file) {
  static const struct {
    const char* section;
    int kind;
  } kColumns[] = {
      {"FCoverTray", CFG_TRAYLIST_FCOVER},           {"BCoverTray", CFG_TRAYLIST_BCOVER},
      {"PIFrontCover", CFG_TRAYLIST_PI_FRONT_COVER}, {"PIBackCover", CFG_TRAYLIST_PI_BACK_COVER},
      {"OHPIntTray", CFG_TRAYLIST_OHP_INTERLEAVE},
  };
  if (!trayId || !sectionName) return 0;
  // The section name selects the column of the tray list in which the keyword is translated. A
  // name outside the table returns 0.
  for (const auto& column : kColumns) {
    if (!Kpd_KeywordEquals(column.section, sectionName)) continue;
    CHAR key[kpd_defaults::kKeySize];
    if (!kpd_defaults::DefaultKey(file, sectionName, key)) return 0;
    int32_t id = Cfg_MapTrayListValue(column.kind, key);
    // An id of 0 means the keyword has no tray in that column, and the tray already set is kept.
    if (id == 0) return 0;
    kpd_defaults::StoreLow(trayId, id, sizeof(SHORT));
    return 1;
  }
  return 0;
}

int Kpd_LookupLocationDefault(LPCSTR sectionName, OEMDEV* oemdev, Kpd_File* file,
                              const Cfg_TextExtraRow* list) {
  if (!oemdev || !sectionName) return 0;
  const bool overlay = Kpd_KeywordEquals(sectionName, "OvlForm_Location");
  // Only these two sections are known. The check comes before the lookup, so another name cannot
  // end up in the profile fields.
  if (!overlay && !Kpd_KeywordEquals(sectionName, "Prof_Location")) return 0;
  int32_t value = 0;
  if (!kpd_defaults::ConfigListDefault(file, sectionName, list, &value)) return 0;
  if (overlay) {
    oemdev->dwOvlSrcType = value;
  } else {
    // One location holds for the three object sources and for the simulation and destination
    // profiles, so all five start with the same place.
    oemdev->CharRGBSc.dwSrcType = value;
    oemdev->ImageRGBSc.dwSrcType = value;
    oemdev->GraphRGBSc.dwSrcType = value;
    oemdev->SimProfile.dwSrcType = value;
    oemdev->DestProfile.dwSrcType = value;
  }
  return 1;
}

// ---- the default device-option block ----

namespace {

// A 28-byte default of the device block: a 16-bit switch.
void DeviceSwitch(Kpd_File* file, LPCSTR sectionName, SHORT* field) {
  int32_t value = 0;
  // The block is packed: its fields may lie at odd addresses.
  if (kpd_defaults::RecordValue<Kpd_ValueRecord>(file, sectionName, &value))
    kpd_defaults::StoreLow(field, value, sizeof(SHORT));
}

}  // namespace

void Kpd_FillModelDefaults(Kpd_File* file, LPCSTR paperKey, DMode_DeviceOptionBlock* block) {
  if (!file || !block) return;
  using namespace kpd_defaults;
  // The tray media: a zero value means "no default" and keeps the row's.
  DWORD paper = 0;
  // The result is not tested, because a failure leaves the number at 0, which the tray loop treats
  // as no default.
  Kpd_GetPaperSizeRecord(file, nullptr, paperKey, &paper, nullptr);
  int32_t mediaType = 0, weight = 0, colour = 0, punched = 0;
  RecordValue<Kpd_TrayRecord>(file, "MediaType", &mediaType);
  RecordValue<Kpd_MediaRecord>(file, "MediaWeight", &weight);
  RecordValue<Kpd_MediaRecord>(file, "MediaColor", &colour);
  RecordValue<Kpd_MediaRecord>(file, "MediaPrePunched", &punched);
  // Narrowed before the tests for zero, so the tests see exactly what would be stored.
  const SHORT paper16 = static_cast<SHORT>(paper), type16 = static_cast<SHORT>(mediaType);
  const SHORT weight16 = static_cast<SHORT>(weight), colour16 = static_cast<SHORT>(colour);
  const BYTE punched8 = static_cast<BYTE>(punched);
  // All tray rows get the same media, and each property is decided by itself: a file that gives
  // only a weight changes only the weights.
  for (DMode_TrayRow& row : block->TrayRows) {
    DMode_TrayInfo& info = row.TrayInfo;
    if (paper16) info.nPaperSize = paper16;
    if (type16) info.nMediaType = type16;
    if (weight16) info.nWeight = weight16;
    if (colour16) info.nColor = colour16;
    if (punched8) info.byPunched = punched8;
  }

  // The switches that condition the device values come from the same file.
  auto switches = std::make_unique<Cfg_DeviceConfig>();
  std::memset(switches.get(), 0, sizeof(Cfg_DeviceConfig));
  // These parsers must run before the conditional switches below, which would otherwise see the
  // zeros of the cleared structure.
  Cfg_ParseFeatureSwitches(file, switches.get());
  Cfg_ParseFeatureOptions(file, switches.get());

  CHAR keyword[KPD_STRINGA_SIZE];
  if (RecordKeyword(file, "MediaType_WeightUnitDev", keyword)) {
    int unit = Cfg_WeightUnitIndex(keyword);
    if (unit >= 0) block->nWeightUnit = static_cast<BYTE>(unit);
  }
  DeviceSwitch(file, "AutoAcquisition", &block->nAutoAcquisition);
  DeviceSwitch(file, "EMFSpool", &block->nEMFSpool);
  DeviceSwitch(file, "EncryptionKey", &block->nEncryptionKey);
  DeviceSwitch(file, "ConfirmFaxNumber", &block->nConfirmFaxNumber);
  // With 1 the file's default is used. A value other than 1 or 2 leaves the block's own setting
  // alone.
  if (switches->FixSecurePrint == 1) DeviceSwitch(file, "FixSecurePrint", &block->nFixSecurePrint);
  // The model fixes secure print off whatever its section says.
  else if (switches->FixSecurePrint == 2)
    block->nFixSecurePrint = 0;
  DeviceSwitch(file, "PopupUserSettingDlg", &block->nPopupUserSettingDlg);
  DeviceSwitch(file, "SecurePrintModeChoice", &block->nSecurePrintModeChoice);
  if (switches->Overlay_Shared == 1) DeviceSwitch(file, "Overlay_Shared", &block->nSharedForm);
  DeviceSwitch(file, "OutputMethodPreserve", &block->nPreserveOutputMethod);
  // Leaves early when the model has no such feature, so this pair must stay last: a switch added
  // below it would be skipped on those models.
  if (switches->FixUserNamePassword != 1) return;
  DeviceSwitch(file, "ChkFixUserName", &block->nChkFixUserName);
  DeviceSwitch(file, "ChkFixPassword", &block->nChkFixPassword);
}

void Kpd_LoadModelDefaults(Kpd_File* file, LPCSTR paperKey) {
  // Changes the shared default block in place, so anything read from that block afterwards sees
  // this model's values.
  Kpd_FillModelDefaults(file, paperKey, &DMode_DefaultDeviceOptionBlock);
}
