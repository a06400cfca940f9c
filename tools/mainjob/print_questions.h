// The questions the driver asks while a job starts, answered as the user
// of an application answers them: the file dialog in which a job that
// creates an overlay form names its form file and the form, the Document
// Name dialog, the secure print ID and password of the User Setting dialog,
// and the user's name and password of the Authentication dialog. The answers come from the command
// line; a question with no answer is cancelled, as by the user, and remembered so that the tool can
// say which question stopped the job. Messages the driver shows are echoed on standard error.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win_types.h"

struct Questions_Answers {
  std::optional<std::string> formFile, formName;
  std::optional<std::string> documentName;
  std::optional<std::string> secureId, securePassword;
  std::optional<std::string> userName, userPassword;
};

// A question that got no answer: the caption of its window and, in the
// user's terms, what it asks and which option answers it.
struct Questions_Unanswered {
  std::string caption;
  std::string advice;
};

class Questions_Responder {
 public:
  // Answers the questions of the jobs printed while it lives.
  explicit Questions_Responder(Questions_Answers answers);
  ~Questions_Responder();
  Questions_Responder(const Questions_Responder&) = delete;
  Questions_Responder& operator=(const Questions_Responder&) = delete;

  // The questions cancelled so far, in the order they were asked.
  std::vector<Questions_Unanswered> Unanswered() const;
  // The form file the form file dialog took, when it was asked and
  // answered.
  std::optional<std::string> FormFileTaken() const;

 private:
  static BOOL Idle(HWND dialog, void* self);
  Questions_Answers answers_;
  std::vector<Questions_Unanswered> unanswered_;
  HWND answered_ = nullptr;  // the last dialog answered
  int dialogsBefore_ = 0;    // file dialogs shown before this responder
};

// The bytes of a file of the state root's drives (such as C:\Forms\x.zfo),
// none when it cannot be read.
std::optional<std::string> Questions_ReadFile(const std::string& path);
// The name an overlay form file's header gives; none when the bytes are no
// form file.
std::optional<std::string> Questions_FormName(const std::string& bytes);
