// Density-mapped image files: a path that stands for a family of files made for different screen
// densities ("icon@2x.png" beside "icon.png"), collected as one representation that lends the
// frame of the member suiting the density asked; and the path helpers of image file names.
#pragma once

#include "images/image-rep.h"

class KwStackBase;

// The family of the path (a plain file representation when the path names one density itself);
// rep may be none when that one density's file does not exist. False for an empty path or when
// no member exists.
bool KwImageRepCreateDensityMapped(KwStringRef path, KwImageRep*& r_rep);
// The path's base (before any density suffix), extension (from the first "." of the file name),
// and the suffix's density (1.0 without one).
bool KwImagePathSplit(KwStringRef path, KwStringRef& r_base, KwStringRef& r_extension,
                      bool& r_has_density_suffix, float& r_density);
bool KwImageDensityForSuffix(KwStringRef suffix, float& r_density);
// The member file of the density: the preferred spelling of its suffix, else the others (read
// under the preferred name's key); rep is none when no file exists.
bool KwImageRepFindForDensity(KwStringRef base, KwStringRef extension, float density,
                              KwImageRep*& r_rep);

bool KwPathIsUrl(KwStringRef path);
bool KwPathIsAbsolute(KwStringRef path);
bool KwPathIsFolder(KwStringRef path);
bool KwPathJoin(KwStringRef folder, KwStringRef relative, KwStringRef& r_path);

// The picture an image names by path: "file:" and "binfile:" dropped, URLs fetched, absolute paths
// as they are, relative ones against the stack's folder and then the process's.
bool KwImageMakeRepForPath(KwStringRef path, KwStackBase* stack, KwImageRep*& r_rep);
