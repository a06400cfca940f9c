// The setting kinds of the Per Page Setting popup: which the model offers,
// their option rows and texts, a row's value of each, and the text a row
// shows in each column of the list view.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/device_config_record.h"
#include "uiproc/popups/per_page_list_view.h"
#include "uiproc/popups/per_page_popup_shared.h"

namespace per_page_popup {

// ---- the setting kinds ----

bool Available(int kind) {
  const Cfg_DeviceConfig* c = Config();
  // Without a configuration just the two kinds that do not depend on the model are offered.
  if (!c) return kind == kPageNumber || kind == kPrintType;
  switch (kind) {
    case kPageNumber:
    case kPrintType:
      return true;
    case kTabPaper:
      return c->PPS_TabPaperSetting == 1 || c->PPS_TabPaperSetting == 2;
    case kPaperSource:
      return c->PPS_PaperSrc != 0;
    case kEntryPaper:
      // Models of the first entry paper kind choose a row's paper by its
      // entry name, the others by paper profile.
      return c->EntryPaperType == 1 && c->PPS_EntryPaperName != 0;
    case kOutputSize:
      return c->PPS_OutPaperSize != 0;
    case kPaperProfile:
      return c->EntryPaperType != 1 && c->PPS_PaperProfile != 0;
    case kFeedDirection:
      return c->PPS_FeedDirection != 0;
    case kStapleKind:
      return c->PPS_Staple != 0;
    case kStapleWidth:
      return c->PPS_StapleWidth != 0;
    case kStapleEnd:
      return c->PPS_FinishStapling != 0;
    case kHolePunch:
      return c->PPS_HolePunch != 0;
    case kGlossy:
      return c->PPS_GlossyMode != 0;
    case kCaptionKind:
      return c->PPS_TabPaper != 0;
    case kCaptionPosition:
      return c->PPS_TabPosition != 0;
    case kInsertPages:
      return c->PPS_InsertPage != 0;
  }
  return false;
}

// The option rows of a kind: first row and row size; null for kinds
// without option rows.
const BYTE* OptionRows(int kind, size_t* rowSize) {
  const Cfg_DeviceConfig* c = Config();
  *rowSize = 0;
  // The row types differ in size but share the same head, so callers walk the rows as bytes in
  // steps of *rowSize. The size is set even when the list pointer is null; callers must test the
  // pointer.
  auto rows = [&](const void* first, size_t size) -> const BYTE* {
    *rowSize = size;
    return static_cast<const BYTE*>(first);
  };
  switch (kind) {
    case kPrintType:
      return c ? rows(c->PerPageListPrintType, sizeof(Cfg_ShortTextExtraRow)) : nullptr;
    case kPaperSource:
      return c ? rows(c->PerPageListPaperSrc, sizeof(Cfg_TextRow)) : nullptr;
    case kStapleKind:
      return c ? rows(c->PerPageListStaple, sizeof(Cfg_ShortTextExtraRow)) : nullptr;
    case kOutputSize:
      // The popup's own copy of the output sizes goes before the model's list, because
      // MarkOutSizes puts its marks there.
      if (!g.OutSizes.empty()) return rows(g.OutSizes.data(), sizeof(Cfg_ShortTextExtraRow));
      return c ? rows(c->PerPageListOutPaperSize, sizeof(Cfg_ShortTextExtraRow)) : nullptr;
    case kGlossy:
      return c ? rows(c->PerPageListGlossyMode, sizeof(Cfg_ShortTextExtraRow)) : nullptr;
    case kFeedDirection:
      return c ? rows(c->PerPageListFeedDirection, sizeof(Cfg_TextExtraRow)) : nullptr;
    case kStapleWidth:
      return c ? rows(c->PerPageListStapleWidth, sizeof(Cfg_TextExtraRow)) : nullptr;
    case kStapleEnd:
      // This list and the two below are built in, so they are there even without a configuration.
      return rows(Cfg_GetBuiltinRows("PerPageListStapleEnd"), sizeof(Cfg_TextRow));
    case kHolePunch:
      return rows(Cfg_GetBuiltinRows("PerPageListHolePunch"), sizeof(Cfg_TextRow));
    case kTabPaper:
      return rows(Cfg_GetBuiltinRows("PerPageListTabPaper"), sizeof(Cfg_TextRow));
  }
  return nullptr;
}

// Works for any of the option row types because each begins with a Cfg_OptionRow; copying it out
// avoids relying on the alignment of the byte pointer.
Cfg_OptionRow HeadOf(const BYTE* row) {
  Cfg_OptionRow head = {};
  std::memcpy(&head, row, sizeof head);
  return head;
}
std::u16string TextOf(const BYTE* row, size_t rowSize) {
  // The row size alone tells the text length, 32 characters in short rows and 48 in the others. A
  // new row type of the same size as Cfg_ShortTextExtraRow would be read as short. The buffer has
  // 49 characters, so the terminator fits after 48.
  const size_t chars = rowSize == sizeof(Cfg_ShortTextExtraRow) ? 32 : 48;
  WCHAR text[49] = {};
  std::memcpy(text, row + sizeof(Cfg_OptionRow), chars * sizeof(WCHAR));
  text[chars] = 0;
  return text;
}

// The row's value of a kind with option rows.
int32_t ValueOf(const Pop_PerPageRow& row, int kind) {
  switch (kind) {
    case kPrintType:
      return row.nPrintType;
    case kPaperSource:
      return row.nPaperSource;
    case kStapleKind:
      // The stored staple goes through Pop_PerPageStapleCode before it is compared with option
      // values, while SetValue stores the option's value directly.
      return Pop_PerPageStapleCode(row.nStaple);
    case kStapleEnd:
      return row.fgStapleEnd;
    case kHolePunch:
      return row.nHolePunch;
    case kTabPaper:
      return row.fgUseTabPaper;
    case kOutputSize:
      return row.nOutPaperSize;
    case kGlossy:
      return row.nPPSGlossyMode;
    case kFeedDirection:
      return row.nFeedDirection;
    case kStapleWidth:
      return row.nStapleWidth;
    case kInsertPages:
      return row.nPPSInsertPage;
    case kPaperProfile:
      return row.nPaperProFileInfoIndex;
    case kEntryPaper:
      return row.nPPSEntryNameIndex;
  }
  // Kinds that hold text or a computed position, such as the page range and the caption, have no
  // number and give 0.
  return 0;
}
// Kinds not listed leave the row unchanged. Among them are insert pages, paper profile and entry
// paper, which ValueOf can read but which are not set here.
void SetValue(Pop_PerPageRow* row, int kind, int32_t value) {
  switch (kind) {
    case kPrintType:
      row->nPrintType = value;
      break;
    case kPaperSource:
      row->nPaperSource = value;
      break;
    case kStapleKind:
      // Staple, punch and output size are 16-bit fields, so their option values must fit in that
      // range.
      row->nStaple = static_cast<int16_t>(value);
      break;
    case kStapleEnd:
      row->fgStapleEnd = value;
      break;
    case kHolePunch:
      row->nHolePunch = static_cast<int16_t>(value);
      break;
    case kTabPaper:
      row->fgUseTabPaper = value;
      // A row without a tab sheet keeps no caption: choosing 0 erases the text, and choosing tab
      // paper again does not bring it back.
      if (value == 0) std::memset(row->TabText.szText, 0, sizeof row->TabText.szText);
      break;
    case kOutputSize:
      row->nOutPaperSize = static_cast<int16_t>(value);
      break;
    case kGlossy:
      row->nPPSGlossyMode = value;
      break;
    case kFeedDirection:
      row->nFeedDirection = value;
      break;
    case kStapleWidth:
      row->nStapleWidth = value;
      break;
  }
}

// The option row of a kind with the value, null when the list has none.
const BYTE* FindOption(int kind, int32_t value, size_t* rowSize) {
  // The walk ends at the row with an empty keyword, and the first row with the value wins. The
  // result points into the list itself, so it is valid only as long as that list; for g.OutSizes
  // that means until the vector changes.
  const BYTE* rows = OptionRows(kind, rowSize);
  for (const BYTE* r = rows; r && HeadOf(r).Keyword[0]; r += *rowSize)
    if (HeadOf(r).Value == value) return r;
  return nullptr;
}

// Both index paper values, 1 and 2, count as a tab sheet.
bool UsesTabSheet(const Pop_PerPageRow& row) {
  return row.fgUseTabPaper != 0;
}
// A row that inserts sheets: no tab sheet, paper from an inserter tray.
bool InsertsSheets(const Pop_PerPageRow& row) {
  // Tray 1003 with fgUseTabPaper 0 inserts sheets; the same tray with fgUseTabPaper 1 does not.
  return !UsesTabSheet(row) && row.nPaperSource >= 1001 && row.nPaperSource <= 1005;
}

// A range text: its first two "%d" become the two numbers.
std::u16string RangeText(LPCWSTR format, int32_t low, int32_t high) {
  std::u16string out;
  int used = 0;
  for (const WCHAR* p = format; p && *p; ++p) {
    // Looking at p[1] is within bounds, since at the last character it reads the terminator. With
    // 1 and 99, "%d - %d" becomes "1 - 99"; a third "%d" would be copied as it stands, and a null
    // format gives an empty text.
    if (p[0] == u'%' && p[1] == u'd' && used < 2) {
      char number[16];
      std::snprintf(number, sizeof number, "%d", static_cast<int>(used++ == 0 ? low : high));
      for (const char* c = number; *c; ++c) out += static_cast<char16_t>(*c);
      // Steps over the "d"; the loop's own step then passes on to the next character.
      ++p;
      continue;
    }
    out += *p;
  }
  return out;
}

std::u16string Narrowed(const char* text) {
  std::u16string out;
  // The cast to unsigned char stops sign extension: byte 0xE9 becomes U+00E9, not U+FFE9.
  for (const char* p = text; *p; ++p) out += static_cast<char16_t>(static_cast<unsigned char>(*p));
  return out;
}

}  // namespace per_page_popup

using namespace per_page_popup;

int Pop_PerPageRowImage(const Pop_PerPageRow& row, int documentDuplex) {
  const int32_t type = row.nPrintType;
  // Tab sheets have two images, 3 without print and 4 for print type 1. Other types on a tab sheet
  // have none and give -1, which callers must not use as an index.
  if (UsesTabSheet(row)) return type == 0 || type == 4 ? 3 : type == 1 ? 4 : -1;
  switch (type) {
    case 0:
    case 4:
      return 0;
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
      // Type 3 follows the document: a duplex value of 1 shows image 1, any other value image 2.
      return documentDuplex == 1 ? 1 : 2;
  }
  return -1;
}

// The text of a row's column; empty for a column without text.
std::u16string Pop_PerPageRowColumnText(int kind, const Pop_PerPageRow& row) {
  switch (kind) {
    case kPageNumber: {
      WCHAR text[POP_PER_PAGE_RANGE_CHARS];
      std::memcpy(text, row.szPageNumber, sizeof text);
      text[POP_PER_PAGE_RANGE_CHARS - 1] = 0;
      return text;
    }
    case kCaptionKind: {
      WCHAR text[POP_PER_PAGE_CAPTION_CHARS];
      std::memcpy(text, row.TabText.szText, sizeof text);
      text[POP_PER_PAGE_CAPTION_CHARS - 1] = 0;
      std::u16string caption = text;
      // Line breaks become spaces so that the caption stays on one line in its cell. A CR LF pair
      // turns into two spaces.
      std::replace(caption.begin(), caption.end(), u'\r', u' ');
      std::replace(caption.begin(), caption.end(), u'\n', u' ');
      return caption;
    }
    case kInsertPages: {
      // Three blanks match the width of the "%3d" below, where 7 becomes two blanks and the digit.
      if (!InsertsSheets(row)) return u"   ";
      char text[16];
      std::snprintf(text, sizeof text, "%3d", static_cast<int>(row.nPPSInsertPage));
      return Narrowed(text);
    }
    case kPaperProfile: {
      // The buffer is one character longer than the copy and starts zeroed, so a completely filled
      // name still ends properly. The entry name below is handled the same way.
      WCHAR text[65] = {};
      std::memcpy(text, &row.nPPSPPFValue.szPPFName, 64 * sizeof(WCHAR));
      return text;
    }
    case kEntryPaper: {
      WCHAR text[129] = {};
      std::memcpy(text, &row.szPPSEntryName, 128 * sizeof(WCHAR));
      return text;
    }
    case kCaptionPosition: {
      const Pop_PerPageList* list = Cst_PerPageInputs()->CurrentList;
      if (!UsesTabSheet(row) || !list || !list->pRows) return u"";
      // The row's address gives its index, so the caller must pass the element of the current list
      // itself, not a copy such as RowCopy.
      const ptrdiff_t index = &row - list->pRows;
      if (index < 0 || index >= static_cast<ptrdiff_t>(list->Head.nRowCount) ||
          index >= POP_TAB_NUMBERING_ROWS || g.Positions[index] <= 0)
        return u"";
      const Pop_TabSetting* tabs = Pop_TabSettingOfRow(&list->Head, &row);
      WCHAR text[24] = {};
      // g.Positions and g.Continued must already hold the numbering of the current list; a
      // position of 0 or less has returned an empty text above.
      Pop_FormatTabPosition(g.Positions[index], g.Continued[index], tabs ? tabs->nTabsPerSet : 0,
                            text, 24);
      return text;
    }
  }
  size_t size = 0;
  // The remaining kinds show the text of the option whose value the row holds; a value that the
  // list does not offer gives an empty cell.
  const BYTE* option = FindOption(kind, ValueOf(row, kind), &size);
  return option ? TextOf(option, size) : u"";
}
