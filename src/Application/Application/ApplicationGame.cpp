/*
 * Creates the game service and feeds it the locale, the resource and language packs from an ini
 * file, and the personality module. It also starts, runs and finalizes the game. setup must come
 * before initGame, because setup is what creates and stores the game in m_game, and initGame and
 * the pack loading both call through m_game. Pack descriptions are read section by section: the
 * GAME_RESOURCES section lists section names, and each named section describes one pack. Text and
 * resource validation only run in development mode, and only a critical resource check can make
 * setup fail.
 */
#include "Application/Application/Application.h"

#include "Interface/Kernel/ConfigServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"
#include "Interface/Text/TextServiceInterface.h"

#include "Kernel/Ini/IniUtil.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <memory>

namespace Tavik
{
    namespace
    {
        // The pack's keys of one section; a key that is missing keeps the default.
        void s_readPackDesc( ServiceProviderInterface * _serviceProvider, const IniUtil::IniStore & _ini, const char * _section, ResourcePackDesc & _desc )
        {
            IniUtil::getIniValue( _ini, _section, "Name", _desc.Name, _serviceProvider );
            IniUtil::getIniValue( _ini, _section, "Type", _desc.Type, _serviceProvider );
            IniUtil::getIniValue( _ini, _section, "Path", _desc.Path, _serviceProvider );
            IniUtil::getIniValue( _ini, _section, "Locale", _desc.Locale, _serviceProvider );
            IniUtil::getIniValue( _ini, _section, "Platform", _desc.Platform, _serviceProvider );
            IniUtil::getIniValue( _ini, _section, "Description", _desc.Description, _serviceProvider );
            // Dev and PreLoad are read through the overload that takes no service provider.
            IniUtil::getIniValue( _ini, _section, "Dev", _desc.Dev );
            IniUtil::getIniValue( _ini, _section, "PreLoad", _desc.PreLoad );
        }
    }

    bool Application::setup( const tessel::const_string & _personalityModule, const tessel::const_string & _locale, const tessel::const_string & _resourceFileGroup, const tessel::const_string & _resourcePath )
    {
        GameServiceInterface * game = nullptr;
        serviceCreateGameService( &game );

        // m_game is stored before registration, so it is set even when registration fails.
        m_game = game;

        if( m_serviceProvider->registerService( "GameService", m_game ) == false )
        {
            LOGGER_INFO( m_serviceProvider )("Application:createGame invalid register game service");

            return false;
        }

        m_game->setDevelopmentMode( m_developmentMode );
        m_game->setPlatformName( m_platformName );

        LOGGER_INFO( m_serviceProvider )("Application:createGame load game resource");

        // The locale is set before any pack is added.
        m_game->setLocale( _locale );

        if( this->loadResourcePacks_( _resourceFileGroup, _resourcePath ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Application::setup Invalid load resourcesPack setting %s:%s"
                , _resourceFileGroup.c_str()
                , _resourcePath.c_str()
                );

            return false;
        }

        if( m_game->loadConfigPaks() == false )
        {
            return false;
        }

        // Text validation and a missing default font are only logged and never stop setup.
        if( m_developmentMode == true && m_textService->validate() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("TextService invalid validate!");
        }

        if( m_textService->getDefaultFontName().size() == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("TextService not setup default font name!");
        }

        // A failed resource validation stops setup only in development mode, with the check
        // enabled and the critical flag set. Otherwise it is only logged.
        if( m_developmentMode == true && m_resourceCheck == true )
        {
            if( m_resourceService->validationResources() == false )
            {
                LOGGER_ERROR( m_serviceProvider )("Resources validation is invalid!!!!!!!!!!!!!");

                if( m_resourceCheckCritical == true )
                {
                    LOGGER_CRITICAL( m_serviceProvider )("Fix Resources");

                    return false;
                }
            }
        }

        // After all checks pass, the result of setup is whether the personality module loads.
        return m_game->loadPersonality( _personalityModule );
    }

    bool Application::loadResourcePacks_( const tessel::const_string & _fileGroup, const tessel::const_string & _path )
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        InputStreamInterfacePtr stream = fileService->openInputFile( _fileGroup, _path, false );

        if( stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Application::loadResourcePacks_ Invalid open resourcesPack setting '%s'"
                , _path.c_str()
                );

            return false;
        }

        // The parsed ini lives on the heap and is freed on every return path.
        std::unique_ptr<IniUtil::IniStore> ini( new IniUtil::IniStore() );

        bool loaded = IniUtil::loadIni( *ini, stream, m_serviceProvider );

        // The file stream is released as soon as parsing ends, before any pack is added.
        stream = nullptr;

        if( loaded == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Application::loadResourcePacks_ Invalid load resource settings '%s'"
                , _path.c_str()
                );

            return false;
        }

        struct PackList
        {
            const char * key;
            const char * message;
            void (GameServiceInterface::*add)( const ResourcePackDesc & );
        };

        // Resource packs are all added before any language pack, because the lists are processed
        // in array order.
        const PackList lists[] = {
            {"ResourcePack", "Application::loadResourcePacks_ %s invalid load resource pack no found section for '%s'", &GameServiceInterface::addResourcePack},
            {"LanguagePack", "Application::loadResourcePacks_ %s invalid load language pack no found section for '%s'", &GameServiceInterface::addLanguagePack}
        };

        for( const PackList & list : lists )
        {
            TVectorString sections;
            // Each value of the key names a section. For example, ResourcePack=Base and
            // ResourcePack=UI under GAME_RESOURCES add the packs described in sections Base and
            // then UI.
            IniUtil::getIniValues( *ini, "GAME_RESOURCES", list.key, sections );

            for( const String & section : sections )
            {
                ResourcePackDesc desc;
                // Type defaults to dir, so a section without a Type key describes a directory
                // pack.
                desc.Type = Helper::stringizeString( m_serviceProvider, "dir" );

                // A missing section aborts the whole load, but packs already handed to the game
                // stay added.
                if( ini->ini.hasSection( section.c_str() ) == false )
                {
                    LOGGER_CRITICAL( m_serviceProvider )(list.message
                        , _path.c_str()
                        , section.c_str()
                        );

                    return false;
                }

                s_readPackDesc( m_serviceProvider, *ini, section.c_str(), desc );

                (m_game->*list.add)( desc );
            }
        }

        return true;
    }

    bool Application::initGame( const tessel::const_string & _accountsPath, const String & _scriptParameters )
    {
        ConfigServiceInterface * configService = Helper::getService<ConfigServiceInterface>( m_serviceProvider );

        TMapParams params;
        // The Params section of the configuration reaches the game as its initial parameters.
        configService->getSection( "Params", params );

        if( m_game->initialize( _accountsPath, m_projectVersion, params, _scriptParameters ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Application::initGame invalid initialize");

            return false;
        }

        // The cursor mode is pushed only after a successful initialize, and the game starts
        // running right after.
        m_game->setCursorMode( m_cursorMode );
        m_game->run();

        return true;
    }

    void Application::finalizeGame()
    {
        // Does nothing when setup never created a game.
        if( m_game != nullptr )
        {
            m_game->finalize();
        }
    }
}
