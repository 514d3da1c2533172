// The installer mode's answers to the syntax factories for ids they do not know.
#pragma once

#include <cstdint>

class KwStatement;
class KwExpression;

// The installer command for id 55 ("_internal"); none for every other id.
KwStatement* KwModeNewStatement(uint32_t id);
// None for every id: the installer adds no functions.
KwExpression* KwModeNewFunction(uint32_t id);
