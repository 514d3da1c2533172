// The commands that act as the user would: beep.
#include "syntax/interface-commands.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-interface.h"
#include "script/expression.h"

KwBeep::~KwBeep() {
    delete count_;
}

uint32_t KwBeep::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    parseOptionalExpression(sp, count_);
    return kKwParseOk;
}

void KwBeep::exec(KwExecContext& ctxt) {
    uint32_t count = 1;
    if (!ctxt.evalOptionalExprAsUInt(count_, 1, kKwExecErrorBeepCount, count))
        return;
    KwInterfaceExecBeep(ctxt, count);
}
