// The functions of files, folders and the process: listings, special folders and path forms, the
// file queries, the command line and UUIDs.
#pragma once

#include "script/expression.h"

// "files" and "folders" ("directories"): "the files", or files() and files(folder).
class KwFolderListFunction : public KwExpression {
  public:
    explicit KwFolderListFunction(bool files) : files_(files) {}
    ~KwFolderListFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwExpression* folder_ = nullptr;
    bool files_;
};

// "cmdArgs" ("commandArguments"): every argument as an array, or one by its number.
class KwCmdArgsFunction : public KwExpression {
  public:
    ~KwCmdArgsFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwExpression* index_ = nullptr;
};

// "uuid()", uuid(kind) and uuid(kind, namespace, name): random (the default), "md5" or "sha1".
class KwUuidFunction : public KwExpression {
  public:
    ~KwUuidFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwExpression* kind_ = nullptr;
    KwExpression* namespace_ = nullptr;
    KwExpression* name_ = nullptr;
};

// The listings, the functions of one path, name or command (aliasReference, longFilePath, shell,
// shortFilePath, specialFolderPath), those of none (diskSpace, driverNames, drives, openFiles,
// openProcesses, openProcessIds, processId, tempName) and cmdName, made by their function ids;
// null for any other id.
KwExpression* KwFileFunctionCreate(uint32_t id);
