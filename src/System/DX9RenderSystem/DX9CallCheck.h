#pragma once

#include "Host/Direct3D9/Direct3D9.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // Made at a Direct3D call site and used once: any result but 0 is a failure, logged with the
    // call's source position and the DirectX name and description of the result.
    struct DX9CallCheck
    {
        ServiceProviderInterface * serviceProvider;
        const char * file;
        std::uint32_t line;
        const char * call;

        // True when the call failed.
        bool check( HRESULT _result ) const;
    };
}

// DX9_CHECK( m_serviceProvider, "SetRenderState", m_pD3DDevice->SetRenderState( ... ) ): true on failure.
#define DX9_CHECK( ServiceProvider, Call, Expression ) \
    (Tavik::DX9CallCheck{(ServiceProvider), __FILE__, static_cast<std::uint32_t>(__LINE__), (Call)}.check( (Expression) ))
