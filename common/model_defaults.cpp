#include "common/model_defaults.h"

#include <cstring>

#include "common/section_entries.h"

namespace {

constexpr SHORT kOutPaperFollowsDocument = 357;

bool ReadWholePaper(Kpd_File* file, DWORD at, Kpd_PaperRecord* record) {
  // A record cut short by the end of the file is not a paper.
  return at != 0 && Kpd_ReadAt(file, record, sizeof(*record), at) == sizeof(*record);
}

}  // namespace

int Kpd_GetPaperSizeRecord(Kpd_File* file, const Cfg_DeviceConfig* /*config*/, LPCSTR paperKey, DWORD* paperId,
                           Kpd_PaperRecord* record) {
  if (!file) return 0;
  Kpd_SectionHeader header;
  Kpd_Descriptor descriptor;
  if (!Cfg_OpenSection(file, "PaperSize", &header, &descriptor)) return 0;
  Kpd_PaperRecord found = {};
  bool have = false;
  if (paperKey && paperKey[0] && Kpd_CountFits(file, descriptor.Count, sizeof(DWORD))) {
    for (int32_t i = 0; i < descriptor.Count && !have; ++i) {
      Kpd_PaperRecord candidate = {};
      if (!ReadWholePaper(file, cfg_entries::EntryOffset(file, descriptor, i), &candidate)) continue;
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
  if (paperId) *paperId = found.PaperId;
  if (record) *record = found;
  return 1;
}

LONG Kpd_TenthMmToInchUnit(LONG tenthMm, bool thousandths) {
  const int64_t scale = thousandths ? 1000 : 100;
  return static_cast<LONG>((static_cast<int64_t>(tenthMm) * scale + 127) / 254);
}

BOOL Kpd_LoadDefaultPaper(Kpd_File* file, LPCSTR paperKey, OEMDEV* oemdev) {
  if (!oemdev) return FALSE;
  DWORD id = 0;
  Kpd_PaperRecord paper = {};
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
  const OemDev_Size16 mm = oemdev->sizPaper;
  const OemDev_Size32 inch = {Kpd_TenthMmToInchUnit(mm.cx, thousandths), Kpd_TenthMmToInchUnit(mm.cy, thousandths)};
  oemdev->sizInUserDefPaperMM = mm;
  oemdev->sizOutUserDefPaperMM = mm;
  oemdev->sizInUserDefPaperIN = inch;
  oemdev->sizOutUserDefPaperIN = inch;
  if (oemdev->nOutPaperSize == kOutPaperFollowsDocument) oemdev->sizOutPaper = mm;
  return TRUE;
}
