/*
 * Turns an HRESULT into its symbolic name or a one-line description by searching one fixed table.
 * Both public lookups share s_find. For a code that is not in the table, each returns fixed text
 * rather than null. Every string returned is a literal with static storage, so callers may keep
 * the pointer and must not free it.
 */
#include "Host/Direct3D9/Direct3D9.h"

namespace
{
    // One row of the table: a result code, the name printed for it, and its description, all as
    // UTF-16 literals.
    struct ErrorText
    {
        HRESULT result;
        const WCHAR * name;
        const WCHAR * description;
    };

    // The table is searched from the top, so if two rows ever held the same code, only the first
    // would be found. Adding a code means adding a row here; neither lookup needs to change.
    const ErrorText s_errors[] = {
        {D3D_OK, u"S_OK", u"The call succeeded."},
        {S_FALSE, u"S_FALSE", u"The call succeeded with a false answer."},
        {D3DERR_WRONGTEXTUREFORMAT, u"D3DERR_WRONGTEXTUREFORMAT", u"The pixel format of the texture surface is not valid."},
        {D3DERR_UNSUPPORTEDCOLOROPERATION, u"D3DERR_UNSUPPORTEDCOLOROPERATION", u"The device does not support a specified texture-blending operation for color values."},
        {D3DERR_UNSUPPORTEDCOLORARG, u"D3DERR_UNSUPPORTEDCOLORARG", u"The device does not support a specified texture-blending argument for color values."},
        {D3DERR_UNSUPPORTEDALPHAOPERATION, u"D3DERR_UNSUPPORTEDALPHAOPERATION", u"The device does not support a specified texture-blending operation for the alpha channel."},
        {D3DERR_UNSUPPORTEDALPHAARG, u"D3DERR_UNSUPPORTEDALPHAARG", u"The device does not support a specified texture-blending argument for the alpha channel."},
        {D3DERR_TOOMANYOPERATIONS, u"D3DERR_TOOMANYOPERATIONS", u"The application is requesting more texture-filtering operations than the device supports."},
        {D3DERR_UNSUPPORTEDTEXTUREFILTER, u"D3DERR_UNSUPPORTEDTEXTUREFILTER", u"The device does not support the specified texture filter."},
        {D3DERR_DRIVERINTERNALERROR, u"D3DERR_DRIVERINTERNALERROR", u"Internal driver error."},
        {D3DERR_NOTFOUND, u"D3DERR_NOTFOUND", u"The requested item was not found."},
        {D3DERR_MOREDATA, u"D3DERR_MOREDATA", u"There is more data available than the specified buffer size can hold."},
        {D3DERR_DEVICELOST, u"D3DERR_DEVICELOST", u"The device has been lost but cannot be reset at this time."},
        {D3DERR_DEVICENOTRESET, u"D3DERR_DEVICENOTRESET", u"The device has been lost but can be reset at this time."},
        {D3DERR_NOTAVAILABLE, u"D3DERR_NOTAVAILABLE", u"This device does not support the queried technique."},
        {D3DERR_OUTOFVIDEOMEMORY, u"D3DERR_OUTOFVIDEOMEMORY", u"Direct3D does not have enough display memory to perform the operation."},
        {D3DERR_INVALIDDEVICE, u"D3DERR_INVALIDDEVICE", u"The requested device type is not valid."},
        {D3DERR_INVALIDCALL, u"D3DERR_INVALIDCALL", u"The method call is invalid: a parameter may have an invalid value."},
        {D3DERR_WASSTILLDRAWING, u"D3DERR_WASSTILLDRAWING", u"The previous operation on this surface is still in progress."},
        {E_NOTIMPL, u"E_NOTIMPL", u"Not implemented."},
        {E_FAIL, u"E_FAIL", u"An undetermined error occurred."},
        {E_OUTOFMEMORY, u"E_OUTOFMEMORY", u"Direct3D could not allocate sufficient memory to complete the call."},
        {E_INVALIDARG, u"E_INVALIDARG", u"An invalid parameter was passed to the returning function."},
    };

    // Makes a linear scan, which is cheap for a table of this size. It returns a pointer into the
    // static table, or null when no row holds the code.
    const ErrorText * s_find( HRESULT _result )
    {
        for( const ErrorText & error : s_errors )
        {
            if( error.result == _result )
            {
                return &error;
            }
        }

        return nullptr;
    }
}

const WCHAR * DXGetErrorStringW( HRESULT _result )
{
    const ErrorText * error = s_find( _result );

    // For a code outside the table, this answers "Unknown" instead of null, so a caller can print
    // the result without checking it.
    return error != nullptr ? error->name : u"Unknown";
}

const WCHAR * DXGetErrorDescriptionW( HRESULT _result )
{
    const ErrorText * error = s_find( _result );

    // As with the name, an unlisted code gets fixed text, so the result is never null.
    return error != nullptr ? error->description : u"Unknown error code.";
}
