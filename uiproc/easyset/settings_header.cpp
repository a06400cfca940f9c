/*
 * Carries the identity and naming fields of a preset header to and from a settings text, and
 * decides whether a text's model fits a driver. Two tables tie keys to header offsets, and a pair
 * of helpers copies each field through a local buffer. SetFile_ReadHeader and SetFile_WriteHeader
 * are thin entries to one section function that works in both directions. On a read, an empty name
 * or comment can be filled from a shipped name row once the text has been read.
 */
#include "uiproc/easyset/settings_header.h"

#include <cstring>
#include <string>

#include "platform/win_base.h"

namespace {

constexpr LPCWSTR kDriverInfo = u"DriverInfo";
constexpr LPCWSTR kEasySetName = u"EasySetName";
// The ending of a monochrome driver's name, which takes the files of its
// colour model too.
constexpr char16_t kMonoEnding[] = u" Mono";
// Counts the space and the four letters, without the terminator, because it is compared with and
// subtracted from string lengths.
constexpr int kMonoEndingChars = 5;

// A text field of the header, in the order the keys are written. The header
// is packed and may lie at any address, so fields are copied, never
// addressed as text.
struct TextField {
  LPCWSTR section;
  LPCWSTR key;
  size_t offset;
  size_t units;
};
// The width is in UTF-16 units and includes room for the terminator: Name takes 64 bytes, which
// gives 32.
#define HEADER_TEXT(section, key, member)                                                          \
  TextField {                                                                                      \
    section, key, offsetof(SetFile_Header, member), sizeof(SetFile_Header::member) / sizeof(WCHAR) \
  }
// The texts are split into two tables because the numeric key "versionnum" is written between
// them.
const TextField kIdentity[] = {
    HEADER_TEXT(kDriverInfo, u"model", Model),
    HEADER_TEXT(kDriverInfo, u"version", DriverVersion),
};
const TextField kSystem[] = {
    HEADER_TEXT(kDriverInfo, u"system", System),
    HEADER_TEXT(kDriverInfo, u"language", Language),
    HEADER_TEXT(kEasySetName, u"name", Name),
    HEADER_TEXT(kEasySetName, u"comment", Comment),
};
#undef HEADER_TEXT

void WriteText(SetFile_Text* text, const SetFile_Header* header, const TextField& f,
               SetFile_Outcome* o) {
  // The buffer must be longer than the widest field, the 256-unit comment: the zero left after the
  // copied units is what ends a text that fills its field.
  WCHAR value[SETFILE_STRING_BUFFER_CHARS] = {};
  std::memcpy(value, reinterpret_cast<const BYTE*>(header) + f.offset, f.units * sizeof(WCHAR));
  o->Note(SetFile_SetString(text, f.section, f.key, value));
}

void ReadText(SetFile_Text* text, SetFile_Header* header, const TextField& f, SetFile_Outcome* o) {
  if (!SetFile_HasValue(text, f.section, f.key)) return;
  WCHAR value[SETFILE_STRING_BUFFER_CHARS] = {};
  BOOL ok = SetFile_GetString(text, f.section, f.key, value, static_cast<DWORD>(f.units));
  o->Note(ok);
  // The whole field width is copied, so nothing of a longer earlier text stays behind the new one.
  if (ok) std::memcpy(reinterpret_cast<BYTE*>(header) + f.offset, value, f.units * sizeof(WCHAR));
}

// Fills an empty header text from the entry's: true when it did.
bool FillFromEntry(SetFile_Header* header, size_t offset, size_t units, const WCHAR* source,
                   size_t sourceUnits) {
  BYTE* field = reinterpret_cast<BYTE*>(header) + offset;
  WCHAR first;
  std::memcpy(&first, field, sizeof first);
  // Only the header's first unit is tested, not the text, so a name the caller left in the header
  // before the read also blocks the fill.
  if (first != 0 || source[0] == 0) return false;
  std::memset(field, 0, units * sizeof(WCHAR));
  // Stops one unit short of the field's width: a 32-unit name takes at most 31 characters, and the
  // memset above has already supplied the terminator.
  size_t length = 0;
  while (length < sourceUnits && length + 1 < units && source[length]) ++length;
  std::memcpy(field, source, length * sizeof(WCHAR));
  return true;
}

}  // namespace

BOOL SetFile_DriverInfoSection(int direction, SetFile_Text* text, const EasySet_NameRow* entry,
                               SetFile_Header* header, int* fromEntry) {
  if (!text || !header) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SetFile_Outcome o;
  if (direction == SETFILE_WRITE) {
    for (const TextField& f : kIdentity) WriteText(text, header, f, &o);
    DWORD version = header->Version;
    // The casts here and in the read keep the bits, so a version above INT32_MAX travels as a
    // negative number and comes back unchanged.
    o.Note(SetFile_SetInt(text, kDriverInfo, u"versionnum", static_cast<int32_t>(version)));
    for (const TextField& f : kSystem) WriteText(text, header, f, &o);
  } else {
    if (fromEntry) *fromEntry = 0;
    for (const TextField& f : kIdentity) ReadText(text, header, f, &o);
    if (SetFile_HasValue(text, kDriverInfo, u"versionnum")) {
      int32_t version = 0;
      BOOL ok = SetFile_GetInt(text, kDriverInfo, u"versionnum", &version);
      o.Note(ok);
      if (ok) header->Version = static_cast<DWORD>(version);
    }
    for (const TextField& f : kSystem) ReadText(text, header, f, &o);
    if (entry) {
      bool filled = FillFromEntry(header, offsetof(SetFile_Header, Name), 32, entry->Name, 32);
      // The |= makes both calls run; a short-circuiting || would skip the comment whenever the
      // name had been filled.
      filled |= FillFromEntry(header, offsetof(SetFile_Header, Comment), 256, entry->Comment, 256);
      if (filled && fromEntry) *fromEntry = 1;
    }
  }
  return o.Finish();
}

BOOL SetFile_ReadHeader(SetFile_Text* text, const EasySet_NameRow* entry, SetFile_Header* header,
                        int* fromEntry) {
  if (!text || !header) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A settings text has no key for the magic, so it is set here, and it stays set even when the
  // read then fails.
  std::memcpy(header->Magic, SETFILE_HEADER_MAGIC, sizeof header->Magic);
  return SetFile_DriverInfoSection(SETFILE_READ, text, entry, header, fromEntry);
}

BOOL SetFile_WriteHeader(SetFile_Text* text, const SetFile_Header* header) {
  if (!text || !header) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The const can be cast away because the write direction only reads from the header.
  return SetFile_DriverInfoSection(SETFILE_WRITE, text, nullptr,
                                   const_cast<SetFile_Header*>(header), nullptr);
}

BOOL EasySet_IsModelOfDriver(LPCWSTR model, LPCWSTR driverName) {
  if (!model || !driverName) return FALSE;
  const std::u16string driver = driverName;
  const std::u16string file = model;
  // The driver's name must be longer than the ending: a name of just " Mono" would leave an empty
  // prefix, which every model begins with.
  if (driver.size() > static_cast<size_t>(kMonoEndingChars) &&
      driver.compare(driver.size() - kMonoEndingChars, kMonoEndingChars, kMonoEnding) == 0) {
    const std::u16string colour = driver.substr(0, driver.size() - kMonoEndingChars);
    // For the driver "X20 Mono" the prefix is "X20", so the models "X20", "X20 Mono" and "X200"
    // match, while "X2" is too short and does not. The driver "X20" itself takes only "X20".
    return file.compare(0, colour.size(), colour) == 0 ? TRUE : FALSE;
  }
  return file == driver ? TRUE : FALSE;
}
