// The installer's own command, "_internal": its payload, binary patches, the processes that use a
// module, whether keys and files can be deleted, and the status-area balloon.
#pragma once

#include "script/statement.h"

// "_internal" and one of its sub-commands, which it owns: "payload open [path]", "payload close",
// "payload list", "payload describe item", "payload extract item [to file]", "payload patch item
// to base into file", "listTasksWithModule path", "canDeleteKey key", "canDeleteFile path",
// "bounce", "bounceCancel" and "showBalloon title message". Their words are matched exactly, case
// and all. Failures a script may handle are texts in the result; every answer is in "it" or the
// result.
class KwInstallerCommand : public KwStatement {
  public:
    ~KwInstallerCommand() override;
    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

  private:
    KwStatement* subcommand_ = nullptr;
};

// Closes the open payload, as "payload close" does (tests, between cases).
void KwInstallerPayloadClose();
