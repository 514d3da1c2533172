// Fuzz target: arbitrary bytes as the contents of an open file, read as the read command reads
// them: the first byte picks the row's text encoding, the second the unit and the count; the rest
// are the file. Every read of every encoding takes any bytes and gives no more than there are.
#include "exec/exec-context.h"
#include "exec/exec-files.h"
#include "exec/file-reader.h"
#include "fuzz-engine-support.h"
#include "system/file-io.h"

namespace {

class RowSource : public KwFileReadSource {
  public:
    explicit RowSource(KwOpenFileRow& row) : row_(row) {}
    KwOpenFileRow* findRow() override { return &row_; }
    bool canReadAhead() override { return true; }

  private:
    KwOpenFileRow& row_;
};

constexpr uint32_t kUnits[] = {kKwFileReadByte,  kKwFileReadCharacter, kKwFileReadCodepoint,
                               kKwFileReadInt2,  kKwFileReadInt8,      kKwFileReadItem,
                               kKwFileReadLine,  kKwFileReadReal8,     kKwFileReadWord,
                               kKwFileReadUInt4, kKwFileReadCodeunit};

// The value's length in bytes (data, or text as code units of at most four bytes of file each).
uint64_t MostBytesOf(KwValueRef value) {
    if (value == nullptr)
        return 0;
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeData)
        return KwDataGetLength(static_cast<KwDataRef>(value));
    return uint64_t(KwStringGetLength(static_cast<KwStringRef>(value)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    if (size < 2)
        return 0;
    uint32_t encoding = 1 + data[0] % 9;
    uint32_t unit = kUnits[(data[1] & 0x0F) % (sizeof kUnits / sizeof kUnits[0])];
    uint32_t count = 1 + (data[1] >> 4);
    data += 2;
    size -= 2;
    KwOpenFileRow row = {nullptr, kKwOpenModeRead, encoding,
                         KwS_openmemoryread(data, uint32_t(size)), nullptr, {}, {}, false};
    FuzzRequire(row.reader != nullptr);
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    RowSource source(row);
    // Reads one after another from where the last stopped, until the data ends.
    for (int read = 0; read < 64; read++) {
        KwValueRef value = nullptr;
        KwFileReadStatus status;
        {
            KwFileReader reader(ctxt, source, 1);
            status = read % 3 == 2 ? reader.readUntil(count, KwSTR(";"), false, value)
                                   : reader.readFor(count, unit, value);
        }
        // Numbers are written out, text may be wider than its bytes; the rest is the bytes read.
        if (!KwFileReadUnitIsNumber(unit) && encoding == kKwFileTextBinary)
            FuzzRequire(MostBytesOf(value) <= size);
        if (value != nullptr)
            KwValueRelease(value);
        if (status != kKwFileReadNormal)
            break;
    }
    {
        KwValueRef rest = nullptr;
        KwFileReader reader(ctxt, source, 1);
        reader.readToEnd(rest);
        if (rest != nullptr)
            KwValueRelease(rest);
    }
    KwS_close(row.reader);
    FuzzDropPendingError();
    return 0;
}
