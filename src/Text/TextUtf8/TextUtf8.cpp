/*
 * Wraps the utf8 library's validation, search and repair behind the engine's own error enum and
 * string type.
 */
#include "Text/TextUtf8/TextUtf8.h"

#include <utf8.h>

#include <iterator>

namespace Tavik
{
    namespace Helper
    {
        ETextUtf8Error utf8NextCode( const char *& _it, const char * _end, std::uint32_t & _code )
        {
            utf8::uint32_t code = 0;

            utf8::internal::utf_error error = utf8::internal::validate_next( _it, _end, code );

            if( error == utf8::internal::UTF8_OK )
            {
                _code = code;

                return TUE_OK;
            }

            // validate_next may fail without moving _it, so the step past the lead byte is taken
            // here.
            if( _it != _end )
            {
                ++_it;
            }

            while( _it != _end && utf8::internal::is_trail( *_it ) == true )
            {
                ++_it;
            }

            // The cast works because ETextUtf8Error lists its values in the same order as the
            // library's utf_error.
            return static_cast<ETextUtf8Error>(error);
        }

        const char * utf8FindInvalid( const char * _begin, const char * _end )
        {
            return utf8::find_invalid( _begin, _end );
        }

        void utf8Repair( const char * _begin, const char * _end, String & _repaired )
        {
            // back_inserter appends, so the string is emptied first to hold only the repaired
            // text.
            _repaired.clear();

            utf8::replace_invalid( _begin, _end, std::back_inserter( _repaired ) );
        }
    }
}
