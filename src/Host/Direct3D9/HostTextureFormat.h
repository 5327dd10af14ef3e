#pragma once

#include "Host/Direct3D9/Direct3D9.h"
#include "Host/Direct3D9/HostGL.h"

// How one Direct3D format is laid out in locked memory and how it goes to OpenGL. Formats that
// OpenGL cannot take as they are (A4L4, G16R16) are converted when a level is unlocked.
class HostTextureFormat
{
public:
    // Null for a format the device does not offer as a texture.
    static const HostTextureFormat * find( D3DFORMAT _format );

    // Formats a back buffer or a render-target texture can have.
    static bool isRenderTargetFormat( D3DFORMAT _format );
    static bool isDisplayFormat( D3DFORMAT _format );

    // Whether the driver decodes S3TC; DXT formats are offered only then. Set once per process.
    static void setCompressionSupported( bool _supported );

public:
    D3DFORMAT format;
    UINT bytesPerUnit;
    bool compressed;
    GLenum internalFormat;
    GLenum uploadFormat;
    GLenum uploadType;
    UINT convertedBytesPerPixel;

public:
    // Bytes of one row of pixels (or of 4-pixel blocks) in locked memory, kept 4-byte aligned.
    UINT getPitch( UINT _width ) const;
    UINT getRows( UINT _height ) const;
    UINT getLevelSize( UINT _width, UINT _height ) const;
    // Offset in locked memory of the pixel (or block) at x, y.
    UINT getOffset( UINT _pitch, UINT _x, UINT _y ) const;

    // Creates level storage on the bound GL_TEXTURE_2D from locked memory of the whole level.
    void defineLevel( GLint _level, UINT _width, UINT _height, const BYTE * _memory ) const;
    // Sends rows [top, bottom) and columns [left, right) of a level to the bound GL_TEXTURE_2D.
    void uploadRect( GLint _level, UINT _width, UINT _height, const RECT & _rect, const BYTE * _memory ) const;
};
