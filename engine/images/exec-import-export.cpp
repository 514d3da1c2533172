// Export of pictures and snapshots into files and data, and import of images from files and
// snapshots.
#include "images/exec-import-export.h"

#include "base/display-services.h"
#include "base/exec-errors.h"
#include "base/number-parse.h"
#include "exec/exec-context.h"
#include "images/image-export.h"
#include "images/image-import.h"
#include "images/image.h"
#include "objects/object-globals.h"
#include "objects/selection-list.h"
#include "stacks/card.h"
#include "stacks/object-templates.h"
#include "stacks/stack.h"
#include "system/file-io.h"
#include "system/system-files.h"

#include <algorithm>
#include <new>

namespace {

// Carries out the export and import commands between images, snapshots, files and data. An export
// gets its bitmap on loan from an image through withImagePicture, or as its own copy from
// takeSnapshot, and hands it to exportToData or exportToFile, which both encode through
// writeBitmap. Palette settings are prepared beforehand by the Eval functions, reach the encoder
// through the request and are released with KwImagePaletteSettingsFree. An import first checks
// that the default stack may be changed, then fills a new image made from the template and
// attaches it last.
constexpr uint32_t kMostPaletteColors = 256;
constexpr uint32_t kOrdinalLast = 21;
constexpr uint32_t kPlaceCentred = 3;

KwStack* defaultStack() {
    KwObject* object = Kwdefaultstack.getObject();
    // The handle may yield no object or one of another type, so the type is checked before the
    // cast; callers have to handle null.
    return object != nullptr && object->getType() == kKwObjectTypeStack
               ? static_cast<KwStack*>(object)
               : nullptr;
}

// The result borrows the colours of a given palette instead of copying them, so the settings must
// outlive its use. The count goes to a different field by kind: requested_count for an optimised
// palette, palette_count for a given one. Other kinds carry no count.
KwExportPalette exportPalette(const KwImagePaletteSettings* settings) {
    KwExportPalette palette;
    if (settings == nullptr)
        return palette;
    palette.kind = KwExportPalette::Kind(settings->kind);
    if (settings->kind == KwExportPalette::kOptimised)
        palette.requested_count = settings->count;
    if (settings->kind == KwExportPalette::kGiven) {
        palette.palette = settings->colors;
        palette.palette_count = settings->count;
    }
    return palette;
}

bool writeBitmap(const KwImageBitmap* bitmap, const KwExportRequest& request, bool dither,
                 KwFileHandle* stream, KwFileHandle* mask_stream) {
    KwExportPalette palette = exportPalette(request.palette);
    uint32_t written = 0;
    // The encoder gets a null palette when the request has none, which keeps that case apart from
    // a default-built palette. The local palette is only valid during this call.
    return KwImageExport(bitmap, request.format, request.palette != nullptr ? &palette : nullptr,
                         dither, request.metadata, stream, mask_stream, written);
}

// The bitmap into data; an empty bitmap (null) gives no bytes.
void exportToData(KwExecContext& ctxt, const KwImageBitmap* bitmap, const KwExportRequest& request,
                  bool dither, KwDataRef& r_data) {
    r_data = nullptr;
    if (bitmap == nullptr) {
        r_data = KwValueRetain(kKwEmptyData);
        return;
    }
    KwFileHandle* stream = KwS_openmemorywrite();
    if (stream == nullptr) {
        ctxt.throwError(kKwExecErrorExportWrite);
        return;
    }
    bool written = writeBitmap(bitmap, request, dither, stream, nullptr);
    void* bytes = nullptr;
    uint32_t length = 0;
    // Closing hands the memory buffer over to this function. That happens after a failed write
    // too, so the buffer is freed below on both paths.
    KwS_closetakingbuffer(stream, bytes, length);
    bool made =
        written && KwDataCreateWithBytes(static_cast<const uint8_t*>(bytes), length, r_data);
    KwMemoryDeallocate(bytes);
    if (!made)
        ctxt.throwError(kKwExecErrorExportWrite);
}

void exportToFile(KwExecContext& ctxt, const KwImageBitmap* bitmap, const KwExportRequest& request,
                  bool dither, KwStringRef file, KwStringRef mask_file) {
    if (!ctxt.ensureDiskAccessIsAllowed())
        return;
    KwFileHandle* mask_stream = nullptr;
    // The mask is opened before the picture, so a mask that cannot be opened ends the export
    // before the picture file is touched.
    if (mask_file != nullptr &&
        (mask_stream = KwS_open(mask_file, kKwFileOpenWrite, false, false, 0)) == nullptr) {
        ctxt.throwError(kKwExecErrorExportOpen);
        return;
    }
    KwFileHandle* stream = KwS_open(file, kKwFileOpenWrite, false, false, 0);
    if (stream == nullptr) {
        if (mask_stream != nullptr)
            KwS_close(mask_stream);
        ctxt.throwError(kKwExecErrorExportOpen);
        return;
    }
    // A null bitmap counts as written: the file is opened and closed with no picture data put in
    // it, and no error is raised.
    bool written = bitmap == nullptr || writeBitmap(bitmap, request, dither, stream, mask_stream);
    KwS_close(stream);
    if (mask_stream != nullptr)
        KwS_close(mask_stream);
    if (!written) {
        // The stream is already closed here, and the file is removed so that a partly written
        // picture is not left under the requested name.
        KwS_unlink(file);
        ctxt.throwError(kKwExecErrorExportWrite);
    }
}

// The image to export: the one named, the first selected object, or the current card's last.
KwImage* imageToExport(KwExecContext& ctxt, KwObject* object) {
    // The fallbacks run only while no object is known. A selected object that is not an image
    // therefore ends in the not-an-image error below; the search does not move on to the card's
    // last image.
    if (object == nullptr && Kwselected != nullptr && Kwselected->count() != 0)
        object = Kwselected->first().getObject();
    if (object == nullptr) {
        KwStack* stack = defaultStack();
        KwObject* card = stack != nullptr ? stack->getCurrentCard() : nullptr;
        if (card != nullptr)
            object = static_cast<KwCard*>(card)->findObjectByOrdinal(kOrdinalLast,
                                                                     kKwObjectTypeImage, 0);
    }
    if (object == nullptr) {
        ctxt.throwError(kKwExecErrorExportSource);
        return nullptr;
    }
    KwImage* image = KwImageFromObject(object);
    if (image == nullptr)
        ctxt.throwError(kKwExecErrorExportNotImage);
    return image;
}

// Runs the export over the image's shown picture, unpremultiplied; no picture when it has no
// size.
template <typename Export> void withImagePicture(KwImage* image, Export run) {
    // The callback runs exactly once on either path, with null standing for no picture. A locked
    // bitmap belongs to the image and is given back right after the callback, so the callback must
    // not keep the pointer.
    KwRectangle rect = image->getRect();
    KwImageBitmap* bitmap = nullptr;
    if (rect.width == 0 || rect.height == 0 || !image->lockBitmap(bitmap, false, true)) {
        run(nullptr, !image->getFlag(kKwImageFlagDontDither));
        return;
    }
    run(bitmap, !image->getFlag(kKwImageFlagDontDither));
    image->unlockBitmap(bitmap);
}

// The snapshot's pixels, unpremultiplied, or null with the error given (0: none) on the context.
KwImageBitmap* takeSnapshot(KwExecContext& ctxt, const KwSnapshotRequest& snapshot,
                            bool exporting) {
    // Without a rectangle the snapshot service receives one at -32768,-32768 with no width or
    // height.
    KwRectangle rect =
        snapshot.rectangle != nullptr ? *snapshot.rectangle : KwRectangle{-32768, -32768, 0, 0};
    if (snapshot.source == KwSnapshotSource::kObject) {
        KwImage* image = KwImageFromObject(snapshot.object);
        // copyBitmap gives a copy, not a lock, so object and screen snapshots alike leave the
        // caller a bitmap to destroy.
        KwImageBitmap* bitmap = nullptr;
        // Of the controls only images can render themselves without the card's rendering.
        if (image == nullptr || !image->copyBitmap(false, bitmap)) {
            ctxt.throwError(exporting ? kKwExecErrorExportSnapshotObject
                                      : kKwExecErrorImportSnapshotObject);
            return nullptr;
        }
        KwImageBitmapCheckTransparency(bitmap);
        return bitmap;
    }
    // The window number stays 0 for a source other than a window; for a window, text that is not
    // an integer is an error.
    int32_t window = 0;
    if (snapshot.source == KwSnapshotSource::kWindow &&
        !KwStringToInteger(snapshot.window, window)) {
        ctxt.throwError(exporting ? kKwExecErrorExportSource : kKwExecErrorImportOperand);
        return nullptr;
    }
    KwNameRef display = nullptr;
    if (snapshot.display != nullptr && !KwNameCreate(snapshot.display, display)) {
        ctxt.setStatus(kKwExecStatusError);
        return nullptr;
    }
    KwImageBitmap* bitmap =
        Kwdisplayservices.snapshot != nullptr
            ? Kwdisplayservices.snapshot(rect, uintptr_t(window), display, snapshot.size)
            : nullptr;
    // The name was needed only for the call, and it is released before the result is tested so
    // that the early return cannot leak it.
    if (display != nullptr)
        KwValueRelease(display);
    if (bitmap == nullptr) {
        // Only an export reports the missing snapshot; an import gets null with no error set.
        if (exporting)
            ctxt.throwError(kKwExecErrorExportSource);
        return nullptr;
    }
    KwImageBitmapCheckTransparency(bitmap);
    return bitmap;
}

// The template image's copy, owned by the container, not yet attached.
KwImage* newImageIn(KwObject* container) {
    return KwImageFromObject(KwTemplateNewControlIn(kKwTemplateImage, container));
}

// The default stack when it may be changed (264 else).
KwStack* modifiableStack(KwExecContext& ctxt) {
    KwStack* stack = defaultStack();
    if (stack == nullptr || stack->isCantModify()) {
        ctxt.throwError(kKwExecErrorImportCantModify);
        return nullptr;
    }
    return stack;
}

} // namespace

void KwInterfaceEvalWebSafeImagePaletteSettings(KwExecContext&,
                                                KwImagePaletteSettings& r_settings) {
    r_settings = {KwExportPalette::kWeb, 0, nullptr};
}

void KwInterfaceEvalOptimalImagePaletteSettings(KwExecContext& ctxt, const uint32_t* count,
                                                KwImagePaletteSettings& r_settings) {
    // The count is optional and may run from 1 to 256. Without one, 256 is requested; 0 or 257
    // raises the error and leaves the settings untouched.
    if (count != nullptr && (*count < 1 || *count > kMostPaletteColors)) {
        ctxt.throwError(kKwExecErrorOptimalPalette);
        return;
    }
    r_settings = {KwExportPalette::kOptimised, count != nullptr ? *count : kMostPaletteColors,
                  nullptr};
}

void KwInterfaceEvalCustomImagePaletteSettings(KwExecContext& ctxt, const KwPaletteColor* colors,
                                               uint32_t count, KwImagePaletteSettings& r_settings) {
    if (count == 0) {
        ctxt.throwError(kKwExecErrorCustomPalette);
        return;
    }
    // The settings own this copy, so the caller's colours may go away afterwards, and
    // KwImagePaletteSettingsFree has to be called to release it.
    auto* copy = new (std::nothrow) KwPaletteColor[count];
    if (copy == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    std::copy(colors, colors + count, copy);
    r_settings = {KwExportPalette::kGiven, count, copy};
}

void KwImagePaletteSettingsFree(KwImagePaletteSettings& x_settings) {
    // Web-safe and optimal settings hold a null pointer, which delete[] accepts. Clearing the
    // settings afterwards means a second call finds nothing to free.
    delete[] x_settings.colors;
    x_settings = {};
}

void KwInterfaceExecExportImage(KwExecContext& ctxt, KwObject* object,
                                const KwExportRequest& request, KwDataRef& r_data) {
    r_data = nullptr;
    KwImage* image = imageToExport(ctxt, object);
    if (image == nullptr)
        return;
    // The lambda runs before withImagePicture returns, so capturing the locals by reference holds,
    // and r_data is set by the time this function ends.
    withImagePicture(image, [&](const KwImageBitmap* bitmap, bool dither) {
        exportToData(ctxt, bitmap, request, dither, r_data);
    });
}

void KwInterfaceExecExportImageToFile(KwExecContext& ctxt, KwObject* object,
                                      const KwExportRequest& request, KwStringRef file,
                                      KwStringRef mask_file) {
    KwImage* image = imageToExport(ctxt, object);
    if (image == nullptr)
        return;
    withImagePicture(image, [&](const KwImageBitmap* bitmap, bool dither) {
        exportToFile(ctxt, bitmap, request, dither, file, mask_file);
    });
}

// A snapshot is dithered unless the template image says not to.
static bool snapshotDither() {
    KwObject* model = KwTemplateGet(KwTemplateIdForControlType(kKwObjectTypeImage));
    // With no template image the answer is to dither.
    return model == nullptr || !model->getFlag(kKwImageFlagDontDither);
}

void KwInterfaceExecExportSnapshot(KwExecContext& ctxt, const KwSnapshotRequest& snapshot,
                                   const KwExportRequest& request, KwDataRef& r_data) {
    r_data = nullptr;
    KwImageBitmap* bitmap = takeSnapshot(ctxt, snapshot, true);
    if (bitmap == nullptr)
        return;
    exportToData(ctxt, bitmap, request, snapshotDither(), r_data);
    KwImageBitmapDestroy(bitmap);
}

void KwInterfaceExecExportSnapshotToFile(KwExecContext& ctxt, const KwSnapshotRequest& snapshot,
                                         const KwExportRequest& request, KwStringRef file,
                                         KwStringRef mask_file) {
    KwImageBitmap* bitmap = takeSnapshot(ctxt, snapshot, true);
    if (bitmap == nullptr)
        return;
    exportToFile(ctxt, bitmap, request, snapshotDither(), file, mask_file);
    KwImageBitmapDestroy(bitmap);
}

void KwInterfaceExecImportSnapshot(KwExecContext& ctxt, const KwSnapshotRequest& snapshot) {
    // The privacy permission is asked for only when pixels come from outside the object itself,
    // and before the stack is checked or anything is captured.
    if (snapshot.source != KwSnapshotSource::kObject && !ctxt.ensurePrivacyIsAllowed())
        return;
    KwStack* stack = modifiableStack(ctxt);
    if (stack == nullptr)
        return;
    KwImageBitmap* bitmap = takeSnapshot(ctxt, snapshot, false);
    if (bitmap == nullptr)
        return; // a failed screen or window snapshot ends the import quietly
    if (KwImage* image = newImageIn(stack->getCurrentCard())) {
        // The picture is set before the image is attached, so the card does not receive it empty.
        // The bitmap remains this function's to destroy, whether or not an image could be made.
        image->setBitmap(bitmap, true);
        image->attach(kPlaceCentred, false);
    }
    KwImageBitmapDestroy(bitmap);
}

void KwInterfaceExecImportImage(KwExecContext& ctxt, KwStringRef file, KwStringRef mask_file,
                                KwObject* container) {
    if (!ctxt.ensureDiskAccessIsAllowed())
        return;
    // The default stack must be changeable even when a container is passed in, although the image
    // then goes into that container.
    KwStack* stack = modifiableStack(ctxt);
    if (stack == nullptr)
        return;
    KwFileHandle* stream = KwS_open(file, kKwFileOpenRead, false, false, 0);
    KwFileHandle* mask_stream =
        mask_file != nullptr ? KwS_open(mask_file, kKwFileOpenRead, false, false, 0) : nullptr;
    // A missing mask stream is a failure only if a mask file was named. If just one of the two
    // opened, it is still closed at the end.
    if (stream == nullptr || (mask_file != nullptr && mask_stream == nullptr)) {
        ctxt.throwError(kKwExecErrorImportOpen);
    } else if (KwImage* image =
                   newImageIn(container != nullptr ? container : stack->getCurrentCard())) {
        image->setFlag(true, kKwImageFlagAlwaysBuffer);
        KwStringRef name = nullptr;
        KwCompressedBitmap* record = nullptr;
        KwImageBitmap* bitmap = nullptr;
        // The reader yields a compressed record or a plain bitmap, and the record is preferred
        // when present. All three results start as null so that the cleanup below can tell which
        // were made, even after a failed read. The hot spot is read straight into the new image.
        bool read = KwImageImportData(stream, mask_stream, image->x_hot_, image->y_hot_, name,
                                      record, bitmap) &&
                    (record != nullptr ? image->setCompressedBitmap(record)
                                       : bitmap != nullptr && image->setBitmap(bitmap, true));
        if (read) {
            image->fitToRep();
            image->attach(kPlaceCentred, false);
        } else {
            ctxt.throwError(kKwExecErrorImportRead);
            // The image has not been attached yet, so it is deleted directly here.
            delete image;
        }
        if (name != nullptr)
            KwValueRelease(name);
        if (record != nullptr)
            KwCompressedBitmapDestroy(record);
        if (bitmap != nullptr)
            KwImageBitmapDestroy(bitmap);
    }
    if (stream != nullptr)
        KwS_close(stream);
    if (mask_stream != nullptr)
        KwS_close(mask_stream);
}
