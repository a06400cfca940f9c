// Overlay forms: a form-creation job records its first page and writes it
// as the body of an overlay form file (the user-interface side made the
// file, wrote its header and hands the open file over by escape); a job
// that uses forms loads the registered files, defines each as the
// user-defined stream "O<k>" ahead of its pages and executes the stream
// under or over the pages its settings select.
#pragma once

#include "common/overlay_form.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"
#include "render/device/spool_store.h"

// Pieces in which form bodies are copied.
#define RDR_FORM_PIECE 65536u

// ---- form creation ----
// At the end of a form-creation job: the job's first page into the form
// file the record holds (hOverlayFile), at the file's current position.
// The file is closed (and the field set to -1) whatever happens. FALSE
// when output is off, there is no file or page, or a read or write fails.
BOOL Rdr_WriteFormFile(Rdr_Pdev* pdev);

// ---- reading registered forms ----
// Loads form `form` of the settings' list (value "Form<form + 1>") into
// the page store, emptied first. FALSE when it is not registered, its
// file cannot be read or its header is wrong.
BOOL Rdr_LoadFormOverlay(Rdr_Pdev* pdev, SHORT form);
// The first FORM_HEADER_SIZE_V2 bytes of header receive the file's header
// (its own size of it). TRUE when the file opened, the header checks and
// all of it came.
BOOL Rdr_ReadFormHeader(LPCWSTR path, BYTE* header);
// The body behind headerSize bytes into the store from position 0.
BOOL Rdr_CopyFormBody(LPCWSTR path, DWORD headerSize, Spl_Store* store);
// TRUE for the magic with version 1 and size 96, or version 2 and 224.
BOOL Form_CheckHeader(const BYTE* header);
// The path registered as "Form<n>" for the printer under the user's key
// (capacity in characters, at most FORM_PATH_CHARS + 1 used). FALSE when
// the key or a text value is not there or the text is empty.
BOOL Form_GetRegisteredPath(LPCWSTR maker, LPCWSTR printerName, int n, LPWSTR path, DWORD capacity);
// "Software\<maker>\<driver>\<printer>" of the printer (its driver name
// from the spooler; an unknown printer leaves it empty). FALSE when it does
// not fit.
BOOL Rdr_FormatUserKeyPath(LPCWSTR maker, LPCWSTR printerName, LPWSTR out, DWORD capacity);
// The printer's driver name, empty when the printer is unknown.
void Rdr_GetDriverName(LPCWSTR printerName, LPWSTR out, DWORD capacity);

// ReadFile until count bytes came or a read yields nothing (TRUE); FALSE
// when a read fails.
BOOL Form_ReadFully(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read);
// WriteFile until all is written; FALSE when a write fails or takes
// nothing.
BOOL Form_WriteFully(HANDLE file, LPCVOID bytes, DWORD count);

// ---- overlays on the pages ----
// The overlay of the page: under the page's drawing (over 0, right after
// BeginPage) or over it (over 1, after the page's content), when the
// settings lay the form there.
void Rdr_ApplyOverlayAt(Rdr_Pdev* pdev, int over);
// The form the settings select for the page being written, executed.
void Rdr_ApplyOverlayForPage(Rdr_Pdev* pdev);
// Stream "O<form>" at the page's placement, when the job defined its forms.
void Rdr_ExecOverlay(Rdr_Pdev* pdev, SHORT form);
