// Single-instance relaunch on every host: the lock record, the received command line, the answer.
#include "platform/instance-relaunch.h"

#include "app/dispatcher.h"
#include "app/display-base.h"
#include "base/md5.h"
#include "base/name-constants.h"
#include "base/script-run-globals.h"
#include "base/value-helpers.h"
#include "objects/object-globals.h"
#include "script/parameter.h"
#include "script/variable.h"
#include "stacks/stack.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Builds and reads the pieces of a hand-over between two instances and runs the relaunch message
// in the receiving one; carrying the bytes and handling the files is left to the callers. The lock
// name is derived from a finished record. A packet joins proof, ticket and command line, and
// decoding takes them apart again; the line can then be split into UTF-8 arguments, the form in
// which KwRelaunchReceive takes them. Digest words and UTF-16 units are assembled low byte first,
// independent of the host's byte order.
void StoreDigest(const std::string& text, uint32_t* r_words) {
    uint8_t digest[16];
    KwMD5Digest(text.data(), int32_t(text.size()), digest);
    for (int i = 0; i < 4; i++)
        r_words[i] = uint32_t(digest[4 * i]) | uint32_t(digest[4 * i + 1]) << 8 |
                     uint32_t(digest[4 * i + 2]) << 16 | uint32_t(digest[4 * i + 3]) << 24;
}

// The UTF-8 text of UTF-16 units; empty when memory runs out.
std::string UTF8Of(const std::u16string& units) {
    KwStringRef text = nullptr;
    if (!KwStringCreateWithChars(reinterpret_cast<const unichar_t*>(units.data()),
                                 uindex_t(units.size()), text))
        return {};
    std::string result = KwUTF8TextOf(text);
    KwValueRelease(text);
    return result;
}

bool IsSpace(unichar_t unit) {
    return unit == ' ' || unit == '\t' || unit == '\r' || unit == '\n';
}

} // namespace

KwInstanceRecord KwInstanceRecordFor(const uint32_t* file_identity,
                                     const std::string& executable_path,
                                     const std::string& application_name, uint32_t process_id,
                                     uint32_t time) {
    // The zero initialisation matters: a file identity fills only words 0 to 2 of the first four,
    // and words 10 and 11 are not set here at all.
    KwInstanceRecord record{};
    if (file_identity != nullptr) {
        for (int i = 0; i < 3; i++)
            record.words[i] = file_identity[i];
    } else {
        StoreDigest(executable_path, record.words);
    }
    StoreDigest(application_name, record.words + 4);
    record.words[8] = time;
    record.words[9] = process_id;
    return record;
}

std::string KwInstanceLockName(const KwInstanceRecord& record) {
    char name[80];
    const uint32_t* w = record.words;
    // Word 8, the time, is left out of the name. The length is 2 + 64 + 1 + 8 + 4 = 79, so with
    // its terminator the name exactly fills the 80-byte buffer.
    std::snprintf(name, sizeof name, "._%08x%08x%08x%08x%08x%08x%08x%08x_%08x.pid", w[0], w[1],
                  w[2], w[3], w[4], w[5], w[6], w[7], w[9]);
    return name;
}

bool KwRelaunchMakeToken(KwRelaunchToken& r_token) {
    KwDataRef random = nullptr;
    if (!KwSRandomData(kKwRelaunchTokenSize, random))
        return false;
    // Data of any other length counts as failure, so the copy cannot read past its end; the data
    // is released either way.
    bool made = KwDataGetLength(random) == kKwRelaunchTokenSize;
    if (made)
        std::memcpy(r_token.bytes, KwDataGetBytePtr(random), kKwRelaunchTokenSize);
    KwValueRelease(random);
    return made;
}

bool KwRelaunchTokensMatch(const KwRelaunchToken& left, const KwRelaunchToken& right) {
    // Differences are gathered with OR and no early exit; volatile keeps the compiler from cutting
    // the loop short once one is found.
    volatile uint8_t difference = 0;
    for (uint32_t i = 0; i < kKwRelaunchTokenSize; i++)
        difference = difference | uint8_t(left.bytes[i] ^ right.bytes[i]);
    return difference == 0;
}

std::string KwRelaunchTicketName(const KwRelaunchToken& ticket) {
    std::string name = "._";
    char digits[3];
    for (uint8_t byte : ticket.bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        name += digits;
    }
    return name + ".ticket";
}

std::string KwRelaunchEncodePacket(const KwRelaunchToken& proof, const KwRelaunchToken& ticket,
                                   const unichar_t* units, size_t count) {
    std::string bytes(reinterpret_cast<const char*>(proof.bytes), kKwRelaunchTokenSize);
    bytes.append(reinterpret_cast<const char*>(ticket.bytes), kKwRelaunchTokenSize);
    for (size_t i = 0; i < count; i++) {
        bytes.push_back(char(units[i] & 0xFF));
        bytes.push_back(char(units[i] >> 8));
    }
    return bytes;
}

bool KwRelaunchDecodePacket(const uint8_t* bytes, size_t count, KwRelaunchToken& r_proof,
                            KwRelaunchToken& r_ticket, std::vector<unichar_t>& r_units) {
    // The length is tested first because the unsigned subtractions after it would wrap for a
    // shorter block. 32 bytes pass as an empty command line, 33 fail as odd, and 34 carry one
    // unit.
    if (bytes == nullptr || count < kKwRelaunchPacketHeaderSize ||
        (count - kKwRelaunchPacketHeaderSize) % 2 != 0 ||
        count - kKwRelaunchPacketHeaderSize > kKwRelaunchMaxCommandLineBytes)
        return false;
    std::memcpy(r_proof.bytes, bytes, kKwRelaunchTokenSize);
    std::memcpy(r_ticket.bytes, bytes + kKwRelaunchTokenSize, kKwRelaunchTokenSize);
    const uint8_t* line = bytes + kKwRelaunchPacketHeaderSize;
    r_units.resize((count - kKwRelaunchPacketHeaderSize) / 2);
    for (size_t i = 0; i < r_units.size(); i++)
        r_units[i] = unichar_t(line[2 * i] | line[2 * i + 1] << 8);
    return true;
}

bool KwRelaunchWasHandedOver(bool answered, uint32_t reply, bool ticket_withdrawn) {
    // The ticket is decided before the answer: once withdrawn, even a reply of 2 gives false.
    // Otherwise only a reply that arrived and is 0 gives false; without an answer the reply value
    // is not looked at.
    if (ticket_withdrawn)
        return false;
    return !answered || reply != kKwRelaunchRefused;
}

std::vector<std::string> KwRelaunchSplitCommandLine(const unichar_t* units, size_t count) {
    std::vector<std::string> arguments;
    size_t i = 0;
    while (i < count) {
        while (i < count && IsSpace(units[i]))
            i++;
        if (i == count)
            break;
        // A quote counts only as the first character of an argument; within an unquoted one it is
        // ordinary text, so b"c stays whole.
        bool quoted = units[i] == '"';
        if (quoted)
            i++;
        std::u16string argument;
        // A quote that is never closed takes the rest of the line, white space included.
        for (; i < count && (quoted ? units[i] != '"' : !IsSpace(units[i])); i++)
            argument += units[i] == '\\' ? u'/' : char16_t(units[i]);
        if (quoted && i < count)
            i++; // the closing quote
        if (!argument.empty())
            arguments.push_back(UTF8Of(argument));
    }
    return arguments;
}

KwRelaunchReply KwRelaunchReceive(const std::vector<std::string>& arguments) {
    // Cleared before the message so that the result read below cannot be left over from earlier,
    // and again at the end so that this one does not linger.
    KwResultClear();
    KwParameter* first = nullptr;
    KwParameter* last = nullptr;
    for (const std::string& argument : arguments) {
        // The splitter drops empty arguments, but one whose conversion in UTF8Of ran out of memory
        // still arrives here as an empty string.
        if (argument.empty())
            continue;
        auto* parameter = new (std::nothrow) KwParameter;
        KwStringRef text = KwStringFromUTF8Text(argument);
        // Either allocation can fail alone, so each is freed on its own, along with the list built
        // so far. No message has been sent yet, so the refusal leaves nothing half done.
        if (parameter == nullptr || text == nullptr) {
            delete parameter;
            if (text != nullptr)
                KwValueRelease(text);
            KwParameter::deleteList(first);
            return kKwRelaunchRefused;
        }
        parameter->setValueRef(text);
        KwValueRelease(text);
        // Adding at the tail keeps the parameters in command-line order.
        if (last != nullptr)
            last->setNext(parameter);
        else
            first = parameter;
        last = parameter;
    }
    KwStack* stack = Kwdispatcher != nullptr ? Kwdispatcher->getFirstStack() : nullptr;
    KwExecStatus status =
        stack != nullptr ? stack->message(KwN_relaunch, first) : kKwExecStatusNotHandled;
    KwParameter::deleteList(first);

    KwRelaunchReply reply = kKwRelaunchRefused;
    if (status == kKwExecStatusNormal) {
        // The result and the default stack are read after the handler has run, so it can ask for
        // the background through its result, in any letter case, or choose the window to raise by
        // changing the default stack.
        KwValueRef result = Kwresult != nullptr ? Kwresult->getValueRef() : nullptr;
        auto* target = static_cast<KwStack*>(Kwdefaultstack.getObject());
        KwWindowRef window = target != nullptr ? target->getWindow() : nullptr;
        // The type is checked before the cast, since a result need not be a string.
        bool background = result != nullptr &&
                          KwValueGetTypeCode(result) == kKwValueTypeCodeString &&
                          KwStringIsEqualToCString(static_cast<KwStringRef>(result), "background",
                                                   kKwStringOptionCaseless);
        reply = background || window == nullptr ? kKwRelaunchBackground : kKwRelaunchRaised;
        if (reply == kKwRelaunchRaised && Kwscreen != nullptr)
            Kwscreen->raiseWindow(window);
    }
    KwResultClear();
    return reply;
}
