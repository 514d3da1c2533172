// Helpers of the stack-file IO tests: bytes written through a memory handle, readers over bytes,
// and hex notation for expected bytes.
#pragma once

#include "engine_test_support.h"
#include "foundation-sanitizers.h"
#include "system/io-primitives.h"
#include "system/object-stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// "3F FF" -> {0x3F, 0xFF}.
inline Bytes Hex(const char* text) {
    Bytes bytes;
    for (const char* p = text; *p != '\0';) {
        if (*p == ' ') {
            p++;
            continue;
        }
        bytes.push_back(uint8_t(strtoul(std::string(p, 2).c_str(), nullptr, 16)));
        p += 2;
    }
    return bytes;
}

inline Bytes Concat(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The bytes that write leaves in a fresh memory handle; the status it answered in r_status.
inline Bytes WrittenBy(const std::function<KwIOStatus(KwFileHandle*)>& write,
                       KwIOStatus* r_status = nullptr) {
    KwFileHandle* handle = KwS_openmemorywrite();
    KwIOStatus status = write(handle);
    if (r_status != nullptr)
        *r_status = status;
    else
        EXPECT_EQ(status, kKwIOStatusNormal);
    void* buffer = nullptr;
    uint32_t length = 0;
    Bytes bytes;
    if (KwS_closetakingbuffer(handle, buffer, length) == kKwIOStatusNormal)
        bytes.assign(static_cast<uint8_t*>(buffer), static_cast<uint8_t*>(buffer) + length);
    free(buffer);
    return bytes;
}

// A read-only handle over a copy of the bytes held in a block of exactly their size, so that the
// sanitizer sees any read past them.
class BytesReader {
  public:
    explicit BytesReader(const Bytes& bytes)
        : copy_(static_cast<uint8_t*>(malloc(bytes.empty() ? 1 : bytes.size()))) {
        std::copy(bytes.begin(), bytes.end(), copy_);
        handle_ = KwS_openmemoryread(copy_, uint32_t(bytes.size()));
    }
    ~BytesReader() {
        KwS_close(handle_);
        free(copy_);
    }
    BytesReader(const BytesReader&) = delete;
    BytesReader& operator=(const BytesReader&) = delete;
    KwFileHandle* handle() const { return handle_; }
    int64_t position() const { return KwS_tell(handle_); }

  private:
    uint8_t* copy_;
    KwFileHandle* handle_;
};

// A control's record as its save writes it (its tag first).
template <typename Control> Bytes SavedRecord(Control& control, uint32_t version) {
    return WrittenBy([&](KwFileHandle* handle) { return control.save(handle, 0, false, version); });
}

// Reads a record written by save (its tag byte skipped), followed by the next record's tag, as
// in a file: the custom property sets end at the first byte that is not theirs.
template <typename Control>
KwIOStatus LoadRecord(const Bytes& bytes, Control& control, uint32_t version, uint8_t next_tag) {
    Bytes record(bytes.begin() + 1, bytes.end());
    record.push_back(next_tag);
    BytesReader reader(record);
    return control.load(reader.handle(), version);
}

// The bytes that write leaves through an object stream over a fresh memory handle.
inline Bytes ObjectStreamBytes(const std::function<KwIOStatus(KwObjectOutputStream&)>& write) {
    return WrittenBy([&](KwFileHandle* handle) {
        KwObjectOutputStream stream(handle);
        KwIOStatus status = write(stream);
        return status != kKwIOStatusNormal ? status : stream.flush(true);
    });
}

// Reads the bytes through an object stream whose block is all of them.
inline KwIOStatus ObjectStreamRead(const Bytes& bytes,
                                   const std::function<KwIOStatus(KwObjectInputStream&)>& read) {
    BytesReader reader(bytes);
    KwObjectInputStream stream(reader.handle(), uint32_t(bytes.size()), true);
    return read(stream);
}

inline KwStringRef MakeUTF8String(const std::string& text) {
    KwStringRef string = nullptr;
    KwStringCreateWithBytes(reinterpret_cast<const uint8_t*>(text.data()), uindex_t(text.size()),
                            kKwStringEncodingUTF8, false, string);
    return string;
}

inline std::string UTF8Of(KwStringRef string) {
    uint8_t* bytes = nullptr;
    uindex_t count = 0;
    if (!KwStringConvertToBytes(string, kKwStringEncodingUTF8, false, bytes, count))
        return "<unconvertible>";
    std::string text(reinterpret_cast<char*>(bytes), count);
    KwMemoryDeallocate(bytes);
    return text;
}

inline KwNameRef MakeName(const std::string& text) {
    KwNameRef name = nullptr;
    KwNameCreateAndRelease(MakeUTF8String(text), name);
    return name;
}

#if defined(KW_ADDRESS_SANITIZED)
// The sanitizer runtime's allocation hooks.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

// The largest block allocated while it lives, seen through the sanitizer's allocation hook (the
// test build always has it; without it nothing is seen).
class LargestAllocation {
  public:
    LargestAllocation() {
#if defined(KW_ADDRESS_SANITIZED)
        static bool installed = __sanitizer_install_malloc_and_free_hooks(Record, Ignore) != 0;
        (void)installed;
#endif
        s_largest = 0;
        s_watching = true;
    }
    ~LargestAllocation() {
        s_watching = false;
    }
    size_t largest() const {
        return s_largest;
    }
    static bool available() {
#if defined(KW_ADDRESS_SANITIZED)
        return true;
#else
        return false;
#endif
    }

  private:
    static void Ignore(const volatile void*) {} // the runtime takes both hooks or none
    static void Record(const volatile void*, size_t size) {
        if (s_watching && size > s_largest)
            s_largest = size;
    }
    static inline bool s_watching = false;
    static inline size_t s_largest = 0;
};
