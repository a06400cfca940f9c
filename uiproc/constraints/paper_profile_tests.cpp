/*
 * Compares the document's output paper with a paper profile and turns the result into yes-or-no
 * answers. Pop_ProfileFitsOutputPaper is the bare comparison; the other tests first ask
 * Pop_UsesPaperProfiles, and the conflict test joins two of them for the profile held in
 * InTrayPPFValue. Nothing is written, and null settings answer FALSE.
 */
#include "uiproc/constraints/paper_profile_tests.h"

#include <cstdint>

#include "common/paper_lookup.h"
#include "uiproc/framework/paper_identification.h"

namespace {

// Micrometres to tenths of a millimetre, rounded; wide enough for any
// 32-bit size a device reports.
int64_t Tenths(LONG micrometres) {
  // Adding half the divisor before dividing rounds instead of cutting off: 279449 gives 2794 and
  // 279450 gives 2795.
  return (static_cast<int64_t>(micrometres) + 50) / 100;
}

bool NamesProfile(const OemDev_PaperProfile& profile) {
  return profile.nPPFIndex != 0;
}

}  // namespace

BOOL Pop_ProfileFitsOutputPaper(const OEMDEV* settings, const OemDev_PaperProfile* profile) {
  if (!settings || !profile) return FALSE;
  // The user-defined id says nothing of the size, so width and length must both match exactly
  // after rounding.
  if (settings->nOutPaperSize == CFG_PAPER_ID_USER)
    return settings->sizOutUserDefPaperMM.cx == Tenths(profile->szPPFPaperSize.cx) &&
                   settings->sizOutUserDefPaperMM.cy == Tenths(profile->szPPFPaperSize.cy)
               ? TRUE
               : FALSE;
  return settings->nOutPaperSize == profile->nPPFPaper ? TRUE : FALSE;
}

BOOL Pop_ProfileMismatchesOutput(const OEMDEV* settings, const OemDev_PaperProfile* profile) {
  if (!settings || !profile || !Pop_UsesPaperProfiles() || !NamesProfile(*profile)) return FALSE;
  const SHORT out = settings->nOutPaperSize;
  if (out == CFG_OUT_PAPER_AS_DOCUMENT2 || out == CFG_OUT_PAPER_ALIAS ||
      out == CFG_OUT_PAPER_PROFILE)
    return FALSE;
  return Pop_ProfileFitsOutputPaper(settings, profile) ? FALSE : TRUE;
}

BOOL Pop_OutputSizeIs357(const OEMDEV* settings) {
  return settings && Pop_UsesPaperProfiles() &&
                 settings->nOutPaperSize == CFG_OUT_PAPER_AS_DOCUMENT2
             ? TRUE
             : FALSE;
}

BOOL Pop_OutputWantsProfileButNone(const OEMDEV* settings) {
  return settings && Pop_UsesPaperProfiles() && settings->nOutPaperSize == CFG_OUT_PAPER_PROFILE &&
                 !NamesProfile(settings->InTrayPPFValue)
             ? TRUE
             : FALSE;
}

BOOL Pop_OutputProfileConflict(const OEMDEV* settings) {
  if (!settings || !Pop_UsesPaperProfiles() || !NamesProfile(settings->InTrayPPFValue))
    return FALSE;
  // The mismatch test answers FALSE for the same-as-document size, so that case has to be asked
  // for separately.
  return Pop_OutputSizeIs357(settings) ||
                 Pop_ProfileMismatchesOutput(settings, &settings->InTrayPPFValue)
             ? TRUE
             : FALSE;
}
