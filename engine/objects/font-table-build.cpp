// Building the logical font table from the objects about to be saved.
#include "objects/font-table.h"
#include "objects/object-visitor.h"
#include "objects/object.h"

namespace {
class KwFontTableBuilder : public KwObjectVisitor {
  public:
    bool OnObject(KwObject* object) override {
        if (object->needsFontRecord())
            object->addFontToTable();
        object->addTextFontsToTable();
        return true;
    }
};
} // namespace

void KwLogicalFontTableBuild(KwObject* object, uint32_t part) {
    KwLogicalFontTableClear();
    KwFontTableBuilder builder;
    object->visit(kKwVisitRecursive | kKwVisitDeep, part, builder);
}
