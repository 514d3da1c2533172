// Binary patches: a bsdiff-style delta without compression, applied in memory.
#pragma once

#include "foundation.h"

class KwFileHandle;

// The patch's bytes: big-endian words and runs of bytes, each failing when too few remain.
class KwPatchInput {
  public:
    virtual bool readUInt32(uint32_t& r_value) = 0;
    virtual bool read(uint8_t* r_bytes, uint32_t count) = 0;
    virtual uint64_t remaining() = 0;

  protected:
    ~KwPatchInput() = default;
};

// The old file's bytes.
class KwPatchOldInput {
  public:
    virtual uint32_t size() = 0;
    virtual bool read(uint8_t* r_bytes, uint32_t count) = 0;

  protected:
    ~KwPatchOldInput() = default;
};

class KwPatchOutput {
  public:
    virtual bool write(const uint8_t* bytes, uint32_t count) = 0;
    virtual bool rewind() = 0;
    virtual bool writeInt32(int32_t value) = 0; // big-endian

  protected:
    ~KwPatchOutput() = default;
};

// Bytes in memory, read from the start; serves both as patch input and as old input.
class KwPatchMemoryStream final : public KwPatchInput, public KwPatchOldInput {
  public:
    KwPatchMemoryStream(const uint8_t* data, uint32_t size) : m_data(data), m_size(size) {}
    bool readUInt32(uint32_t& r_value) override;
    bool read(uint8_t* r_bytes, uint32_t count) override;
    uint64_t remaining() override { return m_size - m_position; }
    uint32_t size() override { return m_size; }

  private:
    const uint8_t* m_data;
    uint32_t m_size;
    uint32_t m_position = 0;
};

// Writes through an open file handle, which stays the caller's.
class KwPatchFileOutput final : public KwPatchOutput {
  public:
    explicit KwPatchFileOutput(KwFileHandle* handle) : m_handle(handle) {}
    bool write(const uint8_t* bytes, uint32_t count) override;
    bool rewind() override;
    bool writeInt32(int32_t value) override;

  private:
    KwFileHandle* m_handle;
};

// Builds the whole new data and writes it in one piece; nothing is written unless it was all
// built. Sizes below 0 are refused, and positions are 64-bit so that no sum wraps.
bool KwBinaryPatchApply(KwPatchInput& patch, KwPatchOldInput& old, KwPatchOutput& output);
