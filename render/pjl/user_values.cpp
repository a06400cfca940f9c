// Placeholder values of who prints and how the printer is to accept the job:
// the driver's job id, secure print and box storage, the authentication user
// and department with their passwords, account and tree-domain values, and
// the answers to a middle server's login form.
//
// Passwords are kept encoded in the private settings; their value functions
// decode them for the placeholder's cipher, which encrypts them again for the
// printer. A password never leaves in clear: a placeholder without a cipher
// drops its line. Middle-server answers are kept encoded with the AES text
// encoding; the header walk names the answer being written through the job
// record's current interim item.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "common/crypt/library_cipher.h"
#include "common/crypt/wiped_buffer.h"
#include "platform/win_base.h"
#include "render/device/render_config.h"
#include "render/device/template_text.h"
#include "render/pjl/placeholder.h"
#include "render/pjl/value_encryption.h"
#include "render/pjl/value_functions.h"

namespace {

constexpr char kPublicUser[] = "Public";

// Turns every CR LF of the value (up to its first zero) into two
// backslashes: a stored line break reaches the printer as "\\".
void LineBreaksToBackslashes(CHAR* value, DWORD maximum) {
  // Stopping one short of maximum keeps the look at value[i + 1] inside the buffer. A lone CR or a
  // lone LF is left as it is.
  for (DWORD i = 0; i + 1 < maximum && value[i]; ++i)
    if (value[i] == '\r' && value[i + 1] == '\n') {
      value[i] = '\\';
      // The extra step moves past the LF just replaced. Two bytes become two, so the length stays
      // the same and nothing has to be moved.
      value[++i] = '\\';
    }
}

HANDLE PrinterOf(Rdr_Pdev* pdev) {
  return static_cast<HANDLE>(pdev->hPrinter);
}

// A stored password: decoded for the placeholder's cipher and written as
// 8-bit text, its line breaks as backslashes.
int PasswordValue(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE cipher, const BYTE* field,
                  size_t size, WORD storedLength, CHAR* value, DWORD maximum) {
  // Nothing is decoded until the form, the pdev and the cipher have all been accepted, so a
  // refused password never appears in clear in memory here.
  if (apiForm || !pdev) return 0;
  if (cipher == PJL_CIPHER_FIELD_NONE) return 0;
  Crypt_WipedBuffer<BYTE> work(field, size, size + 1);
  // storedLength comes from the settings and may exceed the field; it is cut to size so the
  // decoder is never given more bytes than were copied.
  DWORD length = storedLength < size ? storedLength : static_cast<DWORD>(size);
  DWORD clear = Crypt_DecryptSecret(PrinterOf(pdev), work.data(), length, static_cast<DWORD>(size));
  // The buffer is one byte longer than the field for this zero. A decoded length of size or more
  // puts it at work[size], the last byte.
  work[clear < size ? clear : size] = 0;
  int result = Pjl_PutValueText(reinterpret_cast<const char*>(work.data()), utf8, value, maximum);
  // Done on value, after the text has been put there, so the cipher that follows sees the
  // backslashes and not the line break.
  LineBreaksToBackslashes(value, maximum);
  return result;
}

// ---- job, secure print, box, authentication ----

int DriverJobId(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE, CHAR* value, DWORD maximum) {
  if (apiForm || !pdev) return 0;
  return Pjl_PutByteField(pdev->szHostId, sizeof pdev->szHostId, utf8, value, maximum);
}

// A name or id the user typed (UTF-16 in the private settings).
template <auto field>
int WideSetting(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE, CHAR* value, DWORD maximum) {
  if (apiForm || !pdev) return 0;
  // The reference keeps the array type, so std::size counts the characters of the field; a plain
  // auto would decay to a pointer and not compile.
  const auto& text = Pjl_JobSettings(pdev)->*field;
  return Pjl_PutWideField(text, std::size(text), utf8, value, maximum);
}

// A stored password of the private settings with its stored length.
template <auto field, auto length>
int PasswordSetting(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE cipher, CHAR* value,
                    DWORD maximum) {
  // PasswordValue tests pdev too, but too late for this function, which already needs it to reach
  // the settings.
  if (!pdev) return 0;
  const OEMDEV* s = Pjl_JobSettings(pdev);
  const auto& stored = s->*field;
  // sizeof works because stored is a reference to the array. The stored length is only a claim
  // about how much of it is used, and PasswordValue limits it.
  return PasswordValue(pdev, apiForm, utf8, cipher, stored, sizeof stored, s->*length, value,
                       maximum);
}

int PublicUser(Rdr_Pdev*, int apiForm, int utf8, BYTE, CHAR* value, DWORD maximum) {
  // Needs nothing from the job, so unlike its neighbours it also answers for a null pdev.
  if (apiForm) return 0;
  return Pjl_PutValueText(kPublicUser, utf8, value, maximum);
}

int AccessNumber(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE, CHAR* value, DWORD maximum) {
  if (apiForm || !pdev) return 0;
  const OEMDEV* s = Pjl_JobSettings(pdev);
  // The field is handed over with its full size, as it may fill its array without a closing zero;
  // Pjl_PutByteField adds one to its copy.
  return Pjl_PutByteField(s->szAccessNumber, sizeof s->szAccessNumber, utf8, value, maximum);
}

int ServerSetting(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  if (apiForm || !pdev) return 0;
  return Pjl_PutFormattedValue(value, maximum, "%d", Pjl_JobSettings(pdev)->nUserServerSetting);
}

// ---- middle-server answers ----

// The answer the header walk is writing, or null.
const InterimUIAnswer* CurrentAnswer(Rdr_Pdev* pdev) {
  // Covers the null pdev for the Inp functions that start from here, which is why they test only
  // apiForm themselves.
  if (!pdev) return nullptr;
  WORD index = pdev->wInterimItem;
  // The index is unsigned, so this one test keeps it inside Answers.
  if (index >= INTERIM_UI_ANSWERS) return nullptr;
  return &Pjl_GetInterimAnswers(pdev)->Answers[index];
}

// An answer text decoded into a terminated string, wiped when it goes.
struct DecodedText {
  // Holds the encoded field first and the clear text after the constructor, in the same bytes. The
  // spare byte is for the closing zero, as in PasswordValue.
  Crypt_WipedBuffer<char> text;
  DecodedText(Rdr_Pdev* pdev, const BYTE* field, size_t size, WORD storedLength)
      : text(reinterpret_cast<const char*>(field), size, size + 1) {
    DWORD length = storedLength < size ? storedLength : static_cast<DWORD>(size);
    // Decodes in place with the AES text routine, not the one used for the stored passwords; the
    // two encodings cannot be swapped.
    DWORD clear = Crypt_DecryptAesText(PrinterOf(pdev), reinterpret_cast<BYTE*>(text.data()),
                                       length, static_cast<DWORD>(size));
    text[clear < size ? clear : size] = 0;
  }
  const char* c_str() const { return text.data(); }
  // An answer counts as empty when its first decoded byte is zero, whatever length was stored with
  // it.
  bool empty() const { return text[0] == 0; }
  LONG decimal() const { return Rdr_DecimalToInt(text.data()); }
};

// For the short fields that carry their own length. The result is built directly in the caller's
// object, so no second copy of the clear text arises.
DecodedText Decode(Rdr_Pdev* pdev, const InterimUIShortText& field) {
  return DecodedText(pdev, field.Text, sizeof field.Text, field.Length);
}

// Leading blanks, one sign, digits up to the first other character.
long LeadingNumber(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  // Only a single sign is taken: "-12abc" gives -12, while "--5" stops at the second sign and
  // gives 0.
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  long value = 0;
  while (*text >= '0' && *text <= '9' && value < 100000000000L)
    value = value * 10 + (*text++ - '0');
  return negative ? -value : value;
}

int InpControlCount(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  if (apiForm || !pdev) return 0;
  // The stored count is not relied on: a negative one becomes 0, and one above the size of the
  // answer array becomes that size.
  int count = Pjl_GetInterimAnswers(pdev)->nCount;
  if (count < 0) count = 0;
  if (count > INTERIM_UI_ANSWERS - 1) count = INTERIM_UI_ANSWERS;
  return Pjl_PutFormattedValue(value, maximum, "%d", count);
}

int InpControlNumber(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  if (apiForm || !pdev) return 0;
  // The header counts the controls from 1 while the job record counts from 0, so item 0 is written
  // as "1".
  return Pjl_PutFormattedValue(value, maximum, "%d", pdev->wInterimItem + 1);
}

int InpControlId(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE, CHAR* value, DWORD maximum) {
  const InterimUIAnswer* answer = apiForm ? nullptr : CurrentAnswer(pdev);
  if (!answer) return 0;
  return Pjl_PutByteField(answer->szKey, sizeof answer->szKey, utf8, value, maximum);
}

int InpControlType(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  const InterimUIAnswer* answer = apiForm ? nullptr : CurrentAnswer(pdev);
  if (!answer) return 0;
  // Stays null for a type or date form without a word, and the function then returns 0 and writes
  // nothing.
  const char* type = nullptr;
  switch (answer->byType) {
    case INTERIM_TYPE_TEXT:
    case INTERIM_TYPE_NOTE:
    case INTERIM_TYPE_USER_NAME:
    case INTERIM_TYPE_PASSWORD:
      type = "STRING";
      break;
    case INTERIM_TYPE_NUMBER:
      type = "NUMERIC";
      break;
    case INTERIM_TYPE_TOGGLE:
      type = "TOGGLE";
      break;
    case INTERIM_TYPE_DATE_TIME: {
      static const char* const kForms[] = {"DATEANDTIME1", "DATEANDTIME2", "DATEANDTIME3",
                                           "DATEANDTIME4"};
      BYTE form = answer->Value.DateTime.byForm;
      // Forms count from 1, the array from 0: form 3 gives "DATEANDTIME3". The test also keeps 0
      // and anything above 4 from indexing outside it.
      if (form >= 1 && form <= 4) type = kForms[form - 1];
      break;
    }
    case INTERIM_TYPE_LIST:
      type = "STATICSELECT";
      break;
    default:
      break;
  }
  if (!type) return 0;
  return Pjl_PutValueText(type, 0, value, maximum);
}

int InpString(Rdr_Pdev* pdev, int apiForm, int, BYTE cipher, CHAR* value, DWORD maximum) {
  const InterimUIAnswer* answer = apiForm ? nullptr : CurrentAnswer(pdev);
  if (!answer) return 0;
  // A password answer, like every password, leaves encrypted or not at all.
  if (answer->byType == INTERIM_TYPE_PASSWORD && cipher == PJL_CIPHER_FIELD_NONE) return 0;
  const InterimUIText& field = answer->Value.Text;
  // The clear text lives in this object until the function returns, so the pointer from c_str()
  // stays good for the call below.
  DecodedText text(pdev, field.Text, sizeof field.Text, field.Length);
  Pjl_PutValueText(text.c_str(), 0, value, maximum);
  LineBreaksToBackslashes(value, maximum);
  // Applies only to text that goes out as it is. With a cipher the bytes are kept unchanged, since
  // removing some would alter what gets encrypted.
  if (cipher == PJL_CIPHER_FIELD_NONE) Pjl_StripUnsafeBytes(value, strnlen(value, maximum));
  // Once an answer exists the result is 1 even when its text is empty; 0 is kept for a refused or
  // absent answer.
  return 1;
}

int InpNumeric(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  const InterimUIAnswer* answer = apiForm ? nullptr : CurrentAnswer(pdev);
  if (!answer) return 0;
  // The decoded temporary lasts until the end of the whole expression, long enough for
  // LeadingNumber to read it. Text without digits gives 0.
  return Pjl_PutFormattedValue(value, maximum, "%ld",
                               LeadingNumber(Decode(pdev, answer->Value.Number).c_str()));
}

int InpToggle(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  const InterimUIAnswer* answer = apiForm ? nullptr : CurrentAnswer(pdev);
  if (!answer) return 0;
  // A toggle is stored as a number in text form: zero is "false" and every other number "true".
  bool on = Decode(pdev, answer->Value.Number).decimal() != 0;
  return Pjl_PutValueText(on ? "true" : "false", 0, value, maximum);
}

// A part of a date: its decimal value in format, nothing for an empty part.
int DatePart(Rdr_Pdev* pdev, const DecodedText& text, const char* format, CHAR* value,
             DWORD maximum) {
  (void)pdev;
  // An empty part returns 1 with value untouched, so a date without, say, a minute is not turned
  // into "00".
  if (text.empty()) return 1;
  return Pjl_PutFormattedValue(value, maximum, format, static_cast<int>(text.decimal()));
}

// Does not look at the answer's type; it relies on the header walk to ask for date parts only
// while a date answer is current.
const InterimUIDateTime* CurrentDate(Rdr_Pdev* pdev, int apiForm) {
  const InterimUIAnswer* answer = apiForm ? nullptr : CurrentAnswer(pdev);
  return answer ? &answer->Value.DateTime : nullptr;
}

int InpYear(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  const InterimUIDateTime* date = CurrentDate(pdev, apiForm);
  if (!date) return 0;
  // The year keeps its text and length as two separate members, not as the short text record of
  // the other parts, so Decode does not apply.
  DecodedText year(pdev, date->Year, sizeof date->Year, date->YearLength);
  // Four places, filled with zeros: 987 is written as "0987". The other parts use two.
  return DatePart(pdev, year, "%04d", value, maximum);
}

int InpMonth(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  const InterimUIDateTime* date = CurrentDate(pdev, apiForm);
  if (!date) return 0;
  return DatePart(pdev, Decode(pdev, date->Month), "%02d", value, maximum);
}

int InpDay(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  const InterimUIDateTime* date = CurrentDate(pdev, apiForm);
  if (!date) return 0;
  return DatePart(pdev, Decode(pdev, date->Day), "%02d", value, maximum);
}

int InpHour(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  const InterimUIDateTime* date = CurrentDate(pdev, apiForm);
  if (!date) return 0;
  return DatePart(pdev, Decode(pdev, date->Hour), "%02d", value, maximum);
}

int InpMinute(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  const InterimUIDateTime* date = CurrentDate(pdev, apiForm);
  if (!date) return 0;
  return DatePart(pdev, Decode(pdev, date->Minute), "%02d", value, maximum);
}

// The time zone's hours keep their "-" (also "-00" for a zone west of
// Greenwich by less than an hour: the minutes then carry the sign too).
bool IsWestOfGreenwich(const DecodedText& hours) {
  // Looks at the text as well as the number, because the sign of the hours is also needed apart
  // from their value, as InpZoneMinute shows.
  return !hours.empty() && hours.c_str()[0] == '-' && hours.decimal() != 0;
}

int InpZoneHour(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  const InterimUIDateTime* date = CurrentDate(pdev, apiForm);
  if (!date) return 0;
  DecodedText hours = Decode(pdev, date->ZoneHour);
  if (hours.empty()) return 1;
  // "%02d" would count the sign as a place and write -5 as "-5". The sign is therefore written
  // apart and the number read from behind it, so "-05" comes out as "-05".
  if (IsWestOfGreenwich(hours))
    return Pjl_PutFormattedValue(value, maximum, "-%02d",
                                 static_cast<int>(Rdr_DecimalToInt(hours.c_str() + 1)));
  return Pjl_PutFormattedValue(value, maximum, "%02d", static_cast<int>(hours.decimal()));
}

int InpZoneMinute(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  const InterimUIDateTime* date = CurrentDate(pdev, apiForm);
  if (!date) return 0;
  DecodedText minutes = Decode(pdev, date->ZoneMinute);
  if (minutes.empty()) return 1;
  DecodedText hours = Decode(pdev, date->ZoneHour);
  // The sign is taken from the text of the hours, since the number of "-00" has lost it. Hours
  // "-03" with minutes 30 give "-30"; minutes of zero stay "00" without a sign.
  bool west = !hours.empty() && hours.c_str()[0] == '-' && minutes.decimal() != 0;
  return Pjl_PutFormattedValue(value, maximum, west ? "-%02d" : "%02d",
                               static_cast<int>(minutes.decimal()));
}

int InpSelectionId(Rdr_Pdev* pdev, int apiForm, int, BYTE cipher, CHAR* value, DWORD maximum) {
  const InterimUIAnswer* answer = apiForm ? nullptr : CurrentAnswer(pdev);
  if (!answer) return 0;
  const InterimUISelection& field = answer->Value.Selection;
  // Like the year, a selection holds its text and length directly. What is sent is the key of the
  // chosen entry.
  DecodedText key(pdev, field.Key, sizeof field.Key, field.Length);
  Pjl_PutValueText(key.c_str(), 0, value, maximum);
  if (cipher == PJL_CIPHER_FIELD_NONE) Pjl_StripUnsafeBytes(value, strnlen(value, maximum));
  return 1;
}

int InterimScreenId(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  if (apiForm || !pdev) return 0;
  const InterimUI* answers = Pjl_GetInterimAnswers(pdev);
  return Pjl_PutByteField(answers->szSettingId, sizeof answers->szSettingId, 0, value, maximum);
}

// Ends with the null pair, which must stay last. Each PasswordSetting entry names a field together
// with its own length; pairing it with another's length would decode the wrong number of bytes.
const Pjl_ValueEntry kUserValues[] = {
    {"DriverJobId", DriverJobId},
    {"SecurePrintId", WideSetting<&OEMDEV::szSecurePrintID>},
    {"SecPassword", PasswordSetting<&OEMDEV::bySecurePrintPass, &OEMDEV::nSecurePrintPassLen>},
    {"BoxFileName", WideSetting<&OEMDEV::szBoxFileName>},
    {"BoxNum", WideSetting<&OEMDEV::szBoxNumber>},
    {"RecipientUserName", WideSetting<&OEMDEV::szUserName>},
    {"RecipientPassword", PasswordSetting<&OEMDEV::szUserPassword, &OEMDEV::nUserPasswordLen>},
    {"CSE_Password", PasswordSetting<&OEMDEV::byPassCopyPass, &OEMDEV::nPassCopyPassLen>},
    {"PublicUser", PublicUser},
    {"DepartmentName", WideSetting<&OEMDEV::szDeptName>},
    {"DepartmentPassword", PasswordSetting<&OEMDEV::szDeptPassword, &OEMDEV::nDeptPasswordLen>},
    {"AccessNumber", AccessNumber},
    {"EmailAddress", WideSetting<&OEMDEV::szEmailAddress>},
    {"ServerSetting", ServerSetting},
    {"TreeDomainName", WideSetting<&OEMDEV::szTreeDomainName>},
    {"ExpenseCode", WideSetting<&OEMDEV::szExpenseCode>},
    {"ExpenseCodePassword",
     PasswordSetting<&OEMDEV::byExpenseCodePass, &OEMDEV::nExpenseCodePassLen>},
    {"InpControlCount", InpControlCount},
    {"InpControlNumber", InpControlNumber},
    {"InpControlID", InpControlId},
    {"InpControlType", InpControlType},
    {"InpStringValue", InpString},
    {"InpNumericValue", InpNumeric},
    {"InpToggleValue", InpToggle},
    {"InpDateTimeYear", InpYear},
    {"InpDateTimeMonth", InpMonth},
    {"InpDateTimeDay", InpDay},
    {"InpDateTimeHour", InpHour},
    {"InpDateTimeMinute", InpMinute},
    {"InpDateTimeTZHour", InpZoneHour},
    {"InpDateTimeTZMinute", InpZoneMinute},
    {"InpSelectionID", InpSelectionId},
    {"InterimScreenID", InterimScreenId},
    {nullptr, nullptr},
};

}  // namespace

const Pjl_ValueEntry* Pjl_GetUserValueTable(void) {
  return kUserValues;
}

// ---- helpers shared by the value groups ----

int Pjl_PutFormattedValue(CHAR* value, DWORD maximum, const char* format, ...) {
  // Longer results are cut to 63 characters by vsnprintf, not refused. The formats used in these
  // value groups stay far below that; longer text belongs in Pjl_PutValueText.
  char text[64];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return Pjl_PutValueText(text, 0, value, maximum);
}

int Pjl_PutWideField(const WCHAR* field, size_t chars, int utf8, CHAR* value, DWORD maximum) {
  // A field that fills its whole array has no closing zero. Copying it and adding one gives the
  // text function, which is passed no length, a sure end.
  std::vector<WCHAR> text(field, field + chars);
  text.push_back(0);
  return Pjl_PutWideValueText(text.data(), utf8, value, maximum);
}

int Pjl_PutByteField(const CHAR* field, size_t size, int utf8, CHAR* value, DWORD maximum) {
  std::vector<CHAR> text(field, field + size);
  text.push_back(0);
  // Works on the copy, so the stored field keeps its bytes, and only as far as the first zero.
  Pjl_StripUnsafeBytes(text.data(), strnlen(text.data(), size));
  return Pjl_PutValueText(text.data(), utf8, value, maximum);
}

OEMDEV* Pjl_JobSettings(Rdr_Pdev* pdev) {
  // Points into the job's live settings, so a write through it lasts beyond the call; PatternWords
  // depends on this when it updates nStampType.
  return &Rdr_GetSettings(pdev)->DevMode.oemPrivate;
}

bool Pjl_OpenValueJob(Rdr_Pdev* pdev, int apiForm, Pjl_ValueJob* job) {
  if (apiForm || !pdev) return false;
  // The configuration may be null without the job being refused; the rules in stamp_rules.h test
  // it for that reason.
  job->config = Rdr_GetConfig();
  job->s = Pjl_JobSettings(pdev);
  return true;
}

InterimUI* Pjl_GetInterimAnswers(Rdr_Pdev* pdev) {
  // The answers are kept as raw bytes in the job record. The build stops if the record and its
  // storage ever differ in size, which would shift or overrun the data.
  static_assert(sizeof(InterimUI) == sizeof pdev->AuthRecord);
  return reinterpret_cast<InterimUI*>(pdev->AuthRecord);
}

Cfg_CustomPaperData* Pjl_GetCustomPaperList(Rdr_Pdev* pdev) {
  static_assert(sizeof(Cfg_CustomPaperData) == sizeof pdev->CustomPaperData);
  // Same scheme as the interim answers: a typed view of bytes owned by the job record, not a copy,
  // so the caller must neither free it nor use it after pdev is gone.
  return reinterpret_cast<Cfg_CustomPaperData*>(pdev->CustomPaperData);
}
