// The Windows registry by one path string: a root name, then key names, then (for values) a
// value name, all separated by "\". Every call goes through the W functions in UTF-16.
#include "base/engine-settings.h"
#include "system/host-system.h"
#include "system/registry-types.h"
#include "system/win32-strings.h"

#include <algorithm>
#include <string>
#include <vector>
#include <windows.h>

namespace {

struct RootRow {
    const char* name;
    HKEY key;
    // Added when reading a value, so that a 32-bit program can reach either view of the machine.
    REGSAM extra_access;
};

const RootRow kRoots[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT, 0},
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER, 0},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE, 0},
    {"HKEY_LOCAL_MACHINE_32", HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY},
    {"HKEY_LOCAL_MACHINE_64", HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY},
    {"HKEY_USERS", HKEY_USERS, 0},
    {"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA, 0},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG, 0},
    {"HKEY_DYN_DATA", HKEY_DYN_DATA, 0},
};

bool SameCaseless(const std::u16string& text, const char* name) {
    size_t index = 0;
    for (; index < text.size() && name[index] != '\0'; ++index) {
        char16_t unit = text[index];
        if (unit >= u'a' && unit <= u'z')
            unit = char16_t(unit - u'a' + u'A');
        if (unit != char16_t(name[index]))
            return false;
    }
    return index == text.size() && name[index] == '\0';
}

const RootRow* FindRoot(const std::u16string& name) {
    for (const RootRow& row : kRoots)
        if (SameCaseless(name, row.name))
            return &row;
    return nullptr;
}

// A path taken apart. A value path's key is absent when the path has a single "\"; a key path's
// key is empty when the path has none.
struct RegistryPath {
    std::u16string root;
    std::u16string key;
    bool has_key = false;
    std::u16string value_name;
    bool has_value_name = false;
};

bool ReadPath(KwStringRef path, std::u16string& r_text) {
    return path != nullptr && KwStringToUTF16(path, r_text);
}

// Root before the first "\", key after it.
bool SplitKeyPath(KwStringRef path, RegistryPath& r_parts) {
    std::u16string text;
    if (!ReadPath(path, text))
        return false;
    size_t first = text.find(u'\\');
    r_parts.root = text.substr(0, first);
    if (first != std::u16string::npos)
        r_parts.key = text.substr(first + 1);
    r_parts.has_key = !r_parts.key.empty();
    return true;
}

// Root before the first "\", value name after the last, key between them when they differ.
bool SplitValuePath(KwStringRef path, RegistryPath& r_parts) {
    std::u16string text;
    if (!ReadPath(path, text))
        return false;
    size_t first = text.find(u'\\');
    r_parts.root = text.substr(0, first);
    if (first == std::u16string::npos)
        return true;
    size_t last = text.rfind(u'\\');
    r_parts.value_name = text.substr(last + 1);
    r_parts.has_value_name = true;
    if (last != first) {
        r_parts.key = text.substr(first + 1, last - first - 1);
        r_parts.has_key = true;
    }
    return true;
}

bool SetText(KwStringRef& r_text, const char* text) {
    return KwStringCreateWithCString(text, r_text);
}

// A key of the root opened with the access; a key text with a zero character names no key.
bool OpenKey(HKEY root, const std::u16string& key, REGSAM access, HKEY& r_key) {
    KwSystemWideString native(key);
    return native && RegOpenKeyExW(root, native.c_str(), 0, access, &r_key) == ERROR_SUCCESS;
}

// The value's bytes as the engine gives them back by its type.
bool ValueFromBytes(DWORD type, const std::vector<BYTE>& bytes, KwValueRef& r_value) {
    const bool is_text = type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
    if (type != REG_NONE && !is_text && type != REG_LINK) {
        KwDataRef data;
        if (!KwDataCreateWithBytes(bytes.data(), uindex_t(bytes.size()), data))
            return false;
        r_value = data;
        return true;
    }
    std::u16string text(type == REG_NONE ? 0 : bytes.size() / 2, u'\0');
    std::copy_n(bytes.data(), text.size() * 2, reinterpret_cast<BYTE*>(text.data()));
    if (is_text) {
        size_t end = text.size();
        while (end > 0 && text[end - 1] == u'\0')
            --end;
        // The list's last item keeps its terminator, so the items read as "a", zero, "b", zero.
        if (type == REG_MULTI_SZ && end < text.size())
            ++end;
        text.resize(end);
    }
    KwStringRef string;
    if (!KwStringCreateWithUTF16(text, string))
        return false;
    r_value = string;
    return true;
}

// Deletes the key with everything below it.
bool DeleteKeyTree(HKEY parent, const wchar_t* name) {
    HKEY key;
    if (RegOpenKeyExW(parent, name, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    bool emptied = true;
    // Index 0 each time: the list shrinks as the subkeys go.
    for (;;) {
        wchar_t subkey[256];
        DWORD length = 256;
        LONG status = RegEnumKeyExW(key, 0, subkey, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS || !DeleteKeyTree(key, subkey)) {
            emptied = false;
            break;
        }
    }
    RegCloseKey(key);
    return emptied && RegDeleteKeyW(parent, name) == ERROR_SUCCESS;
}

} // namespace

bool KwHostSystem::queryRegistry(KwStringRef path, KwValueRef& r_value, KwStringRef& r_type,
                                 KwStringRef& r_error) {
    r_value = KwValueRetain(kKwEmptyString);
    r_type = KwValueRetain(kKwEmptyString);
    r_error = nullptr;
    RegistryPath parts;
    if (!SplitValuePath(path, parts))
        return false;
    if (!parts.has_value_name)
        return SetText(r_error, "no key");
    const RootRow* root = FindRoot(parts.root);
    // The other view of the machine exists only on systems after Windows 2000.
    REGSAM access = KEY_READ | (root != nullptr && m_version > 0x0500 ? root->extra_access : 0);
    HKEY key;
    if (root == nullptr || !OpenKey(root->key, parts.key, access, key))
        return SetText(r_error, "bad key");
    KwSystemWideString value_name(parts.value_name);
    DWORD type = REG_NONE, size = 0;
    LONG status = value_name
                      ? RegQueryValueExW(key, value_name.c_str(), nullptr, &type, nullptr, &size)
                      : LONG(ERROR_FILE_NOT_FOUND);
    bool answered = true;
    if (status != ERROR_SUCCESS) {
        // The last name may be a key rather than a value: a key that exists reads as empty.
        std::u16string as_key =
            parts.has_key ? parts.key + u'\\' + parts.value_name : parts.value_name;
        HKEY subkey;
        if (status == ERROR_FILE_NOT_FOUND && OpenKey(root->key, as_key, access, subkey)) {
            RegCloseKey(subkey);
            KwValueRelease(r_type);
            answered = SetText(r_type, "none");
        } else {
            setErrno(int32_t(status));
            answered = SetText(r_error, "can't find key");
        }
    } else if (size > 0) {
        std::vector<BYTE> bytes(size);
        if (RegQueryValueExW(key, value_name.c_str(), nullptr, &type, bytes.data(), &size) !=
            ERROR_SUCCESS) {
            answered = SetText(r_error, "can't find key");
        } else {
            bytes.resize(size);
            const char* type_name = nullptr;
            KwRegistryTypeToName(type, type_name);
            KwValueRef value = nullptr;
            KwStringRef name = nullptr;
            answered = ValueFromBytes(type, bytes, value) &&
                       SetText(name, type_name != nullptr ? type_name : "");
            if (answered) {
                KwValueRelease(r_value);
                KwValueRelease(r_type);
                r_value = value;
                r_type = name;
            } else if (value != nullptr) {
                KwValueRelease(value);
            }
        }
    }
    RegCloseKey(key);
    return answered;
}

bool KwHostSystem::setRegistry(KwStringRef path, KwValueRef value, KwStringRef type_name,
                               KwStringRef& r_error) {
    r_error = nullptr;
    RegistryPath parts;
    if (!SplitValuePath(path, parts))
        return false;
    const RootRow* root = FindRoot(parts.root);
    if (root == nullptr)
        return SetText(r_error, "bad key");
    if (!parts.has_key)
        return SetText(r_error, "bad key specified");
    uint32_t type = KwRegistryTypeFromName(type_name);
    KwValueTypeCode kind = value != nullptr ? KwValueGetTypeCode(value) : kKwValueTypeCodeNull;
    bool is_empty =
        (kind == kKwValueTypeCodeString && KwStringIsEmpty(static_cast<KwStringRef>(value))) ||
        (kind == kKwValueTypeCodeData && KwDataGetLength(static_cast<KwDataRef>(value)) == 0);
    // A value of the wrong kind for its type is refused before the key is made.
    if (!is_empty && type != kKwRegistryTypeNone &&
        kind != (KwRegistryTypeIsText(type) ? kKwValueTypeCodeString : kKwValueTypeCodeData))
        return false;
    KwSystemWideString key_name(parts.key), value_name(parts.value_name);
    if (!key_name || !value_name)
        return SetText(r_error, "bad key");
    HKEY key;
    LONG status = RegCreateKeyExW(root->key, key_name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        setErrno(int32_t(status));
        return SetText(r_error, "can't create key");
    }
    bool answered = true;
    if (is_empty) {
        if (RegDeleteValueW(key, value_name.c_str()) != ERROR_SUCCESS)
            answered = SetText(r_error, "can't delete value");
    } else {
        std::u16string text;
        const BYTE* bytes = nullptr;
        size_t size = 0;
        if (type == kKwRegistryTypeNone) {
            // Stored empty.
        } else if (KwRegistryTypeIsText(type)) {
            answered = KwStringToUTF16(static_cast<KwStringRef>(value), text);
            text.push_back(u'\0');
            bytes = reinterpret_cast<const BYTE*>(text.data());
            size = text.size() * 2;
        } else {
            KwDataRef data = static_cast<KwDataRef>(value);
            bytes = KwDataGetBytePtr(data);
            size = KwDataGetLength(data);
        }
        if (answered) {
            status = RegSetValueExW(key, value_name.c_str(), 0, type, bytes, DWORD(size));
            if (status != ERROR_SUCCESS) {
                setErrno(int32_t(status));
                answered = SetText(r_error, "can't set value");
            }
        }
    }
    RegCloseKey(key);
    return answered;
}

bool KwHostSystem::deleteRegistry(KwStringRef path, KwStringRef& r_error) {
    r_error = nullptr;
    RegistryPath parts;
    if (!SplitKeyPath(path, parts))
        return false;
    if (!parts.has_key)
        return SetText(r_error, "no key");
    const RootRow* root = FindRoot(parts.root);
    if (root == nullptr)
        return SetText(r_error, "bad key");
    KwSystemWideString key_name(parts.key);
    if (!key_name || !DeleteKeyTree(root->key, key_name.c_str()))
        return SetText(r_error, "could not delete key");
    return true;
}

bool KwHostSystem::listRegistry(KwStringRef path, KwStringRef& r_list, KwStringRef& r_error) {
    r_list = nullptr;
    r_error = nullptr;
    RegistryPath parts;
    if (!SplitKeyPath(path, parts))
        return false;
    const RootRow* root = FindRoot(parts.root);
    HKEY key;
    if (root == nullptr || !OpenKey(root->key, parts.key, KEY_READ, key))
        return SetText(r_error, "bad key");
    DWORD longest = 0;
    bool listed = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, &longest, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    std::u16string names;
    std::vector<wchar_t> name(size_t(longest) + 1);
    for (DWORD index = 0; listed; ++index) {
        DWORD length = DWORD(name.size());
        LONG status =
            RegEnumKeyExW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS) {
            listed = false;
            break;
        }
        if (index > 0)
            names.push_back(u'\n');
        names.append(reinterpret_cast<const char16_t*>(name.data()), length);
    }
    RegCloseKey(key);
    return listed && KwStringCreateWithUTF16(names, r_list);
}

namespace {
// A value of the user's Internet settings, or null when it cannot be read.
KwValueRef QueryInternetSetting(KwHostSystem& system, const char* name) {
    KwStringRef path = nullptr;
    if (!KwStringFormat(path,
                        "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                        "Internet Settings\\%s",
                        name))
        return nullptr;
    KwValueRef value = nullptr;
    KwStringRef type = nullptr, error = nullptr;
    bool read = system.queryRegistry(path, value, type, error) && error == nullptr;
    for (KwValueRef held : {KwValueRef(path), KwValueRef(type), KwValueRef(error)})
        if (held != nullptr)
            KwValueRelease(held);
    if (!read && value != nullptr) {
        KwValueRelease(value);
        value = nullptr;
    }
    return value;
}

// Whether the value stands for the number 1: a dword's bytes, or its text.
bool IsOne(KwValueRef value) {
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeString)
        return KwStringIsEqualToCString(static_cast<KwStringRef>(value), "1",
                                        kKwStringOptionCaseless);
    if (KwValueGetTypeCode(value) != kKwValueTypeCodeData)
        return false;
    KwDataRef data = static_cast<KwDataRef>(value);
    const uint8_t* bytes = KwDataGetBytePtr(data);
    return KwDataGetLength(data) == 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0 &&
           bytes[3] == 0;
}
} // namespace

void KwHostSystem::readProxySetting() {
    KwValueRef enabled = QueryInternetSetting(*this, "ProxyEnable");
    bool on = enabled != nullptr && IsOne(enabled);
    if (enabled != nullptr)
        KwValueRelease(enabled);
    KwValueRef server = on ? QueryInternetSetting(*this, "ProxyServer") : nullptr;
    if (server == nullptr)
        return;
    if (KwValueGetTypeCode(server) == kKwValueTypeCodeString &&
        !KwStringIsEmpty(static_cast<KwStringRef>(server))) {
        if (Kwhttpproxy != nullptr)
            KwValueRelease(Kwhttpproxy);
        Kwhttpproxy = static_cast<KwStringRef>(KwValueRetain(server));
    }
    KwValueRelease(server);
}
