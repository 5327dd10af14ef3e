#pragma once

#include "quillet/python.h"

#include "Foundation/String.h"

#include <cstdarg>
#include <cstdint>
#include <cstddef>

// The library's thin layer over the interpreter. "Prints" below means: a pending error is
// written to sys.stderr with its traceback and cleared.
namespace quillet
{
    // Errors.
    // A SystemExit that reaches the library's error printing ends the process, as the
    // interpreter's own printing does, unless a handler is set: then the error is cleared and the
    // handler decides (an engine asks its application to quit in order). Null restores the default.
    typedef void (*system_exit_handler)( void * _user );
    void set_system_exit_handler( system_exit_handler _handler, void * _user );

    void check_error();
    void error_print();
    // Prints a pending error, then raises RuntimeError with the text (at most 1,023 characters).
    void error_message( const char * _format, ... ) __attribute__( (format( printf, 1, 2 )) );
    void error_message_va( const char * _format, va_list _args );
    // Raises "file[line]: text" while a script frame runs; nothing otherwise.
    void error_traceback( const char * _format, ... ) __attribute__( (format( printf, 1, 2 )) );
    // Inside a catch-all handler: turns the caught exception into a printed script error.
    void error_current_exception();

    // Calls; the format must build a tuple ("()", "(O)", ...). Errors are printed.
    PyObject * ask( PyObject * _callable, const char * _format, ... );
    PyObject * ask_va( PyObject * _callable, const char * _format, va_list _args );
    PyObject * ask_method( PyObject * _object, const char * _method, const char * _format, ... );
    PyObject * ask_method_va( PyObject * _object, const char * _method, const char * _format, va_list _args );
    void call( PyObject * _callable, const char * _format, ... );
    void call_va( PyObject * _callable, const char * _format, va_list _args );
    void call_method( PyObject * _object, const char * _method, const char * _format, ... );
    void call_method_va( PyObject * _object, const char * _method, const char * _format, va_list _args );
    PyObject * call_native( PyObject * _callable, PyObject * _args );
    void call_native_discard( PyObject * _callable, PyObject * _args );
    PyObject * build_value( const char * _format, ... );
    PyObject * build_value_va( const char * _format, va_list _args );

    // Modules and sys.
    PyObject * module_import( const char * _name, bool & _exist );
    PyObject * import_module( const char * _name );
    void module_fini( PyObject * _module );
    PyObject * module_dict( PyObject * _module );
    int module_addobject( PyObject * _module, const char * _name, PyObject * _object );
    PyObject * module_execcode( const char * _name, PyObject * _code );
    PyObject * get_builtins_module();
    void set_currentmodule( PyObject * _module );
    PyObject * get_currentmodule();
    int set_stdout_handle( PyObject * _handle );
    int set_stderr_handle( PyObject * _handle );
    void set_syspath( PyObject * _path );
    void set_module_finder( PyObject * _finder );
    bool code_check( PyObject * _code );
    PyObject * code_compile_file( const char * _source, const char * _filename );
    PyObject * compile_string( const char * _source, const char * _filename );
    PyObject * exec( const char * _source, PyObject * _globals, PyObject * _locals );
    std::uint32_t marshal_magic_number();
    PyObject * marshal_get_object( const char * _buffer, std::size_t _length );

    // Objects.
    PyObject * incref( PyObject * _object );
    void decref( PyObject * _object );
    std::uint32_t refcount( PyObject * _object );
    bool is_callable( PyObject * _object );
    bool is_none( PyObject * _object );
    bool is_true( PyObject * _object );
    bool bool_check( PyObject * _object );
    bool type_check( PyObject * _object );
    bool test_equal( PyObject * _left, PyObject * _right );
    bool has_attr( PyObject * _object, const char * _name );
    PyObject * get_attr( PyObject * _object, const char * _name );
    bool set_attr( PyObject * _object, const char * _name, PyObject * _value );
    PyObject * object_dir( PyObject * _object );
    PyTypeObject * object_type( PyObject * _object );
    // Texts of temporary objects: valid until the next sixteen such calls or quillet::finalize.
    const char * object_str( PyObject * _object );
    const char * object_repr( PyObject * _object );
    const char * object_repr_type( PyObject * _object );
    Py_hash_t object_hash( PyObject * _object );
    PyObject * ret_none();
    PyObject * ret_true();
    PyObject * ret_false();
    PyObject * ret_bool( bool _value );
    PyObject * get_none();
    PyObject * get_bool( bool _value );

    // Strings: str is UTF-8 on the engine side and UTF-16 for wide text.
    bool string_check( PyObject * _object );
    std::size_t string_size( PyObject * _string );
    const char * string_to_char( PyObject * _string );
    const char * string_to_char_and_size( PyObject * _string, std::size_t & _size );
    PyObject * string_from_char( const char * _text );
    PyObject * string_from_char_size( const char * _text, std::size_t _size );
    bool unicode_check( PyObject * _object );
    bool unicode_to_wstring( PyObject * _unicode, Tavik::WString & _text );
    PyObject * unicode_from_wchar( const char16_t * _text );
    PyObject * unicode_from_wchar_size( const char16_t * _text, std::size_t _size );
    const char * unicode_to_utf8( PyObject * _unicode );
    const char * unicode_to_utf8_and_size( PyObject * _unicode, std::size_t & _size );
    PyObject * unicode_from_utf8( const char * _text );
    PyObject * unicode_from_utf8_size( const char * _text, std::size_t _size );
    PyObject * unicode_as_utf8_string( PyObject * _unicode );
    bool capsule_check( PyObject * _object );
    PyObject * capsule_new( void * _pointer );
    void * capsule_get_pointer( PyObject * _capsule );

    // Lists, dicts and tuples.
    PyObject * list_new( std::size_t _size );
    bool list_check( PyObject * _object );
    std::size_t list_size( PyObject * _list );
    PyObject * list_getitem( PyObject * _list, std::size_t _index );
    bool list_insert( PyObject * _list, std::size_t _index, PyObject * _item );
    bool list_setitem( PyObject * _list, std::size_t _index, PyObject * _item );
    bool list_appenditem( PyObject * _list, PyObject * _item );
    PyObject * dict_new();
    PyObject * dict_from( PyObject * _object );
    bool dict_check( PyObject * _object );
    bool dict_setstring( PyObject * _dict, const char * _key, PyObject * _value );
    bool dict_set( PyObject * _dict, PyObject * _key, PyObject * _value );
    bool dict_remove( PyObject * _dict, const char * _key );
    PyObject * dict_getstring( PyObject * _dict, const char * _key );
    bool dict_contains( PyObject * _dict, const char * _key );
    bool dict_next( PyObject * _dict, std::size_t & _pos, PyObject ** _key, PyObject ** _value );
    PyObject * dict_items( PyObject * _dict );
    PyObject * tuple_new( std::size_t _size );
    bool tuple_check( PyObject * _object );
    std::size_t tuple_size( PyObject * _tuple );
    PyObject * tuple_getitem( PyObject * _tuple, std::size_t _index );
    bool tuple_setitem( PyObject * _tuple, std::size_t _index, PyObject * _item );

    // Fundamental conversions. An extract gives false, with no error pending, for an object of
    // the wrong kind or out of the native type's range.
    bool extract_bool( PyObject * _object, bool & _value );
    bool extract_int( PyObject * _object, std::int32_t & _value );
    bool extract_unsigned_int( PyObject * _object, std::uint32_t & _value );
    bool extract_int64( PyObject * _object, std::int64_t & _value );
    bool extract_uint64( PyObject * _object, std::uint64_t & _value );
    bool extract_float( PyObject * _object, float & _value );
    bool extract_double( PyObject * _object, double & _value );
    bool extract_char_ptr( PyObject * _object, const char *& _value );
    bool extract_object( PyObject * _object, PyObject *& _value );

    PyObject * ptr_bool( bool _value );
    PyObject * ptr_int( std::int32_t _value );
    PyObject * ptr_unsigned_int( std::uint32_t _value );
    PyObject * ptr_int64( std::int64_t _value );
    PyObject * ptr_uint64( std::uint64_t _value );
    PyObject * ptr_float( float _value );
    PyObject * ptr_double( double _value );
    PyObject * ptr_char_ptr( const char * _value );
    PyObject * ptr_wchar_ptr( const char16_t * _value );
    PyObject * ptr_object( PyObject * _value );

    // Releases the texts kept for object_str and the like; quillet::finalize calls it.
    void release_texts();
}
