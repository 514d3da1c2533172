// The engine's file functions over script paths: files and folders, special folders, the
// current folder, temporary names, the creation mask and the volumes.
#include "system/system-files.h"

namespace {

// The script path as the system names it; false for an empty path and one that does not resolve.
bool NativePathOf(KwStringRef path, KwStringRef& r_native) {
    if (path == nullptr || KwStringIsEmpty(path) || Kwsysteminterface == nullptr)
        return false;
    KwStringRef resolved;
    if (!Kwsysteminterface->resolvePath(path, resolved))
        return false;
    bool made = Kwsysteminterface->pathToNative(resolved, r_native);
    KwValueRelease(resolved);
    return made;
}

template <typename Call> bool WithNativePath(KwStringRef path, Call call) {
    KwStringRef native;
    if (!NativePathOf(path, native))
        return false;
    bool done = call(native);
    KwValueRelease(native);
    return done;
}

template <typename Call> bool WithNativePaths(KwStringRef first, KwStringRef second, Call call) {
    return WithNativePath(first, [&](KwStringRef native_first) {
        return WithNativePath(
            second, [&](KwStringRef native_second) { return call(native_first, native_second); });
    });
}

// A native path the system handed out, in the engine's form; the native one is released.
bool EnginePathOf(KwStringRef native, KwStringRef& r_path) {
    bool made = Kwsysteminterface->pathFromNative(native, r_path);
    KwValueRelease(native);
    return made;
}

} // namespace

bool KwS_exists(KwStringRef path, bool is_file) {
    return WithNativePath(path, [=](KwStringRef native) {
        return is_file ? Kwsysteminterface->fileExists(native)
                       : Kwsysteminterface->folderExists(native);
    });
}

bool KwS_rename(KwStringRef from, KwStringRef to) {
    return WithNativePaths(from, to, [](KwStringRef native_from, KwStringRef native_to) {
        return Kwsysteminterface->renameFileOrFolder(native_from, native_to);
    });
}

bool KwS_unlink(KwStringRef path) {
    return WithNativePath(path,
                          [](KwStringRef native) { return Kwsysteminterface->deleteFile(native); });
}

bool KwS_deletefolder(KwStringRef path) {
    return WithNativePath(
        path, [](KwStringRef native) { return Kwsysteminterface->deleteFolder(native); });
}

bool KwS_createfolder(KwStringRef path) {
    return WithNativePath(
        path, [](KwStringRef native) { return Kwsysteminterface->createFolder(native); });
}

bool KwS_createalias(KwStringRef target, KwStringRef alias) {
    return WithNativePaths(target, alias, [](KwStringRef native_target, KwStringRef native_alias) {
        return Kwsysteminterface->createAlias(native_target, native_alias);
    });
}

bool KwS_resolvealias(KwStringRef alias, KwStringRef& r_target) {
    return WithNativePath(alias, [&](KwStringRef native) {
        KwStringRef target;
        return Kwsysteminterface->resolveAlias(native, target) && EnginePathOf(target, r_target);
    });
}

bool KwS_setcurdir(KwStringRef path) {
    return WithNativePath(
        path, [](KwStringRef native) { return Kwsysteminterface->setCurrentFolder(native); });
}

void KwS_getcurdir(KwStringRef& r_path) {
    KwStringRef native;
    if (Kwsysteminterface == nullptr || !Kwsysteminterface->getCurrentFolder(native) ||
        !EnginePathOf(native, r_path))
        r_path = KwValueRetain(kKwEmptyString);
}

bool KwS_longfilepath(KwStringRef path, KwStringRef& r_long) {
    return WithNativePath(path, [&](KwStringRef native) {
        KwStringRef found;
        return Kwsysteminterface->longFilePath(native, found) && EnginePathOf(found, r_long);
    });
}

bool KwS_shortfilepath(KwStringRef path, KwStringRef& r_short) {
    return WithNativePath(path, [&](KwStringRef native) {
        KwStringRef found;
        return Kwsysteminterface->shortFilePath(native, found) && EnginePathOf(found, r_short);
    });
}

bool KwS_getspecialfolder(KwStringRef name, KwStringRef& r_path) {
    KwStringRef native;
    return Kwsysteminterface != nullptr && Kwsysteminterface->getSpecialFolder(name, native) &&
           EnginePathOf(native, r_path);
}

// The system gives the name in the engine's form already: turning it from native form once more
// would swap its separators back.
void KwS_tmpnam(KwStringRef& r_path) {
    if (Kwsysteminterface == nullptr || !Kwsysteminterface->getTemporaryFileName(r_path))
        r_path = KwValueRetain(kKwEmptyString);
}

double KwS_getfreediskspace() {
    return Kwsysteminterface->getFreeDiskSpace();
}

bool KwS_getdrivernames(KwStringRef& r_list) {
    return Kwsysteminterface->getDriverNames(r_list);
}

bool KwS_getdrives(KwStringRef& r_list) {
    return Kwsysteminterface->getDrives(r_list);
}

uint32_t KwS_getumask() {
    uint32_t mask = Kwsysteminterface->setUmask(0);
    Kwsysteminterface->setUmask(mask);
    return mask;
}

uint32_t KwS_umask(uint32_t mask) {
    return Kwsysteminterface->setUmask(mask);
}

uint32_t KwS_getpid() {
    return Kwsysteminterface->getProcessId();
}

bool KwS_isinteractive(int descriptor) {
    return Kwsysteminterface->isInteractive(descriptor);
}
