// The magnifier control: the content of the magnify window, an enlarged view of the image being
// edited. What it shows and what a click in it does belong to the image's magnify operations; the
// control keeps its record and its place as the open magnifier, and never takes the focus.
#pragma once

#include "stacks/stack-members.h"

constexpr uint8_t kKwMagnifierRecordTag = 16;

// The open magnifier control.
extern KwObjectHandle Kwmagnifier;

class KwMagnifier : public KwCardControl {
  public:
    KwMagnifier() = default;
    KwMagnifier(const KwMagnifier& source) : KwCardControl(source) {}
    ~KwMagnifier() override;

    KwObjectTypeCode getType() const override { return kKwObjectTypeMagnifier; }
    KwCardControl* cloneControl() const override { return new KwMagnifier(*this); }

    // The common record alone.
    KwIOStatus save(KwFileHandle* handle, uint32_t part, bool force_extension,
                    uint32_t version) override;
    KwIOStatus load(KwFileHandle* handle, uint32_t version) override;

    void open() override;
    void close() override;
    // Tabbing never gives the magnifier the keyboard focus.
    bool focusNext(bool) override { return false; }
    bool focusPrevious(bool) override { return false; }
};
