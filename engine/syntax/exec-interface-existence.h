// The Interface module's existence tests: whether an object reference names an object.
#pragma once

class KwChunk;
class KwExecContext;

// Resolves the reference with errors locked out; the status is normal afterwards, and no error
// is listed whatever the resolution met.
bool KwInterfaceEvalThereIsAnObject(KwExecContext& ctxt, KwChunk* reference);
