#include "render/core/tab_paper.h"

#include <cstring>
#include <memory>
#include <new>

#include "render/core/page_ops.h"
#include "render/core/page_state.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/device/spool_store.h"
#include "render/device/text_ops.h"

namespace {

// Marks the saved hold switch while a recording runs: the saved store field
// then names the page store to go back to, not a recorded tab sheet.
constexpr DWORD kRecording = 0x80000000u;
// With it: the recording is a stream's (escape 0x30004), begun with a
// pushed graphics state; without it a tab sheet's.
constexpr DWORD kStreamRecording = 0x40000000u;

OEMDEV* SettingsOf(Rdr_Pdev* pdev) {
  return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
}

Spl_Store* PageStore(Rdr_Pdev* pdev) {
  return static_cast<Spl_Store*>(Rdr_LiveOf(pdev)->pPageStore);
}

void SetPageStore(Rdr_Pdev* pdev, Spl_Store* store) {
  Rdr_SetSlot(pdev->pPageStore, Rdr_LiveOf(pdev)->pPageStore, store);
}

bool IsRecording(const Rdr_Pdev* pdev) {
  return (pdev->TabSaved[RDR_TAB_SAVED_HOLD] & kRecording) != 0;
}

// From now on the record's output goes to a new memory store; the hold
// switch and the page store are kept to be put back. Without a store the
// drawing is written as it comes. One recording at a time.
void StartRecording(Rdr_Pdev* pdev) {
  if (IsRecording(pdev)) return;
  pdev->TabSaved[RDR_TAB_SAVED_HOLD] = pdev->dwHold | kRecording;
  pdev->TabSaved[RDR_TAB_SAVED_STORE] = Spl_StoreId(PageStore(pdev));
  Spl_Store* recording = Spl_CreateStore(0, SPL_KIND_MEMORY);
  if (recording == nullptr) return;
  pdev->dwHold = 1;
  SetPageStore(pdev, recording);
}

// Ends a recording: the saved page store and hold switch are put back and
// *recording gets the recording store (null when none could be had). FALSE
// when no recording was going on.
bool StopRecording(Rdr_Pdev* pdev, Spl_Store** recording) {
  *recording = nullptr;
  if (!IsRecording(pdev)) return false;
  Spl_Store* saved = Spl_StoreById(pdev->TabSaved[RDR_TAB_SAVED_STORE]);
  Spl_Store* current = PageStore(pdev);
  if (current != saved) {
    *recording = current;
    SetPageStore(pdev, saved);
  }
  pdev->dwHold = pdev->TabSaved[RDR_TAB_SAVED_HOLD] & ~(kRecording | kStreamRecording);
  pdev->TabSaved[RDR_TAB_SAVED_HOLD] = 0;
  pdev->TabSaved[RDR_TAB_SAVED_STORE] = 0;
  return true;
}

}  // namespace

int Rdr_IsRecordingTabs(const Rdr_Pdev* pdev) {
  return IsRecording(pdev) ? 1 : 0;
}

int Rdr_IsTabPartOpen(Rdr_Pdev* pdev) {
  return Rdr_LiveOf(pdev)->dwTabPartOpen != 0 ? 1 : 0;
}

int Rdr_HostDrawsTabText(void) {
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  return config == nullptr || config->PPS_TabPaperSetting != 2 ? 1 : 0;
}

void Rdr_RunStream(Rdr_Pdev* pdev, LPCSTR name) {
  Rdr_RemoveDownloadedFonts(pdev);
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  const auto* bytes = reinterpret_cast<const BYTE*>(name);
  const WORD length = static_cast<WORD>(std::strlen(name));
  Xl_ExecStream(out, bytes, length);
  Xl_RemoveStream(out, bytes, length);
}

void Rdr_BeginTabRecording(Rdr_Pdev* pdev, LPCSTR name) {
  (void)name;
  if (IsRecording(pdev)) return;
  Rdr_RemoveDownloadedFonts(pdev);
  Xl_PushGS(Rdr_OutputOf(pdev));
  Rdr_ResetPageGraphicsState(pdev);
  StartRecording(pdev);
  if (IsRecording(pdev)) pdev->TabSaved[RDR_TAB_SAVED_HOLD] |= kStreamRecording;
}

void Rdr_EndTabRecording(Rdr_Pdev* pdev, LPCSTR name) {
  Rdr_RemoveDownloadedFonts(pdev);
  Spl_Store* recording = nullptr;
  if (!StopRecording(pdev, &recording)) return;
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[RDR_ASSEMBLY_BUFFER_SIZE]);
  if (buffer && recording != nullptr) {
    Spl_Part whole{};
    Spl_InitPartWhole(&whole, 0, recording, pdev->PageInfo);
    Xl_WriteStoreAsStream(pdev, &whole, name, buffer.get(), RDR_ASSEMBLY_BUFFER_SIZE);
  }
  // The graphics state pushed at the start is popped whatever became of the
  // stream, so that the printer's state stack stays balanced.
  Xl_PopGS(pdev);
  Rdr_ResetPageGraphicsState(pdev);
  Spl_FreeStore(recording);
}

void Rdr_PrintTabProcPostSheet(Rdr_Pdev* pdev) {
  if (pdev->TabProc[RDR_TAB_POST_RECORDED] == 0) return;
  OEMDEV* o = SettingsOf(pdev);
  const DWORD sides = Pjl_GetPageSideCounter(pdev);
  const SHORT source = o->nDefaultSource, media = o->nMediaType;
  const WORD copies = o->nCopies;
  const BYTE duplex = o->nDuplex, orientation = o->nOrientation;
  // The sheet orientation is kept as the Orientation value of the last
  // BeginPage: bit 0 set for landscape.
  o->nOrientation = (pdev->wSheetOrientation & 1) != 0 ? 2 : 1;
  o->nDefaultSource = static_cast<SHORT>(pdev->wMediaSource);
  o->nMediaType = static_cast<SHORT>(pdev->wMediaType);
  o->nCopies = pdev->wLastEndCopies;
  o->nDuplex = pdev->byLastDuplex;

  pdev->dwInsertedSheet = 1;
  Xl_BeginPageFromSettings(pdev);
  Rdr_ResetPageState(pdev);
  Rdr_RunStream(pdev, RDR_TABPROCPOST_STREAM);
  Xl_EndPageFromSettings(pdev);
  Rdr_LiveOf(pdev)->dwTabPartOpen = 0;
  Rdr_ResetPageGraphicsState(pdev);
  pdev->dwInsertedSheet = 0;

  Pjl_SetPageSideCounter(pdev, sides);
  pdev->TabProc[RDR_TAB_POST_RECORDED] = 0;
  o->nDefaultSource = source;
  o->nMediaType = media;
  o->nCopies = copies;
  o->nDuplex = duplex;
  o->nOrientation = orientation;
}

void Rdr_BeginTabPart(Rdr_Pdev* pdev) {
  pdev->TabSaved[RDR_TAB_SAVED_SIDES] = Pjl_GetPageSideCounter(pdev);
  if (pdev->TabProc[RDR_TAB_SHEET_PENDING] != 0) {
    Rdr_RemoveDownloadedFonts(pdev);
    Rdr_ResetPageGraphicsState(pdev);
    // A sheet recorded before and not yet printed is replaced.
    if (!IsRecording(pdev)) Rdr_FreeTabSheet(pdev);
    StartRecording(pdev);
    return;
  }
  pdev->dwInsertedSheet = 1;
  Xl_BeginPageFromSettings(pdev);
  Rdr_LiveOf(pdev)->dwTabPartOpen = 1;
  Rdr_ResetPageState(pdev);
}

void Rdr_EndTabPart(Rdr_Pdev* pdev) {
  if (pdev->TabProc[RDR_TAB_SHEET_PENDING] != 0) {
    Rdr_RemoveDownloadedFonts(pdev);
    Spl_Store* recording = nullptr;
    StopRecording(pdev, &recording);
    // The recording waits for the next page start.
    pdev->TabSaved[RDR_TAB_SAVED_STORE] = Spl_StoreId(recording);
    return;
  }
  Xl_EndPageFromSettings(pdev);
  Rdr_LiveOf(pdev)->dwTabPartOpen = 0;
  Rdr_ResetPageGraphicsState(pdev);
  pdev->dwInsertedSheet = 0;
  Pjl_SetPageSideCounter(pdev, pdev->TabSaved[RDR_TAB_SAVED_SIDES]);
  pdev->TabSaved[RDR_TAB_SAVED_SIDES] = 0;
}

void Rdr_RunTabProc(Rdr_Pdev* pdev) {
  if (pdev->TabProc[RDR_TAB_ARMED] == 0 || pdev->TabProc[RDR_TAB_RECORDED] == 0) return;
  Rdr_RunStream(pdev, RDR_TABPROC_STREAM);
  pdev->TabProc[RDR_TAB_ARMED] = 0;
  pdev->TabProc[RDR_TAB_RECORDED] = 0;
}

void Rdr_RunTabProcForPart(Rdr_Pdev* pdev, const BYTE* block) {
  if (block[RDR_INFO_TAB_KIND] != RDR_TAB_KIND_ON_SHEET) return;
  // The host arms TABPROC only for jobs it does not hold: a held page that
  // asks for its tab text arms it here.
  if (pdev->TabProc[RDR_TAB_RECORDED] != 0) pdev->TabProc[RDR_TAB_ARMED] = 1;
  Rdr_RunTabProc(pdev);
}

void Rdr_RunTabProcPostForPart(Rdr_Pdev* pdev, const BYTE* block) {
  if (block[RDR_INFO_TAB_KIND] == RDR_TAB_KIND_AFTER_PAGE) Rdr_PrintTabProcPostSheet(pdev);
}

void Rdr_EmitTabPart(Rdr_Pdev* pdev) {
  if (pdev->TabProc[RDR_TAB_SHEET_PENDING] == 0) return;
  pdev->TabProc[RDR_TAB_SHEET_PENDING] = 0;
  Spl_Store* recorded = Spl_StoreById(pdev->TabSaved[RDR_TAB_SAVED_STORE]);
  pdev->TabSaved[RDR_TAB_SAVED_STORE] = 0;
  if (recorded == nullptr) return;
  Spl_Part whole{};
  Spl_InitPartWhole(&whole, 0, recorded, pdev->PageInfo);
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[RDR_ASSEMBLY_BUFFER_SIZE]);
  if (buffer) {
    Rdr_BeginTabPart(pdev);
    if (whole.dwLength != 0)
      Spl_CopyPartOut(pdev, &whole, buffer.get(), RDR_ASSEMBLY_BUFFER_SIZE, nullptr);
    Rdr_EndTabPart(pdev);
  }
  Spl_FreeStore(recorded);
}

void Rdr_CloseOpenRecording(Rdr_Pdev* pdev) {
  if (!IsRecording(pdev)) return;
  const bool stream = (pdev->TabSaved[RDR_TAB_SAVED_HOLD] & kStreamRecording) != 0;
  Rdr_RemoveDownloadedFonts(pdev);
  Spl_Store* recording = nullptr;
  StopRecording(pdev, &recording);
  if (!stream) {
    // A tab sheet: kept for the next page start, as its end would.
    pdev->TabSaved[RDR_TAB_SAVED_STORE] = Spl_StoreId(recording);
    return;
  }
  // The drawing recorded since the stream began is the page's own.
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[RDR_ASSEMBLY_BUFFER_SIZE]);
  if (buffer && recording != nullptr) {
    Spl_Part whole{};
    Spl_InitPartWhole(&whole, 0, recording, pdev->PageInfo);
    if (whole.dwLength != 0)
      Spl_CopyPartOut(pdev, &whole, buffer.get(), RDR_ASSEMBLY_BUFFER_SIZE, nullptr);
  }
  Xl_PopGS(pdev);
  Rdr_ResetPageGraphicsState(pdev);
  Spl_FreeStore(recording);
}

void Rdr_FreeTabSheet(Rdr_Pdev* pdev) {
  if (IsRecording(pdev)) {
    // A recording the host never ended: its store goes, the page store
    // comes back.
    Spl_Store* recording = nullptr;
    StopRecording(pdev, &recording);
    Spl_FreeStore(recording);
    return;
  }
  Spl_Store* recorded = Spl_StoreById(pdev->TabSaved[RDR_TAB_SAVED_STORE]);
  pdev->TabSaved[RDR_TAB_SAVED_STORE] = 0;
  Spl_FreeStore(recorded);
}
