// Resources of a module: the find/load/lock calls, string tables and the
// graphics engine's resource-module calls.
//
// A module carries its resources compiled in: the resource compiler (rsrcc)
// turns a resource source into a directory of {type, name, language, bytes}
// that registers itself with the platform layer from a static constructor
// when the module is mapped, and leaves when it is unmapped. The platform
// finds the module a directory belongs to from the directory's address, so a
// module exports nothing for its resources.
#pragma once

#include "platform/win_types.h"

// ---- names of resources and types ----
// A resource or type is named either by a 16-bit number carried in the
// pointer value (MAKEINTRESOURCEW) or by UTF-16 text; text "#123" names the
// number 123. Text names are compared without regard to case.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_FONTDIR MAKEINTRESOURCEW(7)
#define RT_FONT MAKEINTRESOURCEW(8)
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_MESSAGETABLE MAKEINTRESOURCEW(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)
#define RT_ANICURSOR MAKEINTRESOURCEW(21)
#define RT_ANIICON MAKEINTRESOURCEW(22)
#define RT_HTML MAKEINTRESOURCEW(23)
#define RT_MANIFEST MAKEINTRESOURCEW(24)

// ---- languages ----
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define LANG_JAPANESE 0x11
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_ENGLISH_US 0x01
#define MAKELANGID(p, s) ((WORD)((((WORD)(s)) << 10) | (WORD)(p)))
#define PRIMARYLANGID(lgid) ((WORD)(lgid)&0x3ff)
#define SUBLANGID(lgid) ((WORD)(lgid) >> 10)
typedef WORD LANGID;

// ---- the compiled-in directory ----
// One entry per resource. A type or name given as text has its text in
// typeName/name (NUL-terminated) and 0 in typeId/id.
struct PlatResourceEntry {
  const WCHAR* typeName;
  WORD typeId;
  const WCHAR* name;
  WORD id;
  WORD language;
  const BYTE* data;
  DWORD size;
};

#define PLAT_RESOURCE_DIRECTORY_VERSION 1
struct PlatResourceDirectory {
  DWORD version;  // PLAT_RESOURCE_DIRECTORY_VERSION
  DWORD count;
  const PlatResourceEntry* entries;
};

// Called by the code rsrcc generates: the directory (static data of the
// module) joins the module whose mapping holds its address, and leaves it
// again before the module is unmapped.
PLATAPI void Plat_RegisterResources(const PlatResourceDirectory* directory);
PLATAPI void Plat_UnregisterResources(const PlatResourceDirectory* directory);

// ---- find, load, lock ----
// module NULL is the program itself. FindResourceExW takes the exact
// language, else the same primary language with another sublanguage, else
// the neutral language, else any language the resource has (the lowest
// language id first). FindResourceW asks for the neutral language.
// Misses: ERROR_RESOURCE_DATA_NOT_FOUND (the module has no resources),
// ERROR_RESOURCE_TYPE_NOT_FOUND, ERROR_RESOURCE_NAME_NOT_FOUND;
// ERROR_INVALID_HANDLE for a module that is not loaded.
PLATAPI HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
PLATAPI HRSRC WINAPI FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
// The bytes stay valid while the module stays loaded; LockResource gives
// their address and FreeResource has nothing to do (answers FALSE).
PLATAPI HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
PLATAPI LPVOID WINAPI LockResource(HGLOBAL data);
PLATAPI DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
PLATAPI BOOL WINAPI FreeResource(HGLOBAL data);

// String tables: copies at most bufferMax-1 characters of string `id`,
// terminates and returns the characters copied (0 and an empty buffer for a
// missing or empty string). bufferMax 0 stores a read-only pointer to the
// text (not terminated) at *(LPWSTR*)buffer and returns its length.
PLATAPI int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);

// ---- graphics engine ----
// A resource module mapped for the driver's rendering side: the module is
// loaded as a data file (no DllMain). EngFindResource answers the address
// and size of a resource by numeric id and type; NULL and size 0 when it is
// missing.
PLATAPI HANDLE WINAPI EngLoadModule(LPWSTR moduleName);
PLATAPI PVOID WINAPI EngFindResource(HANDLE module, int name, int type, ULONG* size);
PLATAPI void WINAPI EngFreeModule(HANDLE module);
