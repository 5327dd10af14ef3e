#include "Kernel/Log/MessageBoxLogger.h"

#include "Foundation/String.h"

#include "Host/Dialog/MessageBox.h"

namespace Tavik
{
    MessageBoxLogger::MessageBoxLogger( ServiceProviderInterface * _serviceProvider )
        : m_serviceProvider( _serviceProvider )
    {
    }

    MessageBoxLogger::~MessageBoxLogger()
    {
    }

    void MessageBoxLogger::log( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size )
    {
        (void)_level;
        (void)_flag;

        // Bounded by the size: a text passed without its terminating zero is not read past.
        String text( _text, _size );

        MessageBoxA( nullptr, text.c_str(), "Critical Error", MB_OK );
    }

    void MessageBoxLogger::flush()
    {
    }
}
