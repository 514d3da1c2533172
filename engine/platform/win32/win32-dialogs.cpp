// The system's file, folder and colour dialogs: the common dialogs, owned by the default stack's
// window and run modally (the system's own loop keeps the engine's windows painted), each
// followed by a flush of the mouse input the dialog left behind.
#include "platform/file-dialog-filters.h"
#include "platform/win32/win32-display.h"
#include "platform/win32/win32-stack-window.h"

#include "app/event-queue.h"
#include "base/dialog-services.h"
#include "stacks/stack.h"
#include "system/system-paths.h"
#include "system/win32-strings.h"
#include "system/windows-path-rules.h"

#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// The characters the file dialog may give back: many names for a multiple selection.
constexpr size_t kFileBufferLength = 32768;

// The folder the folder dialog chose last (native form), which the next one opens on when
// given none.
std::wstring s_last_folder;

std::wstring WideOf(const std::u16string& text) {
    return std::wstring(text.begin(), text.end());
}

std::u16string Utf16Of(const std::wstring& text) {
    return std::u16string(text.begin(), text.end());
}

std::string Utf8Of(KwStringRef text) {
    if (text == nullptr)
        return {};
    char* utf8 = nullptr;
    std::string converted;
    if (KwStringConvertToUTF8String(text, utf8))
        converted = utf8;
    KwMemoryDeallocate(utf8);
    return converted;
}

std::wstring WideOfUtf8(const std::string& text) {
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

// The engine path of a script's text, resolved, with slashes; empty when there is none.
std::string ResolvedPath(KwStringRef path) {
    std::u16string text;
    if (path == nullptr || !KwStringToUTF16(path, text) || text.empty())
        return {};
    std::replace(text.begin(), text.end(), u'\\', u'/');
    KwStringRef given = nullptr, resolved = nullptr;
    std::string answer;
    if (KwStringCreateWithUTF16(text, given) && KwS_resolvepath(given, resolved))
        answer = Utf8Of(resolved);
    KwValueRelease(given);
    KwValueRelease(resolved);
    return answer;
}

std::wstring NativeOf(const std::string& engine_path) {
    return WideOf(KwWindowsPathToNative(Utf16Of(WideOfUtf8(engine_path))));
}

bool IsFolder(const std::wstring& native) {
    DWORD attributes = GetFileAttributesW(native.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The engine path of a native one, appended to the lines.
bool AppendPath(const std::wstring& native, std::u16string& x_lines) {
    if (!x_lines.empty())
        x_lines += u'\n';
    x_lines += KwWindowsPathFromNative(Utf16Of(native));
    return true;
}

// The window the dialogs belong to: the default stack's, else the hidden window.
HWND OwnerWindow(KwWin32Display& display) {
    KwStack* stack = KwDefaultStack();
    HWND owner = stack != nullptr ? KwWin32StackWindow::handleOf(stack->getWindowRef()) : nullptr;
    return owner != nullptr ? owner : display.getHiddenWindow();
}

// The system filter list: each text ends in a zero, and the list in one more.
std::wstring FilterList(const KwFileDialogFilterTexts& texts) {
    std::wstring list;
    for (const std::string& text : texts)
        list += WideOfUtf8(text) + L'\0';
    return list + L'\0';
}

// The paths of an explorer-style answer: one path, or for several the folder and then each name,
// every one ending in a zero.
std::u16string ChosenPaths(const std::vector<wchar_t>& buffer) {
    std::vector<std::wstring> parts;
    for (const wchar_t* part = buffer.data(); *part != L'\0'; part += wcslen(part) + 1)
        parts.emplace_back(part);
    std::u16string lines;
    if (parts.size() == 1)
        AppendPath(parts[0], lines);
    for (size_t i = 1; i < parts.size(); i++) {
        const std::wstring& folder = parts[0];
        AppendPath(folder + (folder.ends_with(L'\\') ? L"" : L"\\") + parts[i], lines);
    }
    return lines;
}
// The folder dialog opens on the start folder (data) and shows the selected folder's path as
// it goes.
int CALLBACK FolderDialogEvent(HWND window, UINT message, LPARAM lparam, LPARAM data) {
    if (message == BFFM_INITIALIZED && data != 0)
        SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    if (message == BFFM_SELCHANGED) {
        wchar_t path[MAX_PATH] = {};
        if (SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lparam), path))
            SendMessageW(window, BFFM_SETSTATUSTEXTW, 0, LPARAM(path));
    }
    return 0;
}
} // namespace

// Mouse input that came while a dialog was up (its closing click above all) is not the
// engine's: it waits for the button to come up and drops the rest.
void KwWin32Display::flushDialogMouse() {
    int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    MSG message;
    while (GetAsyncKeyState(button) & 0x8000) {
        while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
        Sleep(10);
    }
    while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    Kwmodifierstate = queryModifiers();
}

bool KwWin32Display::fileDialog(const KwPlatformFileRequest& request, KwStringRef& r_paths,
                                KwStringRef& r_type) {
    bool with_types = request.type_count > 0;
    KwFileDialogFilterTexts texts;
    if (with_types) {
        std::vector<std::string> types;
        for (uint32_t i = 0; i < request.type_count; i++)
            types.push_back(Utf8Of(request.types[i]));
        texts = KwFileDialogFilterFromTypes(types);
    } else {
        texts = KwFileDialogFilterFromText(Utf8Of(request.filter));
    }
    std::wstring filters = FilterList(texts);
    std::string initial = ResolvedPath(request.initial_path);
    KwFileDialogStart start =
        KwFileDialogStartOf(initial, !initial.empty() && IsFolder(NativeOf(initial)), request.save);
    std::wstring folder = start.folder.empty() ? std::wstring() : NativeOf(start.folder);
    std::vector<wchar_t> buffer(kFileBufferLength, L'\0');
    std::wstring file_name = WideOfUtf8(start.file_name);
    if (request.save && file_name.size() < MAX_PATH)
        std::copy(file_name.begin(), file_name.end(), buffer.begin());
    KwSystemWideString title(request.title != nullptr ? request.title : kKwEmptyString);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = OwnerWindow(*this);
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = DWORD(buffer.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_EXPLORER |
                   OFN_LONGNAMES | OFN_ENABLESIZING;
    if (request.save)
        dialog.Flags |= OFN_OVERWRITEPROMPT;
    else
        dialog.Flags |= OFN_FILEMUSTEXIST;
    if (!request.save && (request.flags & kKwPlatformDialogPlural) != 0)
        dialog.Flags |= OFN_ALLOWMULTISELECT;
    auto run = [&] {
        return request.save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    };
    BOOL chosen = run();
    // A file name the dialog cannot take is dropped, and the dialog shown once more.
    if (!chosen && CommDlgExtendedError() == FNERR_INVALIDFILENAME) {
        std::fill(buffer.begin(), buffer.end(), L'\0');
        chosen = run();
    }
    flushDialogMouse();
    if (!chosen)
        return false;
    std::u16string paths = ChosenPaths(buffer);
    if (paths.empty() || !KwStringCreateWithUTF16(paths, r_paths))
        return false;
    if (!with_types)
        return true;
    // The chosen type is told by its label.
    size_t index = dialog.nFilterIndex > 0 ? dialog.nFilterIndex - 1 : 0;
    std::string label = 2 * index < texts.size() ? texts[2 * index] : std::string();
    if (KwStringCreateWithUTF16(Utf16Of(WideOfUtf8(label)), r_type))
        return true;
    KwValueRelease(r_paths);
    r_paths = nullptr;
    return false;
}

bool KwWin32Display::folderDialog(KwStringRef title, KwStringRef, KwStringRef initial_folder,
                                  uint32_t, KwStringRef& r_folders) {
    std::string initial = ResolvedPath(initial_folder);
    std::wstring start = initial.empty() ? s_last_folder : NativeOf(initial);
    KwSystemWideString instruction(title != nullptr ? title : kKwEmptyString);
    BROWSEINFOW browse{};
    browse.hwndOwner = OwnerWindow(*this);
    browse.lpszTitle = instruction.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    browse.lpfn = FolderDialogEvent;
    browse.lParam = start.empty() ? 0 : LPARAM(start.c_str());
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&browse);
    bool chosen = false;
    if (item != nullptr) {
        wchar_t path[MAX_PATH] = {};
        if (SHGetPathFromIDListW(item, path) && path[0] != L'\0') {
            s_last_folder = path;
            std::u16string lines;
            AppendPath(path, lines);
            chosen = KwStringCreateWithUTF16(lines, r_folders);
        }
        CoTaskMemFree(item);
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    flushDialogMouse();
    return chosen;
}

bool KwWin32Display::colorDialog(KwStringRef, const KwColor& initial, bool, KwColor& r_color) {
    KwColor custom[kKwCustomColorCount] = {};
    getCustomColors(custom);
    COLORREF custom_refs[kKwCustomColorCount];
    for (uint32_t i = 0; i < kKwCustomColorCount; i++)
        custom_refs[i] = RGB(custom[i].red, custom[i].green, custom[i].blue);
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = OwnerWindow(*this);
    dialog.lpCustColors = custom_refs;
    dialog.Flags = CC_RGBINIT;
    dialog.rgbResult = RGB(initial.red >> 8, initial.green >> 8, initial.blue >> 8);
    bool chosen = ChooseColorW(&dialog) != FALSE;
    if (!chosen)
        CommDlgExtendedError();
    // The dialog's custom colours are kept whether it was cancelled or not, as it edits them.
    for (uint32_t i = 0; i < kKwCustomColorCount; i++)
        custom[i] = KwColor{uint16_t(GetRValue(custom_refs[i]) * 257),
                            uint16_t(GetGValue(custom_refs[i]) * 257),
                            uint16_t(GetBValue(custom_refs[i]) * 257)};
    setCustomColors(custom);
    flushDialogMouse();
    if (chosen)
        r_color = KwColor{uint16_t(GetRValue(dialog.rgbResult) * 257),
                          uint16_t(GetGValue(dialog.rgbResult) * 257),
                          uint16_t(GetBValue(dialog.rgbResult) * 257)};
    return chosen;
}
