#pragma once

#include "Host/Direct3D9/Direct3D9.h"
#include "Host/Direct3D9/HostDeviceState.h"

// What tests need beyond Direct3D: our devices never lose themselves, so tests move them into the
// lost and the resettable states, and read back what a device drew.

// The device made last that still lives, or null; no reference is added.
IDirect3DDevice9 * HostDirect3D9GetActiveDevice();

// False for a device that is not one of ours.
bool HostDirect3D9SetDeviceState( IDirect3DDevice9 * _device, HostDirect3D9DeviceState _state );

// The next _count texture creations answer D3DERR_OUTOFVIDEOMEMORY, as a card that is full does.
bool HostDirect3D9FailTextureCreations( IDirect3DDevice9 * _device, UINT _count );

// Reads a rectangle of render target 0, rows from the top, each pixel as an ARGB colour.
HRESULT HostDirect3D9ReadPixels( IDirect3DDevice9 * _device, const RECT & _rect, DWORD * _pixels );

// The swap interval the device's context presents with (0 immediate, 1 vertical sync).
int HostDirect3D9GetSwapInterval( IDirect3DDevice9 * _device );

// Whether render target 0 is drawn straight into the window rather than offscreen and copied.
bool HostDirect3D9DrawsToWindow( IDirect3DDevice9 * _device );

// The depth and stencil bits of the window's own framebuffer; false for a device not ours.
bool HostDirect3D9GetWindowDepthStencilBits( IDirect3DDevice9 * _device, int * _depth, int * _stencil );
