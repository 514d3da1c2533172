// Object visitors: the double-dispatched walk over an object tree, and the minimum-version visitor.
#pragma once

#include "objects/object.h"

class KwParagraph;
class KwBlock;

// Visit flags, passed down the walk unchanged.
enum : uint32_t {
    kKwVisitRecursive = 0x1, // visit the children
    kKwVisitPostOrder = 0x2, // the object itself after its children instead of before
    kKwVisitDeep = 0x4, // a stack visits all its cards with their children, and its substacks
};

// An object's visit decides the order of the walk and its visitSelf calls the operation for its
// class; every operation answers whether the walk goes on. Unless overridden, each forwards to the
// general operation of the object's family: controls to OnControl, everything to OnObject.
// Fields visit their paragraphs and blocks (a block with its start and length in 16-bit units of
// its paragraph's text), picking the paragraphs of one card when the walk's part is a card id.
class KwObjectVisitor {
  public:
    virtual ~KwObjectVisitor() = default;

    // Every class without its own operation: the base, clips, the dispatcher, and the controls
    // image, scrollbar, player, graphic, EPS, colour palette and magnifier.
    virtual bool OnObject(KwObject*) { return true; }
    virtual bool OnControl(KwObject* control) { return OnObject(control); }
    virtual bool OnStack(KwObject* stack) { return OnObject(stack); }
    virtual bool OnSpareObjectA(KwObject* object) { return OnObject(object); }
    virtual bool OnSpareObjectB(KwObject* object) { return OnObject(object); }
    virtual bool OnCard(KwObject* card) { return OnObject(card); }
    virtual bool OnGroup(KwObject* group) { return OnControl(group); }
    virtual bool OnField(KwObject* field) { return OnControl(field); }
    virtual bool OnButton(KwObject* button) { return OnControl(button); }
    virtual bool OnSpareControlA(KwObject* control) { return OnControl(control); }
    virtual bool OnSpareControlB(KwObject* control) { return OnControl(control); }
    virtual bool OnSpareControlC(KwObject* control) { return OnControl(control); }
    virtual bool OnParagraph(KwParagraph*) { return true; }
    virtual bool OnBlock(KwBlock*, uint32_t /*start*/, uint32_t /*length*/) { return true; }
    virtual bool OnStyledText(KwObject* styled_text) { return OnObject(styled_text); }
    virtual bool OnWidget(KwObject* widget) { return OnControl(widget); }
};

// The oldest stack-file version (2400 up to 8100, the newest) that can hold an object tree: the
// largest minimum of its objects, paragraphs and blocks. Reaching 8100 ends the walk.
class KwMinimumVersionVisitor : public KwObjectVisitor {
  public:
    static constexpr uint32_t kOldest = 2400;
    static constexpr uint32_t kNewest = 8100;

    bool OnObject(KwObject* object) override { return raiseTo(object->getMinimumFileVersion()); }
    bool OnParagraph(KwParagraph*) override { return raiseTo(kOldest); }
    // Blocks store their start and length as doubled 16-bit byte counts before 8100.
    bool OnBlock(KwBlock*, uint32_t start, uint32_t length) override {
        constexpr uint32_t kLargest = 32767;
        return raiseTo(start > kLargest || length > kLargest ? kNewest : kOldest);
    }
    uint32_t getVersion() const { return version_; }

  private:
    bool raiseTo(uint32_t version) {
        if (version > version_)
            version_ = version;
        return version_ < kNewest;
    }

    uint32_t version_ = kOldest;
};
