// The functions of files, folders, the process and the network: listings, special folders and
// path forms, the file queries, the command line, UUIDs, socket addresses, host names, the proxy
// a script chooses for a URL and the URL queries.
#include "syntax/file-functions.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "exec/exec-engine-info.h"
#include "exec/exec-files.h"
#include "exec/exec-network.h"
#include "exec/exec-proxy-script.h"
#include "objects/exec-urls.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"

#include <new>

namespace {

// A function's string result, unless the routine failed.
void GiveString(KwExecContext& ctxt, KwStringRef string, KwExecValue& r_value) {
    if (!ctxt.hasError() && string != nullptr)
        KwExecValueSetValueRef(r_value, string);
    else if (string != nullptr)
        KwValueRelease(string);
}

// A function of one script path or folder name, which it passes on as a string.
struct PathFunctionRow {
    uint32_t id;
    uint16_t parse_error;
    uint16_t eval_error;
    void (*routine)(KwExecContext& ctxt, KwStringRef path, KwStringRef& r_result);
};

constexpr PathFunctionRow kPathFunctions[] = {
    {3, kKwParseErrorAliasReferenceParam, kKwExecErrorAliasReferencePath,
     KwFilesEvalAliasReference},
    {94, kKwParseErrorBadParam, kKwExecErrorBadParameter, KwNetworkEvalHostAddress},
    {95, kKwParseErrorHostAddressToNameParam, kKwExecErrorHostAddressToNameAddress,
     KwNetworkEvalHostAddressToName},
    {114, kKwParseErrorLongFilePathParam, kKwExecErrorLongFilePathPath, KwFilesEvalLongFilePath},
    {160, kKwParseErrorBadParam, kKwExecErrorBadParameter, KwNetworkEvalPeerAddress},
    {203, kKwParseErrorShellParam, kKwExecErrorShellCommand, KwFilesEvalShell},
    {205, kKwParseErrorShortFilePathParam, kKwExecErrorShortFilePathPath, KwFilesEvalShortFilePath},
    {210, kKwParseErrorSpecialFolderPathParam, kKwExecErrorSpecialFolderName,
     KwFilesEvalSpecialFolderPath},
    {250, kKwParseErrorUrlStatusParam, kKwExecErrorUrlStatusUrl, KwNetworkEvalUrlStatus},
};

class PathFunction : public KwExpression {
  public:
    explicit PathFunction(const PathFunctionRow& row) : row_(row) {}
    ~PathFunction() override { delete path_; }
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override {
        initPosition(sp);
        if (parseOneParam(sp, path_, the_flag) != kKwParseOk)
            return KwParseFail(sp, row_.parse_error);
        return kKwParseOk;
    }
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override {
        KwStringRef path;
        if (!ctxt.evalExprAsString(path_, row_.eval_error, path))
            return;
        KwStringRef result = nullptr;
        row_.routine(ctxt, path, result);
        KwValueRelease(path);
        GiveString(ctxt, result, r_value);
    }

  private:
    const PathFunctionRow& row_;
    KwExpression* path_ = nullptr;
};

// A query of no parameters: "the tempName" or tempName(). driverNames and drives also take one
// parameter in parentheses, which nothing reads.
struct QueryFunctionRow {
    uint32_t id;
    uint16_t optional_param_error; // 0: no parameter is taken
    void (*eval)(KwExecContext& ctxt, KwExecValue& r_value);
};

template <void (*Routine)(KwExecContext&, KwStringRef&)>
void EvalString(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef result = nullptr;
    Routine(ctxt, result);
    GiveString(ctxt, result, r_value);
}

void EvalDiskSpace(KwExecContext& ctxt, KwExecValue& r_value) {
    double bytes = 0;
    KwFilesEvalDiskSpace(ctxt, bytes);
    if (!ctxt.hasError()) {
        r_value.type = kKwExecTypeDouble;
        r_value.payload.doubleValue = bytes;
    }
}

void EvalProcessId(KwExecContext& ctxt, KwExecValue& r_value) {
    int32_t id = 0;
    KwFilesEvalProcessId(ctxt, id);
    if (!ctxt.hasError()) {
        r_value.type = kKwExecTypeInt;
        r_value.payload.intValue = id;
    }
}

constexpr QueryFunctionRow kQueryFunctions[] = {
    {20, 0, EvalString<KwNetworkEvalCachedUrls>},
    {42, 0, EvalString<KwEngineEvalCommandName>},
    {55, 0, EvalDiskSpace},
    {56, 0, EvalString<KwNetworkEvalDNSServers>},
    {59, kKwParseErrorDriverNamesParam, EvalString<KwFilesEvalDriverNames>},
    {60, kKwParseErrorDrivesParam, EvalString<KwFilesEvalDrives>},
    {96, 0, EvalString<KwNetworkEvalHostName>},
    {153, 0, EvalString<KwFilesEvalOpenFiles>},
    {154, 0, EvalString<KwFilesEvalOpenProcesses>},
    {155, 0, EvalString<KwFilesEvalOpenProcessesIds>},
    {156, 0, EvalString<KwNetworkEvalOpenSockets>},
    {169, 0, EvalProcessId},
    {220, 0, EvalString<KwFilesEvalTempName>},
};

class QueryFunction : public KwExpression {
  public:
    explicit QueryFunction(const QueryFunctionRow& row) : row_(row) {}
    ~QueryFunction() override { delete ignored_; }
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override {
        initPosition(sp);
        if (the_flag)
            return kKwParseOk;
        if (row_.optional_param_error != 0)
            return parseOptionalParam(sp, ignored_, false) == kKwParseOk
                       ? kKwParseOk
                       : KwParseFail(sp, row_.optional_param_error);
        if (parseNoParams(sp) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorNoParamFunction);
        return kKwParseOk;
    }
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override { row_.eval(ctxt, r_value); }

  private:
    const QueryFunctionRow& row_;
    KwExpression* ignored_ = nullptr;
};

constexpr uint32_t kFunctionFolders = 54;
constexpr uint32_t kFunctionFiles = 70;
constexpr uint32_t kFunctionHostNameToAddress = 97;
constexpr uint32_t kFunctionHttpProxyForUrl = 261;

// "hostNameToAddress(host[, message])": the addresses of a host, or with a message the empty
// answer and the addresses later, sent to the running object.
class HostNameToAddressFunction : public KwExpression {
  public:
    ~HostNameToAddressFunction() override {
        delete host_;
        delete message_;
    }
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override {
        initPosition(sp);
        if (parseOneOrTwoParams(sp, host_, message_, the_flag) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorHostNameToAddressParams);
        return kKwParseOk;
    }
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override {
        KwStringRef host;
        if (!ctxt.evalExprAsString(host_, kKwExecErrorHostNameToAddressName, host))
            return;
        KwNameRef message = nullptr;
        if (message_ == nullptr ||
            ctxt.evalExprAsName(message_, kKwExecErrorSocketMessage, message)) {
            KwStringRef list = nullptr;
            KwNetworkEvalHostNameToAddress(ctxt, host, message, list);
            GiveString(ctxt, list, r_value);
        }
        if (message != nullptr)
            KwValueRelease(message);
        KwValueRelease(host);
    }

  private:
    KwExpression* host_ = nullptr;
    KwExpression* message_ = nullptr;
};

// "httpProxyForURL(url, host[, script])": the proxy a proxy auto-config script gives the URL;
// with a script, that script replaces the one kept.
class HttpProxyForUrlFunction : public KwExpression {
  public:
    ~HttpProxyForUrlFunction() override {
        delete url_;
        delete host_;
        delete script_;
    }
    uint32_t parse(KwScriptTokenizer& sp, bool) override {
        initPosition(sp);
        if (parseTwoOrThreeParams(sp, url_, host_, script_) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorHttpProxyForUrlParams);
        return kKwParseOk;
    }
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override {
        KwStringRef url = nullptr, host = nullptr, script = nullptr;
        if (ctxt.evalExprAsString(url_, 0, url) && ctxt.evalExprAsString(host_, 0, host) &&
            (script_ == nullptr || ctxt.evalExprAsString(script_, 0, script))) {
            KwStringRef proxy = nullptr;
            if (script_ == nullptr)
                KwNetworkEvalHTTPProxyForURL(ctxt, url, host, proxy);
            else
                KwNetworkEvalHTTPProxyForURLWithPAC(ctxt, url, host, script, proxy);
            GiveString(ctxt, proxy, r_value);
        }
        for (KwStringRef held : {url, host, script})
            if (held != nullptr)
                KwValueRelease(held);
    }

  private:
    KwExpression* url_ = nullptr;
    KwExpression* host_ = nullptr;
    KwExpression* script_ = nullptr;
};

} // namespace

KwExpression* KwFileFunctionCreate(uint32_t id) {
    for (const PathFunctionRow& row : kPathFunctions)
        if (row.id == id)
            return new (std::nothrow) PathFunction(row);
    for (const QueryFunctionRow& row : kQueryFunctions)
        if (row.id == id)
            return new (std::nothrow) QueryFunction(row);
    if (id == kFunctionFiles || id == kFunctionFolders)
        return new (std::nothrow) KwFolderListFunction(id == kFunctionFiles);
    if (id == kFunctionHostNameToAddress)
        return new (std::nothrow) HostNameToAddressFunction;
    if (id == kFunctionHttpProxyForUrl)
        return new (std::nothrow) HttpProxyForUrlFunction;
    return nullptr;
}

KwFolderListFunction::~KwFolderListFunction() {
    delete folder_;
}

uint32_t KwFolderListFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    if (the_flag)
        return kKwParseOk;
    if (parseOptionalParam(sp, folder_, false) != kKwParseOk)
        return KwParseFail(sp, files_ ? kKwParseErrorFilesParam : kKwParseErrorFoldersParam);
    return kKwParseOk;
}

void KwFolderListFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef list = nullptr;
    if (folder_ == nullptr) {
        (files_ ? KwFilesEvalFiles : KwFilesEvalDirectories)(ctxt, list);
        GiveString(ctxt, list, r_value);
        return;
    }
    KwStringRef folder;
    if (!ctxt.evalExprAsString(
            folder_, files_ ? kKwExecErrorFilesFolder : kKwExecErrorFoldersFolder, folder))
        return;
    (files_ ? KwFilesEvalFilesOfDirectory : KwFilesEvalDirectoriesOfDirectory)(ctxt, folder, list);
    KwValueRelease(folder);
    GiveString(ctxt, list, r_value);
}

KwCmdArgsFunction::~KwCmdArgsFunction() {
    delete index_;
}

uint32_t KwCmdArgsFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    if (parseOptionalParam(sp, index_, the_flag) != kKwParseOk) {
        Kwparsingerrors.addAt(kKwParseErrorBadParam, line, column);
        return kKwParseError;
    }
    return kKwParseOk;
}

void KwCmdArgsFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    if (index_ == nullptr) {
        KwArrayRef arguments = nullptr;
        KwEngineEvalCommandArguments(ctxt, arguments);
        if (arguments != nullptr)
            KwExecValueSetValueRef(r_value, arguments);
        return;
    }
    uint32_t index;
    if (!ctxt.evalExprAsUInt(index_, kKwExecErrorCommandArgumentIndex, index))
        return;
    KwStringRef argument = nullptr;
    KwEngineEvalCommandArgument(ctxt, index, argument);
    GiveString(ctxt, argument, r_value);
}

KwUuidFunction::~KwUuidFunction() {
    delete kind_;
    delete namespace_;
    delete name_;
}

// Zero, one or three parameters: two name a namespace without the name.
uint32_t KwUuidFunction::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    if (parseParams(sp, 0, {&kind_, &namespace_, &name_}) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorUuidParams);
    if (namespace_ != nullptr && name_ == nullptr)
        return KwParseFail(sp, kKwParseErrorUuidParams);
    return kKwParseOk;
}

void KwUuidFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef uuid = nullptr;
    KwStringRef kind = nullptr;
    if (kind_ != nullptr && !ctxt.evalExprAsString(kind_, kKwExecErrorUuidKind, kind))
        return;
    bool random =
        kind == nullptr || KwStringIsEqualToCString(kind, "random", kKwStringOptionCaseless);
    bool md5 = !random && KwStringIsEqualToCString(kind, "md5", kKwStringOptionCaseless);
    bool sha1 = !random && KwStringIsEqualToCString(kind, "sha1", kKwStringOptionCaseless);
    if (kind != nullptr)
        KwValueRelease(kind);
    if (random && name_ != nullptr) {
        ctxt.throwError(kKwExecErrorUuidParameters);
    } else if (random) {
        KwEngineEvalRandomUuid(ctxt, uuid);
    } else if (!md5 && !sha1) {
        ctxt.throwError(kKwExecErrorUuidUnknownKind);
    } else if (name_ == nullptr) {
        ctxt.throwError(kKwExecErrorUuidParameters);
    } else {
        KwStringRef name_space = nullptr, name = nullptr;
        if (ctxt.evalExprAsString(namespace_, kKwExecErrorUuidNamespace, name_space) &&
            ctxt.evalExprAsString(name_, kKwExecErrorUuidName, name))
            (md5 ? KwEngineEvalMd5Uuid : KwEngineEvalSha1Uuid)(ctxt, name_space, name, uuid);
        for (KwStringRef text : {name_space, name})
            if (text != nullptr)
                KwValueRelease(text);
    }
    GiveString(ctxt, uuid, r_value);
}
