#pragma once

#include "Interface/Codec/ImageCodecInterface.h"

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    class ServiceProviderInterface;

    namespace Helper
    {
        // Checks that an image file of the group exists, opens, and that a decoder of the codec
        // reads its header, whose data info goes to _info. Each failure is one error line
        // "<_owner> <_name> ..." and false. A missing file is no failure, and logs nothing, when
        // _allowMissing is set: _exist then tells the caller.
        bool validImageFile( ServiceProviderInterface * _serviceProvider, const char * _owner, const tessel::const_string & _name
            , const tessel::const_string & _category, const tessel::const_string & _path, const tessel::const_string & _codecType
            , bool _allowMissing, bool * _exist, ImageCodecDataInfo * _info );
    }
}
