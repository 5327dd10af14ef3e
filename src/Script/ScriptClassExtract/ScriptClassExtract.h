#pragma once

#include "Script/ScriptObject/ScriptObject.h"

#include "quillet/extract_class_type_ptr.h"

namespace Tavik
{
    // The cast of T* for scripts: an engine object crosses as the one script object it keeps
    // (made on its first crossing), and any object of T's script class or of a class derived
    // from it comes back as the engine object.
    template<class T>
    class ScriptClassExtract
        : public quillet::extract_class_type_ptr<T>
    {
    public:
        PyObject * wrap( T * const & _value ) override
        {
            if( _value == nullptr )
            {
                return quillet::ret_none();
            }

            PyObject * embed = pyobject( _value->getEmbed() );

            Py_XINCREF( embed );

            return embed;
        }
    };
}
