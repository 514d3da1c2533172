// Host names and addresses over the look-ups of the resolver. The machine's interfaces are each
// host's own (posix-socket-calls.cpp, win32-socket-calls.cpp).
#include "system/host-names.h"

#include "system/host-resolver.h"
#include "system/socket-calls.h"
#include "system/socket-headers.h"
#include "system/sockets.h"
#include "system/utf8-strings.h"

#include "base/display-services.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// A look-up whose answer goes to an object as a message.
struct MessageLookup {
    KwObject* owner;
    KwNameRef message;
    std::string name;
    std::string list;
};

std::vector<MessageLookup*> Kwmessagelookups;

void AppendAddress(std::string& x_list, const sockaddr* address, size_t length) {
    std::string text;
    if (!KwAddressToText(address, length, false, text))
        return;
    if (!x_list.empty())
        x_list += '\n';
    x_list += text;
}

bool CollectAddress(void* context, bool ok, bool, const sockaddr* address, size_t length) {
    if (ok)
        AppendAddress(*static_cast<std::string*>(context), address, length);
    return true;
}

void SendText(KwObject* owner, KwNameRef message, const std::string& first,
              const std::string& second) {
    if (owner == nullptr || Kwdisplayservices.addMessageWithValues == nullptr)
        return;
    KwStringRef values[2] = {nullptr, nullptr};
    if (KwStringCreateWithSystemBytes(first.data(), first.size(), values[0]) &&
        KwStringCreateWithSystemBytes(second.data(), second.size(), values[1]))
        Kwdisplayservices.addMessageWithValues(owner, message,
                                               reinterpret_cast<KwValueRef*>(values), 2);
    for (KwStringRef value : values)
        if (value != nullptr)
            KwValueRelease(value);
}

bool CollectForMessage(void* context, bool ok, bool is_last, const sockaddr* address,
                       size_t length) {
    auto* lookup = static_cast<MessageLookup*>(context);
    if (ok)
        AppendAddress(lookup->list, address, length);
    if (!is_last)
        return true;
    SendText(lookup->owner, lookup->message, lookup->name, lookup->list);
    Kwmessagelookups.erase(std::find(Kwmessagelookups.begin(), Kwmessagelookups.end(), lookup));
    KwValueRelease(lookup->message);
    delete lookup;
    return false;
}

std::string HostPart(const std::string& name) {
    return name.substr(0, name.find('|'));
}

} // namespace

std::string KwSHostName() {
    char name[65] = "";
    if (!KwSNetStart() || gethostname(name, sizeof name - 1) != 0)
        return "";
    return name;
}

std::string KwSHostAddressToName(const std::string& address, std::string& r_error) {
    std::string host, ignored;
    uint16_t port;
    std::string text = HostPart(address);
    sockaddr_in resolved{};
    resolved.sin_family = AF_INET;
    std::string name;
    if (KwSSocketNameParse(text, host, port, ignored) &&
        inet_pton(AF_INET, host.c_str(), &resolved.sin_addr) == 1 &&
        KwAddressToText(reinterpret_cast<sockaddr*>(&resolved), sizeof resolved, true, name))
        return name;
    r_error = "invalid host address";
    return "";
}

std::string KwSHostNameToAddress(const std::string& name, KwObject* owner, KwNameRef message,
                                 std::string& r_error) {
    std::string host = HostPart(name);
    if (message == nullptr || KwNameIsEmpty(message)) {
        std::string list;
        if (!KwResolveName(host, "", AI_PASSIVE, true, CollectAddress, &list) || list.empty())
            r_error = "invalid host address";
        return list;
    }
    auto* lookup = new (std::nothrow) MessageLookup{owner, KwValueRetain(message), host, ""};
    if (lookup == nullptr) {
        r_error = "invalid host address";
        return "";
    }
    Kwmessagelookups.push_back(lookup);
    if (!KwResolveName(host, "", AI_PASSIVE, false, CollectForMessage, lookup)) {
        Kwmessagelookups.pop_back();
        KwValueRelease(lookup->message);
        delete lookup;
        r_error = "invalid host address";
    }
    return "";
}

bool KwSDnsResolve(const std::string& name, std::string& r_address) {
    std::string host, ignored;
    uint16_t port;
    if (!KwSSocketNameParse(name, host, port, ignored))
        return false;
    r_address.clear();
    struct First {
        std::string text;
    } first;
    KwResolveName(
        host, "", AI_PASSIVE, true,
        [](void* context, bool ok, bool, const sockaddr* address, size_t length) {
            if (ok)
                AppendAddress(static_cast<First*>(context)->text, address, length);
            return false;
        },
        &first);
    r_address = first.text;
    return !r_address.empty();
}

uint32_t KwSHostLookupsPending() {
    return uint32_t(Kwmessagelookups.size());
}

void KwSHostLookupsFinalize() {
    for (MessageLookup* lookup : Kwmessagelookups)
        lookup->owner = nullptr;
    KwResolverDispatch();
}

void KwSHostLookupsForgetObject(KwObject* object) {
    for (MessageLookup* lookup : Kwmessagelookups)
        if (lookup->owner == object)
            lookup->owner = nullptr;
}
