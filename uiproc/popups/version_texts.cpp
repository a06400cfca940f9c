// The driver's version: the popup the Other page opens and the texts the
// Version page shows as well. Driver name, driver version, the versions of
// the driver core and of the model files, and three configured lines under
// the model's logo.
#include "uiproc/popups/version_texts.h"

#include <cstring>
#include <string>

#include "common/disp_string_catalogue.h"
#include "common/disp_strings.h"
#include "common/page_context.h"
#include "common/printer_names.h"
#include "common/ui_controls.h"
#include "common/version_strings.h"
#include "platform/win_gdi.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/model_hook.h"

namespace {

constexpr int kLogo = 1224;
constexpr int kDriverName = 1225;
constexpr int kDriverVersion = 1170;
constexpr int kLines[] = {1171, 1172, 1174};
constexpr int kVersionLines = 2227;
constexpr int kClose = 2265;
constexpr int kPopupTemplate = 186;

constexpr size_t kNameChars = 260;
constexpr size_t kLinesChars = 289;
constexpr size_t kConfiguredLineChars = 90;
constexpr size_t kKeyChars = 31;

const Tab_HelpPair kPopupHelp[] = {{kClose, 9110},      {kLogo, -1}, {kDriverName, -1}, {1226, -1},
                                   {1170, -1},          {1171, -1},  {1172, -1},        {1174, -1},
                                   {kVersionLines, -1}, {0, 0}};

// The signature under which the device library's DrawLogoVersionTab is called. Convention and
// arguments have to match the library's own, since the cast keeps the compiler from noticing a
// difference.
typedef void(WINAPI* LogoPainter)(HDC dc, HWND window, int x, int y);

// The row of a key, compared without regard to case over 31 characters.
const Cfg_DispStringRow* RowOf(const Cfg_DispStringRow* table, const char* key) {
  // The walk ends at the row whose first control id is 0; a null table never enters the loop and
  // gives null as well.
  for (const Cfg_DispStringRow* row = table; row && row->ControlIds[0] != 0; ++row) {
    size_t i = 0;
    for (; i < kKeyChars; ++i) {
      const char a = static_cast<char>(std::tolower(static_cast<unsigned char>(row->Key[i])));
      const char b = static_cast<char>(std::tolower(static_cast<unsigned char>(key[i])));
      if (a != b) break;
      // Both characters are equal here, so a zero means that both keys ended together:
      // "version_sub" finds "Version_Sub", while "Version" has already failed at the underscore.
      if (!a) return row;
    }
    if (i == kKeyChars) return row;
  }
  return nullptr;
}

// The buffer is one element longer than the text and starts zeroed, so a text that fills its field
// still ends in a null.
std::u16string RowText(const Cfg_DispStringRow* row) {
  WCHAR text[CFG_DISP_TEXT_CHARS + 1] = {};
  std::memcpy(text, row->Text, sizeof row->Text);
  return text;
}

void MoveToCentre(HWND dialog, int id, LONG centre) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return;
  RECT r = {};
  GetWindowRect(control, &r);
  // Screen coordinates become the dialog's, which MoveWindow expects for a child. With the centre
  // at 200 a control 100 wide goes to left 150; its top and size stay.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  const LONG width = r.right - r.left;
  // Painted again and again: a control already in place is left alone.
  if (r.left == centre - width / 2) return;
  MoveWindow(control, centre - width / 2, r.top, width, r.bottom - r.top, FALSE);
}

}  // namespace

const Cfg_DispStringRow* Tab_VersionTable(void) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_VersionInfo", 0);
  return table ? table->Rows : nullptr;
}

void Tab_FillVersionTexts(HWND dialog, const Cfg_DispStringRow* table) {
  const void* context = Ui_GetPageContext(dialog);
  WCHAR name[kNameChars] = {};
  Ui_GetDriverName(Ui_GetPrinterHandle(context), name, kNameChars);
  SetDlgItemTextW(dialog, kDriverName, name);

  std::u16string version = u"Version";
  const Ver_Texts* texts = Ver_GetTexts();
  // The default serves both when there are no texts and when the driver text is empty. A driver
  // text of "1.2" gives "Version 1.2"; the result is cut to 259 characters.
  const std::u16string driver =
      texts && texts->Driver[0] ? std::u16string(texts->Driver) : VER_DEFAULT_DRIVER_VERSION;
  if (version.size() + 1 < kNameChars) version += u' ';
  version += driver;
  if (version.size() >= kNameChars) version.resize(kNameChars - 1);
  SetDlgItemTextW(dialog, kDriverVersion, version.c_str());

  WCHAR parts[VER_TEXT_CHARS * 5 + 8] = {};
  Ver_FormatPartsVersion(parts, std::size(parts));
  const struct {
    const char* key;
    std::u16string value;
  } lines[] = {
      {"Version_Core", TAB_VERSION_CORE}, {"Version_Sub", TAB_VERSION_SUB}, {"Version_KPD", parts}};
  std::u16string text;
  size_t longest = 0;
  for (const auto& line : lines) {
    // A key without a row drops its whole line, value included. The line break therefore goes in
    // front of a line, and only once there is text, so the field neither opens nor ends with a
    // blank line.
    const Cfg_DispStringRow* row = RowOf(table, line.key);
    if (!row) continue;
    const std::u16string label = RowText(row);
    longest = std::max(longest, label.size());
    if (!text.empty()) text += u"\r\n";
    text += label + u"\t: " + line.value;
  }
  if (text.size() > kLinesChars) text.resize(kLinesChars);
  // Tab stops are measured in dialog units, four to an average character width: a longest label of
  // 12 characters gives 12 * 4 + 4 = 52, one average character past it.
  const INT tabStop = static_cast<INT>(longest * 4 + 4);
  SendDlgItemMessageW(dialog, kVersionLines, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
  SetDlgItemTextW(dialog, kVersionLines, text.c_str());

  for (int i = 0; i < 3; ++i) {
    std::u16string line;
    // A line the model does not configure is set to an empty text, which clears whatever the
    // control showed.
    if (const WCHAR* configured = Kpd_GetVersionDialogText(i)) line = configured;
    if (line.size() > kConfiguredLineChars) line.resize(kConfiguredLineChars);
    SetDlgItemTextW(dialog, kLines[i], line.c_str());
  }
}

void Tab_CenterVersionControls(HWND dialog) {
  if (HWND logo = GetDlgItem(dialog, kLogo); logo && IsWindowVisible(logo))
    ShowWindow(logo, SW_HIDE);
  RECT client = {};
  GetClientRect(dialog, &client);
  const LONG centre = (client.left + client.right) / 2;
  LONG top = 0;
  if (HWND name = GetDlgItem(dialog, kDriverName)) {
    RECT r = {};
    GetWindowRect(name, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    // A name control at 80 puts the logo at 40; without that control the logo stays at the top
    // edge, 0.
    top = r.top / 2;
  }
  PAINTSTRUCT paint = {};
  // BeginPaint also clears the update region; without it Windows would send WM_PAINT over and
  // over. EndPaint has to follow even when the library has no logo painter.
  HDC dc = BeginPaint(dialog, &paint);
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  if (dc && lib && lib->DrawLogoVersionTab)
    reinterpret_cast<LogoPainter>(lib->DrawLogoVersionTab)(dc, dialog, centre, top);
  EndPaint(dialog, &paint);
  for (int id : {kDriverName, kDriverVersion, kVersionLines, kLines[0], kLines[1], kLines[2]})
    MoveToCentre(dialog, id, centre);
}

INT_PTR CALLBACK Tab_VersionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  // The model's hook sees each message first; once it takes one, its result is returned and
  // nothing below runs.
  if (Tab_RunModelHook(kPopupTemplate, dialog, message, wParam, lParam, &result)) return result;
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      if (const Cfg_DispStringRow* table = Tab_VersionTable()) ReplaceDlgDispString(dialog, table);
      Tab_FillVersionTexts(dialog, Tab_VersionTable());
      return 0;
    case WM_PAINT:
      Tab_CenterVersionControls(dialog);
      // Nonzero tells the dialog manager that the painting is done.
      return 1;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        case kClose:
          EndDialog(dialog, IDOK);
          return 0;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return 1;
      }
      return 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
      Ui_AnswerContextHelp(message, wParam, lParam, kPopupHelp);
      return 0;
  }
  return 0;
}
