/*
 * Declares the library loader; its destructor is private, so only destroy() can end an instance.
 */
#pragma once

#include "Interface/Platform/DynamicLibraryInterface.h"

#include "Foundation/String.h"
#include "Host/Types.h"

namespace Tavik
{
    class ServiceProviderInterface;

    class DynamicLibrary final
        : public DynamicLibraryInterface
    {
    public:
        DynamicLibrary( ServiceProviderInterface * _serviceProvider, const WString & _path );

    public:
        bool load() override;
        void destroy() override;
        void * getSymbol( const String & _name ) override;

    private:
        ~DynamicLibrary();

    private:
        ServiceProviderInterface * m_serviceProvider;
        WString m_path;
        /* Null until load succeeds, and again after destroy frees it. */
        HMODULE m_module;
    };
}
