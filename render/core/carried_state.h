// The sheet and job state a device record hands to its successor when the
// engine replaces it inside a document (DrvResetPDEV), as one table.
//
// The table names every member of the record from the sheet position to the
// watermark lists, reserved bytes included, in layout order; the compiler
// checks that the rows tile that span without a gap. A field added to the
// span takes bytes from a reserved member the table names, so the table
// stops compiling until the new field is given its row: it cannot be left
// behind by a reset unnoticed. A few job fields that lie outside the span
// follow it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "render/device/pdev.h"

enum Rdr_CarryKind : uint8_t {
  // Copied from the old record to the new one.
  RDR_CARRY_COPY,
  // Copied only when the reset happens inside a running job.
  RDR_CARRY_COPY_IN_JOB,
  // Owned memory that moves with its count (Rdr_CarryJobState moves it: one
  // record frees it).
  RDR_CARRY_MOVE,
  // Worked out again for the new record by the carry itself.
  RDR_CARRY_DERIVED,
  // The record's own: its settings, per-page values or resources it frees.
  RDR_CARRY_OWN,
  // Reserved bytes.
  RDR_CARRY_RESERVED,
};

struct Rdr_CarriedField {
  const char* pszName;
  uint32_t dwOffset;
  uint32_t dwWidth;
  Rdr_CarryKind kind;
};

#define RDR_CARRIED(member, kind)                                       \
  Rdr_CarriedField {                                                    \
#member, offsetof(Rdr_Pdev, member), sizeof(Rdr_Pdev::member), kind \
  }

// Rows up to kRdrCarriedSpanRows tile the span; the rest lie elsewhere.
inline constexpr Rdr_CarriedField kRdrCarriedFields[] = {
    RDR_CARRIED(wSheetPosition, RDR_CARRY_COPY),
    RDR_CARRIED(reserved_37790, RDR_CARRY_RESERVED),
    RDR_CARRIED(dwSheetBegun, RDR_CARRY_COPY),
    RDR_CARRIED(CellOrigins, RDR_CARRY_COPY),
    RDR_CARRIED(lCellWidth, RDR_CARRY_COPY),
    RDR_CARRIED(lCellHeight, RDR_CARRY_COPY),
    RDR_CARRIED(lCellScaleX, RDR_CARRY_COPY),
    RDR_CARRIED(lCellScaleY, RDR_CARRY_COPY),
    RDR_CARRIED(lContentWidth, RDR_CARRY_COPY),
    RDR_CARRIED(lContentHeight, RDR_CARRY_COPY),
    RDR_CARRIED(lCentreX, RDR_CARRY_COPY),
    RDR_CARRIED(lCentreY, RDR_CARRY_COPY),
    RDR_CARRIED(pCellOrder, RDR_CARRY_MOVE),
    RDR_CARRIED(lCompression, RDR_CARRY_OWN),
    RDR_CARRIED(dwJpegSampling, RDR_CARRY_OWN),
    RDR_CARRIED(dwJpegQuality, RDR_CARRY_OWN),
    RDR_CARRIED(dwPhaseSpare1, RDR_CARRY_OWN),
    RDR_CARRIED(dwHold, RDR_CARRY_COPY),
    RDR_CARRIED(dwAssembly, RDR_CARRY_COPY),
    RDR_CARRIED(pPageStore, RDR_CARRY_MOVE),
    RDR_CARRIED(pJobStore, RDR_CARRY_MOVE),
    RDR_CARRIED(pJobParts, RDR_CARRY_MOVE),
    RDR_CARRIED(dwJobPartCount, RDR_CARRY_MOVE),
    RDR_CARRIED(pPageParts, RDR_CARRY_MOVE),
    RDR_CARRIED(dwPagePartCount, RDR_CARRY_MOVE),
    RDR_CARRIED(wMediaSource, RDR_CARRY_COPY),
    RDR_CARRIED(wMediaType, RDR_CARRY_COPY),
    RDR_CARRIED(byLastDuplex, RDR_CARRY_COPY),
    RDR_CARRIED(reserved_38013, RDR_CARRY_RESERVED),
    RDR_CARRIED(wLastEndCopies, RDR_CARRY_COPY),
    RDR_CARRIED(byLastDuplexWritten, RDR_CARRY_COPY),
    RDR_CARRIED(reserved_38017, RDR_CARRY_RESERVED),
    RDR_CARRIED(dwImpressions, RDR_CARRY_COPY),
    RDR_CARRIED(dwSideCounter, RDR_CARRY_COPY),
    // The host sets the origin for each page.
    RDR_CARRIED(nPageOriginX, RDR_CARRY_OWN),
    RDR_CARRIED(nPageOriginY, RDR_CARRY_OWN),
    RDR_CARRIED(byFirstCellOrientation, RDR_CARRY_COPY),
    RDR_CARRIED(byFirstCellRotate180, RDR_CARRY_COPY),
    RDR_CARRIED(byJobStarted, RDR_CARRY_COPY),
    // Says whether the job part list begins with the prologue: it goes with
    // the list.
    RDR_CARRIED(byPrologueSaved, RDR_CARRY_MOVE),
    RDR_CARRIED(Binding, RDR_CARRY_COPY),
    RDR_CARRIED(dwSheetBreak, RDR_CARRY_DERIVED),
    RDR_CARRIED(dwDocJobId, RDR_CARRY_COPY),
    RDR_CARRIED(wSheetOrientation, RDR_CARRY_COPY),
    RDR_CARRIED(bySheetOrientation, RDR_CARRY_COPY),
    RDR_CARRIED(reserved_38067, RDR_CARRY_RESERVED),
    // Taken by the assembly at the job end.
    RDR_CARRIED(dwSheetCountAtAssembly, RDR_CARRY_OWN),
    RDR_CARRIED(dwHostTabCounter, RDR_CARRY_COPY),
    RDR_CARRIED(reserved_38076, RDR_CARRY_RESERVED),
    RDR_CARRIED(dwLastTab1, RDR_CARRY_COPY),
    RDR_CARRIED(dwLastTab2, RDR_CARRY_COPY),
    RDR_CARRIED(pPerPageList, RDR_CARRY_MOVE),
    RDR_CARRIED(TabProc, RDR_CARRY_COPY),
    RDR_CARRIED(TabSaved, RDR_CARRY_COPY),
    RDR_CARRIED(dwTabRow, RDR_CARRY_COPY),
    // Collated copies the job header left to the printer: every page of the
    // job carries them, the pages after a reset too.
    RDR_CARRIED(wPageCopyOverride, RDR_CARRY_COPY),
    RDR_CARRIED(szHostId, RDR_CARRY_COPY),
    RDR_CARRIED(reserved_38153, RDR_CARRY_RESERVED),
    // Defined by the assembly at the job end.
    RDR_CARRIED(dwOverlayStream, RDR_CARRY_OWN),
    RDR_CARRIED(dwNoOutput, RDR_CARRY_COPY),
    RDR_CARRIED(wInterimScratch, RDR_CARRY_OWN),
    RDR_CARRIED(wInterimItem, RDR_CARRY_OWN),
    RDR_CARRIED(hOverlayFile, RDR_CARRY_OWN),
    RDR_CARRIED(szDate, RDR_CARRY_COPY),
    RDR_CARRIED(reserved_38181, RDR_CARRY_RESERVED),
    // Each record reads its own watermark lists and frees them.
    RDR_CARRIED(dwSharedWmkCount, RDR_CARRY_OWN),
    RDR_CARRIED(pSharedWmks, RDR_CARRY_OWN),
    RDR_CARRIED(dwUserWmkCount, RDR_CARRY_OWN),
    RDR_CARRIED(pUserWmks, RDR_CARRY_OWN),
    RDR_CARRIED(dwWmkOrderCount, RDR_CARRY_OWN),
    RDR_CARRIED(pWmkOrder, RDR_CARRY_OWN),
    // Outside the span.
    RDR_CARRIED(dwDiscard, RDR_CARRY_COPY),
    // The copy-protect pattern the job defined stays defined in its session.
    RDR_CARRIED(dwTileWidth, RDR_CARRY_COPY_IN_JOB),
    RDR_CARRIED(dwTileHeight, RDR_CARRY_COPY_IN_JOB),
};

#undef RDR_CARRIED

inline constexpr size_t kRdrCarriedSpanRows = std::size(kRdrCarriedFields) - 3;

namespace rdr_carried_detail {
constexpr bool SpanIsTiled() {
  for (size_t i = 1; i < kRdrCarriedSpanRows; ++i) {
    const Rdr_CarriedField& before = kRdrCarriedFields[i - 1];
    if (before.dwOffset + before.dwWidth != kRdrCarriedFields[i].dwOffset) return false;
  }
  return true;
}
}  // namespace rdr_carried_detail

static_assert(rdr_carried_detail::SpanIsTiled(), "every member of the carried span has its row");
static_assert(kRdrCarriedFields[kRdrCarriedSpanRows - 1].dwOffset +
                      kRdrCarriedFields[kRdrCarriedSpanRows - 1].dwWidth ==
                  offsetof(Rdr_Pdev, CustomPaperData),
              "the carried span ends where the record's custom paper copy begins");
