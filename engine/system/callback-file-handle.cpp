// Callback file handles: reads and seeks answered by the owner's callbacks (the capsule reader).
#include "system/file-handle.h"

#include <new>

namespace {

// Adapts a table of owner callbacks to the file handle interface for reading only. Reads and seeks
// go straight to the callbacks with the context pointer, nothing is buffered here, and writing,
// truncating and putting back are refused. The handle holds the table as a bare pointer, so the
// table must stay alive until close(), which destroys the handle itself.
class KwCallbackFileHandle : public KwFileHandle {
  public:
    KwCallbackFileHandle(const KwFileCallbacks* callbacks, void* context)
        : m_callbacks(callbacks), m_context(context) {}

    void close() override { delete this; }
    bool isExhausted() override { return m_exhausted; }
    bool read(void* buffer, uint32_t length, uint32_t& r_count) override {
        if (m_callbacks->read == nullptr)
            return false;
        KwIOStatus status = m_callbacks->read(m_context, buffer, length, r_count);
        // Follows the latest read alone: a normal read clears it again and a seek leaves it as it
        // was. A read that answers end of data returns false, whatever count it stored.
        m_exhausted = status == kKwIOStatusEndOfData;
        return status == kKwIOStatusNormal;
    }
    bool write(const void*, uint32_t) override { return false; }
    bool seek(int64_t offset, int32_t origin) override {
        if (origin == kKwFileSeekFromStart)
            return m_callbacks->seekFromStart(m_context, offset) == kKwIOStatusNormal;
        if (origin == kKwFileSeekFromCurrent)
            return m_callbacks->seekRelative(m_context, offset) == kKwIOStatusNormal;
        return false;
    }
    bool truncate() override { return false; }
    bool sync() override { return true; }
    bool flush() override { return true; }
    bool putBack(uint8_t) override { return false; }
    int64_t tell() override { return m_callbacks->tell(m_context); }
    void* getHandle() override { return nullptr; }
    // Zero whatever the data's length, so it cannot be used to size a buffer.
    int64_t getSize() override { return 0; }
    bool takeBuffer(void*&, uint32_t&) override { return false; }

  private:
    const KwFileCallbacks* m_callbacks;
    void* m_context;
    bool m_exhausted = false;
};

} // namespace

KwFileHandle* KwCallbackFileHandleCreate(const KwFileCallbacks* callbacks, void* context) {
    return new (std::nothrow) KwCallbackFileHandle(callbacks, context);
}
