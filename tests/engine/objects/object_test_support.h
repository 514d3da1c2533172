// Test doubles of the object tests: objects of any type code, and a stack that records what it is
// asked.
#pragma once

#include "../engine_test_support.h"
#include "objects/object.h"
#include "objects/stack-base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// An object that answers the type code and type name it is given.
class TestObject : public KwObject {
  public:
    // The type name pointer is stored as given, not copied, so the string must outlive the object;
    // a literal does.
    explicit TestObject(KwObjectTypeCode type = kKwObjectTypeNone, const char* type_name = nullptr)
        : type_(type), type_name_(type_name) {}
    TestObject(const TestObject& source) = default;
    KwObjectTypeCode getType() const override { return type_; }
    const char* getTypeName() const override {
        return type_name_ != nullptr ? type_name_ : KwObject::getTypeName();
    }
    // Counts every TestObject, derived ones included, so a test that reads the total sets it to 0
    // first. TestStack has another base and is not counted.
    ~TestObject() override { ++destroyed; }

    static inline int destroyed = 0; // destructions since the count was last reset

  private:
    KwObjectTypeCode type_;
    const char* type_name_;
};

class TestStack : public KwStackBase {
  public:
    // The count is raised before it is returned, so the first id is 1001, clear of small ids such
    // as 11 that tests assign by hand.
    uint32_t newObjectId() override { return ++last_id; }
    void removeFromIdCache(KwObject* object) override {
        uncached.push_back(object);
        // Clears the cache bit alone and keeps the other reporting bits; the cast brings the mask,
        // widened to int by ~, back to eight bits.
        object->setChangeReporting(object->getChangeReporting() & uint8_t(~kKwObjectInIdCache));
    }
    bool isHyperCardAddressing() const override { return hypercard; }
    bool showsInvisibles() const override { return shows_invisibles; }
    KwStringRef getFileName() const override { return file_name.get(); }
    KwObject* findCardById(uint32_t id) const override {
        for (KwObject* card : cards)
            if (card->getId() == id)
                return card;
        return nullptr;
    }
    KwObject* getCurrentCard() const override { return cards.empty() ? nullptr : cards[0]; }
    // With kKwObjectTypeAnyControl the id alone decides, otherwise the type must match too. The
    // first match wins, and the unnamed flag has no effect.
    KwObject* findControlById(KwObjectTypeCode type, uint32_t id, bool) override {
        for (KwObject* control : controls)
            if (control->getId() == id && (type == kKwObjectTypeAnyControl || control->getType() == type))
                return control;
        return nullptr;
    }

    uint32_t last_id = 1000;
    bool hypercard = false;
    bool shows_invisibles = false;
    Owned<__KwString> file_name;
    // Order matters, since cards[0] is the current card. The pointers are borrowed: the stack
    // deletes none of them.
    std::vector<KwObject*> cards;
    std::vector<KwObject*> controls;
    std::vector<KwObject*> uncached;
};

inline std::string NameForm(const KwObject& object, KwObjectNameForm form) {
    Owned<__KwString> text;
    if (!object.getNameForm(form, text.out()))
        return "<failed>";
    return TextOf(text.get());
}

// A failed ASSERT_TRUE returns from this helper only, so the calling test carries on with the
// object unnamed.
inline void SetName(KwObject& object, const char* name) {
    ASSERT_TRUE(object.assignNameFromCString(name));
}
