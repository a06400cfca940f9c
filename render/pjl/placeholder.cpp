/*
 * Finds a placeholder in a template line, obtains its value and prepares that value for output.
 * Pjl_ExpandPlaceholder drives the work: it parses the text, lets a value function fill the
 * buffer, and encrypts the result when the cipher field asks for it. Value functions finish
 * through Pjl_PutValueText or Pjl_PutWideValueText, which convert the text and cut it between
 * characters. Lengths are byte counts throughout, because a value that fills its buffer has no NUL
 * behind it.
 */
#include "render/pjl/placeholder.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "platform/win_base.h"
#include "render/device/render_config.h"
#include "render/pjl/value_encryption.h"

namespace {

constexpr char kOpening[] = "%s{";
constexpr size_t kOpeningLength = sizeof kOpening - 1;
// Counts the characters between the two commas, so a sign or blank uses up one of the three.
constexpr int kMaxLengthChars = 3;
constexpr int kWorkChars = 511;
// The names that number the current per-page row.
constexpr char kPerPageIndex[] = "PPSIndex";

bool BeginsNoCase(const char* text, const char* prefix) {
  return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// Leading blanks, one sign, digits up to the first other character.
int32_t ParseLength(const char* begin, const char* end) {
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  // The caller admits at most three characters, so value cannot overflow. A field without digits
  // gives 0.
  bool negative = false;
  if (begin < end && (*begin == '-' || *begin == '+')) negative = *begin++ == '-';
  int32_t value = 0;
  while (begin < end && *begin >= '0' && *begin <= '9') value = value * 10 + (*begin++ - '0');
  return negative ? -value : value;
}

// Two bytes replace two bytes, so count stays valid. The extra step over the second byte keeps
// pairs apart: of three backslashes, the first two become CR LF and the third remains.
void LineBreaksFromBackslashes(CHAR* buffer, DWORD count) {
  for (DWORD i = 0; i + 1 < count; ++i)
    if (buffer[i] == '\\' && buffer[i + 1] == '\\') {
      buffer[i] = '\r';
      buffer[++i] = '\n';
    }
}

// Wide text into code page codePage, cut at maximum bytes between two
// characters. The byte count, or -1 when the conversion fails.
int WideTo(UINT codePage, const WCHAR* text, size_t length, CHAR* buffer, DWORD maximum) {
  if (length == 0) return 0;
  // Three bytes for each UTF-16 unit are enough for UTF-8, since a surrogate pair needs four bytes
  // for its two units. Converting into a work area first allows the cut to fall between
  // characters.
  std::vector<CHAR> work(length * 3 + 1, 0);
  int produced = WideCharToMultiByte(codePage, 0, text, static_cast<int>(length), work.data(),
                                     static_cast<int>(work.size()), nullptr, nullptr);
  if (produced <= 0) return -1;
  const size_t count =
      Pjl_WholeCharacters(codePage, work.data(), static_cast<size_t>(produced), maximum);
  std::memcpy(buffer, work.data(), count);
  return static_cast<int>(count);
}

// Rewrites the first length bytes of value as upper-case hexadecimal text.
// The digit count, or 0 when they do not fit in capacity with a NUL.
DWORD ToHexText(CHAR* value, DWORD length, DWORD capacity) {
  // The sum is formed in 64 bits so that a large length cannot wrap and pass the test. 72 bytes
  // need a capacity of 145.
  if (static_cast<uint64_t>(length) * 2 + 1 > capacity) return 0;
  // The digits need their own buffer: written in place, the pair for byte 0 would overwrite byte 1
  // before it was read.
  std::vector<CHAR> work(capacity, 0);
  static const char kHex[] = "0123456789ABCDEF";
  for (DWORD i = 0; i < length; ++i) {
    BYTE b = static_cast<BYTE>(value[i]);
    work[2 * i] = kHex[b >> 4];
    work[2 * i + 1] = kHex[b & 15];
  }
  std::memcpy(value, work.data(), capacity);
  return length * 2;
}

}  // namespace

int Pjl_ParsePlaceholder(LPCSTR text, Pjl_Placeholder* placeholder) {
  if (!text || !placeholder) return 0;
  *placeholder = {};
  const char* percent = std::strchr(text, '%');
  // Only the first percent sign is examined. If something other than "%s{" starts there, the
  // answer is 2, even when a placeholder follows later in the text.
  if (!percent || std::strncmp(percent, kOpening, kOpeningLength) != 0) return 2;
  const char* form = percent + kOpeningLength;
  placeholder->ApiForm = BeginsNoCase(form, "API") ? 1 : 0;
  const char* open = std::strchr(form, '(');
  const char* close = open ? std::strchr(open + 1, ')') : nullptr;
  if (!close) return 0;
  size_t nameChars = static_cast<size_t>(close - open - 1);
  // Name has one byte more than this limit, which leaves room for the NUL set below.
  if (nameChars > PJL_MAX_NAME_CHARS) return 0;
  std::memcpy(placeholder->Name, open + 1, nameChars);
  placeholder->Name[nameChars] = 0;
  const char* first = std::strchr(close + 1, ',');
  const char* second = first ? std::strchr(first + 1, ',') : nullptr;
  // A field such as "-1" passes with two characters; one of four is a syntax error, not a
  // shortened number.
  if (!second || second - first - 1 > kMaxLengthChars) return 0;
  placeholder->Length = ParseLength(first + 1, second);
  placeholder->Utf8 = BeginsNoCase(second + 1, "UTF8") ? 1 : 0;
  const char* third = std::strchr(second + 1, ',');
  if (!third) return 0;
  const char* cipher = third + 1;
  placeholder->Cipher = BeginsNoCase(cipher, "DES")   ? PJL_CIPHER_FIELD_DES
                        : BeginsNoCase(cipher, "AES") ? PJL_CIPHER_FIELD_AES
                                                      : PJL_CIPHER_FIELD_NONE;
  placeholder->End = std::strchr(cipher, '}');
  return placeholder->End ? 1 : 0;
}

// A name without a value function keeps result 1 and leaves the buffer untouched, so it expands to
// nothing only because the caller cleared the buffer.
int Pjl_ExpandPlaceholder(Rdr_Pdev* pdev, LPCSTR text, CHAR* value, DWORD capacity, DWORD* length,
                          BYTE* cipher) {
  if (!value || capacity == 0) return 0;
  Pjl_Placeholder placeholder;
  int parsed = Pjl_ParsePlaceholder(text, &placeholder);
  if (parsed == 2) {
    value[0] = 0;
    return 1;
  }
  if (parsed == 0) return 0;
  if (cipher) *cipher = placeholder.Cipher;
  if (placeholder.Cipher == PJL_CIPHER_FIELD_DES) placeholder.Length = PJL_CIPHER_FIELD_LENGTH;
  // Unsigned on purpose: a negative length asks for the whole buffer.
  DWORD maximum = static_cast<DWORD>(placeholder.Length) < capacity
                      ? static_cast<DWORD>(placeholder.Length)
                      : capacity;

  int result = 1;
  // Fails without a lookup, so a line with this name is dropped.
  if (std::strcmp(placeholder.Name, "JobNameCustom") == 0) {
    result = 0;
  } else {
    // The exact table goes first; the "PPSIndex" prefix is tried only for a name it does not
    // serve.
    Pjl_ValueFunction function = Pjl_FindValueFunction(placeholder.Name);
    Pjl_IndexedValueFunction indexed = nullptr;
    if (!function && std::strncmp(placeholder.Name, kPerPageIndex, sizeof kPerPageIndex - 1) == 0)
      indexed = Pjl_GetPerPageIndexFunction();
    if (function)
      result =
          function(pdev, placeholder.ApiForm, placeholder.Utf8, placeholder.Cipher, value, maximum);
    else if (indexed)
      result = indexed(pdev, placeholder.Name + sizeof kPerPageIndex - 1, placeholder.ApiForm,
                       placeholder.Utf8, placeholder.Cipher, value, maximum);
  }
  // The bound matters because a value of exactly capacity bytes carries no NUL.
  DWORD count = static_cast<DWORD>(strnlen(value, capacity));

  if (placeholder.Cipher != PJL_CIPHER_FIELD_NONE && result != 0) {
    // A secret leaves encrypted or not at all: a model without a cipher, a
    // missing key or a result too long for the buffer drops the line.
    const Cfg_DeviceConfig* config = Rdr_GetConfig();
    int mode = Pjl_GetEncryptionMode(config);
    Udc_WorkDevMode* settings = pdev ? Rdr_GetSettings(pdev) : nullptr;
    HANDLE printer = pdev ? static_cast<HANDLE>(pdev->hPrinter) : nullptr;
    if (count < capacity) value[count] = 0;
    DWORD encrypted =
        mode == PJL_CIPHER_NONE
            ? 0
            : Pjl_EncryptValueWith(
                  config, printer, settings ? &settings->DevSettings.OptionBlock : nullptr,
                  Rdr_GetDeviceOptionList(), reinterpret_cast<BYTE*>(value), capacity);
    // AES output is turned into hexadecimal text, which doubles its length. If the digits do not
    // fit, ToHexText gives 0 and the value is discarded below.
    if (encrypted != 0 && mode == PJL_CIPHER_AES) encrypted = ToHexText(value, encrypted, capacity);
    if (encrypted == 0) {
      // Clears the whole buffer so that the unencrypted value does not stay behind when the line
      // is dropped.
      std::memset(value, 0, capacity);
      count = 0;
      result = 0;
    } else {
      count = encrypted;
    }
  }
  if (length) *length = count;
  // The NUL goes behind the whole value, never into an encrypted one.
  if (count < capacity) value[count] = 0;
  return result;
}

int Pjl_PutValueText(LPCSTR text, int utf8, CHAR* buffer, DWORD maximum) {
  if (!buffer) return 1;
  if (!text) text = "";
  DWORD count = 0;
  if (utf8) {
    WCHAR wide[kWorkChars + 1] = {};
    // With -1 the NUL is converted as well, and a text too long for the work area makes the call
    // return 0, which leads to the cut below.
    int chars = text[0] ? MultiByteToWideChar(CP_ACP, 0, text, -1, wide, kWorkChars + 1) : 0;
    if (chars <= 0) {
      // A text longer than the work area is cut to it.
      size_t n = strnlen(text, kWorkChars);
      chars = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(n), wide, kWorkChars);
      if (chars < 0) chars = 0;
      wide[chars] = 0;
    }
    int produced = WideTo(CP_UTF8, wide, static_cast<size_t>(lstrlenW(wide)), buffer, maximum);
    count = produced > 0 ? static_cast<DWORD>(produced) : 0;
  } else {
    // Reading one byte past the maximum is enough to tell a longer text from one that just fits,
    // without scanning all of it.
    size_t n = Pjl_WholeCharacters(CP_ACP, text, strnlen(text, maximum + size_t{1}), maximum);
    std::memcpy(buffer, text, n);
    count = static_cast<DWORD>(n);
  }
  if (count > 0 && count < maximum) buffer[count] = 0;
  LineBreaksFromBackslashes(buffer, count);
  return 1;
}

int Pjl_PutWideValueText(LPCWSTR text, int utf8, CHAR* buffer, DWORD maximum) {
  if (!buffer) return 1;
  std::memset(buffer, 0, maximum);
  if (!text || !text[0]) return 1;
  size_t length = static_cast<size_t>(lstrlenW(text));
  // Stripping works in place and text is const, so it is done on a copy.
  std::vector<WCHAR> safe(text, text + length);
  length = Pjl_StripUnsafeWide(safe.data(), length);
  int produced = WideTo(utf8 ? CP_UTF8 : CP_ACP, safe.data(), length, buffer, maximum);
  if (produced < 0) {
    std::memset(buffer, 0, maximum);
    return 0;
  }
  if (static_cast<DWORD>(produced) < maximum) buffer[produced] = 0;
  return 1;
}

// For UTF-8 the cut moves back over continuation bytes: 41 E3 81 82 with a maximum of 3 keeps 1
// byte. Code page 932 is walked from the start instead, because a second byte can look like a
// first one: 41 82 A0 with a maximum of 2 also keeps 1. Other code pages are cut at the maximum.
size_t Pjl_WholeCharacters(UINT codePage, const CHAR* text, size_t length, size_t maximum) {
  if (length <= maximum) return length;
  if (codePage == CP_ACP) codePage = GetACP();
  auto byte = [&](size_t i) { return static_cast<BYTE>(text[i]); };
  if (codePage == CP_UTF8) {
    // Back to the start of the character the cut falls into.
    size_t cut = maximum;
    while (cut > 0 && (byte(cut) & 0xC0) == 0x80) --cut;
    return cut;
  }
  if (codePage == 932) {
    size_t at = 0;
    while (at < maximum) {
      const BYTE lead = byte(at);
      const size_t width = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
      if (at + width > maximum) break;
      at += width;
    }
    return at;
  }
  return maximum;
}

size_t Pjl_StripUnsafeWide(WCHAR* text, size_t length) {
  size_t kept = 0;
  for (size_t i = 0; i < length; ++i)
    if (text[i] >= 0x20 && text[i] != 0x7F && text[i] != u'"') text[kept++] = text[i];
  // The NUL is written only when something was dropped. Otherwise text[length] may lie outside the
  // array, as with the exactly sized copy in Pjl_PutWideValueText.
  if (kept < length) text[kept] = 0;
  return kept;
}

size_t Pjl_StripUnsafeBytes(CHAR* text, size_t length) {
  size_t kept = 0;
  for (size_t i = 0; i < length; ++i) {
    // Compared as an unsigned byte, since with a signed CHAR the bytes from 0x80 up would be
    // negative and be dropped as control characters.
    BYTE c = static_cast<BYTE>(text[i]);
    if (c >= 0x20 && c != 0x7F && c != '"') text[kept++] = text[i];
  }
  if (kept < length) text[kept] = 0;
  return kept;
}
