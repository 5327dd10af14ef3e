#pragma once

#include "Script/ScriptObject/ScriptObject.h"

#include "Kernel/Scriptable/Scriptable.h"

#include "quillet/extract_class_type_ptr.h"

namespace Tavik
{
    // The cast of an engine interface T* that nodes implement (viewports, cameras, picker
    // traps): an object that is also a node crosses as that node's own script object, so a
    // camera node handed back by a getter is the same object the script made; any other
    // implementation crosses as a new object of T's script class.
    template<class T>
    class ScriptInterfaceExtract
        : public quillet::extract_class_type_ptr<T>
    {
    public:
        PyObject * wrap( T * const & _value ) override
        {
            Scriptable * scriptable = dynamic_cast<Scriptable *>(_value);

            if( scriptable != nullptr )
            {
                PyObject * embed = pyobject( scriptable->getEmbed() );

                if( embed != nullptr )
                {
                    Py_INCREF( embed );

                    return embed;
                }
            }

            return quillet::extract_class_type_ptr<T>::wrap( _value );
        }
    };
}
