/*
 * Answers the dialogs a printer driver opens while a job starts, using values supplied beforehand,
 * and keeps a record of those left open. Two routes are used: the constructor queues the form file
 * answer for the common dialog, while `Idle` fills in the driver's other dialogs and presses OK.
 * `Unanswered` joins what `Idle` gave up on with the common dialogs that did not end well, and
 * `FormFileTaken` searches the same range of common dialogs. The responder must therefore be
 * created before the job starts. Two separate functions read a form file's bytes and find the name
 * in its header.
 */
#include "tools/mainjob/print_questions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/overlay_form.h"
#include "platform/win_base.h"
#include "platform/win_commdlg.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "tools/common/printer_setup.h"

namespace {

// The fields the driver's print-time dialogs ask in: the overlay name of
// the form file dialog's own part, the document name, the secure print
// ID and password of the User Setting dialog, and the Authentication
// dialog's choice of a recorded user with the user's name and password.
constexpr int kFormNameField = 1281;
constexpr WORD kFormFileTemplate = 108;
constexpr int kDocumentNameField = 3364;
constexpr int kSecureIdField = 1424;
constexpr int kSecurePasswordField = 2027;
constexpr int kRecordedUserButton = 1872;
constexpr int kUserNameField = 1874;
constexpr int kUserPasswordField = 2028;

std::string Narrow(const std::u16string& text) {
  // The first call only measures and the second writes. The length is passed explicitly, so no
  // terminator is counted; empty or unconvertible text gives an empty string.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

std::string Caption(HWND window) {
  WCHAR text[256] = {};
  GetWindowTextW(window, text, 256);
  return Narrow(text);
}

// One line of a message the driver shows.
std::string OneLine(LPCWSTR text) {
  std::string line = Narrow(text ? text : u"");
  // Each break character becomes one space, so "\r\n" leaves two and the echoed message stays on
  // one line.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

void EchoMessage(const PLAT_MESSAGEBOX* box, void*) {
  std::fprintf(stderr, "mainjob: the driver says: %s: %s\n", OneLine(box->caption).c_str(),
               OneLine(box->text).c_str());
}

// Types into a field of the dialog when it has one the user can type in.
void Fill(HWND dialog, int field, const std::string& text) {
  HWND control = GetDlgItem(dialog, field);
  if (control != nullptr && IsWindowEnabled(control))
    Plat_UserType(control, Tool_Wide(text).c_str());
}

}  // namespace

Questions_Responder::Questions_Responder(Questions_Answers answers)
    : answers_(std::move(answers)), dialogsBefore_(Plat_GetCommonDialogCount()) {
  // The form file dialog is a common dialog: its answer waits for it.
  if (answers_.formFile) {
    // A form name is used only together with a form file; given alone it is not queued.
    if (answers_.formName)
      Plat_PushFileDialogField(kFormNameField, Tool_Wide(*answers_.formName).c_str());
    Plat_PushFileDialogAnswer(Tool_Wide(*answers_.formFile).c_str());
  }
  // The handler keeps a plain pointer to this object, so the object must stay where it is until
  // the destructor clears the handler; copying is deleted for the same reason.
  Plat_SetDialogIdleHandler(Idle, this);
  Plat_SetMessageBoxHook(EchoMessage, nullptr);
}

Questions_Responder::~Questions_Responder() {
  Plat_SetMessageBoxHook(nullptr, nullptr);
  Plat_SetDialogIdleHandler(nullptr, nullptr);
}

// Tells the dialogs apart by the fields they contain, not by their captions. TRUE means that OK
// was pressed, FALSE that the question is left and recorded with its advice.
BOOL Questions_Responder::Idle(HWND dialog, void* context) {
  auto* self = static_cast<Questions_Responder*>(context);
  const Questions_Answers& a = self->answers_;
  const std::string caption = Caption(dialog);
  auto leave = [&](std::string advice) {
    self->unanswered_.push_back({caption, std::move(advice)});
    return FALSE;
  };
  // Still open after the answer: the dialog refused it.
  if (dialog == self->answered_) return leave("it did not take the answer given");
  if (GetDlgItem(dialog, kDocumentNameField) != nullptr) {
    if (!a.documentName)
      return leave("it asks for the document's name: give it with --document-name NAME");
    Fill(dialog, kDocumentNameField, *a.documentName);
  } else if (GetDlgItem(dialog, kSecureIdField) != nullptr ||
             GetDlgItem(dialog, kSecurePasswordField) != nullptr) {
    // One of the two values is enough to go on: with only an ID given, the password field is left
    // as it stands and OK is still pressed.
    if (!a.secureId && !a.securePassword)
      return leave(
          "it asks for the secure print ID and password: give them with --secure-id ID and "
          "--secure-password PASSWORD");
    if (a.secureId) Fill(dialog, kSecureIdField, *a.secureId);
    if (a.securePassword) Fill(dialog, kSecurePasswordField, *a.securePassword);
  } else if (GetDlgItem(dialog, kUserNameField) != nullptr) {
    if (!a.userName && !a.userPassword)
      return leave(
          "it asks for the user's name and password the device knows: give them with "
          "--user-name NAME and --user-password PASSWORD");
    // The job goes as the recorded user, not as the public one.
    HWND recorded = GetDlgItem(dialog, kRecordedUserButton);
    // Done before the fields are filled, because `Fill` skips a disabled field and this choice may
    // be what enables them.
    if (recorded != nullptr && IsWindowEnabled(recorded) &&
        SendMessageW(recorded, BM_GETCHECK, 0, 0) != BST_CHECKED)
      Plat_UserClick(recorded);
    if (a.userName) Fill(dialog, kUserNameField, *a.userName);
    if (a.userPassword) Fill(dialog, kUserPasswordField, *a.userPassword);
  } else {
    return leave("no option of this tool answers it");
  }
  // Remembered before OK is pressed, so that a further call for the same window is taken as a
  // refusal instead of pressing OK endlessly.
  self->answered_ = dialog;
  Plat_UserClick(GetDlgItem(dialog, IDOK));
  return TRUE;
}

std::vector<Questions_Unanswered> Questions_Responder::Unanswered() const {
  std::vector<Questions_Unanswered> left = unanswered_;
  const int shown = Plat_GetCommonDialogCount();
  for (int i = dialogsBefore_; i < shown; ++i) {
    PLAT_COMMONDIALOG dialog{};
    // Entries that cannot be read, that ended with `ok` or that are of kind 3 are not reported.
    if (!Plat_GetCommonDialog(i, &dialog) || dialog.ok || dialog.kind == 3) continue;
    // Both the kind and the template must match; `FormFileTaken` uses the same test, so the two
    // methods agree on which dialog is meant.
    const bool formFile = dialog.kind == 2 && dialog.templateId == kFormFileTemplate;
    std::string advice =
        !formFile ? "no option of this tool answers it"
        : answers_.formFile
            ? "it did not take the form file given (" +
                  OneLine(Tool_Wide(*answers_.formFile).c_str()) + ")"
            : "it asks for the file of the overlay form this job creates, and the form's name: "
              "give them with --form-file PATH and --form-name NAME";
    left.push_back({Narrow(dialog.title), std::move(advice)});
  }
  return left;
}

std::optional<std::string> Questions_Responder::FormFileTaken() const {
  // Starting at `dialogsBefore_` leaves out dialogs of earlier jobs; the first accepted form file
  // dialog wins.
  const int shown = Plat_GetCommonDialogCount();
  for (int i = dialogsBefore_; i < shown; ++i) {
    PLAT_COMMONDIALOG dialog{};
    if (Plat_GetCommonDialog(i, &dialog) && dialog.ok && dialog.kind == 2 &&
        dialog.templateId == kFormFileTemplate)
      return Narrow(dialog.result);
  }
  return std::nullopt;
}

std::optional<std::string> Questions_ReadFile(const std::string& path) {
  HANDLE file = CreateFileW(Tool_Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char block[65536];
  DWORD read = 0;
  bool ok = true;
  // A successful read of zero bytes marks the end of the file, while a failed read also ends the
  // loop; `ok` tells them apart. After a failure the bytes already read are dropped, whereas an
  // empty file gives an empty string.
  while ((ok = ReadFile(file, block, sizeof block, &read, nullptr) != FALSE) && read > 0)
    bytes.append(block, read);
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return bytes;
}

std::optional<std::string> Questions_FormName(const std::string& bytes) {
  Form_FileHeader header{};
  if (bytes.size() < FORM_HEADER_SIZE_V1 || bytes.compare(0, 4, FORM_MAGIC) != 0)
    return std::nullopt;
  // A version 1 file may be shorter than the struct: only the bytes present are copied, and the
  // rest of the header stays zero.
  std::memcpy(&header, bytes.data(), std::min<size_t>(bytes.size(), sizeof header));
  // The name may fill its field with no terminator, so the search is bounded.
  const size_t ansi = strnlen(header.szName, FORM_NAME_BYTES);
  // The narrow name wins when it is not empty. The wide one is read only from version 2 on and
  // when the file is long enough to hold it; otherwise the result is an empty name, not none.
  if (ansi > 0 || header.wVersion < 2 || bytes.size() < FORM_HEADER_SIZE_V2)
    return std::string(header.szName, ansi);
  std::u16string wide;
  for (size_t i = 0; i < FORM_NAME_CHARS && header.szNameWide[i]; ++i)
    wide.push_back(header.szNameWide[i]);
  return Narrow(wide);
}
