/*
 * Sets up spooler printers in steps that build on each other: port, printer on that port, then a
 * reopened handle. Each step records a test failure with the error code and returns false or null
 * instead of stopping the test, so callers check the result. A handle returned belongs to the
 * caller.
 */
#include "tests/support/test_printer.h"

#include <gtest/gtest.h>

#include "platform/win_base.h"

namespace quarten_test {

bool AddTestPort(const TestPrinter& printer) {
  const bool added = Plat_AddPort(printer.port.c_str(), nullptr, printer.portType,
                                  printer.address.c_str(), printer.deviceId) != FALSE;
  EXPECT_TRUE(added) << "Plat_AddPort: error " << GetLastError();
  return added;
}

HANDLE AddTestPrinterOnly(const TestPrinter& printer) {
  // PRINTER_INFO_2W takes pointers to writable text, so the const strings are copied; the copies
  // must outlive the AddPrinterW call.
  std::u16string name = printer.name, port = printer.port, driver = printer.driver;
  PRINTER_INFO_2W info{};
  info.pPrinterName = name.data();
  info.pPortName = port.data();
  info.pDriverName = driver.data();
  HANDLE handle = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  EXPECT_NE(handle, nullptr) << "AddPrinterW: error " << GetLastError();
  return handle;
}

HANDLE AddTestPrinter(const TestPrinter& printer) {
  if (!AddTestPort(printer)) return nullptr;
  return AddTestPrinterOnly(printer);
}

HANDLE OpenTestPrinter(const TestPrinter& printer) {
  HANDLE added = AddTestPrinter(printer);
  if (added == nullptr) return nullptr;
  // Only the handle is closed; the printer stays and is opened again by name.
  ClosePrinter(added);
  std::u16string name = printer.name;
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE opened = nullptr;
  EXPECT_TRUE(OpenPrinterW(name.c_str(), &opened, &access))
      << "OpenPrinterW: error " << GetLastError();
  return opened;
}

}  // namespace quarten_test
