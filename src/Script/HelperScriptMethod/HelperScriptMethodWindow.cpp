/*
 * Script switches for particles, vertical sync and the cursor, plus the language pack, each passed
 * on to a service looked up from the service provider on every call. When the service is missing,
 * setters do nothing, getters return false or an empty string, and the cursor icon setter still
 * reports true.
 */
#include "Script/HelperScriptMethod/HelperScriptMethod.h"

#include "Interface/Platform/ApplicationInterface.h"
#include "Interface/Application/GameServiceInterface.h"
#include "Interface/Platform/PlatformInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    void HelperScriptMethod::s_setParticlesEnabled( bool _enabled )
    {
        if( ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider ); application != nullptr )
        {
            application->setParticlesEnabled( _enabled );
        }
    }

    void HelperScriptMethod::s_setVSync( bool _vsync )
    {
        if( ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider ); application != nullptr )
        {
            application->setVSync( _vsync );
        }
    }

    bool HelperScriptMethod::s_getVSync()
    {
        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );

        // False both when there is no application and when it reports false; the caller cannot
        // tell the two apart.
        return application != nullptr && application->getVSync();
    }

    void HelperScriptMethod::s_setCursorMode( bool _mode )
    {
        if( ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider ); application != nullptr )
        {
            application->setCursorMode( _mode );
        }
    }

    bool HelperScriptMethod::s_getCursorMode()
    {
        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );

        return application != nullptr && application->getCursorMode();
    }

    bool HelperScriptMethod::s_setCursorIcon( const tessel::const_string & _icon )
    {
        if( ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider ); application != nullptr )
        {
            application->setCursorIcon( _icon );
        }

        return true;
    }

    tessel::const_string HelperScriptMethod::s_getLanguagePack()
    {
        GameServiceInterface * gameService = Helper::getService<GameServiceInterface>( m_serviceProvider );

        if( gameService == nullptr )
        {
            return tessel::const_string();
        }

        return gameService->getLocale();
    }

    void HelperScriptMethod::s_setCursorPosition( const mt::vec2f & _position )
    {
        // Both services are needed: the application for the two resolutions and the platform to
        // move the cursor.
        ApplicationInterface * application = Helper::getService<ApplicationInterface>( m_serviceProvider );
        PlatformInterface * platform = Helper::getService<PlatformInterface>( m_serviceProvider );

        if( application == nullptr || platform == nullptr )
        {
            return;
        }

        const Resolution & content = application->getContentResolution();
        const Resolution & window = application->getCurrentResolution();

        // Without a content size there is no place to map to.
        if( content.getWidth() == 0 || content.getHeight() == 0 )
        {
            return;
        }

        // Dividing first makes the position a fraction of the content size before it is scaled to
        // window pixels: content 1024 × 768, window 2048 × 1536 and position (512, 384) give
        // (1024, 768).
        float x = _position.x / static_cast<float>(content.getWidth()) * static_cast<float>(window.getWidth());
        float y = _position.y / static_cast<float>(content.getHeight()) * static_cast<float>(window.getHeight());

        platform->setCursorPosition( mt::vec2f( x, y ) );
    }
}
