/*
 * Runs the questions and checks that belong to the start and the end of a print job: login, secure
 * print, document name, nearly blank pages and the print notice. The popup checks share one path:
 * fetch a private copy of the job record, load the UI library, decide from settings and options
 * whether to ask, let the dialog change the copy in place, and send the changed part back by
 * escape. Until that escape the rendering core sees none of the changes. UDC_CHECK_NO_UI_PROC also
 * stands for "nothing to ask", so it is not only a load failure.
 */
#include "uicore/print_checks.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/auth/auth_features.h"
#include "common/auth/auth_messages.h"
#include "common/auth/auth_store.h"
#include "common/auth/middle_server.h"
#include "common/device_address.h"
#include "common/module_path.h"
#include "common/printer_names.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "uicore/host_id.h"
#include "uicore/job_record.h"
#include "uicore/process_config.h"
#include "uicore/ui_proc_entries.h"

namespace {

constexpr int kCaptionText = 8;
constexpr int kRetryText = 350;
constexpr int kVerifyFailedText = 442;
constexpr DWORD kAddressChars = 260;
constexpr int kVerifyErrorChars = 260;
// One less than the 260 characters of the record's document name, which leaves index 259 for the
// terminator.
constexpr DWORD kDocNameChars = 259;
// The device's authentication type when it is not known.
constexpr int kDeviceTypeUnknown = 0;
// The stored authentication type of middle-server login.
constexpr BYTE kAuthTypeMiddleServer = 4;
// Overlay_DlgType: the overlay dialog that creates forms, and the one that
// switches between creating and using them.
constexpr int kOverlayDlgCreate = 1;
constexpr int kOverlayDlgSwitch = 2;

// The result can be null when the export is not bound, so callers test it before the call.
template <typename Fn>
Fn Bound(Udc_UiProcExport which) {
  return reinterpret_cast<Fn>(Udc_GetUiProcExport(which));
}

template <typename Fn>
Fn Export(HINSTANCE module, LPCSTR name) {
  return module ? reinterpret_cast<Fn>(GetProcAddress(module, name)) : nullptr;
}

const Cfg_DeviceConfig* Config() {
  return Udc_GetProcessConfig()->DeviceConfig;
}

// Without a device configuration each switch reads as 0, which turns the feature behind it off.
int Switch(int32_t Cfg_DeviceConfig::*field) {
  const Cfg_DeviceConfig* config = Config();
  return config ? config->*field : 0;
}

std::u16string Widen(const char* text) {
  std::u16string out;
  if (!text || !*text) return out;
  // The length of -1 makes the count include the terminator: "abc" gives 4, the string is sized to
  // 4 for the second call and then cut to 3. A count of 1 or less is an empty text or a failure.
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return out;
  out.resize(static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

// The middle-server bookkeeping: the job's user drops back to public and
// the store forgets the user kind, the last seen count following the
// store's count where asked.
void ResetUserKind(HANDLE printer, LPCWSTR maker, OEMDEV* oemdev, bool followCount) {
  oemdev->byUserKind = 0;
  Auth_WriteUserType(printer, maker, 0);
  // With an update count of 5 and a last seen count of 4, CountsDiffer is true; storing 5 as the
  // last seen count makes it false at the next check, so one change of the store resets the user
  // only once.
  if (followCount) {
    DWORD count = 0;
    Auth_ReadUpdateCount(printer, maker, &count);
    Auth_WriteLastUpdateCount(printer, maker, count);
  }
}

bool CountsDiffer(HANDLE printer, LPCWSTR maker) {
  // Both start at 0, so two reads that store nothing compare as equal and cause no reset.
  DWORD count = 0, last = 0;
  Auth_ReadUpdateCount(printer, maker, &count);
  Auth_ReadLastUpdateCount(printer, maker, &last);
  return count != last;
}

bool StoredMiddleServer(HANDLE printer, LPCWSTR maker) {
  BYTE type = 0;
  return Auth_ReadAuthType(printer, maker, &type) && type == kAuthTypeMiddleServer;
}

// Verifies the user with the device: 0 when verified, else the device's
// result with its message in `message` (empty when it gave none).
int Verify(HANDLE printer, LPCSTR address, LPVOID cache, OEMDEV* oemdev,
           DMode_DeviceOptionBlock* block, int middleServer, std::u16string* message) {
  auto verify =
      Bound<PFN_Bidi_PrintStart_VerifyAndEncryptKey>(UDC_BIDI_PRINT_START_VERIFY_AND_ENCRYPT_KEY);
  if (!verify) return 0;
  char error[kVerifyErrorChars] = {};
  const int result =
      verify(printer, address, cache, oemdev, block, error, kVerifyErrorChars, middleServer);
  // The text comes from another module, and Widen reads up to the terminator, so one is forced
  // into the last byte.
  error[kVerifyErrorChars - 1] = 0;
  *message = result != 0 ? Widen(error) : std::u16string();
  return result;
}

void GetEncryptionKey(HANDLE printer, LPCSTR address, LPVOID cache, OEMDEV* oemdev,
                      DMode_DeviceOptionBlock* block) {
  if (auto key =
          Bound<PFN_Bidi_PrintStart_GetEncryptionKey>(UDC_BIDI_PRINT_START_GET_ENCRYPTION_KEY))
    key(printer, address, cache, oemdev, block);
}

std::u16string Text(int id) {
  const WCHAR* text = Auth_GetMessageText(id);
  // A missing message becomes an empty string, so callers can join it or pass it to a message box
  // without a null test.
  return text ? std::u16string(text) : std::u16string();
}

// A check's own copy of the job record and of QUARTENU.
struct CheckContext {
  Udc_JobRecord job;
  // Owned here. Code that frees it early must also set it to null, or the destructor would free
  // the library a second time.
  HINSTANCE uiProc = nullptr;
  ~CheckContext() {
    if (uiProc) FreeLibrary(uiProc);
  }
};

}  // namespace

// Which setting marks a form job depends on the overlay dialog the device has; with any dialog
// type but these two no job counts as one.
bool Udc_IsFormJobSettings(const OEMDEV* oemdev) {
  const int32_t kind = Switch(&Cfg_DeviceConfig::Overlay_DlgType);
  if (kind == kOverlayDlgCreate) return oemdev->bCreateForm != 0;
  if (kind == kOverlayDlgSwitch)
    return oemdev->nOverlay_Switch_op == 1 || oemdev->nOverlay_Switch_op == 4;
  return false;
}

bool Udc_IsUserPasswordMissing(HANDLE printer, bool givenAtPrint) {
  if (givenAtPrint) return false;
  AuthRecord stored;
  Auth_InitRecord(&stored);
  Auth_LoadUserGroup(printer, Udc_GetMakerName().c_str(), &stored);
  // Only the stored length decides; a password given at print time has already answered the
  // question above.
  const bool missing = stored.nUserPasswordLen == 0;
  std::memset(&stored, 0, sizeof stored);
  return missing;
}

// The caller owns the module that comes back and must free it; null means that the path could not
// be built or the library did not load.
HINSTANCE Udc_LoadUiProcForCheck(void) {
  WCHAR path[MAX_PATH] = {};
  if (!Cfg_BuildSiblingPath(Udc_GetModuleInstance(), UDC_UI_PROC_LIBRARY, path, MAX_PATH))
    return nullptr;
  return LoadLibraryW(path);
}

// Leaves an empty string whenever no address can be found, and Udc_AuthPopupAtPrint then treats
// verification as off. Mode 0 takes the address from the printer's port and mode 2 the one typed
// in the options; other modes give none.
void Udc_GetAuthDeviceAddress(HANDLE printer, const DMode_DeviceOptionBlock* block, LPSTR buffer,
                              DWORD size) {
  if (!buffer || size == 0) return;
  buffer[0] = 0;
  if (!block) return;
  if (block->byFixedAddress == 0) {
    WCHAR name[MAX_PATH] = {};
    if (!Ui_GetPrinterName(printer, name, MAX_PATH)) return;
    DWORD length = 0;
    if (!Bidi_GetPrinterPortAddress(name, buffer, size, &length)) buffer[0] = 0;
  } else if (block->byFixedAddress == 2) {
    // One character longer than the field, so that an address filling the whole field still ends
    // in a zero when it is converted.
    WCHAR typed[sizeof block->szFixedAddress / sizeof(WCHAR) + 1] = {};
    std::memcpy(typed, block->szFixedAddress, sizeof block->szFixedAddress);
    if (WideCharToMultiByte(CP_ACP, 0, typed, -1, buffer, static_cast<int>(size), nullptr,
                            nullptr) <= 0)
      buffer[0] = 0;
  }
  buffer[size - 1] = 0;
}

int Udc_ShowAuthPopup(HANDLE printer, OEMDEV* oemdev, DMode_DeviceOptionBlock* block,
                      HINSTANCE uiProc, int middleServer, LPVOID cache) {
  auto popup = Export<PFN_Popup_AuthenticDlg>(
      uiProc, middleServer ? "Popup_MiddleServerAuthenticDlg" : "Popup_UserAuthenticDlg");
  // A dialog that cannot be found counts as cancelled, so the login is not passed over silently.
  return popup ? popup(printer, oemdev, block, cache) : IDCANCEL;
}

// Answers IDOK when the job may go on and IDCANCEL when the user gave up or the device refused.
// The settings and options are changed in place, and sending them on is left to the caller.
int Udc_AuthPopupAtPrint(LPSTR errorText, LPVOID cache, HINSTANCE uiProc, HANDLE printer,
                         LPCWSTR maker, OEMDEV* oemdev, DMode_DeviceOptionBlock* block) {
  (void)errorText;
  const Cfg_DeviceConfig* config = Config();
  const Cfg_DeviceOptionRow* list = Udc_GetProcessConfig()->DeviceOptionList;
  const std::u16string caption = Text(kCaptionText);
  char address[kAddressChars] = {};
  Udc_GetAuthDeviceAddress(printer, block, address, kAddressChars);
  const bool userAuth = Auth_IsUserAuthRequired(config, block, list);
  const bool accountTrack = Auth_IsAccountTrackRequired(config, block, list);
  const int middleServer = Auth_IsInternalServerAuth(config, block, list);
  const bool verifyOn = block->nVerifyAuthentic != 0 && address[0] != 0;
  const bool popupOn = block->nPopupAuthenticDlg != 0;
  // With neither login nor account track in force there is nobody to ask or verify; only the
  // encryption key is fetched.
  if (!userAuth && !accountTrack) {
    GetEncryptionKey(printer, address, cache, oemdev, block);
    return IDOK;
  }

  // Whether the device can be asked, and its authentication type.
  bool reachable = false;
  int deviceType = kDeviceTypeUnknown;
  // Verification below needs both verifyOn and reachable. Without an answer cache the device is
  // not asked at all and its type stays unknown.
  if (cache) {
    const bool autoOff = block->nAutoAcquisition == 0;
    if (verifyOn || middleServer || (autoOff && popupOn)) reachable = true;
    auto talk = Bound<PFN_Bidi_PrintStart_IsCommunicate>(UDC_BIDI_PRINT_START_IS_COMMUNICATE);
    // Here verifyOn is false, so what counts is the device's type, which the bookkeeping below
    // uses. It is asked for only when the popup is on and automatic acquisition is off.
    if (block->nVerifyAuthentic == 0 && block->nPopupAuthenticDlg == 1 && autoOff) {
      WORD type = 0;
      reachable = talk && talk(printer, block, cache, address, &type) != 0;
      // Types 0 to 4 are taken as they are; a reported 7, for example, becomes 0, which reads as
      // unknown.
      deviceType = type <= 4 ? type : kDeviceTypeUnknown;
    } else if (verifyOn && talk) {
      // A device that does not answer cannot verify anyone: the job goes on
      // with the stored credentials, which the device checks when the job
      // arrives. The job's answer cache makes this ask nothing more of a
      // device that answers.
      reachable = talk(printer, block, cache, address, nullptr) != 0;
    }
  }

  // Drops the user kind when the stored login type no longer fits. A stored middle-server login is
  // reset if the store has changed since it was last seen, or if the job does not use that server
  // and the device's type is known; only the latter leaves the last seen count alone. A job that
  // needs the server without a stored login is reset too.
  if (config && config->InterimAuthenticSetting) {
    const bool stored = StoredMiddleServer(printer, maker);
    if (stored && middleServer && CountsDiffer(printer, maker))
      ResetUserKind(printer, maker, oemdev, true);
    else if (stored && !middleServer && deviceType != kDeviceTypeUnknown)
      ResetUserKind(printer, maker, oemdev, false);
    else if (!stored && middleServer)
      ResetUserKind(printer, maker, oemdev, true);
    if (block->nAutoAcquisition != 0 && deviceType != kDeviceTypeUnknown)
      Auth_WriteAuthType(printer, maker, static_cast<BYTE>(deviceType));
  }

  // This can be null when the calling thread has no active window; the message boxes then have no
  // owner.
  HWND owner = GetActiveWindow();
  if (popupOn) {
    // Repeats until the user is verified or gives up. A verified user returns from inside the
    // loop, so the key call after it serves only logins that were not checked with the device.
    for (;;) {
      if (Udc_ShowAuthPopup(printer, oemdev, block, uiProc, middleServer, cache) != IDOK)
        return IDCANCEL;
      if (!(verifyOn && reachable)) break;
      std::u16string message;
      if (Verify(printer, address, cache, oemdev, block, middleServer, &message) == 0) return IDOK;
      // With no message from the device there is nothing to show, so the dialog simply opens
      // again; cancelling it is then the way out.
      if (message.empty()) continue;
      const std::u16string text = message + u"\n" + Text(kRetryText);
      if (MessageBoxW(owner, text.c_str(), caption.c_str(), MB_ICONINFORMATION | MB_YESNO) != IDYES)
        return IDCANCEL;
    }
    GetEncryptionKey(printer, address, cache, oemdev, block);
    return IDOK;
  }
  // Without a popup the stored credentials get one try. Since nothing can be entered again, the
  // user sees a fixed failure text and the device's own message is not shown.
  if (verifyOn && reachable) {
    std::u16string message;
    if (Verify(printer, address, cache, oemdev, block, middleServer, &message) != 0) {
      const std::u16string text = Text(kVerifyFailedText);
      MessageBoxW(owner, text.c_str(), caption.c_str(), MB_ICONINFORMATION | MB_OK);
      return IDCANCEL;
    }
    return IDOK;
  }
  GetEncryptionKey(printer, address, cache, oemdev, block);
  return IDOK;
}

// Runs the login for the job and hands the outcome to the rendering core. userPasswordGiven is set
// to true only after an accepted login that left a password in the settings;
// Udc_SecurityPopupAtPrint takes a flag of that name to avoid asking for it again.
int Udc_UserAuthAtPrint(HANDLE printer, HDC dc, LPVOID cache, LPSTR errorText, int errorSize,
                        bool* userPasswordGiven) {
  *userPasswordGiven = false;
  CheckContext check;
  if (!check.job.Fetch(dc)) return UDC_CHECK_NO_RECORD;
  int result = UDC_CHECK_NO_UI_PROC;
  // Both pointers lead into the buffer of check.job, so what the dialogs change is exactly what
  // the escapes below send, and neither may be used after check is gone.
  OEMDEV* oemdev = check.job.Settings();
  DMode_DeviceOptionBlock* block = check.job.Options();
  const Cfg_DeviceConfig* config = Config();
  const Cfg_DeviceOptionRow* list = Udc_GetProcessConfig()->DeviceOptionList;
  const std::u16string maker = Udc_GetMakerName();
  const bool interSv =
      Cfg_IsDeviceOptionValue(block, list, "DevUserAuthentication", "DevUserAuthentic_InterSV");
  check.uiProc = Udc_LoadUiProcForCheck();
  if (check.uiProc) {
    WCHAR name[MAX_PATH] = {};
    if (Ui_GetPrinterName(printer, name, MAX_PATH)) {
      if (auto capability = Bound<PFN_Bidi_PrintStart_GetAuthCapability>(
              UDC_BIDI_PRINT_START_GET_AUTH_CAPABILITY))
        capability(printer, name, cache, block, errorText, errorSize);
    }
    if (config && config->InterimAuthenticSetting) {
      const bool stored = StoredMiddleServer(printer, maker.c_str());
      // Any mismatch between the stored login type and the job's resets the user, in either
      // direction. The last seen count follows here, so that the similar test in
      // Udc_AuthPopupAtPrint does not find the same change again.
      if ((stored && interSv && CountsDiffer(printer, maker.c_str())) || (stored != interSv))
        ResetUserKind(printer, maker.c_str(), oemdev, true);
    }
    result =
        Udc_AuthPopupAtPrint(errorText, cache, check.uiProc, printer, maker.c_str(), oemdev, block);
    // Settings from a cancelled login are not sent, so the rendering core keeps those it had.
    if (result == IDOK) {
      Udc_SendSettings(dc, RDR_ESC_SET_PRIVATE_SETTINGS, oemdev);
      // The copy came without the job's passwords: one it carries now was
      // given at print time.
      *userPasswordGiven = oemdev->nUserPasswordLen != 0;
    }
    FreeLibrary(check.uiProc);
    // Cleared so that the destructor of check does not free the library again.
    check.uiProc = nullptr;
  }
  // The interim answers are read from the store, not from the popup, and go out only for an
  // internal-server login on a device with both switches set.
  if (interSv && config && config->InterimAuthenticSetting && config->UserAuthentication_M) {
    auto answers = std::make_unique<InterimUIRecord>();
    if (Auth_ReadInterimUITmp(printer, maker.c_str(), answers.get()))
      Udc_Escape(dc, RDR_ESC_SET_AUTH_AREA, answers.get(), sizeof *answers);
  }
  // Sent whatever the result was, even when the UI library did not load; only a failed fetch of
  // the record skips it.
  Udc_Escape(dc, RDR_ESC_SET_DEVICE_OPTIONS, block, sizeof *block);
  return result;
}

int Udc_CallSecurityPopup(HINSTANCE uiProc, HANDLE printer, OEMDEV* oemdev,
                          DMode_DeviceOptionBlock* block) {
  auto popup = Export<PFN_Popup_UserSettingSecurityDlg>(uiProc, "Popup_UserSettingSecurityDlg");
  // A missing dialog refuses here, while the blank-page question further down answers yes instead.
  return popup ? popup(printer, oemdev, block) : UDC_CHECK_REFUSED;
}

int Udc_CallFileNamePopup(HINSTANCE uiProc, HANDLE printer, OEMDEV* oemdev) {
  auto popup = Export<PFN_Popup_FileNameSettingDlg>(uiProc, "Popup_FileNameSettingDlg");
  return popup ? popup(printer, oemdev) : UDC_CHECK_REFUSED;
}

int Udc_CallBlankRatioPopup(HINSTANCE uiProc, HANDLE printer, OEMDEV* oemdev, LPCWSTR pages) {
  auto popup = Export<PFN_Popup_ChkBlankRatioDlg>(uiProc, "Popup_ChkBlankRatioDlg");
  // Udc_BlankPageCheck discards a job only on IDNO, so a missing dialog lets the job print.
  return popup ? popup(printer, oemdev, pages) : IDYES;
}

int Udc_SecurityPopupAtPrint(HDC dc, HANDLE printer, bool userPasswordGiven) {
  CheckContext check;
  if (!check.job.Fetch(dc)) return UDC_CHECK_NO_RECORD;
  check.uiProc = Udc_LoadUiProcForCheck();
  if (!check.uiProc) return UDC_CHECK_NO_UI_PROC;
  OEMDEV* oemdev = check.job.Settings();
  DMode_DeviceOptionBlock* block = check.job.Options();
  const Cfg_DeviceConfig* config = Config();
  const Cfg_DeviceOptionRow* list = Udc_GetProcessConfig()->DeviceOptionList;
  const bool securePrint = oemdev->nOutputMethod == AUTH_OUTPUT_SECURE_PRINT ||
                           Cfg_IsFixSecurePrintActive(config, block, list, printer);
  // Two separate reasons to ask: the popup is switched on and the job is a secure print, or login
  // is required and no password is stored or was given at print time.
  const bool needed = (block->nPopupUserSettingDlg == 1 && securePrint) ||
                      (Auth_IsUserAuthRequired(config, block, list) &&
                       Udc_IsUserPasswordMissing(printer, userPasswordGiven));
  if (!needed) return UDC_CHECK_NO_UI_PROC;
  // Set before the dialog opens, so a job that came here only for its missing password becomes a
  // secure print as well. If the dialog is not accepted, the change stays in this copy and is
  // dropped with it.
  oemdev->nOutputMethod = AUTH_OUTPUT_SECURE_PRINT;
  const int result = Udc_CallSecurityPopup(check.uiProc, printer, oemdev, block);
  if (result == UDC_CHECK_GO_ON) Udc_SendSettings(dc, RDR_ESC_SET_PRIVATE_SETTINGS_2, oemdev);
  return result;
}

// Gathers the stored login, account, secure print and output values into one record and sends it
// in a single escape. The job record is fetched for its device options, which the output method
// group needs. Answers 1 even when that fetch fails and nothing is sent.
int Udc_SendUserAuthRecord(HANDLE printer, HDC dc) {
  const int saved = SaveDC(dc);
  Udc_JobRecord job;
  if (job.Fetch(dc)) {
    const std::u16string maker = Udc_GetMakerName();
    const Udc_ProcessConfig* process = Udc_GetProcessConfig();
    AuthRecord record;
    Auth_InitRecord(&record);
    Auth_LoadUserGroup(printer, maker.c_str(), &record);
    Auth_LoadAccountTrackGroup(printer, maker.c_str(), &record);
    Auth_LoadSecurePrintGroup(printer, maker.c_str(), &record);
    Auth_LoadOutputMethodGroup(printer, maker.c_str(), &record, process->DeviceConfig,
                               job.Options(), process->DeviceOptionList);
    Auth_ReadHddSave(printer, maker.c_str(), &record);
    Auth_ReadPopupDocNameDlg(printer, maker.c_str(), &record);
    Udc_Escape(dc, RDR_ESC_AUTH_RECORD, &record, sizeof record);
    // The record holds credentials and is about to go out of scope. Writing through a volatile
    // pointer keeps the compiler from dropping the clearing as useless.
    volatile BYTE* wipe = reinterpret_cast<volatile BYTE*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) wipe[i] = 0;
  }
  // A 0 from SaveDC means that no state was saved, so there is nothing to restore.
  if (saved) RestoreDC(dc, saved);
  return 1;
}

int Udc_FileNamePopupAtPrint(HDC dc, HANDLE printer) {
  CheckContext check;
  if (!check.job.Fetch(dc)) return UDC_CHECK_NO_RECORD;
  check.uiProc = Udc_LoadUiProcForCheck();
  if (!check.uiProc) return UDC_CHECK_NO_UI_PROC;
  OEMDEV* oemdev = check.job.Settings();
  // The device must offer the dialog and the job must ask for it; otherwise the name stays
  // untouched.
  if (!Switch(&Cfg_DeviceConfig::PopupDocNameDlg) || !oemdev->bPopupDocNameDlg)
    return UDC_CHECK_NO_UI_PROC;
  // The escape sends a fixed size, so the whole field is cleared first; otherwise the rest of a
  // longer old name would follow a shorter new one.
  std::memset(oemdev->szDocName, 0, sizeof oemdev->szDocName);
  const WCHAR* name = check.job.DocName();
  for (DWORD i = 0; i < kDocNameChars && name[i]; ++i) oemdev->szDocName[i] = name[i];
  const int result = Udc_CallFileNamePopup(check.uiProc, printer, oemdev);
  if (result == UDC_CHECK_GO_ON) {
    // The dialog may have filled the field to its end, so the terminator is set again before the
    // name is sent.
    oemdev->szDocName[kDocNameChars] = 0;
    Udc_Escape(dc, RDR_ESC_DOC_NAME, oemdev->szDocName, RDR_ESC_DOC_NAME_SIZE);
  }
  return result;
}

// Lists the pages that are at least as blank as the job's limit and asks whether to print them.
// Form jobs, EMF-spooled jobs and jobs with the check off are left alone, and no question appears
// when the list stays empty.
int Udc_BlankPageCheck(HDC dc, HANDLE printer) {
  CheckContext check;
  if (!check.job.Fetch(dc)) return UDC_CHECK_NO_RECORD;
  check.uiProc = Udc_LoadUiProcForCheck();
  if (!check.uiProc) return UDC_CHECK_NO_UI_PROC;
  OEMDEV* oemdev = check.job.Settings();
  const DMode_DeviceOptionBlock* block = check.job.Options();
  if (Udc_IsFormJobSettings(oemdev) || block->nEMFSpool != 0 || !oemdev->bChkBlankRatio)
    return UDC_CHECK_NO_UI_PROC;
  const WORD pages = static_cast<WORD>(check.job.Dword(UDC_JOB_PAGE_PARTS) & 0xFFFF);
  std::u16string list;
  std::vector<BYTE> part(RDR_ESC_PAGE_PART_SIZE);
  for (WORD i = 0; i < pages; ++i) {
    const WORD index = i;
    // The escape takes a 16-bit index and returns one page's record. If a single page fails the
    // whole check ends without a question, since the list would be incomplete.
    if (ExtEscape(dc, RDR_ESC_GET_PAGE_PART, sizeof index, reinterpret_cast<LPCSTR>(&index),
                  RDR_ESC_PAGE_PART_SIZE, reinterpret_cast<LPSTR>(part.data())) <= 0)
      return UDC_CHECK_NO_RECORD;
    float inked = 0;
    int32_t number = 0;
    std::memcpy(&inked, part.data() + 536, sizeof inked);
    std::memcpy(&number, part.data() + 4, sizeof number);
    // The value read is the inked share of the page. With a limit of 95, a share of 0.03 leaves 97
    // percent blank and is listed, while 0.10 leaves 90 and is skipped.
    if ((1.0f - inked) * 100.0f < static_cast<float>(oemdev->nChkBlankRatio)) continue;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    // The comma goes before every number but the first, so pages 2 and 5 become "2,5".
    if (!list.empty()) list += u',';
    for (const char* c = digits; *c; ++c) list += static_cast<char16_t>(*c);
  }
  if (list.empty()) return UDC_CHECK_NO_UI_PROC;
  const int answer = Udc_CallBlankRatioPopup(check.uiProc, printer, oemdev, list.c_str());
  // Only an explicit no stops the job: its output is discarded in the rendering core first, then
  // the spooler job is cancelled under the id from the record.
  if (answer == IDNO) {
    Udc_Escape(dc, RDR_ESC_DISCARD, nullptr, 0);
    Udc_CancelJob(printer, check.job.Dword(UDC_JOB_DOC_JOB_ID));
  }
  return answer;
}

// Tells the notify library that a print has started. Every failure on the way ends quietly,
// because nothing is reported to the caller.
void Udc_NotifyPrintStart(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 1, nullptr, 0, &needed);
  if (needed == 0) return;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 1, buffer.data(), needed, &needed)) return;
  const auto* info = reinterpret_cast<const PRINTER_INFO_1W*>(buffer.data());
  auto ansi = [](LPCWSTR text) {
    std::string out;
    if (!text) return out;
    const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return out;
    out.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
  };
  std::string description = ansi(info->pDescription), name = ansi(info->pName),
              comment = ansi(info->pComment);
  // The structure only points into the three strings, so they must stay alive and unchanged until
  // the notify call has returned.
  PRINTER_INFO_1A info1{info->Flags, description.data(), name.data(), comment.data()};
  WCHAR path[MAX_PATH] = {};
  if (!Cfg_BuildSiblingPath(Udc_GetModuleInstance(), u"QUARTENN.DLL", path, MAX_PATH)) return;
  HMODULE notify = LoadLibraryW(path);
  if (!notify) return;
  if (auto entry =
          reinterpret_cast<PFN_BdcSetNotifyPrint>(GetProcAddress(notify, "BdcSetNotifyPrint"))) {
    char hostId[RDR_ESC_HOST_ID_SIZE] = {};
    Udc_GetLastHostId(hostId);
    entry(&info1, hostId, info1.pName);
  }
  FreeLibrary(notify);
}
