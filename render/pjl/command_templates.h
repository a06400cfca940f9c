// The PJL command templates of QUARTENM.KPD, installed beside the rendering
// core: the page commands ("BeginPage"), the job header ("PJL_StartCommand")
// and the trailer ("PJL_EndCommand"), each a list of named groups of named
// template texts, plus the key selectors of the value ciphers.
//
// The file keeps its own directory (all numbers u32 little-endian, offsets
// from the file start):
//   file head (8):        +0 tag, +4 end of the section-row chain
//   section row (40):     +0 name in 36 bytes, +36 next row; first at 8
//   descriptor (8):       right behind its row: group count, group table
//   group table:          one u32 offset per group
//   group record (40):    +0 name in 32 bytes, +32 command count, +36 first
//   command record (44):  +0 name in 32, +32 text length with its NUL,
//                         +36 text, +40 next command of the group
//   value sections:       the first group-table slot leads to a pair
//                         {row count, first row}; rows follow each other.
//
// The file is data on disk and may be damaged: group counts are capped at
// the work area, counts are checked against the file size, a text length of
// 0 reads nothing, and chains stop at an offset that does not advance or
// lies past the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/kpd_reader.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"

#define PJL_TEMPLATE_FILE u"QUARTENM.KPD"
#define PJL_SECTION_BEGIN_PAGE "BeginPage"
#define PJL_SECTION_START_COMMAND "PJL_StartCommand"
#define PJL_SECTION_END_COMMAND "PJL_EndCommand"
#define PJL_SECTION_ENCRYPTION "PJL_Encryption"
// The groups that open and close a job's header, and the trailer's group.
#define PJL_GROUP_JOB_START "NonUI1"
#define PJL_GROUP_JOB_END "NonUI2"
#define PJL_GROUP_TRAILER "Trailer"
// The universal exit that opens and closes every job.
#define PJL_UNIVERSAL_EXIT "\x1B%-12345X"
// Model code -> key selectors, one table per value cipher.
#define PJL_SECTION_AES_MODEL_KEYS "PJL_ModelKeyAES"
#define PJL_SECTION_DES_MODEL_KEYS "PJL_ModelKeyDES"

#define PJL_NAME_SIZE 32
#define PJL_PAGE_TEXT_SIZE 512
#define PJL_TEXT_SIZE 1024
// The group-offset table is read into a 2,048-byte work area.
#define PJL_MAX_GROUPS 512

#pragma pack(push, 1)
struct Pjl_SectionRow {
  CHAR Name[36];  // 0
  DWORD Next;     // 36
};
struct Pjl_SectionDescriptor {
  DWORD GroupCount;  // 0
  DWORD GroupTable;  // 4
};
struct Pjl_GroupRecord {
  CHAR Name[32];       // 0
  DWORD CommandCount;  // 32
  DWORD FirstCommand;  // 36
};
struct Pjl_CommandRecord {
  CHAR Name[32];     // 0
  DWORD TextLength;  // 32: with the text's NUL
  DWORD Text;        // 36
  DWORD Next;        // 40
};
struct Pjl_ValueTable {
  DWORD RowCount;
  DWORD FirstRow;
};
struct Pjl_EncryptionRow {
  CHAR Name[32];   // 0
  CHAR Value[32];  // 32: decimal
};
struct Pjl_ModelKeyRecord {
  CHAR Model[32];   // 0: model code
  int32_t KeyId;    // 32
  int32_t ModelId;  // 36
};
#pragma pack(pop)
static_assert(sizeof(Pjl_SectionRow) == 40 && sizeof(Pjl_SectionDescriptor) == 8);
static_assert(sizeof(Pjl_GroupRecord) == 40 && sizeof(Pjl_CommandRecord) == 44);
static_assert(sizeof(Pjl_EncryptionRow) == 64 && sizeof(Pjl_ModelKeyRecord) == 40);

// In memory: a section is an array of groups ended by a zero-filled group;
// a group's rows are one block of (count + 1) rows, the last one empty.
struct Pjl_PageCommandRow {
  CHAR Name[PJL_NAME_SIZE];
  CHAR Text[PJL_PAGE_TEXT_SIZE];
};
struct Pjl_CommandRow {
  CHAR Name[PJL_NAME_SIZE];
  CHAR Text[PJL_TEXT_SIZE];
};
static_assert(sizeof(Pjl_PageCommandRow) == 544 && sizeof(Pjl_CommandRow) == 1056);
struct Pjl_PageCommandGroup {
  CHAR Name[PJL_NAME_SIZE];
  Pjl_PageCommandRow* Rows;
};
struct Pjl_CommandGroup {
  CHAR Name[PJL_NAME_SIZE];
  Pjl_CommandRow* Rows;
};

// One model code of a value cipher's key table.
struct Pjl_ModelKey {
  CHAR Model[PJL_NAME_SIZE];
  int32_t KeyId;
  int32_t ModelId;
};

// Loads QUARTENM.KPD from the rendering core's own folder into the record
// (any templates it held are freed first), checked as
// Pjl_CheckTemplateFile and read in the same opening of the file. 0, or
// why the record holds no templates: ERROR_FILE_NOT_FOUND, ERROR_FILE_CORRUPT
// or ERROR_NOT_ENOUGH_MEMORY.
DWORD Pjl_LoadCommandTemplates(Rdr_Pdev* pdev);
// Takes what it can of a given file (a test's), unchecked: a missing file
// or section leaves the pointers null; nothing is reported.
void Pjl_LoadCommandTemplatesFrom(Rdr_Pdev* pdev, LPCWSTR path);
void Pjl_FreeCommandTemplates(Rdr_Pdev* pdev);
// A job keeps the templates it started with: a record made for a job under
// way (a reset of its device context) takes those of the job's record, which
// takes its in exchange and frees them with itself.
void Pjl_TakeJobTemplates(Rdr_Pdev* to, Rdr_Pdev* from);

// Whether a template file reads as a whole, valid one, before a device
// record relies on it (the loader above takes what it can of any file; a
// job must not be printed from a damaged one): the three command sections
// are there with 1 to 512 groups; the rows that frame a job are there with
// their framing: the header's first group "NonUI1" has "StartJob" (the
// universal exit, then the job line), its last group "NonUI2" has
// "EnterLang" (the page language), and the trailer's "Trailer" has "EndJob"
// (the end of job between two universal exits); every group and command record lies whole inside
// the file, and no two records, tables or texts share a byte; every name is printable text closed
// inside its field; a command chain is exactly as long as its count; every text is closed by its
// NUL, fits its row and is printable ASCII; the encryption section and the model key tables, when
// present, read whole with decimal values. 0, ERROR_FILE_NOT_FOUND when the file cannot be opened,
// or ERROR_FILE_CORRUPT. (One printable character changed into another cannot be told from the
// file: it has no checksum.)
DWORD Pjl_CheckTemplateFile(LPCWSTR path);
// The same for QUARTENM.KPD beside the rendering core.
DWORD Pjl_CheckCommandTemplates(void);

// Unescapes a quoted template text (an opening quote, then up to the next
// unescaped quote; backslash escapes quote, backslash, n, r and xHH) into
// out, at most capacity bytes. Answers the bytes produced; *end gets the
// position in text where the quoted part stopped.
size_t Pjl_UnescapeTemplate(LPCSTR text, CHAR* out, size_t capacity, size_t* end);

Pjl_PageCommandGroup* Pjl_GetBeginPageTemplates(Rdr_Pdev* pdev);
Pjl_CommandGroup* Pjl_GetStartCommandTemplates(Rdr_Pdev* pdev);
Pjl_CommandGroup* Pjl_GetEndCommandTemplates(Rdr_Pdev* pdev);

// Offset of the section row named name (whole name, case ignored) when it
// lies below the chain end, else 0. Two spellings of one lookup.
DWORD Pjl_FindTemplateSection(Kpd_File* file, LPCSTR name);
DWORD Pjl_FindKpdSection(LPCSTR name, Kpd_File* file);
// 1 when the whole 40-byte row at offset (not 0) was read.
int Pjl_ReadSectionRow(Kpd_File* file, DWORD offset, Pjl_SectionRow* row);
// 1 unless the read fails.
int Pjl_ReadSectionDescriptor(Kpd_File* file, DWORD offset, Pjl_SectionDescriptor* descriptor);

// "PJL_Encryption": "EncKeyID" and "ModelID" replace the process's key
// selectors; without the section they stay as they were.
void Pjl_ReadEncryptionSection(Kpd_File* file);
int32_t Pjl_GetEncKeyId(void);
int32_t Pjl_GetModelId(void);
// The key selectors of the first row of the cipher's model key table (1
// AES, 2 DES) whose model code equals model (case ignored, whole name): 1
// with *keyId and *modelId set, or 0 when the table or the row is missing.
int Pjl_FindModelKey(int cipher, LPCSTR model, int32_t* keyId, int32_t* modelId);
// Back to the values before any file: key id 1, model id 0, no tables.
void Pjl_ResetTemplateDefaults(void);
