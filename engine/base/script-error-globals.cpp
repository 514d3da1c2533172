// The engine's two script error lists, made at start-up once the foundation library runs.
#include "base/script-error-globals.h"

#include <new>

namespace {
// Raw aligned bytes, so no list constructor or destructor runs during static start-up or exit.
alignas(KwScriptErrorList) unsigned char parsing_storage[sizeof(KwScriptErrorList)];
alignas(KwScriptErrorList) unsigned char execution_storage[sizeof(KwScriptErrorList)];
bool created = false;
} // namespace

bool Kwscriptfailurereported = false;

// Binding the reference builds nothing; the list exists only once KwScriptErrorListsCreate has
// constructed it in these bytes.
KwScriptErrorList& Kwparsingerrors = *reinterpret_cast<KwScriptErrorList*>(parsing_storage);
KwScriptErrorList& Kwexecutionerrors = *reinterpret_cast<KwScriptErrorList*>(execution_storage);

void KwScriptErrorListsCreate() {
    // Constructing again over live lists would lose the strings they hold.
    if (created)
        return;
    new (parsing_storage) KwScriptErrorList();
    new (execution_storage) KwScriptErrorList();
    created = true;
}

void KwScriptErrorListsDestroy() {
    if (!created)
        return;
    Kwexecutionerrors.~KwScriptErrorList();
    Kwparsingerrors.~KwScriptErrorList();
    created = false;
}
