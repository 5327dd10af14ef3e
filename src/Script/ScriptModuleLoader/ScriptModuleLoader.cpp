/*
 * Holds what one found module carries from lookup to load: its name as a counted reference, the
 * file group and archivator, the NUL-terminated path the finder writes into m_path, and the
 * package flag. setPackagePath is shared by the finder's specs and the code loader's modules to
 * give a package a one-entry path list.
 */
#include "Script/ScriptModuleLoader/ScriptModuleLoader.h"

namespace Tavik
{
    ScriptModuleLoader::ScriptModuleLoader()
        : m_serviceProvider( nullptr )
        , m_moduleName( nullptr )
        , m_pathLength( 0 )
        , m_package( false )
    {
        // Keeps the buffer a valid empty string before any path is set.
        m_path[0] = '\0';
    }

    ScriptModuleLoader::~ScriptModuleLoader()
    {
        Py_CLEAR( m_moduleName );
    }

    void ScriptModuleLoader::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    void ScriptModuleLoader::setModuleName( PyObject * _name )
    {
        // The new name is referenced before the old one is released, so setting the same name
        // again is harmless.
        Py_XINCREF( _name );
        Py_XSETREF( m_moduleName, _name );
    }

    void ScriptModuleLoader::setPackage( bool _package )
    {
        m_package = _package;
    }

    bool ScriptModuleLoader::initialize( const FileGroupInterfacePtr & _fileGroup, const ArchivatorInterfacePtr & _archivator )
    {
        m_fileGroup = _fileGroup;
        m_archivator = _archivator;

        return true;
    }

    void ScriptModuleLoader::setPathLength( std::size_t _length )
    {
        m_pathLength = _length;
        // The caller keeps _length below PATH_CAPACITY; search_ checks this before it fills the
        // buffer.
        m_path[_length] = '\0';
    }

    bool ScriptModuleLoader::setPackagePath( PyObject * _object, const char * _attribute, PyObject * _fullname )
    {
        PyObject * path = Py_BuildValue( "[O]", _fullname );

        if( path == nullptr )
        {
            return false;
        }

        int result = PyObject_SetAttrString( _object, _attribute, path );
        // The attribute holds its own reference to the list.
        Py_DECREF( path );

        return result == 0;
    }
}
