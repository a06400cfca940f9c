// Overlay form files as the property pages see them: the header reader
// every form list uses, the print-time check of the forms a job selects,
// and the open and save dialog for form files with a form-name field of
// its own.
#pragma once

#include "common/devmode_records.h"
#include "common/form_file_params.h"
#include "common/oemdev.h"
#include "common/overlay_form.h"
#include "platform/win_types.h"

// The request of GetFormFileName: Mode 1 imports a file (open dialog), 0
// creates one (save dialog).
typedef Udc_FormFileNameParams Tab_FormFileRequest;
#define TAB_FORM_REQUEST_CREATE 0
#define TAB_FORM_REQUEST_IMPORT 1

// The hook dialog of the form file dialog and its controls.
#define TAB_FORM_FILE_TEMPLATE 108
#define TAB_FORM_FILE_AREA 1119
#define TAB_FORM_NAME_LABEL 1282
#define TAB_FORM_NAME_EDIT 1281
#define TAB_FORM_NAME_LIMIT 31

// MessageStr slots of the form file messages.
#define TAB_FORM_MSG_CAPTION 8
#define TAB_FORM_MSG_NOT_SHARED_FOLDER 440
#define TAB_FORM_MSG_CHECK_FAILED 442
#define TAB_FORM_MSG_CHECK_FAILED_MORE 443

// The start-of-document check of the overlay forms a job prints: 1 when
// printing may go on, 0 after telling the user (MessageStr 8, 442 and
// 443). The first argument is not read (the caller passes the job's
// settings twice).
DLLEXPORT int WINAPI CheckFormFile(OEMDEV* reserved, HANDLE printer, OEMDEV* oemdev,
                                   DMode_DeviceOptionBlock* block);

// Shows the open (import) or save (create) dialog for a form file: non-zero
// when a file was chosen (Path, and in create mode FormName, filled); 0 on
// cancel, for a null request, or when the chosen folder cannot be
// compared with the shared folder.
DLLEXPORT int WINAPI GetFormFileName(Tab_FormFileRequest* request);

// The hook of the form file dialog.
UINT_PTR CALLBACK Tab_FormFileDlgHookProc(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);
