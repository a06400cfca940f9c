// Stand-ins of the rendering core: ordinary definitions of the functions
// whose bodies are not written yet, each doing the least its callers need.
// Each goes in the commit that builds it (the tree test StandIns fails
// while a stand-in and its real definition both exist).
//
// - DrvEscape: no escape is understood.
// - Rdr_AddRectToList: the coverage list is not kept; nothing is recorded.
// - Page placement: pages stay where they are drawn.
// - Held jobs: the parts are written in order, each page with its own
//   BeginPage and EndPage; no overlay form file is made.
// - Copy-protect tiling and the sheet-feed rule: nothing tiled, no side
//   fed turned.
#include <cstring>

#include "platform/win_base.h"
#include "render/core/coverage.h"
#include "render/core/ddi_entries.h"
#include "render/core/driver_entry.h"
#include "render/core/job_sequence.h"
#include "render/core/page_ops.h"
#include "render/core/page_sequence.h"
#include "render/device/output_sink.h"
#include "render/device/pdev.h"
#include "render/device/spool_store.h"

namespace {

Rdr_Pdev* RecordOf(DHPDEV dhpdev) {
  if (!Rdr_IsValidPdev(dhpdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<Rdr_Pdev*>(dhpdev);
}

Rdr_Pdev* RecordOf(SURFOBJ* surface) {
  return RecordOf(surface != nullptr ? surface->dhpdev : nullptr);
}

// Copies a part's bytes to the output.
void WritePart(Rdr_Pdev* pdev, const Spl_Part& part) {
  Spl_Store* store = Spl_PartStore(&part);
  if (store == nullptr) return;
  BYTE buffer[16384];
  DWORD done = 0;
  while (done < part.dwLength) {
    const DWORD want =
        part.dwLength - done < sizeof buffer ? part.dwLength - done : DWORD{sizeof buffer};
    DWORD got = 0;
    if (!Spl_Read(store, part.dwPosition + done, buffer, want, &got) || got == 0) break;
    Rdr_WriteOutput(pdev, buffer, got);
    done += got;
  }
}

}  // namespace

// ---- escapes: none understood yet ----
ULONG WINAPI DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID in, ULONG outSize,
                       PVOID out) {
  (void)escape;
  (void)inSize;
  (void)in;
  (void)outSize;
  (void)out;
  RecordOf(surface);
  return 0;
}

// ---- coverage ----

int Rdr_AddRectToList(Rdr_Pdev* pdev, const RECTL* rect) {
  (void)pdev;
  (void)rect;
  return 0;
}

// ---- page placement ----

void Rdr_PlacePage(Rdr_Pdev* pdev, WORD position) {
  (void)pdev;
  (void)position;
}

void Rdr_PlaceInSheet(Rdr_Pdev* pdev, WORD position) {
  (void)pdev;
  (void)position;
}

// ---- held jobs ----

void Rdr_AssembleHeldJob(Rdr_Pdev* pdev) {
  pdev->dwHold = 0;
  const auto* jobParts = static_cast<const Spl_Part*>(Rdr_LiveOf(pdev)->pJobParts);
  const auto* pageParts = static_cast<const Spl_Part*>(Rdr_LiveOf(pdev)->pPageParts);
  const WORD copies = Rdr_JobCopies(pdev);
  auto writeJobParts = [&](DWORD kind) {
    for (DWORD i = 0; jobParts != nullptr && i < pdev->dwJobPartCount; ++i)
      if (jobParts[i].dwKind == kind) WritePart(pdev, jobParts[i]);
  };
  writeJobParts(RDR_JOB_PART_PROLOGUE);
  for (DWORD i = 0; pageParts != nullptr && i < pdev->dwPagePartCount; ++i) {
    Xl_BeginPageWithMedia(pdev, pageParts[i].Info);
    WritePart(pdev, pageParts[i]);
    Xl_EndPageWithCopies(pdev, copies);
  }
  writeJobParts(RDR_JOB_PART_EPILOGUE);
}

BOOL Rdr_WriteFormFile(Rdr_Pdev* pdev) {
  (void)pdev;
  return FALSE;
}

// ---- copy-protect tiling and the sheet-feed rule ----

int Rdr_TileCopyProtect(Rdr_Pdev* pdev, int atBegin) {
  (void)pdev;
  (void)atBegin;
  return 0;
}

int Rdr_IsRotatedSide(int skip, int orientation, const BYTE* block) {
  (void)skip;
  (void)orientation;
  (void)block;
  return 0;
}
