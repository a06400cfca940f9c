/*
 * Gathers settings fields into one record, so each table row is read at its to and written at its
 * from.
 */
#include "common/auth/user_fields.h"

#include <cstring>

void Auth_BuildUserFields(const OEMDEV* oemdev, BYTE (&record)[AUTH_USER_FIELDS_SIZE]) {
  std::memset(record, 0, sizeof record);
  const BYTE* from = reinterpret_cast<const BYTE*>(oemdev);
  for (const Auth_UserFieldRow& row : kAuthUserFields)
    std::memcpy(record + row.from, from + row.to, row.size);
}
