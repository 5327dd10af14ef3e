// A cursor file from a game's folder (.cur): directory, bitmap header, palette, colour and mask
// rows. A cursor that loads is read over its whole image and freed again.

#include "Host/Window/CursorApi.h"
#include "Host/Window/HostCursor.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    std::vector<BYTE> bytes( _data, _data + _size );

    HostCursor * cursor = HostCursor::fromFile( bytes );
    if( cursor == nullptr )
    {
        return 0;
    }

    int width = cursor->getWidth();
    int height = cursor->getHeight();
    if( width <= 0 || height <= 0 || width > 256 || height > 256
        || cursor->getHotSpotX() < 0 || cursor->getHotSpotX() >= width
        || cursor->getHotSpotY() < 0 || cursor->getHotSpotY() >= height )
    {
        std::abort();
    }

    std::uint32_t sum = 0;
    for( int y = 0; y != height; ++y )
    {
        for( int x = 0; x != width; ++x )
        {
            sum += cursor->getPixel( x, y );
        }
    }
    (void)sum;

    if( DestroyCursor( cursor->getHandle() ) == FALSE )
    {
        std::abort();
    }

    return 0;
}
