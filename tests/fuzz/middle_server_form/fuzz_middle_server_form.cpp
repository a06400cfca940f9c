// Fuzz target: the login form a device's middle server sends (the answer of
// the web-service client's middle-server request, about 900 KB, filled by
// the device) and the answers the user's registry holds for it. The form
// is checked; one the dialog can show becomes its item list and dialog
// template, the dialog is made with its procedure (layout and filling from
// the answers), its entries are checked and collected into answers again.
//
// The input: a flags byte, the form's item count (16 bits), then patches
// (a kind byte, a 32-bit offset and a piece) laid into the form or, with
// bit 0 of the kind set, into the answers built from the form's defaults.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "common/auth/middle_server.h"
#include "common/devmode_reset.h"
#include "common/oemdev.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/devcomm/middle_server_answers.h"
#include "uiproc/devcomm/middle_server_dialog.h"
#include "uiproc/devcomm/middle_server_template.h"
#include "uiproc/framework/loaded_config.h"

namespace {

void Patch(uint8_t* record, size_t size, uint32_t offset, const std::vector<uint8_t>& piece) {
  if (piece.empty()) return;
  const size_t at = offset % size;
  std::memcpy(record + at, piece.data(), std::min(piece.size(), size - at));
}

void ShowDialog(const uint8_t* dialogTemplate, Auth_MiddleServerDlg* dlg) {
  HWND dialog =
      CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate),
                                 nullptr, Auth_MiddleServerDlgProc, reinterpret_cast<LPARAM>(dlg));
  if (!dialog) return;
  Auth_CheckMiddleServerEntries(dialog, dlg);
  Auth_CollectAnswers(dialog, dlg);
  DestroyWindow(dialog);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HANDLE printer = quarten_fuzz::FuzzPrinter();
  quarten_fuzz::Input input(data, size);
  // The form is about 900 KB: one for the process, cleared for each input.
  static MiddleServerForm* form = new MiddleServerForm();
  std::memset(form, 0, sizeof *form);
  auto answers = std::make_unique<InterimUIRecord>();
  const uint8_t flags = input.Byte();
  form->nCount = input.Word();
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> answerPatches;
  while (!input.Empty()) {
    const uint8_t kind = input.Byte();
    const uint32_t offset = input.Dword();
    std::vector<uint8_t> piece = input.Piece();
    if (kind & 1)
      answerPatches.emplace_back(offset, std::move(piece));
    else
      Patch(reinterpret_cast<uint8_t*>(form), sizeof *form, offset, piece);
  }
  if (Auth_CheckMiddleServerForm(form) != MS_FORM_OK) return 0;
  Auth_ItemNode* list = nullptr;
  if (!Auth_BuildItemList(form, &list)) return 0;
  Auth_AnswerContext context{printer, form, answers.get(), list};
  Auth_BuildDefaultAnswers(&context);
  for (const auto& [offset, piece] : answerPatches)
    Patch(reinterpret_cast<uint8_t*>(answers.get()), sizeof *answers, offset, piece);
  size_t bytes = 0;
  int reason = MS_FORM_OK;
  uint8_t* dialogTemplate = Auth_BuildMiddleServerTemplate(list, &bytes, &reason);
  if (dialogTemplate) {
    auto dlg = std::make_unique<Auth_MiddleServerDlg>();
    auto settings = std::make_unique<OEMDEV>();
    DMode_CopyDefaultOemDev(settings.get());
    settings->byUserKind = flags & 1;
    dlg->hPrinter = printer;
    dlg->pSettings = settings.get();
    dlg->SettingsCopy = *settings;
    dlg->pForm = form;
    dlg->pAnswers = answers.get();
    dlg->AnswersCopy = *answers;
    dlg->pItems = list;
    dlg->bPrintTime = (flags & 2) != 0;
    ShowDialog(dialogTemplate, dlg.get());
    delete[] dialogTemplate;
  }
  Auth_FreeItemList(list);
  return 0;
}
