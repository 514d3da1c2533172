// Import and export of images and snapshots: the palette an export reduces to, pictures written
// into files and containers, and new images made from files and snapshots.
#pragma once

#include "base/rectangle.h"
#include "images/image-bitmap.h"
#include "images/image-loader.h"

#include <cstdint>

class KwExecContext;
class KwObject;

// The palette choice of an export: 0 none, 1 the web palette, 2 one made for the picture of
// `count` colours, 3 the `count` colours given (owned).
struct KwImagePaletteSettings {
    uint32_t kind = 0;
    uint32_t count = 0;
    KwPaletteColor* colors = nullptr;
};

void KwInterfaceEvalWebSafeImagePaletteSettings(KwExecContext& ctxt,
                                                KwImagePaletteSettings& r_settings);
// Without a count, 256; a count outside 1-256 is 706.
void KwInterfaceEvalOptimalImagePaletteSettings(KwExecContext& ctxt, const uint32_t* count,
                                                KwImagePaletteSettings& r_settings);
// A copy of the colours; none is 705.
void KwInterfaceEvalCustomImagePaletteSettings(KwExecContext& ctxt, const KwPaletteColor* colors,
                                               uint32_t count, KwImagePaletteSettings& r_settings);
void KwImagePaletteSettingsFree(KwImagePaletteSettings& x_settings);

// What an export writes besides its pixels.
struct KwExportRequest {
    uint32_t format = 0;
    const KwImagePaletteSettings* palette = nullptr; // null: none
    const KwImageMetadata* metadata = nullptr;
};

// An image's picture: the one given, else the first selected object, else the default stack's
// last image on its current card (191 without one, 192 for an object that is no image). An
// image of no size exports no bytes.
void KwInterfaceExecExportImage(KwExecContext& ctxt, KwObject* object,
                                const KwExportRequest& request, KwDataRef& r_data);
// Into a file, with the mask into a second file when one is named: disk access must be allowed
// (679); a file that does not open is 189, with nothing written; a failed write is 190 and the
// file is deleted.
void KwInterfaceExecExportImageToFile(KwExecContext& ctxt, KwObject* object,
                                      const KwExportRequest& request, KwStringRef file,
                                      KwStringRef mask_file);

// Snapshots. The rectangle and size are optional (null). The screen and windows are the display
// connection's; an object renders itself.
enum class KwSnapshotSource { kScreen, kWindow, kObject };
struct KwSnapshotRequest {
    KwSnapshotSource source = KwSnapshotSource::kScreen;
    KwStringRef window = nullptr;  // kWindow: the window id as text
    KwStringRef display = nullptr; // kWindow, optional
    KwObject* object = nullptr;    // kObject
    bool effects = false;
    const KwRectangle* rectangle = nullptr;
    const KwPoint* size = nullptr;
};
void KwInterfaceExecExportSnapshot(KwExecContext& ctxt, const KwSnapshotRequest& snapshot,
                                   const KwExportRequest& request, KwDataRef& r_data);
void KwInterfaceExecExportSnapshotToFile(KwExecContext& ctxt, const KwSnapshotRequest& snapshot,
                                         const KwExportRequest& request, KwStringRef file,
                                         KwStringRef mask_file);
// A new image of the snapshot on the default stack's current card; the screen and windows need
// the secure mode's privacy permission (685).
void KwInterfaceExecImportSnapshot(KwExecContext& ctxt, const KwSnapshotRequest& snapshot);

// A new image from a picture file (and a mask file), in the container (a card or group; the
// default stack's current card when null). 679 without disk access, 264 when the stack can't
// be modified, 262 when a file does not open, 263 when its contents do not read.
void KwInterfaceExecImportImage(KwExecContext& ctxt, KwStringRef file, KwStringRef mask_file,
                                KwObject* container);
