/*
 * Thin wrappers over the CPython C API for the rest of the library: error reporting, calls built
 * from Py_BuildValue formats, module and sys setup, containers, strings and number conversion.
 * Many wrappers that can fail pass the pending error to print_if_error, which prints it or hands
 * SystemExit to a registered handler, so the caller sees a null or false result with no error left
 * set. Others, such as get_attr, code_compile_file and list_getitem, leave the error set for the
 * caller. Text returned as const char* lives in a str object: either the one passed in, or one
 * held in a 16-slot ring that release_texts empties. The extract_* functions turn ints and floats
 * into C numbers with range checks and clear any error they raise, while the ptr_* functions build
 * new objects.
 */
#include "quillet/pyapi.h"
#include "quillet/quillet_exception.h"

#include <marshal.h>

#include <cmath>
#include <cxxabi.h>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

namespace quillet
{
    namespace
    {
        // Raw pointer stored by set_currentmodule and returned by get_currentmodule; no reference
        // is taken or released here.
        PyObject * s_currentModule = nullptr;

        // Texts handed out as const char* live in the str objects that made them; the last few
        // are kept, so a message can quote several of them without leaking one per call.
        constexpr std::size_t text_keep_count = 16;
        PyObject * s_texts[text_keep_count] = {nullptr};
        std::size_t s_textIndex = 0;

        // Takes ownership of a new str reference and returns its UTF-8 buffer. The buffer stays
        // valid until this slot is reused sixteen calls later, or until release_texts runs. On a
        // null string or a failed conversion it returns nullptr and clears the error.
        const char * keep_text( PyObject * _string )
        {
            if( _string == nullptr )
            {
                PyErr_Clear();

                return nullptr;
            }

            const char * text = PyUnicode_AsUTF8( _string );

            if( text == nullptr )
            {
                PyErr_Clear();
                // The string cannot be kept, so the reference passed in is dropped here instead of
                // leaking.
                Py_DECREF( _string );

                return nullptr;
            }

            // Round-robin slot: call number 17 (index 16) maps to slot 0 and releases the string
            // from the first call, so a pointer is good for at most 15 further calls.
            std::size_t index = s_textIndex++ % text_keep_count;
            Py_XDECREF( s_texts[index] );
            s_texts[index] = _string;

            return text;
        }

        // Set through set_system_exit_handler; while it is null, SystemExit goes to PyErr_Print
        // like any other error.
        system_exit_handler s_systemExitHandler = nullptr;
        void * s_systemExitUser = nullptr;

        // The one place where pending errors are drained. It does nothing when no error is set,
        // gives SystemExit to the handler after clearing it, and prints everything else, which
        // also clears it.
        void print_if_error()
        {
            if( PyErr_Occurred() == nullptr )
            {
                return;
            }

            if( s_systemExitHandler != nullptr && PyErr_ExceptionMatches( PyExc_SystemExit ) != 0 )
            {
                PyErr_Clear();

                s_systemExitHandler( s_systemExitUser );

                return;
            }

            PyErr_Print();
        }

        // Messages longer than 1023 bytes are cut by vsnprintf; the text is always
        // null-terminated.
        void raise_va( PyObject * _type, const char * _format, va_list _args )
        {
            char message[1024];
            std::vsnprintf( message, sizeof( message ), _format, _args );

            PyErr_SetString( _type, message );
        }

        // Builds the argument tuple from a Py_BuildValue format and calls _callable, returning a
        // new reference or nullptr with any error already printed. A format must yield a tuple:
        // "ii" with 1, 2 gives (1, 2), but "i" gives a bare int and is refused with a TypeError,
        // so one argument needs "(i)".
        PyObject * call_built( PyObject * _callable, const char * _format, va_list _args )
        {
            PyObject * args = Py_VaBuildValue( _format, _args );

            if( args == nullptr )
            {
                print_if_error();

                return nullptr;
            }

            if( PyTuple_Check( args ) == 0 )
            {
                Py_DECREF( args );
                PyErr_Format( PyExc_TypeError, "call arguments must be a tuple, format '%s'", _format );
                print_if_error();

                return nullptr;
            }

            PyObject * result = PyObject_CallObject( _callable, args );
            // The error is printed before args is released, and result stays null when the call
            // raised.
            print_if_error();
            Py_DECREF( args );

            return result;
        }
    }

    void set_system_exit_handler( system_exit_handler _handler, void * _user )
    {
        s_systemExitHandler = _handler;
        s_systemExitUser = _user;
    }

    // Same as error_print: prints and clears any pending error and has no effect when none is set.
    void check_error()
    {
        print_if_error();
    }

    void error_print()
    {
        print_if_error();
    }

    void error_message_va( const char * _format, va_list _args )
    {
        // A pending error is printed first so the new RuntimeError does not hide it.
        print_if_error();

        raise_va( PyExc_RuntimeError, _format, _args );
    }

    void error_message( const char * _format, ... )
    {
        va_list args;
        va_start( args, _format );
        error_message_va( _format, args );
        va_end( args );
    }

    // Raises a RuntimeError prefixed with the running Python file and line, for example
    // "game.py[12]: bad value". Any earlier error is printed first.
    void error_traceback( const char * _format, ... )
    {
        print_if_error();

        char text[1024];
        va_list args;
        va_start( args, _format );
        std::vsnprintf( text, sizeof( text ), _format, args );
        va_end( args );

        PyFrameObject * frame = PyEval_GetFrame();

        // With no Python frame running, nothing is raised and the formatted text is dropped.
        if( frame == nullptr )
        {
            return;
        }

        // PyFrame_GetCode returns a new reference, released once the filename has been copied into
        // message.
        PyCodeObject * code = PyFrame_GetCode( frame );
        const char * filename = PyUnicode_AsUTF8( code->co_filename );

        if( filename == nullptr )
        {
            PyErr_Clear();
            filename = "<unknown>";
        }

        char message[1024];
        // Cut to the buffer like every other message.
        if( std::snprintf( message, sizeof( message ), "%s[%d]: %s", filename, PyFrame_GetLineNumber( frame ), text ) < 0 )
        {
            message[0] = '\0';
        }

        Py_DECREF( code );

        PyErr_SetString( PyExc_RuntimeError, message );
    }

    // Must be called from inside a catch block, since the bare throw rethrows the exception being
    // handled. It maps that exception to a Python error and then prints it, so nothing is left
    // pending on return.
    void error_current_exception()
    {
        try
        {
            throw;
        }
        catch( const std::bad_alloc & )
        {
            PyErr_NoMemory();
        }
        catch( const std::out_of_range & _ex )
        {
            PyErr_SetString( PyExc_IndexError, _ex.what() );
        }
        catch( const std::exception & _ex )
        {
            PyErr_SetString( PyExc_RuntimeError, _ex.what() );
        }
        catch( const quillet_exception & _ex )
        {
            // Keep the library's own text: it says what went wrong.
            PyErr_SetString( PyExc_RuntimeError, _ex.what() );
        }
        catch( const abi::__forced_unwind & )
        {
            // The unwind used to cancel a thread has to keep propagating; swallowing it here would
            // abort the program.
            throw;
        }
        catch( ... )
        {
            PyErr_SetString( PyExc_RuntimeError, "unidentifiable C++ exception" );
        }

        // The Python error just set is printed at once instead of being left for the caller.
        print_if_error();
    }

    // Same as ask but takes a va_list; the caller owns the returned reference.
    PyObject * ask_va( PyObject * _callable, const char * _format, va_list _args )
    {
        return call_built( _callable, _format, _args );
    }

    PyObject * ask( PyObject * _callable, const char * _format, ... )
    {
        va_list args;
        va_start( args, _format );
        PyObject * result = call_built( _callable, _format, args );
        va_end( args );

        return result;
    }

    PyObject * ask_method_va( PyObject * _object, const char * _method, const char * _format, va_list _args )
    {
        // Raises AttributeError when the name is missing.
        PyObject * method = PyObject_GetAttrString( _object, _method );

        if( method == nullptr )
        {
            // The AttributeError stays pending for the caller.
            return nullptr;
        }

        PyObject * result = call_built( method, _format, _args );
        // The bound method is released whether or not the call succeeded.
        Py_DECREF( method );

        return result;
    }

    PyObject * ask_method( PyObject * _object, const char * _method, const char * _format, ... )
    {
        va_list args;
        va_start( args, _format );
        PyObject * result = ask_method_va( _object, _method, _format, args );
        va_end( args );

        return result;
    }

    // Fire-and-forget form of ask: the result reference is dropped and errors are only printed.
    void call_va( PyObject * _callable, const char * _format, va_list _args )
    {
        Py_XDECREF( call_built( _callable, _format, _args ) );
    }

    void call( PyObject * _callable, const char * _format, ... )
    {
        va_list args;
        va_start( args, _format );
        call_va( _callable, _format, args );
        va_end( args );
    }

    void call_method_va( PyObject * _object, const char * _method, const char * _format, va_list _args )
    {
        Py_XDECREF( ask_method_va( _object, _method, _format, _args ) );
    }

    void call_method( PyObject * _object, const char * _method, const char * _format, ... )
    {
        va_list args;
        va_start( args, _format );
        call_method_va( _object, _method, _format, args );
        va_end( args );
    }

    // Calls with a tuple that already exists (or nullptr for no arguments); _args is not consumed.
    PyObject * call_native( PyObject * _callable, PyObject * _args )
    {
        PyObject * result = PyObject_CallObject( _callable, _args );
        print_if_error();

        return result;
    }

    void call_native_discard( PyObject * _callable, PyObject * _args )
    {
        Py_XDECREF( call_native( _callable, _args ) );
    }

    PyObject * build_value_va( const char * _format, va_list _args )
    {
        return Py_VaBuildValue( _format, _args );
    }

    PyObject * build_value( const char * _format, ... )
    {
        va_list args;
        va_start( args, _format );
        PyObject * value = Py_VaBuildValue( _format, args );
        va_end( args );

        return value;
    }

    // On failure, _exist is false only for ImportError and its subclasses such as
    // ModuleNotFoundError. A module that exists but raised while loading sets _exist to true, and
    // its error is printed.
    PyObject * module_import( const char * _name, bool & _exist )
    {
        PyObject * module = PyImport_ImportModule( _name );

        if( module != nullptr )
        {
            _exist = true;

            return module;
        }

        _exist = PyErr_ExceptionMatches( PyExc_ImportError ) == 0;
        print_if_error();

        return nullptr;
    }

    // PyImport_AddModule returns a borrowed reference and creates an empty module when none is
    // registered under the name.
    PyObject * import_module( const char * _name )
    {
        return PyImport_AddModule( _name );
    }

    // Empties the module's namespace before dropping the caller's reference, so objects held in
    // its globals are freed even if other references keep the module alive.
    void module_fini( PyObject * _module )
    {
        _PyModule_Clear( _module );
        Py_DECREF( _module );
    }

    PyObject * module_dict( PyObject * _module )
    {
        return PyModule_GetDict( _module );
    }

    // PyModule_AddObject takes over the reference to _object only on success (return 0); on
    // failure the caller still owns it.
    int module_addobject( PyObject * _module, const char * _name, PyObject * _object )
    {
        return PyModule_AddObject( _module, _name, _object );
    }

    PyObject * module_execcode( const char * _name, PyObject * _code )
    {
        return PyImport_ExecCodeModule( _name, _code );
    }

    // Level 0 makes this an absolute import; the caller gets a new reference.
    PyObject * get_builtins_module()
    {
        return PyImport_ImportModuleLevel( "builtins", nullptr, nullptr, nullptr, 0 );
    }

    void set_currentmodule( PyObject * _module )
    {
        s_currentModule = _module;
    }

    PyObject * get_currentmodule()
    {
        return s_currentModule;
    }

    // Returns -1 with the error left set when the attribute cannot be set.
    int set_stdout_handle( PyObject * _handle )
    {
        return PyObject_SetAttrString( PyImport_AddModule( "sys" ), "stdout", _handle );
    }

    int set_stderr_handle( PyObject * _handle )
    {
        return PyObject_SetAttrString( PyImport_AddModule( "sys" ), "stderr", _handle );
    }

    // PySys_SetObject does not take over _path; the caller keeps its reference.
    void set_syspath( PyObject * _path )
    {
        PySys_SetObject( "path", _path );
        print_if_error();
    }

    // Putting the finder at index 0 of sys.meta_path makes the import system ask it before any
    // finder already installed.
    void set_module_finder( PyObject * _finder )
    {
        PyObject * metaPath = PySys_GetObject( "meta_path" );

        if( metaPath == nullptr || PyList_Insert( metaPath, 0, _finder ) != 0 )
        {
            print_if_error();
        }

        // The caller's reference to _finder is always consumed. On success the list holds its own
        // reference; on failure the finder may be freed here.
        Py_DECREF( _finder );
    }

    bool code_check( PyObject * _code )
    {
        return PyCode_Check( _code ) != 0;
    }

    // Unlike compile_string, a syntax error is left set for the caller instead of being printed.
    PyObject * code_compile_file( const char * _source, const char * _filename )
    {
        return Py_CompileStringFlags( _source, _filename, Py_file_input, nullptr );
    }

    PyObject * compile_string( const char * _source, const char * _filename )
    {
        PyObject * code = Py_CompileStringFlags( _source, _filename, Py_file_input, nullptr );
        print_if_error();

        return code;
    }

    // Runs _source as a module body in the given namespaces and returns a new reference, normally
    // None, or nullptr after printing the error.
    PyObject * exec( const char * _source, PyObject * _globals, PyObject * _locals )
    {
        PyObject * result = PyRun_StringFlags( _source, Py_file_input, _globals, _locals, nullptr );
        print_if_error();

        return result;
    }

    std::uint32_t marshal_magic_number()
    {
        return (std::uint32_t)PyImport_GetMagicNumber();
    }

    // Returns nullptr with the error left set when the buffer does not hold valid marshal data.
    PyObject * marshal_get_object( const char * _buffer, std::size_t _length )
    {
        return PyMarshal_ReadObjectFromString( _buffer, (Py_ssize_t)_length );
    }

    PyObject * incref( PyObject * _object )
    {
        Py_XINCREF( _object );

        return _object;
    }

    void decref( PyObject * _object )
    {
        Py_XDECREF( _object );
    }

    // The count is cut to 32 bits.
    std::uint32_t refcount( PyObject * _object )
    {
        return (std::uint32_t)Py_REFCNT( _object );
    }

    bool is_callable( PyObject * _object )
    {
        return PyCallable_Check( _object ) == 1;
    }

    bool is_none( PyObject * _object )
    {
        return _object == Py_None;
    }

    // Identity test against Py_True only, so 1 or a non-empty list gives false.
    bool is_true( PyObject * _object )
    {
        return _object == Py_True;
    }

    bool bool_check( PyObject * _object )
    {
        return PyBool_Check( _object ) != 0;
    }

    bool type_check( PyObject * _object )
    {
        return PyType_Check( _object ) != 0;
    }

    bool test_equal( PyObject * _left, PyObject * _right )
    {
        // A failed comparison returns -1 from PyObject_RichCompareBool and so also reads as false.
        return PyObject_RichCompareBool( _left, _right, Py_EQ ) == 1;
    }

    // PyObject_HasAttrString suppresses errors from the lookup, so a raising property counts as
    // absent.
    bool has_attr( PyObject * _object, const char * _name )
    {
        return PyObject_HasAttrString( _object, _name ) == 1;
    }

    PyObject * get_attr( PyObject * _object, const char * _name )
    {
        return PyObject_GetAttrString( _object, _name );
    }

    bool set_attr( PyObject * _object, const char * _name, PyObject * _value )
    {
        if( PyObject_SetAttrString( _object, _name, _value ) != 0 )
        {
            print_if_error();

            return false;
        }

        return true;
    }

    PyObject * object_dir( PyObject * _object )
    {
        return PyObject_Dir( _object );
    }

    PyTypeObject * object_type( PyObject * _object )
    {
        return Py_TYPE( _object );
    }

    const char * object_str( PyObject * _object )
    {
        return keep_text( PyObject_Str( _object ) );
    }

    const char * object_repr( PyObject * _object )
    {
        return keep_text( PyObject_Repr( _object ) );
    }

    const char * object_repr_type( PyObject * _object )
    {
        return keep_text( PyObject_Repr( (PyObject *)Py_TYPE( _object ) ) );
    }

    Py_hash_t object_hash( PyObject * _object )
    {
        return PyObject_Hash( _object );
    }

    // ret_none, ret_true and ret_false return new references, ready to be returned from a
    // Python-callable function.
    PyObject * ret_none()
    {
        Py_RETURN_NONE;
    }

    PyObject * ret_true()
    {
        Py_RETURN_TRUE;
    }

    PyObject * ret_false()
    {
        Py_RETURN_FALSE;
    }

    PyObject * ret_bool( bool _value )
    {
        return PyBool_FromLong( _value == true ? 1 : 0 );
    }

    // get_none and get_bool return borrowed references: no count is added.
    PyObject * get_none()
    {
        return Py_None;
    }

    PyObject * get_bool( bool _value )
    {
        return _value == true ? Py_True : Py_False;
    }

    bool string_check( PyObject * _object )
    {
        return PyUnicode_Check( _object ) != 0;
    }

    // Returns the length in UTF-8 bytes, not characters, so "é" gives 2. A failed conversion
    // returns 0, which looks the same as an empty string.
    std::size_t string_size( PyObject * _string )
    {
        Py_ssize_t size = 0;

        if( PyUnicode_AsUTF8AndSize( _string, &size ) == nullptr )
        {
            PyErr_Clear();

            return 0;
        }

        return (std::size_t)size;
    }

    // The buffer is cached inside the str object and stays valid as long as that object lives.
    const char * string_to_char( PyObject * _string )
    {
        return PyUnicode_AsUTF8( _string );
    }

    const char * string_to_char_and_size( PyObject * _string, std::size_t & _size )
    {
        Py_ssize_t size = 0;
        const char * text = PyUnicode_AsUTF8AndSize( _string, &size );
        _size = (std::size_t)size;

        return text;
    }

    // surrogateescape turns bytes that are not valid UTF-8 into lone surrogates instead of
    // failing, so for example the byte 0xFF becomes U+DCFF.
    PyObject * string_from_char( const char * _text )
    {
        return PyUnicode_DecodeUTF8( _text, (Py_ssize_t)std::strlen( _text ), "surrogateescape" );
    }

    PyObject * string_from_char_size( const char * _text, std::size_t _size )
    {
        return PyUnicode_DecodeUTF8( _text, (Py_ssize_t)_size, "surrogateescape" );
    }

    // Exact check: instances of str subclasses are refused here but accepted by string_check.
    bool unicode_check( PyObject * _object )
    {
        return PyUnicode_CheckExact( _object ) != 0;
    }

    // Encodes as UTF-16LE with no byte order mark, so the byte count halves into code units. "a"
    // plus one emoji gives 6 bytes and 3 units. surrogatepass lets lone surrogates through.
    bool unicode_to_wstring( PyObject * _unicode, Tavik::WString & _text )
    {
        PyObject * bytes = PyUnicode_AsEncodedString( _unicode, "utf-16-le", "surrogatepass" );

        if( bytes == nullptr )
        {
            PyErr_Clear();

            return false;
        }

        _text.assign( (const char16_t *)PyBytes_AS_STRING( bytes ), (std::size_t)PyBytes_GET_SIZE( bytes ) / 2 );
        Py_DECREF( bytes );

        return true;
    }

    PyObject * unicode_from_wchar_size( const char16_t * _text, std::size_t _size )
    {
        // -1 selects little-endian decoding, matching unicode_to_wstring.
        int byteorder = -1;

        // _size counts char16_t units, so it is doubled into a byte count.
        return PyUnicode_DecodeUTF16( (const char *)_text, (Py_ssize_t)(_size * 2), "surrogatepass", &byteorder );
    }

    PyObject * unicode_from_wchar( const char16_t * _text )
    {
        return unicode_from_wchar_size( _text, std::char_traits<char16_t>::length( _text ) );
    }

    const char * unicode_to_utf8( PyObject * _unicode )
    {
        return PyUnicode_AsUTF8( _unicode );
    }

    const char * unicode_to_utf8_and_size( PyObject * _unicode, std::size_t & _size )
    {
        return string_to_char_and_size( _unicode, _size );
    }

    // Strict UTF-8: invalid bytes raise an error, unlike string_from_char.
    PyObject * unicode_from_utf8( const char * _text )
    {
        return PyUnicode_FromString( _text );
    }

    PyObject * unicode_from_utf8_size( const char * _text, std::size_t _size )
    {
        return PyUnicode_FromStringAndSize( _text, (Py_ssize_t)_size );
    }

    PyObject * unicode_as_utf8_string( PyObject * _unicode )
    {
        return PyUnicode_AsUTF8String( _unicode );
    }

    bool capsule_check( PyObject * _object )
    {
        return PyCapsule_CheckExact( _object ) != 0;
    }

    // No name and no destructor: the capsule never frees the pointer. PyCapsule_New refuses a null
    // pointer.
    PyObject * capsule_new( void * _pointer )
    {
        return PyCapsule_New( _pointer, nullptr, nullptr );
    }

    void * capsule_get_pointer( PyObject * _capsule )
    {
        return PyCapsule_GetPointer( _capsule, nullptr );
    }

    PyObject * list_new( std::size_t _size )
    {
        return PyList_New( (Py_ssize_t)_size );
    }

    bool list_check( PyObject * _object )
    {
        return PyList_Check( _object ) != 0;
    }

    std::size_t list_size( PyObject * _list )
    {
        return (std::size_t)PyList_Size( _list );
    }

    // Borrowed reference; an out-of-range index returns nullptr with IndexError left set.
    PyObject * list_getitem( PyObject * _list, std::size_t _index )
    {
        return PyList_GetItem( _list, (Py_ssize_t)_index );
    }

    bool list_insert( PyObject * _list, std::size_t _index, PyObject * _item )
    {
        if( PyList_Insert( _list, (Py_ssize_t)_index, _item ) != 0 )
        {
            print_if_error();

            return false;
        }

        return true;
    }

    // PyList_SetItem takes over _item's reference even when it fails, and it replaces the slot; it
    // does not insert.
    bool list_setitem( PyObject * _list, std::size_t _index, PyObject * _item )
    {
        if( PyList_SetItem( _list, (Py_ssize_t)_index, _item ) != 0 )
        {
            print_if_error();

            return false;
        }

        return true;
    }

    // Unlike list_setitem, insert and append add their own reference, so the caller still owns
    // _item.
    bool list_appenditem( PyObject * _list, PyObject * _item )
    {
        if( PyList_Append( _list, _item ) != 0 )
        {
            print_if_error();

            return false;
        }

        return true;
    }

    PyObject * dict_new()
    {
        return PyDict_New();
    }

    // Returns a new dict of each name from dir() mapped to its current value, for example an
    // object with attribute x = 1 gives 'x': 1 plus its inherited entries such as '__class__'.
    PyObject * dict_from( PyObject * _object )
    {
        PyObject * dict = PyDict_New();
        PyObject * names = PyObject_Dir( _object );

        if( dict == nullptr || names == nullptr )
        {
            Py_XDECREF( names );
            Py_XDECREF( dict );

            return nullptr;
        }

        Py_ssize_t count = PyList_Size( names );

        for( Py_ssize_t index = 0; index != count; ++index )
        {
            // Borrowed from the names list, which is held until the loop ends.
            PyObject * name = PyList_GET_ITEM( names, index );
            PyObject * value = PyObject_GetAttr( _object, name );

            // An attribute that cannot be read is left out.
            if( value == nullptr )
            {
                PyErr_Clear();

                continue;
            }

            PyDict_SetItem( dict, name, value );
            // PyDict_SetItem adds its own references, so the fetched value is dropped here.
            Py_DECREF( value );
        }

        Py_DECREF( names );

        return dict;
    }

    bool dict_check( PyObject * _object )
    {
        return PyDict_Check( _object ) != 0;
    }

    bool dict_setstring( PyObject * _dict, const char * _key, PyObject * _value )
    {
        if( PyDict_SetItemString( _dict, _key, _value ) != 0 )
        {
            print_if_error();

            return false;
        }

        return true;
    }

    bool dict_set( PyObject * _dict, PyObject * _key, PyObject * _value )
    {
        if( PyDict_SetItem( _dict, _key, _value ) != 0 )
        {
            print_if_error();

            return false;
        }

        return true;
    }

    bool dict_remove( PyObject * _dict, const char * _key )
    {
        if( PyDict_DelItemString( _dict, _key ) != 0 )
        {
            print_if_error();

            return false;
        }

        return true;
    }

    // Borrowed reference; a missing key returns nullptr without setting an error.
    PyObject * dict_getstring( PyObject * _dict, const char * _key )
    {
        return PyDict_GetItemString( _dict, _key );
    }

    bool dict_contains( PyObject * _dict, const char * _key )
    {
        PyObject * key = PyUnicode_FromString( _key );

        if( key == nullptr )
        {
            PyErr_Clear();

            return false;
        }

        // PyDict_Contains gives 1, 0 or -1 on error; only 1 reads as true.
        int result = PyDict_Contains( _dict, key );
        Py_DECREF( key );

        return result == 1;
    }

    // Iteration cursor: start with _pos = 0 and pass the same variable back on each call until
    // false. Key and value are borrowed, and the dict must not change size during the walk.
    bool dict_next( PyObject * _dict, std::size_t & _pos, PyObject ** _key, PyObject ** _value )
    {
        Py_ssize_t pos = (Py_ssize_t)_pos;
        int result = PyDict_Next( _dict, &pos, _key, _value );
        _pos = (std::size_t)pos;

        return result == 1;
    }

    PyObject * dict_items( PyObject * _dict )
    {
        return PyDict_Items( _dict );
    }

    PyObject * tuple_new( std::size_t _size )
    {
        return PyTuple_New( (Py_ssize_t)_size );
    }

    bool tuple_check( PyObject * _object )
    {
        return PyTuple_Check( _object ) != 0;
    }

    std::size_t tuple_size( PyObject * _tuple )
    {
        return (std::size_t)PyTuple_Size( _tuple );
    }

    PyObject * tuple_getitem( PyObject * _tuple, std::size_t _index )
    {
        return PyTuple_GetItem( _tuple, (Py_ssize_t)_index );
    }

    // Like list_setitem, the item's reference is taken over even on failure.
    bool tuple_setitem( PyObject * _tuple, std::size_t _index, PyObject * _item )
    {
        if( PyTuple_SetItem( _tuple, (Py_ssize_t)_index, _item ) != 0 )
        {
            print_if_error();

            return false;
        }

        return true;
    }

    namespace
    {
        // A Python int as a 64-bit number; false (nothing pending) when it does not fit.
        bool long_value( PyObject * _object, long long & _value )
        {
            // Overflow is reported through the flag, not as an error, so a too-large int returns
            // false with nothing to clear.
            int overflow = 0;
            long long value = PyLong_AsLongLongAndOverflow( _object, &overflow );

            if( overflow != 0 )
            {
                return false;
            }

            // -1 is a valid value, so only -1 combined with a pending error marks a failure.
            if( value == -1 && PyErr_Occurred() != nullptr )
            {
                PyErr_Clear();

                return false;
            }

            _value = value;

            return true;
        }

        // A float truncated toward zero, when it lies strictly between the bounds (NaN never does).
        bool float_truncated( PyObject * _object, double _low, double _high, double & _value )
        {
            // PyFloat_AS_DOUBLE does no type check; callers must have confirmed a float first.
            double value = PyFloat_AS_DOUBLE( _object );

            if( !(value > _low && value < _high) )
            {
                return false;
            }

            _value = std::trunc( value );

            return true;
        }

        // Powers of two that bound the integer ranges; each is exactly representable as a double.
        constexpr double two_31 = 2147483648.0;
        constexpr double two_63 = 9223372036854775808.0;
        constexpr double two_64 = 18446744073709551616.0;
    }

    bool extract_bool( PyObject * _object, bool & _value )
    {
        // bool is tested before int because Python bools are also ints.
        if( PyBool_Check( _object ) != 0 )
        {
            _value = _object == Py_True;

            return true;
        }

        if( PyLong_Check( _object ) != 0 )
        {
            // The int's size field is nonzero for any nonzero value, so 0 gives false and any
            // other int gives true.
            _value = Py_SIZE( _object ) != 0;

            return true;
        }

        if( PyFloat_Check( _object ) != 0 )
        {
            _value = PyFloat_AS_DOUBLE( _object ) != 0.0;

            return true;
        }

        return false;
    }

    bool extract_int( PyObject * _object, std::int32_t & _value )
    {
        if( PyLong_Check( _object ) != 0 )
        {
            long long value;

            if( long_value( _object, value ) == false || value < INT32_MIN || value > INT32_MAX )
            {
                return false;
            }

            _value = (std::int32_t)value;

            return true;
        }

        if( PyFloat_Check( _object ) != 0 )
        {
            double value;

            // The open bounds admit -2147483648.9, which truncates to INT32_MIN, and 2147483647.9,
            // which truncates to INT32_MAX. 2147483648.0 is refused.
            if( float_truncated( _object, -two_31 - 1.0, two_31, value ) == false )
            {
                return false;
            }

            _value = (std::int32_t)value;

            return true;
        }

        return false;
    }

    bool extract_unsigned_int( PyObject * _object, std::uint32_t & _value )
    {
        if( PyLong_Check( _object ) != 0 )
        {
            long long value;

            // A negative value of the 32-bit signed range wraps modulo 2^32, as the old int did;
            // anything wider is refused instead of being cut.
            if( long_value( _object, value ) == false || value < INT32_MIN || value > (long long)UINT32_MAX )
            {
                return false;
            }

            // Example: -1 passes the range check and becomes 4294967295.
            _value = (std::uint32_t)value;

            return true;
        }

        if( PyFloat_Check( _object ) != 0 )
        {
            double value;

            if( float_truncated( _object, -two_63, two_63, value ) == false )
            {
                return false;
            }

            // The value goes through int64 so that negative floats wrap too: -1.0 becomes
            // 4294967295 and 4294967297.0 becomes 1.
            _value = (std::uint32_t)(std::uint64_t)(std::int64_t)value;

            return true;
        }

        return false;
    }

    bool extract_int64( PyObject * _object, std::int64_t & _value )
    {
        if( PyLong_Check( _object ) != 0 )
        {
            long long value;

            if( long_value( _object, value ) == false )
            {
                return false;
            }

            _value = (std::int64_t)value;

            return true;
        }

        if( PyFloat_Check( _object ) != 0 )
        {
            double value;

            // The low bound sits below -2^63 by less than the gap to the next lower double, so
            // -2^63 itself is accepted and every smaller double is refused.
            if( float_truncated( _object, -two_63 - 1025.0, two_63, value ) == false )
            {
                return false;
            }

            _value = (std::int64_t)value;

            return true;
        }

        return false;
    }

    bool extract_uint64( PyObject * _object, std::uint64_t & _value )
    {
        if( PyLong_Check( _object ) != 0 )
        {
            // A negative size field marks a negative int, which takes the 32-bit path instead of
            // PyLong_AsUnsignedLongLong.
            if( Py_SIZE( _object ) < 0 )
            {
                long long value;

                if( long_value( _object, value ) == false || value < INT32_MIN )
                {
                    return false;
                }

                // The old int's mask rule, zero-extended.
                _value = (std::uint64_t)(std::uint32_t)value;

                return true;
            }

            // Values of 2^64 or more raise OverflowError here, which is cleared and reported as
            // false.
            unsigned long long value = PyLong_AsUnsignedLongLong( _object );

            if( value == (unsigned long long)-1 && PyErr_Occurred() != nullptr )
            {
                PyErr_Clear();

                return false;
            }

            _value = (std::uint64_t)value;

            return true;
        }

        if( PyFloat_Check( _object ) != 0 )
        {
            double value;

            if( float_truncated( _object, -two_63, two_64, value ) == false )
            {
                return false;
            }

            // Negative floats wrap modulo 2^64 through int64, so -1.0 gives 18446744073709551615.
            // A negative int on the path above gives 4294967295 instead.
            _value = value < 0.0 ? (std::uint64_t)(std::int64_t)value : (std::uint64_t)value;

            return true;
        }

        return false;
    }

    bool extract_double( PyObject * _object, double & _value )
    {
        if( PyFloat_Check( _object ) != 0 )
        {
            _value = PyFloat_AS_DOUBLE( _object );

            return true;
        }

        if( PyLong_Check( _object ) != 0 )
        {
            // Ints too large for a double, such as 10**400, raise OverflowError, which is cleared
            // and turned into false.
            double value = PyLong_AsDouble( _object );

            if( value == -1.0 && PyErr_Occurred() != nullptr )
            {
                PyErr_Clear();

                return false;
            }

            _value = value;

            return true;
        }

        return false;
    }

    bool extract_float( PyObject * _object, float & _value )
    {
        // Fast path for exact floats; subclasses and ints go through extract_double.
        if( PyFloat_CheckExact( _object ) != 0 )
        {
            _value = (float)PyFloat_AS_DOUBLE( _object );

            return true;
        }

        double value;

        if( extract_double( _object, value ) == false )
        {
            return false;
        }

        _value = (float)value;

        return true;
    }

    bool extract_char_ptr( PyObject * _object, const char *& _value )
    {
        if( PyUnicode_Check( _object ) == 0 )
        {
            return false;
        }

        // The pointer belongs to _object and is valid only while that object lives.
        const char * text = PyUnicode_AsUTF8( _object );

        if( text == nullptr )
        {
            PyErr_Clear();

            return false;
        }

        _value = text;

        return true;
    }

    // Always succeeds and takes no reference: _value is borrowed from _object.
    bool extract_object( PyObject * _object, PyObject *& _value )
    {
        _value = _object;

        return true;
    }

    PyObject * ptr_bool( bool _value )
    {
        return ret_bool( _value );
    }

    // The ptr_* builders return new references, or nullptr when allocation fails.
    PyObject * ptr_int( std::int32_t _value )
    {
        return PyLong_FromLong( _value );
    }

    PyObject * ptr_unsigned_int( std::uint32_t _value )
    {
        return PyLong_FromUnsignedLong( _value );
    }

    PyObject * ptr_int64( std::int64_t _value )
    {
        return PyLong_FromLongLong( _value );
    }

    PyObject * ptr_uint64( std::uint64_t _value )
    {
        return PyLong_FromUnsignedLongLong( _value );
    }

    PyObject * ptr_float( float _value )
    {
        return PyFloat_FromDouble( (double)_value );
    }

    PyObject * ptr_double( double _value )
    {
        return PyFloat_FromDouble( _value );
    }

    PyObject * ptr_char_ptr( const char * _value )
    {
        return string_from_char( _value );
    }

    PyObject * ptr_wchar_ptr( const char16_t * _value )
    {
        return unicode_from_wchar( _value );
    }

    // Passes the pointer through unchanged, with no reference added, so ownership stays as the
    // caller had it.
    PyObject * ptr_object( PyObject * _value )
    {
        return _value;
    }

    // Drops every kept text, which makes all pointers handed out by object_str, object_repr and
    // object_repr_type invalid. The ring index is not reset, so later calls continue from the same
    // slot.
    void release_texts()
    {
        for( PyObject *& text : s_texts )
        {
            Py_XDECREF( text );
            text = nullptr;
        }
    }
}
