/*
 * Reads, writes and removes named values behind one store interface, and keeps an undo list over
 * it. Ui_Rewrite asks the store for the old value before a change, so its list can lead back to
 * the starting state. A caller that meets a failed change calls Undo itself; nothing is rolled
 * back on its own.
 */
#include "uiproc/framework/value_rewrite.h"

#include "platform/win_registry.h"
#include "platform/win_spool.h"

Ui_SavedValue Ui_PrinterDataStore::Get(const std::u16string& name) {
  Ui_SavedValue value;
  DWORD needed = 0;
  // The call without a buffer asks for the size; a value with no data can already succeed here and
  // counts as present.
  DWORD status = GetPrinterDataW(printer_, name.c_str(), &value.type, nullptr, 0, &needed);
  if (status == ERROR_MORE_DATA) {
    value.bytes.resize(needed);
    status =
        GetPrinterDataW(printer_, name.c_str(), &value.type, value.bytes.data(), needed, &needed);
  }
  value.present = status == ERROR_SUCCESS;
  if (value.present) value.bytes.resize(needed);
  return value;
}

bool Ui_PrinterDataStore::Set(const std::u16string& name, DWORD type, const void* data,
                              DWORD size) {
  return SetPrinterDataW(printer_, name.c_str(), type, static_cast<LPBYTE>(const_cast<void*>(data)),
                         size) == ERROR_SUCCESS;
}

bool Ui_PrinterDataStore::Remove(const std::u16string& name) {
  return DeletePrinterDataW(printer_, name.c_str()) == ERROR_SUCCESS;
}

Ui_SavedValue Ui_RegistryStore::Get(const std::u16string& name) {
  Ui_SavedValue value;
  DWORD size = 0;
  if (RegQueryValueExW(key_, name.c_str(), nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
    return value;
  value.bytes.resize(size);
  value.present = RegQueryValueExW(key_, name.c_str(), nullptr, &value.type, value.bytes.data(),
                                   &size) == ERROR_SUCCESS;
  if (value.present) value.bytes.resize(size);
  return value;
}

bool Ui_RegistryStore::Set(const std::u16string& name, DWORD type, const void* data, DWORD size) {
  return RegSetValueExW(key_, name.c_str(), 0, type, static_cast<const BYTE*>(data), size) ==
         ERROR_SUCCESS;
}

bool Ui_RegistryStore::Remove(const std::u16string& name) {
  return RegDeleteValueW(key_, name.c_str()) == ERROR_SUCCESS;
}

bool Ui_Rewrite::Put(const std::u16string& name, DWORD type, const void* data, DWORD size) {
  // Saved before the write; a name that did not exist is kept as absent, so Undo removes it.
  undo_.emplace_back(name, store_.Get(name));
  return store_.Set(name, type, data, size);
}

bool Ui_Rewrite::Remove(const std::u16string& name) {
  Ui_SavedValue old = store_.Get(name);
  // Removing an absent value succeeds and leaves nothing to undo.
  if (!old.present) return true;
  undo_.emplace_back(name, std::move(old));
  return store_.Remove(name);
}

void Ui_Rewrite::Undo() {
  // The order matters when a name was written twice: A replaced by B, then C, saved A and B; going
  // backwards puts back B, then A.
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
    const Ui_SavedValue& old = it->second;
    if (old.present)
      store_.Set(it->first, old.type, old.bytes.data(), static_cast<DWORD>(old.bytes.size()));
    else
      store_.Remove(it->first);
  }
  undo_.clear();
}

std::u16string Ui_NumberedName(const char16_t* prefix, DWORD n) {
  std::u16string name = prefix;
  char digits[16];
  int count = 0;
  // Digits come out lowest first and are appended in reverse; the do loop makes 0 give "0".
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) name += static_cast<char16_t>(digits[--count]);
  return name;
}
