#include "uiproc/stores/mytab/mytab_store.h"

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/kpd_reader.h"
#include "common/module_path.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/safe_format.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_profile.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "uiproc/easyset/settings_text.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/text_utils.h"
#include "uiproc/stores/mytab/mytab_items.h"
#include "uiproc/stores/mytab/mytab_sheet_record.h"

namespace {

constexpr DWORD kNameChars = 260;
constexpr char16_t kDataValue[] = u"MyTabData";
constexpr char16_t kInfoValue[] = u"MyTabInfo";
constexpr char16_t kManagementSection[] = u"MyTab_Management";
constexpr char16_t kArrangementSection[] = u"MyTab_Arrangement";
constexpr char16_t kArrangementFlag[] = u"Is_MyTab_Arrangement";
// "MyTab_Left01", numbered from 01 in column order.
constexpr char16_t kLeftKey[] = u"MyTab_Left%02d";
constexpr char16_t kRightKey[] = u"MyTab_Right%02d";
// The settings-file form of the management section.
constexpr int kManagementType = 2;
// Keys read from a settings file per column: more than any arrangement can
// hold (each item at most once), so that a hostile file cannot make the
// import read the file thousands of times.
constexpr int kMostImportedIds = TAB_MYTAB_ITEM_VALUES;

LPCWSTR ValueName(int which) {
  return which == TAB_MYTAB_INFO ? kInfoValue : kDataValue;
}

// A zero-filled global block for a stored value of size bytes, with room
// for at least four more zero bytes behind it, so that a reader that looks
// for the closing 0 without the size still finds one.
BYTE* NewValueBlock(DWORD size) {
  const SIZE_T bytes = (static_cast<SIZE_T>(size) + 3) / 4 * 4 + 4;
  return static_cast<BYTE*>(GlobalAlloc(GPTR, bytes));
}

// Reads a value through query, which answers like RegQueryValueExW (size
// first, then data; ERROR_MORE_DATA when the value grew between the two).
template <typename Query>
BYTE* ReadValue(Query query, DWORD* size) {
  DWORD needed = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD asked = query(nullptr, &needed);
    if ((asked != ERROR_SUCCESS && asked != ERROR_MORE_DATA) || needed == 0) return nullptr;
    BYTE* block = NewValueBlock(needed);
    if (!block) return nullptr;
    DWORD got = needed;
    const DWORD read = query(block, &got);
    if (read == ERROR_SUCCESS && got > 0 && got <= needed) {
      if (size) *size = got;
      return block;
    }
    GlobalFree(block);
    if (read != ERROR_MORE_DATA) return nullptr;
    needed = got;
  }
  return nullptr;
}

// "Software\<maker>\<driver>\<printer>" of the printer; printerName, when
// given, stands for the handle's printer name.
bool UserKeyPath(HANDLE printer, LPCWSTR printerName, std::u16string* path) {
  if (!printer) return false;
  WCHAR driver[kNameChars] = {};
  WCHAR own[kNameChars] = {};
  if (!Ui_GetDriverName(printer, driver, kNameChars)) return false;
  if (!printerName) {
    if (!Ui_GetPrinterName(printer, own, kNameChars)) return false;
    printerName = own;
  }
  return Cfg_BuildPrinterKeyPath(Cfg_GetMakerName(), driver, printerName, path);
}

BYTE* ReadUserValue(HANDLE printer, LPCWSTR printerName, int which, DWORD* size) {
  std::u16string path;
  if (!UserKeyPath(printer, printerName, &path)) return nullptr;
  HKEY key = nullptr;
  if (Cfg_OpenUserRegKey(FALSE, path.c_str(), &key) != ERROR_SUCCESS) return nullptr;
  const LPCWSTR name = ValueName(which);
  BYTE* block = ReadValue(
      [&](BYTE* data, DWORD* bytes) {
        DWORD type = 0;
        return static_cast<DWORD>(RegQueryValueExW(key, name, nullptr, &type, data, bytes));
      },
      size);
  RegCloseKey(key);
  return block;
}

BOOL WriteUserValue(HANDLE printer, LPCWSTR printerName, const void* data, DWORD size, int which) {
  if (!data) return FALSE;
  std::u16string path;
  if (!UserKeyPath(printer, printerName, &path)) return FALSE;
  HKEY key = nullptr;
  if (Cfg_OpenUserRegKey(TRUE, path.c_str(), &key) != ERROR_SUCCESS) return FALSE;
  const LONG written =
      RegSetValueExW(key, ValueName(which), 0, REG_BINARY, static_cast<const BYTE*>(data), size);
  RegCloseKey(key);
  return written == ERROR_SUCCESS ? TRUE : FALSE;
}

// The stored form of the columns, ready to be written.
std::vector<int32_t> StoredForm(const Tab_MyTabColumns& columns) {
  std::vector<int32_t> values(columns.Left.size() + columns.Right.size() + 2);
  Tab_WriteMyTabArrangement(columns, values.data(), values.size());
  return values;
}

bool ParseBlock(const BYTE* block, DWORD size, Tab_MyTabColumns* columns) {
  return block && Tab_ParseMyTabArrangement(block, size, columns);
}

// ---- the model's defaults ----

enum class Defaults { kNoFile, kNoSection, kRead };

bool HasPrefix(const CHAR* name, const char* prefix, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    CHAR a = name[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<CHAR>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<CHAR>(b - 'A' + 'a');
    if (a != b || a == 0) return false;
  }
  return true;
}

// The decimal digits at text; 0 without any, saturated far above any
// column's length.
size_t PositionOf(const CHAR* text) {
  size_t n = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    n = n * 10 + static_cast<size_t>(*text - '0');
    if (n > 0xFFFFFF) n = 0xFFFFFF;
  }
  return n;
}

void Place(std::vector<int32_t>* column, size_t position, int32_t id) {
  if (position < column->size())
    column->insert(column->begin() + static_cast<std::ptrdiff_t>(position), id);
  else
    column->push_back(id);
}

// The defaults that the model file read last gave, with that file's bytes:
// a file of the same bytes gives the same defaults without another walk
// over its rows (every load and share of the arrangement asks for them).
struct ModelDefaults {
  std::mutex lock;
  std::vector<BYTE> image;    // the bytes the defaults were read from
  std::vector<BYTE> current;  // the file as it is now, read to compare
  Tab_MyTabColumns columns;
  size_t rows = 0;
  bool found = false;
};

ModelDefaults& LastModelDefaults() {
  static ModelDefaults last;
  return last;
}

// The whole of the file at path into *bytes (whose storage is reused);
// false when it cannot be opened or read to its end.
bool ReadWholeFile(LPCWSTR path, std::vector<BYTE>* bytes) {
  HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(handle, &high);
  bool read = size != INVALID_FILE_SIZE && high == 0;
  if (read) {
    bytes->resize(size);
    DWORD done = 0;
    while (read && done < size) {
      DWORD got = 0;
      read = ReadFile(handle, bytes->data() + done, size - done, &got, nullptr) && got > 0;
      done += got;
    }
  }
  CloseHandle(handle);
  return read;
}

// Reads the MyTab_Left<n> and MyTab_Right<n> entries of the FeatureSetting
// section of QUARTEND.KPD beside the dialog-template library; *rows is the
// number of the section's entries.
Defaults ReadModelDefaults(Tab_MyTabColumns* columns, size_t* rows) {
  static const char kLeft[] = "MyTab_Left";
  static const char kRight[] = "MyTab_Right";
  constexpr size_t kLeftLength = sizeof kLeft - 1;
  constexpr size_t kRightLength = sizeof kRight - 1;
  *columns = {};
  if (rows) *rows = 0;
  WCHAR path[MAX_PATH] = {};
  if (!Cfg_BuildSiblingPath(Ui_GetDialogLibInstance(), u"QUARTEND.KPD", path, MAX_PATH))
    return Defaults::kNoFile;
  ModelDefaults& last = LastModelDefaults();
  std::lock_guard<std::mutex> hold(last.lock);
  if (!last.image.empty() && ReadWholeFile(path, &last.current) && last.current == last.image) {
    *columns = last.columns;
    if (rows) *rows = last.rows;
    return last.found ? Defaults::kRead : Defaults::kNoSection;
  }
  Kpd_File* file = Kpd_OpenFileW(path);
  if (!file) return Defaults::kNoFile;
  size_t count = 0;
  const bool found =
      Cfg_ForEachValueRow(file, "FeatureSetting", [&](const CHAR* keyword, const CHAR* value) {
        ++count;
        const bool left = HasPrefix(keyword, kLeft, kLeftLength);
        if (!left && !HasPrefix(keyword, kRight, kRightLength)) return true;
        // An id below 1 would end or split the stored arrangement.
        const int32_t id = Kpd_ParseInt(value);
        if (id < 1) return true;
        Place(left ? &columns->Left : &columns->Right,
              PositionOf(keyword + (left ? kLeftLength : kRightLength)), id);
        return true;
      });
  // Kept only for a file read whole into memory (and not empty): the walk
  // went over exactly those bytes.
  if (file->pImage && file->ImageSize) {
    last.image.assign(file->pImage, file->pImage + file->ImageSize);
    last.columns = *columns;
    last.rows = count;
    last.found = found;
  } else {
    last.image.clear();
  }
  Kpd_CloseFile(file);
  if (rows) *rows = count;
  return found ? Defaults::kRead : Defaults::kNoSection;
}

// ---- settings files ----

std::u16string NumberedKey(const char16_t* format, int n) {
  WCHAR key[32];
  Plat_FormatW(key, 32, format, n);
  return key;
}

// The export's result: false once a key could not be set.
void SetNumber(SetFile_Text* text, LPCWSTR section, LPCWSTR key, int value, bool* ok) {
  if (!SetFile_SetInt(text, section, key, value)) *ok = false;
}

void AddColumn(SetFile_Text* text, const std::vector<int32_t>& ids, const char16_t* format,
               bool* ok) {
  int n = 0;
  for (int32_t id : ids)
    SetNumber(text, kArrangementSection, NumberedKey(format, ++n).c_str(), id, ok);
}

// Ids from the first key numbered 01 to the first that is missing or 0;
// values below 1 name no item and are left out.
std::vector<int32_t> ReadColumn(const char16_t* format, const SetFile_Text* text) {
  std::vector<int32_t> ids;
  for (int n = 1; n <= kMostImportedIds; ++n) {
    int32_t id = 0;
    SetFile_GetInt(text, kArrangementSection, NumberedKey(format, n).c_str(), &id);
    if (id == 0) break;
    if (id > 0) ids.push_back(id);
  }
  return ids;
}

struct SwitchKey {
  const char16_t* key;
  BYTE DMode_DeviceOptionBlock::*field;
};
constexpr SwitchKey kSwitchKeys[] = {
    {u"MT_MngOpen", &DMode_DeviceOptionBlock::MT_MngOpen},
    {u"MT_MngShare", &DMode_DeviceOptionBlock::MT_MngShare},
    {u"MT_MngEdit", &DMode_DeviceOptionBlock::MT_MngEdit},
    {u"MT_MngGuide", &DMode_DeviceOptionBlock::MT_MngGuide},
};

bool ModelManagesMyTab() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->MyTab_Management;
}

Cfg_DeviceConfig* MutableConfig() {
  // The switches set the model's My Tab levels in the library's record.
  return const_cast<Cfg_DeviceConfig*>(Ui_GetDeviceConfig());
}

}  // namespace

// ---- reading and writing an arrangement ----

bool Tab_ParseMyTabArrangement(const void* data, size_t size, Tab_MyTabColumns* columns) {
  *columns = {};
  if (!data) return false;
  const auto* bytes = static_cast<const BYTE*>(data);
  bool right = false;
  for (size_t at = 0; at + sizeof(int32_t) <= size; at += sizeof(int32_t)) {
    int32_t value;
    std::memcpy(&value, bytes + at, sizeof value);
    if (value == TAB_MYTAB_END) return true;
    if (value == TAB_MYTAB_COLUMN_BREAK && !right) {
      right = true;
      continue;
    }
    if (value < 1) continue;
    (right ? columns->Right : columns->Left).push_back(value);
  }
  *columns = {};
  return false;
}

size_t Tab_WriteMyTabArrangement(const Tab_MyTabColumns& columns, int32_t* buffer,
                                 size_t capacity) {
  if (!buffer || capacity < 2) return 0;
  const size_t room = capacity - 2;
  const size_t left = columns.Left.size() < room ? columns.Left.size() : room;
  const size_t rightRoom = room - left;
  const size_t right = columns.Right.size() < rightRoom ? columns.Right.size() : rightRoom;
  size_t at = 0;
  for (size_t i = 0; i < left; ++i) buffer[at++] = columns.Left[i];
  buffer[at++] = TAB_MYTAB_COLUMN_BREAK;
  for (size_t i = 0; i < right; ++i) buffer[at++] = columns.Right[i];
  buffer[at++] = TAB_MYTAB_END;
  return at;
}

size_t Tab_MyTabArrangementCapacity(const Tab_MyTabRecord* record) {
  if (!record || !record->pItemTable || !record->pArrangement) return 0;
  // Per page: its group id, its items (control ids, each item ended by -1)
  // and -2; 0 ends the table.
  const auto* v = static_cast<const int32_t*>(record->pItemTable);
  size_t controls = 0;
  while (*v) {
    for (++v; *v != -2; ++v)
      if (*v != -1) ++controls;
    ++v;
  }
  return controls + 2;
}

// ---- printer data and the user's key ----

BYTE* Tab_ReadMyTabPrinterData(HANDLE printer, int which, DWORD* size) {
  if (!printer) return nullptr;
  const LPCWSTR name = ValueName(which);
  return ReadValue(
      [&](BYTE* data, DWORD* bytes) {
        DWORD type = 0, needed = 0;
        const DWORD result =
            GetPrinterDataW(printer, name, &type, data, data ? *bytes : 0, &needed);
        *bytes = needed;
        return result;
      },
      size);
}

BOOL Tab_WriteMyTabPrinterData(const void* context, HANDLE printer, const void* data, DWORD size,
                               int which) {
  if (!data || !size || !printer) return FALSE;
  const LPCWSTR name = ValueName(which);
  auto bytes = static_cast<LPBYTE>(const_cast<void*>(data));
  if (SetPrinterDataW(printer, name, REG_BINARY, bytes, size) == ERROR_SUCCESS) return TRUE;
  if (!context) return FALSE;
  // The session's handle may only use the printer: write again with one
  // that may administer it.
  WCHAR printerName[kNameChars] = {};
  if (!Ui_GetPrinterName(printer, printerName, kNameChars)) return FALSE;
  HANDLE admin = nullptr;
  PRINTER_DEFAULTSW rights = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  if (!OpenPrinterW(printerName, &admin, &rights)) return FALSE;
  const DWORD result = SetPrinterDataW(admin, name, REG_BINARY, bytes, size);
  ClosePrinter(admin);
  return result == ERROR_SUCCESS ? TRUE : FALSE;
}

int Tab_FormatMyTabUserKey(HANDLE printer, LPWSTR path, DWORD capacity) {
  if (!path || capacity == 0) return 0;
  std::u16string key;
  if (!UserKeyPath(printer, nullptr, &key) || key.size() >= capacity) return 0;
  std::memcpy(path, key.c_str(), (key.size() + 1) * sizeof(WCHAR));
  return 1;
}

BYTE* Tab_ReadMyTabUserValue(HANDLE printer, DWORD* size, int which) {
  return ReadUserValue(printer, nullptr, which, size);
}

BOOL Tab_WriteMyTabUserValue(HANDLE printer, const void* data, DWORD size, int which) {
  return WriteUserValue(printer, nullptr, data, size, which);
}

BOOL Tab_ReadMyTabInfo(const void* context, void* buffer, DWORD length) {
  if (!buffer) return FALSE;
  DWORD size = 0;
  BYTE* block = Tab_ReadMyTabUserValue(Ui_GetPrinterHandle(context), &size, TAB_MYTAB_INFO);
  if (!block) return FALSE;
  std::memcpy(buffer, block, size < length ? size : length);
  GlobalFree(block);
  return TRUE;
}

BOOL Tab_WriteMyTabInfo(const void* context, const void* data, DWORD length) {
  if (!data) return FALSE;
  return Tab_WriteMyTabUserValue(Ui_GetPrinterHandle(context), data, length, TAB_MYTAB_INFO);
}

// ---- the sheet's arrangement ----

void Tab_LoadMyTabArrangement(const void* context) {
  Tab_MyTabRecord* record = Tab_GetMyTabRecord(nullptr, context);
  const size_t capacity = Tab_MyTabArrangementCapacity(record);
  if (capacity < 2) return;
  auto* buffer = static_cast<int32_t*>(record->pArrangement);
  Tab_MyTabColumns columns;
  DWORD size = 0;
  BYTE* shared = Tab_GetSharedMyTabArrangement(context, 0, &size);
  const bool fromShared = ParseBlock(shared, size, &columns);
  if (shared) GlobalFree(shared);
  if (fromShared) {
    Tab_WriteMyTabArrangement(columns, buffer, capacity);
    return;
  }
  BYTE* own = Tab_ReadMyTabUserValue(Ui_GetPrinterHandle(context), &size, TAB_MYTAB_DATA);
  const bool fromUser = ParseBlock(own, size, &columns);
  if (own) GlobalFree(own);
  if (fromUser) {
    Tab_WriteMyTabArrangement(columns, buffer, capacity);
    return;
  }
  Tab_LoadMyTabDefaults(context, record);
}

void Tab_SaveMyTabArrangement(const void* context) {
  Tab_MyTabRecord* record = Tab_GetMyTabRecord(nullptr, context);
  const size_t capacity = Tab_MyTabArrangementCapacity(record);
  if (capacity < 2) return;
  const auto* buffer = static_cast<const int32_t*>(record->pArrangement);
  size_t values = 0;
  while (values < capacity && buffer[values] != TAB_MYTAB_END) ++values;
  // A buffer without its closing 0 is not an arrangement: nothing is stored.
  if (values == capacity) return;
  Tab_WriteMyTabUserValue(Ui_GetPrinterHandle(context), buffer,
                          static_cast<DWORD>((values + 1) * sizeof(int32_t)), TAB_MYTAB_DATA);
  Tab_SyncSharedMyTabArrangement(context, FALSE);
}

BYTE* Tab_GetSharedMyTabArrangement(const void* context, int flag, DWORD* size) {
  DMode_DeviceOptionBlock* device = Ui_GetDeviceSettings(context);
  if (!device || !device->MT_MngOpen) return nullptr;
  if (flag == 1) {
    Tab_ApplyMyTabManagement(MutableConfig(), device);
    if (!device->MT_MngShare) {
      Tab_MyTabInfo info = {};
      Tab_ReadMyTabInfo(context, &info, sizeof info);
      device->MT_MngGuide = info.bGuideHidden ? 0 : 1;
    }
    return nullptr;
  }
  if (!device->MT_MngShare) return nullptr;
  return Tab_ReadMyTabPrinterData(Ui_GetPrinterHandle(context), TAB_MYTAB_DATA, size);
}

void Tab_SyncSharedMyTabArrangement(const void* context, BOOL apply) {
  DMode_DeviceOptionBlock* device = Ui_GetDeviceSettings(context);
  if (!device || !device->MT_MngOpen) return;
  if (apply) {
    Tab_ApplyMyTabManagement(MutableConfig(), device);
    if (!device->MT_MngShare) {
      const Tab_MyTabInfo info = {device->MT_MngGuide ? 0u : 1u};
      Tab_WriteMyTabInfo(context, &info, sizeof info);
      return;
    }
  } else if (!device->MT_MngShare) {
    return;
  }
  HANDLE printer = Ui_GetPrinterHandle(context);
  DWORD size = 0;
  BYTE* data = Tab_ReadMyTabUserValue(printer, &size, TAB_MYTAB_DATA);
  Tab_MyTabColumns columns;
  // A value of the user's that is not an arrangement is not handed to
  // every user: the model's defaults are shared instead.
  if (data && !ParseBlock(data, size, &columns)) {
    GlobalFree(data);
    data = nullptr;
  }
  if (!data) data = Tab_LoadMyTabDefaultsForShare(&size);
  if (!data) return;
  Tab_WriteMyTabPrinterData(context, printer, data, size, TAB_MYTAB_DATA);
  GlobalFree(data);
}

void Tab_LoadMyTabDefaults(const void*, Tab_MyTabRecord* record) {
  const size_t capacity = Tab_MyTabArrangementCapacity(record);
  if (capacity < 2) return;
  Tab_MyTabColumns columns;
  if (ReadModelDefaults(&columns, nullptr) != Defaults::kRead) return;
  if (columns.Left.empty() && columns.Right.empty()) return;
  Tab_WriteMyTabArrangement(columns, static_cast<int32_t*>(record->pArrangement), capacity);
}

BYTE* Tab_LoadMyTabDefaultsForShare(DWORD* size) {
  Tab_MyTabColumns columns;
  size_t rows = 0;
  switch (ReadModelDefaults(&columns, &rows)) {
    case Defaults::kNoFile:
      return nullptr;
    case Defaults::kNoSection: {
      const Tab_MyTabEmptyArrangement empty = {TAB_MYTAB_COLUMN_BREAK, TAB_MYTAB_END};
      BYTE* block = NewValueBlock(sizeof empty);
      if (!block) return nullptr;
      std::memcpy(block, &empty, sizeof empty);
      if (size) *size = sizeof empty;
      return block;
    }
    case Defaults::kRead:
      break;
  }
  const size_t values = rows + 2;
  const DWORD bytes = static_cast<DWORD>(values * sizeof(int32_t));
  BYTE* block = NewValueBlock(bytes);
  if (!block) return nullptr;
  if (!columns.Left.empty() || !columns.Right.empty())
    Tab_WriteMyTabArrangement(columns, reinterpret_cast<int32_t*>(block), values);
  if (size) *size = bytes;
  return block;
}

// ---- settings files ----

int Tab_ExportMyTabToIni(HANDLE printer, LPCWSTR printerName, SetFile_Text* text,
                         const DMode_DeviceOptionBlock* device) {
  if (!printer || !printerName || !text || !device) return 0;
  if (!ModelManagesMyTab()) return 1;
  bool ok = true;
  SetNumber(text, kManagementSection, u"Type", kManagementType, &ok);
  for (const SwitchKey& s : kSwitchKeys)
    SetNumber(text, kManagementSection, s.key, device->*s.field ? 1 : 0, &ok);
  DWORD size = 0;
  BYTE* block = device->MT_MngShare ? Tab_ReadMyTabPrinterData(printer, TAB_MYTAB_DATA, &size)
                                    : ReadUserValue(printer, printerName, TAB_MYTAB_DATA, &size);
  Tab_MyTabColumns columns;
  const bool read = ParseBlock(block, size, &columns);
  if (block) GlobalFree(block);
  SetNumber(text, kArrangementSection, kArrangementFlag, read ? 1 : 0, &ok);
  if (read) {
    AddColumn(text, columns.Left, kLeftKey, &ok);
    AddColumn(text, columns.Right, kRightKey, &ok);
  }
  return ok ? 1 : 0;
}

int Tab_ImportMyTabFromIni(HANDLE printer, LPCWSTR printerName, const SetFile_Text* text,
                           DMode_DeviceOptionBlock* device) {
  if (!printer || !printerName || !text || !device) return 0;
  if (!ModelManagesMyTab()) return 1;
  for (const SwitchKey& s : kSwitchKeys)
    if (SetFile_HasValue(text, kManagementSection, s.key)) {
      int32_t value = 0;
      SetFile_GetInt(text, kManagementSection, s.key, &value);
      device->*s.field = value ? 1 : 0;
    }
  const Tab_MyTabInfo info = {device->MT_MngGuide ? 0u : 1u};
  WriteUserValue(printer, printerName, &info, sizeof info, TAB_MYTAB_INFO);
  int32_t flag = 0;
  SetFile_GetInt(text, kArrangementSection, kArrangementFlag, &flag);
  if (!flag) return 1;
  Tab_MyTabColumns columns;
  columns.Left = ReadColumn(kLeftKey, text);
  columns.Right = ReadColumn(kRightKey, text);
  const std::vector<int32_t> values = StoredForm(columns);
  const DWORD bytes = static_cast<DWORD>(values.size() * sizeof(int32_t));
  if (device->MT_MngShare)
    Tab_WriteMyTabPrinterData(nullptr, printer, values.data(), bytes, TAB_MYTAB_DATA);
  else
    WriteUserValue(printer, printerName, values.data(), bytes, TAB_MYTAB_DATA);
  return 1;
}

// ---- the switches ----

void WINAPI Tab_ApplyMyTabManagement(Cfg_DeviceConfig* config,
                                     const DMode_DeviceOptionBlock* device) {
  if (!config || !device) return;
  // The switches are 0 or 1; a level set from one is "on" at most.
  const uint8_t open = device->MT_MngOpen ? 1 : 0;
  const uint8_t edit = device->MT_MngEdit ? 1 : 0;
  if (config->MyTab_Management) {
    if (config->MyTab_Open_Copy == 1) config->MyTab_Open = open;
    if (config->MyTab_Open_User_Copy == 1) config->MyTab_Open_User = open;
    if (config->MyTab_Open_Client_Copy == 1) config->MyTab_Open_Client = open;
  }
  if (device->MT_MngShare) {
    config->MyTab_Open_User = open;
    config->MyTab_Open_Client = open;
    config->MyTab_Edit_User = 0;
    config->MyTab_Edit_Client = 0;
    config->MyTab_Edit = edit;
  } else {
    config->MyTab_Edit = config->MyTab_Edit_User = config->MyTab_Edit_Client = edit;
  }
}
