// A sheet record and its page context as a property sheet hands them to
// its pages: for tests of pages, popups and accessors without a sheet.
#pragma once

#include <cstring>
#include <memory>

#include "common/page_context.h"
#include "common/sheet_record.h"

namespace quarten_test {

class SheetSession {
 public:
  explicit SheetSession(HANDLE printer = nullptr, int mode = UDC_MODE_DOCUMENT)
      : session_(new Udc_Session) {
    std::memset(static_cast<void*>(session_.get()), 0, sizeof(Udc_Session));
    session_->LayoutWord = mode == UDC_MODE_PRINTER ? UDC_LAYOUT_DEVICE : UDC_LAYOUT_DOCUMENT;
    session_->Self = session_.get();
    session_->Size = sizeof(Udc_Session);
    session_->SelfEnd = session_.get();
    session_->hPrinter = printer;
    session_->SheetMode = mode;
    session_->MayChange = 1;
    session_->Work = &session_->WorkCopy;
    session_->Initial = &session_->InitialCopy;
    page_.dwSize = sizeof page_;
    page_.lParam = reinterpret_cast<LPARAM>(session_.get());
  }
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
