// What the message-path tests share: objects in a small tree whose scripts run, logging what
// their test commands see, and the engine state a delivery touches.
#pragma once

#include "../script/script_run_support.h"
#include "app/startup.h"
#include "base/engine-settings.h"
#include "base/script-error-globals.h"
#include "object_test_support.h"
#include "objects/behavior-table.h"
#include "objects/interface-state.h"
#include "objects/message-path.h"
#include "objects/object-globals.h"
#include "system/system-settings.h"

#include <memory>

// An object of a type whose script runs on the real message path. Test commands:
//   note x     appends "<name>:x" to the shared log
//   vanish     the target leaves the tree (its handles read empty), as a deletion does
//   double v   doubles the number in the caller's variable v
class PathObject : public KwObject {
  public:
    PathObject(KwObject* owner, const char* type_name, const char* name, const char* script = "")
        : type_name_(type_name) {
        setOwner(owner);
        assignNameFromCString(name);
        setScript(script);
    }
    const char* getTypeName() const override { return type_name_; }
    KwObjectTypeCode getType() const override {
        return std::string(type_name_) == "button" ? kKwObjectTypeButton : kKwObjectTypeNone;
    }
    void setScript(const char* script) {
        Owned<__KwString> text(MakeString(script));
        assignScript(text.get());
    }
    KwExecStatus handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                        KwObject* from) override {
        std::string name = TextOf(KwNameGetString(message));
        if (kind == kKwHandlerKindMessage && name == "note") {
            KwExecContext ctxt(this, nullptr, nullptr);
            Owned<__KwValue> value;
            Owned<__KwString> text;
            if (parameters != nullptr) {
                parameters->evalForHandlerAsValueRef(ctxt, value.out());
                ctxt.convertToString(value.get(), text.out());
            }
            log.push_back(NameOf(this) + ":" + (text.get() ? TextOf(text.get()) : ""));
            return kKwExecStatusNormal;
        }
        if (kind == kKwHandlerKindMessage && name == "double") {
            KwContainer* target = parameters != nullptr ? parameters->getContainer() : nullptr;
            KwExecContext ctxt(this, nullptr, nullptr);
            Owned<__KwValue> value;
            double number = 0;
            if (target == nullptr || !target->eval(ctxt, value.out()) ||
                !ctxt.convertToReal(value.get(), number))
                return kKwExecStatusError;
            return target->setNumber(2 * number) ? kKwExecStatusNormal : kKwExecStatusError;
        }
        if (kind == kKwHandlerKindMessage && name == "vanish") {
            if (KwObject* target = Kwtarget.getObject())
                target->removeReferences();
            return kKwExecStatusNormal;
        }
        return KwObject::handle(kind, message, parameters, from);
    }
    static std::string NameOf(const KwObject* object) {
        const char* name = object->getNameAsCString();
        return name != nullptr ? name : "?";
    }

    static inline std::vector<std::string> log;

  private:
    const char* type_name_;
};

// A stack, its card and a button on it, all scriptable; the globals of a delivery put back.
class MessagePathTest : public ScriptRunTest {
  protected:
    void SetUp() override {
        ScriptRunTest::SetUp();
        PathObject::log.clear();
        stack.assignNameFromCString("S");
        Kwdefaultstack.setObject(&stack);
        Kwlockmessages = false;
        Kwabortmessages = false;
        Kwtool = 1;
    }
    void TearDown() override {
        Kwtarget.reset();
        Kwdefaultstack.reset();
        Kwerrorobject.reset();
        Kwlockmessages = false;
        Kwnoui = false;
        ScriptRunTest::TearDown();
    }

    // Makes the object behave like the behaviour object, resolved at once.
    static void SetBehavior(KwObject& object, KwObject& behavior, uint32_t id) {
        KwParentScriptUse* use = KwParentScriptAcquire(&object, id, KwNAME("S"));
        ASSERT_NE(use, nullptr);
        use->getParentScript()->bind(&behavior);
        object.setBehaviorUse(use);
    }

    TestStack stack;
    PathObject card{&stack, "card", "C"};
    PathObject button{&card, "button", "B"};
};
