// A field that logs the messages it is sent and answers "handled" for the ones it is told to,
// for tests of what editing a field sends.
#pragma once

#include "engine_test_support.h"
#include "text/field.h"

#include <string>
#include <vector>

class RecordingField : public KwField {
  public:
    KwExecStatus handle(uint32_t, KwNameRef message, KwParameter*, KwObject*) override {
        std::string name = TextOf(KwNameGetString(message));
        sent.push_back(name);
        for (const std::string& each : handled)
            if (each == name)
                return kKwExecStatusNormal;
        return kKwExecStatusNotHandled;
    }
    std::vector<std::string> sent;
    std::vector<std::string> handled;
};
