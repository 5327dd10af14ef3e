#pragma once

#include "Interface/File/ArchivatorInterface.h"
#include "Interface/File/FileGroupInterface.h"

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include "quillet/python.h"

#include <cstddef>
#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // What the module finder found for one module name: the pak that holds its file and the
    // file's path there. Lives from the finder's lookup to the load.
    class ScriptModuleLoader
        : public FactorablePtr
    {
    public:
        // Room of a path inside a pak, its NUL included.
        static constexpr std::size_t PATH_CAPACITY = 260;

    public:
        ScriptModuleLoader();
        ~ScriptModuleLoader() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider );

        // Takes a reference to the module's full name.
        void setModuleName( PyObject * _name );
        PyObject * getModuleName() const
        {
            return m_moduleName;
        }

        void setPackage( bool _package );
        bool isPackage() const
        {
            return m_package;
        }

        bool initialize( const FileGroupInterfacePtr & _fileGroup, const ArchivatorInterfacePtr & _archivator );

        // The buffer of the path inside the pak that the finder fills, and its length.
        char * getPathBuffer()
        {
            return m_path;
        }

        std::size_t getPathLength() const
        {
            return m_pathLength;
        }

        void setPathLength( std::size_t _length );

    public:
        // A package's path is its own dotted name: its submodules are asked of the finder again.
        // Sets _attribute of _object to [_fullname]; false with an error set.
        static bool setPackagePath( PyObject * _object, const char * _attribute, PyObject * _fullname );

    public:
        // The module of _fullname loaded and run the old way (the module, a new reference), or
        // null with an error set: ImportError when the file could not be loaded, the module's
        // own error when its code raised.
        virtual PyObject * load_module( PyObject * _fullname ) = 0;

        // Runs the module's code in _module, which the interpreter's import made for it; false
        // with an error set, as for load_module.
        virtual bool exec_module( PyObject * _module ) = 0;

    protected:
        ServiceProviderInterface * m_serviceProvider;
        PyObject * m_moduleName;
        FileGroupInterfacePtr m_fileGroup;
        char m_path[PATH_CAPACITY];
        std::size_t m_pathLength;
        ArchivatorInterfacePtr m_archivator;
        bool m_package;
    };

    typedef tessel::intrusive_ptr<ScriptModuleLoader> ScriptModuleLoaderPtr;
}
