// The device-font list of QUARTENF: the families of the printer-resident
// faces this library carries, less those that the model file's section
// XLUserDeviceFont switches off.
//
// The faces live in groups of four resources (regular, bold, italic, bold
// italic); the list takes the family name and character set of the first face
// of each group, and the group number is the ordinal the list hands out.
#include <cstdlib>
#include <cstring>

#include "common/kpd_reader.h"
#include "common/section_entries.h"
#include "common/xl_font_api.h"
#include "platform/win_base.h"
#include "platform/win_resource.h"
#include "resources/fonts/xl_font_list.h"

HINSTANCE g_XLFontInstance = nullptr;

namespace {

#pragma pack(push, 1)
struct XLFont_FontEntry {
  WORD Ordinal;                  // k: the family's resources are 4k-3 to 4k
  BYTE Name[XLFONT_NAME_BYTES];  // ANSI (type 258) or UTF-16 (type 259), NUL-filled
  WORD Charset;
};
#pragma pack(pop)
static_assert(sizeof(XLFont_FontEntry) == 68);

// Offsets inside the face resources.
constexpr DWORD kMetricsIfiOffset = 8;     // type 259: offset of the IFIMETRICS block
constexpr DWORD kIfiFamilyNameOffset = 8;  // IFIMETRICS: offset of the family name
constexpr DWORD kIfiCharsetOffset = 44;    // IFIMETRICS: jWinCharSet
constexpr DWORD kIfiMinimumSize = kIfiCharsetOffset + 1;
constexpr DWORD kPrinterMetricsCharset = 19;     // type 258: character set
constexpr DWORD kPrinterMetricsFaceOffset = 39;  // type 258: offset of the face name
// Symbol faces keep their names in the private-use range U+F0xx.
constexpr WCHAR kSymbolNameMask = 0x0FFF;
constexpr size_t kKeyBytes = 32;

XLFont_UserFontRow* g_enableRows = nullptr;
DWORD g_enableCount = 0;
bool g_enableHeld = false;
XLFont_FontEntry* g_fonts = nullptr;
WORD g_fontCount = 0;

void XLFont_FreeFontList() {
  std::free(g_fonts);
  g_fonts = nullptr;
  g_fontCount = 0;
}

Kpd_File* XLFont_OpenKpdFileA(LPCSTR path) {
  return Kpd_OpenFile(path, FALSE);
}

DWORD XLFont_FindSection(Kpd_File* file, LPCSTR name) {
  return Kpd_FindSection(file, name);
}

// The model file's path: this module's folder and QUARTEND.KPD. FALSE when
// the module path is unknown or the result would not fit in 260 characters.
BOOL XLFont_ModelFilePath(CHAR (&path)[KPD_PATH_MAX]) {
  DWORD n = GetModuleFileNameA(g_XLFontInstance, path, KPD_PATH_MAX);
  if (n == 0 || n >= KPD_PATH_MAX) return FALSE;
  DWORD cut = 0;
  for (DWORD i = 0; i < n; ++i)
    if (path[i] == '\\' || path[i] == '/') cut = i + 1;
  const size_t tail = std::strlen(XLFONT_MODEL_FILE_NAME);
  if (cut + tail >= KPD_PATH_MAX) return FALSE;
  std::memcpy(path + cut, XLFONT_MODEL_FILE_NAME, tail + 1);
  return TRUE;
}

BOOL XLFont_LoadUserFontList() {
  if (g_enableHeld) return TRUE;
  CHAR path[KPD_PATH_MAX];
  if (!XLFont_ModelFilePath(path)) return FALSE;
  Kpd_File* file = XLFont_OpenKpdFileA(path);
  if (!file) return FALSE;
  DWORD header = XLFont_FindSection(file, XLFONT_USER_FONT_SECTION);
  if (header == 0) {
    // No section: every family is listed.
    Kpd_CloseFile(file);
    return TRUE;
  }
  Kpd_Descriptor descriptor = {};
  if (!Kpd_ReadDescriptor(file, header + KPD_SECTION_HEADER_SIZE, &descriptor) ||
      !Kpd_CountFits(file, descriptor.Count, sizeof(XLFont_UserFontRow) + sizeof(DWORD))) {
    // A count the file cannot hold is a damaged file, read like a missing one.
    Kpd_CloseFile(file);
    return FALSE;
  }
  const DWORD count = descriptor.Count > 0 ? static_cast<DWORD>(descriptor.Count) : 0;
  auto* rows =
      static_cast<XLFont_UserFontRow*>(std::calloc(count ? count : 1, sizeof(XLFont_UserFontRow)));
  if (!rows) {
    Kpd_CloseFile(file);
    return FALSE;
  }
  for (DWORD i = 0; i < count; ++i) {
    DWORD at = cfg_entries::EntryOffset(file, descriptor, static_cast<int32_t>(i));
    // A row that cannot be read stays empty: it names no family.
    if (at != 0) Kpd_ReadRecord(file, at, &rows[i]);
  }
  Kpd_CloseFile(file);
  g_enableRows = rows;
  g_enableCount = count;
  g_enableHeld = true;
  return TRUE;
}

BOOL XLFont_IsFontEnabled(const void* name, BOOL ansi) {
  if (!name) return FALSE;
  if (!g_enableHeld) return TRUE;
  CHAR key[kKeyBytes + 1] = {};
  if (ansi) {
    lstrcpynA(key, static_cast<LPCSTR>(name), kKeyBytes);
  } else {
    // Cut to what fits in 31 bytes of the ANSI code page (a double-byte code
    // page needs two bytes for some characters).
    auto wide = static_cast<LPCWSTR>(name);
    int chars = lstrlenW(wide);
    if (chars > static_cast<int>(kKeyBytes) - 1) chars = static_cast<int>(kKeyBytes) - 1;
    while (chars > 0 && WideCharToMultiByte(CP_ACP, 0, wide, chars, key,
                                            static_cast<int>(kKeyBytes) - 1, nullptr, nullptr) == 0)
      --chars;
    std::memset(key, 0, sizeof key);
    if (chars > 0)
      WideCharToMultiByte(CP_ACP, 0, wide, chars, key, static_cast<int>(kKeyBytes) - 1, nullptr,
                          nullptr);
  }
  for (DWORD i = 0; i < g_enableCount; ++i) {
    CHAR rowName[sizeof(g_enableRows[i].FamilyName) + 1];
    Kpd_CopyField(rowName, g_enableRows[i].FamilyName, sizeof(g_enableRows[i].FamilyName));
    if (Kpd_KeywordEquals(key, rowName)) return g_enableRows[i].Enabled != 0;
  }
  return TRUE;
}

DWORD ReadU32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Length in units of a NUL-terminated text inside [text, end); -1 when the
// text runs to the end without its NUL.
template <typename Unit>
long BoundedLength(const BYTE* text, const BYTE* end) {
  long n = 0;
  for (const BYTE* p = text; p + sizeof(Unit) <= end; p += sizeof(Unit), ++n) {
    Unit u;
    std::memcpy(&u, p, sizeof u);
    if (u == 0) return n;
  }
  return -1;
}

enum class FaceResult { kListed, kSkipped, kDamaged, kNoMemory };

// Family name and character set of a type-258 face.
FaceResult XLFont_ReadPrinterMetricsFace(const BYTE* data, DWORD size, XLFont_FontEntry& entry) {
  if (size < kPrinterMetricsFaceOffset + 4) return FaceResult::kDamaged;
  DWORD at = ReadU32(data + kPrinterMetricsFaceOffset);
  if (at >= size) return FaceResult::kDamaged;
  long length = BoundedLength<CHAR>(data + at, data + size);
  if (length < 0) return FaceResult::kDamaged;
  if (!XLFont_IsFontEnabled(data + at, TRUE)) return FaceResult::kSkipped;
  std::memcpy(entry.Name, data + at, length < 32 ? static_cast<size_t>(length) : 32);
  entry.Charset = data[kPrinterMetricsCharset];
  return FaceResult::kListed;
}

// Family name and character set of a type-259 face, read from a copy of its
// IFIMETRICS block.
FaceResult XLFont_ReadMetricsFace(const BYTE* data, DWORD size, XLFont_FontEntry& entry) {
  if (size < kMetricsIfiOffset + 4) return FaceResult::kDamaged;
  DWORD ifiAt = ReadU32(data + kMetricsIfiOffset);
  if (ifiAt > size - 4) return FaceResult::kDamaged;
  DWORD ifiSize = ReadU32(data + ifiAt);
  if (ifiSize < kIfiMinimumSize || ifiSize > size - ifiAt) return FaceResult::kDamaged;
  auto* ifi = static_cast<BYTE*>(std::calloc(1, ifiSize));
  if (!ifi) return FaceResult::kNoMemory;
  std::memcpy(ifi, data + ifiAt, ifiSize);

  FaceResult result = FaceResult::kDamaged;
  DWORD nameAt = ReadU32(ifi + kIfiFamilyNameOffset);
  long length = nameAt < ifiSize ? BoundedLength<WCHAR>(ifi + nameAt, ifi + ifiSize) : -1;
  if (length >= 0) {
    const BYTE charset = ifi[kIfiCharsetOffset];
    // At most 31 characters, so the 64-byte name always keeps its NUL.
    WCHAR name[XLFONT_NAME_BYTES / 2] = {};
    const long kept = length < XLFONT_NAME_BYTES / 2 - 1 ? length : XLFONT_NAME_BYTES / 2 - 1;
    std::memcpy(name, ifi + nameAt, static_cast<size_t>(kept) * sizeof(WCHAR));
    if (charset == XLFONT_CHARSET_SYMBOL)
      for (long i = 0; i < kept; ++i) name[i] = static_cast<WCHAR>(name[i] & kSymbolNameMask);
    if (XLFont_IsFontEnabled(name, FALSE)) {
      std::memcpy(entry.Name, name, static_cast<size_t>(kept) * sizeof(WCHAR));
      entry.Charset = charset;
      result = FaceResult::kListed;
    } else {
      result = FaceResult::kSkipped;
    }
  }
  std::free(ifi);
  return result;
}

}  // namespace

void XLFont_FreeLists(void) {
  std::free(g_enableRows);
  g_enableRows = nullptr;
  g_enableCount = 0;
  g_enableHeld = false;
  XLFont_FreeFontList();
}

DLLEXPORT BOOL WINAPI InitXLFontData(DWORD flag) {
  if (!XLFont_LoadUserFontList()) return 0;
  // A second build without TermXLFontData in between replaces the list.
  XLFont_FreeFontList();
  LPCWSTR type = MAKEINTRESOURCEW(flag ? XLFONT_RT_PRINTER_METRICS : XLFONT_RT_METRICS);

  DWORD faces = 0;
  while (faces < 0xFFFF && FindResourceW(g_XLFontInstance, MAKEINTRESOURCEW(faces + 1), type))
    ++faces;
  const DWORD capacity = (faces + XLFONT_FACES_PER_FAMILY - 1) / XLFONT_FACES_PER_FAMILY;
  if (capacity == 0) return 1;
  auto* fonts = static_cast<XLFont_FontEntry*>(std::calloc(capacity, sizeof(XLFont_FontEntry)));
  if (!fonts) return 0;

  WORD count = 0;
  for (DWORD k = 1; k <= capacity; ++k) {
    HRSRC found = FindResourceW(g_XLFontInstance, MAKEINTRESOURCEW(4 * k - 3), type);
    if (!found) break;
    HGLOBAL loaded = LoadResource(g_XLFontInstance, found);
    auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    DWORD size = data ? SizeofResource(g_XLFontInstance, found) : 0;
    XLFont_FontEntry& entry = fonts[count];
    FaceResult result = !data  ? FaceResult::kDamaged
                        : flag ? XLFont_ReadPrinterMetricsFace(data, size, entry)
                               : XLFont_ReadMetricsFace(data, size, entry);
    if (result == FaceResult::kDamaged || result == FaceResult::kNoMemory) {
      std::free(fonts);
      return 0;
    }
    // A family left out still counts: ordinals always name resource groups.
    if (result == FaceResult::kListed) {
      entry.Ordinal = static_cast<WORD>(k);
      ++count;
    }
  }
  g_fonts = fonts;
  g_fontCount = count;
  return 1;
}

DLLEXPORT WORD WINAPI GetXLFontCount(void) {
  return g_fontCount;
}

DLLEXPORT BOOL WINAPI GetXLFontData(WORD index, WORD* ordinal, void* name, WORD length,
                                    WORD* charset) {
  if (index >= g_fontCount) return 0;
  const XLFont_FontEntry& entry = g_fonts[index];
  if (ordinal) *ordinal = entry.Ordinal;
  if (charset) *charset = entry.Charset;
  if (name && length)
    std::memcpy(name, entry.Name, length < XLFONT_NAME_BYTES ? length : XLFONT_NAME_BYTES);
  return 1;
}

DLLEXPORT void WINAPI TermXLFontData(void) {
  XLFont_FreeLists();
}
