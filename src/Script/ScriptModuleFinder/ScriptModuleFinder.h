#pragma once

#include "Script/ScriptModuleLoader/ScriptModuleLoader.h"

#include "Interface/File/ArchivatorInterface.h"

#include "Foundation/Factory/Factory.h"
#include "Foundation/tessel/const_string.h"

#include "quillet/python.h"

#include <cstddef>
#include <vector>

namespace Tavik
{
    class ServiceProviderInterface;

    // The import hook first on sys.meta_path: finds a module's compiled file (".pyz") in the
    // script folders of the mounted paks and loads it. Modules it does not find go on to the
    // interpreter's own import. Speaks the interpreter's import protocol (find_spec,
    // create_module, exec_module) and keeps the older pair (find_module, load_module) for scripts.
    class ScriptModuleFinder
    {
    public:
        struct PathDesc
        {
            tessel::const_string pak;
            std::vector<tessel::const_string> paths;
        };

    public:
        ScriptModuleFinder();
        ~ScriptModuleFinder();

    public:
        // Takes the "zip" archivator; false without it.
        bool initialize( ServiceProviderInterface * _serviceProvider );
        void finalize();

        // The finder's own script object; sys.meta_path holds its reference.
        void setEmbed( PyObject * _embed );

        // The script folders of a pak, searched after those added before; a pak added twice is
        // searched twice.
        void addModulePath( const tessel::const_string & _pak, const std::vector<tessel::const_string> & _paths );

    public:
        // The finder itself (a new reference) when the module was found, else None.
        PyObject * find_module( PyObject * _fullname, PyObject * _path );
        // The module found by the find_module just before, or null with ImportError set.
        PyObject * load_module( PyObject * _fullname );

        // A module spec whose loader is the finder, or None.
        PyObject * find_spec( PyObject * _fullname, PyObject * _path, PyObject * _target );
        // None: the interpreter makes the module.
        PyObject * create_module( PyObject * _spec );
        // Runs the module's code in the module; None, or null with an error set.
        PyObject * exec_module( PyObject * _module );

    protected:
        // A loader of _fullname's file, or null when no pak holds it.
        ScriptModuleLoaderPtr probe_( PyObject * _fullname );
        bool search_( const char * _relative, std::size_t _length, const ScriptModuleLoaderPtr & _loader );

    protected:
        ServiceProviderInterface * m_serviceProvider;
        PyObject * m_embed;
        ArchivatorInterfacePtr m_archivator;
        std::vector<PathDesc> m_paths;
        FactoryPtr m_factoryScriptModuleLoaderCode;
        std::vector<ScriptModuleLoaderPtr> m_loaders;
        PyObject * m_moduleSpecType;
    };
}
