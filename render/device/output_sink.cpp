// The output sink: page store while pages are held, else the output buffer
// and WritePrinter.
#include "render/device/output_sink.h"

#include <algorithm>
#include <cstring>

#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/device/spool_store.h"

namespace {

// The buffer area is work area 10 (its slot lies at record offset 32,908).
constexpr int kOutputArea = 10;
static_assert(offsetof(Rdr_Pdev, WorkAreas) + kOutputArea * sizeof(Rdr_PtrSlot) == 32908);

// Hands bytes to the spooler until all are taken or the job's output has
// stopped. A call that succeeds but takes nothing is retried a few times;
// a spooler that keeps taking nothing counts as a failed write, so the job
// neither hangs nor loses bytes silently.
void WriteToPrinter(Rdr_Pdev* pdev, const BYTE* bytes, DWORD count) {
  DWORD stalls = 0;
  while (count != 0 && (pdev->dwOutputState & RDR_STATE_STOPPED) == 0) {
    DWORD written = 0;
    if (!WritePrinter(pdev->hPrinter, const_cast<BYTE*>(bytes), count, &written)) {
      Rdr_StopOutput(pdev, GetLastError());
      break;
    }
    if (written > count) written = count;
    if (written == 0) {
      if (++stalls >= RDR_WRITE_STALL_LIMIT) Rdr_StopOutput(pdev, ERROR_WRITE_FAULT);
      continue;
    }
    stalls = 0;
    bytes += written;
    count -= written;
    pdev->dwOutputState |= RDR_STATE_BYTES_WRITTEN;
  }
}

void WriteThrough(void* context, const BYTE* bytes, DWORD count) {
  Rdr_WriteOutput(static_cast<Rdr_Pdev*>(context), bytes, count);
}

}  // namespace

Rdr_Sink Rdr_OutputOf(Rdr_Pdev* pdev) {
  return Rdr_Sink{pdev, &WriteThrough};
}

void Rdr_StopOutput(Rdr_Pdev* pdev, DWORD error) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  if ((pdev->dwOutputState & RDR_STATE_STOPPED) == 0 || live->dwStopError == 0)
    live->dwStopError = error != 0 ? error : ERROR_WRITE_FAULT;
  pdev->dwOutputState |= RDR_STATE_STOPPED;
}

DWORD Rdr_OutputStopError(Rdr_Pdev* pdev) {
  return (pdev->dwOutputState & RDR_STATE_STOPPED) != 0 ? Rdr_LiveOf(pdev)->dwStopError : 0;
}

BYTE* Rdr_OutputBufferBytes(Rdr_Pdev* pdev) {
  auto* area = static_cast<BYTE*>(Rdr_LiveOf(pdev)->WorkAreas[kOutputArea]);
  return area != nullptr ? area + RDR_OUTBUF_HEAD : nullptr;
}

BOOL Rdr_AllocOutputBuffer(Rdr_Pdev* pdev) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  if (live->WorkAreas[kOutputArea] == nullptr) {
    uint64_t bytes = static_cast<uint64_t>(pdev->dwOutBufferSize) + RDR_OUTBUF_HEAD;
    bytes = (bytes + RDR_OUTBUF_GRANULE - 1) / RDR_OUTBUF_GRANULE * RDR_OUTBUF_GRANULE;
    if (bytes > 0x7FFFFFFFu) return FALSE;
    void* area = GlobalAlloc(GPTR, static_cast<SIZE_T>(bytes));
    if (area == nullptr) return FALSE;
    Rdr_SetSlot(pdev->WorkAreas[kOutputArea], live->WorkAreas[kOutputArea], area);
    pdev->WorkAreaSizes[kOutputArea] = static_cast<DWORD>(bytes);
    pdev->dwOutBufCapacity = pdev->dwOutBufferSize;
    pdev->dwOutBufUsed = 0;
  }
  return TRUE;
}

void Rdr_FreeOutputBuffer(Rdr_Pdev* pdev) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  GlobalFree(live->WorkAreas[kOutputArea]);
  Rdr_SetSlot(pdev->WorkAreas[kOutputArea], live->WorkAreas[kOutputArea],
              static_cast<void*>(nullptr));
  pdev->WorkAreaSizes[kOutputArea] = 0;
  pdev->dwOutBufCapacity = 0;
  pdev->dwOutBufUsed = 0;
}

BOOL Rdr_WriteOutput(Rdr_Pdev* pdev, LPCVOID bytes, DWORD count) {
  auto* pageStore = static_cast<Spl_Store*>(Rdr_LiveOf(pdev)->pPageStore);
  if (pdev->dwHold != 0 && pageStore != nullptr) {
    if (count == 0) return TRUE;
    if ((pdev->dwOutputState & RDR_STATE_STOPPED) != 0) return FALSE;
    if (Spl_Append(pageStore, bytes, count)) return TRUE;
    // A held page that lost bytes cannot be printed whole.
    Rdr_StopOutput(pdev, GetLastError());
    return FALSE;
  }
  return Rdr_BufferOutput(pdev, bytes, count);
}

BOOL Rdr_BufferOutput(Rdr_Pdev* pdev, LPCVOID bytes, DWORD count) {
  if (count == 0) return TRUE;
  BYTE* buffer = Rdr_OutputBufferBytes(pdev);
  DWORD capacity = buffer != nullptr ? pdev->dwOutBufCapacity : 0;
  // Without a buffer area every write goes straight out, which keeps the
  // order of the bytes and loses none of them.
  if (count > capacity) {
    if (pdev->dwOutBufUsed != 0) Rdr_FlushOutput(pdev);
    if (pdev->dwNoOutput != 0) {
      pdev->dwOutputState |= RDR_STATE_BYTES_WRITTEN;
      return TRUE;
    }
    WriteToPrinter(pdev, static_cast<const BYTE*>(bytes), count);
    return (pdev->dwOutputState & RDR_STATE_STOPPED) == 0;
  }
  if (pdev->dwOutBufUsed + count >= capacity) Rdr_FlushOutput(pdev);
  std::memcpy(buffer + pdev->dwOutBufUsed, bytes, count);
  pdev->dwOutBufUsed += count;
  return (pdev->dwOutputState & RDR_STATE_STOPPED) == 0;
}

BOOL Rdr_FlushOutput(Rdr_Pdev* pdev) {
  DWORD held = pdev->dwOutBufUsed;
  BYTE* buffer = Rdr_OutputBufferBytes(pdev);
  if (held == 0 || buffer == nullptr) {
    pdev->dwOutBufUsed = 0;
    return (pdev->dwOutputState & RDR_STATE_STOPPED) == 0;
  }
  pdev->dwOutBufUsed = 0;
  if (pdev->dwNoOutput != 0) {
    pdev->dwOutputState |= RDR_STATE_BYTES_WRITTEN;
    return TRUE;
  }
  WriteToPrinter(pdev, buffer, held);
  return (pdev->dwOutputState & RDR_STATE_STOPPED) == 0;
}

// ---- held parts ----

namespace {

Spl_Store* PageStore(Rdr_Pdev* pdev) {
  return static_cast<Spl_Store*>(Rdr_LiveOf(pdev)->pPageStore);
}
Spl_Store* JobStore(Rdr_Pdev* pdev) {
  return static_cast<Spl_Store*>(Rdr_LiveOf(pdev)->pJobStore);
}

// Appends the whole page store to a part list, its bytes copied to the end
// of the job store; the page store is emptied either way.
void SavePart(Rdr_Pdev* pdev, Rdr_PtrSlot& slot, void*& live, DWORD& count, DWORD kind,
              DWORD number, const BYTE* info) {
  Spl_Store* pageStore = PageStore(pdev);
  Spl_Store* jobStore = JobStore(pdev);
  if (pageStore == nullptr) return;
  if (jobStore != nullptr && pageStore->dwSize != 0 &&
      (pdev->dwOutputState & RDR_STATE_STOPPED) == 0) {
    Spl_Part part{};
    Spl_InitPartWhole(&part, kind, pageStore, info);
    Spl_Part* list = Spl_AppendPart(static_cast<Spl_Part*>(live), count, &part, jobStore, number);
    if (list != nullptr) {
      Rdr_SetSlot(slot, live, static_cast<void*>(list));
      ++count;
    } else {
      // The part's bytes did not reach the job store (temporary folder
      // full): the job cannot be printed whole.
      Rdr_StopOutput(pdev, GetLastError());
    }
  }
  Spl_CloseStore(pageStore, 1);
}

// Reads a part's bytes in pieces of at most bufferSize into buffer and
// hands each piece's length to put; false when a read or put fails (a
// part whose store is gone fails at once).
template <typename Put>
bool ReadPart(const Spl_Part* part, BYTE* buffer, DWORD bufferSize, Put put) {
  Spl_Store* store = Spl_PartStore(part);
  if (store == nullptr || buffer == nullptr || bufferSize == 0) return false;
  DWORD done = 0;
  while (done < part->dwLength) {
    const DWORD want = std::min(part->dwLength - done, bufferSize);
    DWORD got = 0;
    if (!Spl_Read(store, part->dwPosition + done, buffer, want, &got) || got == 0) return false;
    if (!put(got)) return false;
    done += got;
  }
  return true;
}

}  // namespace

DWORD Spl_GetTempNameId(Rdr_Pdev* pdev) {
  return pdev->dwJobId != 0 ? pdev->dwJobId : pdev->dwDocJobId;
}

void Spl_SaveJobPart(Rdr_Pdev* pdev, DWORD kind) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  const DWORD before = pdev->dwJobPartCount;
  SavePart(pdev, pdev->pJobParts, live->pJobParts, pdev->dwJobPartCount, kind,
           pdev->dwJobPageNumber, nullptr);
  if (pdev->dwJobPartCount > before && kind == RDR_JOB_PART_PROLOGUE) pdev->byPrologueSaved = 1;
}

void Spl_SavePagePart(Rdr_Pdev* pdev, DWORD number) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  SavePart(pdev, pdev->pPageParts, live->pPageParts, pdev->dwPagePartCount, number,
           pdev->dwJobPageNumber, pdev->PageInfo);
}

void Spl_AppendToLastPagePart(Rdr_Pdev* pdev) {
  Spl_Store* pageStore = PageStore(pdev);
  Spl_Store* jobStore = JobStore(pdev);
  auto* parts = static_cast<Spl_Part*>(Rdr_LiveOf(pdev)->pPageParts);
  if (pageStore == nullptr || jobStore == nullptr || parts == nullptr || pdev->dwPagePartCount == 0)
    return;
  Spl_Part& last = parts[pdev->dwPagePartCount - 1];
  // Only a part that ends the job store can grow in place.
  if (pageStore->dwSize != 0 && Spl_PartStore(&last) == jobStore &&
      last.dwPosition + last.dwLength == jobStore->dwSize) {
    if (Spl_CopyRange(pageStore, 0, jobStore, jobStore->dwSize, pageStore->dwSize))
      last.dwLength += pageStore->dwSize;
    else
      Rdr_StopOutput(pdev, GetLastError());
  }
  Spl_CloseStore(pageStore, 1);
}

BOOL Spl_CopyPartOut(Rdr_Pdev* pdev, const Spl_Part* part, BYTE* buffer, DWORD bufferSize,
                     Spl_Store* target) {
  if (part->dwLength == 0) return FALSE;
  return ReadPart(part, buffer, bufferSize, [&](DWORD got) {
    return target != nullptr ? Spl_Append(target, buffer, got) != FALSE
                             : Rdr_BufferOutput(pdev, buffer, got) != FALSE;
  });
}

BOOL Xl_WriteStoreAsStream(Rdr_Pdev* pdev, const Spl_Part* part, LPCSTR name, BYTE* buffer,
                           DWORD bufferSize) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  const auto* nameBytes = reinterpret_cast<const BYTE*>(name);
  const WORD nameLength = static_cast<WORD>(std::strlen(name));
  Xl_BeginStream(out, nameBytes, nameLength);
  Xl_ReadStream(out, RDR_USER_STREAM_HEADER_SIZE + part->dwLength);
  Xl_WriteRaw(out, RDR_USER_STREAM_HEADER, RDR_USER_STREAM_HEADER_SIZE);
  if (part->dwLength != 0 && !ReadPart(part, buffer, bufferSize, [&](DWORD got) {
        Xl_WriteRaw(out, buffer, got);
        return true;
      }))
    return FALSE;
  Xl_EndStream(out);
  return TRUE;
}
