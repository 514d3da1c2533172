// The Files module's settings: the creation mask, the file type, the serial-port and shell
// settings, the current folder and the special folders as properties.
#include "exec/exec-files.h"

#include "base/engine-settings.h"
#include "exec/exec-context.h"
#include "system/system-files.h"
#include "system/system-settings.h"

namespace {

// Lends the setting, as the empty string while it has none.
void GetString(KwStringRef setting, KwStringRef& r_value) {
    r_value = KwValueRetain(setting != nullptr ? setting : kKwEmptyString);
}

void SetString(KwStringRef& x_setting, KwStringRef value) {
    if (x_setting == value)
        return;
    KwStringRef old = x_setting;
    x_setting = KwValueRetain(value);
    if (old != nullptr)
        KwValueRelease(old);
}

void GetSpecialFolder(KwExecContext& ctxt, const char* name, KwStringRef& r_path) {
    if (!KwS_getspecialfolder(KwSTR(name), r_path)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    ctxt.setTheResultToEmpty();
}

} // namespace

void KwFilesGetUMask(KwExecContext&, uint32_t& r_mask) {
    r_mask = KwS_getumask();
}

void KwFilesSetUMask(KwExecContext&, uint32_t mask) {
    KwS_umask(mask);
}

void KwFilesGetFileType(KwExecContext&, KwStringRef& r_type) {
    GetString(Kwfiletype, r_type);
}

void KwFilesSetFileType(KwExecContext&, KwStringRef type) {
    SetString(Kwfiletype, type);
}

void KwFilesGetSerialControlString(KwExecContext&, KwStringRef& r_settings) {
    GetString(Kwserialcontrolstring, r_settings);
}

void KwFilesSetSerialControlString(KwExecContext&, KwStringRef settings) {
    SetString(Kwserialcontrolstring, settings);
}

void KwFilesGetHideConsoleWindows(KwExecContext&, bool& r_hide) {
    r_hide = Kwhideconsolewindows;
}

void KwFilesSetHideConsoleWindows(KwExecContext&, bool hide) {
    Kwhideconsolewindows = hide;
}

void KwFilesGetShellCommand(KwExecContext&, KwStringRef& r_command) {
    GetString(Kwshellcommand, r_command);
}

void KwFilesSetShellCommand(KwExecContext&, KwStringRef command) {
    SetString(Kwshellcommand, command);
}

void KwFilesGetCurrentFolder(KwExecContext& ctxt, KwStringRef& r_path) {
    if (!ctxt.ensureDiskAccessIsAllowed())
        return;
    KwStringRef path;
    KwS_getcurdir(path);
    if (KwStringIsEmpty(path)) {
        KwValueRelease(path);
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    r_path = path;
}

void KwFilesSetCurrentFolder(KwExecContext& ctxt, KwStringRef path) {
    if (ctxt.ensureDiskAccessIsAllowed() && !KwS_setcurdir(path))
        ctxt.setTheResultToCString("can't open directory");
}

void KwFilesGetEngineFolder(KwExecContext& ctxt, KwStringRef& r_path) {
    GetSpecialFolder(ctxt, "engine", r_path);
}

void KwFilesGetHomeFolder(KwExecContext& ctxt, KwStringRef& r_path) {
    GetSpecialFolder(ctxt, "home", r_path);
}

void KwFilesGetDocumentsFolder(KwExecContext& ctxt, KwStringRef& r_path) {
    GetSpecialFolder(ctxt, "documents", r_path);
}

void KwFilesGetDesktopFolder(KwExecContext& ctxt, KwStringRef& r_path) {
    GetSpecialFolder(ctxt, "desktop", r_path);
}

void KwFilesGetTemporaryFolder(KwExecContext& ctxt, KwStringRef& r_path) {
    GetSpecialFolder(ctxt, "temporary", r_path);
}
