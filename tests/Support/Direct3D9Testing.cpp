#include "Support/Direct3D9Testing.h"

#include "Host/Direct3D9/HostDirect3DDevice9.h"

namespace
{
    HostDirect3DDevice9 * s_cast( IDirect3DDevice9 * _device )
    {
        if( _device == nullptr )
        {
            return nullptr;
        }

        return dynamic_cast<HostDirect3DDevice9 *>(_device);
    }
}

IDirect3DDevice9 * HostDirect3D9GetActiveDevice()
{
    return HostDirect3DDevice9::getActiveDevice();
}

bool HostDirect3D9SetDeviceState( IDirect3DDevice9 * _device, HostDirect3D9DeviceState _state )
{
    HostDirect3DDevice9 * device = s_cast( _device );
    if( device == nullptr )
    {
        return false;
    }

    device->setDeviceState( _state );

    return true;
}

bool HostDirect3D9FailTextureCreations( IDirect3DDevice9 * _device, UINT _count )
{
    HostDirect3DDevice9 * device = s_cast( _device );
    if( device == nullptr )
    {
        return false;
    }

    device->setTextureFailures( _count );

    return true;
}

HRESULT HostDirect3D9ReadPixels( IDirect3DDevice9 * _device, const RECT & _rect, DWORD * _pixels )
{
    HostDirect3DDevice9 * device = s_cast( _device );
    if( device == nullptr || _pixels == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    return device->readPixels( _rect, _pixels );
}

int HostDirect3D9GetSwapInterval( IDirect3DDevice9 * _device )
{
    HostDirect3DDevice9 * device = s_cast( _device );
    if( device == nullptr )
    {
        return -1;
    }

    return device->getSwapInterval();
}

bool HostDirect3D9DrawsToWindow( IDirect3DDevice9 * _device )
{
    HostDirect3DDevice9 * device = s_cast( _device );

    return device != nullptr && device->drawsToWindow() == true;
}
