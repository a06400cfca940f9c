// A sheet record and its page context as a property sheet hands them to
// its pages: for tests and benchmarks of pages, popups and accessors without
// a sheet.
#pragma once

#include <memory>

#include "common/page_context.h"
#include "common/sheet_record.h"

namespace quarten_test {

class SheetSession {
 public:
  // A zero-filled record with its three marks, the printer handle and the
  // mode, changes allowed, and the work and initial records pointing at the
  // record's own copies; the page context's lParam is the record.
  explicit SheetSession(HANDLE printer = nullptr, int mode = UDC_MODE_DOCUMENT);
  Udc_Session* get() { return session_.get(); }
  Udc_Session* operator->() { return session_.get(); }
  Ui_PageContext* context() { return &page_; }
  Ui_PageState& state() { return session_->PageState; }
  DMode_DeviceOptionBlock& options() { return session_->WorkCopy.DevSettings.OptionBlock; }
  OEMDEV& settings() { return session_->WorkCopy.DevMode.oemPrivate; }

 private:
  std::unique_ptr<Udc_Session> session_;
  PROPSHEETPAGEW page_ = {};
};

}  // namespace quarten_test
