#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include "Foundation/tessel/const_string.h"

namespace Ledgrin
{
    class Metadata;
}

namespace Tavik
{
    // Reads compiled binary metadata files (data blocks, pak descriptions) from mounted paks into
    // the record the caller constructed. One load at a time.
    class LoaderServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "LoaderService" )

    public:
        virtual bool initialize( const tessel::const_string & _protocol ) = 0;

    public:
        // _exist tells whether the file was found in the pak. True only when the whole file was
        // read into _metadata; on false the record is back at its defaults.
        virtual bool load( const tessel::const_string & _pak, const tessel::const_string & _path, Ledgrin::Metadata * _metadata, bool & _exist ) = 0;
    };
}

SERVICE_EXTERN( LoaderService, Tavik::LoaderServiceInterface )
