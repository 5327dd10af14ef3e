/*
 * Holds one library loaded by its wide path: load opens it, getSymbol looks up its exports, and
 * destroy frees the module and deletes the object itself. So each instance must be made with new
 * and ended through destroy, and nothing can be looked up until load succeeds.
 */
#include "Platform/WindowsLayer/DynamicLibrary.h"

#include "Kernel/Log/LogText.h"
#include "Kernel/Log/Logger.h"

#include "Host/Kernel/ErrorHandlingApi.h"
#include "Host/Library/LibraryApi.h"

namespace Tavik
{
    DynamicLibrary::DynamicLibrary( ServiceProviderInterface * _serviceProvider, const WString & _path )
        : m_serviceProvider( _serviceProvider )
        , m_path( _path )
        , m_module( nullptr )
    {
    }

    DynamicLibrary::~DynamicLibrary()
    {
    }

    bool DynamicLibrary::load()
    {
        HMODULE module = ::LoadLibraryW( m_path.c_str() );

        if( module == nullptr )
        {
            // The system's error code is read at once, before the logging call can change it.
            DWORD error = ::GetLastError();

            LOGGER_ERROR( m_serviceProvider )("DynamicLibrary::load %s error code %d"
                , Helper::logText( m_path ).c_str()
                , static_cast<int>(error)
                );

            return false;
        }

        m_module = module;

        return true;
    }

    void DynamicLibrary::destroy()
    {
        if( m_module != nullptr )
        {
            ::FreeLibrary( m_module );
            m_module = nullptr;
        }

        // The object is gone after this line: neither it nor any pointer to it may be used again.
        delete this;
    }

    void * DynamicLibrary::getSymbol( const String & _name )
    {
        if( m_module == nullptr )
        {
            // Before a successful load, or after a failed one, every lookup answers null.
            return nullptr;
        }

        FARPROC procedure = ::GetProcAddress( m_module, _name.c_str() );

        return reinterpret_cast<void *>(procedure);
    }
}
