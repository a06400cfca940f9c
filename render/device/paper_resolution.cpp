/*
 * Turns the job's output paper code into a size, margins, names and an id. Rdr_GetPaperSize tries
 * the paper the page layout decides, then the document's paper, then a user-defined size, then the
 * configuration's table. Rdr_GetOutPaperInfo makes the same choice for keyword, id and names and
 * calls it for the measurements; Rdr_ResolvePaperSize starts from that result to work out a custom
 * paper's position, unit and exact size. Outputs are cleared first, and an answer of 0 means no
 * paper was resolved.
 */
#include "render/device/paper_resolution.h"

#include <algorithm>
#include <cstring>

#include "common/paper_sections.h"

namespace {

constexpr int kOutputMethodBoxFullBleedA = 15;
constexpr int kOutputMethodBoxFullBleedB = 16;

// Widening through LONG keeps the sign: -1 becomes 0xFFFFFFFF, not 65535. Sizes compared with each
// other must therefore both pass through here.
DWORD FromShort(SHORT v) {
  return static_cast<DWORD>(static_cast<LONG>(v));
}

void Clear(DWORD* values, size_t count) {
  if (values) std::memset(values, 0, count * sizeof(DWORD));
}

bool FollowsDocument(int code) {
  return code == CFG_OUT_PAPER_AS_DOCUMENT || code == CFG_OUT_PAPER_AS_DOCUMENT2;
}
// The alias code also means the document's paper, but it is kept apart from the two above because
// Rdr_GetPaperSize and Rdr_GetOutPaperInfo do not ask the layout for it.
bool IsDocumentCode(int code) {
  return FollowsDocument(code) || code == CFG_OUT_PAPER_ALIAS;
}

// The output paper the page layout decides (booklet, folding, musen-toji).
bool QueryLayoutPaper(const Cfg_DeviceConfig* config, const OEMDEV* oemdev,
                      Cfg_PaperDescriptor* descriptor, CHAR* keyword = nullptr,
                      int* paperId = nullptr, CHAR* text = nullptr) {
  // Stands in when the caller wants only the yes or no, so the query has a descriptor to fill.
  Cfg_PaperDescriptor local;
  return DMode_QueryOutPaperInfo(config, oemdev, keyword, paperId, descriptor ? descriptor : &local,
                                 text) != 0;
}

void PutSize(DWORD* size, DWORD width, DWORD length) {
  if (!size) return;
  size[0] = width;
  size[1] = length;
}

void PutMargins(DWORD* margins, const uint32_t* values) {
  if (margins) std::copy(values, values + 4, margins);
}

void PutMargins(DWORD* margins, const OemDev_Rect16& r) {
  if (!margins) return;
  margins[0] = FromShort(r.left);
  margins[1] = FromShort(r.top);
  margins[2] = FromShort(r.right);
  margins[3] = FromShort(r.bottom);
}

// A custom entry's length in thousandths of a millimetre as thousandths of
// an inch, kept within the user-paper limits (tenths of a millimetre).
DWORD ToLimitedMil(LONG value, DWORD minimum, DWORD maximum) {
  // 64-bit arithmetic keeps the multiplications from overflowing. The limits are scaled by 100 to
  // match the value's unit, and the minimum rounds up while the maximum rounds down. With limits
  // 900 and 2970, a value of 210000 gives 2100127 / 254 = 8268, anything up to 90000 gives 3544,
  // and anything from 297000 gives 11692.
  int64_t v = value;
  if (v <= 100 * static_cast<int64_t>(minimum))
    return static_cast<DWORD>((1000 * static_cast<int64_t>(minimum) + 253) / 254);
  if (v >= 100 * static_cast<int64_t>(maximum))
    return static_cast<DWORD>(1000 * static_cast<int64_t>(maximum) / 254);
  return static_cast<DWORD>((10 * v + 127) / 254);
}

}  // namespace

bool Rdr_IsFullBleed(const Cfg_DeviceConfig* config, const OEMDEV* oemdev) {
  return config && oemdev && config->FullBleed && oemdev->nFullBleed != 0;
}

int Rdr_GetPaperSize(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, DWORD size[2],
                     DWORD margins[4]) {
  Clear(size, 2);
  Clear(margins, 4);
  if (!config || !oemdev) return 0;
  const bool bleed = Rdr_IsFullBleed(config, oemdev);
  const int code = oemdev->nOutPaperSize;
  Cfg_PaperDescriptor descriptor;
  // The layout's paper goes before whatever the code names, except for the alias, which goes
  // straight to the document's size.
  bool fromLayout = code != CFG_OUT_PAPER_ALIAS && QueryLayoutPaper(config, oemdev, &descriptor);
  if (fromLayout) {
    PutSize(size, descriptor.Width, descriptor.Length);
    // Under full bleed the margins keep the zeros set at the start; the same holds in each branch
    // below.
    if (!bleed) PutMargins(margins, descriptor.Margins);
    return 1;
  }
  if (IsDocumentCode(code)) {
    PutSize(size, FromShort(oemdev->sizPaper.cx), FromShort(oemdev->sizPaper.cy));
    if (!bleed) PutMargins(margins, oemdev->rcMargin);
    return 1;
  }
  if (Cfg_IsUserDefinedPaperId(code)) {
    // Only the CFG_PAPER_ID_USER code takes its size from sizOutUserDefPaperMM; other user-defined
    // ids use sizOutPaper.
    const OemDev_Size16& s =
        code == CFG_PAPER_ID_USER ? oemdev->sizOutUserDefPaperMM : oemdev->sizOutPaper;
    PutSize(size, FromShort(s.cx), FromShort(s.cy));
    if (margins && !bleed) {
      const Cfg_PaperSizeRow* user = Cfg_FindPaperSize(config, CFG_PAPER_ID_USER);
      // The settings hold no margins for these papers, so the table's user row supplies them.
      // Without that row the call fails although the size is already filled in, so callers must
      // check the answer; a caller that passes no margins does not need the row.
      if (!user) return 0;
      PutMargins(margins, user->Margins);
    }
    return 1;
  }
  const Cfg_PaperSizeRow* row = Cfg_FindPaperSize(config, code);
  if (!row) return 0;
  PutSize(size, row->Width, row->Length);
  if (!bleed) PutMargins(margins, row->Margins);
  return 1;
}

int Rdr_GetOutPaperInfo(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, CHAR* keyword,
                        WORD* paperId, Cfg_PaperDescriptor* descriptor, CHAR* pjlName) {
  if (keyword) std::memset(keyword, 0, RDR_PAPER_KEYWORD_SIZE);
  if (paperId) *paperId = 0;
  if (descriptor) std::memset(descriptor, 0, sizeof(*descriptor));
  if (pjlName) std::memset(pjlName, 0, RDR_PJL_PAPER_NAME_SIZE);
  if (!config || !oemdev) return 0;
  const int code = oemdev->nOutPaperSize;
  if (code != CFG_OUT_PAPER_ALIAS) {
    int layoutId = 0;
    if (QueryLayoutPaper(config, oemdev, descriptor, keyword, &layoutId, pjlName)) {
      if (paperId) *paperId = static_cast<WORD>(layoutId);
      return 1;
    }
  }
  // A document code names no paper itself, so the document's own paper id is looked up. All
  // user-defined ids share the one user row, yet the id reported below stays the original one.
  const int id = IsDocumentCode(code) ? oemdev->nPaperSize : code;
  const Cfg_PaperSizeRow* row =
      Cfg_FindPaperSize(config, Cfg_IsUserDefinedPaperId(id) ? CFG_PAPER_ID_USER : id);
  if (!row) return 0;
  DWORD size[2], margins[4];
  if (!Rdr_GetPaperSize(config, oemdev, size, margins)) return 0;
  // Copying at most one byte less than the buffer leaves the final zero from the clearing above as
  // the terminator. The PJL name below relies on the same.
  if (keyword)
    std::memcpy(keyword, row->Head.Keyword,
                std::min<size_t>(RDR_PAPER_KEYWORD_SIZE - 1, sizeof row->Head.Keyword));
  if (paperId) *paperId = static_cast<WORD>(id);
  if (descriptor) {
    descriptor->Width = size[0];
    descriptor->Length = size[1];
    std::copy(margins, margins + 4, descriptor->Margins);
    static_assert(sizeof(descriptor->Layout) == sizeof(row->ResolutionMargins));
    static_assert(sizeof(descriptor->Tail) == sizeof(row->BlockC) + 3 * sizeof(uint32_t));
    std::memcpy(descriptor->Layout, row->ResolutionMargins, sizeof(descriptor->Layout));
    std::memcpy(descriptor->Tail, row->BlockC, sizeof(descriptor->Tail));
  }
  if (pjlName) {
    // Full bleed uses the name after the comma when the row has one, else the ordinary name. The
    // length is bounded by the chosen field, so a name that fills it needs no terminator.
    const CHAR* name =
        Rdr_IsFullBleed(config, oemdev) && row->NameAfterComma[0] ? row->NameAfterComma : row->Name;
    size_t field = name == row->Name ? sizeof row->Name : sizeof row->NameAfterComma;
    std::memcpy(pjlName, name,
                std::min(strnlen(name, field), static_cast<size_t>(RDR_PJL_PAPER_NAME_SIZE - 1)));
  }
  return 1;
}

int Rdr_IsOutputSameAsPaper(const Cfg_DeviceConfig* config, const OEMDEV* oemdev) {
  if (!oemdev) return 0;
  // A code that follows the document matches it only while the layout picks no other paper. An
  // explicit paper code answers 0, even if it names the document's own size.
  if (FollowsDocument(oemdev->nOutPaperSize))
    return QueryLayoutPaper(config, oemdev, nullptr) ? 0 : 1;
  return oemdev->nOutPaperSize == CFG_OUT_PAPER_ALIAS ? 1 : 0;
}

int Rdr_ResolvePaperSize(const Cfg_DeviceConfig* config, const OEMDEV* oemdev,
                         const Cfg_CustomPaperData* data, DWORD* position, WORD* paperId,
                         BYTE* unitFlag, DWORD size[2]) {
  if (position) *position = 0;
  if (paperId) *paperId = 0;
  if (unitFlag) *unitFlag = 0;
  Clear(size, 2);
  if (!config || !oemdev) return 0;
  // Asked separately because Rdr_GetOutPaperInfo does not tell whether the layout chose the paper;
  // a layout paper keeps the descriptor's size.
  const bool fromLayout = QueryLayoutPaper(config, oemdev, nullptr);
  WORD id = 0;
  Cfg_PaperDescriptor descriptor;
  if (!Rdr_GetOutPaperInfo(config, oemdev, nullptr, &id, &descriptor, nullptr)) return 0;
  DWORD where = 0;
  BYTE unit = 0;
  DWORD width = descriptor.Width, length = descriptor.Length;
  // Form papers are reported as user papers, with the descriptor's size and unit 0.
  if (Cfg_IsFormPaperId(id)) {
    id = CFG_PAPER_ID_USER;
  } else if (id == CFG_PAPER_ID_USER) {
    if (!fromLayout) {
      const bool input = IsDocumentCode(oemdev->nOutPaperSize);
      const OemDev_Size16& mm = input ? oemdev->sizInUserDefPaperMM : oemdev->sizOutUserDefPaperMM;
      const OemDev_Size32& inch =
          input ? oemdev->sizInUserDefPaperIN : oemdev->sizOutUserDefPaperIN;
      const BYTE mark = input ? oemdev->byUnitInUserDefPaper : oemdev->byUnitOutUserDefPaper;
      // The 32-bit size replaces the descriptor's only if the 16-bit pair stored beside it equals
      // that size and a unit mark is set. Otherwise the descriptor's size stands with unit 0.
      if (width == FromShort(mm.cx) && length == FromShort(mm.cy) && mark != 0) {
        unit = mark;
        width = static_cast<DWORD>(inch.cx);
        length = static_cast<DWORD>(inch.cy);
      }
    }
  } else if (Cfg_IsCustomPaperId(id)) {
    where = static_cast<DWORD>(id - 511);
    int users = 0, devices = 0;
    Cfg_CustomPaperCounts(data, &users, &devices);
    // User entries come first in the block and device entries follow them. With 3 user entries and
    // SetCustomPaper_Device set, CFG_PAPER_ID_DEVICE_FIRST + 2 is entry 5; without that flag the
    // index counts on from the first custom id.
    int entry = id - CFG_PAPER_ID_CUSTOM_FIRST;
    if (id >= CFG_PAPER_ID_DEVICE_FIRST && config->SetCustomPaper_Device)
      entry = users + id - CFG_PAPER_ID_DEVICE_FIRST;
    // Counts come from printer data: an entry outside the block's used part
    // has nothing to say, and the descriptor's size stands.
    bool known = data && entry >= 0 && entry < users + devices && entry < CFG_CUSTOM_PAPER_ENTRIES;
    if (!fromLayout && known) {
      const Cfg_CustomPaperEntry& paper = data->Entries[entry];
      unit = static_cast<BYTE>(paper.wValue & 0xFF);
      // A zero low byte leaves the descriptor's size in force; the position is reported either
      // way.
      if (unit != 0) {
        DWORD minimum[2], maximum[2];
        Rdr_GetUserPaperLimits(config, minimum, maximum);
        width = ToLimitedMil(paper.nWidth, minimum[0], maximum[0]);
        length = ToLimitedMil(paper.nLength, minimum[1], maximum[1]);
      }
    }
  } else {
    // Papers of the ordinary table end here, with the outputs still zero: results are stored only
    // after an id has been accepted.
    return 0;
  }
  if (position) *position = where;
  if (paperId) *paperId = id;
  if (unitFlag) *unitFlag = unit;
  PutSize(size, width, length);
  return 1;
}

void Rdr_GetUserPaperLimits(const Cfg_DeviceConfig* config, DWORD minimum[2], DWORD maximum[2]) {
  Clear(minimum, 2);
  Clear(maximum, 2);
  if (!config) return;
  uint16_t w0 = config->UserPaperWidthMin, w1 = config->UserPaperWidthMax;
  uint16_t l0 = config->UserPaperLengthMin, l1 = config->UserPaperLengthMax;
  // Long-length paper can only widen the range: the smaller minimum and the larger maximum win.
  if (config->UseLongLengthPaper) {
    w0 = std::min(w0, config->UserLongLengthPaperWidthMin);
    w1 = std::max(w1, config->UserLongLengthPaperWidthMax);
    l0 = std::min(l0, config->UserLongLengthPaperLengthMin);
    l1 = std::max(l1, config->UserLongLengthPaperLengthMax);
  }
  if (minimum) {
    // The second pair of limits then narrows the range again. Width minimums of 900 and, for long
    // paper, 800 give 800, which a UserPaperMinWidth of 850 raises to 850.
    minimum[0] = static_cast<DWORD>(std::max<int64_t>(config->UserPaperMinWidth, w0));
    minimum[1] = static_cast<DWORD>(std::max<int64_t>(config->UserPaperMinLength, l0));
  }
  if (maximum) {
    // A negative maximum becomes 0 instead of wrapping to a huge DWORD.
    maximum[0] =
        static_cast<DWORD>(std::max<int64_t>(0, std::min<int64_t>(w1, config->UserPaperMaxWidth)));
    maximum[1] =
        static_cast<DWORD>(std::max<int64_t>(0, std::min<int64_t>(l1, config->UserPaperMaxLength)));
  }
}

void Rdr_GetFullBleedMargins(const Cfg_DeviceConfig* config, const Udc_WorkDevMode* settings,
                             DWORD margins[4], DWORD resolution) {
  Clear(margins, 4);
  if (!config || !settings || !margins) return;
  const OEMDEV& oemdev = settings->DevMode.oemPrivate;
  // These two output methods count as full bleed only together with bHDDSave, and then need no
  // nFullBleed.
  const bool boxFullBleed = (oemdev.nOutputMethod == kOutputMethodBoxFullBleedA ||
                             oemdev.nOutputMethod == kOutputMethodBoxFullBleedB) &&
                            oemdev.bHDDSave == 1;
  // Under full bleed the page has no margins at all; the margins below are
  // those of ordinary user-size printing.
  if (config->FullBleed && (oemdev.nFullBleed != 0 || boxFullBleed)) return;
  // The first value of a block is its resolution, and 0 marks a block to skip. The four margins
  // after it are taken unscaled.
  for (const auto& block : config->UserPaperResolutionMargins) {
    if (block[0] == 0 || static_cast<DWORD>(block[0]) != resolution) continue;
    for (int i = 0; i < 4; ++i) margins[i] = static_cast<DWORD>(block[i + 1]);
    return;
  }
  for (int i = 0; i < 4; ++i) {
    // With no matching block the general margins are converted, first to thousandths of an inch,
    // then to dots. A margin of 42 at resolution 600 gives 42127 / 254 = 165, then 600 * 165 /
    // 1000 = 99.
    int64_t mil = (static_cast<int64_t>(config->UserPaperMargins[i]) * 1000 + 127) / 254;
    margins[i] = static_cast<DWORD>(static_cast<int64_t>(resolution) * mil / 1000);
  }
}
