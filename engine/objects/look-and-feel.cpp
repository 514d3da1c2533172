// The look-and-feel setting and its global property row.
#include "objects/look-and-feel.h"

#include "base/engine-settings.h"
#include "exec/exec-enum-type.h"
#include "exec/global-properties.h"

#include <iterator>

namespace {

// Connects the lookAndFeel property to the engine setting Kwlookandfeel. The property row names
// the enum type and the two accessors, and the writing one goes through KwInterfaceSetLookAndFeel,
// so a script meets the same condition on the native theme as a direct caller.
enum : int32_t {
    kAppearanceManager = 1,
};

constexpr uint32_t kPropertyLookAndFeel = 127;

// Code 3 has no row, so a code must be read from its row and not worked out from the row's
// position.
constexpr KwEnumTypeRow kLookAndFeelRows[] = {
    {"Appearance Manager", 1, false},
    {"Motif", 2, false},
    {"Macintosh", 4, false},
    {"Windows 95", 5, false},
};
const KwEnumTypeInfo kLookAndFeelType = {"Interface.LookAndFeel",
                                         uint32_t(std::size(kLookAndFeelRows)), kLookAndFeelRows};

// A native theme would be made and loaded here; none can be on this build.
bool loadNativeTheme() {
    return false;
}

void getLookAndFeel(KwExecContext&, const void*, int32_t& r_value) {
    r_value = Kwlookandfeel;
}
void setLookAndFeel(KwExecContext& ctxt, const void*, int32_t value) {
    KwInterfaceSetLookAndFeel(ctxt, value);
}

const KwPropertyInfo kRows[] = {
    {kPropertyLookAndFeel, false, kKwPropertyTypeEnum, &kLookAndFeelType,
     KwPropertyAccess(getLookAndFeel), KwPropertyAccess(setLookAndFeel), false, false, 0},
};

} // namespace

void KwInterfaceSetLookAndFeel(KwExecContext&, int32_t code) {
    // With 5 in force, asking for 1 leaves 5 and raises no error, while asking for 2 stores 2.
    if (code == kAppearanceManager && !loadNativeTheme())
        return;
    Kwlookandfeel = uint16_t(code);
}

const KwPropertyInfo* KwLookAndFeelPropertyInfoLookup(uint32_t property, bool effective,
                                                      bool keyed) {
    return KwGlobalPropertyRowFind(kRows, property, effective, keyed);
}
