#pragma once

#include "Host/Window/WindowTypes.h"

#include <cstdint>
#include <vector>

struct SDL_Cursor;

// A cursor shape. Its SDL cursor is made when the video driver can make one (the offscreen
// driver cannot); the image of a cursor file is kept either way.
class HostCursor
{
public:
    // One shared cursor per system cursor id (IDC_ARROW and the like); null for other ids.
    static HostCursor * getSystem( std::uintptr_t _id );

    // Null with the last error set when the bytes are no cursor file this stand-in reads.
    static HostCursor * fromFile( const std::vector<BYTE> & _bytes );

    static HostCursor * fromHandle( HCURSOR _cursor );

    // Frees a cursor made from a file (hidden first when it is shown); false for a system
    // cursor, which lives as long as the program.
    static bool destroy( HostCursor * _cursor );

    static HostCursor * getCurrent();
    // Shows the cursor, or hides the cursor for null.
    static void setCurrent( HostCursor * _cursor );

public:
    HCURSOR getHandle();

    int getWidth() const;
    int getHeight() const;
    int getHotSpotX() const;
    int getHotSpotY() const;

    // ARGB, top row first; 0 outside the image.
    std::uint32_t getPixel( int _x, int _y ) const;

private:
    HostCursor( int _width, int _height, int _hotSpotX, int _hotSpotY, std::vector<std::uint32_t> && _pixels );
    ~HostCursor();

    void makeSDLCursor_( int _systemCursor );

private:
    int m_width;
    int m_height;
    int m_hotSpotX;
    int m_hotSpotY;
    std::vector<std::uint32_t> m_pixels;

    SDL_Cursor * m_cursor;
};
