// Starts and stops the foundation library: every module in one fixed order, and back.
#include "foundation-value.h"
#include "modules.h"

struct KwModule {
    bool (*initialize)();
    void (*finalize)();
};

// Later modules rely on the ones above them (strings before names, errors before type infos...).
static const KwModule kModules[] = {
    {KwUnicodeInitialize, KwUnicodeFinalize},
    {KwValueModuleInitialize, KwValueModuleFinalize},
    {KwStringInitialize, KwStringFinalize},
    {KwChunkInitialize, KwChunkFinalize},
    {KwNameInitialize, KwNameFinalize},
    {KwErrorInitialize, KwErrorFinalize},
    {KwTypeInfoInitialize, KwTypeInfoFinalize},
    {KwForeignInitialize, KwForeignFinalize},
    {KwNumberInitialize, KwNumberFinalize},
    {KwArrayInitialize, KwArrayFinalize},
    {KwListInitialize, KwListFinalize},
    {KwSetInitialize, KwSetFinalize},
    {KwDataInitialize, KwDataFinalize},
    {KwRecordInitialize, KwRecordFinalize},
    {KwLocaleInitialize, KwLocaleFinalize},
    {KwProperListInitialize, KwProperListFinalize},
    {KwStreamInitialize, KwStreamFinalize},
};

static size_t s_initialized_count = 0;

extern "C" bool KwInitialize() {
    for (const KwModule& module : kModules) {
        if (!module.initialize())
            return false;
        s_initialized_count += 1;
    }
    return true;
}

extern "C" void KwFinalize() {
    while (s_initialized_count > 0) {
        s_initialized_count -= 1;
        kModules[s_initialized_count].finalize();
    }
}
