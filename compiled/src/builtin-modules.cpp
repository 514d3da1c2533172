// The module images the program carries and the native libraries behind them, in load order.
#include "compiled-images.h"
#include "compiled-runtime.h"
#include "library-modules.h"
#include "runtime-internal.h"

#include <array>
#include <cstring>

namespace {

// A row of the table: an image of the library's own with the start and stop of its native
// library (either may be null), or a source that a library above supplies.
struct BuiltinRow {
    const KwScriptModuleImage* image; // null for a supplied row
    KwScriptBuiltinModuleSource source;

    bool present() const { return image != nullptr || source.write != nullptr; }
};

// Each module joins at its place in the order of loading when it lands.
std::array<BuiltinRow, 24> s_rows = {{
    {&kKwForeignModuleImage,
     {"com.orvane.foreign", nullptr, KwForeignModuleInitialize, KwForeignModuleFinalize}},
    {nullptr, {"com.orvane.canvas", nullptr, nullptr, nullptr}}, // supplied by the engine
    {nullptr, {"com.orvane.engine", nullptr, nullptr, nullptr}}, // supplied by the engine
    {nullptr, {"com.orvane.widget", nullptr, nullptr, nullptr}}, // supplied by the engine
    {&kKwListModuleImage, {"com.orvane.list", nullptr, nullptr, nullptr}},
    {&kKwLogicModuleImage, {"com.orvane.logic", nullptr, nullptr, nullptr}},
    {&kKwArithmeticModuleImage, {"com.orvane.arithmetic", nullptr, nullptr, nullptr}},
    {&kKwBinaryModuleImage, {"com.orvane.binary", nullptr, nullptr, nullptr}},
    {&kKwStringModuleImage, {"com.orvane.string", nullptr, nullptr, nullptr}},
    {&kKwTypeModuleImage, {"com.orvane.type", nullptr, nullptr, nullptr}},
    {&kKwArrayModuleImage, {"com.orvane.array", nullptr, nullptr, nullptr}},
    {&kKwByteModuleImage, {"com.orvane.byte", nullptr, nullptr, nullptr}},
    {&kKwCharModuleImage, {"com.orvane.char", nullptr, nullptr, nullptr}},
    {&kKwCodeunitModuleImage, {"com.orvane.codeunit", nullptr, nullptr, nullptr}},
    {&kKwBitwiseModuleImage, {"com.orvane.bitwise", nullptr, nullptr, nullptr}},
    {nullptr, {"com.orvane.extensions.libbrowser", nullptr, nullptr, nullptr}}, // by the engine
    {&kKwDateModuleImage, {"com.orvane.date", nullptr, nullptr, nullptr}},
    {&kKwFileModuleImage, {"com.orvane.file", nullptr, nullptr, nullptr}},
    {&kKwMathModuleImage,
     {"com.orvane.math", nullptr, KwMathModuleInitialize, KwMathModuleFinalize}},
    {&kKwMathFoundationModuleImage, {"com.orvane.mathfoundation", nullptr, nullptr, nullptr}},
    {&kKwSortModuleImage, {"com.orvane.sort", nullptr, nullptr, nullptr}},
    {&kKwStreamModuleImage, {"com.orvane.stream", nullptr, nullptr, nullptr}},
    {&kKwSystemModuleImage, {"com.orvane.system", nullptr, nullptr, nullptr}},
    {&kKwTypeConvertModuleImage, {"com.orvane.typeconvert", nullptr, nullptr, nullptr}},
}};

// The images written so far, for the rows present, in table order.
KwScriptBuiltinModule s_images[s_rows.size()];
const KwScriptBuiltinModule* s_image_pointers[s_rows.size()];
uint32_t s_image_count = 0;

size_t s_initialized_libraries = 0; // rows, present or not, whose library was started

bool WriteImage(const BuiltinRow& row, KwScriptBuiltinModule& r_image) {
    KwStreamRef stream;
    if (!KwMemoryOutputStreamCreate(stream))
        return false;
    bool written = row.image != nullptr ? KwScriptWriteModuleImage(*row.image, stream)
                                        : row.source.write(stream);
    void* bytes;
    uindex_t count;
    KwMemoryOutputStreamFinish(stream, bytes, count);
    KwValueRelease(stream);
    if (!written) {
        KwMemoryDeallocate(bytes);
        return KwErrorIsPending() ||
               KwErrorThrowGenericWithMessage(KwSTR("built-in module image %{id} not written"),
                                              "id", KwSTR(row.source.id), nullptr);
    }
    r_image = {row.source.id, static_cast<const uint8_t*>(bytes), count};
    return true;
}

} // namespace

extern "C" bool KwScriptSupplyBuiltinModule(const KwScriptBuiltinModuleSource& source) {
    for (BuiltinRow& row : s_rows)
        if (row.image == nullptr && std::strcmp(row.source.id, source.id) == 0) {
            row.source = source;
            return true;
        }
    return false;
}

bool KwScriptWriteBuiltinModuleImages() {
    KwScriptReleaseBuiltinModuleImages();
    for (const BuiltinRow& row : s_rows) {
        if (!row.present())
            continue;
        if (!WriteImage(row, s_images[s_image_count])) {
            KwScriptReleaseBuiltinModuleImages();
            return false;
        }
        s_image_pointers[s_image_count] = &s_images[s_image_count];
        s_image_count += 1;
    }
    return true;
}

void KwScriptReleaseBuiltinModuleImages() {
    for (uint32_t i = 0; i < s_image_count; i++)
        KwMemoryDeallocate(const_cast<uint8_t*>(s_images[i].data));
    s_image_count = 0;
}

extern "C" void KwScriptGetBuiltinModuleTable(uint32_t& r_count,
                                              const KwScriptBuiltinModule* const*& r_modules) {
    r_count = s_image_count;
    r_modules = s_image_pointers;
}

// Goes on from the first row not started yet: a second call starts nothing twice (and keeps
// the count within the table, which finalising walks back), and one after a failure tries the
// row that failed again.
extern "C" bool KwScriptLibraryInitializeModules() {
    for (; s_initialized_libraries < s_rows.size(); s_initialized_libraries++) {
        const BuiltinRow& row = s_rows[s_initialized_libraries];
        if (row.present() && row.source.initialize != nullptr && !row.source.initialize())
            return false;
    }
    return true;
}

extern "C" void KwScriptLibraryFinalizeModules() {
    while (s_initialized_libraries > 0) {
        const BuiltinRow& row = s_rows[--s_initialized_libraries];
        if (row.present() && row.source.finalize != nullptr)
            row.source.finalize();
    }
}
