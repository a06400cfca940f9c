// UTF-16 string routines, wide formatting and code-page conversion.
#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"

namespace {
// Atomic because Plat_SetACP may change it while other threads convert text. CP_ACP, CP_THREAD_ACP
// and CP_OEMCP all resolve to it in IconvName.
std::atomic<UINT> g_acp{1252};
std::mutex g_debugMutex;
std::string g_debugOutput;

void WriteDebugOutput(const std::string& text) {
  std::fprintf(stderr, "%s", text.c_str());
  std::lock_guard lock(g_debugMutex);
  g_debugOutput += text;
}

// Folds only a to z; accented and other letters compare by their own code, whatever the code page.
char16_t FoldW(char16_t c) {
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}
char FoldA(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
}  // namespace

PLATAPI int WINAPI lstrlenW(LPCWSTR s) {
  if (!s) return 0;
  int n = 0;
  while (s[n]) ++n;
  return n;
}

PLATAPI int WINAPI lstrlenA(LPCSTR s) {
  return s ? static_cast<int>(std::strlen(s)) : 0;
}

PLATAPI LPWSTR WINAPI lstrcpyW(LPWSTR dst, LPCWSTR src) {
  if (!dst) return nullptr;
  int i = 0;
  if (src)
    for (; src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

PLATAPI LPWSTR WINAPI lstrcpynW(LPWSTR dst, LPCWSTR src, int max) {
  // `max` counts the terminator: with max 4, "abcdef" becomes "abc". With max 0 or less nothing is
  // written, not even a terminator.
  if (!dst || max <= 0) return dst;
  int i = 0;
  if (src)
    for (; i < max - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

PLATAPI LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int max) {
  if (!dst || max <= 0) return dst;
  int i = 0;
  if (src)
    for (; i < max - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

PLATAPI LPWSTR WINAPI lstrcatW(LPWSTR dst, LPCWSTR src) {
  if (!dst) return nullptr;
  lstrcpyW(dst + lstrlenW(dst), src);
  return dst;
}

PLATAPI int WINAPI lstrcmpW(LPCWSTR a, LPCWSTR b) {
  a = a ? a : u"";
  b = b ? b : u"";
  while (*a && *a == *b) ++a, ++b;
  return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

PLATAPI int WINAPI lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  // The largest size_t stands for no limit; the comparison ends at a difference or at the common
  // terminator.
  return _wcsnicmp(a, b, static_cast<size_t>(-1));
}

PLATAPI int WINAPI lstrcmpiA(LPCSTR a, LPCSTR b) {
  a = a ? a : "";
  b = b ? b : "";
  while (*a && FoldA(*a) == FoldA(*b)) ++a, ++b;
  unsigned char x = static_cast<unsigned char>(FoldA(*a)),
                y = static_cast<unsigned char>(FoldA(*b));
  return x < y ? -1 : (x > y ? 1 : 0);
}

PLATAPI int WINAPI _wcsicmp(LPCWSTR a, LPCWSTR b) {
  return _wcsnicmp(a, b, static_cast<size_t>(-1));
}

PLATAPI int WINAPI _wcsnicmp(LPCWSTR a, LPCWSTR b, size_t n) {
  a = a ? a : u"";
  b = b ? b : u"";
  for (size_t i = 0; i < n; ++i) {
    char16_t x = FoldW(a[i]), y = FoldW(b[i]);
    if (x != y) return x < y ? -1 : 1;
    // Both texts end here, since x equals y; going on would read past the terminators.
    if (!x) break;
  }
  return 0;
}

PLATAPI int WINAPI _wtoi(LPCWSTR s) {
  if (!s) return 0;
  while (*s == u' ' || (*s >= 9 && *s <= 13)) ++s;
  bool negative = false;
  if (*s == u'-' || *s == u'+') negative = (*s++ == u'-');
  int64_t value = 0;
  for (; *s >= u'0' && *s <= u'9'; ++s) {
    value = value * 10 + (*s - u'0');
    // Held at 2^31 on each digit, so a long run of digits cannot overflow 64 bits. That still
    // allows -2147483648, while a positive value is cut to 2147483647 below.
    if (value > 0x80000000LL) value = 0x80000000LL;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int>(value);
}

PLATAPI int WINAPI MulDiv(int number, int numerator, int denominator) {
  // -1 answers both a zero denominator and a result beyond int, so a caller cannot tell these from
  // a true result of -1.
  if (denominator == 0) return -1;
  int64_t product = static_cast<int64_t>(number) * numerator;
  // Rounds half away from zero, as the system does.
  int64_t half = (denominator < 0 ? -static_cast<int64_t>(denominator) : denominator) / 2;
  bool negative = (product < 0) != (denominator < 0);
  int64_t magnitude = (product < 0 ? -product : product);
  int64_t d = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
  // Half is added to the magnitude and the sign put back after: 5 * 1 / 2 gives (5 + 1) / 2 = 3,
  // and -5 * 1 / 2 gives -3.
  int64_t result = (magnitude + half) / d;
  if (negative) result = -result;
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}

// ---- wide formatting ----
namespace {

// Bounded output. Put counts every character but stores only those that leave room for the
// terminator, so `length` is the full length of the text and may exceed the capacity;
// Plat_VFormatW compares the two to see whether the text was cut.
struct Sink {
  LPWSTR dst;
  size_t capacity;
  size_t length = 0;
  void Put(char16_t c) {
    if (dst && length + 1 < capacity) dst[length] = c;
    ++length;
  }
};

void PutPadded(Sink& out, const std::u16string& body, int width, bool left, char16_t pad) {
  int fill = width > static_cast<int>(body.size()) ? width - static_cast<int>(body.size()) : 0;
  // The sign goes before the zeros: -5 at width 4 becomes -005, not 00-5.
  if (!left && pad == u'0' && !body.empty() && body[0] == u'-') {
    out.Put(u'-');
    for (int i = 0; i < fill; ++i) out.Put(u'0');
    for (size_t i = 1; i < body.size(); ++i) out.Put(body[i]);
    return;
  }
  if (!left)
    for (int i = 0; i < fill; ++i) out.Put(pad);
  for (char16_t c : body) out.Put(c);
  if (left)
    for (int i = 0; i < fill; ++i) out.Put(u' ');
}

}  // namespace

// Walks the format once: plain characters go straight to the Sink, and each conversion is read in
// the order flags, width, precision, size, letter. The letter builds `body` from the next
// argument, and PutPadded writes it out at the width.
PLATAPI int Plat_VFormatW(LPWSTR dst, size_t capacity, LPCWSTR format, va_list args) {
  Sink out{dst, capacity};
  if (!format) format = u"";
  for (const char16_t* p = format; *p; ++p) {
    if (*p != u'%') {
      out.Put(*p);
      continue;
    }
    ++p;
    if (*p == u'%') {
      out.Put(u'%');
      continue;
    }
    bool left = false;
    char16_t pad = u' ';
    for (;; ++p) {
      if (*p == u'-') {
        left = true;
      } else if (*p == u'0') {
        pad = u'0';
      } else if (*p == u'+' || *p == u' ' || *p == u'#') {
        // accepted, not used by the driver
      } else {
        break;
      }
    }
    int width = 0;
    if (*p == u'*') {
      width = va_arg(args, int);
      ++p;
    } else {
      while (*p >= u'0' && *p <= u'9') width = width * 10 + (*p++ - u'0');
    }
    int precision = -1;
    if (*p == u'.') {
      ++p;
      precision = 0;
      if (*p == u'*') {
        precision = va_arg(args, int);
        ++p;
      } else {
        while (*p >= u'0' && *p <= u'9') precision = precision * 10 + (*p++ - u'0');
      }
    }
    int size = 0;  // 0 default, 1 'l', 2 'll', -1 'h'
    if (*p == u'l') {
      size = 1;
      ++p;
      if (*p == u'l') {
        size = 2;
        ++p;
      }
    } else if (*p == u'h') {
      size = -1;
      ++p;
    } else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
      size = 2;
      p += 3;
    }
    // The format ends inside a conversion. Leaving here keeps the loop's ++p from stepping over
    // the terminator.
    if (!*p) break;
    std::u16string body;
    switch (*p) {
      case u'd':
      case u'i': {
        // Only ll and I64 read 64 bits. `l` reads an int because long has 32 bits on Windows, and
        // `h` does too because a short is widened to int when passed.
        long long v = size == 2 ? va_arg(args, long long) : va_arg(args, int);
        for (char c : std::to_string(v)) body.push_back(static_cast<char16_t>(c));
        break;
      }
      case u'u':
      case u'x':
      case u'X': {
        unsigned long long v =
            size == 2 ? va_arg(args, unsigned long long) : va_arg(args, unsigned int);
        char buf[32];
        std::snprintf(buf, sizeof buf, *p == u'u' ? "%llu" : (*p == u'x' ? "%llx" : "%llX"), v);
        for (char* c = buf; *c; ++c) body.push_back(static_cast<char16_t>(*c));
        break;
      }
      case u'c': {
        int v = va_arg(args, int);
        body.push_back(static_cast<char16_t>(size == -1 ? static_cast<unsigned char>(v) : v));
        break;
      }
      case u's':
      case u'S': {
        // In wide formatting %s is wide text, %S and %hs are 8-bit text.
        bool narrow = (*p == u'S' && size != 1) || size == -1;
        if (narrow) {
          const char* s = va_arg(args, const char*);
          if (!s) s = "(null)";
          for (int i = 0; s[i] && (precision < 0 || i < precision); ++i)
            body.push_back(static_cast<char16_t>(static_cast<unsigned char>(s[i])));
        } else {
          const char16_t* s = va_arg(args, const char16_t*);
          if (!s) s = u"(null)";
          for (int i = 0; s[i] && (precision < 0 || i < precision); ++i) body.push_back(s[i]);
        }
        pad = u' ';
        break;
      }
      default:
        // An unknown letter is written back after its percent sign, without flags or width: %5q
        // gives %q. The continue skips PutPadded and goes on with the outer loop.
        out.Put(u'%');
        out.Put(*p);
        continue;
    }
    PutPadded(out, body, width, left, pad);
  }
  // Cut text is still terminated, and the answer is the count stored, without the terminator:
  // "abcdef" with capacity 4 leaves "abc" and answers 3.
  if (dst && capacity) dst[out.length < capacity ? out.length : capacity - 1] = 0;
  return static_cast<int>(out.length < capacity ? out.length : (capacity ? capacity - 1 : 0));
}

PLATAPI int Plat_FormatW(LPWSTR dst, size_t capacity, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = Plat_VFormatW(dst, capacity, format, args);
  va_end(args);
  return n;
}

PLATAPI int wsprintfW(LPWSTR dst, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  // The size of dst is not known here: callers need room for up to 1024 characters, terminator
  // included.
  int n = Plat_VFormatW(dst, 1024, format, args);  // the system's limit for this call
  va_end(args);
  return n;
}

// ---- code pages ----
namespace {

const char* IconvName(UINT codePage) {
  if (codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == CP_OEMCP)
    codePage = g_acp.load();
  switch (codePage) {
    case 932:
      return "CP932";
    case 1252:
      return "CP1252";
    case CP_UTF8:
      return "UTF-8";
    case 936:
      return "CP936";
    case 1250:
      return "CP1250";
    case 1251:
      return "CP1251";
    case 437:
      return "CP437";
    default:
      return nullptr;
  }
}

// An iconv descriptor from one encoding to another, in its initial state.
// Descriptors are kept for the thread that opened them, one for each pair:
// opening one loads the converter's module and closing the last one
// unloads it again, which cost many times the conversion of a short text.
// Answers (iconv_t)-1 when the pair cannot be converted.
iconv_t Converter(const char* to, const char* from) {
  // The names are kept as pointers, not copied, so `to` and `from` must outlive the thread's
  // cache; the literals from IconvName and the callers do.
  struct Kept {
    const char* to;
    const char* from;
    iconv_t cd;
  };
  // Closes its descriptors when the thread ends. Callers only borrow a descriptor and must not
  // close it.
  struct Cache {
    std::vector<Kept> kept;
    ~Cache() {
      for (const Kept& k : kept) iconv_close(k.cd);
    }
  };
  // One cache for each thread, as a descriptor carries conversion state and must not be used by
  // two threads at once.
  thread_local Cache cache;
  for (const Kept& k : cache.kept) {
    if (std::strcmp(k.to, to) == 0 && std::strcmp(k.from, from) == 0) {
      // The null arguments reset the state an earlier conversion may have left when it stopped on
      // an error.
      iconv(k.cd, nullptr, nullptr, nullptr, nullptr);
      return k.cd;
    }
  }
  iconv_t cd = iconv_open(to, from);
  if (cd != reinterpret_cast<iconv_t>(-1)) cache.kept.push_back({to, from, cd});
  return cd;
}

// Converts one chunk; returns false on an invalid sequence.
bool ConvertOnce(iconv_t cd, const char*& in, size_t& inLeft, std::string& out) {
  char buffer[256];
  while (inLeft) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    size_t r = iconv(cd, const_cast<char**>(&in), &inLeft, &o, &oLeft);
    // What was converted is kept even on failure, and `in` then stands at the sequence that
    // failed, so the caller can replace it and go on from there.
    out.append(buffer, static_cast<size_t>(o - buffer));
    if (r == static_cast<size_t>(-1)) {
      // E2BIG means that `buffer` is full, not that the input is wrong; the next turn starts it
      // afresh.
      if (errno == E2BIG) continue;
      return false;
    }
  }
  return true;
}

}  // namespace

PLATAPI UINT WINAPI GetACP(void) {
  return g_acp.load();
}
PLATAPI void Plat_SetACP(UINT codePage) {
  g_acp = codePage;
}

PLATAPI BOOL WINAPI IsDBCSLeadByteEx(UINT codePage, BYTE testChar) {
  if (codePage == CP_ACP || codePage == CP_THREAD_ACP) codePage = g_acp.load();
  // A lead byte starts a two-byte character. Code page 932 has a gap, since 0xA0 to 0xDF are not
  // lead bytes: 0x83 answers TRUE, 0xB1 FALSE.
  switch (codePage) {
    case 932:
      return (testChar >= 0x81 && testChar <= 0x9F) || (testChar >= 0xE0 && testChar <= 0xFC);
    case 936:
    case 949:
    case 950:
      return testChar >= 0x81 && testChar <= 0xFE;
  }
  return FALSE;
}

PLATAPI BOOL WINAPI IsDBCSLeadByte(BYTE testChar) {
  return IsDBCSLeadByteEx(g_acp.load(), testChar);
}

PLATAPI int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen,
                                       LPWSTR dst, int dstLen) {
  const char* name = IconvName(codePage);
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!src || srcLen == 0 || dstLen < 0 || (dstLen > 0 && !dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A negative length means up to and including the terminator, which then counts in the result:
  // "abc" with -1 gives 4.
  size_t length = srcLen < 0 ? std::strlen(src) + 1 : static_cast<size_t>(srcLen);
  iconv_t cd = Converter("UTF-16LE", name);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string bytes;
  const char* in = src;
  size_t inLeft = length;
  while (inLeft) {
    if (ConvertOnce(cd, in, inLeft, bytes)) break;
    if (flags & MB_ERR_INVALID_CHARS) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
    // An invalid or cut-off byte becomes the replacement character.
    bytes.push_back(static_cast<char>(0xFD));
    bytes.push_back(static_cast<char>(0xFF));
    // Just one byte is skipped, so the text after it is still decoded: a, 0xFF, b as UTF-8 gives
    // three characters with U+FFFD in the middle. inLeft shrinks each time, so the loop ends.
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  int count = static_cast<int>(bytes.size() / 2);
  // Length 0 asks for the size needed. A short buffer is refused whole: nothing is written and the
  // answer is 0, not a cut text.
  if (dstLen == 0) return count;
  if (count > dstLen) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, bytes.data(), static_cast<size_t>(count) * 2);
  return count;
}

PLATAPI int WINAPI WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcLen, LPSTR dst,
                                       int dstLen, LPCSTR defaultChar, LPBOOL usedDefault) {
  const char* name = IconvName(codePage);
  if (!name || !src || srcLen == 0 || dstLen < 0 || (dstLen > 0 && !dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t length = srcLen < 0 ? static_cast<size_t>(lstrlenW(src)) + 1 : static_cast<size_t>(srcLen);
  iconv_t cd = Converter(name, "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string bytes;
  bool defaulted = false;
  std::string fallback = defaultChar && *defaultChar ? std::string(defaultChar) : std::string("?");
  // One character at a time so that an unmappable one is replaced alone.
  for (size_t i = 0; i < length; ++i) {
    // A high surrogate pairs only with a low one that follows; a lone one
    // is replaced alone and never takes the next character (the
    // terminator, say) with it.
    const bool pair = src[i] >= 0xD800 && src[i] < 0xDC00 && i + 1 < length &&
                      src[i + 1] >= 0xDC00 && src[i + 1] < 0xE000;
    size_t units = pair ? 2 : 1;
    const char* in = reinterpret_cast<const char*>(src + i);
    size_t inLeft = units * 2;
    std::string piece;
    // With code page 1252 the text a, U+3042, b gives a?b and sets `defaulted`. A surrogate pair
    // that cannot be mapped gets one fallback, not two.
    if (!ConvertOnce(cd, in, inLeft, piece)) {
      piece = fallback;
      defaulted = true;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    bytes += piece;
    i += units - 1;
  }
  if (usedDefault) *usedDefault = defaulted ? TRUE : FALSE;
  int count = static_cast<int>(bytes.size());
  if (dstLen == 0) return count;
  if (count > dstLen) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, bytes.data(), bytes.size());
  return count;
}

PLATAPI void WINAPI OutputDebugStringW(LPCWSTR text) {
  WriteDebugOutput(plat::ToU8(plat::View(text)));
}

PLATAPI void WINAPI OutputDebugStringA(LPCSTR text) {
  WriteDebugOutput(plat::ToU8(plat::AnsiToU16(text)));
}

PLATAPI DWORD Plat_GetDebugOutput(char* buffer, DWORD size) {
  std::lock_guard lock(g_debugMutex);
  if (buffer && size > 0) {
    // One byte is left for the terminator, and the answer is the full size in either case: with 10
    // bytes kept, size 4 copies 3 and answers 10. A caller can ask with a null buffer first and
    // then pass the answer plus 1.
    const size_t n = std::min<size_t>(g_debugOutput.size(), size - 1);
    std::memcpy(buffer, g_debugOutput.data(), n);
    buffer[n] = 0;
  }
  return static_cast<DWORD>(g_debugOutput.size());
}

PLATAPI void Plat_ClearDebugOutput(void) {
  std::lock_guard lock(g_debugMutex);
  g_debugOutput.clear();
}

namespace plat {

std::u16string AnsiToU16(const char* text) {
  if (!text || !*text) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  // n counts the terminator, so 1 is empty text and 0 a failure; "abc" gives 4, and the resize
  // below drops the terminator again.
  if (n <= 1) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

std::string U16ToAnsi(std::u16string_view text) {
  // WideCharToMultiByte refuses length 0, so empty text is answered here.
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  // The view's length is passed, so no terminator is counted or needed. A failed conversion gives
  // empty text.
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

}  // namespace plat
