/*
 * Declares class_type_scope's intrusive pointer type without needing its full definition.
 */
#pragma once

#include "Foundation/tessel/intrusive_ptr.h"

namespace quillet
{
    class class_type_scope;

    typedef tessel::intrusive_ptr<class_type_scope> class_type_scope_ptr;
}
