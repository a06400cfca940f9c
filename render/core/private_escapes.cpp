#include "render/core/private_escapes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>

#include "common/auth/auth_store.h"
#include "common/auth/user_fields.h"
#include "common/crypt/cipher.h"
#include "common/device_options.h"
#include "common/device_settings_data.h"
#include "common/devmode_reset.h"
#include "common/overlay_form.h"
#include "common/overlay_form_path.h"
#include "platform/win_base.h"
#include "render/core/core_kit.h"
#include "render/core/ddi_entries.h"
#include "render/core/page_state.h"
#include "render/core/tab_paper.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/render_config.h"
#include "render/device/spool_store.h"
#include "render/device/text_ops.h"

static_assert(RDR_ESC_RECORD_SIZE == RDR_PDEV_SIZE);
static_assert(RDR_ESC_PAGE_PART_SIZE == SPL_PART_SIZE);
static_assert(RDR_ESC_USER_FIELDS_SIZE == AUTH_USER_FIELDS_SIZE);

namespace {

// Input offsets of the authentication record that the escape reads itself.
constexpr size_t kAuthOutputMethod = 538;
constexpr size_t kAuthBoxFileName = 540;
constexpr size_t kAuthBoxNumber = 602;
// Where the copy-protect switch lies in an image of the private settings.
constexpr size_t kImageCopyProtect = 4278;
// The tab kind in a page information block.
constexpr size_t kInfoTabKind = 515;
// Characters of the short text of 0x70001.
constexpr size_t kShortTextChars = 7;
// The longest stream name taken from an input.
constexpr size_t kStreamNameMax = 64;

template <typename T>
T Read(const void* in, size_t at) {
  T value;
  std::memcpy(&value, static_cast<const BYTE*>(in) + at, sizeof value);
  return value;
}

BYTE* Bytes(OEMDEV* oemdev) {
  return reinterpret_cast<BYTE*>(oemdev);
}

OEMDEV* OwnSettings(Rdr_Pdev* pdev) {
  return &pdev->Settings.DevMode.oemPrivate;
}

// A private-settings image is taken only when it is this driver's record
// with a checksum that matches.
bool IsSoundPrivateSettings(const OEMDEV* image) {
  return DMode_HasOwnHeader(image) && DMode_ComputeChecksum(image) == image->dwChecksum;
}

// A device-option block is taken only when its option count fits the
// table of chosen values.
// A device-option block that comes through an escape: its count fits the
// table of chosen values, and its shared folder (where overlay forms are
// read and written) is the one the printer's stored settings name; without
// stored settings, the one the record already has. A block naming any other
// folder is refused whole.
bool IsSoundDeviceOptions(Rdr_Pdev* pdev, const DMode_DeviceOptionBlock* block) {
  if (block->nDeviceOptionCount > DMODE_DEVICE_OPTIONS_MAX) return false;
  auto stored = std::make_unique<DMode_DeviceSettings>();
  const WCHAR* folder = pdev->Settings.DevSettings.OptionBlock.szSharedFolder;
  if (DMode_ReadDeviceSettingsData(static_cast<HANDLE>(pdev->hPrinter), stored.get()))
    folder = stored->OptionBlock.szSharedFolder;
  constexpr size_t kChars = sizeof block->szSharedFolder / sizeof(WCHAR);
  for (size_t i = 0; i < kChars; ++i) {
    if (block->szSharedFolder[i] != folder[i]) return false;
    if (folder[i] == 0) return true;
  }
  return false;
}

// A copy of the record for the user-interface side: the stored passwords
// and the job's authentication answers stay behind.
void WithoutSecrets(Rdr_Pdev* copy) {
  OEMDEV* o = &copy->Settings.DevMode.oemPrivate;
  std::memset(o->bySecurePrintPass, 0, sizeof o->bySecurePrintPass);
  o->nSecurePrintPassLen = 0;
  std::memset(o->byExpenseCodePass, 0, sizeof o->byExpenseCodePass);
  o->nExpenseCodePassLen = 0;
  std::memset(o->byPassCopyPass, 0, sizeof o->byPassCopyPass);
  o->nPassCopyPassLen = 0;
  std::memset(o->szUserPassword, 0, sizeof o->szUserPassword);
  o->nUserPasswordLen = 0;
  std::memset(o->szDeptPassword, 0, sizeof o->szDeptPassword);
  o->nDeptPasswordLen = 0;
  DMode_StoreChecksum(o);
  std::memset(copy->AuthRecord, 0, sizeof copy->AuthRecord);
}

// The copies handed out carry no stored password, so a record sent back
// from such a copy has none either: where the replacement's password is
// empty, the job keeps its own.
void KeepStoredSecrets(const OEMDEV* current, OEMDEV* image) {
  auto keep = [](const BYTE* from, WORD fromLength, BYTE* to, WORD* toLength, size_t size) {
    if (*toLength != 0 || fromLength == 0) return;
    for (size_t i = 0; i < size; ++i)
      if (to[i] != 0) return;
    std::memcpy(to, from, size);
    *toLength = fromLength;
  };
  WORD length = image->nSecurePrintPassLen;
  keep(current->bySecurePrintPass, current->nSecurePrintPassLen, image->bySecurePrintPass, &length,
       sizeof image->bySecurePrintPass);
  image->nSecurePrintPassLen = length;
  length = image->nExpenseCodePassLen;
  keep(current->byExpenseCodePass, current->nExpenseCodePassLen, image->byExpenseCodePass, &length,
       sizeof image->byExpenseCodePass);
  image->nExpenseCodePassLen = length;
  length = image->nPassCopyPassLen;
  keep(current->byPassCopyPass, current->nPassCopyPassLen, image->byPassCopyPass, &length,
       sizeof image->byPassCopyPass);
  image->nPassCopyPassLen = length;
  length = image->nUserPasswordLen;
  keep(current->szUserPassword, current->nUserPasswordLen, image->szUserPassword, &length,
       sizeof image->szUserPassword);
  image->nUserPasswordLen = length;
  length = image->nDeptPasswordLen;
  keep(current->szDeptPassword, current->nDeptPasswordLen, image->szDeptPassword, &length,
       sizeof image->szDeptPassword);
  image->nDeptPasswordLen = length;
  DMode_StoreChecksum(image);
}

// The secrets of the private settings, each with its length beside it.
struct SecretField {
  DWORD bit;
  size_t at, size, length;
};
#define SECRET(bit, bytes, length) \
  { bit, offsetof(OEMDEV, bytes), sizeof(OEMDEV::bytes), offsetof(OEMDEV, length) }
constexpr SecretField kSecretFields[] = {
    SECRET(RDR_SECRET_SECURE_PRINT, bySecurePrintPass, nSecurePrintPassLen),
    SECRET(RDR_SECRET_EXPENSE_CODE, byExpenseCodePass, nExpenseCodePassLen),
    SECRET(RDR_SECRET_PASS_COPY, byPassCopyPass, nPassCopyPassLen),
    SECRET(RDR_SECRET_USER, szUserPassword, nUserPasswordLen),
    SECRET(RDR_SECRET_DEPARTMENT, szDeptPassword, nDeptPasswordLen),
};
#undef SECRET
constexpr size_t kLongestSecret = sizeof(OEMDEV::szUserPassword);
static_assert(std::all_of(std::begin(kSecretFields), std::end(kSecretFields),
                          [](const SecretField& f) { return f.size <= kLongestSecret; }));

// The secrets a settings image from the user-interface side carries. The
// copies handed out carry none, so each one it carries was given for this
// document while it started: typed into a print-time dialog.
DWORD SecretsGiven(const OEMDEV* image) {
  DWORD given = 0;
  for (const SecretField& field : kSecretFields)
    if (Read<WORD>(image, field.length) != 0) given |= field.bit;
  return given;
}

// Applies a record of the user's stored authentication settings to the
// job's private settings. What was given for this document at print time
// wins over what is stored: those secrets come through unchanged, and so
// do the output method and secure print ID the User Setting dialog set.
template <typename Apply>
ULONG TakeStoredUserValues(Rdr_Pdev* pdev, Apply apply) {
  OEMDEV* o = OwnSettings(pdev);
  const DWORD given = Rdr_LiveOf(pdev)->dwJobSecrets;
  const bool userSetting = (given & RDR_GIVEN_USER_SETTING) != 0;
  const BYTE outputMethod = o->nOutputMethod;
  WCHAR secureId[std::size(o->szSecurePrintID)];
  std::memcpy(secureId, o->szSecurePrintID, sizeof secureId);
  struct Kept {
    BYTE bytes[kLongestSecret];
    WORD length;
  } kept[std::size(kSecretFields)] = {};
  for (size_t i = 0; i < std::size(kSecretFields); ++i) {
    const SecretField& field = kSecretFields[i];
    if ((given & field.bit) == 0) continue;
    std::memcpy(kept[i].bytes, Bytes(o) + field.at, field.size);
    kept[i].length = Read<WORD>(o, field.length);
  }
  const ULONG result = apply(o);
  for (size_t i = 0; i < std::size(kSecretFields); ++i) {
    const SecretField& field = kSecretFields[i];
    if ((given & field.bit) == 0) continue;
    std::memcpy(Bytes(o) + field.at, kept[i].bytes, field.size);
    std::memcpy(Bytes(o) + field.length, &kept[i].length, sizeof(WORD));
  }
  if (userSetting) {
    o->nOutputMethod = outputMethod;
    std::memcpy(o->szSecurePrintID, secureId, sizeof secureId);
  }
  Crypt_Wipe(kept, sizeof kept);
  return result;
}

// The stream name of an input: at most inSize bytes, up to its first NUL.
// Empty when there is none.
void StreamName(const void* in, ULONG inSize, char (&name)[kStreamNameMax + 1]) {
  const char* text = static_cast<const char*>(in);
  size_t length = 0;
  while (length < inSize && length < kStreamNameMax && text[length] != 0) ++length;
  std::memcpy(name, text, length);
  name[length] = 0;
}

// Escape 0x30014: device authentication switched off, when the job is
// spooled as EMF and the device says so too.
void ClearDeviceAuthentication(Rdr_Pdev* pdev) {
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  DMode_DeviceOptionBlock* block = &pdev->Settings.DevSettings.OptionBlock;
  if (config == nullptr || config->EMFSpool == 0 || block->nEMFSpool == 0) return;
  const Cfg_DeviceOptionRow* options = Rdr_GetDeviceOptionList();
  if (config->UserAuthenticationSetting != 0)
    Rdr_SelectDeviceOptionValue(block, options, "DevUserAuthentication", "DevUserAuthentic_Dis");
  if (config->AccountTrackSetting != 0)
    Rdr_SelectDeviceOptionValue(block, options, "DevAccountTrack", "DevAccountTrack_Dis");
  if (config->VerifyAuthentic != 0) block->nVerifyAuthentic = 0;
  block->nPopupAuthenticDlg = 0;
  if (config->PopupUserSettingDlg != 0) block->nPopupUserSettingDlg = 0;
}

// Escape 0x30019: a job sent to a box, unless the administrator fixed the
// output method.
void SendToBox(Rdr_Pdev* pdev) {
  Cfg_FixSettingList fixed{};
  if (Cfg_ReadFixSetting(pdev->hPrinter, &fixed) && Cfg_FixSettingHasItem(&fixed, "OutputMethod"))
    return;
  OwnSettings(pdev)->nOutputMethod = 3;
}

ULONG QueryEscapeSupport(ULONG inSize, const void* in) {
  if (in == nullptr || inSize < 2) return 0;
  const WORD asked = Read<WORD>(in, 0);
  return asked == RDR_ESC_QUERYESCSUPPORT || asked == RDR_ESC_SETCOPYCOUNT ? 1 : 0;
}

ULONG CopyRecord(Rdr_Pdev* pdev, void* out, bool firstPage) {
  auto* copy = static_cast<Rdr_Pdev*>(out);
  std::memcpy(copy, pdev, sizeof *copy);
  if (firstPage) {
    // The copy carries its own settings (offset 8 of itself).
    copy->pSettingsInUse = offsetof(Rdr_Pdev, Settings);
    const auto* parts = static_cast<const Spl_Part*>(Rdr_LiveOf(pdev)->pPageParts);
    if (parts != nullptr && pdev->dwPagePartCount > 0)
      Rdr_ApplyPageInfo(&copy->Settings.DevMode.oemPrivate, parts[0].Info);
  }
  WithoutSecrets(copy);
  return 1;
}

ULONG SheetOrientation(Rdr_Pdev* pdev, void* out) {
  BYTE value;
  if (Rdr_IsSheetLayout(OwnSettings(pdev)) && static_cast<SHORT>(pdev->wSheetOrientation) > 0)
    value = pdev->bySheetOrientation;
  else
    value = static_cast<BYTE>(Rdr_GetSheetOrientation(pdev));
  *static_cast<BYTE*>(out) = value;
  return 1;
}

ULONG TakePerPageList(Rdr_Pdev* pdev, ULONG inSize, const void* in) {
  Pop_PerPageList* list = Rdr_CopyPerPageList(static_cast<const BYTE*>(in), inSize);
  if (list == nullptr) return 0;
  // A list sent again replaces the one before.
  Rdr_FreePerPageList(pdev);
  Rdr_SetSlot(pdev->pPerPageList, Rdr_LiveOf(pdev)->pPerPageList, list);
  return 1;
}

ULONG SetPartTabKind(Rdr_Pdev* pdev, const void* in) {
  const DWORD index = Read<DWORD>(in, 0);
  const BYTE kind = Read<BYTE>(in, 4);
  auto* parts = static_cast<Spl_Part*>(Rdr_LiveOf(pdev)->pPageParts);
  if (parts != nullptr && index < pdev->dwPagePartCount)
    parts[index].Info[kInfoTabKind] = kind;
  else
    pdev->PageInfo[kInfoTabKind] = kind;
  return 1;
}

ULONG TakeAuthRecord(Rdr_Pdev* pdev, const void* in) {
  return TakeStoredUserValues(pdev, [in](OEMDEV* o) -> ULONG {
    Auth_CopyRecordToDevmode(o, static_cast<const AuthRecord*>(in));
    const BYTE* bytes = static_cast<const BYTE*>(in);
    o->nOutputMethod = bytes[kAuthOutputMethod];
    std::memcpy(o->szBoxFileName, bytes + kAuthBoxFileName, sizeof o->szBoxFileName);
    std::memcpy(o->szBoxNumber, bytes + kAuthBoxNumber, sizeof o->szBoxNumber);
    // The texts end inside their fields whatever the input held.
    o->szBoxFileName[std::size(o->szBoxFileName) - 1] = 0;
    o->szBoxNumber[std::size(o->szBoxNumber) - 1] = 0;
    return 1;
  });
}

ULONG TakeUserFields(Rdr_Pdev* pdev, const void* in) {
  return TakeStoredUserValues(pdev, [in](OEMDEV* settings) -> ULONG {
    BYTE* o = Bytes(settings);
    const BYTE* bytes = static_cast<const BYTE*>(in);
    for (const Auth_UserFieldRow& field : kAuthUserFields) {
      std::memcpy(o + field.to, bytes + field.from, field.size);
      if (field.wideText) std::memset(o + field.to + field.size, 0, sizeof(WCHAR));
    }
    return 1;
  });
}

ULONG Watermark(Rdr_Pdev* pdev, const void* in, ULONG outSize, void* out) {
  OEMDEV* o = OwnSettings(pdev);
  constexpr size_t kRecord = sizeof o->WmkInfo;
  static_assert(kRecord + sizeof(WORD) == RDR_ESC_WATERMARK_SIZE);
  if (out != nullptr) {
    if (outSize < RDR_ESC_WATERMARK_SIZE) return 0;
    std::memcpy(out, &o->wWmkListPos, sizeof(WORD));
    std::memcpy(static_cast<BYTE*>(out) + sizeof(WORD), &o->WmkInfo, kRecord);
  }
  std::memcpy(&o->wWmkListPos, in, sizeof(WORD));
  std::memcpy(&o->WmkInfo, static_cast<const BYTE*>(in) + sizeof(WORD), kRecord);
  return 1;
}

ULONG DocumentName(Rdr_Pdev* pdev, const void* in) {
  constexpr size_t kChars = RDR_TEXT_CHARS - 1;
  OEMDEV* o = OwnSettings(pdev);
  std::memcpy(pdev->szDocName, in, kChars * sizeof(WCHAR));
  pdev->szDocName[kChars] = 0;
  std::memcpy(o->szDocName, pdev->szDocName, sizeof o->szDocName);
  return 1;
}

ULONG PagePart(Rdr_Pdev* pdev, const void* in, void* out) {
  const SHORT index = Read<SHORT>(in, 0);
  const auto* parts = static_cast<const Spl_Part*>(Rdr_LiveOf(pdev)->pPageParts);
  if (parts == nullptr || index < 0 || static_cast<DWORD>(index) >= pdev->dwPagePartCount) return 0;
  std::memcpy(out, &parts[index], sizeof(Spl_Part));
  return 1;
}

ULONG ShortText(Rdr_Pdev* pdev, ULONG inSize, const void* in) {
  const size_t chars = std::min<size_t>(kShortTextChars, inSize / sizeof(WCHAR));
  WCHAR text[kShortTextChars] = {};
  std::memcpy(text, in, chars * sizeof(WCHAR));
  // Only up to the input's own terminator.
  for (size_t i = 0; i < chars; ++i)
    if (text[i] == 0) {
      std::fill(text + i, text + kShortTextChars, WCHAR{0});
      break;
    }
  std::memcpy(pdev->szEscapeText, text, sizeof text);
  return 1;
}

// What each code needs: the least input and output sizes (0: none needed).
struct Need {
  ULONG code;
  ULONG in;
  ULONG out;
};
constexpr Need kNeeds[] = {
    {RDR_ESC_GET_RECORD, 0, RDR_PDEV_SIZE},
    {RDR_ESC_GET_SHEET_ORIENTATION, 0, 1},
    {RDR_ESC_GET_RECORD_FIRST_PAGE, 0, RDR_PDEV_SIZE},
    {RDR_ESC_HOST_DRAWING, 4, 0},
    {RDR_ESC_INSERTED_SHEET, 4, 0},
    {RDR_ESC_HOST_TAB_COUNTER, 4, 0},
    {RDR_ESC_PAGE_ORIGIN, 4, 0},
    {RDR_ESC_PER_PAGE_LIST, POP_PER_PAGE_HEAD_SIZE, 0},
    {RDR_ESC_PART_TAB_KIND, 5, 0},
    {RDR_ESC_AUTH_RECORD, RDR_ESC_AUTH_RECORD_SIZE, 0},
    {RDR_ESC_TABPROC_ARMED, 4, 0},
    {RDR_ESC_TABPROC_RECORDED, 4, 0},
    {RDR_ESC_TABPROCPOST_RECORDED, 4, 0},
    {RDR_ESC_TAB_SHEET_PENDING, 4, 0},
    {RDR_ESC_USER_FIELDS, RDR_ESC_USER_FIELDS_SIZE, 0},
    {RDR_ESC_USER_AUTH_OPTION, 4, 0},
    {RDR_ESC_BEGIN_TAB_RECORDING, 1, 0},
    {RDR_ESC_END_TAB_RECORDING, 1, 0},
    {RDR_ESC_HOST_ID, RDR_ESC_HOST_ID_SIZE, 0},
    {RDR_ESC_DATE, RDR_ESC_DATE_SIZE, 0},
    {RDR_ESC_COPY_PROTECT, OEMDEV_SIZE, 0},
    {RDR_ESC_WATERMARK, RDR_ESC_WATERMARK_SIZE, 0},
    {RDR_ESC_OUTPUT_METHOD_BOX, 4, 0},
    {RDR_ESC_OVERLAY_FILE, 2 * sizeof(WCHAR), 0},
    {RDR_ESC_SET_PRIVATE_SETTINGS, OEMDEV_SIZE, 0},
    {RDR_ESC_SET_PRIVATE_SETTINGS_2, OEMDEV_SIZE, 0},
    {RDR_ESC_SET_AUTH_AREA, RDR_ESC_AUTH_AREA_SIZE, 0},
    {RDR_ESC_DOC_NAME, RDR_ESC_DOC_NAME_SIZE, 0},
    {RDR_ESC_SET_DEVICE_OPTIONS, sizeof(DMode_DeviceOptionBlock), 0},
    {RDR_ESC_GET_PAGE_PART, 2, SPL_PART_SIZE},
    {RDR_ESC_SHORT_TEXT, 4, 0},
    {0x40003u, 0, 4},
    {0x40012u, 0, 4},
    {0x40014u, 0, 4},
    {0x40017u, 0, 4},
    {0x40031u, 0, 4},
};

bool HasWhatItNeeds(ULONG code, ULONG inSize, const void* in, ULONG outSize, const void* out) {
  for (const Need& need : kNeeds) {
    if (need.code != code) continue;
    if (need.in != 0 && (in == nullptr || inSize < need.in)) return false;
    if (need.out != 0 && (out == nullptr || outSize < need.out)) return false;
    return true;
  }
  return true;
}

// The overlay form file the recorded page goes into, named by its path
// (read up to its NUL inside the input): opened here, in the process that
// writes it, read and write, others may read, created when missing, at the
// end of its header. A path that is not an allowed form path is refused; a
// file already attached is closed first.
ULONG AttachOverlayFile(Rdr_Pdev* pdev, ULONG inSize, const void* in) {
  WCHAR path[RDR_ESC_OVERLAY_PATH_CHARS] = {};
  const size_t chars = std::min<size_t>(inSize / sizeof(WCHAR), RDR_ESC_OVERLAY_PATH_CHARS - 1);
  std::memcpy(path, in, chars * sizeof(WCHAR));
  path[chars] = 0;
  const DMode_DeviceOptionBlock* block = &pdev->Settings.DevSettings.OptionBlock;
  if (!Form_IsAllowedFormPath(path, RDR_ESC_OVERLAY_PATH_CHARS, block->szSharedFolder)) return 0;
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  if (SetFilePointer(file, FORM_HEADER_SIZE_V2, nullptr, FILE_BEGIN) != FORM_HEADER_SIZE_V2) {
    CloseHandle(file);
    return 0;
  }
  const intptr_t slot = reinterpret_cast<intptr_t>(file);
  if (slot <= 0 || slot > INT32_MAX) {
    CloseHandle(file);
    return 0;
  }
  if (pdev->hOverlayFile != -1 && pdev->hOverlayFile != 0)
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(pdev->hOverlayFile)));
  pdev->hOverlayFile = static_cast<LONG>(slot);
  return 1;
}

// Whether an escape that writes to the job may write now. While the host
// records (a tab sheet or a stream) the output goes to the recording, which
// the job takes in its place later. Otherwise nothing may reach the output
// before the job has begun (its header comes first): a tab sheet is then
// only recorded, to be printed as the first page begins; and page operators
// need a page, the host's or an inserted tab sheet. An escape that may not
// write is refused and writes nothing.
bool MayWrite(Rdr_Pdev* pdev, ULONG code) {
  if (Rdr_IsRecordingTabs(pdev)) return true;
  const bool begun = pdev->byJobStarted != 0;
  switch (code) {
    case RDR_ESC_BEGIN_TAB_PART:
    case RDR_ESC_END_TAB_PART:
      return begun || pdev->TabProc[RDR_TAB_SHEET_PENDING] != 0;
    case RDR_ESC_END_TAB_RECORDING:
    case RDR_ESC_PRINT_TABPROCPOST:
    case RDR_ESC_REMOVE_FONTS:
      return begun;
    case RDR_ESC_PAGE_ORIGIN:
    case RDR_ESC_PAGE_DEFAULT_CTM:
    case RDR_ESC_CLIP_TO_PAGE:
    case RDR_ESC_BEGIN_TAB_RECORDING:
    case RDR_ESC_PUSH_GS:
    case RDR_ESC_POP_GS:
      return begun &&
             ((pdev->dwOutputState & RDR_STATE_PAGE_BEGUN) != 0 || Rdr_IsTabPartOpen(pdev));
    default:
      return true;
  }
}

// The host identifier goes into the job's header as a quoted PJL value: it
// is taken only as the host makes it, printable ASCII without a quote (up to
// its NUL or the field's end); anything else is refused and the identifier
// stays as it was.
ULONG HostId(Rdr_Pdev* pdev, const void* in) {
  CHAR id[RDR_ESC_HOST_ID_SIZE] = {};
  std::memcpy(id, in, RDR_ESC_HOST_ID_SIZE - 1);
  for (size_t i = 0; i < RDR_ESC_HOST_ID_SIZE - 1 && id[i] != 0; ++i) {
    const auto c = static_cast<BYTE>(id[i]);
    if (c < 0x20 || c > 0x7E || c == '"') return 0;
  }
  std::memcpy(pdev->szHostId, id, RDR_ESC_HOST_ID_SIZE);
  return 1;
}

ULONG Dispatch(Rdr_Pdev* pdev, ULONG code, ULONG inSize, const void* in, ULONG outSize, void* out) {
  if (!MayWrite(pdev, code)) return 0;
  const Rdr_Sink sink = Rdr_OutputOf(pdev);
  auto value = [&]() { return Read<DWORD>(in, 0); };
  switch (code) {
    case RDR_ESC_SETCOPYCOUNT:
      if (in != nullptr && inSize >= sizeof(DWORD)) pdev->nCopies = value();
      if (out != nullptr && outSize >= sizeof(DWORD)) std::memcpy(out, &pdev->nCopies, 4);
      return 1;
    case RDR_ESC_GET_RECORD:
      return CopyRecord(pdev, out, false);
    case RDR_ESC_GET_SHEET_ORIENTATION:
      return SheetOrientation(pdev, out);
    case RDR_ESC_GET_RECORD_FIRST_PAGE:
      return CopyRecord(pdev, out, true);
    case RDR_ESC_HOST_DRAWING:
      pdev->dwHostDrawing = value();
      return 1;
    case RDR_ESC_INSERTED_SHEET:
      pdev->dwInsertedSheet = value();
      return 1;
    case RDR_ESC_HOST_TAB_COUNTER:
      pdev->dwHostTabCounter = value();
      return 1;
    case RDR_ESC_PAGE_ORIGIN:
      pdev->nPageOriginX = Read<SHORT>(in, 0);
      pdev->nPageOriginY = Read<SHORT>(in, 2);
      Xl_SetPageOrigin(sink, pdev->nPageOriginX, pdev->nPageOriginY);
      return 1;
    case RDR_ESC_PER_PAGE_LIST:
      return TakePerPageList(pdev, inSize, in);
    case RDR_ESC_PART_TAB_KIND:
      return SetPartTabKind(pdev, in);
    case RDR_ESC_FREE_PER_PAGE_LIST:
      if (Rdr_LiveOf(pdev)->pPerPageList == nullptr) return inSize;
      Rdr_FreePerPageList(pdev);
      return 1;
    case RDR_ESC_AUTH_RECORD:
      return TakeAuthRecord(pdev, in);
    case RDR_ESC_TABPROC_ARMED:
      pdev->TabProc[RDR_TAB_ARMED] = value();
      return 1;
    case RDR_ESC_TABPROC_RECORDED:
      pdev->TabProc[RDR_TAB_RECORDED] = value();
      return 1;
    case RDR_ESC_TABPROCPOST_RECORDED:
      pdev->TabProc[RDR_TAB_POST_RECORDED] = value();
      return 1;
    case RDR_ESC_TAB_SHEET_PENDING:
      pdev->TabProc[RDR_TAB_SHEET_PENDING] = value();
      return 1;
    case RDR_ESC_USER_FIELDS:
      return TakeUserFields(pdev, in);
    case RDR_ESC_USER_AUTH_OPTION:
      Rdr_SetDeviceOptionIndex(value(), &pdev->Settings.DevSettings.OptionBlock,
                               Rdr_GetDeviceOptionList(), "DevUserAuthentication");
      return 1;
    case RDR_ESC_PAGE_DEFAULT_CTM:
      Xl_SetPageDefaultCTM(sink);
      return 1;
    case RDR_ESC_CLIP_TO_PAGE:
      Xl_SetClipToPage(sink);
      return 1;
    case RDR_ESC_BEGIN_TAB_RECORDING:
    case RDR_ESC_END_TAB_RECORDING: {
      char name[kStreamNameMax + 1];
      StreamName(in, inSize, name);
      if (name[0] == 0) return 0;
      if (code == RDR_ESC_BEGIN_TAB_RECORDING)
        Rdr_BeginTabRecording(pdev, name);
      else
        Rdr_EndTabRecording(pdev, name);
      return 1;
    }
    case RDR_ESC_PRINT_TABPROCPOST:
      Rdr_PrintTabProcPostSheet(pdev);
      return 1;
    case RDR_ESC_HOST_ID:
      return HostId(pdev, in);
    case 0x30008u:
    case 0x30009u:
    case 0x3000Au:
    case 0x3000Fu:
    case 0x30010u:
      return 1;
    case RDR_ESC_RESET_PAGE_STATE:
      Rdr_ResetPageState(pdev);
      return 1;
    case RDR_ESC_RESET_PAGE_GSTATE:
      Rdr_ResetPageGraphicsState(pdev);
      return 1;
    case RDR_ESC_REMOVE_FONTS:
      Rdr_RemoveDownloadedFonts(pdev);
      return 1;
    case RDR_ESC_APPEND_TO_LAST_PART:
      Spl_AppendToLastPagePart(pdev);
      return 1;
    case RDR_ESC_DATE:
      std::memcpy(pdev->szDate, in, RDR_ESC_DATE_SIZE);
      pdev->szDate[RDR_ESC_DATE_SIZE - 1] = 0;
      return 1;
    case RDR_ESC_BEGIN_TAB_PART:
      Rdr_BeginTabPart(pdev);
      return 1;
    case RDR_ESC_END_TAB_PART:
      Rdr_EndTabPart(pdev);
      return 1;
    case RDR_ESC_CLEAR_DEVICE_AUTH:
      ClearDeviceAuthentication(pdev);
      return 1;
    case RDR_ESC_COPY_PROTECT:
      OwnSettings(pdev)->bCopyProtect = Read<BYTE>(in, kImageCopyProtect);
      return 1;
    case RDR_ESC_WATERMARK:
      return Watermark(pdev, in, outSize, out);
    case RDR_ESC_OUTPUT_METHOD_BOX:
      if (value() != 0) SendToBox(pdev);
      return 1;
    case RDR_ESC_OVERLAY_FILE:
      return AttachOverlayFile(pdev, inSize, in);
    case 0x40002u:
    case 0x40011u:
    case 0x40013u:
    case 0x40016u:
    case 0x40030u:
      pdev->dwNoOutput = 1;
      return 1;
    case 0x40003u:
    case 0x40012u:
    case 0x40014u:
    case 0x40017u:
    case 0x40031u:
      std::memcpy(out, &pdev->dwNoOutput, sizeof(DWORD));
      return 1;
    case RDR_ESC_SET_PRIVATE_SETTINGS:
    case RDR_ESC_SET_PRIVATE_SETTINGS_2: {
      OEMDEV image;
      std::memcpy(&image, in, sizeof image);
      if (!IsSoundPrivateSettings(&image)) return 0;
      Rdr_LiveOf(pdev)->dwJobSecrets |= SecretsGiven(&image);
      // The second code carries the answers of the print-time User Setting
      // dialog.
      if (code == RDR_ESC_SET_PRIVATE_SETTINGS_2)
        Rdr_LiveOf(pdev)->dwJobSecrets |= RDR_GIVEN_USER_SETTING;
      KeepStoredSecrets(OwnSettings(pdev), &image);
      *OwnSettings(pdev) = image;
      return 1;
    }
    case RDR_ESC_SET_AUTH_AREA:
      std::memcpy(pdev->AuthRecord, in, sizeof pdev->AuthRecord);
      return 1;
    case RDR_ESC_DOC_NAME:
      return DocumentName(pdev, in);
    case RDR_ESC_SET_DEVICE_OPTIONS: {
      DMode_DeviceOptionBlock block;
      std::memcpy(&block, in, sizeof block);
      if (!IsSoundDeviceOptions(pdev, &block)) return 0;
      pdev->Settings.DevSettings.OptionBlock = block;
      return 1;
    }
    case RDR_ESC_GET_PAGE_PART:
      return PagePart(pdev, in, out);
    case RDR_ESC_DISCARD:
      pdev->dwDiscard = 1;
      return 1;
    case RDR_ESC_PUSH_GS: {
      // The host's pushes on a page are bounded; the page's end pops those
      // it left.
      DWORD& pushes = Rdr_LiveOf(pdev)->dwHostPushes;
      if (pushes >= RDR_ESC_MAX_HOST_PUSHES) return 0;
      Xl_PushGS(sink);
      ++pushes;
      return 1;
    }
    case RDR_ESC_POP_GS: {
      // Only what the host pushed is popped: never the page's own states.
      DWORD& pushes = Rdr_LiveOf(pdev)->dwHostPushes;
      if (pushes == 0) return 0;
      Xl_PopGS(pdev);
      --pushes;
      return 1;
    }
    case RDR_ESC_SHORT_TEXT:
      return ShortText(pdev, inSize, in);
    default:
      return 0;
  }
}

}  // namespace

Pop_PerPageList* Rdr_CopyPerPageList(const BYTE* block, DWORD size) {
  if (block == nullptr || size < POP_PER_PAGE_HEAD_SIZE) return nullptr;
  const uint32_t rows = Read<uint32_t>(block, offsetof(Pop_PerPageHead, nRowCount));
  if (rows > POP_PER_PAGE_ROWS_MAX) return nullptr;
  const size_t rowBytes = static_cast<size_t>(rows) * POP_PER_PAGE_ROW_SIZE;
  if (size < POP_PER_PAGE_HEAD_SIZE + rowBytes) return nullptr;
  // One zero-filled block: the list record, then its rows.
  auto* list = static_cast<Pop_PerPageList*>(
      GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(Pop_PerPageList) + rowBytes));
  if (list == nullptr) return nullptr;
  std::memcpy(&list->Head, block, POP_PER_PAGE_HEAD_SIZE);
  if (rows != 0) {
    list->pRows = reinterpret_cast<Pop_PerPageRow*>(list + 1);
    std::memcpy(list->pRows, block + POP_PER_PAGE_HEAD_SIZE, rowBytes);
  }
  // The rows follow the head inside the block.
  list->Head.RowsSlot = rows != 0 ? POP_PER_PAGE_HEAD_SIZE : 0;
  return list;
}

void Rdr_FreePerPageList(Rdr_Pdev* pdev) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  // The PJL writer may still point at the list it was given.
  if (live->pPjlPerPageList == live->pPerPageList)
    Rdr_SetSlot(pdev->pPjlPerPageList, live->pPjlPerPageList, static_cast<void*>(nullptr));
  GlobalFree(live->pPerPageList);
  Rdr_SetSlot(pdev->pPerPageList, live->pPerPageList, static_cast<void*>(nullptr));
}

ULONG WINAPI DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID in, ULONG outSize,
                       PVOID out) {
  DHPDEV dhpdev = surface != nullptr ? surface->dhpdev : nullptr;
  if (dhpdev == nullptr || !Rdr_IsValidPdev(dhpdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto* pdev = static_cast<Rdr_Pdev*>(dhpdev);
  if (escape == RDR_ESC_QUERYESCSUPPORT) return QueryEscapeSupport(inSize, in);
  if (!HasWhatItNeeds(escape, inSize, in, outSize, out)) return 0;
  return Dispatch(pdev, escape, inSize, in, outSize, out);
}
