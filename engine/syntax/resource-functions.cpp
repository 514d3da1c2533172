// The resource functions: each takes its count of parameters, reads them all as strings in order
// and asks the Files module, which no host answers with a resource.
#include "syntax/resource-functions.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-resources.h"
#include "script/expression.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "syntax/builtin-function-forms.h"

#include <array>
#include <new>

namespace {

constexpr uint32_t kFunctionCopyResource = 48;
constexpr uint32_t kFunctionGetResources = 87;
constexpr uint32_t kFunctionSetResource = 202;

class ResourceFunction : public KwExpression {
  public:
    explicit ResourceFunction(uint32_t id) : id_(id) {}
    ~ResourceFunction() override {
        for (KwExpression* param : params_)
            delete param;
    }
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override {
        initPosition(sp);
        KwExpression** p = params_.data();
        KwParseStatus status = kKwParseOk;
        switch (id_) {
        case kFunctionCopyResource:
            status = parseFourOrFiveParams(sp, p[0], p[1], p[2], p[3], p[4]);
            break;
        case kFunctionGetResources:
            status = parseOneOrTwoParams(sp, p[0], p[1], the_flag);
            break;
        case kFunctionSetResource:
            status = parseSixParams(sp, p[0], p[1], p[2], p[3], p[4], p[5]);
            break;
        default: // deleteResource (53), getResource (86)
            status = parseThreeParams(sp, p[0], p[1], p[2]);
            break;
        }
        if (status != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorResourceParams);
        return kKwParseOk;
    }
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override {
        std::array<KwStringRef, kMostParams> values{};
        bool read = true;
        for (size_t i = 0; read && i < params_.size() && params_[i] != nullptr; i++)
            read = ctxt.evalExprAsString(params_[i], kKwExecErrorResourceArgument, values[i]);
        // A resource is named by its type and its id or name: setResource needs both.
        if (read && id_ == kFunctionSetResource &&
            (KwStringIsEmpty(values[2]) || KwStringIsEmpty(values[3]))) {
            ctxt.throwError(kKwExecErrorResourceArgument);
            read = false;
        }
        if (read) {
            KwStringRef answer = nullptr;
            KwFilesEvalResourceOperation(ctxt, answer);
            KwHandOutAnswer(ctxt, answer, r_value);
        }
        for (KwStringRef value : values)
            if (value != nullptr)
                KwValueRelease(value);
    }

  private:
    static constexpr size_t kMostParams = 6;
    uint32_t id_;
    std::array<KwExpression*, kMostParams> params_{};
};

} // namespace

KwExpression* KwResourceFunctionCreate(uint32_t id) {
    return new (std::nothrow) ResourceFunction(id);
}
