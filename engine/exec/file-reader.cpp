// The reads of the read command over one row: counts of units, reads until a terminator and the
// rest of a file, decoded by the row's text encoding.
#include "exec/file-reader.h"

#include "base/display-services.h"
#include "base/exec-errors.h"
#include "base/run-hooks.h"
#include "exec/exec-context.h"
#include "exec/exec-files.h"
#include "system/file-io.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unicode/ubrk.h>
#include <unicode/unorm2.h>

namespace {

// What is read ahead stays for the next read, so every read takes a large piece.
constexpr size_t kLargestPiece = 65536;
constexpr double kWaitStep = 0.25;
// The most bytes one value can hold.
constexpr uint64_t kMostBytes = UINT32_MAX - 1;
constexpr uint32_t kReplacement = 0xFFFD;

bool IsWhiteSpace(uint32_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsLittleEndianForm(uint32_t encoding) {
    constexpr bool kHostIsLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    return encoding == kKwFileTextUTF16LE || encoding == kKwFileTextUTF32LE ||
           (kHostIsLittleEndian && (encoding == kKwFileTextUTF16 || encoding == kKwFileTextUTF32));
}

void AppendCodepoint(std::u16string& x_text, uint32_t codepoint) {
    if (codepoint < 0x10000) {
        x_text += char16_t(codepoint);
        return;
    }
    codepoint -= 0x10000;
    x_text += char16_t(0xD800 + (codepoint >> 10));
    x_text += char16_t(0xDC00 + (codepoint & 0x3FF));
}

// Bytes per value of the units a native or binary row reads by count; 0 for the others.
uint32_t UnitSize(uint32_t unit) {
    switch (unit) {
    case kKwFileReadByte:
    case kKwFileReadCharacter:
    case kKwFileReadCodepoint:
    case kKwFileReadCodeunit:
    case kKwFileReadInt1:
    case kKwFileReadUInt1:
        return 1;
    case kKwFileReadInt2:
    case kKwFileReadUInt2:
        return 2;
    case kKwFileReadInt4:
    case kKwFileReadInt8: // the eight-byte units read four bytes, as they always have
    case kKwFileReadReal4:
    case kKwFileReadUInt4:
    case kKwFileReadUInt8:
        return 4;
    case kKwFileReadReal8:
        return 8;
    default:
        return 0;
    }
}

// One value of a number unit from its bytes in the host's order, as the read gives it.
void FormatNumber(const uint8_t* bytes, uint32_t unit, char (&r_text)[64]) {
    auto take = [bytes](auto value) {
        memcpy(&value, bytes, sizeof value);
        return value;
    };
    switch (unit) {
    case kKwFileReadInt1:
        snprintf(r_text, sizeof r_text, "%d", take(int8_t()));
        return;
    case kKwFileReadUInt1:
        snprintf(r_text, sizeof r_text, "%d", take(uint8_t()));
        return;
    case kKwFileReadInt2:
        snprintf(r_text, sizeof r_text, "%d", take(int16_t()));
        return;
    case kKwFileReadUInt2:
        snprintf(r_text, sizeof r_text, "%d", take(uint16_t()));
        return;
    case kKwFileReadReal4:
        snprintf(r_text, sizeof r_text, "%f", double(take(float())));
        return;
    case kKwFileReadReal8:
        snprintf(r_text, sizeof r_text, "%lf", take(double()));
        return;
    default: // int4 and int8, and uint4 and uint8 as the same signed numbers
        snprintf(r_text, sizeof r_text, "%d", take(int32_t()));
        return;
    }
}

// Whether the composed form of the text ends with the terminator's (already composed). Only the
// text's tail is composed: from a point where composition starts afresh, far enough back to hold
// the terminator.
bool ComposedEndsWith(const std::u16string& text, const std::u16string& terminator) {
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2* composer = unorm2_getNFCInstance(&error);
    if (U_FAILURE(error))
        return false;
    size_t reach = terminator.size() * 2 + 8;
    for (;;) {
        size_t start = text.size() > reach ? text.size() - reach : 0;
        while (start > 0 && ((text[start] & 0xFC00) == 0xDC00 ||
                             !unorm2_hasBoundaryBefore(composer, UChar32(text[start]))))
            start--;
        const UChar* tail = reinterpret_cast<const UChar*>(text.data()) + start;
        int32_t length = int32_t(text.size() - start);
        std::u16string composed(size_t(length) * 3 + 8, u'\0');
        error = U_ZERO_ERROR;
        int32_t made =
            unorm2_normalize(composer, tail, length, reinterpret_cast<UChar*>(composed.data()),
                             int32_t(composed.size()), &error);
        if (U_FAILURE(error))
            return false;
        composed.resize(size_t(made));
        if (composed.size() >= terminator.size() || start == 0)
            return composed.size() >= terminator.size() &&
                   composed.compare(composed.size() - terminator.size(), terminator.size(),
                                    terminator) == 0;
        reach *= 2;
    }
}

KwFileReadStatus StatusOf(KwIOStatus status) {
    return status == kKwIOStatusError       ? kKwFileReadError
           : status == kKwIOStatusEndOfData ? kKwFileReadEnd
                                            : kKwFileReadNormal;
}

bool CreateText(const std::u16string& text, KwValueRef& r_value) {
    KwStringRef string;
    if (!KwStringCreateWithChars(reinterpret_cast<const unichar_t*>(text.data()),
                                 uindex_t(text.size()), string))
        return false;
    r_value = string;
    return true;
}

// A block's bytes as data on a binary row, else as native text; the block is taken over (freed
// when no value can be made). Nothing is made of no bytes.
bool GiveBytes(uint8_t* bytes, size_t count, bool binary, KwValueRef& r_value) {
    if (count == 0) {
        KwMemoryDeallocate(bytes);
        return true;
    }
    bool made;
    if (binary) {
        KwDataRef data;
        made = KwDataCreateWithBytesAndRelease(bytes, uindex_t(count), data);
        r_value = made ? data : nullptr;
    } else {
        KwStringRef string;
        made = KwStringCreateWithNativeCharsAndRelease(bytes, uindex_t(count), string);
        r_value = made ? string : nullptr;
    }
    if (!made)
        KwMemoryDeallocate(bytes);
    return made;
}

// The same of bytes the caller keeps.
bool CreateBytes(const std::string& bytes, bool binary, KwValueRef& r_value) {
    void* block = nullptr;
    return !bytes.empty() && KwMemoryAllocateCopy(bytes.data(), bytes.size(), block) &&
           GiveBytes(static_cast<uint8_t*>(block), bytes.size(), binary, r_value);
}

// The units of a string.
std::u16string UnitsOf(KwStringRef string) {
    std::u16string units(KwStringGetLength(string), u'\0');
    KwStringGetChars(string, 0, uindex_t(units.size()), reinterpret_cast<unichar_t*>(units.data()));
    return units;
}

// The terminator as a byte row compares it: its native bytes. A terminator with no native form
// ends nothing there: none is given, and the read goes to the end.
std::string NativeBytesOf(const std::u16string& terminator) {
    if (std::all_of(terminator.begin(), terminator.end(), [](char16_t c) { return c < 0x80; }))
        return std::string(terminator.begin(), terminator.end());
    KwStringRef string;
    if (!KwStringCreateWithChars(reinterpret_cast<const unichar_t*>(terminator.data()),
                                 uindex_t(terminator.size()), string))
        return std::string();
    std::string bytes;
    char_t* chars = nullptr;
    uindex_t length = 0;
    if (KwStringCanBeNative(string) && KwStringConvertToNative(string, chars, length))
        bytes.assign(reinterpret_cast<const char*>(chars), length);
    KwMemoryDeallocate(chars);
    KwValueRelease(string);
    return bytes;
}

} // namespace

KwFileReader::KwFileReader(KwExecContext& ctxt, KwFileReadSource& source, double timeout_seconds)
    : ctxt_(ctxt), source_(source), reads_ahead_(source.canReadAhead()), timeout_(timeout_seconds) {
    if (KwOpenFileRow* row = source_.findRow()) {
        handle_ = row->reader;
        encoding_ = row->text_encoding;
        buffer_.swap(row->read_ahead.bytes);
        position_ = mark_ = row->read_ahead.start;
        row->read_ahead.clear();
    }
}

KwFileReader::~KwFileReader() {
    if (clusters_ != nullptr)
        ubrk_close(clusters_);
    KwOpenFileRow* row = source_.findRow();
    if (row == nullptr || row->reader != handle_)
        return;
    row->read_ahead.bytes.swap(buffer_);
    row->read_ahead.start = position_;
}

bool KwFileReader::waitForMore(KwFileReadStatus& x_status) {
    if ((x_status == kKwFileReadError || x_status == kKwFileReadEnd) && source_.hasEnded()) {
        x_status = kKwFileReadEnd;
        return false;
    }
    if (byte_wait_ && timeout_ <= kWaitStep) {
        x_status = kKwFileReadTimedOut;
        return false;
    }
    timeout_ -= kWaitStep;
    if (timeout_ < 0) {
        x_status = kKwFileReadTimedOut;
        return false;
    }
    bool aborted =
        Kwdisplayservices.wait != nullptr && Kwdisplayservices.wait(kWaitStep, true, until_read_);
    if (aborted || KwAbortKeyPressed()) {
        ctxt_.throwError(kKwExecErrorReadAborted);
        x_status = kKwFileReadError;
        return false;
    }
    KwOpenFileRow* row = source_.findRow();
    if (row == nullptr || row->reader != handle_) {
        handle_ = nullptr; // closed by a handler that ran while this one waited
        x_status = kKwFileReadError;
        return false;
    }
    x_status = kKwFileReadNormal;
    return true;
}

KwFileReadStatus KwFileReader::fill(size_t wanted, bool may_wait) {
    while (buffer_.size() - position_ < wanted) {
        size_t keep_from = std::min(mark_, position_);
        if (keep_from > 0) {
            buffer_.erase(0, keep_from);
            position_ -= keep_from;
            mark_ -= keep_from;
        }
        size_t have = buffer_.size();
        size_t needed = wanted - (have - position_);
        size_t piece = reads_ahead_ ? std::max(needed, kLargestPiece) : needed;
        buffer_.resize(have + piece);
        uint32_t got = 0;
        KwIOStatus io = KwS_readsome(buffer_.data() + have, uint32_t(piece), got, handle_);
        buffer_.resize(have + got);
        if (got > 0)
            continue;
        KwFileReadStatus status = StatusOf(io);
        if (!may_wait)
            return status == kKwFileReadNormal ? kKwFileReadEnd : status;
        if (!waitForMore(status))
            return status;
    }
    return kKwFileReadNormal;
}

KwFileReadStatus KwFileReader::nextByte(uint8_t& r_byte) {
    KwFileReadStatus status = fill(1, true);
    if (status != kKwFileReadNormal)
        return status;
    r_byte = uint8_t(buffer_[position_++]);
    return kKwFileReadNormal;
}

// What is there now, without waiting for more.
bool KwFileReader::peekByte(uint8_t& r_byte) {
    if (fill(1, false) != kKwFileReadNormal)
        return false;
    r_byte = uint8_t(buffer_[position_]);
    return true;
}

// The bytes in pieces as they arrive, straight into the block, so that a count larger than the
// data claims no more memory than the data holds. A count that the data fills past what one value
// can hold fails.
KwFileReadStatus KwFileReader::readBytes(uint64_t count, uint8_t*& r_bytes, size_t& r_count) {
    size_t most = size_t(std::min(count, kMostBytes));
    size_t buffered = std::min(most, buffer_.size() - position_);
    size_t capacity = std::min(most, std::max(buffered, kLargestPiece));
    void* block = nullptr;
    if (capacity > 0 && !KwMemoryAllocate(capacity, block))
        return kKwFileReadError;
    auto* bytes = static_cast<uint8_t*>(block);
    if (buffered > 0)
        memcpy(bytes, buffer_.data() + position_, buffered);
    position_ += buffered;
    mark_ = position_;
    size_t done = buffered;
    KwFileReadStatus status = kKwFileReadNormal;
    while (done < most) {
        if (done == capacity) {
            capacity = std::min(most, capacity * 2);
            if (!KwMemoryReallocate(bytes, capacity, block)) {
                status = kKwFileReadError;
                break;
            }
            bytes = static_cast<uint8_t*>(block);
        }
        uint32_t got = 0;
        KwIOStatus io = KwS_readsome(bytes + done, uint32_t(capacity - done), got, handle_);
        done += got;
        if (got > 0)
            continue;
        status = StatusOf(io);
        if (!waitForMore(status))
            break;
    }
    r_bytes = bytes;
    r_count = done;
    return status == kKwFileReadNormal && count > most ? kKwFileReadError : status;
}

KwFileReadStatus KwFileReader::readNumbers(uint64_t count, uint32_t unit, KwStringRef& r_list) {
    uint32_t size = UnitSize(unit);
    uint8_t* bytes = nullptr;
    size_t got = 0;
    KwFileReadStatus status = readBytes(count * size, bytes, got);
    std::string list;
    char text[64];
    for (size_t at = 0; at + size <= got; at += size) {
        FormatNumber(bytes + at, unit, text);
        if (at > 0)
            list += ',';
        list += text;
    }
    KwMemoryDeallocate(bytes);
    if (!KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(list.data()),
                                       uindex_t(list.size()), r_list))
        return kKwFileReadError;
    return status;
}

// One code point by the row's encoding. A broken sequence gives U+FFFD; the byte that broke it
// is read again as the start of the next.
KwFileReadStatus KwFileReader::nextCodepoint(uint32_t& r_codepoint) {
    mark_ = position_;
    uint32_t encoding = encoding_;
    if (encoding == kKwFileTextNative) {
        uint8_t byte;
        KwFileReadStatus status = nextByte(byte);
        if (status == kKwFileReadNormal)
            r_codepoint = KwUnicodeNativeCharToCodepoint(byte);
        return status;
    }
    if (encoding == kKwFileTextUTF8) {
        uint8_t lead;
        for (;;) { // bytes that begin nothing are passed over
            KwFileReadStatus status = nextByte(lead);
            if (status != kKwFileReadNormal)
                return status;
            if (lead < 0x80 || (lead >= 0xC0 && lead <= 0xFD))
                break;
            mark_ = position_;
        }
        uint32_t more = lead < 0x80   ? 0
                        : lead < 0xE0 ? 1
                        : lead < 0xF0 ? 2
                        : lead < 0xF8 ? 3
                        : lead < 0xFC ? 4
                                      : 5;
        uint32_t value = lead & (0x7F >> more);
        for (uint32_t i = 0; i < more; i++) {
            uint8_t next;
            KwFileReadStatus status = nextByte(next);
            if (status != kKwFileReadNormal) {
                r_codepoint = kReplacement; // the data ended inside the sequence
                return kKwFileReadNormal;
            }
            if ((next & 0xC0) != 0x80) {
                position_--;
                r_codepoint = kReplacement;
                return kKwFileReadNormal;
            }
            value = value << 6 | (next & 0x3F);
        }
        bool valid = value <= 0x10FFFF && (value & 0xFFFFF800) != 0xD800;
        r_codepoint = valid ? value : kReplacement;
        return kKwFileReadNormal;
    }
    bool wide = encoding == kKwFileTextUTF32 || encoding == kKwFileTextUTF32LE ||
                encoding == kKwFileTextUTF32BE;
    size_t size = wide ? 4 : 2;
    KwFileReadStatus status = fill(size, true);
    size_t available = std::min(size, buffer_.size() - position_);
    if (available == 0)
        return status;
    if (available < size) { // a short last unit
        position_ += available;
        r_codepoint = kReplacement;
        return kKwFileReadNormal;
    }
    const auto* unit = reinterpret_cast<const uint8_t*>(buffer_.data()) + position_;
    position_ += size;
    bool little = IsLittleEndianForm(encoding);
    uint32_t value = 0;
    for (size_t i = 0; i < size; i++)
        value |= uint32_t(unit[little ? i : size - 1 - i]) << (8 * i);
    if (wide) {
        bool valid = value <= 0x10FFFF && (value & 0xFFFFF800) != 0xD800;
        r_codepoint = valid ? value : kReplacement;
        return kKwFileReadNormal;
    }
    r_codepoint = value;
    if ((value & 0xFC00) != 0xD800 || fill(2, true) != kKwFileReadNormal)
        return kKwFileReadNormal; // a lone surrogate stays as it is
    unit = reinterpret_cast<const uint8_t*>(buffer_.data()) + position_;
    uint32_t low = little ? uint32_t(unit[0] | unit[1] << 8) : uint32_t(unit[1] | unit[0] << 8);
    if ((low & 0xFC00) == 0xDC00) {
        position_ += 2;
        r_codepoint = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
    }
    return kKwFileReadNormal;
}

// Whether a character break falls between the cluster read so far and the code point.
bool KwFileReader::startsCluster(const std::u16string& cluster, uint32_t codepoint) {
    UErrorCode error = U_ZERO_ERROR;
    if (clusters_ == nullptr)
        clusters_ = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &error);
    if (U_FAILURE(error) || clusters_ == nullptr)
        return true;
    std::u16string pair = cluster;
    AppendCodepoint(pair, codepoint);
    ubrk_setText(clusters_, reinterpret_cast<const UChar*>(pair.data()), int32_t(pair.size()),
                 &error);
    return U_FAILURE(error) || ubrk_isBoundary(clusters_, int32_t(cluster.size()));
}

// count code points, or with graphemes count characters: a character's code points are read to
// the first that begins the next one, which is put back.
KwFileReadStatus KwFileReader::readCodepoints(uint64_t count, bool graphemes,
                                              std::u16string& r_text) {
    std::u16string cluster;
    uint64_t done = 0;
    KwFileReadStatus status = kKwFileReadNormal;
    while (done < count) {
        uint32_t codepoint;
        status = nextCodepoint(codepoint);
        if (status != kKwFileReadNormal)
            break;
        if (!graphemes) {
            AppendCodepoint(r_text, codepoint);
            done++;
            continue;
        }
        if (!cluster.empty() && startsCluster(cluster, codepoint)) {
            r_text += cluster;
            cluster.clear();
            if (++done == count) {
                position_ = mark_;
                return kKwFileReadNormal;
            }
        }
        AppendCodepoint(cluster, codepoint);
    }
    if (!cluster.empty())
        r_text += cluster;
    return status;
}

KwFileReadStatus KwFileReader::readFor(uint64_t count, uint32_t unit, KwValueRef& r_data) {
    r_data = nullptr;
    if (unit == kKwFileReadItem || unit == kKwFileReadLine || unit == kKwFileReadWord) {
        uint32_t times = count > UINT32_MAX ? UINT32_MAX : uint32_t(count);
        const char16_t* ending = unit == kKwFileReadItem   ? u","
                                 : unit == kKwFileReadLine ? u"\n"
                                                           : u" ";
        return readUntilComposed(times, ending, unit == kKwFileReadWord, r_data);
    }
    uint32_t encoding = encoding_;
    if (encoding == kKwFileTextNative || encoding == kKwFileTextBinary) {
        if (UnitSize(unit) == 0)
            return kKwFileReadError;
        KwFileReadStatus status;
        if (KwFileReadUnitIsNumber(unit)) {
            KwStringRef list = nullptr;
            status = readNumbers(count, unit, list);
            r_data = list;
            return status;
        }
        uint8_t* bytes = nullptr;
        size_t got = 0;
        status = readBytes(count, bytes, got);
        return GiveBytes(bytes, got, isBinary(), r_data) ? status : kKwFileReadError;
    }
    if (encoding < kKwFileTextUTF8 || encoding > kKwFileTextUTF32BE ||
        (unit != kKwFileReadCharacter && unit != kKwFileReadCodepoint))
        return kKwFileReadError;
    std::u16string text;
    KwFileReadStatus status = readCodepoints(count, unit == kKwFileReadCharacter, text);
    if (!text.empty() && !CreateText(text, r_data))
        return kKwFileReadError;
    return status;
}

// The byte loop: binary rows, and native text rows, whose bytes are their characters. Without a
// terminator (and not in word mode) it reads until the data ends. On a text row (lines set) a
// carriage return ends a line too, with a line feed right after it.
KwFileReadStatus KwFileReader::readBytesUntil(uint32_t count, const std::string& terminator,
                                              bool word_mode, bool lines, std::string& r_bytes) {
    bool counts = word_mode || !terminator.empty();
    bool in_word = false;
    KwFileReadStatus status = kKwFileReadNormal;
    while (!counts || count > 0) {
        mark_ = position_;
        status = fill(1, true);
        if (status != kKwFileReadNormal)
            break;
        const char* start = buffer_.data() + position_;
        size_t available = buffer_.size() - position_;
        if (!counts) {
            r_bytes.append(start, available);
            position_ += available;
            continue;
        }
        if (!word_mode && !lines && terminator.size() == 1) {
            // One byte ends each piece: the buffered bytes up to it go at once.
            const void* found = memchr(start, terminator[0], available);
            size_t taken =
                found != nullptr ? size_t(static_cast<const char*>(found) - start) + 1 : available;
            r_bytes.append(start, taken);
            position_ += taken;
            if (found != nullptr)
                count--;
            continue;
        }
        if (lines) {
            // Up to the first line feed, unless a carriage return comes first: it ends the line,
            // with a line feed right after it.
            const void* feed = memchr(start, '\n', available);
            size_t span =
                feed != nullptr ? size_t(static_cast<const char*>(feed) - start) + 1 : available;
            const void* ret = memchr(start, '\r', span);
            size_t taken =
                ret != nullptr ? size_t(static_cast<const char*>(ret) - start) + 1 : span;
            r_bytes.append(start, taken);
            position_ += taken;
            uint8_t next;
            if (ret != nullptr && peekByte(next) && next == '\n')
                r_bytes += char(buffer_[position_++]);
            if (ret != nullptr || feed != nullptr)
                count--;
            continue;
        }
        uint8_t byte = uint8_t(*start);
        position_++;
        r_bytes += char(byte);
        if (word_mode) {
            if (!IsWhiteSpace(byte))
                in_word = true;
            else if (in_word)
                in_word = false, count--;
        } else if (r_bytes.size() >= terminator.size() &&
                   r_bytes.compare(r_bytes.size() - terminator.size(), terminator.size(),
                                   terminator) == 0) {
            count--;
        }
    }
    mark_ = position_;
    return status;
}

// Code point by code point. The text read so far ends with the terminator when its composed form
// ends with the terminator's; while it is all ASCII it is its own composed form. An empty
// terminator (not in word mode) reads until the data ends.
KwFileReadStatus KwFileReader::readTextUntil(uint32_t count, const std::u16string& ending,
                                             bool word_mode, std::u16string& r_text) {
    bool counts = word_mode || !ending.empty();
    bool lines = !word_mode && ending == u"\n";
    bool plain_ending =
        std::all_of(ending.begin(), ending.end(), [](char16_t c) { return c < 0x80; });
    bool plain_text = true;
    bool in_word = false;
    KwFileReadStatus status = kKwFileReadNormal;
    while (!counts || count > 0) {
        uint32_t codepoint;
        status = nextCodepoint(codepoint);
        if (status != kKwFileReadNormal)
            break;
        if (lines && codepoint == '\r') {
            // A carriage return ends a line; a line feed right after it belongs to it.
            // The code point read after it, when it is no line feed, begins the next line: it
            // is read again from its mark (which, unlike a saved position, moves with the bytes
            // when a read makes room).
            uint32_t next;
            if ((buffer_.size() > position_ || fill(1, false) == kKwFileReadNormal) &&
                (nextCodepoint(next) != kKwFileReadNormal || next != '\n'))
                position_ = mark_;
            r_text += u'\n';
            count--;
            continue;
        }
        AppendCodepoint(r_text, codepoint);
        plain_text = plain_text && codepoint < 0x80;
        if (word_mode) {
            if (!IsWhiteSpace(codepoint))
                in_word = true;
            else if (in_word)
                in_word = false, count--;
        } else if (counts &&
                   (plain_text && plain_ending ? r_text.size() >= ending.size() &&
                                                     r_text.compare(r_text.size() - ending.size(),
                                                                    ending.size(), ending) == 0
                                               : ComposedEndsWith(r_text, ending))) {
            count--;
        }
    }
    mark_ = position_;
    return status;
}

KwFileReadStatus KwFileReader::readUntil(uint32_t count, KwStringRef terminator, bool word_mode,
                                         KwValueRef& r_data) {
    r_data = nullptr;
    std::u16string ending;
    if (!word_mode && terminator != nullptr) {
        KwStringRef composed;
        if (!KwStringNormalizedCopyNFC(terminator, composed))
            return kKwFileReadError;
        ending = UnitsOf(composed);
        KwValueRelease(composed);
    }
    return readUntilComposed(count, ending, word_mode, r_data);
}

KwFileReadStatus KwFileReader::readUntilComposed(uint32_t count, const std::u16string& ending,
                                                 bool word_mode, KwValueRef& r_data) {
    r_data = nullptr;
    until_read_ = true;
    bool no_terminator = !word_mode && ending.empty();
    if (isBinary() && no_terminator) {
        // Everything there is: the read ends at the first read that brings nothing.
        std::string bytes;
        KwFileReadStatus status;
        do {
            mark_ = position_;
            status = fill(buffer_.size() - position_ + kLargestPiece, false);
            bytes.append(buffer_, position_, std::string::npos);
            position_ = mark_ = buffer_.size();
        } while (status == kKwFileReadNormal);
        if (!bytes.empty() && !CreateBytes(bytes, true, r_data))
            return kKwFileReadError;
        return status;
    }
    if (encoding_ == kKwFileTextDetect || encoding_ > kKwFileTextBinary)
        return kKwFileReadError;
    if (encoding_ == kKwFileTextBinary || encoding_ == kKwFileTextNative) {
        std::string bytes;
        byte_wait_ = isBinary();
        KwFileReadStatus status =
            readBytesUntil(count, NativeBytesOf(ending), word_mode,
                           !isBinary() && !word_mode && ending == u"\n", bytes);
        byte_wait_ = false;
        if (!bytes.empty() && !CreateBytes(bytes, isBinary(), r_data))
            return kKwFileReadError;
        return status;
    }
    std::u16string text;
    KwFileReadStatus status = readTextUntil(count, ending, word_mode, text);
    if (!text.empty() && !CreateText(text, r_data))
        return kKwFileReadError;
    return status;
}

KwFileReadStatus KwFileReader::readToEnd(KwValueRef& r_data) {
    r_data = nullptr;
    int64_t left = KwS_fsize(handle_) - KwS_tell(handle_);
    uint64_t count = uint64_t(buffer_.size() - position_) + uint64_t(left > 0 ? left : 0);
    uint8_t* bytes = nullptr;
    size_t got = 0;
    // A file ends where its size says: the read waits for nothing more.
    KwFileReadStatus status = count > 0 ? readBytes(count, bytes, got) : kKwFileReadNormal;
    if (status == kKwFileReadError) {
        KwMemoryDeallocate(bytes);
        return kKwFileReadError;
    }
    if (isBinary())
        return GiveBytes(bytes, got, true, r_data) ? kKwFileReadEnd : kKwFileReadError;
    KwStringRef text;
    bool made = KwStringCreateWithBytes(bytes, uindex_t(got),
                                        KwIOTextEncodingToStringEncoding(encoding_), false, text);
    KwMemoryDeallocate(bytes);
    if (!made)
        return kKwFileReadError;
    r_data = text;
    return kKwFileReadEnd;
}
