#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/const_string_holder_none.h"

namespace tessel
{
    const const_string & const_string::none()
    {
        // Made once, under the language's thread-safe initialisation of local statics. The
        // holder is never freed: strings released after this static still reach it.
        static const const_string s_none( new const_string_holder_none() );

        return s_none;
    }
}
