/*
 * Builds and searches two lists of program names, one from the device description file and one
 * from the user's registry key. Both texts go through Udc_ParseNameList, which takes names one at
 * a time from Udc_SplitNameList. The two halves share one Udc_AppNameList, which owns both row
 * blocks, and Udc_IsGlyphModeApp looks through the file's half first.
 */
#include "uicore/app_name_list.h"

#include <cstring>
#include <string>

#include "common/printer_names.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"

namespace {

constexpr char kSection[] = "ChkPclGlyphMode";
constexpr char kKey[] = "AppFileName";
constexpr WCHAR kUserSubKey[] = u"\\ChkPclGlyphMode";
constexpr DWORD kUserValueBytes = 510;
constexpr DWORD kNameChars = 260;

bool IsBlank(WCHAR c) {
  return c == u' ' || c == u'\t';
}

bool InList(LPCWSTR name, const Udc_AppNameRow* rows, int count) {
  // Null rows match nothing, and a count of -1, the user half before loading, runs no iteration.
  for (int i = 0; rows && i < count; ++i)
    if (lstrcmpiW(name, rows[i].Name) == 0) return true;
  return false;
}

}  // namespace

Udc_AppNameList* Udc_AllocAppNameList(void) {
  auto* list = static_cast<Udc_AppNameList*>(GlobalAlloc(GPTR, sizeof(Udc_AppNameList)));
  if (list) list->UserNameCount = -1;
  return list;
}

void Udc_FreeAppNameList(Udc_AppNameList* list) {
  if (!list) return;
  if (list->FileNames) GlobalFree(list->FileNames);
  if (list->UserNames) GlobalFree(list->UserNames);
  GlobalFree(list);
}

int Udc_SplitNameList(LPCWSTR text, WCHAR (&name)[UDC_APP_LIST_TOKEN_CHARS]) {
  name[0] = 0;
  if (!text || !text[0]) return 0;
  int at = 0;
  while (IsBlank(text[at])) ++at;
  if (!text[at]) return 0;
  size_t used = 0;
  // Characters past the 255th are dropped but still scanned, so the returned count covers the
  // whole name and the next call starts at the right place.
  auto keep = [&](WCHAR c) {
    if (used + 1 < UDC_APP_LIST_TOKEN_CHARS) name[used++] = c;
  };
  if (text[at] == u'"') {
    ++at;
    while (text[at] && text[at] != u'"') keep(text[at++]);
    if (text[at] == u'"') ++at;
    // Whatever stands between the closing quote and the comma belongs to
    // no name.
    while (text[at] && text[at] != u',') ++at;
  } else {
    while (text[at] && text[at] != u',') keep(text[at++]);
    // Blanks before the comma are not part of the name.
    while (used > 0 && IsBlank(name[used - 1])) --used;
  }
  name[used] = 0;
  // For the text "a,b" x,c with its quotes, the name is a,b and the answer is 8: the quoted part,
  // the stray blank and x, and the comma. A leading comma gives an empty name and the answer 1,
  // which keeps the caller's loop going.
  if (text[at] == u',') ++at;
  return at;
}

int Udc_ParseNameList(LPCWSTR text, Udc_AppNameRow** rows) {
  if (!rows) return 0;
  *rows = nullptr;
  if (!text) return 0;
  Udc_AppNameRow kept[UDC_APP_NAMES_MAX] = {};
  int count = 0;
  WCHAR name[UDC_APP_LIST_TOKEN_CHARS];
  for (int consumed; count < UDC_APP_NAMES_MAX && (consumed = Udc_SplitNameList(text, name)) > 0;
       text += consumed) {
    const int length = lstrlenW(name);
    // The loop's own step still moves text forward on continue, so a skipped name costs none of
    // the 50 places.
    if (length < 1 || length >= UDC_APP_NAME_CHARS) continue;
    std::memcpy(kept[count++].Name, name, (length + 1) * sizeof(WCHAR));
  }
  if (count == 0) return 0;
  auto* block = static_cast<Udc_AppNameRow*>(GlobalAlloc(GPTR, count * sizeof(Udc_AppNameRow)));
  // A failed allocation answers 0, so the count never promises rows that are not there.
  if (!block) return 0;
  std::memcpy(block, kept, count * sizeof(Udc_AppNameRow));
  *rows = block;
  return count;
}

Udc_AppNameList* Udc_ReadGlyphModeAppList(Kpd_File* file) {
  Udc_AppNameList* list = Udc_AllocAppNameList();
  if (!list) return nullptr;
  CHAR value[256] = {};
  if (!Cfg_ReadLongValue(file, kSection, kKey, value, sizeof value) || !value[0]) return list;
  WCHAR wide[256] = {};
  if (MultiByteToWideChar(CP_ACP, 0, value, -1, wide, 256) <= 0) return list;
  wide[255] = 0;
  list->FileNameCount = static_cast<uint16_t>(Udc_ParseNameList(wide, &list->FileNames));
  return list;
}

void Udc_LoadUserGlyphModeApps(HANDLE printer, LPCWSTR makerName, Udc_AppNameList* list) {
  if (!list || list->UserNameCount != -1) return;
  // Set before the first step that can fail, so a failure leaves an empty half and is not tried
  // again on the next call.
  list->UserNameCount = 0;
  WCHAR printerName[kNameChars];
  WCHAR driverName[kNameChars];
  std::u16string path;
  if (!printer || !Ui_GetPrinterName(printer, printerName, kNameChars) ||
      !Ui_GetDriverName(printer, driverName, kNameChars) ||
      !Cfg_BuildPrinterKeyPath(makerName, driverName, printerName, &path))
    return;
  path += kUserSubKey;
  HKEY key = nullptr;
  if (Cfg_OpenUserRegKey(FALSE, path.c_str(), &key) != ERROR_SUCCESS) return;
  // One character longer than the 510 bytes asked for and zero-filled, so a value stored without
  // its NUL still ends. A longer value makes the query fail and leaves the half empty.
  WCHAR text[kUserValueBytes / sizeof(WCHAR) + 1] = {};
  DWORD type = 0, bytes = kUserValueBytes;
  LONG result =
      RegQueryValueExW(key, u"AppFileName", nullptr, &type, reinterpret_cast<LPBYTE>(text), &bytes);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ) return;
  list->UserNameCount = static_cast<int16_t>(Udc_ParseNameList(text, &list->UserNames));
}

bool Udc_IsGlyphModeApp(const DMode_DriverDevMode* devmode, const Udc_AppNameList* list) {
  if (!devmode || !list) return false;
  WCHAR name[UDC_APP_NAME_CHARS] = {};
  std::memcpy(name, devmode->oemPrivate.wszAppName, sizeof name);
  name[UDC_APP_NAME_CHARS - 1] = 0;
  if (!name[0]) return false;
  return InList(name, list->FileNames, list->FileNameCount) ||
         InList(name, list->UserNames, list->UserNameCount);
}
