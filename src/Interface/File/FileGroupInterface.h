#pragma once

#include "Interface/File/FileInputStreamInterface.h"
#include "Interface/File/FileMappedInterface.h"
#include "Interface/File/FileOutputStreamInterface.h"

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // One mounted source of files: a folder, or a pak. Paths are relative to the group.
    class FileGroupInterface
        : public FactorablePtr
    {
    public:
        virtual bool initialize( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _folder ) = 0;
        virtual void finalize() = 0;

        virtual const tessel::const_string & getPath() const = 0;

        virtual bool existFile( const tessel::const_string & _path ) = 0;
        virtual bool removeFile( const tessel::const_string & _path ) = 0;
        // Renames a file of the group, replacing a file of the new name; a write that must not
        // leave a half file behind writes a temporary file and moves it over the old one.
        virtual bool moveFile( const tessel::const_string & _oldPath, const tessel::const_string & _newPath ) = 0;

        // Each create hands out a new object that is not open yet, or null when the group has
        // none of that kind; the matching open opens it. Streaming means the file is read bit
        // by bit over a long time. Offset and size pick a byte range; size 0 reaches the end.
        virtual InputStreamInterfacePtr createInputFile( const tessel::const_string & _path, bool _streaming ) = 0;
        virtual bool openInputFile( const tessel::const_string & _path, const InputStreamInterfacePtr & _stream, std::uint32_t _offset, std::uint32_t _size, bool _streaming ) = 0;

        virtual OutputStreamInterfacePtr createOutputFile() = 0;
        virtual bool openOutputFile( const tessel::const_string & _path, const OutputStreamInterfacePtr & _stream ) = 0;

        virtual FileMappedInterfacePtr createMappedFile() = 0;
        virtual bool openMappedFile( const tessel::const_string & _path, const FileMappedInterfacePtr & _stream ) = 0;

        virtual bool existDirectory( const tessel::const_string & _path ) = 0;
        virtual bool createDirectory( const tessel::const_string & _path ) = 0;
        virtual bool removeDirectory( const tessel::const_string & _path ) = 0;
    };

    typedef tessel::intrusive_ptr<FileGroupInterface> FileGroupInterfacePtr;
}
