#pragma once

#include "Interface/File/OutputStreamInterface.h"

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // An output stream that creates its file, or empties an existing one.
    class FileOutputStreamInterface
        : public OutputStreamInterface
    {
    public:
        virtual bool open( const tessel::const_string & _folder, const tessel::const_string & _path ) = 0;
    };

    typedef tessel::intrusive_ptr<FileOutputStreamInterface> FileOutputStreamInterfacePtr;
}
