/*
 * Keeps the one process-wide script binding in a file-local pointer that set replaces and get
 * reads.
 */
#include "Kernel/Scriptable/ScriptBinding.h"

namespace Tavik
{
    namespace
    {
        ScriptBindingInterface * s_binding = nullptr;
    }

    void ScriptBinding::set( ScriptBindingInterface * _binding )
    {
        s_binding = _binding;
    }

    ScriptBindingInterface * ScriptBinding::get()
    {
        return s_binding;
    }
}
