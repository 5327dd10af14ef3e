#include "System/DX9RenderSystem/DX9CallCheck.h"

#include "Foundation/Log/Logger.h"
#include "Host/Text/CodePage.h"

namespace Tavik
{
    namespace
    {
        // The DirectX texts are wide; the log takes them as UTF-8.
        void s_toUtf8( const WCHAR * _text, char * _buffer, int _capacity )
        {
            if( WideCharToMultiByte( CP_UTF8, 0, _text, -1, _buffer, _capacity, nullptr, nullptr ) == 0 )
            {
                _buffer[0] = '\0';
            }
        }
    }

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

        char name[256];
        char description[1024];
        s_toUtf8( DXGetErrorStringW( _result ), name, sizeof( name ) );
        s_toUtf8( DXGetErrorDescriptionW( _result ), description, sizeof( description ) );

        LoggerOperator( logService, LM_ERROR, 0 )("DX9RenderSystem error file %s line %d DX call '%s':\n err string: %s\n err description: %s"
            , file, line, call, name, description );

        return true;
    }
}
