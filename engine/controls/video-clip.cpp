// The video clip object: its stack-file record, its property table, importing a movie file and
// writing it out for a player.
#include "controls/video-clip.h"

#include "controls/imported-name.h"
#include "controls/stored-scale.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "objects/object-properties.h"
#include "stacks/stack.h"
#include "system/file-io.h"
#include "system/io-primitives.h"
#include "system/system-files.h"

#include <cstdlib>

namespace {
// Holds a movie as plain bytes in memory, along with an optional frame rate and scale, and moves
// those bytes between scripts, stack files and disk. Import and the text property both replace the
// bytes, and the temporary file hands them to something that needs a path. Flag bits say whether
// rate and scale are present, so saving and loading must test the same flags in the same order.
// The property functions reach the clip through one cast helper and are published in a table that
// builds on the general object's.
enum : uint32_t {
    kPropertySize = 354,
    kPropertyDontRefresh = 408,
    kPropertyFrameRate = 409,
    kPropertyScale = 445,
    kPropertyText = 568,
};

// The cast is unchecked, so the target must be a video clip; the functions that use it sit in the
// table that the clip's getPropertyTable returns.
KwVideoClip& ClipOf(const void* target) {
    return static_cast<KwVideoClip&>(KwObjectOfTarget(target));
}

void getSize(KwExecContext&, const void* target, uint32_t& r_value) {
    // Counted in bytes of the movie; its row in the table has no setter, so scripts can only read
    // it.
    r_value = uint32_t(ClipOf(target).getMovie().size());
}
void getDontRefresh(KwExecContext&, const void* target, bool& r_value) {
    r_value = ClipOf(target).getFlag(kKwVideoClipFlagDontRefresh);
}
void setDontRefresh(KwExecContext&, const void* target, bool value) {
    ClipOf(target).setFlag(value, kKwVideoClipFlagDontRefresh);
}
// Empty while no frame rate is set; setting empty clears it.
void getFrameRate(KwExecContext& ctxt, const void* target, KwValueRef& r_value) {
    const uint16_t* rate = ClipOf(target).getFrameRate();
    if (rate == nullptr) {
        r_value = KwValueRetain(kKwEmptyString);
        return;
    }
    KwNumberRef number = nullptr;
    // On failure the result is null and the error status tells the caller so.
    if (!KwNumberCreateWithUnsignedInteger(*rate, number))
        ctxt.setStatus(kKwExecStatusError);
    r_value = number;
}
void setFrameRate(KwExecContext& ctxt, const void* target, KwValueRef value) {
    KwStringRef text = nullptr;
    // Null, the null value and empty text all clear the rate. The converted text serves only for
    // this test and is released on both paths.
    if (value == nullptr || value == kKwNull ||
        (ctxt.convertToString(value, text) && KwStringIsEmpty(text))) {
        if (text != nullptr)
            KwValueRelease(text);
        ClipOf(target).setFrameRate(nullptr);
        return;
    }
    if (text != nullptr)
        KwValueRelease(text);
    uint32_t number = 0;
    // The rate is held and saved in 16 bits, so 65535 is accepted and 65536 is an error that
    // leaves the old rate in place.
    if (!ctxt.convertToUInt(value, number) || number > 65535) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    uint16_t rate = uint16_t(number);
    ClipOf(target).setFrameRate(&rate);
}
void getScale(KwExecContext&, const void* target, double& r_value) {
    r_value = ClipOf(target).getScale();
}
void setScale(KwExecContext&, const void* target, double value) {
    ClipOf(target).setScale(value);
}
void getText(KwExecContext& ctxt, const void* target, KwStringRef& r_value) {
    const std::vector<uint8_t>& movie = ClipOf(target).getMovie();
    // Each byte becomes one native character, so the text is as long as the size property says.
    if (!KwStringCreateWithNativeChars(movie.data(), uint32_t(movie.size()), r_value))
        ctxt.setStatus(kKwExecStatusError);
}
void setText(KwExecContext& ctxt, const void* target, KwStringRef value) {
    char_t* chars = nullptr;
    uindex_t count = 0;
    if (!KwStringConvertToNative(value, chars, count)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // The vector takes a copy, so the converted buffer is freed here afterwards.
    ClipOf(target).setMovie(std::vector<uint8_t>(chars, chars + count));
    KwMemoryDeallocate(chars);
}

const KwPropertyInfo kVideoClipProperties[] = {
    KwObjectPropertyRow(kPropertyDontRefresh, kKwPropertyTypeBool, KwPropertyAccess(getDontRefresh),
                        KwPropertyAccess(setDontRefresh)),
    KwObjectPropertyRow(kPropertyFrameRate, kKwPropertyTypeAny,
                        KwPropertyAccess(getFrameRate), KwPropertyAccess(setFrameRate)),
    KwObjectPropertyRow(kPropertyScale, kKwPropertyTypeDouble, KwPropertyAccess(getScale),
                        KwPropertyAccess(setScale)),
    KwObjectPropertyRow(kPropertySize, kKwPropertyTypeUInt32, KwPropertyAccess(getSize)),
    KwObjectPropertyRow(kPropertyText, kKwPropertyTypeString, KwPropertyAccess(getText),
                        KwPropertyAccess(setText)),
};
} // namespace

// Links to the general object table, so the clip's rows add to the common properties.
const KwObjectPropertyTable kKwVideoClipPropertyTable = {
    &kKwObjectPropertyTable, uint32_t(sizeof kVideoClipProperties / sizeof kVideoClipProperties[0]),
    kVideoClipProperties};

const KwObjectPropertyTable* KwVideoClip::getPropertyTable() const {
    return &kKwVideoClipPropertyTable;
}

KwIOStatus KwVideoClip::save(KwFileHandle* handle, uint32_t part, bool force_extension,
                             uint32_t version) {
    // The tag is written here but not read in load, which begins with the object part; the caller
    // must have consumed it.
    KwIOStatus status = KwIOWriteUInt8(kKwVideoClipRecordTag, handle);
    if (status == kKwIOStatusNormal)
        status = KwObject::save(handle, part, force_extension, version);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteCountedBytes(movie_.data(), uint32_t(movie_.size()), handle, 4, false);
    // Rate and scale are written only when their flags are set. A reader learns that from the
    // flags in the object part, which therefore has to come first.
    if (status == kKwIOStatusNormal && getFlag(kKwVideoClipFlagFrameRate))
        status = KwIOWriteUInt16(frame_rate_, handle);
    // Stored as a whole number of 65535ths: 1.0 becomes 65535, and 0.5 becomes 32767 (from
    // 32767.5), which loads as slightly under 0.5 and then saves as 32767 again.
    if (status == kKwIOStatusNormal && getFlag(kKwVideoClipFlagScale))
        status = KwIOWriteInt32(KwDoubleToFixed(scale_), handle);
    if (status == kKwIOStatusNormal)
        status = saveCustomPropertySets(handle, version);
    return status;
}

KwIOStatus KwVideoClip::load(KwFileHandle* handle, uint32_t version) {
    KwIOStatus status = KwObject::load(handle, version);
    if (status == kKwIOStatusNormal)
        status = KwIOReadCountedBlock(movie_, handle, 4);
    if (status != kKwIOStatusNormal)
        return status;
    // Reading a field whose flag is clear would take bytes belonging to the next one and shift the
    // rest of the record.
    if (getFlag(kKwVideoClipFlagFrameRate) &&
        (status = KwIOReadUInt16(frame_rate_, handle)) != kKwIOStatusNormal)
        return status;
    if (getFlag(kKwVideoClipFlagScale)) {
        int32_t fixed = 0;
        if ((status = KwIOReadInt32(fixed, handle)) != kKwIOStatusNormal)
            return status;
        scale_ = KwFixedToDouble(fixed);
    }
    return loadCustomPropertySets(handle, version);
}

bool KwVideoClip::importFile(KwStringRef path, KwFileHandle* stream) {
    KwDataRef data = nullptr;
    // Reads from the stream's current position to its end. On failure the old movie and name stay,
    // and the stream is not closed here.
    if (KwIOReadRemainingData(stream, data) != kKwIOStatusNormal)
        return false;
    const uint8_t* bytes = KwDataGetBytePtr(data);
    // The bytes are copied before the data object that owns them is released.
    movie_.assign(bytes, bytes + KwDataGetLength(data));
    KwValueRelease(data);
    KwNameRef name = nullptr;
    // A path that yields no name does not fail the import; the clip keeps the name it had.
    if (KwImportedNameFromPath(path, name)) {
        assignName(name);
        KwValueRelease(name);
    }
    return true;
}

bool KwVideoClip::writeTemporaryFile(KwStringRef& r_path) const {
    if (movie_.empty())
        return false;
    KwStringRef path = nullptr;
    KwS_tmpnam(path);
    // An empty path counts as a failed open, so it ends in the same clean-up as a failed write.
    KwFileHandle* file = KwStringIsEmpty(path) ? nullptr : KwS_open(path, kKwFileOpenWrite, false, false, 0);
    bool written = file != nullptr &&
                   KwS_write(movie_.data(), 1, uint32_t(movie_.size()), file) == kKwIOStatusNormal;
    if (file != nullptr)
        KwS_close(file);
    // Runs after the file is closed; a partly written file is removed and r_path is left
    // untouched.
    if (!written) {
        if (!KwStringIsEmpty(path))
            KwS_unlink(path);
        KwValueRelease(path);
        return false;
    }
    // The caller receives the reference to the path, and the file stays on disk for it to use and
    // remove.
    r_path = path;
    return true;
}

bool KwVideoClip::deleteObject(bool) {
    if (!isDeletable())
        return false;
    // Takes the clip out of its stack without freeing it here. An owner that is not a stack is
    // passed over and the result is still true.
    if (auto* stack = dynamic_cast<KwStack*>(getOwner()))
        stack->removeVideoClip(this);
    return true;
}

void KwVideoClip::paste() {
    // The clip goes to the default stack; when there is none, nothing happens and no error is
    // raised.
    if (auto* stack = dynamic_cast<KwStack*>(Kwdefaultstack.getObject()))
        stack->appendVideoClip(this);
}
