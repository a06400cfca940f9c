// The private escapes: how the printer-interface library, running document
// events in the printing application, talks to the rendering core on the
// application's printer DC (DrvEscape). It reads the device record, pushes
// settings, the host identifier, the date, the per-page list and the
// authentication record into it, brackets the text it draws itself, drives
// tab-paper recording and switches the job's output off.
//
// Every input is outside input: reads are bounded by the input size, counts
// are checked against the space they index, and a record that replaces the
// private settings or the device-option block is checked before it is taken.
// An escape that writes to the job is refused before the job has begun (the
// job header comes first), and one that writes page operators outside a
// page; the graphics states the host pushes are bounded and balanced.
#pragma once

#include "common/per_page_list.h"
#include "common/private_escape_codes.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"

// How deep the host may push graphics states on one page; a push beyond it
// is refused. The host brackets its own text with one or two.
#define RDR_ESC_MAX_HOST_PUSHES 16u

// The per-page list the escape keeps: one block holding the list record
// and its rows. Null when the count is beyond POP_PER_PAGE_ROWS_MAX,
// the block is shorter than the rows it claims, or memory cannot be had.
Pop_PerPageList* Rdr_CopyPerPageList(const BYTE* block, DWORD size);
// Frees the record's per-page list (null is fine) and clears its slot.
void Rdr_FreePerPageList(Rdr_Pdev* pdev);
