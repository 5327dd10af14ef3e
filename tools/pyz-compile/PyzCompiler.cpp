/*
 * Builds and verifies the engine's compiled script modules with the embedded Python interpreter
 * and zlib. compileSource compiles one text to a code object, payloadOf marshals it behind the
 * interpreter's magic number and a zero word, and makeFile deflates that payload behind two
 * little-endian size words; checkFile walks the same steps backwards. compileFolder runs
 * compileSource on every .py file below a folder, writes each result, then reads it back and runs
 * checkFile on it. Every function that calls into Python needs the interpreter already started,
 * and takeError turns the pending Python exception into one line of text, clearing it.
 */
#include "pyz-compile/PyzCompiler.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <marshal.h>

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace PyzCompiler
{
    namespace
    {
        // Must agree with what the engine's loader accepts.
        constexpr std::uint32_t MAX_UNCOMPRESSED_SIZE = 64u * 1024u * 1024u;
        // Upper bound in checkFile on uncompressed bytes per compressed byte: a 100-byte stream
        // may claim at most 100 * 1032 + 64 = 103264 bytes.
        constexpr std::uint64_t MAX_INFLATE_RATIO = 1032;

        // Appends _value as four little-endian bytes, lowest first: 0x01020304 becomes 04 03 02
        // 01.
        void appendUnsigned( std::string & _bytes, std::uint32_t _value )
        {
            for( int shift = 0; shift != 32; shift += 8 )
            {
                _bytes.push_back( (char)((_value >> shift) & 0xFF) );
            }
        }

        // Inverse of appendUnsigned: it takes the byte at _offset + 3 first and shifts it up, so
        // the byte at _offset ends lowest. Four bytes must exist from _offset; checkFile calls it
        // only after proving there are at least 8.
        std::uint32_t readUnsigned( const std::string & _bytes, std::size_t _offset )
        {
            std::uint32_t value = 0;

            for( int index = 3; index >= 0; --index )
            {
                value = (value << 8) | (unsigned char)_bytes[_offset + (std::size_t)index];
            }

            return value;
        }

        // The text of the pending error, "file:line: Type: message" for a syntax error; cleared.
        std::string takeError()
        {
            PyObject * type;
            PyObject * value;
            PyObject * traceback;
            PyErr_Fetch( &type, &value, &traceback );
            // Normalizing turns a raw value into an exception instance, so that attributes such as
            // msg, filename and lineno can be read from it.
            PyErr_NormalizeException( &type, &value, &traceback );

            std::string text;

            PyObject * message = nullptr;

            // Only a syntax error gets the "file:line: " prefix; any other exception gives "Type:
            // message".
            if( value != nullptr && PyErr_GivenExceptionMatches( type, PyExc_SyntaxError ) != 0 )
            {
                message = PyObject_GetAttrString( value, "msg" );

                PyObject * filename = PyObject_GetAttrString( value, "filename" );
                PyObject * lineno = PyObject_GetAttrString( value, "lineno" );

                if( filename != nullptr && PyUnicode_Check( filename ) != 0 )
                {
                    text += PyUnicode_AsUTF8( filename );
                }

                if( lineno != nullptr && PyLong_Check( lineno ) != 0 )
                {
                    text += ":" + std::to_string( PyLong_AsLong( lineno ) );
                }

                text += ": ";

                Py_XDECREF( filename );
                Py_XDECREF( lineno );
                // A failed attribute lookup above leaves its own error pending; clearing it keeps
                // PyObject_Str below from running with an exception set.
                PyErr_Clear();
            }

            if( type != nullptr )
            {
                text += ((PyTypeObject *)type)->tp_name;
            }

            // When msg is missing or is not a string, the message falls back to str() of the
            // exception instance.
            if( message == nullptr || PyUnicode_Check( message ) == 0 )
            {
                Py_XDECREF( message );
                PyErr_Clear();

                message = value != nullptr ? PyObject_Str( value ) : nullptr;
            }

            if( message != nullptr )
            {
                const char * utf8 = PyUnicode_AsUTF8( message );

                // An empty message is dropped, leaving only the type name, e.g. "KeyError" rather
                // than "KeyError: ".
                if( utf8 != nullptr && utf8[0] != '\0' )
                {
                    text += ": ";
                    text += utf8;
                }

                Py_DECREF( message );
            }

            // PyUnicode_AsUTF8 can fail and set an error; clearing here means the function never
            // returns with an exception pending.
            PyErr_Clear();

            Py_XDECREF( type );
            Py_XDECREF( value );
            Py_XDECREF( traceback );

            return text;
        }

        // Produces the magic (4 bytes), a zero word (4 bytes), then the marshal bytes. Because of
        // those 8 bytes a success is never empty, so callers read an empty result as failure with
        // _error set.
        std::string payloadOf( PyObject * _object, std::string & _error )
        {
            PyObject * marshalled = PyMarshal_WriteObjectToString( _object, Py_MARSHAL_VERSION );

            if( marshalled == nullptr )
            {
                _error = takeError();

                return std::string();
            }

            std::string payload;
            appendUnsigned( payload, (std::uint32_t)PyImport_GetMagicNumber() );
            appendUnsigned( payload, 0 );
            payload.append( PyBytes_AS_STRING( marshalled ), (std::size_t)PyBytes_GET_SIZE( marshalled ) );

            Py_DECREF( marshalled );

            return payload;
        }

        // False when the file cannot be opened or a read error sets badbit; an empty file gives
        // true and an empty string.
        bool readFile( const std::filesystem::path & _path, std::string & _bytes )
        {
            std::ifstream file( _path, std::ios::binary );

            if( file.is_open() == false )
            {
                return false;
            }

            std::ostringstream text;
            text << file.rdbuf();
            _bytes = text.str();

            return file.bad() == false;
        }
    }

    std::string makeFile( const std::string & _payload )
    {
        // compressBound is deflate's worst-case size, so compress2 has room; it then rewrites
        // bound to the length it actually produced, which the resize below trims to.
        uLongf bound = compressBound( (uLong)_payload.size() );
        std::string compressed( bound, '\0' );

        if( compress2( (Bytef *)compressed.data(), &bound, (const Bytef *)_payload.data(), (uLong)_payload.size(), Z_BEST_COMPRESSION ) != Z_OK )
        {
            // An empty result stands for failure; compileSource reports it as a compression error.
            return std::string();
        }

        compressed.resize( bound );

        std::string file;
        appendUnsigned( file, (std::uint32_t)_payload.size() );
        appendUnsigned( file, (std::uint32_t)compressed.size() );
        file += compressed;

        return file;
    }

    bool makePayload( const std::string & _expression, std::string & _payload, std::string & _error )
    {
        // A fresh dictionary holding only the builtins, so the expression sees no names from
        // earlier calls.
        PyObject * globals = PyDict_New();
        PyDict_SetItemString( globals, "__builtins__", PyEval_GetBuiltins() );

        // Py_eval_input accepts one expression, not statements; the result is a new reference that
        // stays valid after the dictionary is released.
        PyObject * value = PyRun_String( _expression.c_str(), Py_eval_input, globals, globals );
        Py_DECREF( globals );

        if( value == nullptr )
        {
            _error = takeError();

            return false;
        }

        _payload = payloadOf( value, _error );
        Py_DECREF( value );

        // payloadOf returns empty exactly when it fails, so emptiness decides the result.
        return _payload.empty() == false;
    }

    bool compileSource( const std::string & _source, const std::string & _filename, std::string & _pyz, std::string & _error )
    {
        // Py_file_input compiles the text as a whole module; _filename is stored in the code
        // object for tracebacks, and OPTIMIZE sets the optimisation level while nullptr leaves the
        // compiler flags at their defaults.
        PyObject * code = Py_CompileStringExFlags( _source.c_str(), _filename.c_str(), Py_file_input, nullptr, OPTIMIZE );

        if( code == nullptr )
        {
            _error = takeError();

            return false;
        }

        std::string payload = payloadOf( code, _error );
        Py_DECREF( code );

        if( payload.empty() == true )
        {
            return false;
        }

        _pyz = makeFile( payload );

        if( _pyz.empty() == true )
        {
            _error = _filename + ": compression failed";

            return false;
        }

        return true;
    }

    bool checkFile( const std::string & _pyz, std::string & _error )
    {
        // The two size words take 8 bytes; anything shorter cannot hold the header.
        if( _pyz.size() < 8 )
        {
            _error = _pyz.empty() == true ? "empty file" : "shorter than its header";

            return false;
        }

        std::uint32_t uncompressSize = readUnsigned( _pyz, 0 );
        std::uint32_t compressSize = readUnsigned( _pyz, 4 );

        // The uncompressed size must cover at least the 8-byte magic and zero word, stay within 64
        // MiB and respect the ratio bound; the compressed size must be nonzero and fit in the
        // bytes after the header. Subtracting 8 cannot wrap, since the size is at least 8 here,
        // and bytes after the compressed stream are not examined.
        if( uncompressSize < 8 || uncompressSize > MAX_UNCOMPRESSED_SIZE || compressSize == 0 || compressSize > _pyz.size() - 8
            || (std::uint64_t)uncompressSize > (std::uint64_t)compressSize * MAX_INFLATE_RATIO + 64 )
        {
            _error = "sizes in the header do not fit the file";

            return false;
        }

        // The buffer is sized from the header; uncompress gives Z_OK only when the whole stream
        // inflates into it, and sets size to the bytes actually produced, which may be fewer than
        // claimed but must still cover the 8 header bytes.
        std::string payload( uncompressSize, '\0' );
        uLongf size = uncompressSize;

        if( uncompress( (Bytef *)payload.data(), &size, (const Bytef *)_pyz.data() + 8, compressSize ) != Z_OK || size < 8 )
        {
            _error = "the compressed payload does not inflate to its size";

            return false;
        }

        std::uint32_t magic = readUnsigned( payload, 0 );
        std::uint32_t expected = (std::uint32_t)PyImport_GetMagicNumber();

        // Only the magic is compared; the zero word after it is not checked.
        if( magic != expected )
        {
            _error = "magic " + std::to_string( magic ) + " is not the interpreter's " + std::to_string( expected ) + ": compiled for another Python";

            return false;
        }

        // Only the bytes actually inflated after the 8-byte header are unmarshalled.
        PyObject * object = PyMarshal_ReadObjectFromString( payload.data() + 8, (Py_ssize_t)size - 8 );

        if( object == nullptr )
        {
            _error = "unreadable marshal data: " + takeError();

            return false;
        }

        // The result is noted before the release, since the object must not be used after
        // Py_DECREF.
        bool code = PyCode_Check( object ) != 0;
        Py_DECREF( object );

        if( code == false )
        {
            _error = "the payload holds no code object";

            return false;
        }

        return true;
    }

    // A failure never stops the run: each adds one line to _errors and the loop moves to the next
    // source. The result is true only when _errors is empty afterwards, so entries already in it
    // on entry also make it false.
    bool compileFolder( const std::string & _source, const std::string & _output, std::vector<std::string> & _written, std::vector<std::string> & _errors )
    {
        std::error_code code;

        // The error_code overloads keep filesystem failures from throwing; a missing folder is
        // reported once.
        if( std::filesystem::is_directory( _source, code ) == false )
        {
            _errors.push_back( _source + ": no such folder" );

            return false;
        }

        std::vector<std::filesystem::path> sources;

        for( const std::filesystem::directory_entry & entry : std::filesystem::recursive_directory_iterator( _source, code ) )
        {
            if( entry.is_regular_file() == true && entry.path().extension() == ".py" )
            {
                // Paths are kept relative to _source, so they can be rebuilt under _output and
                // used as the filename tracebacks name.
                sources.push_back( std::filesystem::relative( entry.path(), _source ) );
            }
        }

        // Sorting makes the compile order, and so the order of _written and _errors, independent
        // of the order the directory is walked in.
        std::sort( sources.begin(), sources.end() );

        for( const std::filesystem::path & relative : sources )
        {
            std::string text;

            if( readFile( std::filesystem::path( _source ) / relative, text ) == false )
            {
                _errors.push_back( relative.generic_string() + ": cannot be read" );

                continue;
            }

            std::string pyz;
            std::string error;

            // generic_string uses '/' on every platform, so the filename stored in each module
            // does not depend on the host's separator.
            if( compileSource( text, relative.generic_string(), pyz, error ) == false )
            {
                _errors.push_back( error );

                continue;
            }

            std::filesystem::path target = std::filesystem::path( _output ) / relative;
            target.replace_extension( ".pyz" );

            // A failure to create the folder is not reported here; it surfaces as the write
            // failure checked below.
            std::filesystem::create_directories( target.parent_path(), code );

            std::ofstream file( target, std::ios::binary | std::ios::trunc );
            file.write( pyz.data(), (std::streamsize)pyz.size() );
            // Closing before testing fail() makes a failed flush count as a write failure too.
            file.close();

            if( file.fail() == true )
            {
                _errors.push_back( target.generic_string() + ": cannot be written" );

                continue;
            }

            std::filesystem::path written = relative;
            written.replace_extension( ".pyz" );

            std::string back;

            // Reads back what reached the disk and checks it as the engine would load it, so a
            // file is listed as written only when it passes.
            if( readFile( target, back ) == false || checkFile( back, error ) == false )
            {
                _errors.push_back( target.generic_string() + ": does not load: " + error );

                continue;
            }

            _written.push_back( written.generic_string() );
        }

        return _errors.empty() == true;
    }
}
