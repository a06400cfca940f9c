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
#pragma once

#include "common/per_page_list.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"

// Standard escapes that GDI passes through.
#define RDR_ESC_QUERYESCSUPPORT 8u
#define RDR_ESC_SETCOPYCOUNT 17u
#define RDR_ESC_PASSTHROUGH 19u
#define RDR_ESC_GETTECHNOLOGY 20u

// Private codes.
#define RDR_ESC_GET_RECORD 0x10001u
#define RDR_ESC_GET_SHEET_ORIENTATION 0x10004u
#define RDR_ESC_GET_RECORD_FIRST_PAGE 0x10005u
#define RDR_ESC_HOST_DRAWING 0x20001u
#define RDR_ESC_INSERTED_SHEET 0x20002u
#define RDR_ESC_HOST_TAB_COUNTER 0x20004u
#define RDR_ESC_PAGE_ORIGIN 0x20009u
#define RDR_ESC_PER_PAGE_LIST 0x2000Au
#define RDR_ESC_PART_TAB_KIND 0x2000Du
#define RDR_ESC_FREE_PER_PAGE_LIST 0x2000Eu
#define RDR_ESC_AUTH_RECORD 0x2000Fu
#define RDR_ESC_TABPROC_ARMED 0x20011u
#define RDR_ESC_TABPROC_RECORDED 0x20012u
#define RDR_ESC_TABPROCPOST_RECORDED 0x20013u
#define RDR_ESC_TAB_SHEET_PENDING 0x20014u
#define RDR_ESC_USER_FIELDS 0x20015u
#define RDR_ESC_USER_AUTH_OPTION 0x20016u
#define RDR_ESC_PAGE_DEFAULT_CTM 0x30002u
#define RDR_ESC_CLIP_TO_PAGE 0x30003u
#define RDR_ESC_BEGIN_TAB_RECORDING 0x30004u
#define RDR_ESC_END_TAB_RECORDING 0x30005u
#define RDR_ESC_PRINT_TABPROCPOST 0x30006u
#define RDR_ESC_HOST_ID 0x30007u
#define RDR_ESC_RESET_PAGE_STATE 0x3000Bu
#define RDR_ESC_RESET_PAGE_GSTATE 0x3000Cu
#define RDR_ESC_REMOVE_FONTS 0x3000Du
#define RDR_ESC_APPEND_TO_LAST_PART 0x3000Eu
#define RDR_ESC_DATE 0x30011u
#define RDR_ESC_BEGIN_TAB_PART 0x30012u
#define RDR_ESC_END_TAB_PART 0x30013u
#define RDR_ESC_CLEAR_DEVICE_AUTH 0x30014u
#define RDR_ESC_COPY_PROTECT 0x30015u
#define RDR_ESC_WATERMARK 0x30018u
#define RDR_ESC_OUTPUT_METHOD_BOX 0x30019u
#define RDR_ESC_OVERLAY_FILE 0x40001u
#define RDR_ESC_SET_PRIVATE_SETTINGS 0x40004u
#define RDR_ESC_SET_AUTH_AREA 0x40005u
#define RDR_ESC_SET_PRIVATE_SETTINGS_2 0x40010u
#define RDR_ESC_DOC_NAME 0x40015u
#define RDR_ESC_SET_DEVICE_OPTIONS 0x40020u
#define RDR_ESC_GET_PAGE_PART 0x60001u
#define RDR_ESC_DISCARD 0x60002u
#define RDR_ESC_PUSH_GS 0x60003u
#define RDR_ESC_POP_GS 0x60004u
#define RDR_ESC_SHORT_TEXT 0x70001u

// Sizes of the inputs the codes read.
#define RDR_ESC_USER_FIELDS_SIZE 903u
#define RDR_ESC_AUTH_RECORD_SIZE 940u
#define RDR_ESC_WATERMARK_SIZE 451u
#define RDR_ESC_DOC_NAME_SIZE 520u
#define RDR_ESC_AUTH_AREA_SIZE 4472u
#define RDR_ESC_HOST_ID_SIZE 27u
#define RDR_ESC_DATE_SIZE 9u

// The per-page list the escape keeps: one block holding the list record
// and its rows. Null when the count is beyond POP_PER_PAGE_ROWS_MAX,
// the block is shorter than the rows it claims, or memory cannot be had.
Pop_PerPageList* Rdr_CopyPerPageList(const BYTE* block, DWORD size);
// Frees the record's per-page list (null is fine) and clears its slot.
void Rdr_FreePerPageList(Rdr_Pdev* pdev);
