/*
 * Converts between blobs and Python byte strings: wrap copies a blob's bytes into a new bytes
 * object, and apply refills a blob from a bytes object and gives false for any other type.
 */
#include "Script/extract_TBlobject_type/extract_TBlobject_type.h"

namespace Tavik
{
    PyObject * extract_TBlobject_type::wrap( const TBlobject & _value )
    {
        return PyBytes_FromStringAndSize( reinterpret_cast<const char *>(_value.data()), (Py_ssize_t)_value.size() );
    }

    bool extract_TBlobject_type::apply( PyObject * _object, TBlobject & _value )
    {
        if( PyBytes_Check( _object ) == 0 )
        {
            return false;
        }

        char * bytes = nullptr;
        Py_ssize_t size = 0;

        if( PyBytes_AsStringAndSize( _object, &bytes, &size ) != 0 )
        {
            // The failed read leaves a Python error set; it is cleared so that the false result
            // alone reports the failure.
            PyErr_Clear();

            return false;
        }

        _value.assign( reinterpret_cast<const std::uint8_t *>(bytes), reinterpret_cast<const std::uint8_t *>(bytes) + size );

        return true;
    }
}
