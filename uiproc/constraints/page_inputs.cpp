/*
 * Holds the one shared record; its callbacks start out null.
 */
#include "uiproc/constraints/page_inputs.h"

namespace {
Cst_PageInputs g_inputs;
}

Cst_PageInputs* Cst_GetPageInputs(void) {
  return &g_inputs;
}
