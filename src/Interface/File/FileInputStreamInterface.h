#pragma once

#include "Interface/File/InputStreamInterface.h"

#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    // An input stream over a file, or over a byte range of one, that a file group hands out.
    class FileInputStreamInterface
        : public InputStreamInterface
    {
    public:
        // A size of 0 means up to the end of the file.
        virtual bool open( const tessel::const_string & _folder, const tessel::const_string & _path, std::uint32_t _offset, std::uint32_t _size ) = 0;
    };

    typedef tessel::intrusive_ptr<FileInputStreamInterface> FileInputStreamInterfacePtr;
}
