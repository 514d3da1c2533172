// Test doubles of the stack tests: controls, groups and clips, and recording stack services.
#pragma once

#include "../engine_test_support.h"
#include "base/name-text.h"
#include "base/stack-services.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "script/handler.h"
#include "script/parameter.h"
#include "stacks/card.h"
#include "stacks/stack-members.h"
#include "stacks/stack.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

class TestControl : public KwCardControl {
  public:
    explicit TestControl(KwObjectTypeCode type = kKwObjectTypeButton) : type_(type) {}
    TestControl(const TestControl& source) = default;
    KwObjectTypeCode getType() const override { return type_; }
    const char* getTypeName() const override { return KwObjectTypeWord(type_); }
    KwCardControl* cloneControl() const override { return new TestControl(*this); }
    void installAccelerators(KwStackBase*) override { accelerators++; }
    void removeAccelerators(KwStackBase*) override { accelerators--; }

    int accelerators = 0; // installed minus removed

  private:
    KwObjectTypeCode type_;
};

// A group whose message path is its own handlers only; it searches its children by id.
class TestGroup : public KwGroupBase {
  public:
    TestGroup() = default;
    TestGroup(const TestGroup& source) : KwGroupBase(source) {}
    KwCardControl* cloneControl() const override { return new TestGroup(*this); }
    KwExecStatus handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                        KwObject* from) override {
        passed_on.push_back(from != nullptr);
        return Kwstackservices.handleSelf != nullptr
                   ? Kwstackservices.handleSelf(this, kind, message, parameters)
                   : kKwExecStatusNotHandled;
    }
    KwObject* findControlById(KwObjectTypeCode type, uint32_t id) override {
        if (KwObject* found = findId(type, id, false))
            return found;
        for (KwCardControl* child : children)
            if (KwObject* found = child->findId(type, id, false))
                return found;
        return nullptr;
    }
    bool openGroups(bool) override { return true; }
    bool closeGroups() override { return true; }
    KwCardControl* getControls() const override { return nullptr; } // children are not linked
    void insertChild(KwCardControl*, KwCardControl*) override {}
    void removeControl(KwCardControl*, bool) override {}
    void forgetControl(KwCardControl*) override {}

    std::vector<KwCardControl*> children; // not owned
    std::vector<bool> passed_on; // per handle call: whether it was allowed to pass the message on
};

class TestClip : public KwClipBase {
  public:
    explicit TestClip(KwObjectTypeCode type = kKwObjectTypeAudioClip) : type_(type) {}
    TestClip(const TestClip& source) = default;
    KwObjectTypeCode getType() const override { return type_; }
    const char* getTypeName() const override { return KwObjectTypeWord(type_); }
    KwClipBase* cloneClip() const override { return new TestClip(*this); }

  private:
    KwObjectTypeCode type_;
};

// Installs recording services for one test and puts the table the test found back afterwards
// (the control record slots that later stack-file tests read through live in it). Every
// object asked to run its own handlers is logged by name; each answers the status set for it
// (not handled by default). Sent messages are logged as "<object name>:<message>[ numbers]".
struct StackServicesFixture : testing::Test {
    void SetUp() override {
        current = this;
        saved_services = Kwstackservices;
        Kwstackservices = {};
        Kwstackservices.handleSelf = [](KwObject* object, uint32_t, KwNameRef, KwParameter*) {
            current->handled.push_back(NameOf(object));
            auto it = current->statuses.find(object);
            return it != current->statuses.end() ? it->second : kKwExecStatusNotHandled;
        };
        Kwstackservices.sendMessage = [](KwObject* object, KwNameRef message, KwParameter* p) {
            std::string line = NameOf(object) + ":" + KwNameGetCString(message);
            KwExecContext ctxt(nullptr, nullptr, nullptr);
            for (; p != nullptr; p = p->getNext()) {
                Owned<__KwString> text;
                EXPECT_TRUE(ctxt.convertToString(p->getValueRef(), text.out()));
                line += " " + TextOf(text.get());
            }
            current->sent.push_back(line);
            return kKwExecStatusNormal;
        };
        Kwstackservices.findStackFile = [](KwNameRef name) -> KwStack* {
            for (KwStack* stack : current->dispatcher_stacks)
                if (KwNameIsEqualTo(stack->getName(), name)) // caseless, as the dispatcher's
                    return stack;
            return nullptr;
        };
        Kwexecutionerrors.clear();
    }
    void TearDown() override {
        Kwstackservices = saved_services;
        Kwexecutionerrors.clear();
        Kwerrorobject.reset();
        Kwdefaultstack.reset();
        current = nullptr;
    }

    static std::string NameOf(KwObject* object) {
        const char* name = object->getNameAsCString();
        return name != nullptr && *name != 0 ? name : std::to_string(object->getId());
    }

    static inline StackServicesFixture* current = nullptr;
    decltype(Kwstackservices) saved_services;
    std::map<KwObject*, KwExecStatus> statuses;
    std::vector<std::string> handled;
    std::vector<std::string> sent;
    std::vector<KwStack*> dispatcher_stacks; // what findStackFile knows, not owned
};

// A control of the stack with a new id, on the stack's control list.
template <typename T = TestControl, typename... Args> T* AddControl(KwStack& stack, Args... args) {
    auto* control = new T(args...);
    control->assignId(stack.newObjectId());
    control->setOwner(&stack);
    stack.appendControl(control);
    return control;
}

// A card with a new id at the end of the stack's cards.
inline KwCard* AddCard(KwStack& stack, const char* name = nullptr) {
    auto* card = new KwCard;
    card->assignId(stack.newObjectId());
    if (name != nullptr)
        card->assignNameFromCString(name);
    stack.linkCard(card, nullptr);
    if (stack.getCurrentCard() == nullptr)
        stack.setCurrentCard(card);
    return card;
}

// The object's property as text, "<failed>" when the read fails and "<no text>" when the value
// has none; the context's status is reset first.
inline std::string PropertyText(KwExecContext& ctxt, KwObject& object, uint32_t property,
                                bool effective = false, const char* index = nullptr) {
    ctxt.setStatus(kKwExecStatusNormal);
    Owned<__KwName> key(index != nullptr ? MakeName(index) : nullptr);
    KwExecValue value;
    if (!object.getProperty(ctxt, 0, property, key.get(), effective, value))
        return "<failed>";
    KwExecValuePayload text;
    if (!KwExecValueConvert(ctxt, value.type, value.payload, kKwExecTypeStringRef, text))
        return "<no text>";
    Owned<__KwString> owned(text.stringRef);
    return TextOf(owned.get());
}

// Sets the object's plain property from the text; whether the set succeeded.
inline bool SetPropertyText(KwExecContext& ctxt, KwObject& object, uint32_t property,
                            const char* text) {
    ctxt.setStatus(kKwExecStatusNormal);
    KwExecValue value;
    KwExecValueSetValueRef(value, MakeString(text));
    return object.setProperty(ctxt, 0, property, nullptr, false, value);
}

inline void Name(KwObject& object, const char* name) {
    ASSERT_TRUE(object.assignNameFromCString(name));
}
