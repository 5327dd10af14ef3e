#pragma once

#include "Foundation/String.h"
#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // What the player's debug overlay sets on its text field node.
    class TextFieldInterface
    {
    public:
        virtual void setFontName( const tessel::const_string & _fontName ) = 0;
        virtual void setTextID( const tessel::const_string & _key ) = 0;
        virtual void setTextFormatArgs( const TVectorString & _args ) = 0;

    protected:
        // Text fields are nodes, never deleted through this part.
        ~TextFieldInterface() = default;
    };
}
