/*
 * Fetches one whole copy of the rendering core's job record over a printer DC, reads numbers out
 * of it by byte offset, and sends data back through escapes. Fetch must succeed before Settings,
 * Options or DocName are used, because those add an offset to the buffer without testing it; Dword
 * and Word do test it.
 */
#include "uicore/job_record.h"

#include <cstring>
#include <new>
#include <vector>

#include "common/devmode_reset.h"
#include "platform/win_gdi.h"
#include "platform/win_spool.h"

bool Udc_JobRecord::Fetch(HDC dc) {
  bytes_.reset(new (std::nothrow) BYTE[RDR_ESC_RECORD_SIZE]);
  if (!bytes_) return false;
  std::memset(bytes_.get(), 0, RDR_ESC_RECORD_SIZE);
  if (ExtEscape(dc, RDR_ESC_GET_RECORD, 0, nullptr, RDR_ESC_RECORD_SIZE,
                reinterpret_cast<LPSTR>(bytes_.get())) > 0)
    return true;
  bytes_.reset();
  return false;
}

// An offset whose four bytes would run past the record reads as 0, just as an empty record does,
// so a 0 may also mean that nothing was read.
DWORD Udc_JobRecord::Dword(size_t offset) const {
  DWORD value = 0;
  if (bytes_ && offset + sizeof value <= RDR_ESC_RECORD_SIZE)
    std::memcpy(&value, bytes_.get() + offset, sizeof value);
  return value;
}

WORD Udc_JobRecord::Word(size_t offset) const {
  WORD value = 0;
  if (bytes_ && offset + sizeof value <= RDR_ESC_RECORD_SIZE)
    std::memcpy(&value, bytes_.get() + offset, sizeof value);
  return value;
}

bool Udc_Escape(HDC dc, ULONG code, const void* in, ULONG inSize) {
  return ExtEscape(dc, static_cast<int>(code), static_cast<int>(inSize), static_cast<LPCSTR>(in), 0,
                   nullptr) > 0;
}

DWORD Udc_ReadEscapeFlag(HDC dc, ULONG code) {
  DWORD flag = 0;
  if (ExtEscape(dc, static_cast<int>(code), 0, nullptr, sizeof flag,
                reinterpret_cast<LPSTR>(&flag)) <= 0)
    return 0;
  return flag;
}

bool Udc_SendSettings(HDC dc, ULONG code, const OEMDEV* settings) {
  // The rendering core takes a record only with a checksum that matches.
  auto copy = std::make_unique<OEMDEV>(*settings);
  DMode_StoreChecksum(copy.get());
  return Udc_Escape(dc, code, copy.get(), sizeof(OEMDEV));
}

void Udc_CancelJob(HANDLE printer, DWORD jobId) {
  DWORD needed = 0;
  // The first call only asks for the size, which varies with the printer's strings.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed == 0) return;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  HANDLE own = nullptr;
  // The printer is opened again by name, and the job is cancelled on that handle instead of the
  // caller's.
  if (!info->pPrinterName || !OpenPrinterW(info->pPrinterName, &own, nullptr)) return;
  SetJobW(own, jobId, 0, nullptr, JOB_CONTROL_CANCEL);
  ClosePrinter(own);
}
