#pragma once

#include "Host/Direct3D9/Direct3D9.h"

#include <string>

// The Direct3D object: one adapter, the display SDL reports, and devices over OpenGL. What the
// driver offers is learned once, from a hidden window and context made for the purpose.
class HostDirect3D9 final
    : public IDirect3D9
{
public:
    HostDirect3D9();

public:
    bool initialize();

    // The probe keeps the driver library loaded (and its display initialised) until the first
    // device has made its own context, so that start-up loads and starts the driver once.
    static void releaseProbeLibrary();

    bool hasMode( UINT _width, UINT _height ) const;
    UINT getMaxTextureSize() const;

public:
    ULONG AddRef() override;
    ULONG Release() override;

    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier( UINT _adapter, DWORD _flags, D3DADAPTER_IDENTIFIER9 * _identifier ) override;
    UINT GetAdapterModeCount( UINT _adapter, D3DFORMAT _format ) override;
    HRESULT EnumAdapterModes( UINT _adapter, D3DFORMAT _format, UINT _mode, D3DDISPLAYMODE * _displayMode ) override;
    HRESULT GetAdapterDisplayMode( UINT _adapter, D3DDISPLAYMODE * _displayMode ) override;
    HRESULT CheckDeviceFormat( UINT _adapter, D3DDEVTYPE _deviceType, D3DFORMAT _adapterFormat, DWORD _usage, D3DRESOURCETYPE _resourceType, D3DFORMAT _checkFormat ) override;
    HRESULT GetDeviceCaps( UINT _adapter, D3DDEVTYPE _deviceType, D3DCAPS9 * _caps ) override;
    HRESULT CreateDevice( UINT _adapter, D3DDEVTYPE _deviceType, HWND _focusWindow, DWORD _behaviorFlags, D3DPRESENT_PARAMETERS * _parameters, IDirect3DDevice9 ** _device ) override;

private:
    ~HostDirect3D9() override;

    static bool s_isDeviceType( D3DDEVTYPE _deviceType );

private:
    ULONG m_referenceCount;
};
