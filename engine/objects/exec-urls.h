// The Network module's URL container: the engine reads and writes local URLs itself ("file:",
// "binfile:", "resfile:") and hands every other well-formed URL to scripts as "getURL" and
// "putURL", sent to the object whose handler runs, so that a library can speak the protocols.
#pragma once

#include "foundation.h"

class KwExecContext;

// The contents of the URL (never null: empty at worst). A URL that is no URL leaves
// "invalid URL: <url>" in the result; a file that cannot be read leaves the file error.
void KwNetworkEvalUrlAsContainer(KwExecContext& ctxt, KwStringRef url, KwValueRef& r_value);
// Stores the value as the URL's contents: into it, or before or after what it holds
// (prepositions 7, 4 and 1).
void KwNetworkExecPutIntoUrl(KwExecContext& ctxt, uint32_t preposition, KwValueRef value,
                             KwStringRef url);
// Deletes the file a "file:" or "binfile:" URL names; any other well-formed URL is handed to
// scripts as "deleteURL".
void KwNetworkExecDeleteUrl(KwExecContext& ctxt, KwStringRef url);
