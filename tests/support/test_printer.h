// A printer of the stand-in spooler, set up as the tests need one: a
// network port at a loopback address, with the device id its port monitor
// answers, and a printer on that port with a driver name. Tests name only
// what they care about:
//
//   HANDLE printer = OpenTestPrinter({.name = u"Fix Printer", .driver = u"Quarten"});
//   ASSERT_NE(printer, nullptr);
#pragma once

#include <string>

#include "platform/spool_control.h"
#include "platform/win_spool.h"
#include "platform/win_types.h"

namespace quarten_test {

struct TestPrinter {
  std::u16string name = u"Office MFP";
  std::u16string port = u"IP_127.1.2.3";
  std::u16string address = u"127.1.2.3";
  std::u16string driver = u"Quarten PCL XL";
  // What the port monitor answers for "DeviceID"; null: no answer.
  const char16_t* deviceId = u"MFG:Quarten;MDL:Office MFP;";
  DWORD portType = PORT_TYPE_WRITE | PORT_TYPE_READ | PORT_TYPE_NET_ATTACHED;
};

// The port of the printer; FALSE (a test failure is recorded) when the
// spooler refuses it.
bool AddTestPort(const TestPrinter& printer);
// The printer on its port, which must exist: the handle AddPrinterW answers,
// or null (a test failure is recorded with the error).
HANDLE AddTestPrinterOnly(const TestPrinter& printer);
// The port, then the printer: the handle AddPrinterW answers, or null.
HANDLE AddTestPrinter(const TestPrinter& printer);
// The port and the printer, opened with PRINTER_ALL_ACCESS (the handle of
// the addition is closed); null when any step fails.
HANDLE OpenTestPrinter(const TestPrinter& printer);

}  // namespace quarten_test
