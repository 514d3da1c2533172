// Secure mode: the categories of access denied to scripts, and the tests and checks before them.
#pragma once

#include <cstdint>

// Bits of the restriction word; a set bit denies the category. 0x3FF denies all ten.
enum : uint32_t {
    kKwSecureModeDisk = 1u << 0,
    kKwSecureModeNetwork = 1u << 1,
    kKwSecureModeProcess = 1u << 2,
    kKwSecureModeRegistryRead = 1u << 3,
    kKwSecureModeRegistryWrite = 1u << 4,
    kKwSecureModePrinting = 1u << 5,
    kKwSecureModePrivacy = 1u << 6,
    kKwSecureModeAppleScript = 1u << 7,
    kKwSecureModeAlternate = 1u << 8,
    kKwSecureModeExternal = 1u << 9,
    kKwSecureModeAll = 0x3FF,
};

extern uint32_t Kwsecuremode;

// Tests: true when the category is allowed; nothing is reported.
bool KwSecureModeCanAccessDisk();
bool KwSecureModeCanAccessNetwork();
bool KwSecureModeCanAccessPrinter();
bool KwSecureModeCanAccessAppleScript();
bool KwSecureModeCanAccessAlternate();
bool KwSecureModeCanAccessExternal();

// Checks: the same answer, but a denied category first adds its execution error at the position
// of the statement that asks.
bool KwSecureModeCheckDisk(uint32_t line, uint32_t column);          // 679
bool KwSecureModeCheckNetwork(uint32_t line, uint32_t column);       // 680
bool KwSecureModeCheckProcess(uint32_t line, uint32_t column);       // 681
bool KwSecureModeCheckRegistryRead(uint32_t line, uint32_t column);  // 682
bool KwSecureModeCheckRegistryWrite(uint32_t line, uint32_t column); // 682
bool KwSecureModeCheckPrinter(uint32_t line, uint32_t column);       // 684
bool KwSecureModeCheckPrivacy(uint32_t line, uint32_t column);       // 685
bool KwSecureModeCheckAppleScript(uint32_t line, uint32_t column);   // 696
bool KwSecureModeCheckAlternate(uint32_t line, uint32_t column);     // 697
