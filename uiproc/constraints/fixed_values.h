// Combinations the driver settles whatever the rule file says: the values
// fixed rules force in every pass (handed to the engine as deferred
// values), and the check whether an envelope job fits the envelope fusing
// unit, which the Basics page runs when it is left and the printer
// interface library at the start of every document.
#pragma once

#include <cstdint>

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "platform/win_types.h"
#include "uiproc/constraints/builtin_rules.h"

// Results of the envelope check.
#define CST_ENVELOPE_ALLOWED 1
#define CST_ENVELOPE_REFUSED 2

// MessageStr slots of the envelope check.
#define CST_ENVELOPE_CAPTION_SLOT 8
#define CST_ENVELOPE_SIZE_MM_SLOT 451
#define CST_ENVELOPE_SIZE_INCH_SLOT 452
#define CST_ENVELOPE_NEEDS_HOLD_SLOT 453
#define CST_ENVELOPE_UNIT_SLOT 454

// atDialog 1: the page asks; the medium is the chosen source's and the
// fusing unit counts as absent, so only the user size is checked. 0: a
// job starts. 2 refuses the job after telling the user why.
DLLEXPORT int WINAPI CheckEnvelopeFusingUnitDepend(DMode_DeviceOptionBlock* deviceSettings,
                                                   OEMDEV* settings, int atDialog);

// Whether a colour screen (1 to 4; 0 automatic) cannot be printed: the
// device's engine screens are known and it does not offer this one, or
// they are not known and the screen is not the automatic one. offered is
// the page state's list of the image or the text/graphics screens.
int Cst_IsScreenUnavailable(const Ui_PageState* state, int screen, const SHORT* offered);
