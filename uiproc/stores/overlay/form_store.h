// The per-user record of the overlay forms a printer's user may print.
//
// The form file store: the overlay form files the user registered and the
// form files found in the shared overlay folder of the device settings.
// It is kept under the user's printer key
// ("Software\<maker>\<driver>\<printer>") as "FormCount", "Form1".."Form<FormCount>" (full paths)
// and "SharedFormCount"; on Windows NT 4.0 as keys of the printer's section of "ZLFORM.INI" in the
// Windows folder. Values 1 to SharedFormCount are the shared files (found again by the folder scan
// when the store opens), the rest the registered ones: a position p of the form lists of the pages
// (shared files first) is the value "Form<p + 1>".
//
// The host form list: named forms kept on the printer itself, stored under
// the same key as "FormCount" and "Form<n>" = "name,comment,location id".
//
// Writers put the new values in place, the counts last, and put back what
// they overwrote when a write fails: a failed save reports 0 and leaves the
// stored list as it was.
#pragma once

#include <cstdint>

#include "common/overlay_form.h"
#include "platform/win_registry.h"
#include "platform/win_types.h"

#define TAB_FORM_INI_FILE u"ZLFORM.INI"
#define TAB_FORM_COUNT_VALUE u"FormCount"
#define TAB_FORM_SHARED_COUNT_VALUE u"SharedFormCount"
#define TAB_FORM_INITIAL_DIR_VALUE u"FormInitialDir"
#define TAB_FORM_VALUE_PREFIX u"Form"
// Longest "Form<n>" value read: bytes of the registry value, characters of
// the INI key.
#define TAB_FORM_VALUE_BYTES 1040
#define TAB_FORM_INI_CHARS 260
#define TAB_FORM_FOLDER_CHARS 260

// A form file of one of the two lists: one zero-filled block that also
// holds the path text.
struct Tab_FormFileNode {
  LPWSTR pszPath;           // points at szPath
  Form_FileHeader Header;   // as Tab_ReadFormFileHeader read it
  Tab_FormFileNode* pPrev;  // the node before it in its own list
  Tab_FormFileNode* pNext;  //
  DWORD bShared;            // 0 registered, 1 found in the shared folder
  WCHAR szPath[1];          // NUL-terminated, as long as the path
};

struct Tab_FormStore {
  DWORD bIniMode;  // 1 on Windows NT 4.0
  HKEY hKey;       // registry mode: the user's printer key, open while the store lives
  WCHAR szIniPath[MAX_PATH];
  WCHAR szIniSection[MAX_PATH];
  Tab_FormFileNode* pFirst;  // registered files
  Tab_FormFileNode* pLast;
  Tab_FormFileNode* pSharedFirst;  // files of the shared folder
  Tab_FormFileNode* pSharedLast;
};

// Opens the store of the printer: its values, with the registered files
// whose headers read (shared files come back through
// Tab_FormStore_ScanSharedFolder). Registry mode creates the key when it
// is missing; null when it cannot be opened or memory runs out.
Tab_FormStore* Tab_FormStore_Open(LPCWSTR maker, LPCWSTR printerName, LPCWSTR driverName);
// The same store with both lists empty: for reading its values only.
Tab_FormStore* Tab_FormStore_OpenValues(LPCWSTR maker, LPCWSTR printerName, LPCWSTR driverName);
// Frees both lists, closes the key and frees the store; 1.
int Tab_FormStore_Close(Tab_FormStore* store);

// Heads of the lists; null for a null store.
Tab_FormFileNode* Tab_FormStore_GetFiles(const Tab_FormStore* store);
Tab_FormFileNode* Tab_FormStore_GetShared(const Tab_FormStore* store);

// Adds a readable form file at the tail of the registered list; null when
// its header does not read, or for a null argument, or when memory runs
// out.
Tab_FormFileNode* Tab_FormStore_AddFile(Tab_FormStore* store, LPCWSTR path);
// Unlinks a registered node and frees it: 1, or 0 for a null argument or a
// node that is not in the registered list.
int Tab_FormStore_RemoveFile(Tab_FormStore* store, Tab_FormFileNode* node);

// Rebuilds the shared list from the "*.ZFO" files of the folder (not
// folders, not paths already registered, only readable form files); the
// number added. 0 and nothing changed for an empty folder name.
int Tab_FormStore_ScanSharedFolder(Tab_FormStore* store, LPCWSTR folder);

// Stores both lists (Tab_FormStore_Save) and answers the number of shared
// entries written; 0 when the store could not be written.
int Tab_FormStore_SaveShared(Tab_FormStore* store);
// Stores both lists: "Form1".. the shared files, then the registered ones,
// "SharedFormCount", "FormCount"; the values of the old list past the new
// count are removed. 1, or 0 when a write fails (the stored list is then
// the old one).
int Tab_FormStore_Save(Tab_FormStore* store);

// Values of an open store: a count (0 when absent or not a number) and the
// text of "Form<n>" (FALSE when missing, not text, or longer than the
// value's limit). chars is the room of text, at least 1.
DWORD Tab_FormStore_ReadCount(const Tab_FormStore* store, LPCWSTR name);
BOOL Tab_FormStore_ReadForm(const Tab_FormStore* store, DWORD number, LPWSTR text, DWORD chars);

// The folder last chosen in the form file dialog; when none is stored, the
// root of the Windows folder's drive ("C:\"). size is in characters.
void Tab_ReadFormInitialDir(LPCWSTR maker, LPCWSTR printerName, LPCWSTR driverName, LPWSTR folder,
                            DWORD size);
// TRUE when stored.
BOOL Tab_WriteFormInitialDir(LPCWSTR maker, LPCWSTR printerName, LPCWSTR driverName,
                             LPCWSTR folder);

// ---- host form list ----
#define TAB_HOST_FORM_NAME_BYTES 41
#define TAB_HOST_FORM_COMMENT_BYTES 64

struct Tab_HostFormEntry {
  CHAR szName[TAB_HOST_FORM_NAME_BYTES];  // ANSI code page
  CHAR szComment[TAB_HOST_FORM_COMMENT_BYTES];
  DWORD bOnDevice;    // the printer reported it
  DWORD bRegistered;  // the user keeps it (stored)
  Tab_HostFormEntry* pPrev;
  Tab_HostFormEntry* pNext;
  int32_t nLocation;  // a value of the model's OvlForm_Location list
  DWORD dwSpare;
};

struct Tab_HostFormList {
  HKEY hKey;
  Tab_HostFormEntry* pFirst;
  Tab_HostFormEntry* pLast;
};

// Opens (creating the key when missing) and reads the stored entries, each
// registered; null when the key cannot be opened or memory runs out.
Tab_HostFormList* Tab_HostFormList_Open(LPCWSTR maker, LPCWSTR printerName, LPCWSTR driverName);
// Closes the key, frees the entries and the list; 1.
int Tab_HostFormList_Close(Tab_HostFormList* list);
Tab_HostFormEntry* Tab_HostFormList_GetFirst(const Tab_HostFormList* list);
// The entry of that name (case ignored, compared on the stored 40 bytes)
// and location id; null when there is none or name is null.
Tab_HostFormEntry* Tab_HostFormList_Find(const Tab_HostFormList* list, LPCSTR name,
                                         int32_t location);
// A new entry at the tail (at most 40 bytes of the name, empty comment,
// flags 0); null when an equal entry exists, the list or name is null or
// memory runs out.
Tab_HostFormEntry* Tab_HostFormList_Add(Tab_HostFormList* list, LPCSTR name, int32_t location);
// 1, or 0 for a null argument or an entry not in the list.
int Tab_HostFormList_Remove(Tab_HostFormList* list, Tab_HostFormEntry* entry);
// Stores the registered entries as "name,comment,location"; 1, or 0 when
// a write fails (the stored list is then the old one).
int Tab_HostFormList_Save(Tab_HostFormList* list);
// Removes every entry the printer reported that the user does not keep.
void Tab_HostFormList_DropDeviceOnly(Tab_HostFormList* list);
// Adds the forms the printer reports (through the model-specific library,
// over SNMP with the printer's read community) and marks every reported
// entry found on the device. Nothing when the printer has no address or
// read community, or is not the model. context: the page context whose
// printer handle reads the community (null: the printer is opened by name).
void Tab_HostFormList_MergeDevice(Tab_HostFormList* list, LPCWSTR printerName, const void* context);

// Splits a stored host form value into its name, comment and location text
// (each cut to 259 characters): the name ends at the first comma, the
// location begins after the last one when there are three fields, and the
// comment is what lies between, commas and all.
void Tab_SplitHostFormValue(LPCWSTR value, LPWSTR name, LPWSTR comment, LPWSTR location);
