/*
 * Resolves a dotted module name to a ".pyz" file in the registered pak script folders and returns
 * a loader for it. probe_ checks the name, turns its dots into slashes, and tries the module file
 * and then the package's "__init__.pyz" through search_. search_ walks each pak and folder in
 * order and writes the path into the loader. find_module queues the loader in m_loaders for the
 * load_module that follows. find_spec builds a ModuleSpec whose loader is the embedded finder, and
 * exec_module probes the name again before running the code. initialize must succeed before any
 * lookup, since it fetches the archivator and the ModuleSpec class.
 */
#include "Script/ScriptModuleFinder/ScriptModuleFinder.h"
#include "Script/ScriptModuleLoaderCode/ScriptModuleLoaderCode.h"

#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Kernel/StringizeServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"
#include "Foundation/tessel/const_string_holder_local.h"

#include "quillet/pyapi.h"

#include <cstring>

namespace Tavik
{
    namespace
    {
        // Names are bounded by the loader's path room, so a relative path built from a name always
        // fits the stack buffer in probe_.
        constexpr std::size_t NAME_CAPACITY = ScriptModuleLoader::PATH_CAPACITY;

        const char MODULE_EXTENSION[] = ".pyz";
        const char PACKAGE_FILE[] = "/__init__.pyz";

        // A dotted module name as the import statement writes it; a name that could step out of
        // a script folder ("/", "\\", empty parts such as "a..b") names no file of a pak.
        bool isModuleName( const char * _name, std::size_t _length )
        {
            // A leading or trailing dot would give an empty first or last path part.
            if( _length == 0 || _name[0] == '.' || _name[_length - 1] == '.' )
            {
                return false;
            }

            for( std::size_t index = 0; index != _length; ++index )
            {
                char c = _name[index];

                // Slashes, NUL and ':' are refused, so a name maps to exactly one relative path
                // inside a script folder. For example, "os.path" passes and becomes "os/path".
                if( c == '/' || c == '\\' || c == '\0' || c == ':' )
                {
                    return false;
                }

                // index + 1 stays in range: the last character is known not to be '.', so this
                // test never reads past the name.
                if( c == '.' && _name[index + 1] == '.' )
                {
                    return false;
                }
            }

            return true;
        }
    }

    ScriptModuleFinder::ScriptModuleFinder()
        : m_serviceProvider( nullptr )
        , m_embed( nullptr )
        , m_factoryScriptModuleLoaderCode( new FactorableUnique<FactoryPool<ScriptModuleLoaderCode, 8>>() )
        , m_moduleSpecType( nullptr )
    {
    }

    ScriptModuleFinder::~ScriptModuleFinder()
    {
        // Loaders queued by find_module without a following load_module are released here.
        m_loaders.clear();

        // This is the only Python reference the finder owns; m_embed is borrowed.
        Py_CLEAR( m_moduleSpecType );
    }

    bool ScriptModuleFinder::initialize( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;

        ArchiveServiceInterface * archiveService = Helper::getService<ArchiveServiceInterface>( m_serviceProvider );

        if( archiveService == nullptr )
        {
            return false;
        }

        // Every loader gets this archivator for inflating its file. Without a "zip" archivator no
        // module could be read, so initialization fails.
        m_archivator = archiveService->getArchivator( Helper::stringizeString( m_serviceProvider, "zip" ) );

        if( m_archivator == nullptr )
        {
            return false;
        }

        // The import system's own module, loaded with the interpreter: its ModuleSpec is the
        // class importlib.machinery names, without importing importlib and warnings for it.
        PyObject * machinery = PyImport_ImportModule( "_frozen_importlib" );

        if( machinery == nullptr )
        {
            quillet::check_error();

            return false;
        }

        m_moduleSpecType = PyObject_GetAttrString( machinery, "ModuleSpec" );
        // The module is needed only for the attribute; the class stays alive through the reference
        // held in m_moduleSpecType.
        Py_DECREF( machinery );

        if( m_moduleSpecType == nullptr )
        {
            quillet::check_error();

            return false;
        }

        return true;
    }

    void ScriptModuleFinder::finalize()
    {
    }

    void ScriptModuleFinder::setEmbed( PyObject * _embed )
    {
        // Borrowed: the finder takes no reference here, and find_module hands out new ones.
        m_embed = _embed;
    }

    void ScriptModuleFinder::addModulePath( const tessel::const_string & _pak, const std::vector<tessel::const_string> & _paths )
    {
        m_paths.push_back( PathDesc{_pak, _paths} );
    }

    PyObject * ScriptModuleFinder::find_module( PyObject * _fullname, PyObject * _path )
    {
        (void)_path;

        ScriptModuleLoaderPtr loader = this->probe_( _fullname );

        if( loader == nullptr )
        {
            Py_RETURN_NONE;
        }

        // load_module pops from the back, so nested imports pair each find_module with its
        // load_module like a stack. A loader whose load_module never comes stays queued until the
        // finder is destroyed.
        m_loaders.push_back( loader );

        // The import system receives the finder as a new reference.
        Py_INCREF( m_embed );

        return m_embed;
    }

    PyObject * ScriptModuleFinder::load_module( PyObject * _fullname )
    {
        if( m_loaders.empty() == true )
        {
            PyErr_Format( PyExc_ImportError, "ScriptModuleFinder: load_module '%S' without find_module", _fullname );

            return nullptr;
        }

        ScriptModuleLoaderPtr loader = m_loaders.back();
        m_loaders.pop_back();

        // Borrowed from the loader, which stays alive while this function holds it.
        PyObject * name = loader->getModuleName();

        // Pointer identity is checked first, then a str comparison. PyUnicode_Compare can set an
        // error, so that error is cleared before the ImportError is raised.
        if( _fullname != name && (PyUnicode_Check( _fullname ) == 0 || PyUnicode_Compare( _fullname, name ) != 0) )
        {
            PyErr_Clear();
            PyErr_Format( PyExc_ImportError, "ScriptModuleFinder: load_module '%S' not found before", _fullname );

            return nullptr;
        }

        // The loader is popped before its code runs, so imports made by the module's code see the
        // queue as it was before this pair.
        return loader->load_module( name );
    }

    PyObject * ScriptModuleFinder::find_spec( PyObject * _fullname, PyObject * _path, PyObject * _target )
    {
        (void)_path;
        (void)_target;

        ScriptModuleLoaderPtr loader = this->probe_( _fullname );

        if( loader == nullptr )
        {
            Py_RETURN_NONE;
        }

        // ModuleSpec(name, loader, is_package=...). The finder object is the loader, so the
        // interpreter calls its create_module and exec_module.
        PyObject * args = Py_BuildValue( "(OO)", _fullname, m_embed );
        PyObject * kwds = Py_BuildValue( "{sO}", "is_package", loader->isPackage() == true ? Py_True : Py_False );

        // If either build failed, its error is already set and spec stays null.
        PyObject * spec = args != nullptr && kwds != nullptr ? PyObject_Call( m_moduleSpecType, args, kwds ) : nullptr;

        Py_XDECREF( args );
        Py_XDECREF( kwds );

        if( spec == nullptr )
        {
            return nullptr;
        }

        // A package spec gets submodule_search_locations set to [fullname]. For "ui" the list is
        // ["ui"], and the interpreter then asks this finder for "ui.button".
        if( loader->isPackage() == true && ScriptModuleLoader::setPackagePath( spec, "submodule_search_locations", _fullname ) == false )
        {
            Py_DECREF( spec );

            return nullptr;
        }

        return spec;
    }

    PyObject * ScriptModuleFinder::create_module( PyObject * _spec )
    {
        (void)_spec;

        // None asks the interpreter to create a plain module from the spec.
        Py_RETURN_NONE;
    }

    PyObject * ScriptModuleFinder::exec_module( PyObject * _module )
    {
        // A new reference, released on both paths below.
        PyObject * name = PyObject_GetAttrString( _module, "__name__" );

        if( name == nullptr )
        {
            return nullptr;
        }

        // The file is looked up again: the module description the import system holds carries no
        // state of the finder between the two steps, so one asked for and never used leaves
        // nothing behind.
        ScriptModuleLoaderPtr loader = this->probe_( name );

        if( loader == nullptr )
        {
            PyErr_Format( PyExc_ImportError, "ScriptModuleFinder: module '%S' is in no pak", name );
            Py_DECREF( name );

            return nullptr;
        }

        Py_DECREF( name );

        if( loader->exec_module( _module ) == false )
        {
            return nullptr;
        }

        Py_RETURN_NONE;
    }

    ScriptModuleLoaderPtr ScriptModuleFinder::probe_( PyObject * _fullname )
    {
        if( PyUnicode_Check( _fullname ) == 0 )
        {
            return nullptr;
        }

        Py_ssize_t size = 0;
        const char * name = PyUnicode_AsUTF8AndSize( _fullname, &size );

        if( name == nullptr )
        {
            PyErr_Clear();

            return nullptr;
        }

        std::size_t length = (std::size_t)size;

        // Names that are too long are refused before the copy, so the loop below never writes past
        // relative.
        if( length > NAME_CAPACITY || isModuleName( name, length ) == false )
        {
            return nullptr;
        }

        // Room for the longer, package form and its NUL.
        char relative[NAME_CAPACITY + sizeof( PACKAGE_FILE )];

        // Dots become slashes: "a.b" gives "a/b".
        for( std::size_t index = 0; index != length; ++index )
        {
            relative[index] = name[index] == '.' ? '/' : name[index];
        }

        // The loader is made before the file is found because search_ writes the path into its
        // buffer. A loader that finds nothing is dropped when its pointer goes out of scope.
        ScriptModuleLoaderPtr loader = static_cast<ScriptModuleLoader *>(m_factoryScriptModuleLoaderCode->createObject());
        loader->setServiceProvider( m_serviceProvider );
        loader->setModuleName( _fullname );

        // sizeof counts the NUL, hence the -1. For "a/b", 3 + 4 = 7 characters for "a/b.pyz".
        std::size_t moduleLength = length + sizeof( MODULE_EXTENSION ) - 1;

        if( moduleLength > NAME_CAPACITY )
        {
            return nullptr;
        }

        std::memcpy( relative + length, MODULE_EXTENSION, sizeof( MODULE_EXTENSION ) );

        if( this->search_( relative, moduleLength, loader ) == true )
        {
            return loader;
        }

        // Tried only when no pak holds the module file, so a ".pyz" module wins over a package of
        // the same name. For "a/b", 3 + 13 = 16 characters for "a/b/__init__.pyz".
        std::size_t packageLength = length + sizeof( PACKAGE_FILE ) - 1;

        if( packageLength > NAME_CAPACITY )
        {
            return nullptr;
        }

        std::memcpy( relative + length, PACKAGE_FILE, sizeof( PACKAGE_FILE ) );

        if( this->search_( relative, packageLength, loader ) == true )
        {
            // A loader marked as a package gets a search path in find_spec and __path__ in
            // load_module.
            loader->setPackage( true );

            return loader;
        }

        return nullptr;
    }

    bool ScriptModuleFinder::search_( const char * _relative, std::size_t _length, const ScriptModuleLoaderPtr & _loader )
    {
        // Both services are fetched per search. Without either of them no pak is searched, and the
        // lookup finds nothing.
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );
        StringizeServiceInterface * stringizeService = Helper::getService<StringizeServiceInterface>( m_serviceProvider );

        if( fileService == nullptr || stringizeService == nullptr )
        {
            return false;
        }

        // The path is written straight into the loader's buffer, so on success it already holds
        // the found file's path.
        char * buffer = _loader->getPathBuffer();

        // Paks are searched in the order they were added, and each pak's folders in order; the
        // first file that exists wins.
        for( const PathDesc & desc : m_paths )
        {
            FileGroupInterfacePtr group = fileService->getFileGroup( desc.pak );

            // A registered pak that has no file group is skipped.
            if( group == nullptr )
            {
                continue;
            }

            for( const tessel::const_string & prefix : desc.paths )
            {
                std::size_t prefixLength = prefix.size();

                // A path that does not fit is no path of this pak: never a shortened one that
                // names another file.
                if( prefixLength + _length > ScriptModuleLoader::PATH_CAPACITY - 1 )
                {
                    continue;
                }

                // The folder and the relative path are joined as they are, with nothing inserted:
                // "scripts/" and "a/b.pyz" give "scripts/a/b.pyz".
                std::memcpy( buffer, prefix.c_str(), prefixLength );
                std::memcpy( buffer + prefixLength, _relative, _length );
                // This also writes the NUL after the path.
                _loader->setPathLength( prefixLength + _length );

                tessel::const_string_holder_local holder;
                tessel::const_string path;
                // The key may point into holder, so it is used only within this iteration.
                stringizeService->stringizeLocal( buffer, prefixLength + _length, path, holder );

                if( group->existFile( path ) == true )
                {
                    // The loader keeps the file group that holds the file, together with the
                    // archivator.
                    _loader->initialize( group, m_archivator );

                    return true;
                }
            }
        }

        return false;
    }
}
