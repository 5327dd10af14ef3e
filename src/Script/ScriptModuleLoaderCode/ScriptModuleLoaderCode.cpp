/*
 * Reads a compiled module from its pak and runs it. loadCode_ opens the file the finder found.
 * unmarshal_code_ checks the 8-byte header, inflates the payload into a cache buffer, checks the
 * interpreter's magic and unmarshals one code object. load_module runs that code through the
 * interpreter's module import, setting __path__ first for packages. exec_module runs it in a
 * module the import system already made. Each failure returns null or false with a Python error
 * set, ImportError when nothing was set before.
 */
#include "Script/ScriptModuleLoaderCode/ScriptModuleLoaderCode.h"

#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/Kernel/StringizeServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/Stream/CacheMemoryBuffer.h"
#include "Foundation/tessel/const_string_holder_local.h"

#include "quillet/pyapi.h"

namespace Tavik
{
    namespace
    {
        std::uint32_t readUnsigned( const unsigned char * _bytes )
        {
            // Little-endian: the bytes 0x10 0x00 0x00 0x00 read as 16.
            return (std::uint32_t)_bytes[0] | ((std::uint32_t)_bytes[1] << 8) | ((std::uint32_t)_bytes[2] << 16) | ((std::uint32_t)_bytes[3] << 24);
        }

        const char * nameOf( PyObject * _name )
        {
            // Names that are absent or not str give a blank name for messages. The conversion
            // error is cleared so it cannot stand in for the error raised next.
            const char * text = _name != nullptr ? PyUnicode_AsUTF8( _name ) : nullptr;

            if( text == nullptr )
            {
                PyErr_Clear();

                return "";
            }

            return text;
        }

        void raiseImportError( PyObject * _name )
        {
            // An error set deeper, by the file or marshal calls, is kept rather than replaced by
            // the generic ImportError.
            if( PyErr_Occurred() != nullptr )
            {
                return;
            }

            PyErr_Format( PyExc_ImportError, "invalid load module '%s'", nameOf( _name ) );
        }
    }

    ScriptModuleLoaderCode::ScriptModuleLoaderCode()
    {
    }

    ScriptModuleLoaderCode::~ScriptModuleLoaderCode()
    {
    }

    PyObject * ScriptModuleLoaderCode::loadCode_()
    {
        // The key and the stream go before the local holder they may point at.
        tessel::const_string_holder_local holder;
        tessel::const_string path;
        Helper::getService<StringizeServiceInterface>( m_serviceProvider )->stringizeLocal( m_path, m_pathLength, path, holder );

        // Without a file group the loader was never filled by a successful search, and the load
        // ends in ImportError.
        InputStreamInterfacePtr stream = m_fileGroup != nullptr ? m_fileGroup->createInputFile( path, false ) : nullptr;

        PyObject * code = nullptr;

        if( stream != nullptr && m_fileGroup->openInputFile( path, stream, 0, 0, false ) == true )
        {
            code = ScriptModuleLoaderCode::unmarshal_code_( m_serviceProvider, m_archivator, nameOf( m_moduleName ), stream );
        }

        if( code == nullptr )
        {
            // Every failure above, whether or not it set an error, leaves an error set on return.
            raiseImportError( m_moduleName );
        }

        return code;
    }

    PyObject * ScriptModuleLoaderCode::load_module( PyObject * _fullname )
    {
        PyObject * code = this->loadCode_();

        if( code == nullptr )
        {
            return nullptr;
        }

        // PyImport_AddModuleObject returns a borrowed reference, so module is not released on the
        // error paths.
        PyObject * module = PyImport_AddModuleObject( _fullname );

        if( module == nullptr )
        {
            Py_DECREF( code );

            return nullptr;
        }

        // __path__ is set before the code runs, so imports of submodules made by the package's own
        // code already see it.
        if( m_package == true && ScriptModuleLoader::setPackagePath( module, "__path__", _fullname ) == false )
        {
            Py_DECREF( code );

            return nullptr;
        }

        // Runs the code in the sys.modules entry just added and returns that module as a new
        // reference, or null with the module's error.
        PyObject * result = PyImport_ExecCodeModuleObject( _fullname, code, nullptr, nullptr );
        Py_DECREF( code );

        return result;
    }

    bool ScriptModuleLoaderCode::exec_module( PyObject * _module )
    {
        PyObject * code = this->loadCode_();

        if( code == nullptr )
        {
            return false;
        }

        PyObject * dict = PyModule_GetDict( _module );

        // Only missing keys are filled, so values the import system already put in the module
        // stay. __file__ is taken from the code object's own file name.
        bool prepared = dict != nullptr
            && (PyDict_GetItemString( dict, "__builtins__" ) != nullptr || PyDict_SetItemString( dict, "__builtins__", PyEval_GetBuiltins() ) == 0)
            && (PyDict_GetItemString( dict, "__file__" ) != nullptr || PyDict_SetItemString( dict, "__file__", ((PyCodeObject *)code)->co_filename ) == 0);

        if( prepared == false )
        {
            Py_DECREF( code );

            return false;
        }

        // Globals and locals are the same dict, as for module-level code.
        PyObject * result = PyEval_EvalCode( code, dict, dict );
        Py_DECREF( code );

        if( result == nullptr )
        {
            return false;
        }

        // The value of module code is not used; only success matters.
        Py_DECREF( result );

        return true;
    }

    PyObject * ScriptModuleLoaderCode::unmarshal_code_( ServiceProviderInterface * _serviceProvider, const ArchivatorInterfacePtr & _archivator, const char * _fullname, const InputStreamInterfacePtr & _stream )
    {
        // The size of the whole file. A file of zero bytes has no header to read.
        std::uint32_t streamSize = _stream->size();

        if( streamSize == 0 )
        {
            LOGGER_ERROR( _serviceProvider )("ScriptModuleLoaderCode::unmarshal_code_ %s zero size"
                , _fullname
                );

            return nullptr;
        }

        unsigned char header[8];

        // The sizes must describe a payload that can hold a module, and one the file can hold:
        // nothing is allocated for what a damaged or hostile file merely claims.
        bool sane = _stream->read( header, sizeof( header ) ) == sizeof( header );

        std::uint32_t uncompressSize = sane == true ? readUnsigned( header ) : 0;
        std::uint32_t compressSize = sane == true ? readUnsigned( header + 4 ) : 0;

        // The checks in order: at least 8 bytes for the magic and the unread word; no more than
        // MAX_UNCOMPRESSED_SIZE; a nonzero compressed size within what follows the header; no more
        // output than zlib can make from that input. streamSize - 8 cannot wrap, because a file
        // shorter than the header fails the read first. For example, a compressSize of 100 allows
        // an uncompressSize of up to 100 * 1032 + 64 = 103264.
        sane = sane == true
            && uncompressSize >= 8
            && uncompressSize <= MAX_UNCOMPRESSED_SIZE
            && compressSize != 0
            && compressSize <= streamSize - (std::uint32_t)sizeof( header )
            && (std::uint64_t)uncompressSize <= (std::uint64_t)compressSize * MAX_INFLATE_RATIO + 64;

        if( sane == false || _archivator == nullptr )
        {
            LOGGER_ERROR( _serviceProvider )("ScriptModuleLoaderCode::unmarshal_code_ %s uncompress failed"
                , _fullname
                );

            return nullptr;
        }

        // Allocated only after the checks, at the claimed size, and released when this function
        // returns.
        CacheMemoryBuffer buffer( _serviceProvider, uncompressSize, "unmarshal_code_buffer" );

        unsigned char * memory = static_cast<unsigned char *>(buffer.getMemory());

        std::uint32_t decompressSize = 0;

        ArchiveServiceInterface * archiveService = Helper::getService<ArchiveServiceInterface>( _serviceProvider );

        // Fewer than 8 inflated bytes leave no room for the magic and the skipped word.
        if( memory == nullptr || archiveService == nullptr
            || archiveService->decompress( _archivator, _stream, compressSize, memory, uncompressSize, decompressSize ) == false
            || decompressSize < 8 )
        {
            LOGGER_ERROR( _serviceProvider )("ScriptModuleLoaderCode::unmarshal_code_ %s uncompress failed"
                , _fullname
                );

            return nullptr;
        }

        // The magic is in the first 4 bytes; a file compiled by another interpreter version is
        // refused here.
        std::uint32_t magic = readUnsigned( memory );
        std::uint32_t expected = quillet::marshal_magic_number();

        if( magic != expected )
        {
            LOGGER_ERROR( _serviceProvider )("ScriptModuleLoaderCode::unmarshal_code_ %s invalid magic %u need %u"
                , _fullname
                , magic
                , expected
                );

            return nullptr;
        }

        // Bytes 4 to 7 are skipped; the marshalled object starts at offset 8 and runs to the end
        // of the inflated data.
        PyObject * code = quillet::marshal_get_object( (const char *)memory + 8, decompressSize - 8 );

        if( code == nullptr )
        {
            quillet::check_error();

            LOGGER_ERROR( _serviceProvider )("ScriptModuleLoaderCode::unmarshal_code_ %s invalid marshal get object"
                , _fullname
                );

            return nullptr;
        }

        // A file can unmarshal to any object, but only a code object can be run as a module.
        if( quillet::code_check( code ) == false )
        {
            Py_DECREF( code );

            LOGGER_ERROR( _serviceProvider )("ScriptModuleLoaderCode::unmarshal_code_ %s marshal get object not code"
                , _fullname
                );

            return nullptr;
        }

        return code;
    }
}
