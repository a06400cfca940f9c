// The paper picture of the preview pane for settings given by name, as a
// PNG file: what the pane shows for the default document settings of the
// model file with the changes asked for.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

// settings: "name=value" (orientation=2, nup=2, duplex=3, staple=1, ...).
// 0 written; 1 failed; 2 an unknown setting.
int Uishot_PaperPicture(HMODULE images, const std::u16string& modelFile,
                        const std::vector<std::string>& settings, int width, int height,
                        const std::string& out);
