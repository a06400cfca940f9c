// The operands of the rules: which item a changed control belongs to, which
// stored value an option stands for, how a setting compares with a rule
// value, how a rule's condition expression is combined, how user-defined
// papers fall into size classes, and how the columns of the per-page list
// are bound to items. Keeps no state but the selectors a check sets.
#pragma once

#include <cstdint>

#include "common/device_options.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "common/rule_file.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/option_state.h"

// Answers for "none" and the special option values of the option-name
// lookup.
#define CST_NO_ITEM 0xFFFF
#define CST_OPTION_DEFAULT_PAPER 0xFFEF
#define CST_OPTION_USER_PAPER 0xFFEE
#define CST_OPTION_USER_LONG_LENGTH_PAPER 0xFFED
#define CST_OPTION_USER_LARGE_PAPER 0xFFEC
#define CST_OPTION_EMPTY 0xFFFD
#define CST_OPTION_UNKNOWN 0xFFFF
#define CST_VALUE_USER_CLASS 0xFFFC
#define CST_VALUE_NO_LIST 0xFFFE

// Operators of a condition: the setting on the left, the rule's value on
// the right.
enum Cst_Operator : int32_t {
  CST_OP_EQUAL = 1005,
  CST_OP_NOT_EQUAL = 1006,
  CST_OP_NEVER_1 = 1007,
  CST_OP_NEVER_2 = 1008,
  CST_OP_LESS = 1009,
  CST_OP_GREATER = 1010,
  CST_OP_LESS_EQUAL = 1011,
  CST_OP_LESS_EQUAL_2 = 1012,
  CST_OP_GREATER_EQUAL = 1013,
  CST_OP_GREATER_EQUAL_2 = 1014,
};
// Postfix tokens of a condition expression (other values are condition
// indexes).
#define CST_TOKEN_AND 1003
#define CST_TOKEN_OR 1004
#define CST_TOKEN_END 1017
#define CST_POSTFIX_STACK 20
#define CST_RULE_KIND_DEPENDENT 1022

// Paper ids.
#define CST_PAPER_USER 256
#define CST_PAPER_CUSTOM_FIRST 512
#define CST_PAPER_CUSTOM_LAST 541
#define CST_PAPER_FORM_BIT 0x1000

// What the running check tells the operands: the device option named by the
// caller (-1 none), the per-page column being edited (-2 none), the
// settings and the administrator's fixed settings.
struct Cst_PassSelectors {
  int32_t DeviceOptionIndex;
  int32_t PerPageColumn;
  OEMDEV* Settings;
  const Cfg_FixSettingList* FixedSettings;
};
void Cst_SetPassSelectors(const Cst_PassSelectors& selectors);
const Cst_PassSelectors& Cst_GetPassSelectors(void);

// The per-page column table: keyword of the column's item, column id.
struct Cst_PerPageColumn {
  const char* Keyword;
  int32_t ColumnId;
};
const Cst_PerPageColumn* Cst_GetPerPageColumns(size_t* count);

int Cst_FindChangedItem(HWND dialog, int32_t controlId);
// Whether the changed item (CST_NO_ITEM for none) is the control of a
// rule whose target is the item target: the item itself, or another button
// of the same option-button group. Such a group is one feature with one
// item per option; a rule names the feature, and its target is the group's
// first button.
bool Cst_IsRuleTargetControl(const Cst_Item* items, int changedItem, int32_t target);
int Cst_FindItemByName(LPCWSTR feature);
int32_t Cst_GetOptionValue(const Cst_Item* item, int32_t optionIndex);
int Cst_CompareValues(int32_t setting, int32_t ruleValue, int32_t op);
int Cst_CompareSettingValue(int conditionNumber, const Cst_RuleRecord* rule, const void* setting,
                            int32_t ruleValue, const Cst_Item* item);
int Cst_EvalPostfix(const Cst_RuleRecord* rule, const int* truths);
int Cst_EvalPerPlace(const Cst_RuleRecord* rule, int* truths, const int* conditionMask,
                     const int* conditionBits, int conditionCount);

// Entry paper place tests (places: 3014 bit 1, 3020 bit 4, 3023 bit 8).
int Cst_TestEntryMediaType(HWND dialog, int control, int32_t op, int32_t value, int* noEntry);
int Cst_TestEntryMediaWeight(HWND dialog, int control, int32_t op, int32_t value, int* noEntry);
int Cst_TestEntryPrePunched(HWND dialog, int control, int32_t op, int32_t value, int* noEntry);
int Cst_EntryMediaTypePlaces(HWND dialog, int32_t op, int32_t value, int* noEntry);
int Cst_EntryMediaWeightPlaces(HWND dialog, int32_t op, int32_t value, int* noEntry);
int Cst_EntryPrePunchedPlaces(HWND dialog, int32_t op, int32_t value, int* noEntry);

// User and custom papers.
bool Cst_IsCustomPaperId(int32_t paperId);
int Cst_CompareCustomPaperSize(const Cst_Item* item, int32_t ruleValue, int32_t op);
int Cst_AreUserPaperValues(const Cst_Item* item, int32_t a, int32_t b);
int Cst_IsUserPaperClass(const void* context, LPCWSTR feature, int32_t classValue,
                         const OEMDEV* settings, int* customPaper);
int Cst_IsPaperIdInUserPaperClass(HWND dialog, const Cst_Item* item, int32_t classValue,
                                  int32_t paperId);
void Cst_MarkUserPaperClassOptions(HWND dialog, const Cst_Item* item, int32_t classValue,
                                   int32_t mark);

// The per-page popup's controls.
int Cst_IsPerPageComboControl(int32_t control);
int Cst_IsPerPageListControl(int32_t control);
int Cst_IsPerPageSettingControl(int32_t control);
// The row field of a per-page item and its width code; null (found 0) when
// the item is not a per-page item.
void* Cst_GetPerPageField(HWND dialog, const Cst_Item* item, BYTE* row, int32_t* widthCode,
                          int* found);
void Cst_BindPerPageItems(HWND dialog, int32_t control, Cst_Item* items, BYTE* row);
