// What start-up records of the process, empty until it runs.
#include "base/startup-globals.h"

KwVariable* Kwurlresult = nullptr;
KwVariable* Kwdialogdata = nullptr;
KwStringRef Kwexecutablepath = nullptr;
KwStringRef* Kwarguments = nullptr;
uint32_t Kwargumentcount = 0;
KwStringRef Kwcommandname = nullptr;
KwArrayRef Kwcommandarguments = nullptr;
KwArrayRef Kwenvironment = nullptr;
int32_t Kwexitcode = 0;
