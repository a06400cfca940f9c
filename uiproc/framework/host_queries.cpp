/*
 * Answers the dialogs' small questions from the model's configuration record, the device settings,
 * the file system and the printer. Help requests run from Ui_AnswerContextHelp through Ui_ShowHelp
 * to Ui_GetHelpFilePath, whose answer decides which help system is called. Ui_CheckOverlayShare
 * has to run before Ui_IsOverlayShareReadable and Ui_IsOverlayShareWritable mean anything, because
 * those two read the state it recorded and do not touch the folder. Ui_ApplyPrintableWidth
 * likewise builds on the machine that Ui_GetChosenMachine finds. Two values outlive a call and are
 * shared by the whole library: the language tag buffer and the remembered list index.
 */
#include "uiproc/framework/host_queries.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "common/bdc_records.h"
#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "common/media_type_list.h"
#include "platform/win_base.h"
#include "platform/win_shell.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/string_pool.h"

namespace {

// Rows are matched on the whole id, so a bare primary id and a full id are different keys: 9 gives
// "EN" and 1033 gives "EN-US", while 1036 (French, France) does not fall back to row 12 and comes
// out as "040C".
struct LanguageTag {
  WORD id;
  const char* tag;
};
constexpr LanguageTag kLanguageTags[] = {
    {9, "EN"},  {1033, "EN-US"}, {2057, "EN-GB"}, {12, "FR"},      {7, "DE"},       {16, "IT"},
    {10, "ES"}, {17, "JA"},      {2052, "ZH-CN"}, {1028, "ZH-TW"}, {18, "KO"},      {5, "CS"},
    {13, "HE"}, {14, "HU"},      {21, "PL"},      {22, "PT"},      {1046, "PT-BR"}, {2070, "PT-PT"},
    {25, "RU"}, {27, "SK"},      {1, "AR"},       {6, "DA"},       {29, "SV"},      {11, "FI"},
    {20, "NO"}, {19, "NL"},      {24, "RO"},      {31, "TR"},      {8, "EL"},       {39, "LT"},
    {37, "ET"}, {38, "LV"},      {36, "SL"},      {34, "UK"},      {26, "HR"},      {62, "MS"},
    {33, "ID"}, {30, "TH"},      {42, "VI"},      {32, "UR"},      {57, "HI"},      {80, "MN"},
    {54, "AF"}, {3, "CA"},       {41, "FA"},      {35, "BE"},      {2, "BG"},       {58, "MT"},
    {15, "IS"}};
static_assert(std::size(kLanguageTags) == 49);

constexpr int kTagChars = 64;
WCHAR g_languageTag[kTagChars];

constexpr int kAuthList = 1078;
constexpr int kRememberedList = 1547;
// Atomic because the index belongs to the library and not to a dialog, so sheets on different
// threads may store and read it. The last one stored wins.
std::atomic<int> g_rememberedIndex{-1};

constexpr LPCWSTR kWritableProbe = u"~wr@tst~.tmp";
constexpr DWORD kCommunityBytes = 81;

// The two option-item templates the sheets hand to the host: the same pair
// for every sheet.
OPTITEM MakeHostItem(BYTE level) {
  OPTITEM item{};
  item.cbSize = sizeof(OPTITEM);
  item.Level = level;
  return item;
}
// Static storage keeps the pointers that Ui_GetHostDependentTable hands out valid for as long as
// the library is loaded.
const OPTITEM kHostTables[2] = {MakeHostItem(0), MakeHostItem(1)};

// A separator is added just where the folder lacks one, so "C:\" is not doubled. An empty folder
// would yield the bare name, a path relative to the current directory, which is why both callers
// reject an empty folder first.
std::u16string Joined(LPCWSTR folder, LPCWSTR name) {
  std::u16string path = folder ? folder : u"";
  if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path += u'\\';
  return path + name;
}

}  // namespace

void Ui_LanguageTagOf(WORD languageId, LPWSTR destination, int capacity) {
  if (!destination || capacity <= 0) return;
  char tag[8] = {};
  bool found = false;
  for (const LanguageTag& row : kLanguageTags) {
    if (row.id != languageId) continue;
    // The buffer starts zeroed and its last byte is left out of the copy, so the tag stays
    // terminated.
    std::strncpy(tag, row.tag, sizeof tag - 1);
    found = true;
    break;
  }
  if (!found) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Takes the four hexadecimal digits from the highest down, with shifts of 12, 8, 4 and 0: 1086
    // gives 0, 4, 3, E.
    for (int i = 0; i < 4; ++i) tag[i] = kHex[(languageId >> (12 - 4 * i)) & 0xF];
  }
  int n = 0;
  // One place is kept for the terminator, so a capacity of 1 yields an empty string.
  for (; tag[n] && n + 1 < capacity; ++n) destination[n] = static_cast<WCHAR>(tag[n]);
  destination[n] = 0;
}

LPCWSTR Ui_GetLanguageTag(void) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // Without a model the id is 0, which has no row, so the tag becomes "0000" and callers still get
  // a valid string.
  Ui_LanguageTagOf(config ? static_cast<WORD>(config->Country) : 0, g_languageTag, kTagChars);
  return g_languageTag;
}

UINT Ui_GetModelCodePage(void) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const WORD language = config ? static_cast<WORD>(config->Country) : 0;
  // The low ten bits of a language id are the primary language, the rest the sublanguage: 1041 &
  // 0x3FF is 17, so Japanese is found whatever its sublanguage.
  constexpr WORD kPrimaryMask = 0x3FF;
  switch (language & kPrimaryMask) {
    case 17:  // Japanese
      return 932;
    case 18:  // Korean
      return 949;
    case 4:  // Chinese: traditional for Taiwan, Hong Kong and Macao
      // The primary id 4 does not tell the two scripts apart, so the full id is compared here:
      // 1028, 3076 and 5124 give 950, while 2052 and the bare 4 give 936.
      return language == 1028 || language == 3076 || language == 5124 ? 950 : 936;
    default:
      return CP_ACP;
  }
}

int Ui_GetHelpFilePath(LPWSTR buffer, DWORD capacity) {
  if (!buffer || capacity == 0) return -1;
  HINSTANCE self = Ui_GetModuleInstance();
  // The existence test applies to the HLP file alone. When it fails, the buffer already holds the
  // HLP path and the call below writes the CHM path over it; that path is returned without a look
  // at the disk.
  if (!Ui_IsVistaOrLater() && Ui_ReplaceOwnFileName(self, UI_HELP_FILE_HLP, buffer, capacity) &&
      Ui_FileExists(buffer))
    return 0;
  return Ui_ReplaceOwnFileName(self, UI_HELP_FILE_CHM, buffer, capacity) ? 1 : -1;
}

void Ui_ShowHelp(HWND window, UINT command, ULONG_PTR data) {
  WCHAR path[MAX_PATH] = {};
  const int kind = Ui_GetHelpFilePath(path, MAX_PATH);
  if (kind < 0) return;
  if (kind == 1) {
    // HTML Help gets a context number here, not a control table. The two requests of
    // Ui_AnswerContextHelp pass a table, so they end at the return below without showing help.
    if (command == HELP_CONTEXT) HtmlHelpW(window, path, HH_HELP_CONTEXT, data);
    return;
  }
  POINT cursor = {};
  GetCursorPos(&cursor);
  // WM_NCHITTEST wants screen coordinates packed into two 16-bit halves. The casts keep the low
  // word, which preserves the sign of coordinates on a monitor left of or above the primary one.
  const LRESULT hit =
      SendMessageW(window, WM_NCHITTEST, 0,
                   MAKELPARAM(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y)));
  if (hit == HTCAPTION) return;
  WinHelpW(window, path, command, data);
}

BOOL Ui_AnswerContextHelp(UINT message, WPARAM wParam, LPARAM lParam, const void* helpTable) {
  const auto table = reinterpret_cast<ULONG_PTR>(helpTable);
  switch (message) {
    case WM_HELP:
      if (const auto* info = reinterpret_cast<const HELPINFO*>(lParam))
        Ui_ShowHelp(static_cast<HWND>(info->hItemHandle), HELP_WM_HELP, table);
      return TRUE;
    case WM_CONTEXTMENU:
      Ui_ShowHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, table);
      return TRUE;
  }
  return FALSE;
}

// The test opens the file for reading, so it also answers FALSE for a file that exists but may not
// be read or is held open without read sharing, and for a folder, which CreateFileW does not open
// without backup semantics.
BOOL Ui_FileExists(LPCWSTR path) {
  if (!path) return FALSE;
  HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  CloseHandle(file);
  return TRUE;
}

BOOL Ui_IsFolderWritable(LPCWSTR folder) {
  if (!folder || !folder[0]) return FALSE;
  const std::u16string probe = Joined(folder, kWritableProbe);
  // Creating a file is the real test, since rights on a share and on its folder both count.
  // CREATE_ALWAYS replaces a leftover probe. Sharing includes delete because a file opened with
  // delete-on-close can be opened a second time only by someone who shares deletion, as when two
  // processes test the folder together.
  HANDLE file =
      CreateFileW(probe.c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  CloseHandle(file);
  return TRUE;
}

BOOL Ui_FolderHasFiles(LPCWSTR folder) {
  if (!folder || !folder[0]) return FALSE;
  const std::u16string pattern = Joined(folder, u"*.*");
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  // A refused listing counts as TRUE: the folder is there, though its contents cannot be seen.
  // Other errors, such as a missing path, give FALSE. GetLastError must be read before another
  // system call can change it.
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_ACCESS_DENIED ? TRUE : FALSE;
  FindClose(find);
  return TRUE;
}

BOOL Ui_IsOverlayShareEnabled(const DMode_DeviceSettings* settings) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return settings && config && config->Overlay_Shared == 1 && settings->OptionBlock.nSharedForm != 0
             ? TRUE
             : FALSE;
}

void Ui_CheckOverlayShare(DMode_DeviceSettings* settings) {
  if (!settings) return;
  DMode_DeviceOptionBlock& block = settings->OptionBlock;
  // Reset before the early returns, so that a disabled share or an empty folder name does not keep
  // the result of an earlier test. The state also stays at this value when both tests below fail.
  block.dwSharedFolderState = UI_OVERLAY_SHARE_UNTESTED;
  if (!Ui_IsOverlayShareEnabled(settings) || !block.szSharedFolder[0]) return;
  // One character more than the field holds: a name that fills the field to its end has no
  // terminator there, and lstrcpynW adds it in the extra place.
  constexpr int kFolderChars = sizeof block.szSharedFolder / sizeof(WCHAR) + 1;
  WCHAR folder[kFolderChars] = {};
  lstrcpynW(folder, block.szSharedFolder, kFolderChars);
  // The tests may wait on a network folder, hence the wait cursor until both are done.
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // Writing is tried first because the writable state includes the readable one: 17 has bit 0 set,
  // as 1 has.
  if (Ui_IsFolderWritable(folder))
    block.dwSharedFolderState = UI_OVERLAY_SHARE_WRITABLE;
  else if (Ui_FolderHasFiles(folder))
    block.dwSharedFolderState = UI_OVERLAY_SHARE_READABLE;
  SetCursor(previous);
}

BOOL Ui_IsOverlayShareReadable(const DMode_DeviceSettings* settings) {
  // Tests bit 0, so both 1 (readable) and 17 (writable) pass. Ui_IsOverlayShareWritable compares
  // the whole value, so 1 fails there.
  return settings && (settings->OptionBlock.dwSharedFolderState & 1) ? TRUE : FALSE;
}

BOOL Ui_IsOverlayShareWritable(const DMode_DeviceSettings* settings) {
  return settings && settings->OptionBlock.dwSharedFolderState == UI_OVERLAY_SHARE_WRITABLE ? TRUE
                                                                                            : FALSE;
}

BOOL Ui_IsDeviceOptionValue(const DMode_DeviceSettings* settings, LPCSTR optionKeyword,
                            LPCSTR valueKeyword) {
  if (!settings) return FALSE;
  return Cfg_IsDeviceOptionValue(&settings->OptionBlock, Ui_GetDeviceOptionList(), optionKeyword,
                                 valueKeyword)
             ? TRUE
             : FALSE;
}

// The option's Index selects its slot in nOptionValue, and the number in that slot is a position
// in the option's value list: a slot holding 2 picks the third value. The result points into
// optionList and lives as long as that list does.
LPCSTR Ui_GetChosenMachine(const Cfg_DeviceOptionRow* optionList,
                           const DMode_DeviceSettings* settings) {
  if (!optionList || !settings) return nullptr;
  const DMode_DeviceOptionBlock& block = settings->OptionBlock;
  for (const Cfg_DeviceOptionRow* option = optionList; option->Keyword[0]; ++option) {
    if (lstrcmpiA(option->Keyword, "OpMachine") != 0) continue;
    // The sign is tested before the cast, as a negative Index would turn into a huge DWORD. The
    // slot must lie within the array and also within the count that the settings declare as
    // filled.
    if (option->Index < 0 || option->Index >= DMODE_DEVICE_OPTIONS_MAX ||
        static_cast<DWORD>(option->Index) >= block.nDeviceOptionCount || !option->Values)
      return nullptr;
    const DWORD chosen = block.nOptionValue[option->Index];
    DWORD position = 0;
    // The list ends at an empty keyword, so a stored position past its end falls through to null
    // instead of reading beyond it.
    for (const Cfg_TextRow* value = option->Values; value->Head.Keyword[0]; ++value, ++position)
      if (position == chosen) return value->Head.Keyword;
    return nullptr;
  }
  return nullptr;
}

BOOL Ui_IsAuthOptionSelected(HWND dialog, const Cfg_DeviceOptionRow* optionList) {
  if (!optionList) return FALSE;
  const LRESULT selected = SendDlgItemMessageW(dialog, kAuthList, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return FALSE;
  // Each item of the list carries the position of its option row.
  const LRESULT row = SendDlgItemMessageW(dialog, kAuthList, LB_GETITEMDATA, selected, 0);
  if (row == LB_ERR || row < 0) return FALSE;
  // Walks to the row instead of indexing it directly: a position beyond the list then stops at the
  // empty keyword and gives FALSE.
  for (LRESULT i = 0; optionList[i].Keyword[0]; ++i) {
    if (i != row) continue;
    return lstrcmpiA(optionList[i].Keyword, "DevUserAuthentication") == 0 ||
                   lstrcmpiA(optionList[i].Keyword, "DevAccountTrack") == 0
               ? TRUE
               : FALSE;
  }
  return FALSE;
}

void Ui_SetRememberedListIndex(int index) {
  g_rememberedIndex.store(index);
}

LPARAM Ui_GetRememberedListItem(HWND dialog) {
  const int index = g_rememberedIndex.load();
  // The same dialog code may run where the list box does not exist, so the control is checked
  // first. An index the list no longer has makes LB_GETITEMDATA return LB_ERR, which becomes 0 as
  // well.
  if (index == -1 || !GetDlgItem(dialog, kRememberedList)) return 0;
  const LRESULT data = SendDlgItemMessageW(dialog, kRememberedList, LB_GETITEMDATA, index, 0);
  return data == LB_ERR ? 0 : data;
}

// The first row with items whose name matches the machine, ignoring case, settles the search. If
// that row has no PrintableWidth item, or no machine is chosen, the configuration keeps the width
// it had.
void Ui_ApplyPrintableWidth(Cfg_DeviceConfig* config, const DMode_DeviceSettings* settings,
                            const Cfg_DeviceOptionRow* optionList) {
  if (!config || !config->MachineInfo) return;
  LPCSTR machine = Ui_GetChosenMachine(optionList, settings);
  if (!machine) return;
  for (uint32_t r = 0; r < config->MachineInfoCount; ++r) {
    const Cfg_MachineInfoRow& row = config->MachineInfo[r];
    // Name, Key and Value are fixed-width fields that may be filled to the last byte. Each is
    // copied into a zeroed buffer one byte longer, so the string functions find a terminator.
    CHAR name[sizeof row.Name + 1] = {};
    std::memcpy(name, row.Name, sizeof row.Name);
    if (!row.Items || lstrcmpiA(name, machine) != 0) continue;
    for (uint32_t i = 0; i < row.ItemCount && row.Items[i].Key[0]; ++i) {
      const Cfg_MachineInfoItem& item = row.Items[i];
      CHAR key[sizeof item.Key + 1] = {};
      CHAR value[sizeof item.Value + 1] = {};
      std::memcpy(key, item.Key, sizeof item.Key);
      std::memcpy(value, item.Value, sizeof item.Value);
      if (std::strcmp(key, "PrintableWidth") == 0) {
        // atoi reads leading digits and gives 0 for a text without them, so such a value sets the
        // width to 0.
        config->PrintableWidth = std::atoi(value);
        return;
      }
    }
    return;
  }
}

int Ui_LookupKeywordValue(LPCSTR keyword, int32_t* value) {
  // Cleared before the checks, so a caller that ignores the answer still reads 0. A null value
  // pointer just asks whether the keyword exists.
  if (value) *value = 0;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!keyword || !config || !config->OvlForm_Location) return 0;
  for (const Cfg_TextExtraRow* row = config->OvlForm_Location; row->Head.Keyword[0]; ++row) {
    if (std::strcmp(row->Head.Keyword, keyword) != 0) continue;
    if (value) *value = row->Head.Value;
    return 1;
  }
  return 0;
}

const OPTITEM* Ui_GetHostDependentTable(const void* context, int flag) {
  if (!context) return nullptr;
  // The context is tested for null and not read. Any flag other than 0 selects the item of level
  // 1.
  return &kHostTables[flag ? 1 : 0];
}

namespace {

// The stored community into destination (cut to capacity - 1 bytes); its
// length, 0 when none is stored or it cannot be read.
DWORD StoredCommunity(HANDLE printer, LPSTR destination, DWORD capacity) {
  if (!printer) return 0;
  // Zeroed and one byte longer than the amount read, so a value of the full 81 bytes is still
  // followed by a zero.
  BYTE stored[kCommunityBytes + 1] = {};
  DWORD type = 0, needed = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"SNMPReadCommunityName"), &type, stored,
                      kCommunityBytes, &needed) != ERROR_SUCCESS ||
      needed == 0 || needed > kCommunityBytes)
    return 0;
  // The value is decoded in place, and the loop below stops at the returned length, at a zero byte
  // or when the destination is full, whichever comes first.
  const DWORD length = Crypt_DecryptSecret(printer, stored, needed, sizeof stored);
  DWORD n = 0;
  for (; n < length && n + 1 < capacity && stored[n]; ++n)
    destination[n] = static_cast<CHAR>(stored[n]);
  destination[n] = 0;
  // Clears the decoded text from the stack once it has been copied out.
  Crypt_Wipe(stored, sizeof stored);
  return n;
}

}  // namespace

int Ui_GetSnmpReadCommunity(HANDLE printer, LPSTR destination, DWORD capacity) {
  if (!destination || capacity == 0) return 0;
  destination[0] = 0;
  // A length of 0 covers a null printer, a missing value and a failed read alike; they all lead to
  // the standard community, and the answer is still 1.
  if (StoredCommunity(printer, destination, capacity) > 0) return 1;
  const char* standard = UI_DEFAULT_SNMP_READ_COMMUNITY;
  DWORD n = 0;
  for (; standard[n] && n + 1 < capacity; ++n) destination[n] = standard[n];
  destination[n] = 0;
  return 1;
}

int Ui_AskAllDeviceInformation(LPCSTR address, LPCSTR community, int* answered) {
  return Ui_AskDeviceInformation(address, community, answered, TRUE, 0);
}

// Up to two requests are made: one carrying the wake-up wait, then the plain one whose answer
// counts. A failure of the first ends the call.
int Ui_AskDeviceInformation(LPCSTR address, LPCSTR community, int* answered, BOOL wakeUp,
                            uint32_t waitDialog) {
  using PrinterInfoFn = PFN_DDProc_GetPrinterInfo_MIB2;
  constexpr DWORD kAllDeviceInformation = 0x3FF;
  int ignored = 0;
  // Redirected to a local so that the code below can write through the pointer without further
  // checks.
  if (!answered) answered = &ignored;
  *answered = 0;
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  auto info = lib ? reinterpret_cast<PrinterInfoFn>(lib->DDProc_GetPrinterInfo_MIB2) : nullptr;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!info) return 0;
  // Without a wait dialog named in the request (its slot 0) the device
  // library waits for the printer without one.
  if (wakeUp && config && config->SNMP_MIBResendTime != 0) {
    Bdc_WaitRequest resend = {};
    resend.WaitDialog = waitDialog;
    resend.Seconds = static_cast<uint32_t>(config->SNMP_MIBResendTime);
    // Independent of the wait time: with a time of 30 and SNMP_MIBResend at 0, the request still
    // goes out, with Seconds 30 and Enabled 0.
    resend.Enabled = config->SNMP_MIBResend ? 1 : 0;
    resend.PollMilliseconds = 500;
    resend.MessageId = 550;
    if (!info(kAllDeviceInformation, 1, address, answered, 0, nullptr, 0, nullptr, community,
              &resend))
      return 0;
  }
  *answered = 0;
  // The flag was cleared again just before, so *answered reflects this request and not the one
  // that waited.
  return info(kAllDeviceInformation, 0, address, answered, 0, nullptr, 0, nullptr, community,
              nullptr)
             ? 1
             : 0;
}

int Ui_GetMediaWeightUnitText(HWND dialog, int comboId, int index, LPWSTR destination) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!config || !config->MediaWeight || !config->MediaType_WeightUnit) return 0;
  const LRESULT data = SendDlgItemMessageW(dialog, comboId, CB_GETITEMDATA, index, 0);
  if (data == CB_ERR || data == 0) return 0;
  // Each item of a media combo carries its option row.
  const auto* row = reinterpret_cast<const Cfg_OptionRow*>(data);
  // Without a destination the call just tells whether the item has a row in a model that shows
  // weights.
  if (!destination) return 1;
  for (const Cfg_WeightUnitRow* unit = Cfg_GetWeightUnitTable(); unit->Keyword[0]; ++unit) {
    if (std::strncmp(unit->Keyword, row->Keyword, sizeof unit->Keyword) != 0) continue;
    // The limit is the size of Label, not of the destination, so the destination must hold at
    // least that many characters, terminator included.
    lstrcpynW(destination, unit->Label, static_cast<int>(sizeof unit->Label / sizeof(WCHAR)));
    break;
  }
  return 1;
}
