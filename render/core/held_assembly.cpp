/*
 * Writes a held job to the output in sheet order: the prologue part, overlay forms as streams,
 * covers and body pages, then the epilogue part. Rdr_AssembleHeldJob prepares the buffer and the
 * device record; Assembly then splits the pages into covers and body and sends them down a booklet
 * path (impose records, print sides) or an ordinary one (single pages, N-up sheets, poster tiles).
 * A page's information block has to be applied before geometry or layout is worked out, because
 * the helpers read the live settings. Sheet position, sheet flags and the blank-page flag on the
 * device record carry state between steps. A false result travels up and stops the output.
 */
#include "render/core/held_assembly.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "render/core/core_kit.h"
#include "render/core/overlay_forms.h"
#include "render/core/page_geometry.h"
#include "render/core/page_ops.h"
#include "render/core/page_placement.h"
#include "render/core/page_state.h"
#include "render/core/tab_paper.h"
#include "render/core/tab_text.h"
#include "render/device/inserted_sheets.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/pjl/job_header.h"
#include "render/pjl/page_ranges.h"

namespace {

OEMDEV* SettingsOf(Rdr_Pdev* pdev) {
  return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
}

// Codes up to 7 are compared with bit 1 masked out, so 0 pairs with 2, 1 with 3, 4 with 6 and 5
// with 7. A code above 7 matches only itself.
bool BindingEquivalent(int a, int b) {
  if (a > 7 || b > 7) return a == b;
  return (a & ~2) == (b & ~2);
}

// Values 0 and 2 share a class, as do 1 and 3. The offset of 100 keeps other values apart from
// these classes and from one another, so 4 becomes 104.
int LayoutClass(int v) {
  return v == 0 || v == 2 ? 0 : v == 1 || v == 3 ? 1 : 100 + v;
}

// Orders 1 and 3 form one class, 2 and 4 the other; 0 becomes 100 and so differs from both.
int BookletClass(int v) {
  return v == 1 || v == 3 ? 1 : v == 2 || v == 4 ? 2 : 100 + v;
}

// Reads the live settings, so it has to follow Apply. The three geometry entries are kept
// identical during assembly.
void RecomputeGeometry(Rdr_Pdev* pdev) {
  Rdr_ComputePageGeometry(&pdev->Geometry[0], pdev->GeometryExtra, Rdr_GetSettings(pdev),
                          SettingsOf(pdev)->nOrientation);
  pdev->Geometry[1] = pdev->Geometry[0];
  pdev->Geometry[2] = pdev->Geometry[0];
}

// Compares a copy taken before Apply with the settings after it. The paper flag separates the two
// causes: a pure layout change returns true with *paper false, and the callers then leave
// dwSheetBreak at 0.
bool SettingsBreakSheet(Rdr_Pdev* pdev, const OEMDEV& before, bool* paper) {
  const OEMDEV* now = SettingsOf(pdev);
  *paper = Rdr_PaperSettingsDiffer(&before, now) != 0;
  return *paper || Rdr_SheetLayoutDiffers(&before, now) != 0;
}

// Tries the block on a copy of the settings, so looking ahead does not disturb those in force for
// the current page.
bool IsBookletBlock(Rdr_Pdev* pdev, const BYTE* block) {
  OEMDEV image = *SettingsOf(pdev);
  Rdr_ApplyPageInfo(&image, block);
  return Rdr_IsBookletMode(&image) != 0;
}

bool IsSheetLayout(Rdr_Pdev* pdev) {
  return Rdr_IsSheetLayout(SettingsOf(pdev)) != 0;
}

// Never below 1, because callers take the sheet position modulo this value.
WORD PagesPerSheet(Rdr_Pdev* pdev) {
  const LONG p = Rdr_GetSheetLayout(pdev)->nPagesPerSheet;
  return static_cast<WORD>(p > 0 ? p : 1);
}

// The zeroed record has dwStore 0, which the print loops take as nothing to copy out, while the
// copied block still supplies paper and layout.
Spl_Part BlankRecord(const BYTE* block) {
  Spl_Part blank{};
  std::memcpy(blank.Info, block, sizeof blank.Info);
  return blank;
}

// The assembly of one held job.
class Assembly {
 public:
  // The part list and buffer are borrowed and must outlive the assembly. A missing part list gives
  // a count of 0, which CoversAndBody treats as a job without pages.
  Assembly(Rdr_Pdev* pdev, BYTE* buffer, WORD copies)
      : pdev_(pdev),
        buffer_(buffer),
        copies_(copies),
        parts_(static_cast<Spl_Part*>(Rdr_LiveOf(pdev)->pPageParts)),
        count_(parts_ != nullptr ? pdev->dwPagePartCount : 0) {}

  bool CoversAndBody();

 private:
  const BYTE* BlockOf(DWORD i) const { return parts_[i].Info; }
  void Apply(const BYTE* block) { Rdr_RestorePageInfo(pdev_, block); }
  // Only PosterPage passes a target, to collect a page's bytes in the page store; the other
  // callers leave it null.
  bool CopyOut(const Spl_Part& part, Spl_Store* target = nullptr) {
    return Spl_CopyPartOut(pdev_, &part, buffer_, RDR_ASSEMBLY_BUFFER_SIZE, target) != FALSE;
  }

  bool BodyPages(DWORD start, DWORD end);
  bool BookletRun(DWORD start, DWORD end);
  bool BookletWithCovers(DWORD fc, int bm, DWORD e);
  bool BookletSides(std::vector<Spl_Part>& records, BYTE sheetOrientation);
  bool OrdinaryWithCovers(DWORD fc, int bm, DWORD e);
  bool CoverSheet(DWORD first, DWORD end, SHORT tray, bool blank, const BYTE* block);
  bool InterleavedPages(DWORD start, DWORD end);
  bool RecordPages(std::vector<Spl_Part>& records);
  bool HeldPages(DWORD start, DWORD end);
  bool PosterPage(DWORD start);
  void BlankSide(const BYTE* block);
  // The tab steps of a sheet: the core's tab sheets in front and the
  // look-up of its tab text; the tab text on it (the host's TABPROC when the
  // sheet's first page asks for it); the tab sheet after it.
  void TabStepsBefore(const BYTE* block);
  void TabTextOnSheet(const BYTE* block);
  void TabStepsAfter(const BYTE* block);

  Rdr_Pdev* pdev_;
  BYTE* buffer_;
  WORD copies_;
  // The list the page loops index. It is normally the job's page parts, but RecordPages points it
  // at a temporary list for the length of one call.
  Spl_Part* parts_;
  DWORD count_;
};

// The blank-page flag covers exactly this one side and is cleared again, so the next printed page
// is not treated as blank.
void Assembly::BlankSide(const BYTE* block) {
  pdev_->dwBlankPage = 1;
  Xl_BeginPageWithMedia(pdev_, block);
  Xl_EndPageWithCopies(pdev_, copies_);
  pdev_->dwBlankPage = 0;
}

// Runs before the page is begun, so the sheet about to be printed is the current number plus one.
// The ON_3 row is looked up only when ON_1 finds nothing for that sheet.
void Assembly::TabStepsBefore(const BYTE* block) {
  if (Rdr_HostDrawsTabText()) return;
  const LONG sheet = Rdr_TabSheetNumber(pdev_) + 1;
  Rdr_DrawTabTextPages(pdev_, block, copies_, RDR_TAB_ROW_BEFORE, sheet);
  if (!Rdr_FindTabTextForSheet(pdev_, RDR_TAB_ROW_ON_1, sheet))
    Rdr_FindTabTextForSheet(pdev_, RDR_TAB_ROW_ON_3, sheet);
}

// Must run between the begin and end of the page, as it draws on the open sheet. It uses the same
// number plus one as TabStepsBefore.
void Assembly::TabTextOnSheet(const BYTE* block) {
  if (Rdr_HostDrawsTabText()) {
    Rdr_RunTabProcForPart(pdev_, block);
    return;
  }
  const LONG sheet = Rdr_TabSheetNumber(pdev_) + 1;
  Rdr_DrawTabTextOnPage(pdev_, block, RDR_TAB_ROW_ON_1, sheet);
  Rdr_DrawTabTextOnPage(pdev_, block, RDR_TAB_ROW_ON_3, sheet);
}

// Called once the page has ended, and therefore passes the tab sheet number as it stands, without
// adding one.
void Assembly::TabStepsAfter(const BYTE* block) {
  if (Rdr_HostDrawsTabText())
    Rdr_RunTabProcPostForPart(pdev_, block);
  else
    Rdr_DrawTabTextPages(pdev_, block, copies_, RDR_TAB_ROW_AFTER, Rdr_TabSheetNumber(pdev_));
}

// Splits the range into runs of equal booklet state and prints each as a booklet or as ordinary
// pages. Only a block whose RDR_INFO_JOB_STARTED byte is set can end a run; other blocks stay in
// the run whatever their booklet state.
bool Assembly::BodyPages(DWORD start, DWORD end) {
  while (start < end) {
    Apply(BlockOf(start));
    const bool booklet = Rdr_IsBookletMode(SettingsOf(pdev_)) != 0;
    DWORD j = start + 1;
    // A run ends at the first page of the job whose booklet state differs.
    while (j < end &&
           !(BlockOf(j)[RDR_INFO_JOB_STARTED] != 0 && IsBookletBlock(pdev_, BlockOf(j)) != booklet))
      ++j;
    // A run starts on a fresh sheet, so cells left over from the previous run are not filled.
    pdev_->wSheetPosition = 0;
    Apply(BlockOf(start));
    RecomputeGeometry(pdev_);
    bool ok;
    // With an odd side counter the previous sheet still has its back open, so a blank side uses it
    // up. Duplex value 1 is one-sided and needs no such filler.
    if (booklet) {
      // A booklet begins on a front side.
      if (SettingsOf(pdev_)->nDuplex != 1 && Pjl_IsPageSideCounterOdd(pdev_))
        BlankSide(BlockOf(start));
      ok = BookletRun(start, j);
    } else {
      ok = HeldPages(start, j);
    }
    if (!ok) return false;
    start = j;
  }
  return true;
}

// Needs at least one page, since the last page's block is the model for the padding. Six pages
// become eight records, the last two blank; they are then reordered and printed as two sheets of
// four cells.
bool Assembly::BookletRun(DWORD start, DWORD end) {
  std::vector<Spl_Part> records(parts_ + start, parts_ + end);
  while (records.size() % 4 != 0) records.push_back(BlankRecord(BlockOf(end - 1)));
  Rdr_ImposeBookletSheets(records.data(), static_cast<DWORD>(records.size()),
                          SettingsOf(pdev_)->nBookletOrder);
  return BookletSides(records, BlockOf(start)[RDR_INFO_ORIENTATION]);
}

// Prints a single folded sheet holding both covers; the body follows separately from
// CoversAndBody. The four records are, in reading order, front outside, front inside, back inside
// and back outside, and a slot without a page stays blank. With 10 pages, fc 2 and e 8, they are
// pages 1, 2, 9 and 10.
bool Assembly::BookletWithCovers(DWORD fc, int bm, DWORD e) {
  Apply(BlockOf(0));
  const OEMDEV* o = SettingsOf(pdev_);
  const bool front = Rdr_IsFrontCover(o) && o->nFrontCoverMode != 0;
  const bool back = Rdr_IsBackCover(o) && bm != 0;
  if (!front && !back) return true;
  // Both covers share one sheet, so only one tray can apply; the front cover's wins when both are
  // on.
  const SHORT tray = front ? o->nFrontCoverTray : o->nBackCoverTray;
  const bool blankCover = (front && o->nFrontCoverMode == 1) || (back && bm == 1);
  std::vector<Spl_Part> records(4, BlankRecord(BlockOf(0)));
  const DWORD n = count_;
  if (fc > 0) records[0] = parts_[0];
  if (fc > 1) records[1] = parts_[1];
  // This slot is filled only when the back cover takes two pages. With 10 pages and e 9 the test
  // 10 < 10 fails, and only the last page goes on the cover.
  if (n >= 2 && e + 1 < n) records[2] = parts_[n - 2];
  if (e < n) records[3] = parts_[n - 1];
  for (Spl_Part& record : records) {
    // The tray is written into the record's block, because BookletSides applies that block and
    // would otherwise return to the page's own source. The copy by bytes avoids relying on the
    // field's alignment.
    std::memcpy(record.Info + RDR_INFO_PAPER_SOURCE, &tray, sizeof tray);
    record.Info[RDR_INFO_DUPLEX] = 3;
  }
  Rdr_ImposeBookletSheets(records.data(), 4, o->nBookletOrder);
  // A blank cover carries no copy-protect pattern.
  if (blankCover) pdev_->dwBlankPage = 1;
  const bool ok = BookletSides(records, BlockOf(0)[RDR_INFO_ORIENTATION]);
  // Cleared whether or not printing succeeded, so the body does not inherit the flag.
  pdev_->dwBlankPage = 0;
  return ok;
}

// The covers of a job that is not a booklet, each a sheet of its own from
// the cover tray: the front cover before the body (blank, or the first one
// or two pages), the back cover after it (blank, or the last one or two
// pages). A printed two-page cover is printed on both sides.
bool Assembly::OrdinaryWithCovers(DWORD fc, int bm, DWORD e) {
  Apply(BlockOf(0));
  const OEMDEV* o = SettingsOf(pdev_);
  // The cover choices are copied to locals before printing, since o points at the live settings
  // and those change as page blocks are applied.
  const bool front = Rdr_IsFrontCover(o) && o->nFrontCoverMode != 0;
  const bool blankFront = o->nFrontCoverMode == 1;
  const SHORT frontTray = o->nFrontCoverTray;
  const bool back = Rdr_IsBackCover(o) && bm != 0;
  const SHORT backTray = o->nBackCoverTray;
  if (front && !CoverSheet(0, fc, frontTray, blankFront, BlockOf(0))) return false;
  if (!(Rdr_IsOhpInterleave(o) ? InterleavedPages(fc, e) : BodyPages(fc, e))) return false;
  pdev_->wSheetPosition = 0;
  // A blank back cover takes its settings from the page just before it, or from the first page
  // when e is 0.
  if (back && !CoverSheet(e, count_, backTray, bm == 1, BlockOf(e > 0 ? e - 1 : 0))) return false;
  return true;
}

// One cover sheet of the pages first to end - 1, or blank (with `block` as
// its settings) when there are none.
bool Assembly::CoverSheet(DWORD first, DWORD end, SHORT tray, bool blank, const BYTE* block) {
  std::vector<Spl_Part> records(parts_ + first, parts_ + end);
  if (records.empty()) records.push_back(BlankRecord(block));
  // Two records mean both sides of one sheet. A single page is forced to duplex 1, while a pair
  // raises 1 to 2 and keeps any other duplex value, so its binding edge is preserved.
  const bool twoSided = records.size() == 2;
  for (Spl_Part& record : records) {
    std::memcpy(record.Info + RDR_INFO_PAPER_SOURCE, &tray, sizeof tray);
    BYTE& duplex = record.Info[RDR_INFO_DUPLEX];
    if (!twoSided)
      duplex = 1;
    else if (duplex == 1)
      duplex = 2;
  }
  // A two-sided cover begins on a front side: the sheet before it ends
  // with its blank back.
  if (twoSided && Pjl_IsPageSideCounterOdd(pdev_)) BlankSide(block);
  pdev_->wSheetPosition = 0;
  // A blank cover carries no copy-protect pattern.
  if (blank) pdev_->dwBlankPage = 1;
  const bool ok = RecordPages(records);
  // The flag is dropped on failure as well as on success.
  pdev_->dwBlankPage = 0;
  return ok;
}

// Transparencies with a slip sheet after each: every page one-sided on its
// own sheet, then a sheet from the slip-sheet tray, blank or printed with
// the same page.
bool Assembly::InterleavedPages(DWORD start, DWORD end) {
  const OEMDEV* o = SettingsOf(pdev_);
  const SHORT slipTray = o->nOHPTray;
  const bool printedSlip = o->nOHPMode == RDR_OHP_PRINTED_SLIP;
  for (DWORD i = start; i < end; ++i) {
    std::vector<Spl_Part> transparency(parts_ + i, parts_ + i + 1);
    transparency.front().Info[RDR_INFO_DUPLEX] = 1;
    pdev_->wSheetPosition = 0;
    if (!RecordPages(transparency)) return false;
    pdev_->wSheetPosition = 0;
    // The range i to i + 1 prints the page again on the slip; the empty range i to i makes
    // CoverSheet build a blank record from the page's block.
    if (!CoverSheet(i, printedSlip ? i + 1 : i, slipTray, !printedSlip, BlockOf(i))) return false;
  }
  pdev_->wSheetPosition = 0;
  return true;
}

// The held-page emission over records of the assembly's own instead of the
// job's page parts.
bool Assembly::RecordPages(std::vector<Spl_Part>& records) {
  Spl_Part* const jobParts = parts_;
  const DWORD jobCount = count_;
  parts_ = records.data();
  count_ = static_cast<DWORD>(records.size());
  const bool ok = HeldPages(0, count_);
  parts_ = jobParts;
  count_ = jobCount;
  return ok;
}

// Every side of a booklet is one sheet orientation, that of the booklet's
// first page (its recorded orientation is the sheet's): the two sides of a
// sheet share their fold, and a page of the other orientation is turned
// into its cell.
bool Assembly::BookletSides(std::vector<Spl_Part>& records, BYTE sheetOrientation) {
  const DWORD count = static_cast<DWORD>(records.size());
  if (count == 0) return true;
  pdev_->wSheetOrientation = 0;
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  DWORD g = 0;
  while (g < count) {
    // The side's first record decides paper and cells per side, so its block is applied before the
    // page is begun and before p is read.
    Apply(records[g].Info);
    RecomputeGeometry(pdev_);
    BYTE side[RDR_PAGE_INFO_SIZE];
    // The block is changed in a copy: the record keeps its own orientation for when its cell is
    // placed.
    std::memcpy(side, records[g].Info, sizeof side);
    // Byte 29 becomes 1 only when it was nonzero and the configuration's Rotate180 is 1; otherwise
    // it is 0.
    side[29] = config != nullptr && config->Rotate180 == 1 && side[29] != 0 ? 1 : 0;
    side[RDR_INFO_ORIENTATION] = sheetOrientation;
    Xl_BeginPageWithMedia(pdev_, side);
    const WORD p = PagesPerSheet(pdev_);
    DWORD i = g;
    for (; i < count && i < g + p; ++i) {
      const OEMDEV before = *SettingsOf(pdev_);
      Apply(records[i].Info);
      bool paper = false;
      // The first record is exempt because its settings opened this side, which also guarantees
      // that at least one record is used per pass. On a break, record i is left for the next side.
      if (i > g && SettingsBreakSheet(pdev_, before, &paper)) {
        pdev_->dwSheetBreak = paper ? 1 : 0;
        pdev_->wSheetPosition = 0;
        break;
      }
      // The cell's clip is the page's own extent: a page of the other
      // orientation than the side's first must not keep that page's.
      RecomputeGeometry(pdev_);
      Rdr_ResetPageState(pdev_);
      Rdr_PlaceInSheet(pdev_, pdev_->wSheetPosition);
      // Advanced before the border is drawn, so Rdr_DrawCellBorder receives a position counted
      // from 1. Blank records advance it too, which keeps later pages in their cells.
      ++pdev_->wSheetPosition;
      if (records[i].dwStore != 0) {
        if (!CopyOut(records[i])) return false;
        if (SettingsOf(pdev_)->bBookletBorder != 0)
          Rdr_DrawCellBorder(pdev_, pdev_->wSheetPosition);
      }
      // With two cells per side, positions 2, 4 and so on mark the side as full.
      if (pdev_->wSheetPosition % p == 0) pdev_->dwSheetBegun = 0;
      Rdr_ResetPageGraphicsState(pdev_);
    }
    Xl_EndPageWithCopies(pdev_, copies_);
    pdev_->dwSheetBegun = 0;
    // The break flag stays set across the page end above and is cleared before the next side
    // begins.
    pdev_->dwSheetBreak = 0;
    g = i;
  }
  return true;
}

// Records the page once as a named stream and runs that stream on tiles times tiles sheets, so 3
// tiles give 9 sheets. The page store is used as scratch space; without it the page fails.
bool Assembly::PosterPage(DWORD start) {
  auto* pageStore = static_cast<Spl_Store*>(Rdr_LiveOf(pdev_)->pPageStore);
  if (pageStore == nullptr) return false;
  // The page's bytes become a stream that every tile executes.
  Spl_CloseStore(pageStore, 1);
  Rdr_ResetPageState(pdev_);
  if (!CopyOut(parts_[start], pageStore)) return false;
  Rdr_ResetPageGraphicsState(pdev_);
  char name[16];
  // The name counts pages from 1, so index 0 gives "P1". The letter keeps it apart from the
  // overlay forms, which are named with "O".
  std::snprintf(name, sizeof name, "P%lu", static_cast<unsigned long>(start) + 1);
  Spl_Part whole{};
  Spl_InitPartWhole(&whole, 0, pageStore, nullptr);
  if (!Xl_WriteStoreAsStream(pdev_, &whole, name, buffer_, RDR_ASSEMBLY_BUFFER_SIZE)) return false;
  Spl_CloseStore(pageStore, 1);
  const Rdr_Sink out = Rdr_OutputOf(pdev_);
  const int tiles = Rdr_GetPosterTiles(pdev_);
  LONG x = 0, y = 0, w = 0, h = 0;
  Rdr_FitTileGeometry(pdev_, &x, &y, &w, &h);
  const WORD nameLength = static_cast<WORD>(std::strlen(name));
  for (int r = 0; r < tiles; ++r) {
    for (int k = 0; k < tiles; ++k) {
      // Tab sheets are pages of their own and have to be written outside the begin and end of the
      // tile.
      TabStepsBefore(BlockOf(start));
      Xl_BeginPageWithMedia(pdev_, BlockOf(start));
      if (!Rdr_HostDrawsTabText()) Rdr_ClearTabTextFlag(pdev_);
      Rdr_ApplyOverlayAt(pdev_, 0);
      Rdr_PlacePage(pdev_, pdev_->wSheetPosition);
      if (tiles == 1)
        Xl_ExecStream(out, reinterpret_cast<const BYTE*>(name), nameLength);
      else
        Rdr_PlacePosterTile(pdev_, pdev_->wSheetPosition, name, tiles, w, h, k, r);
      Rdr_ResetPageGraphicsState(pdev_);
      Rdr_DrawPosterMarginLines(pdev_, x, y, w, h);
      Rdr_ApplyOverlayAt(pdev_, 1);
      // The stream goes with the last tile that executes it: a PCL XL
      // interpreter takes RemoveStream inside a page, not between pages.
      if (r == tiles - 1 && k == tiles - 1)
        Xl_RemoveStream(out, reinterpret_cast<const BYTE*>(name), nameLength);
      TabTextOnSheet(BlockOf(start));
      Xl_EndPageWithCopies(pdev_, copies_);
      Rdr_ResetPageGraphicsState(pdev_);
      TabStepsAfter(BlockOf(start));
    }
  }
  return true;
}

// Prints pages one sheet side at a time, taking up to p pages per side and ending a side early
// when paper or layout changes. Whether the range is a poster is decided once, from the settings
// in force on entry.
bool Assembly::HeldPages(DWORD start, DWORD end) {
  const OEMDEV* o = SettingsOf(pdev_);
  const bool poster = o->bNup != 0 && o->nNup >= 7 && o->nNup <= 9;
  if (poster) Rdr_PageOrientationValue(pdev_, BlockOf(start));
  while (start < end) {
    Apply(BlockOf(start));
    RecomputeGeometry(pdev_);
    if (poster) {
      if (!PosterPage(start)) return false;
      ++start;
      continue;
    }
    const bool sheetLayout = IsSheetLayout(pdev_);
    const WORD p = PagesPerSheet(pdev_);
    // The first cell fixes orientation and binding for the whole sheet; pages placed later on it
    // must not replace them.
    if (sheetLayout && pdev_->wSheetPosition % p == 0) {
      pdev_->byFirstCellOrientation = SettingsOf(pdev_)->nOrientation;
      pdev_->Binding[RDR_SHEET_BINDING_CODE] = SettingsOf(pdev_)->nBinding;
    }
    TabStepsBefore(BlockOf(start));
    Xl_BeginPageWithMedia(pdev_, BlockOf(start));
    if (!Rdr_HostDrawsTabText()) Rdr_ClearTabTextFlag(pdev_);
    Rdr_ApplyOverlayAt(pdev_, 0);
    if (!sheetLayout) {
      pdev_->dwSheetBegun = 1;
      Rdr_PlacePage(pdev_, pdev_->wSheetPosition);
    }
    const DWORD limit = std::min<DWORD>(end, start + p);
    DWORD j = start;
    for (; j < limit; ++j) {
      const OEMDEV before = *SettingsOf(pdev_);
      Apply(BlockOf(j));
      bool paper = false;
      // Page j has already been applied here but is not printed; it opens the next sheet, because
      // start becomes j below.
      if (j > start && SettingsBreakSheet(pdev_, before, &paper)) {
        pdev_->dwSheetBreak = paper ? 1 : 0;
        pdev_->wSheetPosition = 0;
        break;
      }
      // Each page is clipped to its own extent (see BookletSides).
      if (j > start) RecomputeGeometry(pdev_);
      Rdr_ResetPageState(pdev_);
      if (sheetLayout) {
        Rdr_PlaceInSheet(pdev_, pdev_->wSheetPosition);
        ++pdev_->wSheetPosition;
      }
      // A page without stored bytes still takes up its cell or sheet.
      if (parts_[j].dwStore != 0 && !CopyOut(parts_[j])) return false;
      if (sheetLayout) {
        if (SettingsOf(pdev_)->bNupBorder_ui == 1) Rdr_DrawCellBorder(pdev_, pdev_->wSheetPosition);
        if (pdev_->wSheetPosition % p == 0) pdev_->dwSheetBegun = 0;
      } else {
        pdev_->dwSheetBegun = 0;
      }
      Rdr_ResetPageGraphicsState(pdev_);
    }
    // Reached when the side filled up with pages still to come. The break test in the loop never
    // saw page j, so without this check it could continue at an old position under a different
    // layout.
    if (j == start + p && j < end) {
      // The next page looked at ahead: a new paper or layout starts its own
      // sheet.
      const OEMDEV sheet = *SettingsOf(pdev_);
      OEMDEV next = sheet;
      Rdr_ApplyPageInfo(&next, BlockOf(j));
      if (Rdr_PaperSettingsDiffer(&sheet, &next) || Rdr_SheetLayoutDiffers(&sheet, &next))
        pdev_->wSheetPosition = 0;
    }
    // The loop leaves the settings of the last page looked at, which after a break is a page of
    // the next sheet. The closing overlay, tab text and page end belong to the sheet's first page.
    Apply(BlockOf(start));
    RecomputeGeometry(pdev_);
    Rdr_ApplyOverlayAt(pdev_, 1);
    TabTextOnSheet(BlockOf(start));
    Xl_EndPageWithCopies(pdev_, copies_);
    Rdr_ResetPageGraphicsState(pdev_);
    pdev_->dwSheetBegun = 0;
    pdev_->dwSheetBreak = 0;
    TabStepsAfter(BlockOf(start));
    start = j;
  }
  return true;
}

// Cuts the pages into front cover 0 to fc - 1, body fc to e - 1 and back cover e to n - 1. With 10
// pages, front mode 3 and back mode 2, fc is 2 and e is 9, so the body is pages 3 to 9.
bool Assembly::CoversAndBody() {
  if (count_ == 0) return true;
  const OEMDEV* o = SettingsOf(pdev_);
  const DWORD n = count_;
  DWORD fc = 0;
  if (Rdr_IsFrontCover(o)) {
    if (o->nFrontCoverMode == 2) fc = std::min<DWORD>(1, n);
    if (o->nFrontCoverMode == 3) fc = std::min<DWORD>(2, n);
  }
  int bm = Rdr_IsBackCover(o) ? o->nBackCoverMode : 0;
  // A two-page back cover with just one page left becomes a one-page cover: 3 pages with fc 2
  // leave only the third.
  if (bm == 3 && n == fc + 1) bm = 2;
  DWORD e = n;
  if (bm == 2) e = std::max<DWORD>(n - 1, fc);
  // The n >= 2 test prevents unsigned wrap-around, and the lower bound fc keeps a front cover page
  // from being printed again at the back.
  if (bm == 3) e = std::max<DWORD>(n >= 2 ? n - 2 : 0, fc);
  if (!Rdr_IsBookletMode(o)) return OrdinaryWithCovers(fc, bm, e);
  if (Rdr_IsFrontCover(o) || Rdr_IsBackCover(o))
    return BookletWithCovers(fc, bm, e) && BodyPages(fc, e);
  return BodyPages(0, n);
}

}  // namespace

// ---- page information blocks ----

// ---- sheet breaks ----

int Rdr_PaperSettingsDiffer(const OEMDEV* a, const OEMDEV* b) {
  // Argument order matters: a holds the settings in force and b the incoming ones, because media
  // type 256 matches anything only on b's side.
  const bool same = a->nPaperSize == b->nPaperSize && a->sizPaper.cx == b->sizPaper.cx &&
                    a->sizPaper.cy == b->sizPaper.cy &&
                    (a->nMediaType == b->nMediaType || b->nMediaType == 256) &&
                    a->nDefaultSource == b->nDefaultSource && a->nDuplex == b->nDuplex &&
                    BindingEquivalent(a->nBinding, b->nBinding);
  return same ? 0 : 1;
}

int Rdr_SheetLayoutDiffers(const OEMDEV* a, const OEMDEV* b) {
  // nNup counts only while bNup is on, so a leftover value from a switched-off N-up does not force
  // a new sheet.
  const int perA = a->bNup != 0 ? a->nNup : 0;
  const int perB = b->bNup != 0 ? b->nNup : 0;
  return perA != perB || LayoutClass(a->nPageLayout) != LayoutClass(b->nPageLayout) ||
                 BookletClass(a->nBookletOrder) != BookletClass(b->nBookletOrder)
             ? 1
             : 0;
}

// ---- booklet imposition ----

BOOL Rdr_ImposeBookletSheets(Spl_Part* records, DWORD count, int order) {
  if (records == nullptr || count % 4 != 0) return FALSE;
  // Slots are overwritten in place, so the pages are read from a copy.
  std::unique_ptr<Spl_Part[]> copy(new (std::nothrow) Spl_Part[count]);
  if (!copy) return FALSE;
  std::copy(records, records + count, copy.get());
  const bool lastFirst = !(order == 2 || order == 4);
  // The two cells of a side add up to n - 1. Eight records give 7, 0, 1, 6 and then 5, 2, 3, 4;
  // orders 2 and 4 swap the cells of a side, giving 0, 7, 6, 1 and then 2, 5, 4, 3.
  for (DWORD s = 0; s < count / 4; ++s) {
    const DWORD n = count;
    DWORD take[4];
    if (lastFirst) {
      take[0] = n - 1 - 2 * s;
      take[1] = 2 * s;
      take[2] = 2 * s + 1;
      take[3] = n - 2 - 2 * s;
    } else {
      take[0] = 2 * s;
      take[1] = n - 1 - 2 * s;
      take[2] = n - 2 - 2 * s;
      take[3] = 2 * s + 1;
    }
    for (int i = 0; i < 4; ++i) records[4 * s + i] = copy[take[i]];
  }
  return TRUE;
}

// ---- the held job ----

void Rdr_AssembleHeldJob(Rdr_Pdev* pdev) {
  pdev->dwHold = 0;
  OEMDEV* o = SettingsOf(pdev);
  // With collation in effect a page is written with one copy; otherwise nCopies applies, with 0
  // counting as 1.
  const WORD copies =
      Pjl_IsCollateEffective(pdev) ? WORD{1} : static_cast<WORD>(o->nCopies != 0 ? o->nCopies : 1);
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[RDR_ASSEMBLY_BUFFER_SIZE]);
  if (!buffer) {
    Rdr_StopOutput(pdev, ERROR_NOT_ENOUGH_MEMORY);
    return;
  }
  const auto* jobParts = static_cast<const Spl_Part*>(Rdr_LiveOf(pdev)->pJobParts);
  auto* pageParts = static_cast<Spl_Part*>(Rdr_LiveOf(pdev)->pPageParts);
  const DWORD pages = pageParts != nullptr ? pdev->dwPagePartCount : 0;
  // A part that cannot be read back loses the job: DrvEndDoc reports it with
  // the first failure's error (a failed write keeps its own).
  auto fail = [&]() { Rdr_StopOutput(pdev, ERROR_READ_FAULT); };

  // The first job part is the prologue only when byPrologueSaved says so. It has to precede the
  // pages and overlay streams.
  if (pdev->byPrologueSaved != 0 && jobParts != nullptr && pdev->dwJobPartCount > 0 &&
      !Spl_CopyPartOut(pdev, &jobParts[0], buffer.get(), RDR_ASSEMBLY_BUFFER_SIZE, nullptr)) {
    fail();
    return;
  }

  // Overlay forms as streams the pages execute.
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  const int dialog = config != nullptr ? config->Overlay_DlgType : 0;
  // The two dialog types keep the overlay switch in different fields, and form position -1 means
  // no form is chosen. Without a configuration the dialog type is 0 and overlays stay off.
  const bool overlay =
      ((dialog == 1 && o->bOverlay != 0) || (dialog == 2 && o->nOverlay_Switch_op == 2)) &&
      o->nFormListPos != -1;
  auto* pageStore = static_cast<Spl_Store*>(Rdr_LiveOf(pdev)->pPageStore);
  // Loads the form into the page store, writes it out as a stream such as "O3", then closes the
  // store so that the next form or poster page can use it.
  auto writeForm = [&](SHORT form) {
    if (pageStore == nullptr || !Rdr_LoadFormOverlay(pdev, form)) return false;
    char name[16];
    std::snprintf(name, sizeof name, "O%d", form);
    Spl_Part whole{};
    Spl_InitPartWhole(&whole, 0, pageStore, nullptr);
    const bool ok =
        Xl_WriteStoreAsStream(pdev, &whole, name, buffer.get(), RDR_ASSEMBLY_BUFFER_SIZE) != FALSE;
    Spl_CloseStore(pageStore, 1);
    return ok;
  };
  if (overlay) {
    if (writeForm(o->nFormListPos)) pdev->dwOverlayStream = 1;
    // A second form equal to the first is already defined and is not written twice. If a different
    // one cannot be written, its use is switched off so that pages do not ask for a stream that
    // does not exist.
    if (o->bEnable2p != 0 && o->nFormListPos2p != o->nFormListPos && !writeForm(o->nFormListPos2p))
      o->bEnable2p = 0;
  }

  pdev->wSheetOrientation = 0;
  if (pages > 0) {
    // Sheet and media state left from recording is reset, so the assembly starts as if no page had
    // been printed.
    pdev->dwSheetCountAtAssembly = Pjl_GetSheetCount(pdev);
    pdev->wSheetPosition = 0;
    pdev->wMediaSource = 0;
    pdev->wMediaType = 0;
    pdev->byLastDuplexWritten = 0;
    pdev->bySheetOrientation = 0;
    // CoversAndBody reads cover and booklet modes from the live settings, so the first page's must
    // be in force.
    Rdr_RestorePageInfo(pdev, pageParts[0].Info);
    RecomputeGeometry(pdev);
    Assembly assembly(pdev, buffer.get(), copies);
    if (!assembly.CoversAndBody()) {
      fail();
      return;
    }
  }

  // The epilogue follows the prologue at index 1, or stands at index 0 when no prologue was saved.
  const DWORD epilogue = pdev->byPrologueSaved != 0 ? 1 : 0;
  if (jobParts != nullptr && epilogue < pdev->dwJobPartCount &&
      !Spl_CopyPartOut(pdev, &jobParts[epilogue], buffer.get(), RDR_ASSEMBLY_BUFFER_SIZE, nullptr))
    fail();
  // Leaves the first page's settings in force instead of those of whichever page was applied last.
  if (pages > 0) Rdr_RestorePageInfo(pdev, pageParts[0].Info);
}
