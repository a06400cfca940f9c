/*
 * Builds the record in place: the whole of it is zeroed first, because the memset would wipe any
 * field set earlier.
 */
#include "tools/sheet_session/sheet_session.h"

#include <cstring>

namespace quarten_test {

SheetSession::SheetSession(HANDLE printer, int mode) : session_(new Udc_Session) {
  std::memset(static_cast<void*>(session_.get()), 0, sizeof(Udc_Session));
  session_->LayoutWord = mode == UDC_MODE_PRINTER ? UDC_LAYOUT_DEVICE : UDC_LAYOUT_DOCUMENT;
  session_->Self = session_.get();
  session_->Size = sizeof(Udc_Session);
  session_->SelfEnd = session_.get();
  session_->hPrinter = printer;
  session_->SheetMode = mode;
  session_->MayChange = 1;
  // Both pointers lead into the record itself, so they hold only while it stays at this address.
  session_->Work = &session_->WorkCopy;
  session_->Initial = &session_->InitialCopy;
  page_.dwSize = sizeof page_;
  page_.lParam = reinterpret_cast<LPARAM>(session_.get());
}

}  // namespace quarten_test
