/*
 * Opens and closes a PCL XL page. Beginning a page turns the page information block into media
 * attributes: paper, tray and media type are first resolved to model keywords, the keywords are
 * looked up in the BeginPage templates, and the results are written ahead of the BeginPage
 * operator. The device record remembers the last source, media type and duplex value, so those are
 * written only when they change. Ending a page advances the side counter by the duplex value the
 * last begin stored, so a begin has to come before its end.
 */
#include "render/core/page_ops.h"

#include <cstring>

#include "common/device_config.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "common/per_page_list.h"
#include "common/tray_sections.h"
#include "render/core/copy_protect.h"
#include "render/core/core_kit.h"
#include "render/core/page_state.h"
#include "render/device/output_sink.h"
#include "render/device/paper_resolution.h"
#include "render/device/pclxl_writer.h"
#include "render/device/render_config.h"
#include "render/device/template_text.h"

namespace {

struct NamedValue {
  const char* name;
  BYTE value;
};

constexpr NamedValue kPaperSizes[] = {
    {"eLetterPaper", 0},      {"eLegalPaper", 1},
    {"eA4Paper", 2},          {"eExecPaper", 3},
    {"eLedgerPaper", 4},      {"eA3Paper", 5},
    {"eCOM10Envelope", 6},    {"eMonarchEnvelope", 7},
    {"eC5Envelope", 8},       {"eDLEnvelope", 9},
    {"eJB4Paper", 10},        {"eJB5Paper", 11},
    {"eB5Envelope", 12},      {"eJPostcard", 14},
    {"eJDoublePostcard", 15}, {"eA5Paper", 16},
    {"eA6Paper", 17},         {"eJB6Paper", 18},
    {"JIS16K", 20},           {"JISExec", 21},
    {"e4x6inchPaper", 42},    {"e11x14inchPaper", 70},
    {"eDK8Paper", 140},       {"eYoukei4Paper", 151},
    {"eA3WidePaper", 185},    {"eSPFolio", 195},
    {"eEnvelopeChou3", 196},  {"eEnvelopeChou4", 197},
    {"eKAI_32", 198},         {"eKAI_16", 199},
    {"eKAI_8", 200},          {"eC6Envelope", 202},
    {"eISOB5Paper", 226},     {"eStatementPaper", 232},
    {"eFolioPaper", 233},     {"eFoolscapPaper", 234},
    {"eQuartoPaper", 235},    {"eUSGovtLetterPaper", 239},
    {"e12x18inchPaper", 246},
};

// The values go up to 255, which still differs from the -1 for an unknown name because FindNamed
// returns an int.
constexpr NamedValue kPaperSources[] = {
    {"eAutoSelect", 1},    {"eManualFeed", 2},   {"eMultiPurposeTray", 3}, {"eUpperCassette", 4},
    {"eLowerCassette", 5}, {"eEnvelopeTray", 6}, {"eThirdCassette", 7},    {"eTray5", 255},
};

template <size_t N>
int FindNamed(const NamedValue (&table)[N], LPCSTR name) {
  if (name == nullptr) return -1;
  for (const NamedValue& row : table) {
    if (std::strcmp(row.name, name) == 0) return row.value;
  }
  return -1;
}

// Reads two bytes, low byte first, so the offset needs no alignment. The result is unsigned; the
// caller casts the paper code to SHORT to get its sign back.
WORD GetWord(const BYTE* block, size_t at) {
  return static_cast<WORD>(block[at] | (block[at + 1] << 8));
}

// A template entry used for this page, its text made safe to read as a
// string (the row holds 512 bytes that need not end in a NUL).
struct UsedEntry {
  bool found = false;
  // The text has already gone out as an operator, so the matching attribute must be left out.
  bool vendorUnique = false;
  // Set for text that is neither a number nor vendor-unique; it is looked up in a built-in table
  // or, for a media type, written as it stands.
  bool isName = false;
  char text[PJL_PAGE_TEXT_SIZE + 1] = {};
};

// Looks the entry up and classifies it; a vendor-unique text is written at
// once, ahead of the page's attributes.
void UseEntry(Rdr_Pdev* pdev, const Pjl_PageCommandRow* entries, LPCSTR name, UsedEntry* used) {
  // A null group gives -1 here, so a missing group and a missing entry both leave the result
  // untouched and the caller uses its default.
  const int index = Rdr_FindTemplateEntry(entries, name);
  if (index < 0) return;
  used->found = true;
  std::memcpy(used->text, entries[index].Text, PJL_PAGE_TEXT_SIZE);
  used->text[PJL_PAGE_TEXT_SIZE] = 0;
  if (Rdr_IsNonNumericText(used->text) && Rdr_IsVendorUniqueText(used->text)) {
    used->vendorUnique = true;
    Xl_WriteVendorUnique(Rdr_OutputOf(pdev), used->text);
  } else {
    used->isName = Rdr_IsNonNumericText(used->text) != 0;
  }
}

// The keyword of the first row of a table ended by an empty keyword whose
// value is value; null when none.
template <typename Row>
LPCSTR KeywordOfValue(const Row* rows, int value) {
  if (rows == nullptr) return nullptr;
  // Rows are tried in table order, so with duplicate values the first keyword wins.
  for (const Row* row = rows; row->Head.Keyword[0] != 0; ++row) {
    if (row->Head.Value == value) return row->Head.Keyword;
  }
  return nullptr;
}

bool IsUserSlotCode(int code) {
  return code >= 512 && code <= 541;
}

// The text's first or second part around its first comma, at most 31
// characters each.
void SplitAtComma(const char* text, char first[32], char second[32]) {
  const char* comma = std::strchr(text, ',');
  // "2,140" gives "2" and "140"; without a comma the second part is empty. Further commas stay in
  // the second part.
  const size_t firstLength =
      comma != nullptr ? static_cast<size_t>(comma - text) : std::strlen(text);
  // Both buffers are cleared over 32 bytes and at most 31 are copied, which keeps them ended by a
  // NUL even when the text is cut.
  std::memset(first, 0, 32);
  std::memset(second, 0, 32);
  std::memcpy(first, text, firstLength < 31 ? firstLength : 31);
  if (comma != nullptr) {
    const size_t secondLength = std::strlen(comma + 1);
    std::memcpy(second, comma + 1, secondLength < 31 ? secondLength : 31);
  }
}

bool HasTabText(const Pop_PerPageRow& row) {
  return row.TabText.szText[0] != 0;
}

// The per-page row whose tab sheet this page is, or null.
const Pop_PerPageRow* FindTabRow(Rdr_Pdev* pdev, const Cfg_DeviceConfig* config,
                                 const OEMDEV* oemdev) {
  const auto* list = static_cast<const Pop_PerPageList*>(Rdr_LiveOf(pdev)->pPerPageList);
  if (!oemdev->CoverMFP.bUsePerPageSet || list == nullptr || list->pRows == nullptr) return nullptr;
  const uint32_t rowCount = list->Head.nRowCount;
  // With this setting the row is named by the device record and no page numbers are compared; the
  // index is checked against the list because it is kept apart from it.
  if (config->PPS_TabPaperSetting == 2) {
    if (pdev->TabProc[0] != 0 && pdev->dwTabRow < rowCount) return &list->pRows[pdev->dwTabRow];
    return nullptr;
  }
  const DWORD sides = pdev->dwSideCounter;
  // Turns the count of finished sides into a number starting at 1. With 4 sides done it is 5 when
  // nDuplex is 2 and 3 otherwise, where two sides count as one.
  const LONG sheet = static_cast<LONG>(oemdev->nDuplex == 2 ? sides : sides / 2) + 1;
  const bool tabPage = pdev->dwInsertedSheet != 0;
  for (uint32_t r = 0; r < rowCount; ++r) {
    const Pop_PerPageRow& row = list->pRows[r];
    if (row.fgUseTabPaper == 0) continue;
    WCHAR pages[POP_PER_PAGE_RANGE_CHARS];
    // The range text is copied and ended by force, since the row's field may be filled to its last
    // character.
    std::memcpy(pages, row.szPageNumber, sizeof pages);
    pages[POP_PER_PAGE_RANGE_CHARS - 1] = 0;
    const LONG first = Rdr_WideDecimalToInt(pages);
    const int32_t kind = row.nPrintType;
    // A row for page 5 with a kind other than 0 and 4 matches number 5. Kinds 0 and 4 need an
    // inserted sheet and a tab text: kind 4 also matches at 5, but kind 0 matches at 6.
    if ((first == sheet && kind != 0 && kind != 4) ||
        (first == sheet - 1 && tabPage && kind == 0 && HasTabText(row)) ||
        (first == sheet && tabPage && kind == 4 && HasTabText(row))) {
      return &row;
    }
  }
  return nullptr;
}

// The tab sheet setting a row names (1 or 2); null for any other index.
const Pop_TabSetting* TabSettingOf(Rdr_Pdev* pdev, const Pop_PerPageRow* row) {
  // The row must come from this same list, which is why the list is not tested for null again. The
  // result points into the list and is no copy.
  const auto* list = static_cast<const Pop_PerPageList*>(Rdr_LiveOf(pdev)->pPerPageList);
  if (row->fgUseTabPaper == 1) return &list->Head.TabSetting1;
  if (row->fgUseTabPaper == 2) return &list->Head.TabSetting2;
  return nullptr;
}

}  // namespace

// Slots 0 to 9 give 50 to 59, 10 to 19 give 140 to 149, 20 to 29 give 200 to 209, and 30 gives 80.
// The range is not checked, so the caller has to keep to 0 to 30.
BYTE Rdr_UserSizeMediaBase(int slot) {
  if (slot < 10 || slot == 30) return static_cast<BYTE>(slot + 50);
  if (slot < 20) return static_cast<BYTE>(slot + 130);
  return static_cast<BYTE>(slot + 180);
}

int Rdr_BuiltInPaperSize(LPCSTR name) {
  return FindNamed(kPaperSizes, name);
}
int Rdr_BuiltInPaperSource(LPCSTR name) {
  return FindNamed(kPaperSources, name);
}

// The groups end at an empty name and the first match wins. The comparison stops at PJL_NAME_SIZE,
// so a name that fills its field needs no NUL.
Pjl_PageCommandRow* Rdr_FindTemplateGroup(LPCSTR name, Rdr_Pdev* pdev) {
  if (name == nullptr || pdev == nullptr) return nullptr;
  for (Pjl_PageCommandGroup* group = Pjl_GetBeginPageTemplates(pdev);
       group != nullptr && group->Name[0] != 0; ++group) {
    if (std::strncmp(group->Name, name, PJL_NAME_SIZE) == 0) return group->Rows;
  }
  return nullptr;
}

int Rdr_FindTemplateEntry(const Pjl_PageCommandRow* entries, LPCSTR name) {
  if (entries == nullptr || name == nullptr) return -1;
  for (int i = 0; entries[i].Name[0] != 0; ++i) {
    if (std::strncmp(entries[i].Name, name, PJL_NAME_SIZE) == 0) return i;
  }
  return -1;
}

// Portrait is 0 and landscape 1, with 2 added for a page turned by 180 degrees, so a turned
// landscape page gives 3. The value is also kept in bySheetOrientation, whose bit 0 the placement
// code reads to learn how the sheet lies.
BYTE Rdr_PageOrientationValue(Rdr_Pdev* pdev, const BYTE* block) {
  BYTE value = block[RDR_PI_ORIENTATION] == 1 ? 0 : 1;
  if (Rdr_IsDriverRotate180(block[RDR_PI_ROTATE])) value = static_cast<BYTE>(value + 2);
  Udc_WorkDevMode* settings = Rdr_GetSettings(pdev);
  if (Rdr_GetNupMode(settings) != 0 || Rdr_IsBookletMode(&settings->DevMode.oemPrivate)) {
    // Every page of a sheet takes the orientation of its first page.
    if (pdev->wSheetOrientation == 0)
      pdev->bySheetOrientation = value;
    else
      value = pdev->bySheetOrientation;
  } else {
    pdev->bySheetOrientation = value;
  }
  pdev->wSheetOrientation = value;
  return value;
}

void Xl_BeginPageWithMedia(Rdr_Pdev* pdev, const BYTE* block) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  if (pdev == nullptr || block == nullptr) return;
  Udc_WorkDevMode* settings = Rdr_GetSettings(pdev);
  const OEMDEV* oemdev = &settings->DevMode.oemPrivate;
  const Cfg_DeviceConfig* config = Rdr_GetConfig();

  const Pjl_PageCommandRow* mediaTypeGroup = Rdr_FindTemplateGroup(RDR_BP_MEDIA_TYPE, pdev);
  const bool hasDoubleSides = Rdr_FindTemplateGroup(RDR_BP_DOUBLE_SIDES, pdev) != nullptr;

  int paperCode = static_cast<SHORT>(GetWord(block, RDR_PI_PAPER_CODE));
  int mediaType = GetWord(block, RDR_PI_MEDIA_TYPE);
  const WORD paperSource = GetWord(block, RDR_PI_PAPER_SOURCE);

  // The paper is resolved on a copy of the private settings that carries the
  // page's paper, so that the page block, not the job default, decides.
  static thread_local OEMDEV pagePaper;
  // The whole structure is assigned again on each call, so nothing of an earlier page's paper
  // stays in the thread's copy.
  pagePaper = *oemdev;
  pagePaper.nPaperSize = static_cast<SHORT>(paperCode);
  // The page default replaces the paper only if it is no form, no user slot and has no output name
  // in the model. A default of 0xFFFF means there is none, and the page's own code stays.
  if (config != nullptr && oemdev->nOutPaperSize == RDR_OUT_PAPER_FOLLOWS_DOCUMENT &&
      (oemdev->nPaperSize & CFG_PAPER_ID_FORM_BASE) == 0 && !IsUserSlotCode(oemdev->nPaperSize) &&
      Cfg_GetOutPaperSizeName(config, oemdev->nPaperSize) == nullptr) {
    const WORD defaultId = Rdr_GetPageDefaultPaperId();
    if (defaultId != 0xFFFF) {
      paperCode = defaultId;
      pagePaper.nPaperSize = static_cast<SHORT>(defaultId);
      if (const Cfg_PaperSizeRow* row = Cfg_FindPaperSize(config, defaultId)) {
        pagePaper.sizPaper.cx = static_cast<SHORT>(row->Width);
        pagePaper.sizPaper.cy = static_cast<SHORT>(row->Length);
      }
    }
  }

  CHAR paperName[RDR_PAPER_KEYWORD_SIZE] = {};
  WORD resolvedCode = 0;
  if (Rdr_GetOutPaperInfo(config, &pagePaper, paperName, &resolvedCode, nullptr, nullptr))
    paperCode = resolvedCode;
  int slot = 0;
  // Codes 512 to 541 become slots 1 to 30. Clearing the name skips the paper template, so
  // MediaSize comes from the slot number instead.
  if (IsUserSlotCode(paperCode)) {
    slot = paperCode - 511;
    paperName[0] = 0;
  } else if ((paperCode & CFG_PAPER_ID_FORM_BASE) != 0) {
    paperName[0] = 0;
  }

  // The media type then comes from the tray and not from the block. Sources 257 to 267 index
  // PTInfoEach from 0 to 10, so 259 reads entry 2; other sources keep the block's type.
  if (config != nullptr && config->MediaTypeDetail) {
    if (paperSource == RDR_PAPER_SOURCE_AUTO) {
      mediaType = static_cast<WORD>(oemdev->PTInfoAuto.nPaperType2);
    } else if (paperSource >= RDR_PAPER_SOURCE_TRAY_FIRST &&
               paperSource <= RDR_PAPER_SOURCE_TRAY_LAST) {
      mediaType = static_cast<WORD>(
          oemdev->PTInfoEach[paperSource - RDR_PAPER_SOURCE_TRAY_FIRST].nPaperType2);
    }
  }

  // The lookups come before the first attribute because UseEntry may write an operator at once,
  // and an operator between attributes would take those written so far.
  UsedEntry trayEntry, paperEntry, mediaEntry;
  bool trayRow = false;
  bool paperNamed = paperName[0] != 0;
  if (config != nullptr && Pjl_GetBeginPageTemplates(pdev) != nullptr) {
    if (LPCSTR keyword = KeywordOfValue(config->InTray, paperSource)) {
      trayRow = true;
      UseEntry(pdev, Rdr_FindTemplateGroup(RDR_BP_IN_TRAY, pdev), keyword, &trayEntry);
    }
    const Pop_PerPageRow* tabRow = FindTabRow(pdev, config, oemdev);
    const Pop_TabSetting* tab = tabRow != nullptr ? TabSettingOf(pdev, tabRow) : nullptr;
    if (tab != nullptr) {
      // A tab sheet takes its paper from the tab setting, not the page.
      paperCode = tab->nPaperCode;
      // Slot 0 makes 50 the fallback MediaSize when the templates have no entry for the tab paper,
      // even if the page itself used a user slot.
      slot = 0;
      paperNamed = true;
      UseEntry(pdev, Rdr_FindTemplateGroup(RDR_BP_OUT_PAPER_SIZE, pdev),
               tab->nPaperCode == 9 ? "A4TAB" : "LetterTAB", &paperEntry);
    } else if (paperName[0] != 0) {
      UseEntry(pdev, Rdr_FindTemplateGroup(RDR_BP_OUT_PAPER_SIZE, pdev), paperName, &paperEntry);
    }
    if (mediaTypeGroup != nullptr) {
      if (LPCSTR keyword = KeywordOfValue(config->MediaType, mediaType))
        UseEntry(pdev, mediaTypeGroup, keyword, &mediaEntry);
    }
  }

  // Only the attribute depends on a change of source; a vendor-unique tray text was already
  // written above for this page. The fallback 1 is the value of eAutoSelect.
  if (paperSource != pdev->wMediaSource) {
    pdev->wMediaSource = paperSource;
    if (!trayEntry.vendorUnique) {
      int value = 1;
      if (trayRow && trayEntry.found) {
        if (trayEntry.isName) {
          value = Rdr_BuiltInPaperSource(trayEntry.text);
          if (value < 0) value = 1;
        } else {
          value = Rdr_DecimalToInt(trayEntry.text);
        }
      }
      Xl_WriteUByteAttr(out, static_cast<BYTE>(value), Xl_Attr::MediaSource);
    }
  }

  // This has to run before the duplex step, which reads the stored sheet orientation for a
  // booklet.
  Xl_WriteUByteAttr(out, Rdr_PageOrientationValue(pdev, block), Xl_Attr::Orientation);

  if (!paperEntry.vendorUnique) {
    int value;
    if (!paperEntry.found || !paperNamed) {
      value = Rdr_UserSizeMediaBase(slot);
    } else if (paperCode == CFG_PAPER_ID_USER) {
      value = Rdr_UserSizeMediaBase(0);
    } else {
      char first[32], second[32];
      SplitAtComma(paperEntry.text, first, second);
      // The part after the comma counts only if the model and the job both ask for full bleed.
      // "2,140" then gives 140, otherwise 2. A name missing from the built-in table falls back to
      // the slot's value in both cases.
      const bool fullBleed = config != nullptr && config->FullBleed != 0 &&
                             oemdev->nFullBleed != 0 &&
                             std::strchr(paperEntry.text, ',') != nullptr;
      if (paperEntry.isName) {
        value = Rdr_BuiltInPaperSize(first);
        if (value < 0)
          value = Rdr_UserSizeMediaBase(slot);
        else if (fullBleed)
          value = Rdr_DecimalToInt(second);
      } else {
        value = Rdr_DecimalToInt(fullBleed ? second : first);
      }
    }
    Xl_WriteUByteAttr(out, static_cast<BYTE>(value), Xl_Attr::MediaSize);
  }

  // The new type is recorded even when nothing is written, as happens for a numeric, vendor-unique
  // or missing entry. The name goes out without its NUL.
  if (mediaType != pdev->wMediaType) {
    pdev->wMediaType = static_cast<WORD>(mediaType);
    if (mediaEntry.found && mediaEntry.isName && !mediaEntry.vendorUnique) {
      Xl_WriteUByteArrayAttr(out, reinterpret_cast<const BYTE*>(mediaEntry.text),
                             static_cast<WORD>(std::strlen(mediaEntry.text)), Xl_Attr::MediaType);
    }
  }

  const BYTE duplex = block[RDR_PI_DUPLEX];
  // Stored for each page because Rdr_EndPageSideAdvance reads it; byLastDuplexWritten only decides
  // whether the attribute is written again.
  pdev->byLastDuplex = duplex;
  if (duplex != pdev->byLastDuplexWritten) {
    pdev->byLastDuplexWritten = duplex;
    if (hasDoubleSides) {
      if (duplex == 1) {
        Xl_WriteUByteAttr(out, 0, Xl_Attr::SimplexPageMode);
      } else {
        const bool booklet = Rdr_IsBookletMode(oemdev) != 0;
        const int orientation = booklet ? pdev->bySheetOrientation : block[RDR_PI_ORIENTATION];
        const int rotated = Rdr_IsRotatedSide(booklet ? 1 : 0, orientation, block);
        // Orientation 1 gives 0 unrotated and 1 rotated; any other orientation gives the reverse.
        const BYTE binding = orientation == 1 ? (rotated != 0 ? 1 : 0) : (rotated == 0 ? 1 : 0);
        Xl_WriteUByteAttr(out, binding, Xl_Attr::DuplexPageMode);
      }
    }
  }

  Xl_EmitOperator(out, Xl_Op::BeginPage);
  Rdr_TileCopyProtect(pdev, 1);
}

void Xl_BeginPageFromSettings(Rdr_Pdev* pdev) {
  BYTE block[520];
  Rdr_SnapshotPageInfo(pdev, block);
  Xl_BeginPageWithMedia(pdev, block);
}

DWORD Rdr_EndPageSideAdvance(Rdr_Pdev* pdev) {
  // An odd count means the next side is a back. A one-sided page goes from 4 to 6 or from 5 to 8,
  // so the next page starts on a front; a sheet break at 4 in a two-sided job also gives 6.
  const bool odd = (pdev->dwSideCounter & 1) != 0;
  if (pdev->byLastDuplex == 1) return odd ? 3 : 2;
  return pdev->dwSheetBreak != 0 && !odd ? 2 : 1;
}

void Xl_EndPageWithCopies(Rdr_Pdev* pdev, WORD copies) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  if (pdev == nullptr) return;
  // The tiling has to be drawn while the page is still open, so it comes before the EndPage
  // operator.
  Rdr_TileCopyProtect(pdev, 0);
  const DWORD advance = Rdr_EndPageSideAdvance(pdev);
  // Impressions count the copies passed in, not the override: 3 copies of a one-sided page at an
  // even count add 6. The override reaches only the PageCopies attribute.
  pdev->dwImpressions += static_cast<DWORD>(copies) * advance;
  pdev->dwSideCounter += advance;
  pdev->wLastEndCopies = copies;
  Xl_WriteUInt16Attr(out, pdev->wPageCopyOverride != 0 ? pdev->wPageCopyOverride : copies,
                     Xl_Attr::PageCopies);
  Xl_EmitOperator(out, Xl_Op::EndPage);
}

void Xl_EndPageFromSettings(Rdr_Pdev* pdev) {
  if (pdev == nullptr) return;
  const OEMDEV& oemdev = Rdr_GetSettings(pdev)->DevMode.oemPrivate;
  Xl_EndPageWithCopies(pdev, oemdev.bCollate ? 1 : oemdev.nCopies);
}
