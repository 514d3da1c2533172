// What the script parser asks of the syntax classes: filled before anything parses.
#include "base/syntax-services.h"

KwSyntaxServices Kwsyntaxservices = {};
