// The widget's stack-file record: the common control record, the kind, the module's state as a
// typed value and the custom property sets. Files older than widgets get nothing.
#include "controls/widget.h"

#include "system/io-primitives.h"

namespace {
// save and load make the same comparison with this version to choose how the kind's name is
// encoded; if one changed alone, files would be read back wrongly.
constexpr uint32_t kUnicodeVersion = 7000;
} // namespace

// The order is tag, common record, kind, state, property sets. load follows it but does not read
// the tag, so its caller must already have consumed that.
KwIOStatus KwWidget::save(KwFileHandle* handle, uint32_t part, bool force_extension, uint32_t version) {
    if (version < kKwWidgetFirstFileVersion)
        return kKwIOStatusNormal;
    KwIOStatus status = KwIOWriteUInt8(kKwWidgetRecordTag, handle);
    if (status == kKwIOStatusNormal)
        status = KwCardControl::save(handle, part, force_extension, version);
    if (status == kKwIOStatusNormal)
        status = KwIOWriteName(kind_ != nullptr ? kind_ : kKwEmptyName, handle, version >= kUnicodeVersion, 2);
    if (status == kKwIOStatusNormal) {
        // This is a new reference even when it is the null value, so it is released whether or not
        // the write succeeds.
        KwValueRef state = currentStateForRecord();
        status = KwIOWriteValue(state, handle);
        KwValueRelease(state);
    }
    if (status == kKwIOStatusNormal)
        status = saveCustomPropertySets(handle, version);
    return status;
}

KwIOStatus KwWidget::load(KwFileHandle* handle, uint32_t version) {
    KwIOStatus status = KwCardControl::load(handle, version);
    KwNameRef kind = nullptr;
    KwValueRef state = nullptr;
    if (status == kKwIOStatusNormal)
        status = KwIOReadName(kind, handle, version >= kUnicodeVersion, 2);
    if (status == kKwIOStatusNormal)
        status = KwIOReadValue(state, handle);
    // Binding waits until both reads succeed, so a damaged record leaves the control unbound.
    // bindKind takes references of its own, and those read here are released below on success and
    // failure alike.
    if (status == kKwIOStatusNormal)
        bindKind(KwNameIsEmpty(kind) ? nullptr : kind, state == kKwNull ? nullptr : state);
    if (kind != nullptr)
        KwValueRelease(kind);
    if (state != nullptr)
        KwValueRelease(state);
    if (status != kKwIOStatusNormal)
        return status;
    return loadCustomPropertySets(handle, version);
}
