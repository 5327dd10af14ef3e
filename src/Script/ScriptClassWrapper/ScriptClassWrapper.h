#pragma once

#include "Interface/Script/ScriptClassInterface.h"

#include "Script/ScriptObject/ScriptObject.h"

#include "Kernel/Scriptable/Scriptable.h"

#include "quillet/class_info.h"
#include "quillet/pyapi.h"
#include "quillet/quillet_exception.h"
#include "quillet/wrapper.h"

namespace Tavik
{
    // Makes the script object of an engine object of class T: an object of T's script class that
    // refers to the engine object without owning it. The script service keeps one per type name.
    template<class T>
    class ScriptClassWrapper
        : public ScriptClassInterface
    {
    public:
        ScriptObject * wrap( Scriptable * _scriptable ) override
        {
            if( _scriptable == nullptr )
            {
                return nullptr;
            }

            T * object = static_cast<T *>(_scriptable);

            try
            {
                return scriptobject( quillet::wrap_class( quillet::class_info<T>(), static_cast<void *>(object) ) );
            }
            catch( const quillet::quillet_exception & _ex )
            {
                quillet::error_message( "%s", _ex.what() );
                quillet::check_error();
            }

            return nullptr;
        }

        void destroy() override
        {
            delete this;
        }
    };
}
