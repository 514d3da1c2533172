// Secure mode: one test of the restriction word behind every category's test and check.
#include "base/secure-mode.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"

// Each set bit denies a category, so 0 restricts nothing.
uint32_t Kwsecuremode = 0;

// The category is a bit mask: with the word at 5, category 4 gives 5 & 4 = 4 and is denied, while
// category 2 gives 0 and is allowed.
static bool Allowed(uint32_t category) {
    return (Kwsecuremode & category) == 0;
}

// A denial is reported in the execution errors, but the caller must still stop on false. The error
// lock or a suppressed list can drop the line, and the answer stays false all the same.
static bool Check(uint32_t category, uint16_t error, uint32_t line, uint32_t column) {
    if (Allowed(category))
        return true;
    Kwexecutionerrors.addAt(error, line, column);
    return false;
}

// The CanAccess functions only answer and record no error, so a caller that needs the denial
// reported uses the matching Check function or reports it itself.
bool KwSecureModeCanAccessDisk() {
    return Allowed(kKwSecureModeDisk);
}
bool KwSecureModeCanAccessNetwork() {
    return Allowed(kKwSecureModeNetwork);
}
bool KwSecureModeCanAccessPrinter() {
    return Allowed(kKwSecureModePrinting);
}
bool KwSecureModeCanAccessAppleScript() {
    return Allowed(kKwSecureModeAppleScript);
}
bool KwSecureModeCanAccessAlternate() {
    return Allowed(kKwSecureModeAlternate);
}
bool KwSecureModeCanAccessExternal() {
    return Allowed(kKwSecureModeExternal);
}

// The line and column do not affect the answer; they only place the error in the script.
bool KwSecureModeCheckDisk(uint32_t line, uint32_t column) {
    return Check(kKwSecureModeDisk, kKwExecErrorDiskDenied, line, column);
}
bool KwSecureModeCheckNetwork(uint32_t line, uint32_t column) {
    return Check(kKwSecureModeNetwork, kKwExecErrorNetworkDenied, line, column);
}
bool KwSecureModeCheckProcess(uint32_t line, uint32_t column) {
    return Check(kKwSecureModeProcess, kKwExecErrorProcessDenied, line, column);
}
// Reading and writing are restricted by separate categories but share one error code, so the
// recorded error does not tell which of them was denied.
bool KwSecureModeCheckRegistryRead(uint32_t line, uint32_t column) {
    return Check(kKwSecureModeRegistryRead, kKwExecErrorRegistryDenied, line, column);
}
bool KwSecureModeCheckRegistryWrite(uint32_t line, uint32_t column) {
    return Check(kKwSecureModeRegistryWrite, kKwExecErrorRegistryDenied, line, column);
}
bool KwSecureModeCheckPrinter(uint32_t line, uint32_t column) {
    return Check(kKwSecureModePrinting, kKwExecErrorPrintingDenied, line, column);
}
bool KwSecureModeCheckPrivacy(uint32_t line, uint32_t column) {
    return Check(kKwSecureModePrivacy, kKwExecErrorPrivacyDenied, line, column);
}
bool KwSecureModeCheckAppleScript(uint32_t line, uint32_t column) {
    return Check(kKwSecureModeAppleScript, kKwExecErrorAppleScriptDenied, line, column);
}
bool KwSecureModeCheckAlternate(uint32_t line, uint32_t column) {
    return Check(kKwSecureModeAlternate, kKwExecErrorAlternateDenied, line, column);
}
