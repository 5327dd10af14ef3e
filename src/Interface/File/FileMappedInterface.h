#pragma once

#include "Interface/File/InputStreamInterface.h"

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    // A read-only mapping of a whole file that hands out memory streams over ranges of it. The
    // streams point into the mapping: its owner keeps it until they are gone.
    class FileMappedInterface
        : public FactorablePtr
    {
    public:
        virtual bool open( const tessel::const_string & _folder, const tessel::const_string & _path ) = 0;

        // An empty memory stream, which shows nothing until openFileStream.
        virtual InputStreamInterfacePtr createFileStream() = 0;

        // Points the stream at _size bytes from _offset, and hands out their address.
        virtual bool openFileStream( const InputStreamInterfacePtr & _stream, std::uint32_t _offset, std::uint32_t _size, void ** _memory ) = 0;
    };

    typedef tessel::intrusive_ptr<FileMappedInterface> FileMappedInterfacePtr;
}
