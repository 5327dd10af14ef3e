/*
 * Declares the in-memory file group. The static files() map and finalizeCount are shared by all
 * instances and outlive them, while each instance holds only its provider, its path and its own
 * pool of input streams.
 */
#pragma once

#include "Interface/File/FileGroupInterface.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Kernel/Stream/MemoryInput.h"

#include <cstdint>
#include <map>
#include <string>

namespace DovalineTest
{
    // A file group over files held in memory, keyed by group path + file path, so that tests
    // can hand the file service and the zip group any bytes without touching the disk. A group
    // whose path is "fail/" refuses to initialize.
    class MemoryFileGroup
        : public Tavik::FileGroupInterface
    {
    public:
        // Maps group path plus file name to the file's bytes; tests insert entries here before the
        // engine opens those files.
        static std::map<std::string, std::string> & files();

        // Lets tests check that the file service finalised its groups.
        static std::uint32_t finalizeCount;

    public:
        bool initialize( Tavik::ServiceProviderInterface * _serviceProvider, const tessel::const_string & _path ) override;
        void finalize() override;

    public:
        const tessel::const_string & getPath() const override;

    public:
        bool existFile( const tessel::const_string & _fileName ) override;
        bool removeFile( const tessel::const_string & _fileName ) override;
        bool moveFile( const tessel::const_string & _oldPath, const tessel::const_string & _newPath ) override;

    public:
        Tavik::InputStreamInterfacePtr createInputFile( const tessel::const_string & _fileName, bool _streaming ) override;
        bool openInputFile( const tessel::const_string & _fileName, const Tavik::InputStreamInterfacePtr & _stream, std::uint32_t _offset, std::uint32_t _size, bool _streaming ) override;

    public:
        Tavik::OutputStreamInterfacePtr createOutputFile() override;
        bool openOutputFile( const tessel::const_string & _fileName, const Tavik::OutputStreamInterfacePtr & _stream ) override;

    public:
        Tavik::FileMappedInterfacePtr createMappedFile() override;
        bool openMappedFile( const tessel::const_string & _fileName, const Tavik::FileMappedInterfacePtr & _stream ) override;

    public:
        bool existDirectory( const tessel::const_string & _folderName ) override;
        bool createDirectory( const tessel::const_string & _folderName ) override;
        bool removeDirectory( const tessel::const_string & _folderName ) override;

    protected:
        // Builds the map key from m_path and _fileName; every file lookup, removal and move goes
        // through it.
        std::string key_( const tessel::const_string & _fileName ) const;

    protected:
        Tavik::ServiceProviderInterface * m_serviceProvider = nullptr;
        // Set in initialize, and prepended to every key.
        tessel::const_string m_path;

        // The pool that createInputFile takes its streams from.
        Tavik::FactoryPoolStore<Tavik::MemoryInput, 8> m_inputs;
    };
}
