#include "System/DX9RenderSystem/DX9CallCheck.h"

#include "Kernel/Log/LogText.h"
#include "Kernel/Log/Logger.h"

namespace Tavik
{
    bool DX9CallCheck::check( HRESULT _result ) const
    {
        if( _result == 0 )
        {
            return false;
        }

        // The texts are looked up only for a message the log wants.
        LogServiceInterface * logService = Helper::getService<LogServiceInterface>( serviceProvider );
        if( logService == nullptr || logService->validMessage( LM_ERROR, 0 ) == false )
        {
            return true;
        }

        // The DirectX texts are wide; the log takes them as UTF-8.
        String name = Helper::logText( DXGetErrorStringW( _result ) );
        String description = Helper::logText( DXGetErrorDescriptionW( _result ) );

        LoggerOperator( logService, LM_ERROR, 0 )("DX9RenderSystem error file %s line %d DX call '%s':\n err string: %s\n err description: %s"
            , file, line, call, name.c_str(), description.c_str() );

        return true;
    }
}
