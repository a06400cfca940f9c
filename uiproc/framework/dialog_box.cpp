#include "uiproc/framework/dialog_box.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "common/mytab_record.h"
#include "common/page_context.h"
#include "platform/win_base.h"
#include "platform/win_resource.h"
#include "uiproc/framework/combo_behaviour.h"
#include "uiproc/framework/dialog_texts_gate.h"

namespace {

std::atomic<BOOL> g_userSettingPopupRunning{FALSE};

// The dialog that MyDialogBox is making on this thread: its procedure and
// template id, until its first message arrives.
struct PendingDialog {
  DLGPROC Proc = nullptr;
  WORD TemplateId = 0;
};
thread_local PendingDialog g_pending;

// The first procedure of a dialog made by MyDialogBox. The constraint items
// know their controls by the template of the dialog they are on, and find
// that template as the dialog's window id, as property pages carry theirs:
// the first message gives the dialog its template id and hands it, and all
// that follow, to the dialog's own procedure.
INT_PTR CALLBACK TemplateIdProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const PendingDialog pending = g_pending;
  g_pending = {};
  if (!pending.Proc) return FALSE;
  SetWindowLongPtrW(dialog, GWLP_ID, pending.TemplateId);
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(pending.Proc));
  return pending.Proc(dialog, message, wParam, lParam);
}

constexpr DWORD kPlainHeaderBytes = 18;
constexpr DWORD kExtendedHeaderBytes = 26;
constexpr WORD kExtendedSignature = 0xFFFF;
constexpr DWORD kFaceChars = LF_FACESIZE;

WORD WordAt(const BYTE* bytes, DWORD at) {
  WORD value;
  std::memcpy(&value, bytes + at, sizeof value);
  return value;
}
DWORD DwordAt(const BYTE* bytes, DWORD at) {
  DWORD value;
  std::memcpy(&value, bytes + at, sizeof value);
  return value;
}
void PutWord(BYTE* bytes, DWORD at, WORD value) {
  std::memcpy(bytes + at, &value, sizeof value);
}

bool IsExtended(const BYTE* bytes, DWORD size) {
  return size >= 4 && WordAt(bytes, 0) == 1 && WordAt(bytes, 2) == kExtendedSignature;
}

// Skips a menu or class field (0: none, 0xFFFF and an ordinal, or text) or
// a title (text); false when it runs past the end.
bool SkipField(const BYTE* bytes, DWORD size, DWORD* at, bool mayBeOrdinal) {
  if (*at + 2 > size) return false;
  const WORD first = WordAt(bytes, *at);
  if (mayBeOrdinal && first == 0xFFFF) {
    *at += 4;
    return *at <= size;
  }
  while (*at + 2 <= size) {
    const WORD c = WordAt(bytes, *at);
    *at += 2;
    if (c == 0) return true;
  }
  return false;
}

DWORD AlignTo4(DWORD at) {
  return (at + 3) & ~DWORD{3};
}

// Rewrites the font block at fontAt of destination: the block of the
// source (sourceFontBytes bytes before the face name) is replaced by
// newFixed followed by the GUI face, and the items follow on a 4-byte
// boundary.
BOOL RewriteFont(const BYTE* source, DWORD sourceSize, BYTE* destination, DWORD destinationSize,
                 DWORD fontAt, DWORD sourceFontBytes, const BYTE* newFixed, DWORD newFixedBytes,
                 const LOGFONTW& font) {
  DWORD at = fontAt + sourceFontBytes;
  if (!SkipField(source, sourceSize, &at, false)) return FALSE;
  const DWORD sourceItems = AlignTo4(at) < sourceSize ? AlignTo4(at) : sourceSize;
  const DWORD itemBytes = sourceSize - sourceItems;
  DWORD faceLength = 0;
  while (faceLength + 1 < kFaceChars && font.lfFaceName[faceLength]) ++faceLength;
  const DWORD faceAt = fontAt + newFixedBytes;
  const DWORD newItems = AlignTo4(faceAt + (faceLength + 1) * 2);
  if (newItems + itemBytes > destinationSize) return FALSE;
  std::memmove(destination + newItems, source + sourceItems, itemBytes);
  std::memcpy(destination + fontAt, newFixed, newFixedBytes);
  std::memcpy(destination + faceAt, font.lfFaceName, faceLength * 2);
  PutWord(destination, faceAt + faceLength * 2, 0);
  std::memset(destination + faceAt + (faceLength + 1) * 2, 0,
              newItems - (faceAt + (faceLength + 1) * 2));
  return TRUE;
}

// Where the font block of a template starts (after menu, class and title),
// 0 when the header cannot be read.
DWORD FontBlockAt(const BYTE* bytes, DWORD size, DWORD headerBytes) {
  if (size < headerBytes) return 0;
  DWORD at = headerBytes;
  if (!SkipField(bytes, size, &at, true) || !SkipField(bytes, size, &at, true) ||
      !SkipField(bytes, size, &at, false))
    return 0;
  return at;
}

bool IsPrintTimeTemplate(WORD id) {
  switch (id) {
    case UI_TEMPLATE_USER_SETTING:
      return g_userSettingPopupRunning.load() != FALSE;
    case UI_TEMPLATE_USER_SETTING_SECURITY:
    case UI_TEMPLATE_AUTHENTICATION:
    case UI_TEMPLATE_AUTH_SERVER:
    case UI_TEMPLATE_CHK_BLANK_RATIO:
    case UI_TEMPLATE_FILE_NAME_SETTING:
      return true;
    default:
      return false;
  }
}

// The My Tab record of the page state of the launch parameter, null for
// print-time templates and for sheets without My Tab.
Tab_MyTabRecord* MyTabRecordOf(WORD id, LPARAM param) {
  if (IsPrintTimeTemplate(id) || !param) return nullptr;
  const void* context = reinterpret_cast<const void*>(param);
  if (id == UI_TEMPLATE_EASYSET_OPTION || id == UI_TEMPLATE_MYTAB_EDIT)
    context = reinterpret_cast<const Ui_EasySetOptionParam*>(param)->pPageContext;
  Ui_PageState* state = Ui_GetPageState(context);
  return state ? static_cast<Tab_MyTabRecord*>(state->pMyTabRecord) : nullptr;
}

// A zero-filled copy of the RT_DIALOG resource, twice its size; null when
// it cannot be found, loaded or copied.
BYTE* CopyOfResource(HINSTANCE module, WORD id, DWORD* resourceSize) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
  if (!found) return nullptr;
  const DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = size ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return nullptr;
  auto* copy = static_cast<BYTE*>(LocalAlloc(LPTR, static_cast<SIZE_T>(size) * 2));
  if (!copy) return nullptr;
  std::memcpy(copy, bytes, size);
  *resourceSize = size;
  return copy;
}

// The template the running system gets: null to run the template by id.
BYTE* PrepareTemplate(HINSTANCE module, WORD id) {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  const BOOL known = GetVersionExW(&version);
  if (known && version.dwPlatformId != VER_PLATFORM_WIN32_NT) {
    const DWORD size = UiKit_LoadDialogTemplate(module, id, nullptr, 0);
    if (!size) return nullptr;
    auto* buffer = static_cast<BYTE*>(LocalAlloc(LPTR, size));
    if (buffer && UiKit_LoadDialogTemplate(module, id, buffer, size)) return buffer;
    if (buffer) LocalFree(buffer);
    return nullptr;
  }
  if (known && version.dwMajorVersion > 5) {
    DWORD size = 0;
    BYTE* copy = CopyOfResource(module, id, &size);
    // Context help comes through the help button of the caption only where
    // the template asks for it in the extended form.
    if (copy && size >= 4 && !IsExtended(copy, size)) {
      const DWORD style = DwordAt(copy, 0) & ~static_cast<DWORD>(DS_CONTEXTHELP);
      std::memcpy(copy, &style, sizeof style);
    }
    return copy;
  }
  return nullptr;
}

}  // namespace

void Ui_SetUserSettingPopupRunning(BOOL running) {
  g_userSettingPopupRunning = running ? TRUE : FALSE;
}
BOOL Ui_IsUserSettingPopupRunning(void) {
  return g_userSettingPopupRunning.load();
}

DLLEXPORT INT_PTR WINAPI MyDialogBox(HINSTANCE module, HWND parent, UINT templateId, DLGPROC proc,
                                     LPARAM param) {
  Ui_EnsureDialogTexts();
  const WORD id = LOWORD(templateId);
  Tab_MyTabRecord* myTab = MyTabRecordOf(id, param);
  DWORD savedMarker = 0;
  if (myTab) {
    savedMarker = myTab->Marker;
    myTab->Marker = 0;
    myTab->bPopupOpen = 1;
  }
  BYTE* prepared = PrepareTemplate(module, id);
  const PendingDialog outer = g_pending;
  g_pending = {proc, id};
  DLGPROC first = proc ? TemplateIdProc : nullptr;
  const INT_PTR result =
      prepared ? DialogBoxIndirectParamW(module, reinterpret_cast<LPCDLGTEMPLATEW>(prepared),
                                         parent, first, param)
               : DialogBoxParamW(module, MAKEINTRESOURCEW(id), parent, first, param);
  g_pending = outer;
  if (prepared) LocalFree(prepared);
  if (myTab) {
    myTab->Marker = savedMarker;
    myTab->bPopupOpen = 0;
  }
  return result;
}

DWORD UiKit_LoadDialogTemplate(HINSTANCE module, UINT templateId, BYTE* buffer, DWORD bufferSize) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(LOWORD(templateId)), RT_DIALOG);
  if (!found) return 0;
  const DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = size ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes || size > 0x7FFFFFFF) return 0;
  const DWORD needed = size * 2;
  if (buffer && bufferSize >= needed)
    UiKit_CopyTemplateWithGuiFont(static_cast<const BYTE*>(bytes), size, buffer, bufferSize);
  return needed;
}

BOOL UiKit_GetGuiFontInfo(WCHAR* face, LOGFONTW* logFont, int* pointSize, int faceChars) {
  LOGFONTW font = {};
  HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
  if (!stock || GetObjectW(stock, sizeof font, &font) != sizeof font) return FALSE;
  if (face && faceChars > 0) lstrcpynW(face, font.lfFaceName, faceChars);
  if (logFont) *logFont = font;
  if (pointSize) {
    *pointSize = 0;
    HDC display = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    if (display) {
      SetMapMode(display, MM_TWIPS);
      POINT height = {0, font.lfHeight};
      DPtoLP(display, &height, 1);
      *pointSize = std::abs(height.y) / 20;
      DeleteDC(display);
    }
  }
  return TRUE;
}

BOOL UiKit_CopyTemplateWithGuiFont(const BYTE* source, DWORD sourceSize, BYTE* destination,
                                   DWORD destinationSize) {
  if (!source || !destination || destinationSize < sourceSize) return FALSE;
  std::memcpy(destination, source, sourceSize);
  LOGFONTW font = {};
  int points = 0;
  if (!UiKit_GetGuiFontInfo(nullptr, &font, &points, 0)) return TRUE;
  if (IsExtended(source, sourceSize))
    UiKit_SetTemplateFontEx(source, sourceSize, destination, destinationSize, font, points);
  else
    UiKit_SetTemplateFont(source, sourceSize, destination, destinationSize, font, points);
  return TRUE;
}

BOOL UiKit_SetTemplateFont(const BYTE* source, DWORD sourceSize, BYTE* destination,
                           DWORD destinationSize, const LOGFONTW& font, int pointSize) {
  if (!source || !destination || sourceSize < kPlainHeaderBytes) return FALSE;
  if (!(DwordAt(source, 0) & DS_SETFONT)) return FALSE;
  const DWORD fontAt = FontBlockAt(source, sourceSize, kPlainHeaderBytes);
  if (!fontAt) return FALSE;
  BYTE fixed[2];
  const WORD points = static_cast<WORD>(pointSize);
  std::memcpy(fixed, &points, sizeof points);
  return RewriteFont(source, sourceSize, destination, destinationSize, fontAt, sizeof fixed, fixed,
                     sizeof fixed, font);
}

BOOL UiKit_SetTemplateFontEx(const BYTE* source, DWORD sourceSize, BYTE* destination,
                             DWORD destinationSize, const LOGFONTW& font, int pointSize) {
  if (!source || !destination || !IsExtended(source, sourceSize) ||
      sourceSize < kExtendedHeaderBytes)
    return FALSE;
  if (!(DwordAt(source, 12) & DS_SETFONT)) return FALSE;
  const DWORD fontAt = FontBlockAt(source, sourceSize, kExtendedHeaderBytes);
  if (!fontAt) return FALSE;
  BYTE fixed[6];
  const WORD points = static_cast<WORD>(pointSize);
  const WORD weight = static_cast<WORD>(font.lfWeight);
  std::memcpy(fixed, &points, 2);
  std::memcpy(fixed + 2, &weight, 2);
  fixed[4] = font.lfItalic;
  fixed[5] = font.lfCharSet;
  return RewriteFont(source, sourceSize, destination, destinationSize, fontAt, sizeof fixed, fixed,
                     sizeof fixed, font);
}

INT_PTR UiKit_EmptyPopupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  UiKit_CommonDlgHook(dialog, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}
