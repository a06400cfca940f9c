// Whether the rows of the per-page list being edited print their tab sheets
// on an output paper that fits the tab paper: an A4 tab sheet wants the A4
// tab output size, a Letter tab sheet the Letter tab output size.
#pragma once

#include <cstdint>

// Output paper sizes of the tab sheets.
#define CST_OUT_SIZE_A4_TAB 500
#define CST_OUT_SIZE_LETTER_TAB 499
// Tab paper sizes that have an output size of their own.
#define CST_TAB_PAPER_A4 9
#define CST_TAB_PAPER_LETTER 1

// The output size a tab paper size wants, 0 for a size without one.
int32_t Cst_TabPaperOutSize(int32_t tabPaperSize);
// Which tab types the mismatching rows of the Per Page Setting popup's
// current list use: bit 0 the first tab paper setting, bit 1 the second
// (0 to 3). 0 when the model has no per-page output sizes or the list has
// no rows. The context is not read.
int Cst_TabPaperSizeMismatch(const void* context);
