// The wait dialog the driver shows while it waits for the device, started
// as the driver starts it (its own thread, the animation playing, the
// message of the model file's message pool), for a picture.
#pragma once

#include <functional>
#include <string>

#include "platform/win_types.h"

struct Uishot_WaitRun {
  std::u16string printer;  // the caption; none when empty
  int message = 0;         // a message id shown after the start (0: the start's own)
  bool cancel = false;     // Cancel enabled, as while a sleeping device is waited for
  std::u16string driverDir;
};

// Starts the dialog, hands its window to picture, stops it. 0 done; 1
// failed (the reason on stderr); else what picture answered.
int Uishot_WaitDialog(const Uishot_WaitRun& run, const std::function<int(HWND)>& picture);
