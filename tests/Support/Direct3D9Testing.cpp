/*
 * Gives tests plain function entry points into the test-only members of the host's Direct3D 9
 * device. Each free function first narrows the IDirect3DDevice9 it is given to HostDirect3DDevice9
 * through s_cast. If that fails, it answers a failure value: false, D3DERR_INVALIDCALL or -1.
 * Otherwise it forwards through HostDirect3D9Testing, the only code here that calls those members.
 * No state is kept in this file; every call goes straight to the device.
 */
#include "Support/Direct3D9Testing.h"

#include "Host/Direct3D9/HostDirect3DDevice9.h"

// The one door to the device's test-only members.
class HostDirect3D9Testing
{
public:
    static HostDirect3DDevice9 * getActiveDevice()
    {
        return HostDirect3DDevice9::getActiveDevice();
    }

    static void setDeviceState( HostDirect3DDevice9 * _device, HostDirect3D9DeviceState _state )
    {
        _device->setDeviceState( _state );
    }

    static void setTextureFailures( HostDirect3DDevice9 * _device, UINT _count )
    {
        _device->setTextureFailures( _count );
    }

    static HRESULT readPixels( HostDirect3DDevice9 * _device, const RECT & _rect, DWORD * _pixels )
    {
        return _device->readPixels( _rect, _pixels );
    }

    static int getSwapInterval( HostDirect3DDevice9 * _device )
    {
        return _device->getSwapInterval();
    }

    static bool drawsToWindow( const HostDirect3DDevice9 * _device )
    {
        return _device->drawsToWindow();
    }

    static void getWindowDepthStencilBits( HostDirect3DDevice9 * _device, int * _depth, int * _stencil )
    {
        _device->getWindowDepthStencilBits( _depth, _stencil );
    }
};

namespace
{
    // A device that is not a HostDirect3DDevice9 fails the dynamic_cast and also comes back as
    // null, so callers treat a foreign device and a null one alike.
    HostDirect3DDevice9 * s_cast( IDirect3DDevice9 * _device )
    {
        if( _device == nullptr )
        {
            return nullptr;
        }

        return dynamic_cast<HostDirect3DDevice9 *>(_device);
    }
}

// Nothing is checked or cast here; the device pointer is handed on through its IDirect3DDevice9
// base.
IDirect3DDevice9 * HostDirect3D9GetActiveDevice()
{
    return HostDirect3D9Testing::getActiveDevice();
}

bool HostDirect3D9SetDeviceState( IDirect3DDevice9 * _device, HostDirect3D9DeviceState _state )
{
    HostDirect3DDevice9 * device = s_cast( _device );
    if( device == nullptr )
    {
        return false;
    }

    HostDirect3D9Testing::setDeviceState( device, _state );

    return true;
}

bool HostDirect3D9FailTextureCreations( IDirect3DDevice9 * _device, UINT _count )
{
    HostDirect3DDevice9 * device = s_cast( _device );
    if( device == nullptr )
    {
        return false;
    }

    HostDirect3D9Testing::setTextureFailures( device, _count );

    return true;
}

HRESULT HostDirect3D9ReadPixels( IDirect3DDevice9 * _device, const RECT & _rect, DWORD * _pixels )
{
    HostDirect3DDevice9 * device = s_cast( _device );
    // A null pixel buffer is refused before the device is asked to write into it.
    if( device == nullptr || _pixels == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    return HostDirect3D9Testing::readPixels( device, _rect, _pixels );
}

int HostDirect3D9GetSwapInterval( IDirect3DDevice9 * _device )
{
    HostDirect3DDevice9 * device = s_cast( _device );
    if( device == nullptr )
    {
        // -1 is neither of the swap intervals a device reports (0 or 1), so it marks a device that
        // is not one of ours.
        return -1;
    }

    return HostDirect3D9Testing::getSwapInterval( device );
}

bool HostDirect3D9DrawsToWindow( IDirect3DDevice9 * _device )
{
    HostDirect3DDevice9 * device = s_cast( _device );

    // False both for a foreign device and for one that draws offscreen; a caller cannot tell those
    // two apart.
    return device != nullptr && HostDirect3D9Testing::drawsToWindow( device ) == true;
}

bool HostDirect3D9GetWindowDepthStencilBits( IDirect3DDevice9 * _device, int * _depth, int * _stencil )
{
    HostDirect3DDevice9 * device = s_cast( _device );
    // Both out-pointers must be given; nothing is written through either one when any check fails.
    if( device == nullptr || _depth == nullptr || _stencil == nullptr )
    {
        return false;
    }

    HostDirect3D9Testing::getWindowDepthStencilBits( device, _depth, _stencil );

    return true;
}
