#pragma once

#include "Foundation/String.h"
#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // What the player's debug overlay sets on its text field node, and movies on their text
    // layers.
    class TextFieldInterface
    {
    public:
        virtual void setFontName( const tessel::const_string & _fontName ) = 0;
        virtual void setTextID( const tessel::const_string & _key ) = 0;
        virtual void setTextFormatArgs( const TVectorString & _args ) = 0;

        // Lines centred on the node's position.
        virtual void setCenterAlign() = 0;
        // The longest a line may be before it breaks.
        virtual void setMaxLen( float _maxLen ) = 0;

    protected:
        // Text fields are nodes, never deleted through this part.
        ~TextFieldInterface() = default;
    };
}
