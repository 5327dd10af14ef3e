/*
 * Lets a tessel const string point straight at a Python object's text. setPythonString takes a
 * reference and registers with the script keeper. releaseScript moves the text into a private heap
 * copy and drops the object. releaseString undoes whichever of these is in place, and
 * destroyString releases before destroying.
 */
#include "Script/ConstStringHolderPythonString/ConstStringHolderPythonString.h"

#include "Foundation/tessel/allocator.h"

#include <cstring>

namespace Tavik
{
    ConstStringHolderPythonString::ConstStringHolderPythonString() noexcept
        : m_object( nullptr )
        , m_copy( nullptr )
    {
    }

    ConstStringHolderPythonString::~ConstStringHolderPythonString()
    {
    }

    bool ConstStringHolderPythonString::setPythonString( PyObject * _object )
    {
        const char * text = nullptr;
        Py_ssize_t size = 0;

        if( PyBytes_Check( _object ) != 0 )
        {
            text = PyBytes_AS_STRING( _object );
            size = PyBytes_GET_SIZE( _object );
        }
        else if( PyUnicode_Check( _object ) != 0 )
        {
            // The str keeps its UTF-8 form, NUL-terminated, for as long as it lives.
            text = PyUnicode_AsUTF8AndSize( _object, &size );

            if( text == nullptr )
            {
                PyErr_Clear();

                return false;
            }
        }
        else
        {
            return false;
        }

        // The reference keeps the borrowed text pointer valid until releaseScript or releaseString
        // lets it go.
        Py_INCREF( _object );
        m_object = _object;

        this->setup( text, (std::size_t)size, tessel::const_string_holder::make_hash( text, (std::size_t)size ), true );

        this->keep_();

        return true;
    }

    void ConstStringHolderPythonString::releaseScript()
    {
        std::size_t size = this->size();

        m_copy = static_cast<char *>(tessel_malloc( size + 1 ));
        std::memcpy( m_copy, this->text(), size );
        m_copy[size] = '\0';

        // Re-pointing at the copy before Py_CLEAR keeps the text valid throughout, and keeping the
        // hash and flag leaves the holder's identity unchanged.
        this->setup( m_copy, size, this->hash(), this->combinable() );

        // Py_CLEAR sets m_object to null, so a later releaseString finds nothing to drop.
        Py_CLEAR( m_object );
    }

    void ConstStringHolderPythonString::releaseString()
    {
        this->unkeep_();

        Py_CLEAR( m_object );

        tessel_free( m_copy );
        m_copy = nullptr;
    }

    void ConstStringHolderPythonString::destroyString()
    {
        this->releaseString();

        this->destroy();
    }
}
