// The model's defaults written into the default private settings, the
// default per-page row and the cover lists, once per load of the
// user-interface library. The order of the steps matters: several fields
// are written twice and the later source wins (insert pages, cover modes,
// the back pattern).
#include <cstdio>
#include <cstring>
#include <iterator>

#include "common/font_substitution.h"
#include "common/model_default_readers.h"
#include "common/model_defaults.h"
#include "common/option_catalogue.h"
#include "common/paper_sections.h"
#include "common/section_entries.h"
#include "common/tray_sections.h"

namespace {

using namespace kpd_defaults;

// The bin id of the automatic tray (first row of the tray keyword table).
constexpr int32_t kAutoTrayBin = 7;
// BindingEdge accepts MFP binding values from 14 to 17 as they stand. Anything outside that range
// is moved back to 14 before the model's own default is looked up.
constexpr BYTE kBindingAutoMfp = 14;
constexpr BYTE kBindingLastMfp = 17;
constexpr BYTE kBindingPortraitFallback = 0;
constexpr BYTE kBindingLandscapeFallback = 2;
constexpr BYTE kOrientationPortrait = 1;
// The same byte, 128, stands in all three colour channels, so the value is a mid grey whatever the
// order of red and blue.
constexpr LONG kGreyWatermark = 0x808080;
constexpr int32_t kCopyProtectDeviceStamps = 256;
constexpr int32_t kCopyProtectGuardModes = 2;
// Copy Protect Setting of this type shows the copy-protect pattern's
// settings without the choice of method.
constexpr int32_t kCopyProtectPatternOnlyDialog = 2;

// Stamp and pattern lists with their own row kind: keyword, value and
// whether the stamp is one the device keeps (a machine setting).
struct StampRow {
  const char* keyword;
  BYTE value;
  // Decides which settings field takes the value: Stamps stores a row with 1 here in nRecordStamp
  // and a row with 0 in nFixedStamp.
  BYTE machineSetting;
};
// The values 1 to 8 occur twice, so a value alone does not identify a row and the flag has to
// travel with it. CPE_COPY and CPE_MachineSetting2, for example, both carry 2.
constexpr StampRow kStampList[] = {
    {"CPE_InvalidCopy", 1, 0},     {"CPE_COPY", 2, 0},
    {"CPE_Invalid", 3, 0},         {"CPE_InternalUse", 4, 0},
    {"CPE_Confidential", 5, 0},    {"CPE_DRAFT", 6, 0},
    {"CPE_TopSecret", 7, 0},       {"CPE_IllegalCopy", 8, 0},
    {"CPE_MachineSetting1", 1, 1}, {"CPE_MachineSetting2", 2, 1},
    {"CPE_MachineSetting3", 3, 1}, {"CPE_MachineSetting4", 4, 1},
    {"CPE_MachineSetting5", 5, 1}, {"CPE_MachineSetting6", 6, 1},
    {"CPE_MachineSetting7", 7, 1}, {"CPE_MachineSetting8", 8, 1},
};

// The result points into the static table, so it stays valid and must not be freed. Null means the
// keyword is no stamp of the list, and Stamps then leaves both the stamp type and the stamp number
// alone.
const StampRow* FindStamp(LPCSTR key) {
  for (const StampRow& row : kStampList)
    if (Kpd_KeywordEquals(row.keyword, key)) return &row;
  return nullptr;
}

// Position 1..8 of key among prefix1..prefix8 (the value of that row of the
// pattern lists), 0 when it is none of them.
int NumberedPosition(LPCSTR prefix, LPCSTR key) {
  for (int n = 1; n <= 8; ++n) {
    CHAR keyword[CFG_KEYWORD_SIZE];
    // Building the keyword from prefix and number saves a table for each pattern list. With the
    // prefix CPE_CP_Pattern and the key CPE_CP_Pattern3, the third round matches and 3 is
    // returned.
    std::snprintf(keyword, sizeof(keyword), "%s%d", prefix, n);
    if (Kpd_KeywordEquals(keyword, key)) return n;
  }
  return 0;
}

// The default keyword of a section among prefix1..prefix8.
bool NumberedDefault(Kpd_File* file, LPCSTR section, LPCSTR prefix, BYTE* value) {
  CHAR key[kKeySize];
  if (!DefaultKey(file, section, key)) return false;
  int n = NumberedPosition(prefix, key);
  // A default outside the numbered eight leaves the target unwritten, so the caller's field keeps
  // the value it had and needs no check of the result.
  if (n == 0) return false;
  *value = static_cast<BYTE>(n);
  return true;
}

// Writes a 16-, 32-bit or byte field of the per-page row.
void RowStore(BYTE* row, size_t at, int32_t value, size_t width) {
  // A caller without a per-page row passes null and the store is skipped, which is why the steps
  // below can write to the row without testing it first.
  if (row) StoreLow(row + at, value, width);
}

// Carries one load of the defaults. The readers touch a field only when the file supplies a usable
// value, so whatever the settings held before is the fallback for every section that is absent.
// The steps read fields written by earlier steps, and Run fixes their order.
class Filler {
 public:
  // The settings pointer is dereferenced here and targets is kept by reference. The pointer must
  // therefore be checked before construction, and targets must live as long as the object;
  // Kpd_FillDefaultSettings sees to both.
  Filler(Kpd_File* file, Cfg_DeviceConfig* config, const Kpd_DefaultTargets& targets)
      : file_(file),
        config_(config),
        t_(*targets.oemdev),
        targets_(targets),
        thousandths_(config->FigureTypeMFP != 0) {}

  void Run(LPCSTR paperKey);

 private:
  // ---- readers into fields ----
  // The value of the section's default record, read as a Record.
  template <typename Record, typename Field>
  void RecordDefault(LPCSTR section, Field* field) {
    // The value goes through a local so that a failed read cannot disturb the field. The width
    // stored is that of the field itself, so one template serves bytes, 16-bit and 32-bit
    // settings.
    int32_t value = 0;
    if (RecordValue<Record>(file_, section, &value)) StoreLow(field, value, sizeof(Field));
  }
  template <typename Field>
  void Numeric(LPCSTR section, Field* field) {
    int32_t value = 0;
    if (Kpd_GetNumericDefault(file_, section, &value)) StoreLow(field, value, sizeof(Field));
  }
  // The section's default looked up in the built-in list adapted by the
  // same section (occurrence: which of two lists of one name).
  template <typename Field>
  bool Builtin(LPCSTR section, Field* field, int occurrence = 0) {
    const Cfg_BuiltinList* list = Cfg_FindBuiltinList(section, occurrence);
    CHAR key[kKeySize];
    int32_t value = 0;
    // Three things must hold before the field changes: a built-in list of that name, a default
    // keyword in the file, and a row of the list with that keyword. The result lets a caller copy
    // one value to several fields.
    if (!list || !DefaultKey(file_, section, key) ||
        !RowValue(list->Rows, list->RowSize, list->Capacity, key, &value))
      return false;
    StoreLow(field, value, sizeof(Field));
    return true;
  }
  template <typename Row, typename Field>
  bool ConfigList(LPCSTR section, const Row* list, Field* field) {
    int32_t value = 0;
    // Here the list comes from the parsed configuration and not from the built-in catalogue. A
    // failed lookup returns false with the field unchanged, so the value set by an earlier step
    // survives.
    if (!ConfigListDefault(file_, section, list, &value)) return false;
    StoreLow(field, value, sizeof(Field));
    return true;
  }
  template <typename Row>
  void ConfigListToRow(LPCSTR section, const Row* list, size_t at, size_t width) {
    int32_t value = 0;
    if (ConfigListDefault(file_, section, list, &value))
      RowStore(targets_.perPageRow, at, value, width);
  }
  template <typename Record>
  void RecordToRow(LPCSTR section, size_t at, size_t width) {
    int32_t value = 0;
    if (RecordValue<Record>(file_, section, &value))
      RowStore(targets_.perPageRow, at, value, width);
  }
  void NumericToRow(LPCSTR section, size_t at, size_t width) {
    int32_t value = 0;
    if (Kpd_GetNumericDefault(file_, section, &value))
      RowStore(targets_.perPageRow, at, value, width);
  }
  // Takes tenths of a millimetre and gives thousandths or hundredths of an inch, as the model's
  // figure switch says. A width of 2100 becomes 8268 in thousandths and 827 in hundredths.
  LONG Inch(LONG tenthMm) const { return Kpd_TenthMmToInchUnit(tenthMm, thousandths_); }

  // ---- steps with more than one field ----
  void Paper(LPCSTR paperKey);
  void OutPaper();
  void BindingShift();
  void ImageShift();
  void Watermark();
  void WatermarkGrey();
  void Resolution();
  void Stamps();
  void BindingEdge();
  void Fonts();
  void PerPagePaper();
  void PerfectBindingUserPaper();
  void PrintPosition();

  Kpd_File* file_;
  Cfg_DeviceConfig* config_;
  OEMDEV& t_;
  const Kpd_DefaultTargets& targets_;
  // Taken once from FigureTypeMFP at construction, so all sizes converted through Inch in one run
  // share the same unit. BindingShift and ImageShift do not use it.
  bool thousandths_;
};

// Must run before the other steps: the output paper, the user-defined sizes, the server paper and
// the per-page row all copy or convert the size stored here.
void Filler::Paper(LPCSTR paperKey) {
  DWORD id = 0;
  Kpd_PaperRecord paper = {};
  // With neither the wanted paper nor a default paper in the file, size, number and margins stay
  // together as they were. Later steps then work from that older size.
  if (!Kpd_GetPaperSizeRecord(file_, config_, paperKey, &id, &paper)) return;
  t_.nPaperSize = static_cast<SHORT>(id);
  t_.sizPaper.cx = static_cast<SHORT>(paper.Width);
  t_.sizPaper.cy = static_cast<SHORT>(paper.Length);
  t_.rcMargin.left = static_cast<SHORT>(paper.Margins[0]);
  t_.rcMargin.top = static_cast<SHORT>(paper.Margins[1]);
  t_.rcMargin.right = static_cast<SHORT>(paper.Margins[2]);
  t_.rcMargin.bottom = static_cast<SHORT>(paper.Margins[3]);
}

// Depends on Paper having run, because an output size that follows the document is copied from
// sizPaper and not from the record.
void Filler::OutPaper() {
  Kpd_OutPaperRecord record;
  if (!ReadDefaultRecord(file_, "OutPaperSize", &record, sizeof(record))) return;
  const uint32_t id = record.SizeId, width = record.Width, length = record.Length;
  t_.nOutPaperSize = static_cast<SHORT>(id);
  // The width and length of the record count only for a fixed output size. For the value that
  // follows the document they are ignored, so that both sizes agree from the start.
  if (id == KPD_OUT_PAPER_FOLLOWS_DOCUMENT) {
    t_.sizOutPaper = t_.sizPaper;
  } else {
    t_.sizOutPaper.cx = static_cast<SHORT>(width);
    t_.sizOutPaper.cy = static_cast<SHORT>(length);
  }
}

void Filler::BindingShift() {
  // Binding shifts are kept in thousandths of an inch whatever the model's
  // paper unit.
  int32_t v = 0;
  // Both units of a side are written together or not at all, so the metric and inch values cannot
  // drift apart when the file gives only one of the two sides.
  if (Kpd_GetNumericDefault(file_, "BindShift_Front", &v)) {
    t_.nBindingUp = static_cast<SHORT>(v);
    t_.nBindingUp_Inch = static_cast<SHORT>(TenthMmToThousandths(v));
  }
  if (Kpd_GetNumericDefault(file_, "BindShift_Back", &v)) {
    t_.nBindingDown = static_cast<SHORT>(v);
    t_.nBindingDown_Inch = static_cast<SHORT>(TenthMmToThousandths(v));
  }
}

// A table links each section to a side and a field, so one loop does the reading, range check and
// conversion for all of them. A new shift needs a row in the table, and a case if its field is
// new.
void Filler::ImageShift() {
  // Image shifts come in millimetres; the settings keep tenths and
  // thousandths of an inch.
  enum Field { kX, kY, kInterval2, kInterval, kOffset };
  struct Source {
    const char* section;
    bool back;
    Field field;
  };
  static const Source kSources[] = {
      {"ImgShiftPOD_FrontH", false, kX},         {"ImgShiftPOD_FrontV", false, kY},
      {"ImgShiftPOD_FrontI", false, kInterval2}, {"ImgShiftMFP_FrontI", false, kInterval},
      {"ImgShiftMFP_FrontO", false, kOffset},    {"ImgShiftPOD_BackH", true, kX},
      {"ImgShiftPOD_BackV", true, kY},           {"ImgShiftPOD_BackI", true, kInterval2},
      {"ImgShiftMFP_BackI", true, kInterval},    {"ImgShiftMFP_BackO", true, kOffset},
  };
  for (const Source& source : kSources) {
    int32_t v = 0;
    // A missing section skips only its own row; the other shifts are still read.
    if (!Kpd_GetNumericDefault(file_, source.section, &v)) continue;
    // A shift whose tenths do not fit the field keeps the built-in value.
    const int64_t tenths = int64_t{v} * 10;
    // The product is formed in 64 bits so that a huge value cannot wrap before the test. A shift
    // of 3276 mm gives 32760 and is kept, while 3277 mm gives 32770 and is skipped.
    if (tenths < INT16_MIN || tenths > INT16_MAX) continue;
    const SHORT s = static_cast<SHORT>(tenths);
    const int32_t inch = TenthMmToThousandths(s);
    // Selects the front or back block by reference, so the switch below is written once for both
    // sides.
    OemDev_ImageShift& side = source.back ? t_.ImgShiftBackSide : t_.ImgShiftFronSide;
    switch (source.field) {
      case kX:
        side.nX = s, side.nX_Inch = static_cast<SHORT>(inch);
        break;
      case kY:
        side.nY = s, side.nY_Inch = static_cast<SHORT>(inch);
        break;
      case kInterval2:
        side.nInterval2 = s, side.nInterval2_Inch = inch;
        break;
      case kInterval:
        side.nInterval = s, side.nInterval_Inch = static_cast<SHORT>(inch);
        break;
      case kOffset:
        side.nOffset = s, side.nOffset_Inch = static_cast<SHORT>(inch);
        break;
    }
  }
}

// Copies a text of the file into a UTF-16 field of chars characters, cut
// and terminated; an empty or unreadable text gives an empty field.
void CopyFileText(Kpd_File* file, DWORD offset, WCHAR* field, size_t chars) {
  WCHAR text[KPD_STRINGW_CHARS] = {};
  // Offset 0 stands for no text. After a failed read the first character is cleared, since the
  // reader may have left part of a text in the buffer.
  if (offset == 0 || !Kpd_ReadStringW(file, offset, text)) text[0] = 0;
  size_t n = 0;
  // The test on n + 1 keeps the last place for the terminator: a field of 32 characters takes at
  // most 31 of the text. It also means chars must be at least 1.
  for (; n + 1 < chars && text[n]; ++n) field[n] = text[n];
  field[n] = 0;
}

// The settings need the position of the default watermark in the list, which its record does not
// hold. The method therefore reads the keyword of the default record and then searches the
// section's entries for the same keyword.
void Filler::Watermark() {
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  DWORD defaultKeyword = 0;
  if (!Cfg_OpenSection(file_, "Watermark", &header, &descriptor) || descriptor.DefaultEntry == 0 ||
      !ReadDefaultRecord(file_, "Watermark", &defaultKeyword, sizeof(defaultKeyword)))
    return;
  CHAR wanted[KPD_STRINGA_SIZE];
  if (defaultKeyword == 0 || !Kpd_ReadStringA(file_, defaultKeyword, wanted)) return;
  // The count comes from the file, so it is checked before it is allowed to drive the loop.
  if (!Kpd_CountFits(file_, descriptor.Count, sizeof(DWORD))) return;
  // The entry for no watermark supplies a list position only. Its text, font and colour are not
  // copied, so WmkInfo keeps what it held.
  const bool none = Kpd_KeywordEquals(wanted, "WM_None");
  for (int32_t i = 0; i < descriptor.Count; ++i) {
    BYTE record[80];
    DWORD at = cfg_entries::EntryOffset(file_, descriptor, i);
    // An unreadable entry is passed over but still uses up its index, so the positions of the
    // entries after it do not shift.
    if (at == 0 || Kpd_ReadAt(file_, record, sizeof(record), at) != sizeof(record)) continue;
    // Copies the bytes out because the record is a plain byte buffer with no promised alignment
    // for wider reads. The offsets used below must stay inside its 80 bytes.
    auto u32 = [&record](size_t offset) {
      uint32_t v;
      std::memcpy(&v, record + offset, 4);
      return v;
    };
    auto u16 = [&record](size_t offset) {
      uint16_t v;
      std::memcpy(&v, record + offset, 2);
      return v;
    };
    CHAR keyword[KPD_STRINGA_SIZE];
    cfg_entries::ReadKeyword(file_, u32(0), keyword);
    // The search does not stop at a match. Should two entries share the wanted keyword, the later
    // one sets the position and the contents.
    if (!Kpd_KeywordEquals(keyword, wanted)) continue;
    t_.wWmkListPos = static_cast<WORD>(i);
    if (none) continue;
    Tab_WatermarkRecord& w = t_.WmkInfo;
    CopyFileText(file_, u32(20), w.szWmkTitle, std::size(w.szWmkTitle));
    CopyFileText(file_, u32(32), w.szWmkStr, std::size(w.szWmkStr));
    CopyFileText(file_, u32(44), w.szFontName, std::size(w.szFontName));
    w.nStyle = static_cast<SHORT>(u16(48));
    w.wSize = u16(52);
    w.crColor = static_cast<LONG>(u32(56));
    w.nAngle = static_cast<SHORT>(u16(60));
    w.ptWmkPos.x = static_cast<LONG>(u32(64));
    w.ptWmkPos.y = static_cast<LONG>(u32(68));
    w.wFrame = u16(72);
    // A monochrome device cannot keep the colour of the record. This grey is itself replaced when
    // WatermarkGrey finds a density in the file.
    if (!config_->ColorDevice) w.crColor = kGreyWatermark;
  }
}

// Must follow Watermark, which stores the record's own colour. It replaces that colour on
// monochrome devices and on colour devices whose WatermarkColor is 2; elsewhere the record's
// colour stands.
void Filler::WatermarkGrey() {
  if (config_->ColorDevice && config_->WatermarkColor != 2) return;
  int32_t density = 0;
  if (!Kpd_GetNumericDefault(file_, "WM_TextDensity", &density)) {
    t_.WmkInfo.crColor = kGreyWatermark;
    return;
  }
  // The clamp keeps the grey below within one byte. A density of 300 would otherwise give a
  // negative level and spill into the neighbouring channels.
  if (density < 0) density = 0;
  if (density > 255) density = 255;
  const LONG g = 255 - density;
  // Puts one level into all three colour bytes. Density 0 gives white and 255 gives black; density
  // 64 gives level 191, which is 0xBFBFBF.
  t_.WmkInfo.crColor = g + 256 * g + 65536 * g;
}

// Finds the default's list position by keyword, as Watermark does, but stops at the first match.
// If nothing matches, the resolution fields and the colour depth all stay unchanged together.
void Filler::Resolution() {
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  DWORD defaultKeyword = 0;
  if (!Cfg_OpenSection(file_, "Resolution", &header, &descriptor) ||
      !ReadDefaultRecord(file_, "Resolution", &defaultKeyword, sizeof(defaultKeyword)))
    return;
  CHAR wanted[KPD_STRINGA_SIZE];
  if (defaultKeyword == 0 || !Kpd_ReadStringA(file_, defaultKeyword, wanted)) return;
  if (!Kpd_CountFits(file_, descriptor.Count, sizeof(DWORD))) return;
  for (int32_t i = 0; i < descriptor.Count; ++i) {
    BYTE record[36];
    DWORD at = cfg_entries::EntryOffset(file_, descriptor, i);
    if (at == 0 || Kpd_ReadAt(file_, record, sizeof(record), at) != sizeof(record)) continue;
    DWORD keywordAt = 0, bitsPerPixel = 0;
    std::memcpy(&keywordAt, record, 4);
    std::memcpy(&bitsPerPixel, record + 32, 4);
    CHAR keyword[KPD_STRINGA_SIZE];
    cfg_entries::ReadKeyword(file_, keywordAt, keyword);
    if (!Kpd_KeywordEquals(keyword, wanted)) continue;
    // The index counts entries of the section, including any that could not be read, so it remains
    // the position in the full list.
    t_.byResolution = static_cast<BYTE>(i);
    std::memcpy(&t_.nResoH, record + 20, 2);
    std::memcpy(&t_.nResoV, record + 24, 2);
    std::memcpy(&t_.nResoHV, record + 28, 2);
    // Only two depths are kept: 1 stays 1, and any other number in the record, 8 for instance,
    // becomes 24.
    t_.nBitsPixel = bitsPerPixel == 1 ? 1 : 24;
    return;
  }
}

// Models with device stamps use the CPDE sections alone and return early. The others go through
// the CPE and CSE sections, where dialog type 3 adds the choice of stamp and type 2 may fix the
// method.
void Filler::Stamps() {
  if (config_->CopyProtect == kCopyProtectDeviceStamps) {
    // CPDE_Custom is no stamp of the list: the stamp stays as it was.
    NumberedDefault(file_, "CPDE_String", "CPDE_String", &t_.nFixedStamp);
    NumberedDefault(file_, "CPDE_Pattern", "CPDE_Pattern", &t_.nBackPattern);
    return;
  }
  CHAR key[kKeySize];
  if (config_->CopyProtect_DlgType == 3 && DefaultKey(file_, "CPE_StringTYPE3_op", key)) {
    if (const StampRow* stamp = FindStamp(key)) {
      // The stamp type tells which of the two number fields counts, so they are set as a pair.
      // CPE_MachineSetting3 gives type 1 and record stamp 3, and CPE_Invalid gives type 0 and
      // fixed stamp 3.
      if (stamp->machineSetting) {
        t_.nStampType = 1;
        t_.nRecordStamp = stamp->value;
      } else {
        t_.nStampType = 0;
        t_.nFixedStamp = stamp->value;
      }
    }
  }
  // Where the pattern page offers the copy-protect pattern alone, that is
  // the method the model starts with: with the stamp pattern none of the
  // page's settings could ever be reached, and the job would print a
  // pattern no page edits.
  if (config_->CopyProtect_DlgType == kCopyProtectPatternOnlyDialog &&
      config_->CopyProtect != kCopyProtectGuardModes)
    t_.bCompositeMethod = 1;
  NumberedDefault(file_, "CPE_CP_Pattern", "CPE_CP_Pattern", &t_.nBackPattern);
  Builtin("HFE_HeaderPosition", &t_.nHFE_HeaderPos);
  Builtin("HFE_FooterPosition", &t_.nHFE_FooterPos);
  Builtin("CopyProtect_op", &t_.nCSE_CopyProtectOp);
  // Writes the same field as CPE_CP_Pattern above. Where the file has usable defaults in both
  // sections, this one stays; where it lacks this section, the earlier pattern does.
  NumberedDefault(file_, "CSE_CP_Pattern", "CSE_CP_Pattern", &t_.nBackPattern);
}

void Filler::BindingEdge() {
  if (config_->BindingEdge) {
    // These start values hold when the list or its default is missing, so nBinding gets a defined
    // edge in either orientation.
    BYTE portrait = kBindingPortraitFallback, landscape = kBindingLandscapeFallback;
    Builtin("BindingEdge_PRN_Portrait", &portrait);
    Builtin("BindingEdge_PRN_Landscape", &landscape);
    // Both defaults are looked up, but the orientation already in the settings picks one. None of
    // the steps in this class sets that orientation, so it has to be right before Run starts.
    t_.nBinding = t_.nOrientation == kOrientationPortrait ? portrait : landscape;
    return;
  }
  // Brings a value of the other numbering into the MFP range first, so that a failed lookup still
  // leaves a usable one. A 2 becomes 14, a 16 stays, and a default found in the list replaces
  // either.
  if (t_.nBinding < kBindingAutoMfp || t_.nBinding > kBindingLastMfp) t_.nBinding = kBindingAutoMfp;
  Builtin("BindingEdge_MFP", &t_.nBinding);
}

void Filler::Fonts() {
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  // Without an applicable default the driver downloads outlines.
  BYTE download = 1;
  // A default in the section is not enough: the section must also carry the flag that says to
  // apply it. Without the flag the list is not even consulted.
  if (Cfg_OpenSection(file_, "FontDownload", &header, &descriptor) &&
      (header.Flags & KPD_SECTION_APPLY_DEFAULT))
    Builtin("FontDownload", &download);
  t_.nFontDownLoad = download;
  CHAR key[kKeySize];
  // All four conditions are needed. A missing section, a clear flag, an absent default or any
  // keyword other than FontSubstituteON counts as no substitution.
  const bool substitute = Cfg_OpenSection(file_, "FontSubstitute", &header, &descriptor) &&
                          (header.Flags & KPD_SECTION_APPLY_DEFAULT) &&
                          DefaultKey(file_, "FontSubstitute", key) &&
                          Kpd_KeywordEquals(key, "FontSubstituteON");
  // The field runs opposite to the switch: substitution on stores 0, substitution off stores 1.
  t_.nTTFont = substitute ? 0 : 1;
  // The model's resident fonts: the 32 families of the font resource
  // library in four styles each.
  t_.byDevFontCount = 128;
}

void Filler::PerPagePaper() {
  BYTE* row = targets_.perPageRow;
  if (!row) return;
  row[KPD_PPROW_US_MEASURE] = targets_.usMeasure ? 1 : 0;
  // Width and length lie side by side as two 4-byte values, first in tenths of a millimetre and
  // then in inch units. The settings' 16-bit sizes are widened to fit.
  RowStore(row, KPD_PPROW_PAPER_MM, t_.sizPaper.cx, 4);
  RowStore(row, KPD_PPROW_PAPER_MM + 4, t_.sizPaper.cy, 4);
  RowStore(row, KPD_PPROW_PAPER_IN, Inch(t_.sizPaper.cx), 4);
  RowStore(row, KPD_PPROW_PAPER_IN + 4, Inch(t_.sizPaper.cy), 4);
}

void Filler::PerfectBindingUserPaper() {
  t_.byPB_UserPaperUnit = targets_.usMeasure ? 1 : 0;
  Numeric("PB_UserPaper_Width", &t_.sizPB_UserPaperMM.cx);
  Numeric("PB_UserPaper_Length", &t_.sizPB_UserPaperMM.cy);
  // Converted from the fields and not from the file's values, so the inch size matches the metric
  // one even when a section is missing and the older metric size stays.
  t_.sizPB_UserPaperIN.cx = Inch(t_.sizPB_UserPaperMM.cx);
  t_.sizPB_UserPaperIN.cy = Inch(t_.sizPB_UserPaperMM.cy);
}

void Filler::PrintPosition() {
  static const char* const kPositions[] = {"PrnPos_TopEdge", "PrnPos_Center", "PrnPos_BackEdge"};
  CHAR keyword[KPD_STRINGA_SIZE];
  if (!RecordKeyword(file_, "PrintPosition", keyword)) return;
  // The index in the table is the stored value: top edge 0, centre 1, back edge 2. A keyword that
  // is none of these leaves the position as it was.
  for (BYTE i = 0; i < 3; ++i)
    if (std::strcmp(keyword, kPositions[i]) == 0) t_.nPrintPosition = i;
}

// The settings are changed in place, with no rollback, and a step that finds nothing does not stop
// the rest. Before moving a line, check whether a later one reads its field or writes it again.
void Filler::Run(LPCSTR paperKey) {
  OEMDEV& t = t_;
  BYTE* row = targets_.perPageRow;
  Paper(paperKey);
  OutPaper();
  RecordDefault<Kpd_TrayRecord>("MediaType", &t.nMediaType);
  // The same default goes to the page's media type and to the automatic tray.
  // Kpd_FillTrayPaperTypes later copies nMediaType to the single trays, so it must be read before
  // that call.
  RecordDefault<Kpd_TrayRecord>("MediaType", &t.PTInfoAuto.nPaperType2);
  CHAR keyword[KPD_STRINGA_SIZE];
  if (RecordKeyword(file_, "MediaType_WeightUnitDoc", keyword)) {
    // A negative index means the keyword names no known unit, and the unit in the settings is
    // kept.
    int unit = Cfg_WeightUnitIndex(keyword);
    if (unit >= 0) t.byDocWeightUnit = static_cast<BYTE>(unit);
  }
  RecordDefault<Kpd_MediaRecord>("MediaWeight", &t.PTInfoAuto.nPaperWeight);
  RecordDefault<Kpd_MediaRecord>("MediaColor", &t.PTInfoAuto.nPaperColor);
  RecordDefault<Kpd_MediaRecord>("MediaPrePunched", &t.PTInfoAuto.nPaperPrePunched);
  RecordDefault<Kpd_TrayRecord>("InTray", &t.nDefaultSource);
  Numeric("Copies", &t.nCopies);
  RecordDefault<Kpd_TrayRecord>("Collate", &t.bCollate);
  Numeric("Zoom", &t.nScale);
  RecordDefault<Kpd_ValueRecord>("ZoomAuto", &t.bScaleAuto);
  // The user-defined sizes follow the paper chosen.
  t.sizInUserDefPaperMM = t.sizPaper;
  t.sizOutUserDefPaperMM = t.sizPaper;
  // Uses the unit of the model's figure switch, the same as the per-page row, so sizes in inches
  // can be compared between the two.
  t.sizInUserDefPaperIN = {Inch(t.sizPaper.cx), Inch(t.sizPaper.cy)};
  t.sizOutUserDefPaperIN = t.sizInUserDefPaperIN;
  RecordDefault<Kpd_ValueRecord>("PaperOption1", &t.bPaperOption1);
  RecordDefault<Kpd_ValueRecord>("PaperOption2", &t.bPaperOption2);
  RecordDefault<Kpd_MediaRecord>("Staple", &t.nStapleMode);
  ConfigList("StapleWidth", config_->StapleWidthList, &t.nStapleWidth);
  RecordDefault<Kpd_MediaRecord>("HolePunch", &t.nPunchNum);
  RecordDefault<Kpd_MediaRecord>("Folding", &t.nFoldingMode);
  RecordDefault<Kpd_MediaRecord>("Combination", &t.nLayoutMode);
  RecordDefault<Kpd_MediaRecord>("OutputTray", &t.nOutBin);
  RecordDefault<Kpd_MediaRecord>("OutputOrder", &t.nOutputMode);
  RecordToRow<Kpd_MediaRecord>("PerPageListStaple", KPD_PPROW_STAPLE, 2);
  RecordToRow<Kpd_MediaRecord>("PerPageListStapleWidth", KPD_PPROW_STAPLE_WIDTH, 2);
  if (RecordKeyword(file_, "PerPageListPaperSrc", keyword))
    RowStore(row, KPD_PPROW_PAPER_SOURCE,
             Cfg_MapTrayListValue(CFG_TRAYLIST_PER_PAGE_SOURCE, keyword), 4);
  RecordToRow<Kpd_MediaRecord>("PerPageListPrintType", KPD_PPROW_PRINT_TYPE, 4);
  NumericToRow("PPSInsertPage", KPD_PPROW_INSERT_PAGES, 2);
  BindingShift();
  RecordDefault<Kpd_MediaRecord>("DoubleSides", &t.nDuplex);
  ImageShift();
  Numeric("DivideFinish", &t.nPageLoopNum);
  RecordDefault<Kpd_MediaRecord>("OHP_Interleave", &t.nOHPMode);
  Kpd_LookupTrayDefault(&t.nFrontCoverTray, "FCoverTray", file_);
  Kpd_LookupTrayDefault(&t.nBackCoverTray, "BCoverTray", file_);
  Kpd_LookupTrayDefault(&t.CoverMFP.nPIFCoverTray, "PIFrontCover", file_);
  Kpd_LookupTrayDefault(&t.CoverMFP.nPIBCoverTray, "PIBackCover", file_);
  Kpd_LookupTrayDefault(&t.nOHPTray, "OHPIntTray", file_);
  Numeric("PIFInsertPage", &t.CoverMFP.nPIFCoverNum);
  Numeric("PIBInsertPage", &t.CoverMFP.nPIBCoverNum);
  Kpd_LookupLocationDefault("OvlForm_Location", &t, file_, config_->OvlForm_Location);
  Watermark();
  WatermarkGrey();
  Numeric("NME_StartNumber", &t.nNumberingStartNum);
  Numeric("CPE_CP_Density", &t.nCPE_CP_Density);
  Numeric("CPE_SS_Density", &t.nCPE_SS_Density);
  t.DateTimePageNo.nPN_PrintCover = config_->DateTimePage_DlgType == 1 ? 1 : 0;
  // The stamps start where the model's ranges say, on the model's default
  // pages and places; a chapter number starts at the first chapter.
  Numeric("DPE_PageNumStartPage", &t.DateTimePageNo.nPN_StartPage);
  Numeric("DPE_PageNumStartNum", &t.DateTimePageNo.nPN_StartNum);
  Numeric("NME2_StartNumber", &t.DateTimePageNo.nNM_StartNum);
  t.DateTimePageNo.nPN_ChapterNum = 1;
  Builtin("DPE_DateTimePagetoPrint", &t.DateTimePageNo.nDT_PagetoPrint);
  Builtin("DPE_DateTimePosition", &t.DateTimePageNo.nDT_Position);
  Builtin("DPE_PageNumPosition", &t.DateTimePageNo.nPN_PrintNumPos);
  Builtin("DPE_Numbering_PagetoPrint", &t.DateTimePageNo.nNM_PagetoPrint);
  Builtin("DPE_NumberingPosition", &t.DateTimePageNo.nNM_Position);
  Builtin("NME2_Style", &t.DateTimePageNo.nNM_Style);
  Builtin("NME2_FontSize", &t.DateTimePageNo.nNM_FontSize);
  Builtin("DPE_PN_Font", &t.DateTimePageNo.nPN_Font);
  Builtin("DPE_PN_FontSize", &t.DateTimePageNo.nPN_FontSize);
  RecordDefault<Kpd_MediaRecord>("SelectColor", &t.nColorMode);
  Builtin("ColorSetting", &t.nColorMatch);
  Builtin("Text_RGBColorMatch", &t.ColorChar.nColorChg);
  Builtin("Text_Halftone", &t.ColorChar.nScreen);
  Builtin("Text_RGBGray", &t.ColorChar.nMkBlack);
  Builtin("Img_RGBColorMatch", &t.ColorImage.nColorChg);
  Builtin("Img_Halftone", &t.ColorImage.nScreen);
  Builtin("Img_RGBGray", &t.ColorImage.nMkBlack);
  CHAR key[kKeySize];
  // Only Graph_MatchImage switches this on. Another readable keyword stores 0, while a section
  // without a default leaves the setting untouched.
  if (DefaultKey(file_, "Graphics", key))
    t.nColorGraphics = Kpd_KeywordEquals(key, "Graph_MatchImage") ? 1 : 0;
  Builtin("Graph_RGBColorMatch", &t.ColorGraphics.nColorChg);
  Builtin("Graph_Halftone", &t.ColorGraphics.nScreen);
  Builtin("Graph_RGBGray", &t.ColorGraphics.nMkBlack);
  Resolution();
  // RGB sources: the common list, then the short two-row list of each
  // object (the second list of that name).
  const Cfg_BuiltinList* rgb = Cfg_FindBuiltinList("RGBProf");
  // The common source passes null for the text because it has no profile name to fill. The three
  // object sources below pass their name buffers as well.
  if (rgb)
    Kpd_LookupProfileDefault("RGBProf", &t.nCommonRGBColor, rgb->Rows, rgb->RowSize, rgb->Capacity,
                             file_, nullptr);
  struct ProfileTarget {
    const char* section;
    SHORT* value;
    WCHAR* name;
  };
  const ProfileTarget profiles[] = {
      {"Text_RGBProf", &t.nCharRGBColor, t.CharRGBSc.szProfileName},
      {"Img_RGBProf", &t.nImageRGBColor, t.ImageRGBSc.szProfileName},
      {"Graph_RGBProf", &t.nGraphicsRGBColor, t.GraphRGBSc.szProfileName},
  };
  for (const ProfileTarget& p : profiles) {
    // Occurrence 1 asks for the second list of that name. Leaving the argument out would search
    // the first list, whose rows are different ones.
    const Cfg_BuiltinList* list = Cfg_FindBuiltinList(p.section, 1);
    if (list)
      Kpd_LookupProfileDefault(p.section, p.value, list->Rows, list->RowSize, list->Capacity, file_,
                               p.name);
  }
  Kpd_LookupLocationDefault("Prof_Location", &t, file_, config_->Prof_Location);
  Builtin("Text_Destination", &t.nCharDestColor);
  Builtin("Img_Destination", &t.nImageDestColor);
  Builtin("Graph_Destination", &t.nGraphDestColor);
  Builtin("SimulationProf", &t.nSimProfileMode);
  Builtin("DestinationProf", &t.nDestProfileMode);
  if (DefaultKey(file_, "MatchPaperColor", key))
    t.bMatchPaperColor = Kpd_KeywordEquals(key, "MatchPaperColorON") ? 1 : 0;
  Builtin("Simu_CMYKGray", &t.nSimCMYKGray);
  ConfigList("NME_Density", config_->NME_Density, &t.nNumberingDensity);
  RecordDefault<Kpd_ValueRecord>("Smoothing", &t.bSmoothing);
  RecordDefault<Kpd_ValueRecord>("Thinning", &t.bThinning);
  ConfigList("Smoothing_op", config_->Smoothing_opList, &t.nSmoothing);
  ConfigList("Thinning_op", config_->Thinning_opList, &t.nThinning);
  ConfigList("ThinningArea", config_->ThinningAreaList, &t.nThinningArea);
  Builtin("EdgeType_op", &t.nEdgeType);
  Stamps();
  Numeric("Dnst_Density", &t.nMonoDensity);
  Numeric("ColAdj_Brightness", &t.nMonoBrightness);
  Numeric("ColAdj_Contrast", &t.nMonoContrast);
  RecordDefault<Kpd_ValueRecord>("Img_Edge", &t.bImageEdgeEnhance);
  RecordDefault<Kpd_ValueRecord>("Text_Edge", &t.bCharEdgeEnhance);
  RecordDefault<Kpd_ValueRecord>("Graph_Edge", &t.bGraphEdgeEnhance);
  RecordDefault<Kpd_ValueRecord>("EdgeType", &t.bEdgeType);
  Builtin("PrintWithBlack_op", &t.nPrintBlack);
  // The Quality page offers only the methods of this list: the default is
  // its default entry, never a value the page cannot show.
  Builtin("ImageCompression", &t.nCompressMode);
  RecordDefault<Kpd_ValueRecord>("AutoTrapping", &t.bAutoTrapping);
  // Looked up once and copied to the overall adjustment and the three object adjustments, so that
  // they start equal. If the lookup fails, none of them is touched.
  int8_t pureBlack = 0;
  if (Builtin("ColAdj_PureBlack", &pureBlack)) {
    t.ColorAdjustMFP.OthersAll.nPureBlack = pureBlack;
    t.ColorAdjustMFP.EachText.Others.nPureBlack = pureBlack;
    t.ColorAdjustMFP.EachPhoto.Others.nPureBlack = pureBlack;
    t.ColorAdjustMFP.EachEtcType2.Others.nPureBlack = pureBlack;
  }
  Kpd_SetBuiltInFontSubstitutes(&t);
  // Written to the configuration, not to the settings, which is why config_ is not const. A model
  // without a usable ExcelJobCtrl default ends with 1.
  config_->ExcelJobCtrlDefault = 1;
  RecordDefault<Kpd_ValueRecord>("ExcelJobCtrl", &config_->ExcelJobCtrlDefault);
  RecordDefault<Kpd_ValueRecord>("RectOutMode", &t.bRectOutMode);
  RecordDefault<Kpd_ValueRecord>("ChkBlankRatio", &t.bChkBlankRatio);
  Builtin("ChkBlankRatio_op", &t.nChkBlankRatio);
  BindingEdge();
  // Derived from the metric shifts, so it has to come after BindingShift. Two shifts of 50 give 1;
  // 50 and 30 give 0.
  t.bBindingSame = t.nBindingUp == t.nBindingDown ? 1 : 0;
  Fonts();
  t.sizServerPaper = t.sizInUserDefPaperMM;
  Kpd_LoadFontSubstitutes(targets_.module, file_, targets_.fontLibrary, &t);
  // Reads the media type, weight, colour and punching stored near the top of Run, and would copy
  // stale values to the trays if it ran before them.
  Kpd_FillTrayPaperTypes(config_, &t);
  // Gives both covers a general mode first. The FCover and BCover lists further down replace it
  // where the model names a default, so this call must stay ahead of them.
  Kpd_SetCoverModeDefaults(config_, &t, targets_.frontCoverList, targets_.backCoverList);
  Kpd_LoadPaperArrangementDefault(file_, config_, &t);
  ConfigList("PBCoverTray", config_->PBCoverTray, &t.nCoverTray);
  ConfigList("OutlineArea", config_->OutlineArea, &t.nOutlineArea);
  PerPagePaper();
  PerfectBindingUserPaper();
  ConfigListToRow("PerPageListOutPaperSize", config_->PerPageListOutPaperSize,
                  KPD_PPROW_OUT_PAPER_SIZE, 2);
  ConfigList("PBCoverSize", config_->PBCoverSizeList, &t.PBCoverPPFValue.nPPFIndex);
  Numeric("CM_CornerLength", &t.nCM_CornerLength);
  Numeric("CM_OffsetX", &t.nCM_OffsetX);
  Numeric("CM_OffsetY", &t.nCM_OffsetY);
  // The crop marks' and the printed date's choices start on the rows the
  // model marks as default (a value no row has would leave their popups
  // without a choice to keep).
  int32_t choice = 0;
  // One local serves several lookups. It is used only after a success, so a value left from an
  // earlier lookup cannot reach the wrong field.
  if (Builtin("CM_Position", &choice)) t.nCM_Position = static_cast<SHORT>(choice);
  if (Builtin("CM_CornerType", &choice)) t.nCM_CornerType = static_cast<SHORT>(choice);
  if (Builtin("CM_WithImposition", &choice)) t.nCM_WithImposition = static_cast<SHORT>(choice);
  // The page stamp and the copy-protect stamp keep separate formats; one lookup sets both, so they
  // start alike.
  if (Builtin("DateFormat", &choice)) {
    t.DPE_DateTime.wDateFormat = static_cast<WORD>(choice);
    t.CP_DateTime.wDateFormat = static_cast<WORD>(choice);
  }
  if (Builtin("TimeFormat", &choice)) {
    t.DPE_DateTime.wTimeFormat = static_cast<WORD>(choice);
    t.CP_DateTime.wTimeFormat = static_cast<WORD>(choice);
  }
  if (Builtin("DateTimeFont", &choice)) t.DateTimePageNo.nDT_Font = static_cast<BYTE>(choice);
  if (Builtin("DateTimeFontSize", &choice))
    t.DateTimePageNo.nDT_FontSize = static_cast<BYTE>(choice);
  PrintPosition();
  // Goes to the same place in the row as PPSInsertPage. A model that lacks this section keeps the
  // earlier number.
  NumericToRow("PerPageListPIInsert", KPD_PPROW_INSERT_PAGES, 2);
  RecordToRow<Kpd_MediaRecord>("PerPageListGlossyMode", KPD_PPROW_GLOSSY_MODE, 4);
  NumericToRow("PerPageListCaptionSize", KPD_PPROW_CAPTION_SIZE, 4);
  int32_t feed = 0;
  // Only the low byte of the value is kept before it is widened again, so the stored direction
  // lies between 0 and 255.
  if (RecordValue<Kpd_MediaRecord>(file_, "FeedDirection", &feed))
    t.nFeedDirection = static_cast<SHORT>(static_cast<BYTE>(feed));
  RecordToRow<Kpd_MediaRecord>("PerPageListFeedDirection", KPD_PPROW_FEED_DIRECTION, 4);
  ConfigList("FCover", config_->FCover, &t.nFrontCoverMode);
  ConfigList("BCover", config_->BCover, &t.nBackCoverMode);
  RecordDefault<Kpd_ValueRecord>("TabPaperEjection", &t.nTabPaperEjection);
  RecordDefault<Kpd_ValueRecord>("HDDSave", &t.bHDDSave);
  RecordDefault<Kpd_ValueRecord>("PopupDocNameDlg", &t.bPopupDocNameDlg);
  ConfigList("ColAdj_ColConf", config_->ColAdj_ColConf, &t.ColAdj_ColConfInfo.nIndex);
  ConfigList("RGBConversion", config_->RGBConversion, &t.nCCD_RGBConv);
  ConfigList("RGBRender_Image", config_->RGBRender_Image, &t.nCCD_RGBRender_Img);
  ConfigList("RGBRender_Graph", config_->RGBRender_Graph, &t.nCCD_RGBRender_Graph);
  ConfigList("RGBRender_Text", config_->RGBRender_Text, &t.nCCD_RGBRender_Text);
  ConfigList("ColAdj_ScrImage", config_->ColAdj_ScrImage, &t.nColAdj_ScrImage);
  ConfigList("ColAdj_ScrTextGraph", config_->ColAdj_ScrTextGraph, &t.nColAdj_ScrTextGraph);
  RecordDefault<Kpd_ValueRecord>("AlternativeColor", &t.bCCD_AltCol);
}

}  // namespace

// Gives the trays of the model the media of the automatic tray as a starting point. PTInfoAuto and
// nMediaType must be filled beforehand.
void Kpd_FillTrayPaperTypes(const Cfg_DeviceConfig* config, OEMDEV* oemdev) {
  if (!config || !oemdev || !config->InTray) return;
  int entry = 0;
  // The list ends at a row with an empty keyword. The second test stops at the size of the array,
  // so trays beyond it are dropped and entries beyond the last tray are left as they were.
  for (const Cfg_InTrayRow* row = config->InTray;
       row->Head.Keyword[0] && entry < OEMDEV_TRAY_PAPER_TYPES; ++row) {
    // The automatic tray uses up no entry, so the array has no gaps: for the rows automatic, first
    // and second tray, entries 0 and 1 are filled.
    if (row->Head.Value == kAutoTrayBin) continue;
    OemDev_PaperTypeInfo& info = oemdev->PTInfoEach[entry++];
    cfg_entries::CopyTextField(info.szKey, sizeof(info.szKey), row->Head.Keyword,
                               sizeof(row->Head.Keyword));
    info.nValue = row->Head.Value;
    info.nPaperType2 = oemdev->nMediaType;
    info.nPaperWeight = oemdev->PTInfoAuto.nPaperWeight;
    info.nPaperColor = oemdev->PTInfoAuto.nPaperColor;
    info.nPaperPrePunched = oemdev->PTInfoAuto.nPaperPrePunched;
  }
}

void Kpd_SetCoverModeDefaults(const Cfg_DeviceConfig* config, OEMDEV* oemdev, BYTE** frontCoverList,
                              BYTE** backCoverList) {
  if (!config || !oemdev) return;
  const BYTE mode = config->FCoverPrint ? 1 : 4;
  oemdev->nFrontCoverMode = mode;
  oemdev->nBackCoverMode = mode;
  // The caller receives the list itself and not a copy. When it is the configuration's list, the
  // configuration must stay alive as long as the pointer is used. A caller that needs no list
  // passes null.
  if (frontCoverList)
    *frontCoverList = config->FCoverPrint ? Cfg_GetBuiltinRows("FrontCover")
                                          : reinterpret_cast<BYTE*>(config->FCover);
  if (backCoverList)
    *backCoverList = config->BCoverPrint ? Cfg_GetBuiltinRows("BackCover")
                                         : reinterpret_cast<BYTE*>(config->BCover);
}

void Kpd_LoadPaperArrangementDefault(Kpd_File* file, const Cfg_DeviceConfig* config,
                                     OEMDEV* oemdev) {
  // Applies only where the model has the feature switched on and also supplies a list to choose
  // from.
  if (!config || !oemdev || config->PaperArrangement != 1 || !config->PaperArrangementList) return;
  int32_t value = 0;
  // Zero counts as no default here, so it cannot clear an arrangement already present in the
  // settings.
  if (RecordValue<Kpd_MediaRecord>(file, "PaperArrangement", &value) && value != 0)
    oemdev->bPaperArrangement = static_cast<BYTE>(value);
}

void Kpd_FillDefaultSettings(Kpd_File* file, Cfg_DeviceConfig* config, LPCSTR paperKey,
                             const Kpd_DefaultTargets& targets) {
  // These checks are what allow the Filler to dereference its pointers without testing them. A
  // null paperKey is accepted and leads to the file's default paper; the per-page row may be null
  // too.
  if (!file || !config || !targets.oemdev) return;
  Filler(file, config, targets).Run(paperKey);
}
