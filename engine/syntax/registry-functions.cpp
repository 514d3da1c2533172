// queryRegistry and setRegistry: their parse, and evaluation through the Files module.
#include "syntax/registry-functions.h"

#include "base/exec-errors.h"
#include "exec/exec-registry.h"
#include "script/container.h"
#include "script/expression.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "syntax/builtin-function-forms.h"

#include <new>

namespace {

constexpr uint32_t kFunctionQueryRegistry = 174;
constexpr uint32_t kFunctionSetRegistry = 201;

// With a type variable, the value's type name is put into it.
class QueryRegistryFunction : public KwExpression {
  public:
    ~QueryRegistryFunction() override {
        delete key_;
        delete type_;
    }
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override {
        initPosition(sp);
        if (parseOneOrTwoParams(sp, key_, type_, the_flag) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorQueryRegistryParams);
        return kKwParseOk;
    }
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override {
        KwStringRef key;
        if (!ctxt.evalExprAsString(key_, kKwExecErrorQueryRegistryKey, key))
            return;
        KwValueRef value = nullptr;
        if (type_ == nullptr) {
            KwFilesEvalQueryRegistry(ctxt, key, value);
        } else {
            KwContainer* container = nullptr;
            if (!type_->evalContainer(ctxt, container)) {
                KwValueRelease(key);
                ctxt.throwError(kKwExecErrorQueryRegistryType);
                return;
            }
            KwStringRef type = nullptr;
            KwFilesEvalQueryRegistryWithType(ctxt, key, type, value);
            if (!ctxt.hasError())
                container->set(ctxt, type);
            if (type != nullptr)
                KwValueRelease(type);
            KwContainerFree(container);
        }
        KwValueRelease(key);
        KwHandOutAnswer(ctxt, value, r_value);
    }

  private:
    KwExpression* key_ = nullptr;
    KwExpression* type_ = nullptr;
};

class SetRegistryFunction : public KwExpression {
  public:
    ~SetRegistryFunction() override {
        delete key_;
        delete value_;
        delete type_;
    }
    uint32_t parse(KwScriptTokenizer& sp, bool) override {
        initPosition(sp);
        if (parseTwoOrThreeParams(sp, key_, value_, type_) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorRegistryParams);
        return kKwParseOk;
    }
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override {
        KwStringRef key = nullptr, value = nullptr, type = nullptr;
        if (ctxt.evalExprAsString(key_, kKwExecErrorRegistryArgument, key) &&
            ctxt.evalExprAsString(value_, kKwExecErrorRegistryArgument, value) &&
            (type_ == nullptr ||
             ctxt.evalExprAsString(type_, kKwExecErrorRegistryArgument, type))) {
            bool done = false;
            if (type == nullptr)
                KwFilesEvalSetRegistry(ctxt, key, value, done);
            else
                KwFilesEvalSetRegistryWithType(ctxt, key, value, type, done);
            KwHandOutAnswer(ctxt, done, r_value);
        }
        for (KwStringRef held : {key, value, type})
            if (held != nullptr)
                KwValueRelease(held);
    }

  private:
    KwExpression* key_ = nullptr;
    KwExpression* value_ = nullptr;
    KwExpression* type_ = nullptr;
};

} // namespace

KwExpression* KwRegistryFunctionCreate(uint32_t id) {
    if (id == kFunctionQueryRegistry)
        return new (std::nothrow) QueryRegistryFunction;
    if (id == kFunctionSetRegistry)
        return new (std::nothrow) SetRegistryFunction;
    return nullptr;
}
