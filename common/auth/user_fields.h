// The user-authentication and account-track fields of the private settings
// as one 903-byte record: the per-user "UserAuth" value and the input of the
// escape that hands them to the rendering core. Each row moves `size` bytes
// between record offset `from` and private-settings offset `to`; a wide
// text of size / 2 characters gets its terminator at `to` + size.
#pragma once

#include <cstddef>

#include "common/oemdev.h"

#define AUTH_USER_FIELDS_SIZE 903u

struct Auth_UserFieldRow {
  size_t from;
  size_t size;
  size_t to;
  bool wideText;
};
inline constexpr Auth_UserFieldRow kAuthUserFields[] = {
    {0, 1, 9164, false},    {1, 160, 9166, true},   {163, 81, 9328, false}, {244, 2, 9410, false},
    {246, 24, 9412, true},  {272, 73, 9438, false}, {345, 2, 9512, false},  {347, 2, 1858, false},
    {349, 160, 1860, true}, {511, 16, 2022, true},  {529, 73, 2040, false}, {602, 2, 2114, false},
};

// The record of the settings' fields (the rest zero).
void Auth_BuildUserFields(const OEMDEV* oemdev, BYTE (&record)[AUTH_USER_FIELDS_SIZE]);
