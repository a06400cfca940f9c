// Stand-in for the blank-page popup, whose dialog is not written yet: the
// same question in a message box, answered Yes (print) or No (cancel).
#include <string>

#include "common/oemdev.h"
#include "platform/win_user.h"

DLLEXPORT int WINAPI Popup_ChkBlankRatioDlg(HANDLE printer, OEMDEV* oemdev, LPCWSTR pages) {
  (void)printer;
  (void)oemdev;
  std::u16string text = u"These pages are blank or almost blank: ";
  text += pages ? pages : u"";
  text += u"\nPrint the document anyway?";
  return MessageBoxW(GetActiveWindow(), text.c_str(), u"Blank Page Check",
                     MB_YESNO | MB_ICONQUESTION);
}
