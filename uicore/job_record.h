// The rendering core's job record as the printer-interface side sees it: a
// copy fetched whole with a private escape on the application's printer DC
// (without the stored passwords), read at the offsets the escape protocol
// fixes. And the escapes that send data or switch the job's output off.
#pragma once

#include <memory>

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/private_escape_codes.h"
#include "platform/win_types.h"

// Offsets in the record.
#define UDC_JOB_SETTINGS 232u          // OEMDEV
#define UDC_JOB_DEVICE_OPTIONS 11788u  // DMode_DeviceOptionBlock
#define UDC_JOB_DOC_NAME 23960u        // WCHAR[260]
#define UDC_JOB_SPOOL_ID 25000u
#define UDC_JOB_PAGE_WIDTH 25108u
#define UDC_JOB_PAGE_HEIGHT 25112u
#define UDC_JOB_PAGE_COUNTER 26544u   // 0 until the first page has started
#define UDC_JOB_SHEET_COUNTER 37788u  // 16 bits
#define UDC_JOB_TAB_RECORDING 37976u  // nonzero: tab kinds are recorded per page
#define UDC_JOB_PAGE_PARTS 38004u     // pages recorded for the blank check
#define UDC_JOB_FINISHED_PAGES 38024u
#define UDC_JOB_DOC_JOB_ID 38060u
#define UDC_JOB_LAST_TAB 38072u
// Tab flags the escapes 0x20011 to 0x20014 set.
#define UDC_JOB_TABPROC_ARMED 38092u
#define UDC_JOB_TABPROC_RECORDED 38096u
#define UDC_JOB_TABPROCPOST_RECORDED 38100u
#define UDC_JOB_TAB_SHEET_PENDING 38104u
#define UDC_JOB_FORM_FILE 38168u  // -1 or 0 while none is attached

class Udc_JobRecord {
 public:
  // Zero-filled, then filled by the rendering core. False when memory runs
  // out or the escape fails (the record is then empty).
  bool Fetch(HDC dc);
  bool Valid() const { return bytes_ != nullptr; }
  OEMDEV* Settings() { return reinterpret_cast<OEMDEV*>(bytes_.get() + UDC_JOB_SETTINGS); }
  DMode_DeviceOptionBlock* Options() {
    return reinterpret_cast<DMode_DeviceOptionBlock*>(bytes_.get() + UDC_JOB_DEVICE_OPTIONS);
  }
  DWORD Dword(size_t offset) const;
  WORD Word(size_t offset) const;
  const WCHAR* DocName() const {
    return reinterpret_cast<const WCHAR*>(bytes_.get() + UDC_JOB_DOC_NAME);
  }

 private:
  std::unique_ptr<BYTE[]> bytes_;
};

// One escape to the rendering core; true when it answered above 0.
bool Udc_Escape(HDC dc, ULONG code, const void* in, ULONG inSize);
// A flag the rendering core reports (4 bytes out); 0 when the escape fails.
DWORD Udc_ReadEscapeFlag(HDC dc, ULONG code);
// The whole private settings, for the escapes that replace them.
bool Udc_SendSettings(HDC dc, ULONG code, const OEMDEV* settings);

// The spooler job cancelled through a handle of the printer's own.
void Udc_CancelJob(HANDLE printer, DWORD jobId);
