/*
 * Works out what a constraint rule compares and whether the comparison holds. A changed control is
 * mapped to an item, option indexes and paper ids are turned into values or size classes, and the
 * truth of the conditions is then combined through the rule's postfix tokens. The pass selectors
 * are shared state: they steer the lookup of the changed item, the skip for fixed settings and the
 * custom paper size test, so they must be set before those calls. Per-page items have no fixed
 * storage and are bound to a row's fields before their settings are read. Most tests answer 0 when
 * an operand is missing, so an unresolved condition does not hold.
 */
#include "uiproc/constraints/rule_operands.h"

#include <cstring>

#include "common/devmode_reset.h"
#include "common/kpd_reader.h"
#include "common/per_page_list.h"
#include "platform/win_user.h"
#include "uiproc/constraints/entry_paper_tests.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/page_paper_rows.h"
#include "uiproc/framework/paper_units.h"

namespace {

// The starting values mean no selection: a device option index below 0 and a per-page column of
// -2. With both unset, the changed item is looked up by control and dialog id.
Cst_PassSelectors g_selectors = {-1, -2, nullptr, nullptr};

// The first row doubles as the fallback for a column id not listed here, so moving another row to
// the top changes what Cst_FindChangedItem returns for such ids.
const Cst_PerPageColumn kPerPageColumns[] = {
    {"PerPageListPrintType", 1},      {"PerPageListTabPaper", 6},
    {"PerPageListPaperSrc", 2},       {"PPSListEntryPaperName", 10},
    {"PerPageListOutPaperSize", 11},  {"PerPageListPaperProfile", 12},
    {"PerPageListFeedDirection", 14}, {"PerPageListStaple", 3},
    {"PerPageListStapleWidth", 15},   {"PerPageListStapleEnd", 4},
    {"PerPageListHolePunch", 5},      {"PerPageListGlossyMode", 13},
    {"PerPageListCaption", 8},        {"PPSListInsertPage", 9},
};

// Fields of a per-page row (1,236 bytes) and of the entry paper row a row
// names (372 bytes).
struct RowField {
  const char* keyword;
  // Byte offset from the start of the per-page row, or from the start of the entry paper row when
  // entryPaper is set.
  uint16_t offset;
  // Handed out as the item's WidthCode; it has to match the field at the offset, because the
  // setting is later read through both.
  int32_t code;
  bool entryPaper;
};
const RowField kRowFields[] = {
    {"PerPageListPrintType", 66, 8, false},       {"PerPageListTabPaper", 90, 8, false},
    {"PerPageListPaperSrc", 70, 8, false},        {"PerPageListFeedDirection", 74, 8, false},
    {"PerPageListStaple", 78, 5, false},          {"PerPageListStapleWidth", 80, 8, false},
    {"PerPageListHolePunch", 84, 5, false},       {"PerPageListStapleEnd", 86, 8, false},
    {"PPSListEntryPaperName", 798, 5, false},     {"PerPageListOutPaperSize", 1056, 5, false},
    {"PerPageListPaperProfile", 1075, 5, false},  {"PerPageListGlossyMode", 1228, 8, false},
    {"PerPageListMediaType", 338, 5, true},       {"PerPageListMediaWeight", 340, 5, true},
    {"PerPageListMediaPrePunched", 344, 4, true},
};
// The same field that the PPSListEntryPaperName row above describes; its id links a per-page row
// to its entry paper row.
constexpr size_t kRowEntryPaperId = 798;
// The offsets above are plain numbers that the compiler can't check against a structure, so a
// change of the row size stops the build here until the table is looked at again.
static_assert(POP_PER_PAGE_ROW_SIZE == 1236);

// Byte offsets of two 32-bit sizes inside a paper option entry. An entry must therefore have at
// least 132 bytes before both can be read.
constexpr size_t kPaperEntryWidth = 124, kPaperEntryLength = 128;

bool ItemIs(const Cst_Item* item, LPCSTR keyword) {
  return item && Cst_ItemFeatureIsA(item, keyword);
}

// Widens the keyword into a zero-filled buffer and compares the whole buffer, padding included.
// The match is thus exact and case-sensitive, and an item's Feature must be zero-filled after its
// text to be found.
int FirstItemNamed(const Cst_Item* items, LPCSTR keyword) {
  WCHAR wide[CST_KEYWORD_CHARS] = {};
  for (size_t i = 0; i < CST_KEYWORD_CHARS && keyword[i]; ++i)
    wide[i] = static_cast<WCHAR>(static_cast<unsigned char>(keyword[i]));
  for (int i = 0; items && !Cst_ItemIsEnd(&items[i]); ++i)
    if (std::memcmp(items[i].Feature, wide, sizeof wide) == 0) return i;
  return CST_NO_ITEM;
}

// The entry whose value id is the paper id, in an item's list.
const BYTE* FindPaperEntry(const Cst_Item* item, int32_t paperId) {
  for (const BYTE* e = item ? item->Options : nullptr; e; e = Cst_NextEntry(e)) {
    const Cst_OptionEntryHead head = Cst_ReadEntryHead(e);
    // An entry with an empty keyword closes the list, even if the walk could go on.
    if (!head.Keyword[0]) break;
    if (head.ValueId == paperId) return e;
  }
  return nullptr;
}

bool IsDocumentPaperItem(const Cst_Item* item) {
  return ItemIs(item, "PaperSize");
}
bool IsOutputPaperItem(const Cst_Item* item) {
  return ItemIs(item, "OutPaperSize");
}

// Maps a rule's paper class option to the numbers ClassOfPaper returns. Other options give -1
// rather than 0, since 0 is the answer for a paper without a class; callers also demand a result
// above 0 before they compare.
int ClassOfValue(int32_t classValue) {
  switch (classValue) {
    case CST_OPTION_USER_PAPER:
      return 1;
    case CST_OPTION_USER_LONG_LENGTH_PAPER:
      return 2;
    case CST_OPTION_USER_LARGE_PAPER:
      return 3;
    default:
      return -1;
  }
}

// The size class of a paper id of the document or output paper: the user
// paper by its user-defined size, a custom paper by its size in the page's
// list; 0 otherwise.
int ClassOfPaper(const void* context, bool output, int32_t paperId, const OEMDEV* settings,
                 int* customPaper) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (paperId == CST_PAPER_USER) {
    if (!settings) return 0;
    const OemDev_Size16 size =
        output ? settings->sizOutUserDefPaperMM : settings->sizInUserDefPaperMM;
    return Ui_ClassifyUserPaperSize(config, size.cx, size.cy);
  }
  if (!Cst_IsCustomPaperId(paperId)) return 0;
  // Set before the list lookup, so the caller learns that the paper is custom even when the page's
  // list lacks it and the class comes out as 0. It is not cleared here; the caller must initialise
  // it.
  if (customPaper) *customPaper = 1;
  const Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return 0;
  const Cfg_PaperListRow* rows = output ? state->pOutPaperList : state->pPaperList;
  const int count = output ? state->nOutPaperListCount : state->nPaperListCount;
  for (int i = 0; rows && i < count; ++i)
    if (rows[i].nPaperId == paperId)
      return Ui_ClassifyUserPaperSize(config, rows[i].nWidth, rows[i].nLength);
  return 0;
}

// The return value is the answer to the test; the last argument receives a status, which TestPlace
// checks before it trusts the answer.
typedef int (*SelectionTest)(HWND, int, int, int*);

int TestPlace(SelectionTest test, HWND dialog, int control, int32_t op, int32_t value,
              int* noEntry) {
  // Starts at a value that is neither 0 nor 1, so a test that leaves the status untouched counts
  // as not answered.
  int out = 2;
  const int answer = test(dialog, control, value, &out);
  // Status 1 is reported through noEntry and gives 0 for both operators. Without this early
  // return, a not-equal condition would hold for a place that has no entry.
  if (out == 1) {
    if (noEntry) *noEntry = 1;
    return 0;
  }
  if (out != 0) return 0;
  return op == CST_OP_NOT_EQUAL ? !answer : answer != 0;
}

// Runs one test at three controls and returns a bit for each place where the condition holds. If
// it holds at 3014 and 3023 but not at 3020, the result is 1 | 8 = 9. Cst_EvalPerPlace walks bits
// of this form.
int Places(SelectionTest test, HWND dialog, int32_t op, int32_t value, int* noEntry) {
  // TestPlace treats every operator except not-equal as equal, so ordering operators have to be
  // turned away here.
  if (op != CST_OP_EQUAL && op != CST_OP_NOT_EQUAL) return 0;
  static const struct {
    int control;
    int bit;
  } places[] = {{3014, 1}, {3020, 4}, {3023, 8}};
  int bits = 0;
  for (const auto& p : places)
    if (TestPlace(test, dialog, p.control, op, value, noEntry)) bits |= p.bit;
  return bits;
}

}  // namespace

// The structure is copied but what its pointers refer to is not, so the settings and the fixed
// settings must stay alive until other selectors are set.
void Cst_SetPassSelectors(const Cst_PassSelectors& selectors) {
  g_selectors = selectors;
}

const Cst_PassSelectors& Cst_GetPassSelectors(void) {
  return g_selectors;
}

const Cst_PerPageColumn* Cst_GetPerPageColumns(size_t* count) {
  if (count) *count = sizeof kPerPageColumns / sizeof kPerPageColumns[0];
  return kPerPageColumns;
}

// Chooses among three lookups. A device option alone is resolved through its keyword, a per-page
// column alone through the column table, and with neither or both set the control id and dialog id
// decide.
int Cst_FindChangedItem(HWND dialog, int32_t controlId) {
  const Cst_Item* items = Cst_GetItems();
  if (!items) return CST_NO_ITEM;
  const bool deviceOption = g_selectors.DeviceOptionIndex >= 0;
  const bool column = g_selectors.PerPageColumn != -2;
  if (deviceOption && !column) {
    const Cfg_DeviceOptionRow* options = Ui_GetDeviceOptionList();
    if (!options || !options[0].Keyword[0]) return CST_NO_ITEM;
    // The first row stands in when no row carries the selected index; the check above has made
    // sure that it exists.
    const Cfg_DeviceOptionRow* row = &options[0];
    for (const Cfg_DeviceOptionRow* r = options; r->Keyword[0]; ++r)
      if (r->Index == g_selectors.DeviceOptionIndex) {
        row = r;
        break;
      }
    // One byte longer than the keyword field, so a keyword that fills the field still ends in a
    // zero.
    CHAR name[CST_KEYWORD_BYTES + 1] = {};
    std::memcpy(name, row->Keyword, CST_KEYWORD_BYTES);
    return FirstItemNamed(items, name);
  }
  if (!deviceOption && column) {
    const Cst_PerPageColumn* row = &kPerPageColumns[0];
    for (const Cst_PerPageColumn& c : kPerPageColumns)
      if (c.ColumnId == g_selectors.PerPageColumn) {
        row = &c;
        break;
      }
    return FirstItemNamed(items, row->Keyword);
  }
  const int32_t dialogId = static_cast<int32_t>(GetWindowLongW(dialog, GWL_ID));
  for (int i = 0; !Cst_ItemIsEnd(&items[i]); ++i) {
    if (items[i].ControlId != controlId) continue;
    // The dialog id list ends at its first 0 or after CST_ID_SLOTS entries. The same control id
    // can occur in several dialogs, so a matching control alone is not enough.
    for (size_t d = 0; d < CST_ID_SLOTS && items[i].DialogIds[d]; ++d)
      if (items[i].DialogIds[d] == dialogId) return i;
  }
  return CST_NO_ITEM;
}

// Also true for a different option button of the same feature and device option: such buttons are
// separate items that set one feature, so a change of one counts as a change of the target.
bool Cst_IsRuleTargetControl(const Cst_Item* items, int changedItem, int32_t target) {
  if (!items || target < 0 || changedItem < 0 || changedItem == CST_NO_ITEM) return false;
  if (changedItem == target) return true;
  const Cst_Item& changed = items[changedItem];
  const Cst_Item& first = items[target];
  return changed.Kind == CST_KIND_OPTION_BUTTON && first.Kind == CST_KIND_OPTION_BUTTON &&
         changed.DeviceOption == first.DeviceOption && Cst_ItemFeatureIs(&changed, first.Feature);
}

int Cst_FindItemByName(LPCWSTR feature) {
  const Cst_Item* items = Cst_GetItems();
  if (!items || !feature) return CST_NO_ITEM;
  for (int i = 0; !Cst_ItemIsEnd(&items[i]); ++i)
    if (Cst_ItemFeatureIs(&items[i], feature)) return i;
  return CST_NO_ITEM;
}

// Turns an option index from a rule into the value a setting is compared with. The special indexes
// are handled before the list is looked at, so they give a result even for an item without
// options.
int32_t Cst_GetOptionValue(const Cst_Item* item, int32_t optionIndex) {
  if (!item) return CST_VALUE_NO_LIST;
  // A number edit has no list to index; the rule's number is itself the value.
  if (item->Kind == CST_KIND_NUMBER_EDIT) return optionIndex;
  switch (optionIndex) {
    case CST_OPTION_EMPTY:
    case CST_OPTION_USER_PAPER:
    case CST_OPTION_USER_LONG_LENGTH_PAPER:
    case CST_OPTION_USER_LARGE_PAPER:
      return CST_VALUE_USER_CLASS;
    case CST_OPTION_DEFAULT_PAPER:
      // The cast keeps the low 16 bits as a signed number, so an id of 40000 would come back as
      // -25536.
      return static_cast<int16_t>(DMode_DefaultOemDev.nPaperSize);
    default:
      break;
  }
  if (!item->Options) return CST_VALUE_NO_LIST;
  // Indexes past the list's end name no option.
  if (optionIndex < 0 || static_cast<size_t>(optionIndex) >= Cst_CountEntries(item->Options))
    return CST_OPTION_UNKNOWN;
  // Uses the first entry's size as the stride for the whole list, which requires records of equal
  // size. With 132-byte records, index 3 is read at byte 396.
  const uint32_t size = Cst_ReadEntryHead(item->Options).RecordSize;
  return Cst_ReadEntryHead(item->Options + static_cast<size_t>(optionIndex) * size).ValueId;
}

// The setting is the left operand: setting 5 against rule value 3 holds for greater and fails for
// less.
int Cst_CompareValues(int32_t setting, int32_t ruleValue, int32_t op) {
  switch (op) {
    case CST_OP_EQUAL:
      return setting == ruleValue;
    case CST_OP_NOT_EQUAL:
      return setting != ruleValue;
    case CST_OP_LESS:
      return setting < ruleValue;
    case CST_OP_GREATER:
      return setting > ruleValue;
    case CST_OP_LESS_EQUAL:
    case CST_OP_LESS_EQUAL_2:
      return setting <= ruleValue;
    case CST_OP_GREATER_EQUAL:
    case CST_OP_GREATER_EQUAL_2:
      return setting >= ruleValue;
    default:
      return 0;  // 1007, 1008 and unknown operators never hold
  }
}

int Cst_CompareSettingValue(int conditionNumber, const Cst_RuleRecord* rule, const void* setting,
                            int32_t ruleValue, const Cst_Item* item) {
  if (!rule) return 0;
  // A dependent rule whose first name block names a fixed setting does not hold, whatever the
  // setting's value. The name is narrowed for that lookup, with non-ASCII characters replaced by a
  // question mark.
  if (rule->Kind == CST_RULE_KIND_DEPENDENT && g_selectors.FixedSettings) {
    CHAR feature[CST_KEYWORD_CHARS + 1] = {};
    for (size_t i = 0; i < CST_KEYWORD_CHARS && rule->First.Feature[i]; ++i)
      feature[i] = rule->First.Feature[i] < 0x80 ? static_cast<CHAR>(rule->First.Feature[i]) : '?';
    if (Cfg_FixSettingHasItem(g_selectors.FixedSettings, feature)) return 0;
  }
  if (!setting) return 0;
  const Cst_RuleNameBlock* conditions = Cst_RuleConditions(rule);
  // The number indexes the rule's condition array, so it is checked before the operator is read
  // from there.
  if (!conditions || conditionNumber < 0 || conditionNumber >= rule->ConditionCount) return 0;
  return Cst_CompareValues(Cst_ReadItemValue(setting, item), ruleValue,
                           conditions[conditionNumber].Operator);
}

// Runs the tokens on a small stack: a condition number pushes its truth, an operator replaces the
// top two values with one. For 0 1 AND 2 OR END with truths 1, 0, 1, the AND leaves 0, then 0 OR 1
// leaves 1. The truths array needs an element for every condition of the rule. Tokens that run out
// without an end give 0.
int Cst_EvalPostfix(const Cst_RuleRecord* rule, const int* truths) {
  const int32_t* tokens = rule ? Cst_RuleValues(rule) : nullptr;
  if (!tokens || !truths) return 0;
  int stack[CST_POSTFIX_STACK];
  int depth = 0;
  for (int32_t t = 0; t < rule->ValueCount; ++t) {
    const int32_t token = tokens[t];
    if (token == CST_TOKEN_END) return depth > 0 ? stack[depth - 1] : 0;
    if (token == CST_TOKEN_AND || token == CST_TOKEN_OR) {
      // A malformed expression (too few values) holds nothing.
      if (depth < 2) return 0;
      const int b = stack[--depth];
      const int a = stack[--depth];
      stack[depth++] = token == CST_TOKEN_AND ? (a && b) : (a || b);
      continue;
    }
    // Checked after the end and operator tokens, so what is left must be a condition number; it is
    // bounded before it indexes truths, and the stack is checked for room before the push.
    if (token < 0 || token >= rule->ConditionCount || depth == CST_POSTFIX_STACK) return 0;
    stack[depth++] = truths[token] ? 1 : 0;
  }
  return 0;
}

// Evaluates the rule once per place, so that masked conditions must be met together at one place.
// With A AND B, A holding at bit 1 and B at bit 4, each pass sees one true and one false, and the
// rule does not hold. Unmasked conditions keep the truth the caller put in. The masked elements of
// truths are overwritten and keep the values of the last pass.
int Cst_EvalPerPlace(const Cst_RuleRecord* rule, int* truths, const int* conditionMask,
                     const int* conditionBits, int conditionCount) {
  if (!rule || !truths || !conditionMask || !conditionBits) return 0;
  int result = 0;
  for (const int bit : {1, 2, 4, 8, 128}) {
    bool anyTrue = false;
    for (int c = 0; c < conditionCount; ++c) {
      if (!conditionMask[c]) continue;
      truths[c] = (conditionBits[c] & bit) != 0;
      anyTrue = anyTrue || truths[c];
    }
    // A place where no masked condition holds is skipped, even if the unmasked truths alone would
    // satisfy an OR.
    if (!anyTrue) continue;
    result = Cst_EvalPostfix(rule, truths);
    if (result) return result;
  }
  return result;
}

int Cst_TestEntryMediaType(HWND dialog, int control, int32_t op, int32_t value, int* noEntry) {
  return TestPlace(Pop_SelectionMediaTypeIs, dialog, control, op, value, noEntry);
}
int Cst_TestEntryMediaWeight(HWND dialog, int control, int32_t op, int32_t value, int* noEntry) {
  return TestPlace(Pop_SelectionMediaWeightIs, dialog, control, op, value, noEntry);
}
int Cst_TestEntryPrePunched(HWND dialog, int control, int32_t op, int32_t value, int* noEntry) {
  return TestPlace(Pop_SelectionPrePunchedIs, dialog, control, op, value, noEntry);
}
int Cst_EntryMediaTypePlaces(HWND dialog, int32_t op, int32_t value, int* noEntry) {
  return Places(Pop_SelectionMediaTypeIs, dialog, op, value, noEntry);
}
int Cst_EntryMediaWeightPlaces(HWND dialog, int32_t op, int32_t value, int* noEntry) {
  return Places(Pop_SelectionMediaWeightIs, dialog, op, value, noEntry);
}
int Cst_EntryPrePunchedPlaces(HWND dialog, int32_t op, int32_t value, int* noEntry) {
  return Places(Pop_SelectionPrePunchedIs, dialog, op, value, noEntry);
}

bool Cst_IsCustomPaperId(int32_t paperId) {
  return (paperId >= CST_PAPER_CUSTOM_FIRST && paperId <= CST_PAPER_CUSTOM_LAST) ||
         (paperId & CST_PAPER_FORM_BIT) != 0;
}

// Compares a width or length rule with the size of the chosen custom paper, taken from its entry
// in the paper item's option list. Items other than the four size features give 0, as does a paper
// that isn't custom.
int Cst_CompareCustomPaperSize(const Cst_Item* item, int32_t ruleValue, int32_t op) {
  const bool width = ItemIs(item, "UserPaper_Width") || ItemIs(item, "OutUserPaper_Width");
  const bool output = ItemIs(item, "OutUserPaper_Width") || ItemIs(item, "OutUserPaper_Length");
  if (!width && !output && !ItemIs(item, "UserPaper_Length")) return 0;
  const Cst_Item* items = Cst_GetItems();
  const int32_t index =
      Cst_KnownItemIndex(output ? CST_KNOWN_OUT_PAPER_SIZE : CST_KNOWN_PAPER_SIZE);
  const OEMDEV* s = g_selectors.Settings;
  if (!items || index < 0 || !s) return 0;
  const int32_t paperId = output ? s->nOutPaperSize : s->nPaperSize;
  if (!Cst_IsCustomPaperId(paperId)) return 0;
  const BYTE* entry = FindPaperEntry(&items[index], paperId);
  // Shorter records don't carry the two sizes; reading them would run into the next entry or past
  // the list.
  if (!entry || Cst_ReadEntryHead(entry).RecordSize < kPaperEntryLength + 4) return 0;
  int32_t size = 0;
  std::memcpy(&size, entry + (width ? kPaperEntryWidth : kPaperEntryLength), sizeof size);
  // A size of 0 counts as unknown. Without this, a condition such as less than 100 would hold for
  // it.
  if (size == 0) return 0;
  return Cst_CompareValues(size, ruleValue, op);
}

// Lets two different paper ids count as alike when both are user-defined or custom, but only for
// the document and output paper items.
int Cst_AreUserPaperValues(const Cst_Item* item, int32_t a, int32_t b) {
  if (!IsDocumentPaperItem(item) && !IsOutputPaperItem(item)) return 0;
  auto user = [](int32_t id) { return id == CST_PAPER_USER || Cst_IsCustomPaperId(id); };
  return user(a) && user(b);
}

int Cst_IsUserPaperClass(const void* context, LPCWSTR feature, int32_t classValue,
                         const OEMDEV* settings, int* customPaper) {
  if (!feature || !settings) return 0;
  CHAR narrow[CST_KEYWORD_CHARS + 1] = {};
  for (size_t i = 0; i < CST_KEYWORD_CHARS && feature[i]; ++i)
    narrow[i] = feature[i] < 0x80 ? static_cast<CHAR>(feature[i]) : '?';
  const bool output = Kpd_KeywordEquals(narrow, "OutPaperSize");
  if (!output && !Kpd_KeywordEquals(narrow, "PaperSize")) return 0;
  const int wanted = ClassOfValue(classValue);
  const int32_t paperId = output ? settings->nOutPaperSize : settings->nPaperSize;
  // Called even when the wanted class is unknown, because it also reports a custom paper through
  // customPaper.
  const int actual = ClassOfPaper(context, output, paperId, settings, customPaper);
  return wanted > 0 && actual == wanted;
}

// Tests a given paper id rather than the one currently selected, so each entry of a list can be
// asked about. The user paper's size still comes from the dialog's private settings.
int Cst_IsPaperIdInUserPaperClass(HWND dialog, const Cst_Item* item, int32_t classValue,
                                  int32_t paperId) {
  const bool output = IsOutputPaperItem(item);
  if (!output && !IsDocumentPaperItem(item)) return 0;
  const void* context = Ui_GetPageContext(dialog);
  const int wanted = ClassOfValue(classValue);
  return wanted > 0 &&
         ClassOfPaper(context, output, paperId, Ui_GetPrivateDevMode(context), nullptr) == wanted;
}

// Writes the mark into the entries whose paper falls in the class and leaves the others as they
// were.
void Cst_MarkUserPaperClassOptions(HWND dialog, const Cst_Item* item, int32_t classValue,
                                   int32_t mark) {
  if (!IsDocumentPaperItem(item) && !IsOutputPaperItem(item)) return;
  for (BYTE* e = item->Options; e; e = const_cast<BYTE*>(Cst_NextEntry(e))) {
    const Cst_OptionEntryHead head = Cst_ReadEntryHead(e);
    if (!head.Keyword[0]) break;
    if (Cst_IsPaperIdInUserPaperClass(dialog, item, classValue, head.ValueId))
      Cst_SetEntryDisabled(e, mark);
  }
}

int Cst_IsPerPageComboControl(int32_t control) {
  return control == 1610;
}
// The combo control 1610 answers here too, so a caller that must tell the two apart needs
// Cst_IsPerPageComboControl as well.
int Cst_IsPerPageListControl(int32_t control) {
  return control == 1610 || control == 1539;
}
int Cst_IsPerPageSettingControl(int32_t control) {
  return control == 1159;
}

// Returns a pointer into the row or into its entry paper row, not a copy, so it is valid as long
// as that row is. The width code and the found flag are written on success alone; the caller must
// preset them.
void* Cst_GetPerPageField(HWND dialog, const Cst_Item* item, BYTE* row, int32_t* widthCode,
                          int* found) {
  if (!item || !row) return nullptr;
  for (const RowField& f : kRowFields) {
    if (!ItemIs(item, f.keyword)) continue;
    if (!f.entryPaper) {
      if (widthCode) *widthCode = f.code;
      if (found) *found = 1;
      return row + f.offset;
    }
    // The media columns live in the entry paper row the per-page row names.
    const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
    if (!config || !config->EntryPaperName) return nullptr;
    uint16_t id = 0;
    std::memcpy(&id, row + kRowEntryPaperId, sizeof id);
    // The id 0xFFFF means that the row names no entry paper, so there is no media field to point
    // to.
    if (id == 0xFFFF) return nullptr;
    const Ui_PageState* state = Ui_GetPageState(Ui_GetPageContext(dialog));
    BYTE* entry = Pop_FindEntryPaperName(state ? state->pEntryPaperNames : nullptr, id);
    if (!entry) return nullptr;
    if (widthCode) *widthCode = f.code;
    if (found) *found = 1;
    return entry + f.offset;
  }
  return nullptr;
}

// Points the per-page column items at the fields of one row, so that the ordinary setting
// comparison can read them. It has to run again when another row is to be checked, and the row
// must outlive the use of the items.
void Cst_BindPerPageItems(HWND dialog, int32_t control, Cst_Item* items, BYTE* row) {
  (void)control;
  for (Cst_Item* item = items; item && !Cst_ItemIsEnd(item); ++item) {
    if (item->Kind != CST_KIND_PER_PAGE_COLUMN) continue;
    int32_t code = 0;
    int found = 0;
    void* field = Cst_GetPerPageField(dialog, item, row, &code, &found);
    // An item without a field, as with a null row or no entry paper, keeps the binding it had.
    if (!found) continue;
    item->Setting = field;
    item->WidthCode = code;
  }
}
