// The desktop's file, folder and colour choosers over GTK, run modally from the engine's wait;
// each answers as cancelled (false) while GTK does not run.
#pragma once

#include "base/dialog-services.h"

bool KwGtkFileDialog(const KwPlatformFileRequest& request, KwStringRef& r_paths,
                     KwStringRef& r_type);
bool KwGtkFolderDialog(KwStringRef title, KwStringRef initial_folder, uint32_t flags,
                       KwStringRef& r_folders);
// The custom colours are offered as a palette beside the chooser. A sheet is a dialog that
// belongs to its window, as every dialog here does.
bool KwGtkColorDialog(KwStringRef title, const KwColor& initial,
                      const KwColor (&custom)[kKwCustomColorCount], KwColor& r_color);
