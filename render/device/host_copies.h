// The rendering core's copies of helpers that the user-interface library
// keeps for itself: the user-paper size classes, the printable width of
// the installed machine and the stored-password encoding mode of the
// model. QUARTENX links none of the user-interface library's code, so it
// carries these, working on its own configuration record.
#pragma once

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/kpd_reader.h"
#include "platform/win_types.h"

#define RDR_USER_PAPER_NONE 0
#define RDR_USER_PAPER_PLAIN 1
#define RDR_USER_PAPER_LONG 2
#define RDR_USER_PAPER_LARGE 3
// width and length in tenths of a millimetre, limits inclusive. 0 outside
// the overall limits (the smallest and largest values over the plain,
// long-length and large ranges); otherwise, with plain = inside the
// UserPaper ranges, long = long-length paper in use and inside its ranges,
// large = large custom paper in use and inside its ranges: large and not
// plain gives 2 when long, else 3; otherwise 2 when long, 1 when plain,
// else 0.
int Rdr_ClassifyUserPaperSize(const Cfg_DeviceConfig* config, LONG width, LONG length);

// When a device option "OpMachine" exists, the value chosen for it in block
// names a MachineInfo row (the first whose name equals it over the shorter
// of the two, case ignored); the first item of that row whose key begins
// with "PrintableWidth" sets config->PrintableWidth (tenths of a
// millimetre). Nothing changes when the option, the row or the item is
// missing.
void Rdr_ApplyPrintableWidth(Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                             const Cfg_DeviceOptionRow* list);
