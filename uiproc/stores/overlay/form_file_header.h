// Reading the header of an overlay form file: what the form lists, the
// form store and the print-time check know of a file.
#pragma once

#include "common/overlay_form.h"
#include "platform/win_types.h"

// Reads the header of a form file into header (FORM_HEADER_SIZE_V2 bytes):
// 1 when the file opens for reading, its first 96 bytes read in full, they
// begin with "ZFO1" and the version is 1 (bytes 96 to 223 are then zero)
// or 2 with the next 128 bytes read in full. 0 otherwise, null arguments
// included; the file is closed in every case.
int Tab_ReadFormFileHeader(LPCWSTR path, BYTE* header);
// The form name of a header: the ANSI name, else the UTF-16 one, cut to
// fit chars (at least 1) and to its field.
void Tab_GetFormFileHeaderName(const Form_FileHeader* header, LPWSTR name, int chars);
