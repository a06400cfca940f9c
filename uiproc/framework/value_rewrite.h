// Stores of named values (the printer's data, a registry key) and a writer
// that keeps what each of its writes overwrote, so that a list written
// value by value can be put back as it was when one write fails.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/win_types.h"

// A value as it was before a writer changed it.
struct Ui_SavedValue {
  bool present = false;
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

// The values of a list.
class Ui_ValueStore {
 public:
  virtual ~Ui_ValueStore() = default;
  virtual Ui_SavedValue Get(const std::u16string& name) = 0;
  virtual bool Set(const std::u16string& name, DWORD type, const void* data, DWORD size) = 0;
  virtual bool Remove(const std::u16string& name) = 0;
};

// The printer's data of an open printer handle.
class Ui_PrinterDataStore : public Ui_ValueStore {
 public:
  explicit Ui_PrinterDataStore(HANDLE printer) : printer_(printer) {}
  Ui_SavedValue Get(const std::u16string& name) override;
  bool Set(const std::u16string& name, DWORD type, const void* data, DWORD size) override;
  bool Remove(const std::u16string& name) override;

 private:
  HANDLE printer_;
};

// The values of an open registry key.
class Ui_RegistryStore : public Ui_ValueStore {
 public:
  explicit Ui_RegistryStore(HKEY key) : key_(key) {}
  Ui_SavedValue Get(const std::u16string& name) override;
  bool Set(const std::u16string& name, DWORD type, const void* data, DWORD size) override;
  bool Remove(const std::u16string& name) override;

 private:
  HKEY key_;
};

// Writes and removes values one by one, keeping what each change replaced;
// Undo puts them back, last change first.
class Ui_Rewrite {
 public:
  explicit Ui_Rewrite(Ui_ValueStore& store) : store_(store) {}
  bool Put(const std::u16string& name, DWORD type, const void* data, DWORD size);
  bool Remove(const std::u16string& name);
  void Undo();

 private:
  Ui_ValueStore& store_;
  std::vector<std::pair<std::u16string, Ui_SavedValue>> undo_;
};

// "prefix<n>" in decimal, such as "Form3".
std::u16string Ui_NumberedName(const char16_t* prefix, DWORD n);
