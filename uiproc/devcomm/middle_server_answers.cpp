/*
 * Turns the items of a middle-server form into a linked list and fills an answers record with
 * their default values, each encoded for the printer handle. Auth_CacheMiddleServerForm runs the
 * whole path: it builds the list, lets Auth_BuildDefaultAnswers fill one answer per node, frees
 * the list and writes the record twice. The nodes hold pointers into the form and own nothing but
 * themselves, so the form has to stay in place until the list is freed. The record can hold
 * default passwords and is wiped before its memory goes.
 */
#include "uiproc/devcomm/middle_server_answers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "common/crypt/cipher.h"
#include "common/kpd_reader.h"

namespace {

constexpr int kDateFields = 7;  // year, month, day, hour, minute, zone hours, zone minutes
// Room for ten digits, a sign and the terminator, so a 32-bit number such as -2147483648 fits
// exactly.
constexpr size_t kDateTextSize = 12;

// The note text is an array inside the item, so its own address serves as the block. The result
// points into the item and must not be freed.
const void* TypeBlock(const MiddleServerFormItem& item) {
  switch (item.nType) {
    case MS_ITEM_TYPE_TEXT:
      return &item.Text;
    case MS_ITEM_TYPE_NUMBER:
      return &item.Number;
    case MS_ITEM_TYPE_CHOICE:
      return &item.Choice;
    case MS_ITEM_TYPE_DATE_TIME:
      return &item.Date;
    case MS_ITEM_TYPE_NOTE:
      return item.szNote;
    case MS_ITEM_TYPE_LIST:
      return &item.List;
    case MS_ITEM_TYPE_USER_NAME:
      return &item.User;
    case MS_ITEM_TYPE_PASSWORD:
      return &item.Password;
    default:
      return nullptr;
  }
}

// A fixed-width text field of the form read as a number.
template <size_t N>
long FieldNumber(const CHAR (&field)[N], bool skipPlus = false) {
  // A field may use its full width without a terminator, so it is copied into a buffer one
  // character longer before strtol reads it. Text that does not start with a number gives 0, which
  // the callers then clamp.
  CHAR text[N + 1];
  Kpd_CopyField(text, field, N);
  const CHAR* start = text;
  if (skipPlus && *start == '+') ++start;
  return std::strtol(start, nullptr, 10);
}

long Clamp(long value, long low, long high) {
  return std::max(low, std::min(value, high));
}

// The seven date and time texts of an item's default: each field within
// its range, the zone minutes as 30 or 0; a negative zone of under an hour
// keeps its sign as "-0" hours. All empty when the item has no default.
void DefaultDateTexts(const MiddleServerFormItem& item, CHAR texts[kDateFields][kDateTextSize]) {
  // The texts are emptied first, so a return for an item without a default leaves seven valid
  // empty strings for FillAnswer to encode.
  for (int i = 0; i < kDateFields; ++i) texts[i][0] = 0;
  if (item.bNoDefault == 1) return;
  const MiddleServerDateBlock& date = item.Date;
  // A field that reads as 0 ends at the low limit of its range: month "00" becomes 1, while hour
  // "00" stays 0.
  const long values[5] = {
      Clamp(date.nYear, 0, 9999),
      Clamp(FieldNumber(date.szMonth), 1, 12),
      Clamp(FieldNumber(date.szDay), 1, 31),
      Clamp(FieldNumber(date.szHour), 0, 23),
      Clamp(FieldNumber(date.szMinute), 0, 59),
  };
  for (int i = 0; i < 5; ++i) std::snprintf(texts[i], kDateTextSize, "%ld", values[i]);
  const long hours = Clamp(FieldNumber(date.szZoneHours, true), -12, 13);
  const long minutes = FieldNumber(date.szZoneMinutes);
  const long magnitude = minutes < 0 ? -minutes : minutes;
  // The number 0 cannot carry a minus, so the sign of a zone such as -0:30 goes into the hours
  // text: hours 0 and minutes -30 give "-0" and "30".
  if (hours == 0 && minutes < 0)
    std::snprintf(texts[5], kDateTextSize, "-0");
  else
    std::snprintf(texts[5], kDateTextSize, "%ld", hours);
  // The sign is dropped here because the hours text carries it. Minutes of 16 to 45 become 30,
  // everything else 0: 45 gives 30, 15 and 50 give 0.
  std::snprintf(texts[6], kDateTextSize, "%d", magnitude >= 16 && magnitude <= 45 ? 30 : 0);
}

template <size_t C>
WORD EncodeShort(HANDLE printer, const CHAR* text, BYTE (&field)[C]) {
  return Auth_EncodeTextField(printer, text, kDateTextSize, kDateTextSize, field, C);
}

// Both keys are copied out at 32 characters and terminated, because the comparison takes strings
// and a key may fill its field.
bool SameKey(const CHAR* a, const CHAR* b) {
  CHAR x[33], y[33];
  Kpd_CopyField(x, a, 32);
  Kpd_CopyField(y, b, 32);
  return Kpd_KeywordEquals(x, y);
}

void FillAnswer(HANDLE printer, const MiddleServerFormItem& item, InterimUIAnswer* answer) {
  // Clearing the answer first gives fields that the item's type does not use a length of 0, and
  // pads the key with zeros. Auth_FindAnswer compares the whole key field and relies on that
  // padding.
  std::memset(answer, 0, sizeof *answer);
  Kpd_CopyField(answer->szKey, item.szKey, sizeof answer->szKey - 1);
  answer->nType = item.nType;
  auto& value = answer->Value;
  CHAR digits[kDateTextSize];
  switch (item.nType) {
    case MS_ITEM_TYPE_TEXT:
      value.Text.nTextLen =
          Auth_EncodeTextField(printer, item.Text.szDefault, sizeof item.Text.szDefault, 256,
                               value.Text.byText, sizeof value.Text.byText);
      break;
    case MS_ITEM_TYPE_USER_NAME:
    case MS_ITEM_TYPE_PASSWORD: {
      const MiddleServerUserBlock& user =
          item.nType == MS_ITEM_TYPE_USER_NAME ? item.User : item.Password;
      value.Text.nTextLen = Auth_EncodeTextField(printer, user.szDefault, sizeof user.szDefault,
                                                 256, value.Text.byText, sizeof value.Text.byText);
      break;
    }
    case MS_ITEM_TYPE_NOTE:
      value.Text.nTextLen = Auth_EncodeTextField(printer, item.szNote, sizeof item.szNote, 256,
                                                 value.Text.byText, sizeof value.Text.byText);
      break;
    case MS_ITEM_TYPE_NUMBER:
      // Numbers are stored as encoded decimal text, not as binary, so that the dialog can put the
      // decoded text straight into an entry.
      std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(item.Number.nDefault));
      value.Number.nTextLen = EncodeShort(printer, digits, value.Number.byText);
      break;
    case MS_ITEM_TYPE_CHOICE:
      std::snprintf(digits, sizeof digits, "%d", item.Choice.nDefault);
      value.Number.nTextLen = EncodeShort(printer, digits, value.Number.byText);
      break;
    case MS_ITEM_TYPE_DATE_TIME: {
      CHAR texts[kDateFields][kDateTextSize];
      DefaultDateTexts(item, texts);
      value.Date.nDateFormat = item.nDateFormat;
      value.Date.nYearLen = EncodeShort(printer, texts[0], value.Date.byYear);
      // The year has a field of its own, so Fields starts at the month: text 1 goes to Fields[0],
      // and the zone hours and minutes, texts 5 and 6, go to Fields[4] and Fields[5].
      for (int i = 1; i < kDateFields; ++i)
        value.Date.Fields[i - 1].nTextLen =
            EncodeShort(printer, texts[i], value.Date.Fields[i - 1].byText);
      break;
    }
    case MS_ITEM_TYPE_LIST: {
      const int count = std::min<int>(item.List.nCount, MS_LIST_ENTRIES);
      for (int i = 0; i < count; ++i) {
        const MiddleServerListEntry& entry = item.List.Entries[i];
        // The first entry with the default key wins. When none matches, bChosen stays 0 and the
        // key empty, which makes the dialog offer an extra entry for no choice.
        if (!SameKey(entry.szKey, item.List.szDefaultKey)) continue;
        value.List.nKeyLen = Auth_EncodeTextField(printer, entry.szKey, sizeof entry.szKey, 31,
                                                  value.List.byKey, sizeof value.List.byKey);
        value.List.bChosen = 1;
        break;
      }
      break;
    }
    default:  // tables and items without a value keep an empty one
      break;
  }
}

}  // namespace

int Auth_BuildItemList(const MiddleServerForm* form, Auth_ItemNode** list) {
  if (!list) return 0;
  *list = nullptr;
  if (!form) return 1;
  // tail is the address of the pointer that the next node goes into, first the caller's own and
  // then each node's pNext. This keeps form order without a special case for the first node.
  Auth_ItemNode** tail = list;
  const int kept = std::min<int>(form->nCount, MS_KEPT_ITEMS);
  for (int i = 0; i < kept; ++i) {
    const MiddleServerFormItem& item = form->Items[i];
    // The parentheses zero the node, so its control ids start at 0 and pNext is null. The list is
    // therefore properly ended after each step and can be freed halfway.
    auto* node = new (std::nothrow) Auth_ItemNode();
    if (!node) {
      Auth_FreeItemList(*list);
      *list = nullptr;
      return 0;
    }
    node->nType = item.nType;
    node->pszLabel = item.szLabel;
    node->pItem = &item;
    node->pBlock = TypeBlock(item);
    *tail = node;
    tail = &node->pNext;
  }
  return 1;
}

void Auth_FreeItemList(Auth_ItemNode* list) {
  while (list) {
    // The next pointer is read before the node is deleted, since it lives inside the node. A null
    // list is accepted.
    Auth_ItemNode* next = list->pNext;
    delete list;
    list = next;
  }
}

// Returns 0 only when the context, its form or its record is missing. Answers beyond the count
// keep what they held, so the caller passes a cleared record.
int Auth_BuildDefaultAnswers(Auth_AnswerContext* context) {
  if (!context || !context->pForm || !context->pAnswers) return 0;
  const MiddleServerForm* form = context->pForm;
  InterimUIRecord* answers = context->pAnswers;
  Kpd_CopyField(answers->szSettingId, form->szSettingId, sizeof answers->szSettingId - 1);
  Kpd_CopyField(answers->szFormId, form->szFormId, sizeof answers->szFormId - 1);
  WORD count = 0;
  for (const Auth_ItemNode* node = context->pList; node && count < MS_KEPT_ITEMS;
       node = node->pNext)
    FillAnswer(context->hPrinter, *node->pItem, &answers->Answers[count++]);
  answers->nCount = count;
  return 1;
}

int Auth_CacheMiddleServerForm(HANDLE printer, LPCWSTR vendor, const MiddleServerForm* form) {
  if (!form) return 0;
  std::unique_ptr<InterimUIRecord> answers(new (std::nothrow) InterimUIRecord());
  Auth_ItemNode* list = nullptr;
  if (!answers || !Auth_BuildItemList(form, &list)) return 0;
  // A form without items leaves nothing to write. The record is still all zero at this point, so
  // returning before the wipe leaves no values behind.
  if (!list) return 1;
  Auth_AnswerContext context = {printer, form, answers.get(), list};
  int result = Auth_BuildDefaultAnswers(&context);
  Auth_FreeItemList(list);
  if (result) {
    // Both are written; either failing fails the whole.
    int failed = Auth_WriteInterimUI(printer, vendor, answers.get());
    // The second write is made even when the first failed, and the results are joined, so a
    // nonzero return from either one gives 0.
    failed |= Auth_WriteInterimUITmp(printer, vendor, answers.get());
    result = failed ? 0 : 1;
  }
  // The encoded defaults may include a password, so the record is wiped here, before the
  // unique_ptr releases it.
  Crypt_Wipe(answers.get(), sizeof *answers);
  return result;
}
