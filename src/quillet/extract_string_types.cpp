/*
 * Implements the casts between Python str or bytes and std::string, std::wstring and the engine's
 * Tavik strings, and registers them along with a vector cast for each. The two narrow types share
 * one reader: bytes are copied as they stand, and a str is copied as its UTF-8, falling back to
 * surrogateescape encoding when strict UTF-8 fails. The wide types accept only str.
 * initialize_default_type_casts must run before any of these types are converted.
 * finalize_default_type_casts unregisters only the four vector casts and leaves the four string
 * casts registered.
 */
#include "quillet/extract_string_types.h"
#include "quillet/extract_stl_vector_type.h"

#include <vector>

namespace quillet
{
    namespace helper
    {
        namespace
        {
            // The UTF-8 bytes of a str (bytes that came in undecodable go back out unchanged), or
            // of a bytes object.
            template<class S>
            bool narrow_apply( PyObject * _object, S & _value )
            {
                // Bytes are checked first, so a bytes argument never takes the unicode path and is
                // copied with no decoding.
                if( PyBytes_Check( _object ) != 0 )
                {
                    _value.assign( PyBytes_AS_STRING( _object ), (std::size_t)PyBytes_GET_SIZE( _object ) );

                    return true;
                }

                if( PyUnicode_Check( _object ) == 0 )
                {
                    return false;
                }

                Py_ssize_t size = 0;
                // This call fails on a str holding lone surrogates, such as one built with
                // surrogateescape from undecodable input. That failure leads to the fallback
                // below.
                const char * text = PyUnicode_AsUTF8AndSize( _object, &size );

                if( text != nullptr )
                {
                    // size counts bytes, so embedded NUL characters are kept.
                    _value.assign( text, (std::size_t)size );

                    return true;
                }

                // The pending encoding error must be cleared before the next API call, or it would
                // be reported later as a stray error.
                PyErr_Clear();

                // surrogateescape turns each escaped surrogate in U+DC80..U+DCFF back into the
                // single byte it stood for; for example, U+DCFF becomes 0xFF. Any other lone
                // surrogate still fails and gives false.
                PyObject * bytes = PyUnicode_AsEncodedString( _object, "utf-8", "surrogateescape" );

                if( bytes == nullptr )
                {
                    PyErr_Clear();

                    return false;
                }

                _value.assign( PyBytes_AS_STRING( bytes ), (std::size_t)PyBytes_GET_SIZE( bytes ) );
                // bytes is a new reference and is dropped once its contents are copied.
                Py_DECREF( bytes );

                return true;
            }
        }

        PyObject * extract_stl_string_type::wrap( const std::string & _value )
        {
            return string_from_char_size( _value.data(), _value.size() );
        }

        bool extract_stl_string_type::apply( PyObject * _object, std::string & _value )
        {
            return narrow_apply( _object, _value );
        }

        PyObject * extract_tessel_stl_string_type::wrap( const Tavik::String & _value )
        {
            return string_from_char_size( _value.data(), _value.size() );
        }

        bool extract_tessel_stl_string_type::apply( PyObject * _object, Tavik::String & _value )
        {
            return narrow_apply( _object, _value );
        }

        PyObject * extract_stl_wstring_type::wrap( const std::wstring & _value )
        {
            return PyUnicode_FromWideChar( _value.data(), (Py_ssize_t)_value.size() );
        }

        bool extract_stl_wstring_type::apply( PyObject * _object, std::wstring & _value )
        {
            if( PyUnicode_Check( _object ) == 0 )
            {
                return false;
            }

            Py_ssize_t size = 0;
            // Returns a newly allocated copy, with size set to its length in wchar_t units
            // excluding the terminating NUL. The copy must be released with PyMem_Free.
            wchar_t * text = PyUnicode_AsWideCharString( _object, &size );

            if( text == nullptr )
            {
                PyErr_Clear();

                return false;
            }

            _value.assign( text, (std::size_t)size );
            PyMem_Free( text );

            return true;
        }

        PyObject * extract_tessel_stl_wstring_type::wrap( const Tavik::WString & _value )
        {
            return unicode_from_wchar_size( _value.data(), _value.size() );
        }

        bool extract_tessel_stl_wstring_type::apply( PyObject * _object, Tavik::WString & _value )
        {
            if( PyUnicode_Check( _object ) == 0 )
            {
                return false;
            }

            return unicode_to_wstring( _object, _value );
        }
    }

    namespace
    {
        template<class T, class C>
        void register_default_cast()
        {
            type_cast_ptr cast( new C() );

            register_type_cast( class_info<T>(), cast.get() );
        }

        typedef std::vector<std::string> TVectorStlString;
        typedef std::vector<std::wstring> TVectorStlWString;
    }

    // Always returns true; the outcome of each registration is not checked.
    bool initialize_default_type_casts()
    {
        register_default_cast<std::string, helper::extract_stl_string_type>();
        register_default_cast<std::wstring, helper::extract_stl_wstring_type>();
        register_default_cast<TVectorStlString, extract_stl_vector_type<std::string, TVectorStlString>>();
        register_default_cast<TVectorStlWString, extract_stl_vector_type<std::wstring, TVectorStlWString>>();
        register_default_cast<Tavik::String, helper::extract_tessel_stl_string_type>();
        register_default_cast<Tavik::WString, helper::extract_tessel_stl_wstring_type>();
        register_default_cast<Tavik::TVectorString, extract_stl_vector_type<Tavik::String, Tavik::TVectorString>>();
        register_default_cast<Tavik::TVectorWString, extract_stl_vector_type<Tavik::WString, Tavik::TVectorWString>>();

        return true;
    }

    void finalize_default_type_casts()
    {
        unregister_type_cast( class_info<TVectorStlString>() );
        unregister_type_cast( class_info<TVectorStlWString>() );
        unregister_type_cast( class_info<Tavik::TVectorString>() );
        unregister_type_cast( class_info<Tavik::TVectorWString>() );
    }
}
