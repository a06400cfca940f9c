/*
 * Prepares the inputs of a login: it blanks credentials that are not asked for, finds the device's
 * code for a language tag, and turns stored, encoded answers into a list of plain names and
 * values. Building the list decodes a private copy of the record, then converts the answers by
 * type, dates going through the date formatter. The caller owns the finished list and releases it
 * with the matching free function, which the builder also uses when it fails part way. The copy
 * and the list can hold decoded passwords, so both are wiped before their memory is freed.
 */
#include "uiproc/devcomm/login_inputs.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "platform/win_base.h"
#include "uiproc/framework/host_queries.h"

namespace {

// The language codes the device knows, in the order they are matched.
const char* const kLanguageCodes[] = {
    "Ja", "En", "De", "Fr",    "It",    "Nl", "Es", "Da", "Cs", "Pt", "Sv",   "No", "Fi",
    "Hu", "El", "Tr", "Zh_Tw", "Zh_Cn", "Ko", "Ru", "Hr", "Uk", "Ro", "Sl",   "Ar", "Th",
    "Ms", "Pl", "aa", "ab",    "af",    "am", "as", "ay", "az", "ba", "be",   "bg", "bh",
    "bi", "bn", "bo", "br",    "ca",    "co", "cy", "dz", "eo", "et", "eu",   "fa", "fj",
    "fo", "fy", "ga", "gd",    "gl",    "gn", "gu", "ha", "he", "hi", "hy",   "ia", "id",
    "ie", "ik", "is", "iu",    "jw",    "ka", "kk", "kl", "km", "kn", "ks",   "ku", "ky",
    "la", "ln", "lo", "lt",    "lv",    "mg", "mi", "mk", "ml", "mn", "mo",   "mr", "mt",
    "my", "na", "ne", "oc",    "om",    "or", "pa", "ps", "qu", "rm", "rn",   "rw", "sa",
    "sd", "sg", "sh", "si",    "sk",    "sm", "sn", "so", "sq", "sr", "ss",   "st", "su",
    "sw", "ta", "te", "tg",    "ti",    "tk", "tl", "tn", "to", "ts", "tt",   "tw", "ug",
    "ur", "uz", "vi", "vo",    "wo",    "xh", "yi", "yo", "za", "zu", "Other"};
// Catches a code dropped or added by mistake when the table is edited.
static_assert(std::size(kLanguageCodes) == 141);

void Copy(const std::string& text, CHAR* buffer, size_t size) {
  if (!buffer || size == 0) return;
  // Cuts to size - 1 bytes so that the NUL has room.
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

// A stored text of at most capacity bytes as a string.
std::string TextOf(const BYTE* bytes, size_t capacity) {
  const auto* text = reinterpret_cast<const char*>(bytes);
  return std::string(text, strnlen(text, capacity));
}

// Decodes a stored text in place (text, stored length, capacity).
void Decode(HANDLE printer, BYTE* text, WORD length, DWORD capacity) {
  const DWORD decoded = Crypt_DecryptAesText(printer, text, length, capacity);
  // Clears what is left behind the decoded text, so no stored bytes remain there and TextOf finds
  // the end.
  if (decoded < capacity) std::memset(text + decoded, 0, capacity - decoded);
}

// One date field: its text read as a number, printed with at least
// `digits` digits (zeros in front), or nothing when the text is empty (a
// precision of 0 prints no digits for 0).
struct Field {
  long value;
  int digits;
};
Field FieldOf(const std::string& text, int digits) {
  // With 2 digits, "5" prints as "05" and "0" as "00", while an empty text prints nothing.
  return {std::strtol(text.c_str(), nullptr, 10), text.empty() ? 0 : digits};
}

void Wipe(CHAR* text) {
  if (text) Crypt_Wipe(text, std::strlen(text));
}

}  // namespace

void XAPI_ClearCredentials(int userPartNotWanted, int userAuthRequired, int accountTrackRequired,
                           int serverNumberWanted, CHAR* userName, CHAR* userPassword,
                           CHAR* departmentName, CHAR* departmentPassword, WORD* serverNumber) {
  auto clear = [](CHAR* text) {
    if (text) {
      Wipe(text);
      text[0] = 0;
    }
  };
  // Either flag is enough to drop the user part. The department part depends on its own flag
  // alone, so one can be cleared while the other stays.
  if (userPartNotWanted || !userAuthRequired) {
    clear(userName);
    clear(userPassword);
  }
  if (!accountTrackRequired) {
    clear(departmentName);
    clear(departmentPassword);
  }
  if (!serverNumberWanted && serverNumber) *serverNumber = 0;
}

// Writes seven places parted by six commas: year, month, day, hour, minute, zone hours, zone
// minutes. Places a format does not use stay empty, so format 1 may give "2024,03,07,09,05,,".
// Returns the length written, and 0 with an empty buffer for an unknown format.
int XAPI_FormatDateTimeItem(const InterimUIAnswer* item, CHAR* buffer, size_t size) {
  if (!item || !buffer || size == 0) return 0;
  buffer[0] = 0;
  const InterimUIDateValue& date = item->Value.Date;
  const Field year = FieldOf(TextOf(date.byYear, sizeof date.byYear), 4);
  Field f[6];
  for (int i = 0; i < 6; ++i) f[i] = FieldOf(TextOf(date.Fields[i].byText, 17), 2);
  const Field &month = f[0], &day = f[1], &hour = f[2], &minute = f[3];
  Field zoneHours = f[4], zoneMinutes = f[5];
  // The number read from "-0" is 0 and has lost its sign, so the sign is taken from the text.
  const bool zoneTextNegative = date.Fields[4].byText[0] == '-';
  int n = 0;
// Passes the precision before the value, the order in which "%.*d" takes them.
#define D(x) x.digits, static_cast<int>(x.value)
  switch (date.nDateFormat) {
    case 1:
      n = std::snprintf(buffer, size, "%.*d,%.*d,%.*d,%.*d,%.*d,,", D(year), D(month), D(day),
                        D(hour), D(minute));
      break;
    case 2:
      n = std::snprintf(buffer, size, "%.*d,%.*d,%.*d,,,,", D(year), D(month), D(day));
      break;
    case 3:
      n = std::snprintf(buffer, size, ",,,%.*d,%.*d,,", D(hour), D(minute));
      break;
    case 4:
      // The sign of the hours is carried over to the minutes unless those are 0: "-3" and "30"
      // give "-03,-30", "-3" and "0" give "-03,00".
      if (zoneHours.value < 0) {
        zoneHours.value = -zoneHours.value;
        n = std::snprintf(buffer, size,
                          zoneMinutes.value != 0 ? "%.*d,%.*d,%.*d,%.*d,%.*d,-%.*d,-%.*d"
                                                 : "%.*d,%.*d,%.*d,%.*d,%.*d,-%.*d,%.*d",
                          D(year), D(month), D(day), D(hour), D(minute), D(zoneHours),
                          D(zoneMinutes));
      } else {
        // Zero hours cannot show a minus, so it goes on the minutes: "-0" and "30" give "00,-30".
        n = std::snprintf(buffer, size,
                          zoneHours.value == 0 && zoneTextNegative && zoneMinutes.value != 0
                              ? "%.*d,%.*d,%.*d,%.*d,%.*d,%.*d,-%.*d"
                              : "%.*d,%.*d,%.*d,%.*d,%.*d,%.*d,%.*d",
                          D(year), D(month), D(day), D(hour), D(minute), D(zoneHours),
                          D(zoneMinutes));
      }
      break;
    default:
      return 0;
  }
#undef D
  if (n < 0) {
    buffer[0] = 0;
    return 0;
  }
  // snprintf returns the length the whole text would have had; a cut text is reported as the size
  // - 1 characters really stored.
  return static_cast<int>(std::min<size_t>(static_cast<size_t>(n), size - 1));
}

void XAPI_LanguageCodeOf(LPCWSTR tag, CHAR* buffer, size_t size) {
  std::string upper;
  for (; tag && *tag; ++tag)
    upper += static_cast<char>(*tag < 0x80 ? std::toupper(static_cast<int>(*tag)) : '?');
  // These two tags have a hyphen where the table has an underscore, so the search below would miss
  // them.
  if (upper == "ZH-TW") return Copy("Zh_Tw", buffer, size);
  if (upper == "ZH-CN") return Copy("Zh_Cn", buffer, size);
  for (const char* code : kLanguageCodes)
    if (strcasecmp(code, upper.c_str()) == 0) return Copy(code, buffer, size);
  // An unknown tag is passed on in upper case, region included: "en-US" becomes "EN-US".
  Copy(upper, buffer, size);
}

void XAPI_GetLanguageCode(CHAR* buffer, size_t size) {
  XAPI_LanguageCodeOf(Ui_GetLanguageTag(), buffer, size);
}

CHAR* XAPI_DupString(const CHAR* text) {
  if (!text) return nullptr;
  const size_t length = std::strlen(text);
  // GPTR fills the block with zeros, which supplies the NUL that the copy leaves out. The block is
  // to be freed with GlobalFree.
  auto* copy = static_cast<CHAR*>(GlobalAlloc(GPTR, length + 1));
  if (copy) std::memcpy(copy, text, length);
  return copy;
}

void XAPI_FreeLoginItemList(XapiLoginItems* list) {
  if (!list) return;
  auto release = [](CHAR* text) {
    if (!text) return;
    Wipe(text);
    GlobalFree(text);
  };
  release(list->MiddleServerId);
  // Goes through the whole array, not just Count entries. The list starts zeroed, so places not
  // yet filled are null and skipped, which makes a half-built list fine to release.
  for (XapiLoginItem& item : list->Items) {
    release(item.Name);
    for (CHAR* value : item.Values) release(value);
  }
  Crypt_Wipe(list, sizeof *list);
  GlobalFree(list);
}

XapiLoginItems* XAPI_BuildLoginItemList(HANDLE printer, const InterimUIRecord* answers) {
  if (!answers) return nullptr;
  auto* list = static_cast<XapiLoginItems*>(GlobalAlloc(GPTR, sizeof(XapiLoginItems)));
  if (!list) return nullptr;
  // Decoding works in place, so it is done on a copy and the caller's record stays encoded.
  auto copy = std::unique_ptr<InterimUIRecord>(new (std::nothrow) InterimUIRecord(*answers));
  if (!copy) {
    GlobalFree(list);
    return nullptr;
  }
  // Declared after the copy and so destroyed before it: the record is wiped while its memory is
  // still owned, on each return from here on.
  struct WipeCopy {
    InterimUIRecord* r;
    ~WipeCopy() { Crypt_Wipe(r, sizeof *r); }
  } wipe{copy.get()};
  const int count = std::min<int>(copy->nCount, MS_KEPT_ITEMS);
  // Step 3: decode the values in the copy.
  for (int i = 0; i < count; ++i) {
    InterimUIAnswer& a = copy->Answers[i];
    switch (a.nType) {
      case MS_ITEM_TYPE_NUMBER:
      case MS_ITEM_TYPE_CHOICE:
        Decode(printer, a.Value.Number.byText, a.Value.Number.nTextLen, 17);
        break;
      case MS_ITEM_TYPE_DATE_TIME:
        Decode(printer, a.Value.Date.byYear, a.Value.Date.nYearLen, 17);
        // The six fields are decoded whatever the date format, since the formatter reads them
        // before it looks at the format.
        for (InterimUIShortText& f : a.Value.Date.Fields) Decode(printer, f.byText, f.nTextLen, 17);
        break;
      case MS_ITEM_TYPE_LIST:
        Decode(printer, a.Value.List.byKey, a.Value.List.nKeyLen, 33);
        break;
      case MS_ITEM_TYPE_TEXT:
      case MS_ITEM_TYPE_NOTE:
      case MS_ITEM_TYPE_USER_NAME:
      case MS_ITEM_TYPE_PASSWORD:
        Decode(printer, a.Value.Text.byText, a.Value.Text.nTextLen, 401);
        break;
      default:
        break;
    }
  }
  // Step 4.
  const std::string id(copy->szSettingId, strnlen(copy->szSettingId, sizeof copy->szSettingId));
  list->MiddleServerId = XAPI_DupString(id.c_str());
  if (!list->MiddleServerId) {
    XAPI_FreeLoginItemList(list);
    return nullptr;
  }
  const int passed = std::min(count, XAPI_LOGIN_MOST_ITEMS);
  list->Count = static_cast<WORD>(passed);
  // Step 5.
  for (int i = 0; i < passed; ++i) {
    const InterimUIAnswer& a = copy->Answers[i];
    XapiLoginItem& item = list->Items[i];
    const std::string name(a.szKey, strnlen(a.szKey, sizeof a.szKey));
    item.Name = XAPI_DupString(name.c_str());
    if (!item.Name) {
      XAPI_FreeLoginItemList(list);
      return nullptr;
    }
    std::string value;
    bool hasValue = true;
    switch (a.nType) {
      case MS_ITEM_TYPE_NUMBER: {
        char text[32];
        // Normalises the number: "007" becomes "7", and an empty text becomes "0".
        std::snprintf(text, sizeof text, "%ld",
                      std::strtol(TextOf(a.Value.Number.byText, 17).c_str(), nullptr, 10));
        value = text;
        break;
      }
      case MS_ITEM_TYPE_CHOICE:
        value = std::strtol(TextOf(a.Value.Number.byText, 17).c_str(), nullptr, 10) != 0 ? "true"
                                                                                         : "false";
        break;
      case MS_ITEM_TYPE_DATE_TIME: {
        char text[XAPI_DATE_TIME_BYTES] = {};
        // The result is not checked: a date of unknown format goes on as an empty value, not as a
        // failure.
        XAPI_FormatDateTimeItem(&a, text, sizeof text);
        value = text;
        break;
      }
      case MS_ITEM_TYPE_LIST:
        value = TextOf(a.Value.List.byKey, 33);
        break;
      case MS_ITEM_TYPE_TEXT:
      case MS_ITEM_TYPE_NOTE:
      case MS_ITEM_TYPE_USER_NAME:
      case MS_ITEM_TYPE_PASSWORD:
        value = TextOf(a.Value.Text.byText, 401);
        break;
      default:
        // An item of another type keeps its name in the list, with a ValueCount of 0.
        hasValue = false;
        break;
    }
    if (!hasValue) continue;
    item.Values[0] = XAPI_DupString(value.c_str());
    // The string still holds the decoded value, so it is wiped before a failed allocation can
    // leave the function.
    Crypt_Wipe(value.data(), value.size());
    if (!item.Values[0]) {
      XAPI_FreeLoginItemList(list);
      return nullptr;
    }
    item.ValueCount = 1;
  }
  return list;
}
