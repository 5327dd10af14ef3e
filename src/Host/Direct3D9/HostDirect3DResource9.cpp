/*
 * Reference counting shared by the device's resources. The outside references together hold one
 * device reference, taken whenever the count leaves zero, while bindings keep the object alive
 * without touching the device. The object is deleted only when both counts reach zero, and the
 * context is made current before its destructor runs.
 */
#include "Host/Direct3D9/HostDirect3DResource9.h"
#include "Host/Direct3D9/HostDirect3DDevice9.h"

HostDirect3DResource9::HostDirect3DResource9( HostDirect3DDevice9 * _device, D3DPOOL _pool )
    : m_device( _device )
    , m_pool( _pool )
    , m_referenceCount( 1 )
    , m_bindCount( 0 )
{
    // The initial outside reference comes with the device reference that it holds.
    m_device->AddRef();
    m_device->onResourceCreated( this );
}

HostDirect3DResource9::~HostDirect3DResource9()
{
    m_device->onResourceDestroyed( this );
}

ULONG HostDirect3DResource9::addReference()
{
    // Coming back from zero, as a still-bound resource can, takes the device reference again.
    if( m_referenceCount++ == 0 )
    {
        m_device->AddRef();
    }

    return m_referenceCount;
}

ULONG HostDirect3DResource9::releaseReference()
{
    // Extra releases return 0 and leave the device alone.
    if( m_referenceCount == 0 )
    {
        return 0;
    }

    ULONG count = --m_referenceCount;
    if( count != 0 )
    {
        return count;
    }

    // The device pointer is copied before a possible deletion. The device reference is dropped
    // whether or not a binding keeps the object alive.
    HostDirect3DDevice9 * device = m_device;
    if( m_bindCount == 0 )
    {
        device->makeCurrent();
        delete this;
    }

    device->Release();

    return 0;
}

void HostDirect3DResource9::bind()
{
    ++m_bindCount;
}

void HostDirect3DResource9::unbind()
{
    if( m_bindCount == 0 )
    {
        return;
    }

    // The device reference was already dropped at the last release, so the final unbind only
    // deletes the object.
    if( --m_bindCount == 0 && m_referenceCount == 0 )
    {
        m_device->makeCurrent();
        delete this;
    }
}

HostDirect3DDevice9 * HostDirect3DResource9::getHostDevice() const
{
    return m_device;
}

ULONG HostDirect3DResource9::getReferenceCount() const
{
    return m_referenceCount;
}

D3DPOOL HostDirect3DResource9::getPool() const
{
    return m_pool;
}

HRESULT HostDirect3DResource9::getDevice( IDirect3DDevice9 ** _device )
{
    if( _device == nullptr )
    {
        return D3DERR_INVALIDCALL;
    }

    m_device->AddRef();
    *_device = m_device;

    return D3D_OK;
}
