// The Files module: files and folders by name, special folders, the file settings, and the open
// files that scripts read, write and seek in.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;

// Every operation takes the context first. A denied disk access adds 679 and does nothing else;
// an outcome a script may handle is a text in the result, with the status normal; any other
// failure leaves the status error. A failed function leaves its out untouched. Operands are lent;
// results belong to the caller. Paths are script paths.

// Queries.
void KwFilesEvalDiskSpace(KwExecContext& ctxt, double& r_bytes);
void KwFilesEvalDriverNames(KwExecContext& ctxt, KwStringRef& r_list);
void KwFilesEvalDrives(KwExecContext& ctxt, KwStringRef& r_list);
// The path of a new, empty file of its own in the temporary folder.
void KwFilesEvalTempName(KwExecContext& ctxt, KwStringRef& r_path);
void KwFilesEvalProcessId(KwExecContext& ctxt, int32_t& r_id);
void KwFilesEvalThereIsAFile(KwExecContext& ctxt, KwStringRef path, bool& r_result);
void KwFilesEvalThereIsNotAFile(KwExecContext& ctxt, KwStringRef path, bool& r_result);
void KwFilesEvalThereIsAFolder(KwExecContext& ctxt, KwStringRef path, bool& r_result);
void KwFilesEvalThereIsNotAFolder(KwExecContext& ctxt, KwStringRef path, bool& r_result);

// Listings, one entry a line; a folder listing starts with "..". The functions answer empty when
// the folder cannot be listed; the property forms (the current folder, plain or detailed) fail.
void KwFilesEvalFilesOfDirectory(KwExecContext& ctxt, KwStringRef folder, KwStringRef& r_list);
void KwFilesEvalDirectoriesOfDirectory(KwExecContext& ctxt, KwStringRef folder,
                                       KwStringRef& r_list);
void KwFilesEvalFiles(KwExecContext& ctxt, KwStringRef& r_list);
void KwFilesEvalDirectories(KwExecContext& ctxt, KwStringRef& r_list);
void KwFilesGetFiles(KwExecContext& ctxt, KwStringRef& r_list);
void KwFilesGetDetailedFiles(KwExecContext& ctxt, KwStringRef& r_list);
void KwFilesGetFolders(KwExecContext& ctxt, KwStringRef& r_list);
void KwFilesGetDetailedFolders(KwExecContext& ctxt, KwStringRef& r_list);
// The names of the open-file table, oldest first.
void KwFilesEvalOpenFiles(KwExecContext& ctxt, KwStringRef& r_list);

// Paths. "resources" names the installer's resources folder; a name that names no folder gives
// empty with the result "folder not found". The path forms answer empty with the result
// "can't get" for a path that names nothing; an alias that resolves to nothing answers empty and
// leaves the result alone.
void KwFilesEvalSpecialFolderPath(KwExecContext& ctxt, KwStringRef name, KwStringRef& r_path);
void KwFilesEvalLongFilePath(KwExecContext& ctxt, KwStringRef path, KwStringRef& r_path);
void KwFilesEvalShortFilePath(KwExecContext& ctxt, KwStringRef path, KwStringRef& r_path);
void KwFilesEvalAliasReference(KwExecContext& ctxt, KwStringRef path, KwStringRef& r_path);

// Commands on names: the result is emptied on success, else "can't rename file", "can't delete
// that file", "can't create that directory" or "can't create that alias". Deleting a file that is
// open closes it first; a folder is deleted when the path names one.
void KwFilesExecRename(KwExecContext& ctxt, KwStringRef from, KwStringRef to);
void KwFilesExecDeleteFile(KwExecContext& ctxt, KwStringRef path);
void KwFilesExecCreateFolder(KwExecContext& ctxt, KwStringRef path);
void KwFilesExecCreateAlias(KwExecContext& ctxt, KwStringRef target, KwStringRef alias);

// The file settings. The current folder needs disk access to be read or set; one that cannot be
// made current leaves "can't open directory" in the result. The folder properties are read-only.
void KwFilesGetUMask(KwExecContext& ctxt, uint32_t& r_mask);
void KwFilesSetUMask(KwExecContext& ctxt, uint32_t mask);
void KwFilesGetFileType(KwExecContext& ctxt, KwStringRef& r_type);
void KwFilesSetFileType(KwExecContext& ctxt, KwStringRef type);
void KwFilesGetSerialControlString(KwExecContext& ctxt, KwStringRef& r_settings);
void KwFilesSetSerialControlString(KwExecContext& ctxt, KwStringRef settings);
void KwFilesGetHideConsoleWindows(KwExecContext& ctxt, bool& r_hide);
void KwFilesSetHideConsoleWindows(KwExecContext& ctxt, bool hide);
void KwFilesGetShellCommand(KwExecContext& ctxt, KwStringRef& r_command);
void KwFilesSetShellCommand(KwExecContext& ctxt, KwStringRef command);
void KwFilesGetCurrentFolder(KwExecContext& ctxt, KwStringRef& r_path);
void KwFilesSetCurrentFolder(KwExecContext& ctxt, KwStringRef path);
void KwFilesGetEngineFolder(KwExecContext& ctxt, KwStringRef& r_path);
void KwFilesGetHomeFolder(KwExecContext& ctxt, KwStringRef& r_path);
void KwFilesGetDocumentsFolder(KwExecContext& ctxt, KwStringRef& r_path);
void KwFilesGetDesktopFolder(KwExecContext& ctxt, KwStringRef& r_path);
void KwFilesGetTemporaryFolder(KwExecContext& ctxt, KwStringRef& r_path);

// Opening and closing files and devices. Modes and encodings are KwOpenMode and
// KwFileTextEncoding (detect: by the file's byte-order mark, native without one). A name that is
// open already is closed and opened again; a file that cannot be opened leaves "can't open that
// file" and adds no row; closing a name that is not open leaves "file is not open".
void KwFilesExecOpenFile(KwExecContext& ctxt, KwNameRef name, uint32_t mode, uint32_t encoding);
void KwFilesExecOpenDriver(KwExecContext& ctxt, KwNameRef name, uint32_t mode, uint32_t encoding);
void KwFilesExecCloseFile(KwExecContext& ctxt, KwNameRef name);
void KwFilesExecCloseDriver(KwExecContext& ctxt, KwNameRef name);

// Processes. Each needs process access (681). A command line is split into words without a
// shell; the row's encoding is the one given, native for detect. A name that is open already
// leaves "process is already open"; a program that cannot start leaves "not opened" ("access
// denied" for an elevated one, which this system cannot start); closing a name that is not open
// leaves "process is not open". Closing keeps the row until its process has ended.
void KwFilesExecOpenProcess(KwExecContext& ctxt, KwNameRef name, uint32_t mode, uint32_t encoding);
void KwFilesExecOpenElevatedProcess(KwExecContext& ctxt, KwNameRef name, uint32_t mode,
                                    uint32_t encoding);
void KwFilesExecCloseProcess(KwExecContext& ctxt, KwNameRef name);
// The signal is a number (its size) or a name, terminate (15) by default. A process of the table
// asked to terminate or killed (9) loses its pipes first and is given about a second to end
// ("process didn't die" when it does not; 538 when the wait is aborted). A name that is no open
// process but a positive id, not the engine's own, is signalled directly.
void KwFilesExecKillProcess(KwExecContext& ctxt, KwStringRef process, KwStringRef signal);
// A program without pipes, the document one argument of its own; a document or URL opened with
// the desktop's program for it. A URL is percent-encoded byte by byte, unless it names a file.
void KwFilesExecLaunchApp(KwExecContext& ctxt, KwNameRef application, KwStringRef document);
void KwFilesExecLaunchDocument(KwExecContext& ctxt, KwStringRef document);
void KwFilesExecLaunchUrl(KwExecContext& ctxt, KwStringRef url);
// The command run by the shell program ("shellcommand"): its output and error as text (the
// system's encoding; line endings made line feeds) and its exit code in the result, empty for 0.
// Denied process access is 541, a shell that cannot start 539, an aborted wait 538.
void KwFilesEvalShell(KwExecContext& ctxt, KwStringRef command, KwStringRef& r_output);
// The names and ids of the open-process table, one a line, once ended processes are pruned.
void KwFilesEvalOpenProcesses(KwExecContext& ctxt, KwStringRef& r_list);
void KwFilesEvalOpenProcessesIds(KwExecContext& ctxt, KwStringRef& r_list);

// Reading. Counts are in units (KwFileReadUnit). A time-out is in seconds unless its unit says
// milliseconds or ticks. A position moves the read that many bytes on from where the file stands
// (an open file stands at its start), or back from the end when given as from the end (0 or
// negative). The data goes into "it" (text with its line endings made line feeds unless the row
// is binary) and the result becomes empty, "eof", "timed out", "error reading file", "file is not
// open for read" or "error seeking in file". A null terminator reads to the end.
enum : uint32_t {
    kKwFilesTimeoutMilliseconds = 129, // the delay units of statements
    kKwFilesTimeoutTicks = 236,
};
enum KwFileReadUnit : uint32_t {
    kKwFileReadByte = 1,
    kKwFileReadCharacter = 2,
    kKwFileReadCodepoint = 3,
    kKwFileReadCodeunit = 4,
    kKwFileReadInt1 = 5,
    kKwFileReadInt2 = 6,
    kKwFileReadInt4 = 7,
    kKwFileReadInt8 = 8,
    kKwFileReadItem = 9,
    kKwFileReadLine = 10,
    kKwFileReadReal4 = 12,
    kKwFileReadReal8 = 13,
    kKwFileReadWord = 16,
    kKwFileReadUInt1 = 18,
    kKwFileReadUInt2 = 19,
    kKwFileReadUInt4 = 20,
    kKwFileReadUInt8 = 21,
};
// The units of binary numbers, which reads give as comma-separated numbers and writes take so.
inline bool KwFileReadUnitIsNumber(uint32_t unit) {
    return (unit >= kKwFileReadInt1 && unit <= kKwFileReadInt8) || unit == kKwFileReadReal4 ||
           unit == kKwFileReadReal8 || (unit >= kKwFileReadUInt1 && unit <= kKwFileReadUInt8);
}
void KwFilesExecReadFromFileOrDriverFor(KwExecContext& ctxt, bool is_driver, KwNameRef name,
                                        uint32_t count, uint32_t unit, double timeout,
                                        uint32_t timeout_unit);
void KwFilesExecReadFromFileOrDriverAtFor(KwExecContext& ctxt, bool is_driver, KwNameRef name,
                                          int64_t position, uint32_t count, uint32_t unit,
                                          double timeout, uint32_t timeout_unit);
void KwFilesExecReadFromFileOrDriverAtEndForLegacy(KwExecContext& ctxt, bool is_driver,
                                                   KwNameRef name, int64_t offset, uint32_t count,
                                                   uint32_t unit, double timeout,
                                                   uint32_t timeout_unit);
void KwFilesExecReadFromFileOrDriverUntil(KwExecContext& ctxt, bool is_driver, KwNameRef name,
                                          KwStringRef terminator, double timeout,
                                          uint32_t timeout_unit);
void KwFilesExecReadFromFileOrDriverAtUntil(KwExecContext& ctxt, bool is_driver, KwNameRef name,
                                            int64_t position, KwStringRef terminator,
                                            double timeout, uint32_t timeout_unit);
void KwFilesExecReadFromFileOrDriverAtEndUntilLegacy(KwExecContext& ctxt, bool is_driver,
                                                     KwNameRef name, int64_t offset,
                                                     KwStringRef terminator, double timeout,
                                                     uint32_t timeout_unit);
// From a process: its output as it comes, waiting for more until the process has ended or the
// time-out is used up; "process is not open for read" for a row that is not read. An until read
// of a binary row for the character 4 alone reads to the end.
void KwFilesExecReadFromProcessFor(KwExecContext& ctxt, KwNameRef name, uint32_t count,
                                   uint32_t unit, double timeout, uint32_t timeout_unit);
void KwFilesExecReadFromProcessUntil(KwExecContext& ctxt, KwNameRef name, KwStringRef terminator,
                                     double timeout, uint32_t timeout_unit);
// Standard input, as native text; with a user interface over an interactive console there is
// nothing to read ("eof").
void KwFilesExecReadFromStdinFor(KwExecContext& ctxt, uint32_t count, uint32_t unit, double timeout,
                                 uint32_t timeout_unit);
void KwFilesExecReadFromStdinUntil(KwExecContext& ctxt, KwStringRef terminator, double timeout,
                                   uint32_t timeout_unit);

// Writing: text units write the text in the row's encoding (a binary row its native bytes);
// number units write each comma-separated number (222 for one that is not). The result becomes
// empty, "error writing file", "file is not open for write" or "error seeking in file". A
// position moves the write on from where the file stands, or back from the end when negative.
void KwFilesExecWriteToFileOrDriver(KwExecContext& ctxt, KwNameRef name, KwStringRef data,
                                    uint32_t unit);
void KwFilesExecWriteToFileOrDriverAt(KwExecContext& ctxt, KwNameRef name, KwStringRef data,
                                      uint32_t unit, int64_t position);
void KwFilesExecWriteToFileOrDriverAtEndLegacy(KwExecContext& ctxt, KwNameRef name,
                                               KwStringRef data, uint32_t unit);
// To a process: "process is not open for write" for a row that is not written, "error writing
// to process" when the write fails. Text up to a character 4 is written and then the child's
// input is closed (an update row becomes a read row, any other neither).
void KwFilesExecWriteToProcess(KwExecContext& ctxt, KwNameRef name, KwStringRef data,
                               uint32_t unit);
void KwFilesExecWriteToStdout(KwExecContext& ctxt, KwStringRef data, uint32_t unit);
void KwFilesExecWriteToStderr(KwExecContext& ctxt, KwStringRef data, uint32_t unit);

// Seeking: 523 for a name that is not open, 522 when the seek fails. Relative offsets that are
// negative count from the end.
void KwFilesExecSeekToEofInFile(KwExecContext& ctxt, KwNameRef name);
void KwFilesExecSeekAbsoluteInFile(KwExecContext& ctxt, int64_t position, KwNameRef name);
void KwFilesExecSeekRelativeInFile(KwExecContext& ctxt, int64_t offset, KwNameRef name);
