// What the handler tests share: an object whose script runs, with test commands of its own.
#pragma once

#include "app/main-loop.h"
#include "base/engine-fiber.h"
#include "base/script-run-globals.h"
#include "engine_test_support.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "objects/object_test_support.h"
#include "script/container.h"
#include "script/handler-list.h"
#include "script/handler.h"
#include "script/parameter.h"
#include "script/variable-ref.h"
#include "script/variable.h"
#include "syntax/handler-call.h"

#include <string>
#include <vector>

// A test double of the message path: it answers the test commands itself and hands every other
// message to the object base, which runs the handlers of its script.
//   note a, b      appends "a,b" (the parameters' texts) to the log
//   setTo @v, x    puts x into the caller's variable v
//   keepResult x   leaves x as the plain result; giveBack x (or giveBack(x)) returns it for value
//   twice(x)       a function the double answers: 2 * x
//   probe          records the calling handler's parameter count and parameters 0 .. count
class ScriptObject : public KwObject {
  public:
    explicit ScriptObject(const char* script) {
        setOwner(&owner_); // messages parse the scripts of objects in a tree only
        Owned<__KwString> text(MakeString(script));
        assignScript(text.get());
    }

    KwExecStatus handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                        KwObject* from) override {
        std::string name = TextOf(KwNameGetString(message));
        std::vector<std::string> values = texts(parameters);
        if (kind == kKwHandlerKindMessage && name == "note") {
            std::string line;
            for (size_t i = 0; i < values.size(); i++)
                line += (i > 0 ? "," : "") + values[i];
            log.push_back(line);
            return kKwExecStatusNormal;
        }
        if (kind == kKwHandlerKindMessage && name == "setTo") {
            KwContainer* target = parameters != nullptr ? parameters->getContainer() : nullptr;
            if (target == nullptr || values.size() < 2)
                return kKwExecStatusError;
            Owned<__KwString> value(MakeString(values[1].c_str()));
            return target->setValueRef(value.get()) ? kKwExecStatusNormal : kKwExecStatusError;
        }
        if (name == "giveBack" || (kind == kKwHandlerKindMessage && name == "keepResult")) {
            Owned<__KwString> value(MakeString(values.empty() ? "" : values[0].c_str()));
            Kwresult->setValueRef(value.get());
            Kwresultmode = name == "giveBack" ? kKwResultModeForValue : kKwResultModePlain;
            return kKwExecStatusNormal;
        }
        if (kind == kKwHandlerKindMessage && name == "probe") {
            KwExecContext& caller = *Kwcurrentcontext;
            KwHandler* handler = caller.getHandler();
            std::string line = std::to_string(handler->getParamCount());
            for (uint32_t i = 0; i <= handler->getParamCount(); i++) {
                Owned<__KwValue> value;
                Owned<__KwString> text;
                handler->getParam(caller, i, value.out());
                caller.convertToString(value.get(), text.out());
                line += ":" + TextOf(text.get());
            }
            log.push_back(line);
            return kKwExecStatusNormal;
        }
        if (kind == kKwHandlerKindFunction && name == "twice") {
            Kwresult->setNumber(2 * std::stod(values.at(0)));
            return kKwExecStatusNormal;
        }
        return KwObject::handle(kind, message, parameters, from);
    }

    // Sends a command to the object as a message from outside would.
    KwExecStatus send(const char* message, KwParameter* parameters = nullptr) {
        return handle(kKwHandlerKindMessage, KwNAME(message), parameters, this);
    }

    std::vector<std::string> log;

  protected:
    std::vector<std::string> texts(KwParameter* parameters) {
        std::vector<std::string> values;
        KwExecContext ctxt(this, nullptr, nullptr);
        for (KwParameter* p = parameters; p != nullptr; p = p->getNext()) {
            Owned<__KwValue> value;
            if (!p->evalForHandlerAsValueRef(ctxt, value.out())) {
                values.push_back("(fails)");
                continue;
            }
            Owned<__KwString> text;
            if (!ctxt.convertToString(value.get(), text.out())) {
                values.push_back("(fails)"); // out of memory
                continue;
            }
            values.push_back(TextOf(text.get()));
        }
        return values;
    }

  private:
    KwObject owner_;
};

// The global state a handler run touches, fresh for each test and put back after it.
class ScriptRunTest : public testing::Test {
  protected:
    void SetUp() override {
        saved_result_ = Kwresult;
        ASSERT_TRUE(KwVariableCreate(result_));
        Kwresult = result_;
        Kwresultmode = kKwResultModePlain;
        Kwexitall = false;
        Kwparsingerrors.clear();
        Kwexecutionerrors.clear();
        saved_stack_bottom_ =
            Kwstackbottom; // another test's frame: the runs here measure their own
        Kwstackbottom = nullptr;
    }
    void TearDown() override {
        Kwstackbottom = saved_stack_bottom_;
        Kwresult = saved_result_;
        result_->destroy();
        Kwexitall = false;
        Kwparsingerrors.clear();
        Kwexecutionerrors.clear();
    }

    // The execution error codes, innermost first.
    static std::vector<std::string> errors() { return ErrorLines(Kwexecutionerrors); }

  private:
    KwVariable* saved_result_ = nullptr;
    KwVariable* result_ = nullptr;
    void* saved_stack_bottom_ = nullptr;
};

// A handler run whose objects' messages need a stack to travel in: the default stack stands for it.
class DefaultStackScriptRunTest : public ScriptRunTest {
  protected:
    void SetUp() override {
        ScriptRunTest::SetUp();
        saved_default_ = Kwdefaultstack;
        Kwdefaultstack.setObject(&stack_);
    }
    void TearDown() override {
        Kwdefaultstack = saved_default_;
        ScriptRunTest::TearDown();
    }
    TestStack stack_;

  private:
    KwObjectHandle saved_default_;
};

using Strings = std::vector<std::string>;

// The lines that the body of a handler leaves on the parse error list.
inline Strings HandlerBodyParseErrors(const std::string& body, bool with_hint) {
    Kwparsingerrors.clear();
    std::string script = "on run\n" + body + "\nend run";
    Owned<__KwString> text(MakeString(script.c_str()));
    KwHandlerList list;
    list.parse(nullptr, text.get());
    return ParseErrors(with_hint);
}

// A parameter list holding the given numbers, for messages sent from outside.
class NumberParameters {
  public:
    explicit NumberParameters(std::initializer_list<double> numbers) {
        KwParameter* last = nullptr;
        for (double n : numbers) {
            KwParameter* parameter = new KwParameter;
            parameter->setNumber(n);
            if (last == nullptr)
                first_ = parameter;
            else
                last->setNext(parameter);
            last = parameter;
        }
    }
    ~NumberParameters() { KwParameter::deleteList(first_); }
    KwParameter* get() const { return first_; }

  private:
    KwParameter* first_ = nullptr;
};

// A script case: the statements of the handler "run" and what they note.
struct LoggedCase {
    const char* body;
    Strings log;
};

// Runs each body as the handler "run" (with further handlers after it) and compares what it
// noted; no case may leave a parse or execution error.
inline void ExpectLogs(const LoggedCase* cases, size_t count, const char* more_handlers = "") {
    for (size_t i = 0; i < count; i++) {
        const LoggedCase& c = cases[i];
        SCOPED_TRACE(c.body);
        Kwexecutionerrors.clear();
        Kwparsingerrors.clear();
        ScriptObject object(
            ("on run\n" + std::string(c.body) + "\nend run" + more_handlers).c_str());
        EXPECT_EQ(object.send("run"), kKwExecStatusNormal);
        EXPECT_EQ(ParseErrors(), Strings{});
        EXPECT_EQ(ErrorLines(Kwexecutionerrors), Strings{});
        EXPECT_EQ(object.log, c.log);
    }
}
