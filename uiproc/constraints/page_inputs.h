// What the rules read of the pages' own records. The records' layouts
// belong to their pages; a page hands the rules the questions they ask of
// them here before a record the rules look at exists, and the rules ask
// through this record only.
#pragma once

#include <cstdint>

struct Cst_PageInputs {
  // Whether the sheet's overlay forms (the page state's overlay form list,
  // of the model's overlay kind) hold a form. Null: the Overlay page has
  // opened no form list yet, so none holds one.
  bool (*OverlayFormsHoldOne)(const void* forms, int32_t overlayKind) = nullptr;
  // Whether an entry of the Overlay Information popup's form list (the
  // entry's item data) is a form file of the shared folder. Null: no such
  // list was filled.
  bool (*IsSharedOverlayForm)(const void* entry) = nullptr;
};

// The process's record.
Cst_PageInputs* Cst_GetPageInputs(void);
