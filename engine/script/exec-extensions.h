// Extensions: compiled modules that scripts load from a file or from data, whose exported handlers
// answer the messages and function calls that no script handles.
#pragma once

#include "base/exec-status.h"
#include "compiled-conversion.h"
#include "compiled-module.h"
#include "foundation.h"

class KwExecContext;
class KwParameter;

// Loading and unloading report to scripts through "the result" alone: emptied on success, else the
// reason ("can't open file", the module's own load error, "module is not usable", "module in use").
// A resource path names the folder of the extension's native libraries. While secure mode denies
// externals a load from a file is refused, and no extension may load a native library.
void KwExtensionLoadFromFile(KwExecContext& ctxt, KwStringRef path, KwStringRef resource_path);
void KwExtensionLoadFromData(KwExecContext& ctxt, KwDataRef data, KwStringRef resource_path);
void KwExtensionUnload(KwExecContext& ctxt, KwStringRef name);
// Unloads every extension, newest first, whoever still uses it: the virtual machine stops next.
void KwExtensionUnloadAll();

// The names of the loaded extensions, newest first.
bool KwExtensionListLoaded(KwProperListRef& r_names);
// The resource path of the extension of the module ("" when it has none); false when the module is
// no loaded extension.
bool KwExtensionGetResourcePath(KwScriptModuleRef module, KwStringRef& r_path);
// The virtual machine's library hook: a library of an extension with a resource path is looked for
// in that folder's "code" folder for this platform.
bool KwExtensionLoadLibraryHook(KwScriptModuleRef module, KwStringRef name, KwStringRef& r_path);

// How values convert between the context's scripts and modules (its octal and number format).
KwExtensionConversionContext KwExtensionConversionFor(KwExecContext& ctxt);

// The last stop of the message path: the newest library extension that exports a handler of the
// name runs it with the message's parameters. Not handled when none exports one; an error leaves
// execution errors (885 too few parameters, 886 too many, the error's own as 863 to 866).
KwExecStatus KwExtensionCallHandler(KwNameRef name, KwParameter* parameters);
// Reports the pending foundation error to the context as execution errors 863 (its domain), 864
// (its message) and, with a backtrace, 865 (the innermost frame's file) and 866 (its line). False
// in every case, and nothing reported when no error is pending.
bool KwExtensionCatchError(KwExecContext& ctxt);
