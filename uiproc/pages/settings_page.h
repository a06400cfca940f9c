// The controls of the printer's Settings page (template 208), which the
// page procedure Prc_PrnSettingsProc (uiproc/pages/page_procs.h) runs.
#pragma once

#define TAB_SETTINGS_EMF_SPOOL 2266         // nEMFSpool
#define TAB_SETTINGS_EMF_STOP 2503          // its stop icon
#define TAB_SETTINGS_SHOW_CONSTRAINTS 1106  // nShowConstraintMsg
#define TAB_SETTINGS_SERVER_FORMS 1238      // nUseServerForms
#define TAB_SETTINGS_FIRST_SHEET_ALL 1864   // nFirstSheetAll
#define TAB_SETTINGS_HARD_SECURITY 1863     // nHardSecurity
#define TAB_SETTINGS_PRESERVE_OUTPUT 3465   // nPreserveOutputMethod
#define TAB_SETTINGS_PRESERVE_STOP 3464
#define TAB_SETTINGS_SHARED_FORM 3287  // nSharedForm
#define TAB_SETTINGS_SHARED_STOP 3286
#define TAB_SETTINGS_SHARED_FOLDER 3288  // szSharedFolder, through its popup
#define TAB_SETTINGS_USER_AUTH 3466
#define TAB_SETTINGS_SECURE_PRINT 3489
#define TAB_SETTINGS_MYTAB 860
#define TAB_SETTINGS_CUSTOM_PAPER 1232
#define TAB_SETTINGS_HIDDEN_STOP 3494  // never shown
#define TAB_SETTINGS_SUMMARY 1104      // the owner-drawn summary picture
