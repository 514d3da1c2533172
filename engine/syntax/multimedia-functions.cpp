// The media control interface function.
#include "syntax/multimedia-functions.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "controls/exec-multimedia.h"
#include "exec/exec-context.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"

KwMciSendStringFunction::~KwMciSendStringFunction() {
    delete command_;
}

uint32_t KwMciSendStringFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    // The node is accepted without a command here, and command_ stays null for eval to find.
    if (the_flag)
        return kKwParseOk;
    if (parseParams(sp, 1, {&command_}) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorMciSendStringParam);
    return kKwParseOk;
}

void KwMciSendStringFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef command = nullptr;
    // Only the form after "the" gets this far without a command, since the other form fails to
    // parse.
    if (command_ == nullptr) {
        ctxt.throwError(kKwExecErrorMciSendStringCommand);
        return;
    }
    if (!ctxt.evalExprAsString(command_, kKwExecErrorMciSendStringCommand, command))
        return;
    KwStringRef reply = nullptr;
    KwMultimediaEvalMCISendString(ctxt, command, reply);
    // The command is released before the error test, so both outcomes free it.
    KwValueRelease(command);
    if (ctxt.hasError()) {
        // The reply goes to r_value only on success, so a reply that came along with an error has
        // to be released here.
        if (reply != nullptr)
            KwValueRelease(reply);
        return;
    }
    KwExecValueSetValueRef(r_value, reply);
}
