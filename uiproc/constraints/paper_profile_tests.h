// Whether a paper profile fits the document's output paper: the tests the
// constraint rules, the stop icons and the Basics page's profile list ask
// of the paper profiles. They all answer no on models that do not name
// paper by profiles.
#pragma once

#include "common/oemdev.h"
#include "platform/win_types.h"

// Whether the profile has the output paper's size: for a user-defined
// output size, its width and length (tenths of a millimetre) equal the
// profile's (micrometres, rounded); otherwise the output paper is the
// profile's paper.
BOOL Pop_ProfileFitsOutputPaper(const OEMDEV* settings, const OemDev_PaperProfile* profile);
// Whether the profile names a profile that does not fit an output paper of
// its own (not same as the document, no size or by profile).
BOOL Pop_ProfileMismatchesOutput(const OEMDEV* settings, const OemDev_PaperProfile* profile);
// Whether the output paper is the same as the document's.
BOOL Pop_OutputSizeIs357(const OEMDEV* settings);
// Whether the output paper is set by profile while no profile is chosen.
BOOL Pop_OutputWantsProfileButNone(const OEMDEV* settings);
// Whether the chosen profile cannot go with the output paper: it is the
// same as the document's, or a paper the profile does not fit.
BOOL Pop_OutputProfileConflict(const OEMDEV* settings);
