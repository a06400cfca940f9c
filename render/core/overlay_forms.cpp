// Overlay form files: the body of a new form, registered forms read back
// into the page store, and the forms executed on the pages.
#include "render/core/overlay_forms.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/device_config.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "render/core/core_kit.h"
#include "render/core/page_placement.h"
#include "render/core/page_state.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"

namespace {

OEMDEV* SettingsOf(Rdr_Pdev* pdev) {
  return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
}

// The record keeps the handle as an integer, so the value is widened to pointer size before it is
// turned back into a HANDLE.
HANDLE FormFileOf(const Rdr_Pdev* pdev) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(pdev->hOverlayFile));
}

// Closes the record's form file once; the field then says "none", so that
// the release of the record does not close it (or a handle reusing its
// number) again.
void CloseFormFile(Rdr_Pdev* pdev) {
  // Both 0 and -1 count as no file, so neither reaches CloseHandle.
  if (pdev->hOverlayFile != -1 && pdev->hOverlayFile != 0) CloseHandle(FormFileOf(pdev));
  pdev->hOverlayFile = -1;
}

// Closes a file handle when the scope ends.
struct FileCloser {
  // Accepts INVALID_HANDLE_VALUE, so the result of OpenForReading can be wrapped before it is
  // tested and each early return after that still closes the file. Don't copy an instance: both
  // copies would close the same handle.
  HANDLE file;
  ~FileCloser() {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
};

// Failure comes back as INVALID_HANDLE_VALUE, not null, and callers must test for that. Only read
// sharing is granted, so the open fails while another handle holds the file open for writing.
HANDLE OpenForReading(LPCWSTR path) {
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The page part's bytes into the file.
bool WriteBody(HANDLE file, const Spl_Part& part) {
  Spl_Store* store = Spl_PartStore(&part);
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[RDR_FORM_PIECE]);
  if (store == nullptr || !buffer) return false;
  // The part is copied in pieces, so memory use stays fixed whatever the page size. With full
  // reads, a part of 150000 bytes goes out as 65536, 65536 and 18928. An empty part writes nothing
  // and succeeds.
  for (DWORD done = 0; done < part.dwLength;) {
    const DWORD want = std::min(part.dwLength - done, RDR_FORM_PIECE);
    DWORD got = 0;
    // A read that yields nothing before dwLength is reached counts as a failure; without that test
    // the loop would never advance.
    if (!Spl_Read(store, part.dwPosition + done, buffer.get(), want, &got) || got == 0)
      return false;
    // Only the bytes that arrived are written, and done moves by the same count, so a short read
    // leaves no gap in the form.
    if (!Form_WriteFully(file, buffer.get(), got)) return false;
    done += got;
  }
  return true;
}

// The overlay is in use for the job: the dialog kind's own switch, and a
// form chosen.
bool OverlayInUse(const OEMDEV* o) {
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  const int dialog = config != nullptr ? config->Overlay_DlgType : 0;
  // Dialog type 1 needs the overlay switch on and form creation off, so a job that creates a form
  // does not also print one. Type 2 looks only at its own switch value 2. Without a device
  // configuration dialog is 0 and no overlay is used.
  const bool use = (dialog == 1 && o->bOverlay != 0 && o->bCreateForm == 0) ||
                   (dialog == 2 && o->nOverlay_Switch_op == 2);
  return use && o->nFormListPos != -1;
}

}  // namespace

// ---- form creation ----

BOOL Rdr_WriteFormFile(Rdr_Pdev* pdev) {
  if (pdev == nullptr || pdev->dwNoOutput != 0) return FALSE;
  if (pdev->hOverlayFile == -1 || pdev->hOverlayFile == 0) {
    pdev->hOverlayFile = -1;
    return FALSE;
  }
  const auto* parts = static_cast<const Spl_Part*>(Rdr_LiveOf(pdev)->pPageParts);
  // The order of the tests matters: parts[0] is touched only once the list exists and counts at
  // least one part. Further parts are ignored, since a form is a single page.
  const bool written =
      parts != nullptr && pdev->dwPagePartCount > 0 && WriteBody(FormFileOf(pdev), parts[0]);
  // Closed before the result is returned, so a failed write also leaves the record without a file.
  CloseFormFile(pdev);
  return written ? TRUE : FALSE;
}

// ---- reading registered forms ----

BOOL Form_ReadFully(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read) {
  // End of file is not an error here: the result is TRUE with a count below the one asked for, so
  // callers that need the full amount must compare it themselves. After a failed read the reported
  // count stays 0, even if earlier pieces arrived.
  DWORD done = 0;
  if (read != nullptr) *read = 0;
  while (done < count) {
    DWORD got = 0;
    if (!ReadFile(file, static_cast<BYTE*>(buffer) + done, count - done, &got, nullptr))
      return FALSE;
    if (got == 0) break;
    done += got;
  }
  if (read != nullptr) *read = done;
  return TRUE;
}

BOOL Form_WriteFully(HANDLE file, LPCVOID bytes, DWORD count) {
  DWORD done = 0;
  while (done < count) {
    DWORD put = 0;
    // A successful write of zero bytes is treated as failure, because retrying it could loop
    // forever.
    if (!WriteFile(file, static_cast<const BYTE*>(bytes) + done, count - done, &put, nullptr) ||
        put == 0)
      return FALSE;
    done += put;
  }
  return TRUE;
}

BOOL Form_CheckHeader(const BYTE* header) {
  if (header == nullptr || std::memcmp(header, FORM_MAGIC, 4) != 0) return FALSE;
  // Version and size are little-endian words at offsets 4 and 6, so the caller must supply at
  // least 8 bytes. Size bytes E0 00 give 224, which is accepted only together with version 2.
  const WORD version = static_cast<WORD>(header[4] | header[5] << 8);
  const WORD size = static_cast<WORD>(header[6] | header[7] << 8);
  return (version == 1 && size == FORM_HEADER_SIZE_V1) ||
                 (version == 2 && size == FORM_HEADER_SIZE_V2)
             ? TRUE
             : FALSE;
}

BOOL Rdr_ReadFormHeader(LPCWSTR path, BYTE* header) {
  if (path == nullptr || header == nullptr) return FALSE;
  FileCloser file{OpenForReading(path)};
  if (file.file == INVALID_HANDLE_VALUE) return FALSE;
  BYTE head[8];
  DWORD got = 0;
  // The fixed 8 bytes are read and checked first, because the size they carry decides how much
  // more is read into the caller's buffer.
  if (!Form_ReadFully(file.file, head, sizeof head, &got) || got < sizeof head) return FALSE;
  if (!Form_CheckHeader(head)) return FALSE;
  std::memcpy(header, head, sizeof head);
  const DWORD size = static_cast<DWORD>(head[6] | head[7] << 8);
  // The check has limited size to 96 or 224, so rest is 88 or 216 and a buffer of
  // FORM_HEADER_SIZE_V2 bytes cannot overflow. If this second read falls short, the caller's
  // buffer already holds the first 8 bytes.
  const DWORD rest = size - sizeof head;
  return Form_ReadFully(file.file, header + sizeof head, rest, &got) && got == rest ? TRUE : FALSE;
}

BOOL Rdr_CopyFormBody(LPCWSTR path, DWORD headerSize, Spl_Store* store) {
  if (path == nullptr || store == nullptr) return FALSE;
  FileCloser file{OpenForReading(path)};
  if (file.file == INVALID_HANDLE_VALUE) return FALSE;
  if (SetFilePointer(file.file, static_cast<LONG>(headerSize), nullptr, FILE_BEGIN) ==
      INVALID_SET_FILE_POINTER)
    return FALSE;
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[RDR_FORM_PIECE]);
  if (!buffer) return FALSE;
  DWORD position = 0;
  for (;;) {
    DWORD got = 0;
    if (!Form_ReadFully(file.file, buffer.get(), RDR_FORM_PIECE, &got)) return FALSE;
    if (got == 0) break;
    if (!Spl_WriteAt(store, position, buffer.get(), got)) return FALSE;
    position += got;
    // A short piece means the end of the file, which saves one more read. A body of 70000 bytes
    // takes pieces of 65536 and 4464; one of exactly 65536 ends through the zero count on the next
    // pass. An empty body succeeds with nothing stored.
    if (got < RDR_FORM_PIECE) break;
  }
  return TRUE;
}

void Rdr_GetDriverName(LPCWSTR printerName, LPWSTR out, DWORD capacity) {
  if (out == nullptr || capacity == 0) return;
  // Emptied before anything can fail, so callers can use the text without a result code.
  out[0] = 0;
  HANDLE printer = nullptr;
  if (printerName == nullptr || !OpenPrinterW(printerName, &printer, nullptr)) return;
  DWORD needed = 0;
  // Called without a buffer only to learn the size; its failure is expected and its result
  // ignored.
  GetPrinterDriverW(printer, nullptr, 1, nullptr, 0, &needed);
  std::unique_ptr<BYTE[]> info(needed >= sizeof(DRIVER_INFO_1W) ? new (std::nothrow) BYTE[needed]
                                                                : nullptr);
  if (info && GetPrinterDriverW(printer, nullptr, 1, info.get(), needed, &needed)) {
    const auto* driver = reinterpret_cast<const DRIVER_INFO_1W*>(info.get());
    // pName points into the info buffer, so the text is copied out before that is freed. A longer
    // name is cut to capacity - 1 characters.
    if (driver->pName != nullptr) lstrcpynW(out, driver->pName, static_cast<int>(capacity));
  }
  ClosePrinter(printer);
}

BOOL Rdr_FormatUserKeyPath(LPCWSTR maker, LPCWSTR printerName, LPWSTR out, DWORD capacity) {
  if (out == nullptr || capacity == 0) return FALSE;
  out[0] = 0;
  WCHAR driver[RDR_TEXT_CHARS];
  Rdr_GetDriverName(printerName, driver, RDR_TEXT_CHARS);
  std::u16string path;
  // Equality is refused too, since the terminator needs a place: a capacity of 1024 takes at most
  // 1023 characters.
  if (!Cfg_BuildPrinterKeyPath(maker, driver, printerName, &path) || path.size() >= capacity)
    return FALSE;
  std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return TRUE;
}

BOOL Form_GetRegisteredPath(LPCWSTR maker, LPCWSTR printerName, int n, LPWSTR path,
                            DWORD capacity) {
  if (path == nullptr || capacity == 0) return FALSE;
  path[0] = 0;
  WCHAR keyPath[1024];
  if (!Rdr_FormatUserKeyPath(maker, printerName, keyPath, 1024)) return FALSE;
  // Forms belong to the user the job prints for: the thread's user's hive.
  HKEY key = nullptr;
  if (Cfg_OpenUserRegKey(FALSE, keyPath, &key) != ERROR_SUCCESS) return FALSE;
  WCHAR name[32];
  Plat_FormatW(name, 32, FORM_VALUE_FORMAT, n);
  WCHAR value[FORM_PATH_CHARS + 1] = {};
  DWORD type = 0;
  // Room for the terminator is kept: a stored text need not end with one.
  DWORD size = FORM_PATH_CHARS * sizeof(WCHAR);
  const LONG result =
      RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  // A value longer than the buffer makes the query fail, so a truncated path is not returned.
  if (result != ERROR_SUCCESS || type != REG_SZ) return FALSE;
  // size is in bytes and is halved to index characters. If the stored text had its own terminator,
  // this one lands behind it, and the length taken next stops at the first.
  value[std::min<DWORD>(size / sizeof(WCHAR), FORM_PATH_CHARS)] = 0;
  const size_t length = std::char_traits<char16_t>::length(value);
  if (length == 0 || length >= capacity) return FALSE;
  std::memcpy(path, value, (length + 1) * sizeof(WCHAR));
  return TRUE;
}

BOOL Rdr_LoadFormOverlay(Rdr_Pdev* pdev, SHORT form) {
  if (pdev == nullptr || form < 0) return FALSE;
  auto* store = static_cast<Spl_Store*>(Rdr_LiveOf(pdev)->pPageStore);
  if (store == nullptr) return FALSE;
  WCHAR path[FORM_PATH_CHARS + 1];
  // Positions in the settings' list start at 0 and the registered value names at 1, so form 0
  // reads "Form1".
  if (!Form_GetRegisteredPath(RDR_RESET_MAKER_NAME, pdev->szPrinterName, form + 1, path,
                              FORM_PATH_CHARS + 1))
    return FALSE;
  BYTE header[FORM_HEADER_SIZE_V2];
  // Checked before the store is emptied, so an unregistered or malformed form leaves the store's
  // contents alone. A failure while copying the body comes after that point and can leave a
  // partial form.
  if (!Rdr_ReadFormHeader(path, header)) return FALSE;
  Spl_CloseStore(store, 1);
  return Rdr_CopyFormBody(path, static_cast<DWORD>(header[6] | header[7] << 8), store);
}

// ---- overlays on the pages ----

void Rdr_ApplyOverlayAt(Rdr_Pdev* pdev, int over) {
  if (pdev == nullptr) return;
  // Meant to be called at both points of a page, with 0 and with 1; only the call matching the
  // setting draws.
  if (SettingsOf(pdev)->nFormLaying == over) Rdr_ApplyOverlayForPage(pdev);
}

void Rdr_ApplyOverlayForPage(Rdr_Pdev* pdev) {
  const OEMDEV* o = SettingsOf(pdev);
  if (!OverlayInUse(o)) return;
  // The page's number in the job: sides so far (two per one-sided sheet),
  // plus this page.
  const DWORD sides = Pjl_GetPageSideCounter(pdev);
  // With a counter of 4, a one-sided job is on page 3 and a two-sided one on page 5.
  const int64_t page = static_cast<int64_t>(o->nDuplex == 1 ? sides / 2 : sides) + 1;
  if (page <= 0) return;
  SHORT form;
  // Mode 2 covers every page, with an optional second form from page 2 on; 3 is the first page
  // only, 4 the even pages and 5 the odd ones. Other values draw nothing.
  switch (o->nOverlay) {
    case 2:
      // OverlayInUse checks only nFormListPos; a second form left at -1 is stopped by the negative
      // test in Rdr_ExecOverlay.
      form = o->bEnable2p != 0 && page != 1 ? o->nFormListPos2p : o->nFormListPos;
      break;
    case 3:
      if (page != 1) return;
      form = o->nFormListPos;
      break;
    case 4:
      if (page % 2 != 0) return;
      form = o->nFormListPos;
      break;
    case 5:
      if (page % 2 == 0) return;
      form = o->nFormListPos;
      break;
    default:
      return;
  }
  Rdr_ExecOverlay(pdev, form);
}

void Rdr_ExecOverlay(Rdr_Pdev* pdev, SHORT form) {
  if (pdev == nullptr || pdev->dwOverlayStream == 0 || form < 0) return;
  const OEMDEV* o = SettingsOf(pdev);
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  // The push and the pop at the end enclose the matrix, clip, origin and scale set for the form,
  // so they don't carry over to the page's own drawing. A return added between them would leave
  // the stack unbalanced.
  Xl_PushGS(out);
  Xl_SetPageDefaultCTM(out);
  if (o->nFormLaying == 1) Xl_SetClipToPage(out);
  // The sheet position counts from 1 while the placement index counts from 0; an unset position of
  // 0 also maps to the first place.
  const WORD position = pdev->wSheetPosition > 0 ? static_cast<WORD>(pdev->wSheetPosition - 1) : 0;
  Rdr_GetFittedOrigin(pdev, position);
  Xl_SetPageOrigin(out, pdev->nPageOriginX, pdev->nPageOriginY);
  if (o->nBindingMode == 1) {
    const LONG scale = Rdr_BindingScale(pdev);
    Xl_SetPageScale(out, scale, scale);
  }
  char name[16];
  // The name must match the one the stream was defined under: form 3 runs "O3". The longest,
  // "O32767", fits the buffer easily.
  const int length = std::snprintf(name, sizeof name, "O%d", form);
  Xl_ExecStream(out, reinterpret_cast<const BYTE*>(name), static_cast<WORD>(length));
  Xl_PopGS(pdev);
}
