/*
 * Carries out the driver's part of a print job at each document event. DrvDocumentEvent hands the
 * event to Udc_DocumentEventWorker, which picks a handler; the handlers fetch the job record
 * through the device context and send their results back to the rendering core as escapes. Two
 * stores link the events. Refusals are kept as flags in the rendering core, since a job can be
 * cancelled only at STARTDOCPOST, when its id is known. Login data and the chosen form file go
 * into a per-user registry key during the start events and are read back at STARTPAGE, so the
 * order of the events matters.
 */
#include "uicore/document_events.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/auth/auth_features.h"
#include "common/auth/auth_store.h"
#include "common/auth/middle_server.h"
#include "common/auth/user_fields.h"
#include "common/crypt/wiped_buffer.h"
#include "common/device_options.h"
#include "common/form_file_params.h"
#include "common/inter_sheet_list.h"
#include "common/overlay_form.h"
#include "common/overlay_form_path.h"
#include "common/printer_names.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "uicore/host_id.h"
#include "uicore/host_text.h"
#include "uicore/job_record.h"
#include "uicore/print_checks.h"
#include "uicore/printer_events.h"
#include "uicore/process_config.h"
#include "uicore/ui_proc_entries.h"

namespace {

// Compared with Udc_GetWindowsVersionCode. On exactly this code the watermark definition is sent
// at RESETDCPOST and on the first page; it is also the lower bound for clearing copy protection on
// a printer connection.
constexpr int kWindowsNt4 = 102;
constexpr int kErrorTextBytes = 64;
constexpr DWORD kNameChars = 260;
constexpr int kCopyProtectType2 = 2;
constexpr BYTE kCopyProtectOpRemote = 2;
// BookletPrint "Driver": the driver lays out the booklet.
constexpr int32_t kBookletByDriver = 1;
// The form path read back from the registry, in bytes.
constexpr DWORD kFormPathBytes = 520;

const Cfg_DeviceConfig* Config() {
  return Udc_GetProcessConfig()->DeviceConfig;
}

// Without a device configuration every setting reads as 0. That turns most features off, but not
// the tab text: its callers accept 0 as well as 1 for PPS_TabPaperSetting, so
// Udc_TabTextOnPageEvent still runs.
int32_t Setting(int32_t Cfg_DeviceConfig::*field) {
  const Cfg_DeviceConfig* config = Config();
  return config ? config->*field : 0;
}

// The result is null when the export cannot be had, so test it before each call.
template <typename Fn>
Fn Bound(Udc_UiProcExport which) {
  return reinterpret_cast<Fn>(Udc_GetUiProcExport(which));
}

// ---- per-user values ----

bool WriteDword(HKEY key, LPCWSTR name, DWORD value) {
  return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                        sizeof value) == ERROR_SUCCESS;
}

bool WriteBinary(HKEY key, LPCWSTR name, const void* data, DWORD size) {
  return RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size) ==
         ERROR_SUCCESS;
}

// A text written as REG_SZ of twice its characters, without the NUL.
bool WriteText(HKEY key, LPCWSTR name, const std::u16string& text) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                        static_cast<DWORD>(text.size() * sizeof(WCHAR))) == ERROR_SUCCESS;
}

// A DWORD value of exactly 4 bytes.
bool ReadDword(HKEY key, LPCWSTR name, DWORD* value) {
  // The value is read into a local first, and *value changes only on success. Udc_RegisterFormFile
  // relies on this: its counts keep their starting 0 when the registry holds none.
  DWORD type = 0, size = sizeof *value, read = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) !=
          ERROR_SUCCESS ||
      size != sizeof read)
    return false;
  *value = read;
  return true;
}

// A binary value of exactly `size` bytes.
bool ReadExact(HKEY key, LPCWSTR name, void* data, DWORD size) {
  // A longer stored value fails with ERROR_MORE_DATA and a shorter one fails the size comparison,
  // so a record of another layout is not taken for this one.
  DWORD type = 0, read = size;
  return RegQueryValueExW(key, name, nullptr, &type, static_cast<BYTE*>(data), &read) ==
             ERROR_SUCCESS &&
         read == size;
}

// A text value (at most kFormPathBytes), without regard to its NUL.
bool ReadText(HKEY key, LPCWSTR name, std::u16string* text) {
  // The buffer has one character more than the query may fill, 261 against 260, so there is room
  // for a terminator even after a text of the full 520 bytes.
  WCHAR buffer[kFormPathBytes / sizeof(WCHAR) + 1] = {};
  DWORD type = 0, size = kFormPathBytes;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  // Registry texts need not end in a NUL, and WriteText stores them without one, so the end is set
  // here from the byte count. 520 bytes give index 260, the spare slot; an odd count such as 7
  // gives index 3 and drops the half character.
  buffer[size / sizeof(WCHAR)] = 0;
  *text = buffer;
  return true;
}

// Number 7 gives "Form7". The text is formatted as char and widened character by character, which
// is enough because it holds only ASCII. The longest result, "Form" and ten digits, fits the 24
// bytes.
std::u16string FormValueName(DWORD number) {
  char text[24];
  std::snprintf(text, sizeof text, "Form%u", number);
  std::u16string name;
  for (const char* c = text; *c; ++c) name += static_cast<char16_t>(*c);
  return name;
}

// Only the letters a to z are folded; accented letters must match exactly. Two spellings of a path
// that differ in such a letter therefore count as two different forms.
bool EqualsNoCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The folder part of a path with its trailing backslash, without a drive.
std::u16string FolderWithoutDrive(const std::u16string& path) {
  // "C:\Forms\a.frm" becomes "\Forms\". A path without a backslash gives an empty folder, and a
  // network path, having no colon in second place, keeps its whole folder.
  const size_t slash = path.rfind(u'\\');
  std::u16string folder = slash == std::u16string::npos ? u"" : path.substr(0, slash + 1);
  if (folder.size() >= 2 && folder[1] == u':') folder.erase(0, 2);
  return folder;
}

// The job that the event's input names (STARTDOCPOST).
DWORD JobIdOf(ULONG inSize, PVOID in) {
  // The input is copied bytewise, so it needs no alignment. A missing or short input gives job 0.
  DWORD job = 0;
  if (in && inSize >= sizeof job) std::memcpy(&job, in, sizeof job);
  return job;
}

// ---- form job ----

HANDLE CreateFormFile(LPCWSTR path, DWORD disposition) {
  return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Writes the header into a new file beside the form and renames it into
// place: an existing form file is replaced whole or not at all.
bool WriteFormFile(LPCWSTR path, const BYTE (&header)[FORM_HEADER_SIZE_V2]) {
  // Up to 16 names are tried: first ".new", then ".newa" to ".newo". A temporary file that is
  // already there is not touched; the next name is used instead.
  std::u16string temporary = std::u16string(path) + u".new";
  for (int attempt = 0; attempt < 16; ++attempt) {
    HANDLE file = CreateFormFile(temporary.c_str(), CREATE_NEW);
    if (file == INVALID_HANDLE_VALUE) {
      // Only a name already in use is worth another try. Other errors, such as a missing folder,
      // would be the same for each name.
      if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
      temporary = std::u16string(path) + u".new" + static_cast<char16_t>(u'a' + attempt);
      continue;
    }
    DWORD written = 0;
    const bool ok =
        WriteFile(file, header, sizeof header, &written, nullptr) && written == sizeof header;
    // The file must be closed before the rename and the delete: it was opened without delete
    // sharing, so both would fail while the handle is open.
    CloseHandle(file);
    if (ok && MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING)) return true;
    DeleteFileW(temporary.c_str());
    return false;
  }
  return false;
}

// STARTDOCPOST step 5: the user names the form file, which is registered.
void RegisterForm(HANDLE printer, HDC dc, DWORD jobId, Udc_JobRecord* job) {
  HKEY key = nullptr;
  if (!Udc_OpenJobStoreKey(printer, &key)) return;
  // The number from an earlier job goes first. If the user then cancels or the registration fails,
  // AttachFormFile finds no number at STARTPAGE and does not attach the earlier form to this job.
  RegDeleteValueW(key, u"FormLastAccessed");
  auto chooser = Udc_FindUiProcExportAs<PFN_GetFormFileName>("GetFormFileName");
  if (!chooser) {
    RegCloseKey(key);
    return;
  }
  WCHAR printerName[kNameChars] = {}, driverName[kNameChars] = {};
  Ui_GetPrinterName(printer, printerName, kNameChars);
  Ui_GetDriverName(printer, driverName, kNameChars);
  // The parameter block holds pointers to this string and to the two name buffers, so all three
  // must live until the chooser has returned.
  const std::u16string maker = Udc_GetMakerName();
  auto params = std::make_unique<Udc_FormFileNameParams>();
  std::memset(params.get(), 0, sizeof *params);
  params->MakerName = maker.c_str();
  params->PrinterName = printerName;
  params->DriverName = driverName;
  params->Owner = GetActiveWindow();
  const DMode_DeviceOptionBlock* block = job->Options();
  if (job->Settings()->nOverlay_Switch_op == 4 && block->szSharedFolder[0]) {
    // The copy stops one character short of the field, so the zero left by the memset ends the
    // text even when the folder fills it.
    params->SharedFolder = 1;
    std::memcpy(params->SharedFolderPath, block->szSharedFolder,
                sizeof params->SharedFolderPath - sizeof(WCHAR));
  }
  // A return of 0 from the chooser means no form file was given. Output is then switched off and
  // the job cancelled, instead of printing a form job on paper.
  if (chooser(params.get()) == 0) {
    Udc_Escape(dc, RDR_ESC_NO_OUTPUT_FORM, nullptr, 0);
    Udc_CancelJob(printer, jobId);
    RegCloseKey(key);
    return;
  }
  // The chooser filled these two buffers, so their last characters are set to zero before the
  // texts are used as strings.
  params->Path[FORM_PARAMS_PATH_CHARS - 1] = 0;
  params->FormName[FORM_PARAMS_NAME_CHARS - 1] = 0;
  Udc_RegisterFormFile(key, params->Path, params->FormName, job->Settings(), block,
                       params->SharedFolder != 0);
  RegCloseKey(key);
}

// STARTPAGE step 3: the registered form file goes to the rendering core by
// its path, once the path passed the check.
void AttachFormFile(HANDLE printer, HDC dc) {
  Udc_JobRecord job;
  if (!job.Fetch(dc)) return;
  const DWORD noOutput = Udc_ReadEscapeFlag(dc, RDR_ESC_GET_NO_OUTPUT_FORM);
  // 0 and -1 both mean that no form file is attached yet; the cast turns 0xFFFFFFFF into -1.
  // STARTPAGE comes for each page, and any other handle ends the work here so the file is not sent
  // again.
  const LONG handle = static_cast<LONG>(job.Dword(UDC_JOB_FORM_FILE));
  if ((handle != -1 && handle != 0) || noOutput != 0) return;
  HKEY key = nullptr;
  if (!Udc_OpenJobStoreKey(printer, &key)) return;
  DWORD number = 0;
  // The path is checked again although Udc_RegisterFormFile checked it, because it now comes from
  // the registry, which may have changed since then. The size passed on counts the terminating
  // zero.
  std::u16string path;
  const bool found = ReadDword(key, u"FormLastAccessed", &number) &&
                     ReadText(key, FormValueName(number).c_str(), &path);
  RegCloseKey(key);
  if (!found ||
      !Form_IsAllowedFormPath(path.c_str(), path.size() + 1, job.Options()->szSharedFolder)) {
    OutputDebugStringA("QUARTENC: the registered form file is not an allowed form path\n");
    return;
  }
  Udc_Escape(dc, RDR_ESC_OVERLAY_FILE, path.c_str(),
             static_cast<ULONG>((path.size() + 1) * sizeof(WCHAR)));
}

// ---- events ----

int StartDocPre(HANDLE printer, HDC dc) {
  // A form job skips the login, envelope and security checks below. A refusal does not end this
  // function early or change its result; it is sent as an escape, and the remaining steps still
  // run.
  bool formJob = false;
  if (Udc_CheckFormFiles(printer, dc) == 0) {
    // Refused: nothing is printed; the job itself is cancelled once the
    // spooler has given it an id (STARTDOCPOST reads the flag).
    Udc_Escape(dc, RDR_ESC_NO_OUTPUT_FORM, nullptr, 0);
    formJob = true;
  } else {
    formJob = Udc_IsFormCreateJob(printer, dc);
  }
  Udc_Escape(dc, RDR_ESC_CLEAR_DEVICE_AUTH, nullptr, 0);
  Udc_ClearCopyProtectForRemoteJob(dc, printer);
  Udc_SendHostId(dc);
  Udc_NotifyPrintStart(printer);
  Udc_SendJobDate(dc);
  auto create = Bound<PFN_XAPICom_Create>(UDC_XAPICOM_CREATE);
  LPVOID cache = create ? create() : nullptr;
  char errorText[kErrorTextBytes] = {};
  const std::u16string maker = Udc_GetMakerName();
  // The temporary copy must be written before Udc_StoreJobAuthData runs at the end of this
  // function, which reads it to store the middle server's answers with the job.
  if (Setting(&Cfg_DeviceConfig::InterimAuthenticSetting)) {
    auto answers = std::make_unique<InterimUIRecord>();
    if (Auth_ReadInterimUI(printer, maker.c_str(), answers.get()))
      Auth_WriteInterimUITmp(printer, maker.c_str(), answers.get());
  }
  Udc_SendUserAuthRecord(printer, dc);
  int result = 1;
  if (!formJob) {
    bool userPasswordGiven = false;
    if (Udc_UserAuthAtPrint(printer, dc, cache, errorText, kErrorTextBytes, &userPasswordGiven) ==
        UDC_CHECK_REFUSED) {
      Udc_Escape(dc, RDR_ESC_NO_OUTPUT_AUTH, nullptr, 0);
    } else {
      Udc_JobRecord job;
      if (!job.Fetch(dc)) {
        result = -1;
      } else {
        auto envelope =
            Bound<PFN_CheckEnvelopeFusingUnitDepend>(UDC_CHECK_ENVELOPE_FUSING_UNIT_DEPEND);
        // The checks form a chain: the security popup is shown only when login and envelope check
        // have both passed, so a job already refused asks the user nothing more.
        if (envelope && envelope(job.Options(), job.Settings(), 0) == UDC_CHECK_REFUSED)
          Udc_Escape(dc, RDR_ESC_NO_OUTPUT_AUTH, nullptr, 0);
        else if (Udc_SecurityPopupAtPrint(dc, printer, userPasswordGiven) == UDC_CHECK_REFUSED)
          Udc_Escape(dc, RDR_ESC_NO_OUTPUT_SECURITY, nullptr, 0);
      }
    }
  }
  // A failed fetch sets the result instead of returning, so that control still comes through here
  // and the cache is released.
  if (cache) {
    if (auto destroy = Bound<PFN_XAPICom_Delete>(UDC_XAPICOM_DELETE)) destroy(cache);
  }
  if (result == -1) return -1;
  Udc_StoreJobAuthData(printer, dc);
  Udc_SendPerPageList(printer, dc);
  return 1;
}

int StartDocPost(HANDLE printer, HDC dc, ULONG inSize, PVOID in) {
  const DWORD jobId = JobIdOf(inSize, in);
  const DWORD noOutput = Udc_ReadEscapeFlag(dc, RDR_ESC_GET_NO_OUTPUT);
  const DWORD noSettings = Udc_ReadEscapeFlag(dc, RDR_ESC_GET_NO_OUTPUT_SETTINGS);
  bool refused = false;
  // The file name popup is shown only for a job that nothing has refused yet. Its own refusal then
  // leads to the same cancellation as an earlier one.
  if (noOutput == 0 && noSettings == 0 &&
      Udc_FileNamePopupAtPrint(dc, printer) == UDC_CHECK_REFUSED) {
    Udc_Escape(dc, RDR_ESC_NO_OUTPUT_DOC_NAME, nullptr, 0);
    refused = true;
  }
  if (noOutput != 0 || noSettings != 0 || refused) Udc_CancelJob(printer, jobId);
  Udc_JobRecord job;
  if (!job.Fetch(dc)) return 1;
  if (Udc_IsFormJobSettings(job.Settings())) RegisterForm(printer, dc, jobId, &job);
  return 1;
}

int StartPageEvent(HANDLE printer, HDC dc) {
  Udc_JobRecord job;
  // The page counter is 0 only before the first page, so the stored login data is sent once per
  // job and not once per page.
  if (job.Fetch(dc) && job.Dword(UDC_JOB_PAGE_COUNTER) == 0) {
    Udc_SendStoredJobAuthData(printer, dc);
    if (Udc_GetWindowsVersionCode() == kWindowsNt4) Udc_SendWatermarkDef(printer, dc);
  }
  Udc_Escape(dc, RDR_ESC_CLEAR_DEVICE_AUTH, nullptr, 0);
  // The fetch above may have failed without ending the event. Valid guards the settings, which can
  // be read only from a fetched record.
  if (job.Valid() && Udc_IsFormJobSettings(job.Settings())) AttachFormFile(printer, dc);
  const int32_t tabs = Setting(&Cfg_DeviceConfig::PPS_TabPaperSetting);
  if (tabs == 0 || tabs == 1) return Udc_TabTextOnPageEvent(printer, dc, DOCUMENTEVENT_STARTPAGE);
  return 1;
}

// The watermark goes on the first page only with bFstPg: for N-up and
// driver-made booklets that is the first sheet.
bool WatermarkOnThisPage(Udc_JobRecord* job) {
  // A zero bFstPg puts the watermark on every page. N-up with nNup 7, 8 or 9 is judged by finished
  // pages like a plain job, not by the sheet counter, unless the driver also makes a booklet.
  const OEMDEV* o = job->Settings();
  if (!o->WmkInfo.bFstPg) return true;
  const bool nup = o->bNup && o->nNup != 7 && o->nNup != 8 && o->nNup != 9;
  const bool booklet = (o->nDuplex == 3 || o->nDuplex == 4) &&
                       Setting(&Cfg_DeviceConfig::BookletPrint) == kBookletByDriver;
  if (nup || booklet) return job->Word(UDC_JOB_SHEET_COUNTER) == 1;
  return job->Dword(UDC_JOB_FINISHED_PAGES) == 0;
}

int EndPageEvent(HANDLE printer, HDC dc) {
  Udc_JobRecord job;
  if (!job.Fetch(dc)) return -1;
  OEMDEV* o = job.Settings();
  if (o->bWmk && WatermarkOnThisPage(&job)) {
    const DWORD on = 1, off = 0;
    // Host drawing is switched on before the watermark text and off after it. If it cannot be
    // switched on, the event ends before any graphics state is pushed, so push and pop stay
    // paired.
    if (!Udc_Escape(dc, RDR_ESC_HOST_DRAWING, &on, sizeof on)) return -1;
    LONG width = static_cast<LONG>(job.Dword(UDC_JOB_PAGE_WIDTH));
    LONG height = static_cast<LONG>(job.Dword(UDC_JOB_PAGE_HEIGHT));
    const bool booklet = (o->nDuplex == 3 || o->nDuplex == 4) &&
                         Setting(&Cfg_DeviceConfig::BookletPrint) == kBookletByDriver;
    // For nNup 1 and 3 and for driver-made booklets the text is laid out on the turned page: a
    // width of 4960 and a height of 7016 change places.
    if ((o->bNup && (o->nNup == 1 || o->nNup == 3)) || booklet) std::swap(width, height);
    Udc_Escape(dc, RDR_ESC_PUSH_GS, nullptr, 0);
    Udc_DrawWatermarkText(dc, Udc_GetModuleInstance(), o, width, height);
    Udc_Escape(dc, RDR_ESC_POP_GS, nullptr, 0);
    if (!Udc_Escape(dc, RDR_ESC_HOST_DRAWING, &off, sizeof off)) return -1;
  }
  const int32_t tabs = Setting(&Cfg_DeviceConfig::PPS_TabPaperSetting);
  if (tabs == 0 || tabs == 1) return Udc_TabTextOnPageEvent(printer, dc, DOCUMENTEVENT_ENDPAGE);
  return 1;
}

}  // namespace

// ---- exported entry ----

DLLEXPORT int WINAPI DrvDocumentEvent(HANDLE printer, HDC dc, int event, ULONG inSize, PVOID in,
                                      ULONG outSize, PVOID out) {
  // A negative result is only written to the debug output. The caller is told success in either
  // case, so a failed event does not by itself stop the application's print job.
  const int result = Udc_DocumentEventWorker(printer, dc, event, inSize, in, outSize, out);
  if (result < 0) {
    char line[80];
    std::snprintf(line, sizeof line, "QUARTENC: document event %d ended with %d\n", event, result);
    OutputDebugStringA(line);
  }
  return DOCUMENTEVENT_SUCCESS;
}

int Udc_DocumentEventWorker(HANDLE printer, HDC dc, int event, ULONG inSize, PVOID in, ULONG,
                            PVOID) {
  // Only the low 16 bits choose the event. A code with a flag above them, such as 0x10000, reaches
  // the same handler as the code without it.
  switch (event & 0xFFFF) {
    case DOCUMENTEVENT_RESETDCPOST:
      if (Udc_GetWindowsVersionCode() == kWindowsNt4) Udc_SendWatermarkDef(printer, dc);
      return 1;
    case DOCUMENTEVENT_STARTDOCPRE:
      return StartDocPre(printer, dc);
    case DOCUMENTEVENT_STARTDOCPOST:
      return StartDocPost(printer, dc, inSize, in);
    case DOCUMENTEVENT_STARTPAGE:
      return StartPageEvent(printer, dc);
    case DOCUMENTEVENT_ENDPAGE:
      return EndPageEvent(printer, dc);
    case DOCUMENTEVENT_ENDDOCPRE:
      return Udc_BlankPageCheck(dc, printer);
    // Releases the list that Udc_SendPerPageList handed to the rendering core at STARTDOCPRE.
    case DOCUMENTEVENT_ENDDOCPOST:
      return Udc_Escape(dc, RDR_ESC_FREE_PER_PAGE_LIST, nullptr, 0) ? 1 : 0;
    default:
      return 1;
  }
}

// ---- helpers of the events ----

void Udc_SendJobDate(HDC dc) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char date[RDR_ESC_DATE_SIZE] = {};
  // The remainders limit the fields to 4, 2 and 2 digits, so the text has eight: 7 March 2031
  // gives "20310307". The escape sends the whole fixed-size buffer, with zeros after the text.
  std::snprintf(date, sizeof date, "%04d%02d%02d", now.wYear % 10000, now.wMonth % 100,
                now.wDay % 100);
  Udc_Escape(dc, RDR_ESC_DATE, date, RDR_ESC_DATE_SIZE);
}

// On true the caller owns the key and must close it; on false there is nothing to close. Writers
// and readers of the job's values must both come through here, since maker, driver and printer
// name together make the path.
bool Udc_OpenJobStoreKey(HANDLE printer, HKEY* key) {
  auto company = Udc_FindUiProcExportAs<PFN_GetCompanyName>("GetCompanyName");
  if (!company) return false;
  WCHAR maker[CFG_MAKER_NAME_CHARS] = {};
  company(maker, CFG_MAKER_NAME_CHARS);
  maker[CFG_MAKER_NAME_CHARS - 1] = 0;
  WCHAR printerName[kNameChars] = {}, driverName[kNameChars] = {};
  if (!Ui_GetPrinterName(printer, printerName, kNameChars) ||
      !Ui_GetDriverName(printer, driverName, kNameChars))
    return false;
  std::u16string path;
  if (!Cfg_BuildPrinterKeyPath(maker, driverName, printerName, &path)) return false;
  return Cfg_OpenUserRegKey(TRUE, path.c_str(), key) == ERROR_SUCCESS;
}

void Udc_SendPerPageList(HANDLE printer, HDC dc) {
  // The device context's state is put back at the end on every path. SaveDC answers 0 on failure,
  // and then there is no state to restore.
  const int saved = SaveDC(dc);
  auto company = Udc_FindUiProcExportAs<PFN_GetCompanyName>("GetCompanyName");
  Udc_JobRecord job;
  if (company && job.Fetch(dc) && job.Settings()->CoverMFP.bUsePerPageSet) {
    WCHAR maker[CFG_MAKER_NAME_CHARS] = {};
    company(maker, CFG_MAKER_NAME_CHARS);
    maker[CFG_MAKER_NAME_CHARS - 1] = 0;
    WCHAR printerName[kNameChars] = {}, driverName[kNameChars] = {};
    Ui_GetPrinterName(printer, printerName, kNameChars);
    Ui_GetDriverName(printer, driverName, kNameChars);
    Pop_PerPageList* list = Cfg_ReadInterSheetList(maker, printerName, driverName,
                                                   job.Settings()->CoverMFP.nPerPageList);
    if (list) {
      // A row count above the maximum is not cut down but taken as 0, so such a list is sent as a
      // head without rows.
      const DWORD rows = list->Head.nRowCount <= POP_PER_PAGE_ROWS_MAX ? list->Head.nRowCount : 0;
      std::vector<BYTE> block(POP_PER_PAGE_HEAD_SIZE + size_t{rows} * POP_PER_PAGE_ROW_SIZE);
      Pop_PerPageHead head = list->Head;
      head.nRowCount = rows;
      // A pointer would mean nothing to the receiver, so the slot holds the offset of the rows
      // within the block. They follow the head directly: three rows make a block of one head and
      // three row sizes.
      head.RowsSlot = POP_PER_PAGE_HEAD_SIZE;
      std::memcpy(block.data(), &head, sizeof head);
      if (rows && list->pRows)
        std::memcpy(block.data() + POP_PER_PAGE_HEAD_SIZE, list->pRows,
                    size_t{rows} * POP_PER_PAGE_ROW_SIZE);
      Udc_Escape(dc, RDR_ESC_PER_PAGE_LIST, block.data(), static_cast<ULONG>(block.size()));
      Cfg_FreeInterSheetList(list);
    }
  }
  if (saved) RestoreDC(dc, saved);
}

void Udc_StoreJobAuthData(HANDLE printer, HDC dc) {
  if (!Udc_FindUiProcExport("GetCompanyName")) return;
  Udc_JobRecord job;
  if (!job.Fetch(dc)) return;
  const std::u16string maker = Udc_GetMakerName();
  const Udc_ProcessConfig* process = Udc_GetProcessConfig();
  BYTE userAuth[AUTH_USER_FIELDS_SIZE];
  Auth_BuildUserFields(job.Settings(), userAuth);
  auto answers = std::make_unique<InterimUIRecord>();
  const bool haveAnswers = Auth_ReadInterimUITmp(printer, maker.c_str(), answers.get()) != 0;
  HKEY key = nullptr;
  if (!Udc_OpenJobStoreKey(printer, &key)) return;
  bool authSet = WriteBinary(key, u"UserAuth", userAuth, sizeof userAuth);
  // The flag becomes 1 when either record was written. The middle server's record is written only
  // when there are answers, which is why the reader treats it as optional.
  if (haveAnswers)
    authSet = WriteBinary(key, u"UserAuth_MiddleServer", answers.get(), sizeof *answers) || authSet;
  WriteDword(key, u"UserAuthSet", authSet ? 1 : 0);
  bool settingSet = false;
  // When the settings step was refused, no record is written and UserSettingSet becomes 0, so the
  // first page does not send a record left by an earlier job.
  if (Udc_ReadEscapeFlag(dc, RDR_ESC_GET_NO_OUTPUT_SETTINGS) == 0) {
    // The job's settings with the user's stored values: the job record comes
    // without its stored passwords, so the user's stored (encoded) ones
    // stand in for those the job does not show.
    AuthRecord stored, record;
    Auth_InitRecord(&stored);
    Auth_LoadUserGroup(printer, maker.c_str(), &stored);
    Auth_LoadAccountTrackGroup(printer, maker.c_str(), &stored);
    Auth_LoadSecurePrintGroup(printer, maker.c_str(), &stored);
    Auth_LoadPassCopyGroup(printer, maker.c_str(), &stored);
    Auth_InitRecord(&record);
    Auth_CopyDevmodeToRecord(&record, job.Settings());
    // A length of 0 marks a password the job does not show. Bytes and length are replaced
    // together; a password the job does carry is left as it is.
    auto keep = [](BYTE* to, WORD* toLength, const BYTE* from, WORD fromLength, size_t size) {
      if (*toLength != 0) return;
      std::memcpy(to, from, size);
      *toLength = fromLength;
    };
    keep(record.byUserPassword, &record.nUserPasswordLen, stored.byUserPassword,
         stored.nUserPasswordLen, sizeof record.byUserPassword);
    keep(record.byDeptPassword, &record.nDeptPasswordLen, stored.byDeptPassword,
         stored.nDeptPasswordLen, sizeof record.byDeptPassword);
    keep(record.bySecurePrintPass, &record.nSecurePrintPassLen, stored.bySecurePrintPass,
         stored.nSecurePrintPassLen, sizeof record.bySecurePrintPass);
    keep(record.byPassCopyPass, &record.nPassCopyPassLen, stored.byPassCopyPass,
         stored.nPassCopyPassLen, sizeof record.byPassCopyPass);
    Auth_LoadOutputMethodGroup(printer, maker.c_str(), &record, process->DeviceConfig,
                               job.Options(), process->DeviceOptionList);
    settingSet = WriteBinary(key, u"UserSettingInfo", &record, sizeof record);
    std::memset(&stored, 0, sizeof stored);
    std::memset(&record, 0, sizeof record);
  }
  WriteDword(key, u"UserSettingSet", settingSet ? 1 : 0);
  // Udc_SendStoredJobAuthData sends this same id again at the first page, so the fixed size stored
  // here must stay the one it reads, or that function stops at this value.
  char hostId[RDR_ESC_HOST_ID_SIZE];
  Udc_GetLastHostId(hostId);
  WriteBinary(key, u"DriverJobId", hostId, sizeof hostId);
  const int index = Auth_DeviceOptionValueIndex(job.Options(), process->DeviceOptionList,
                                                "DevUserAuthentication");
  WriteDword(key, u"DevOptAuthType", static_cast<DWORD>(index));
  WriteDword(key, u"FixSecuerePrintFlag",
             Cfg_IsFixSecurePrintActive(process->DeviceConfig, job.Options(),
                                        process->DeviceOptionList, printer)
                 ? 1
                 : 0);
  RegCloseKey(key);
}

void Udc_SendStoredJobAuthData(HANDLE printer, HDC dc) {
  HKEY key = nullptr;
  if (!Udc_OpenJobStoreKey(printer, &key)) return;
  // The result says whether to go on. A value that is missing or of the wrong size ends the
  // sequence, unless skipMissing is set; a failed escape ends it in either case.
  auto send = [&](LPCWSTR name, ULONG code, DWORD size, bool skipMissing) {
    Crypt_WipedBuffer<BYTE> value(size);
    if (!ReadExact(key, name, value.data(), size)) return skipMissing;
    return Udc_Escape(dc, code, value.data(), size);
  };
  DWORD flag = 0;
  bool go = true;
  if (ReadDword(key, u"UserAuthSet", &flag) && flag != 0) {
    go = send(u"UserAuth", RDR_ESC_USER_FIELDS, AUTH_USER_FIELDS_SIZE, false) &&
         send(u"UserAuth_MiddleServer", RDR_ESC_SET_AUTH_AREA, RDR_ESC_AUTH_AREA_SIZE, true);
  }
  flag = 0;
  if (go && ReadDword(key, u"UserSettingSet", &flag) && flag != 0)
    go = send(u"UserSettingInfo", RDR_ESC_AUTH_RECORD, RDR_ESC_AUTH_RECORD_SIZE, false);
  if (go) go = send(u"DriverJobId", RDR_ESC_HOST_ID, RDR_ESC_HOST_ID_SIZE, false);
  // The option type is sent only when both the configuration and the device options have EMF
  // spooling on. If the job record cannot be fetched, this value is skipped and the sequence goes
  // on.
  if (go && Setting(&Cfg_DeviceConfig::EMFSpool)) {
    Udc_JobRecord job;
    if (job.Fetch(dc) && job.Options()->nEMFSpool != 0)
      go = send(u"DevOptAuthType", RDR_ESC_USER_AUTH_OPTION, sizeof(DWORD), false);
  }
  if (go) send(u"FixSecuerePrintFlag", RDR_ESC_OUTPUT_METHOD_BOX, sizeof(DWORD), false);
  RegCloseKey(key);
}

void Udc_SendWatermarkDef(HANDLE printer, HDC dc) {
  auto company = Udc_FindUiProcExportAs<PFN_GetCompanyName>("GetCompanyName");
  if (!company) return;
  WCHAR maker[CFG_MAKER_NAME_CHARS] = {};
  company(maker, CFG_MAKER_NAME_CHARS);
  maker[CFG_MAKER_NAME_CHARS - 1] = 0;
  WCHAR printerName[kNameChars] = {}, driverName[kNameChars] = {};
  Ui_GetPrinterName(printer, printerName, kNameChars);
  Ui_GetDriverName(printer, driverName, kNameChars);
  Udc_JobRecord job;
  if (!job.Fetch(dc) || !job.Settings()->bWmk) return;
  OEMDEV* o = job.Settings();
  Tab_WatermarkRecord stored{};
  // When the order names no stored watermark nothing is sent: an empty
  // definition would only blank the job's own.
  if (!Udc_FindWatermarkDef(maker, printerName, driverName, printer, o, &stored)) return;
  // Only title and text are compared. When both match the job's own watermark, nothing is sent,
  // even if other fields of the stored definition differ.
  if (std::memcmp(stored.szWmkTitle, o->WmkInfo.szWmkTitle, sizeof stored.szWmkTitle) == 0 &&
      std::memcmp(stored.szWmkStr, o->WmkInfo.szWmkStr, sizeof stored.szWmkStr) == 0)
    return;
  BYTE block[RDR_ESC_WATERMARK_SIZE] = {};
  // The block starts with the list position, and the definition follows at once without padding.
  // The escape sends the full fixed size, zeros included.
  std::memcpy(block, &o->wWmkListPos, sizeof o->wWmkListPos);
  std::memcpy(block + sizeof o->wWmkListPos, &stored, sizeof stored);
  Udc_Escape(dc, RDR_ESC_WATERMARK, block, sizeof block);
}

// The answer is 0 only when the check ran and refused. Without the export or a job record it is 1,
// and StartDocPre goes on to ask whether this is a form job.
int Udc_CheckFormFiles(HANDLE printer, HDC dc) {
  auto check = Udc_FindUiProcExportAs<PFN_CheckFormFile>("CheckFormFile");
  Udc_JobRecord job;
  if (!check || !job.Fetch(dc)) return 1;
  return check(job.Settings(), printer, job.Settings(), job.Options()) == 0 ? 0 : 1;
}

bool Udc_IsFormCreateJob(HANDLE, HDC dc) {
  Udc_JobRecord job;
  return job.Fetch(dc) && Udc_IsFormJobSettings(job.Settings());
}

void Udc_ClearCopyProtectForRemoteJob(HDC dc, HANDLE printer) {
  if (Setting(&Cfg_DeviceConfig::CopyProtect) != kCopyProtectType2 ||
      !Setting(&Cfg_DeviceConfig::EMFSpool))
    return;
  const int version = Udc_GetWindowsVersionCode();
  // Version codes 102 to 105, both included, go on.
  if (version < kWindowsNt4 || version > 105) return;
  // A connection: the printer has no key of its own on this computer.
  WCHAR name[kNameChars] = {};
  if (!Ui_GetPrinterName(printer, name, kNameChars)) return;
  std::u16string path = u"System\\CurrentControlSet\\Control\\Print\\Printers\\";
  // Key names cannot hold a backslash, so a connection's name is looked up with commas:
  // "\\server\printer" becomes ",,server,printer".
  for (const WCHAR* c = name; *c; ++c) path += *c == u'\\' ? u',' : *c;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    RegCloseKey(key);
    return;
  }
  Udc_JobRecord job;
  if (!job.Fetch(dc)) return;
  OEMDEV* o = job.Settings();
  if (job.Options()->nEMFSpool == 0 || !o->bCopyProtect ||
      o->nCSE_CopyProtectOp != kCopyProtectOpRemote)
    return;
  // The change is made in the fetched copy, so the whole settings record is sent back for the
  // rendering core to see it.
  o->bCopyProtect = 0;
  Udc_Escape(dc, RDR_ESC_COPY_PROTECT, o, sizeof *o);
}

bool Udc_IsSharedFormFolder(const DMode_DeviceOptionBlock* block, LPCWSTR path) {
  if (!block || !path || !block->szSharedFolder[0]) return false;
  // The extra character keeps a terminator behind a folder name that fills its field. The name is
  // not empty here, which the call of back() below needs.
  WCHAR shared[sizeof block->szSharedFolder / sizeof(WCHAR) + 1] = {};
  std::memcpy(shared, block->szSharedFolder, sizeof block->szSharedFolder);
  std::u16string folder = shared;
  if (folder.back() != u'\\') folder += u'\\';
  // A shared folder "\Forms" gets its backslash and then matches the path "D:\forms\a.frm", whose
  // folder is "\forms\" without the drive.
  return EqualsNoCase(folder, FolderWithoutDrive(path));
}

void Udc_BuildFormHeader(LPCWSTR formName, const OEMDEV* oemdev, BYTE (&header)[224]) {
  Form_FileHeader h{};
  std::memcpy(h.szMagic, FORM_MAGIC, 4);
  h.wVersion = 2;
  h.wHeaderSize = FORM_HEADER_SIZE_V2;
  BOOL lost = FALSE;
  char ansi[FORM_NAME_BYTES] = {};
  // The ANSI name is used only if it fits and each character could be converted. Otherwise the
  // conversion fails or sets lost, and the name is stored as wide characters instead, cut to leave
  // the last one zero.
  const int n =
      WideCharToMultiByte(CP_ACP, 0, formName, -1, ansi, FORM_NAME_BYTES - 1, nullptr, &lost);
  if (n > 0 && !lost) {
    std::memcpy(h.szName, ansi, FORM_NAME_BYTES - 1);
  } else {
    for (size_t i = 0; i < FORM_NAME_CHARS - 1 && formName[i]; ++i) h.szNameWide[i] = formName[i];
  }
  h.lPaperWidth = oemdev->sizOutPaper.cx;
  h.lPaperLength = oemdev->sizOutPaper.cy;
  // Colour mode and orientation are reduced to two values each: a colour mode other than 1 is
  // written as 2, an orientation other than 2 as 1.
  h.wColor = oemdev->nColorMode == 1 ? 1 : 2;
  h.wOrientation = oemdev->nOrientation == 2 ? 2 : 1;
  h.wResolution = static_cast<uint16_t>(oemdev->nResoH);
  std::memcpy(header, &h, sizeof h);
  // The wide name ends inside its field: the last two bytes stay zero.
  header[222] = header[223] = 0;
}

int Udc_RegisterFormFile(HKEY key, LPCWSTR path, LPCWSTR formName, const OEMDEV* oemdev,
                         const DMode_DeviceOptionBlock* block, bool sharedFlag) {
  if (!Form_IsAllowedFormPath(path, FORM_PARAMS_PATH_CHARS, block->szSharedFolder)) {
    OutputDebugStringA("QUARTENC: the chosen form file is not an allowed form path\n");
    return 0;
  }
  const std::u16string chosen = path;
  // A user who never registered a form has none: the counts start at 0.
  DWORD shared = 0, count = 0;
  ReadDword(key, u"SharedFormCount", &shared);
  ReadDword(key, u"FormCount", &count);
  // The shared forms are the first ones of the whole list, so their count cannot exceed it. Stored
  // counts of 3 shared and 2 in all are read as 2 and 2.
  if (shared > count) shared = count;
  DWORD number = 0;
  // Forms are numbered from 1, so 0 can stand for "not found". A path already registered keeps its
  // number, and no form entry is rewritten.
  for (DWORD n = 1; n <= count && number == 0; ++n) {
    std::u16string registered;
    if (ReadText(key, FormValueName(n).c_str(), &registered) && EqualsNoCase(registered, chosen))
      number = n;
  }
  bool written = number != 0;
  if (number == 0) {
    ++count;
    if (Udc_IsSharedFormFolder(block, path)) {
      // Shared forms come first: the private ones move up by one.
      bool moved = true;
      // The move runs from the top down so that no entry is overwritten before it was copied. With
      // 2 shared forms of 4, Form4 goes to Form5 and Form3 to Form4; the new form becomes Form3.
      for (DWORD n = count - 1; n > shared && moved; --n) {
        std::u16string value;
        moved = ReadText(key, FormValueName(n).c_str(), &value) &&
                WriteText(key, FormValueName(n + 1).c_str(), value);
      }
      ++shared;
      number = shared;
      // If a move failed, the chosen path is not written, since its place may still hold a private
      // form that has no copy.
      written = moved && WriteText(key, FormValueName(number).c_str(), chosen);
    } else {
      number = count;
      written = WriteText(key, FormValueName(number).c_str(), chosen);
    }
  }
  if (!written) return 0;
  // This number is what AttachFormFile looks up at STARTPAGE to find the form of the job.
  if (!WriteDword(key, u"FormLastAccessed", number)) return 0;
  bool last = WriteDword(key, u"FormCount", count);
  if (sharedFlag) last = WriteDword(key, u"SharedFormCount", shared);
  if (!last) return 0;
  // The file comes last, after the registry values. A chosen file that already exists is replaced
  // by one that holds just this header.
  BYTE header[FORM_HEADER_SIZE_V2];
  Udc_BuildFormHeader(formName, oemdev, header);
  return WriteFormFile(path, header) ? 1 : 0;
}
