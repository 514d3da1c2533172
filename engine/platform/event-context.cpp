// The process's event context and the scope that nests it.
#include "platform/event-context.h"

KwEventContext Kweventcontext = {false, false, false, false, true, kKwEventOther, 0};

KwEventContextScope::KwEventContextScope(bool dispatching) : saved_(Kweventcontext) {
    Kweventcontext = {dispatching, false, false, false, true, kKwEventOther, 0};
}

KwEventContextScope::~KwEventContextScope() {
    Kweventcontext = saved_;
}
