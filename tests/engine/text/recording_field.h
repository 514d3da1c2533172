// A field that logs the messages it is sent ("name" or "name parameter ...") and answers
// "handled" for the ones it is told to (by name), for tests of what editing a field sends.
#pragma once

#include "engine_test_support.h"
#include "exec/exec-context.h"
#include "script/parameter.h"
#include "text/field.h"

#include <string>
#include <vector>

class RecordingField : public KwField {
  public:
    KwExecStatus handle(uint32_t, KwNameRef message, KwParameter* parameters, KwObject*) override {
        std::string name = TextOf(KwNameGetString(message)), line = name;
        KwExecContext ctxt(nullptr, nullptr, nullptr);
        for (KwParameter* p = parameters; p != nullptr; p = p->getNext()) {
            Owned<__KwString> text;
            if (ctxt.convertToString(p->getValueRef(), text.out()))
                line += " " + TextOf(text.get());
        }
        sent.push_back(line);
        for (const std::string& each : handled)
            if (each == name)
                return kKwExecStatusNormal;
        return kKwExecStatusNotHandled;
    }
    std::vector<std::string> sent;
    std::vector<std::string> handled;
};
