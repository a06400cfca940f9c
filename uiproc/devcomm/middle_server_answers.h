// The items of a stored middle-server form as a list the login dialog is
// built from, and the default answers a new form starts with.
#pragma once

#include "common/auth/middle_server.h"
#include "platform/win_types.h"

// One item of the form, in form order. The ids are given when the dialog
// template is built; the pointers lead into the form, which must outlive
// the list.
struct Auth_ItemNode {
  BYTE nType;
  WORD nInputId;
  WORD nLabelId;
  WORD nGroupId;  // the group box of types 3 and 4
  const CHAR* pszLabel;
  const MiddleServerFormItem* pItem;
  const void* pBlock;  // the type block; null for types 7, 8 and unknown types
  Auth_ItemNode* pNext;
};

// What the default answers are built from and into.
struct Auth_AnswerContext {
  HANDLE hPrinter;
  const MiddleServerForm* pForm;
  InterimUIRecord* pAnswers;
  Auth_ItemNode* pList;
};

// One node for each kept item (the first min(count, 10)). 1 with the list
// in *list (null for a form without items); 0 when memory fails.
int Auth_BuildItemList(const MiddleServerForm* form, Auth_ItemNode** list);
void Auth_FreeItemList(Auth_ItemNode* list);

// Fills the answers record from the items' defaults, each value encoded:
// texts as they are, numbers and yes/no as decimal texts, dates with each
// field clamped to its range (empty when the item has no default), lists
// with the entry whose key equals the default key. 1, or 0 when memory
// fails.
int Auth_BuildDefaultAnswers(Auth_AnswerContext* context);

// Builds the default answers of form and writes them as "InterimUI" and
// "InterimUITmp". 1 when both were written or the form has no items.
int Auth_CacheMiddleServerForm(HANDLE printer, LPCWSTR vendor, const MiddleServerForm* form);
