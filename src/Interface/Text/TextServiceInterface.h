#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // Texts and fonts, as far as resource packs need them. Each load reads a file from the
    // pak's file group and logs its own failures.
    class TextServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "TextService" )

    public:
        virtual bool loadResource( const tessel::const_string & _locale, const tessel::const_string & _pakName, const tessel::const_string & _path ) = 0;
        virtual bool loadFonts( const tessel::const_string & _locale, const tessel::const_string & _pakName, const tessel::const_string & _path ) = 0;
    };
}
