#pragma once

#include "Interface/FileGroupInterface.h"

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
        static std::map<std::string, std::string> & files();

        static std::uint32_t finalizeCount;

    public:
        bool initialize( Tavik::ServiceProviderInterface * _serviceProvider, const Tavik::ConstString & _path ) override;
        void finalize() override;

    public:
        const Tavik::ConstString & getPath() const override;

    public:
        bool existFile( const Tavik::ConstString & _fileName ) override;
        bool removeFile( const Tavik::ConstString & _fileName ) override;

    public:
        Tavik::InputStreamInterfacePtr createInputFile( const Tavik::ConstString & _fileName, bool _streaming ) override;
        bool openInputFile( const Tavik::ConstString & _fileName, const Tavik::InputStreamInterfacePtr & _stream, std::uint32_t _offset, std::uint32_t _size, bool _streaming ) override;

    public:
        Tavik::OutputStreamInterfacePtr createOutputFile() override;
        bool openOutputFile( const Tavik::ConstString & _fileName, const Tavik::OutputStreamInterfacePtr & _stream ) override;

    public:
        Tavik::FileMappedInterfacePtr createMappedFile() override;
        bool openMappedFile( const Tavik::ConstString & _fileName, const Tavik::FileMappedInterfacePtr & _stream ) override;

    public:
        bool existDirectory( const Tavik::ConstString & _folderName ) override;
        bool createDirectory( const Tavik::ConstString & _folderName ) override;
        bool removeDirectory( const Tavik::ConstString & _folderName ) override;

    protected:
        std::string key_( const Tavik::ConstString & _fileName ) const;

    protected:
        Tavik::ServiceProviderInterface * m_serviceProvider = nullptr;
        Tavik::ConstString m_path;
    };
}
