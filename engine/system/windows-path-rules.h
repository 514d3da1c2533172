// The Windows path rules as text alone: the separator swap, the long-path prefix, making a path
// absolute, and the device names. The Windows system layer applies them around every system
// call; they are plain functions so that their rules can be checked anywhere.
#pragma once

#include <string>

// Swaps "/" and "\", then gives a path of more than 258 characters the prefix that lets the
// system take it: "\\?\" before a drive path, "\\?\UNC\" in place of the two backslashes of a
// network path; a path that already begins "\\?" or "\\." keeps its form.
std::u16string KwWindowsPathToNative(const std::u16string& path);
// Undoes KwWindowsPathToNative: drops a long-path prefix, then swaps "/" and "\".
std::u16string KwWindowsPathFromNative(const std::u16string& native);

// Makes a native path absolute: empty gives the current folder; a network path, a drive path and
// a device name ("COM3:", "LPT1:", "NUL:", ...) stay; a path beginning with one separator starts
// at the current folder's drive; anything else is joined to the current folder.
std::u16string KwWindowsPathResolve(const std::u16string& path,
                                    const std::u16string& current_folder);

// A device path for CreateFileW: "COMn:" (any case) becomes "\\.\COMn". Sets r_is_serial for a
// serial port and r_is_device for any "\\.\" path.
std::u16string KwWindowsDevicePath(const std::u16string& path, bool& r_is_device,
                                   bool& r_is_serial);
