// The Engine module's information: the engine and its host, the names the language knows, the
// variables in reach and the target of the message.
#pragma once

#include "foundation.h"

class KwExecContext;

// Each hands out a new reference; a failure sets the status to error, listing a code where one is
// given.
void KwEngineEvalVersion(KwExecContext& ctxt, KwNameRef& r_version);
// "Win32" in the Windows build; on another host its own system's name ("Linux"), which scripts
// test to choose paths and commands.
void KwEngineEvalPlatform(KwExecContext& ctxt, KwNameRef& r_platform);
// The build mode's environment ("installer").
void KwEngineEvalEnvironment(KwExecContext& ctxt, KwNameRef& r_environment);
// The host's processor, machine and system version as the system interface gives them.
void KwEngineEvalProcessor(KwExecContext& ctxt, KwNameRef& r_processor);
void KwEngineEvalMachine(KwExecContext& ctxt, KwStringRef& r_machine);
void KwEngineEvalSystemVersion(KwExecContext& ctxt, KwStringRef& r_version);

// The words of the language, one a line in the keyword table's order: the commands, the built-in
// constants, functions and properties.
void KwEngineEvalCommandNames(KwExecContext& ctxt, KwStringRef& r_names);
void KwEngineEvalConstantNames(KwExecContext& ctxt, KwStringRef& r_names);
void KwEngineEvalFunctionNames(KwExecContext& ctxt, KwStringRef& r_names);
void KwEngineEvalPropertyNames(KwExecContext& ctxt, KwStringRef& r_names);

// The globals that were given a value, newest first, separated by commas.
void KwEngineEvalGlobalNames(KwExecContext& ctxt, KwStringRef& r_names);
// In a handler: its parameters, locals and the script's locals, a line each; outside one, the
// script's locals.
void KwEngineEvalLocalNames(KwExecContext& ctxt, KwStringRef& r_names);
// In a handler: those lines and then its globals; outside one, the script's locals and the
// globals it declares.
void KwEngineEvalVariableNames(KwExecContext& ctxt, KwStringRef& r_names);

// The name of the object the message was sent to; empty before any message has a target. The
// contents form reads a field's text instead.
void KwEngineEvalTarget(KwExecContext& ctxt, KwStringRef& r_target);
void KwEngineEvalTargetContents(KwExecContext& ctxt, KwStringRef& r_target);
