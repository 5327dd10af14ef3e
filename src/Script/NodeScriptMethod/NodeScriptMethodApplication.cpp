/*
 * Script-facing methods of NodeScriptMethod that reach the application, render, platform, game,
 * text, HTTP, thread and plugin services. Most of them fetch their service on each call through
 * Helper::getService. When it is missing they do nothing or give a neutral answer: false, 0, a
 * zero resolution or viewport, an empty string or None. Python is called back three ways: a font
 * visitor, per-character reports from validateFont, and a download receiver that deletes itself.
 * Around the synchronous callbacks, the callable holds an extra reference for the whole walk. Game
 * parameters are stored as wide text and parsed into numbers on request, and plugin names are
 * limited to bare file names.
 */
#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Script/ScriptCallable/ScriptCallable.h"
#include "Script/ScriptObject/ScriptObject.h"
#include "Script/WStringNumber/WStringNumber.h"

#include "Interface/Platform/ApplicationInterface.h"
#include "Interface/Application/GameServiceInterface.h"
#include "Interface/File/HttpSystemInterface.h"
#include "Interface/Platform/PlatformInterface.h"
#include "Interface/Kernel/PluginServiceInterface.h"
#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Script/ScriptServiceInterface.h"
#include "Interface/Text/TextServiceInterface.h"
#include "Interface/Thread/ThreadServiceInterface.h"

#include "Kernel/Log/LogText.h"
#include "Kernel/Thread/ThreadTask.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Unicode/UnicodeHelper.h"

#include "quillet/pyapi.h"
#include "quillet/type_cast.h"

namespace Tavik
{
    namespace
    {
        // Application lookup shared by the window, resolution and name methods; the result may be
        // null.
        ApplicationInterface * s_application( ServiceProviderInterface * _serviceProvider )
        {
            return Helper::getService<ApplicationInterface>( _serviceProvider );
        }
    }

    namespace
    {
        // One whole code point from its UTF-8 bytes; false for a broken or partial sequence.
        bool s_decodeUtf8( const String & _bytes, std::uint32_t & _code )
        {
            // Because of c_str(), bytes[0] is readable even for an empty string. It is the
            // terminator, so length becomes 1, which differs from size 0, and the call returns
            // false.
            const unsigned char * bytes = reinterpret_cast<const unsigned char *>(_bytes.c_str());
            std::size_t size = _bytes.size();

            unsigned char lead = bytes[0];

            // The lead byte gives the sequence length: below 0x80 one byte, 110xxxxx two, 1110xxxx
            // three, 11110xxx four; any other lead gives 0. The length must equal the whole
            // string, so extra trailing bytes are refused too.
            std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;

            if( length == 0 || length != size )
            {
                return false;
            }

            // The mask keeps the lead's payload bits: 0x7F >> 2 = 0x1F for two bytes, 0x0F for
            // three, 0x07 for four. Example: bytes C3 A9 give 0x03, then (0x03 << 6) | 0x29 =
            // 0xE9.
            std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);

            for( std::size_t index = 1; index != length; ++index )
            {
                // Every later byte must be 10xxxxxx, and only its low six bits are appended.
                if( (bytes[index] & 0xC0) != 0x80 )
                {
                    return false;
                }

                code = (code << 6) | (bytes[index] & 0x3F);
            }

            // Surrogate halves are no characters of their own.
            if( code >= 0xD800 && code <= 0xDFFF )
            {
                return false;
            }

            _code = code;

            return true;
        }
    }

    void NodeScriptMethod::s_quitApplication()
    {
        if( ApplicationInterface * application = s_application( m_serviceProvider ); application != nullptr )
        {
            application->quit();
        }
    }

    void NodeScriptMethod::s_setFullscreenMode( bool _fullscreen )
    {
        if( ApplicationInterface * application = s_application( m_serviceProvider ); application != nullptr )
        {
            application->setFullscreenMode( _fullscreen );
        }
    }

    bool NodeScriptMethod::s_getFullscreenMode()
    {
        ApplicationInterface * application = s_application( m_serviceProvider );

        // False when there is no application, so a missing service reads the same as windowed
        // mode.
        return application != nullptr && application->getFullscreenMode();
    }

    void NodeScriptMethod::s_setFixedContentResolution( bool _fixed )
    {
        if( ApplicationInterface * application = s_application( m_serviceProvider ); application != nullptr )
        {
            application->setFixedContentResolution( _fixed );
        }
    }

    bool NodeScriptMethod::s_getFixedContentResolution()
    {
        ApplicationInterface * application = s_application( m_serviceProvider );

        return application != nullptr && application->getFixedContentResolution();
    }

    void NodeScriptMethod::s_renderOneFrame()
    {
        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );
        GameServiceInterface * gameService = Helper::getService<GameServiceInterface>( m_serviceProvider );

        if( renderService == nullptr || gameService == nullptr )
        {
            return;
        }

        // The order is fixed: open the scene, draw the game, close the scene, then show it.
        // Nothing is drawn when either service is missing.
        renderService->beginScene();
        gameService->render();
        renderService->endScene();
        renderService->swapBuffers();
    }

    void NodeScriptMethod::s_minimizeWindow()
    {
        if( ApplicationInterface * application = s_application( m_serviceProvider ); application != nullptr )
        {
            application->minimizeWindow();
        }
    }

    void NodeScriptMethod::s_setMouseBounded( bool _bounded )
    {
        ApplicationInterface * application = s_application( m_serviceProvider );

        // The setter runs only on a change, so asking twice for the same state does nothing the
        // second time.
        if( application != nullptr && application->getMouseBounded() != _bounded )
        {
            application->setMouseBounded( _bounded );
        }
    }

    bool NodeScriptMethod::s_getMouseBounded()
    {
        ApplicationInterface * application = s_application( m_serviceProvider );

        return application != nullptr && application->getMouseBounded();
    }

    Resolution NodeScriptMethod::s_getCurrentResolution()
    {
        ApplicationInterface * application = s_application( m_serviceProvider );

        return application != nullptr ? application->getCurrentResolution() : Resolution( 0, 0 );
    }

    Resolution NodeScriptMethod::s_getContentResolution()
    {
        ApplicationInterface * application = s_application( m_serviceProvider );

        return application != nullptr ? application->getContentResolution() : Resolution( 0, 0 );
    }

    Viewport NodeScriptMethod::s_getGameViewport()
    {
        ApplicationInterface * application = s_application( m_serviceProvider );

        // Stays all zero when there is no application. The aspect the application also reports is
        // discarded.
        Viewport viewport( 0.f, 0.f, 0.f, 0.f );

        if( application != nullptr )
        {
            float aspect = 0.f;
            application->getGameViewport( aspect, viewport );
        }

        return viewport;
    }

    void NodeScriptMethod::s_enableTextureFiltering( bool _enable )
    {
        // Filtering is always on.
        (void)_enable;
    }

    bool NodeScriptMethod::s_isTextureFilteringEnabled()
    {
        // Always true, matching enableTextureFiltering, which ignores its argument.
        return true;
    }

    tessel::const_string NodeScriptMethod::s_getPlatformName()
    {
        ApplicationInterface * application = s_application( m_serviceProvider );

        return application != nullptr ? application->getPlatformName() : tessel::const_string();
    }

    tessel::const_string NodeScriptMethod::s_getProjectCodename()
    {
        ApplicationInterface * application = s_application( m_serviceProvider );

        return application != nullptr ? application->getProjectCodename() : tessel::const_string();
    }

    bool NodeScriptMethod::s_openUrlInDefaultBrowser( const WString & _url )
    {
        PlatformInterface * platform = Helper::getService<PlatformInterface>( m_serviceProvider );

        // The platform opens web and mail addresses only, never through a command line.
        return platform != nullptr && platform->openUrlInDefaultBrowser( _url );
    }

    void NodeScriptMethod::s_platformEvent( const tessel::const_string & _name, const TMapParams & _params )
    {
        if( PlatformInterface * platform = Helper::getService<PlatformInterface>( m_serviceProvider ); platform != nullptr )
        {
            // The name and parameters go to the platform unchanged; with no platform the event is
            // dropped.
            platform->onEvent( _name, _params );
        }
    }

    void NodeScriptMethod::s_sleep( std::uint32_t _milliseconds )
    {
        ThreadServiceInterface * threadService = Helper::getService<ThreadServiceInterface>( m_serviceProvider );

        if( threadService == nullptr )
        {
            return;
        }

        // Waits through the thread service; without one the call returns at once.
        threadService->sleep( _milliseconds );
    }

    PyObject * NodeScriptMethod::s_getGameParam( const tessel::const_string & _name )
    {
        GameServiceInterface * gameService = Helper::getService<GameServiceInterface>( m_serviceProvider );

        if( gameService == nullptr || gameService->hasParam( _name ) == false )
        {
            // None when the service or the parameter is missing, so scripts can tell absence from
            // an empty value.
            return quillet::ret_none();
        }

        const WString & text = gameService->getParam( _name );

        // The wide text is turned into a Python string with its explicit length.
        return quillet::unicode_from_wchar_size( text.data(), text.size() );
    }

    namespace
    {
        // Shared by the numeric getters. Returns false only when the service or parameter is
        // missing, which they turn into None. A present parameter always gives true, even if its
        // text holds no number.
        template<class T>
        bool s_gameParamNumber( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _name, T & _number )
        {
            GameServiceInterface * gameService = Helper::getService<GameServiceInterface>( _serviceProvider );

            if( gameService == nullptr || gameService->hasParam( _name ) == false )
            {
                return false;
            }

            // A text that starts with no number reads as 0, as the stream leaves it.
            _number = T( 0 );
            readWStringNumber( gameService->getParam( _name ), _number );

            return true;
        }
    }

    PyObject * NodeScriptMethod::s_getGameParamFloat( const tessel::const_string & _name )
    {
        float number;

        if( s_gameParamNumber( m_serviceProvider, _name, number ) == false )
        {
            return quillet::ret_none();
        }

        return quillet::ptr_float( number );
    }

    PyObject * NodeScriptMethod::s_getGameParamInt( const tessel::const_string & _name )
    {
        int number;

        if( s_gameParamNumber( m_serviceProvider, _name, number ) == false )
        {
            return quillet::ret_none();
        }

        return quillet::ptr_int( number );
    }

    PyObject * NodeScriptMethod::s_getGameParamBool( const tessel::const_string & _name )
    {
        int number;

        if( s_gameParamNumber( m_serviceProvider, _name, number ) == false )
        {
            return quillet::ret_none();
        }

        // Parsed as an int: "1" or "-2" give True, "0" gives False, and a text starting with no
        // number reads as 0, so False.
        return quillet::ret_bool( number != 0 );
    }

    bool NodeScriptMethod::s_hasGameParam( const tessel::const_string & _name )
    {
        GameServiceInterface * gameService = Helper::getService<GameServiceInterface>( m_serviceProvider );

        return gameService != nullptr && gameService->hasParam( _name );
    }

    bool NodeScriptMethod::s_existText( const tessel::const_string & _key )
    {
        TextServiceInterface * textService = Helper::getService<TextServiceInterface>( m_serviceProvider );

        // Passes nullptr for the optional result: only presence is asked.
        return textService != nullptr && textService->existText( _key, nullptr );
    }

    namespace
    {
        // Forwards each font the text service visits to a Python callable. It holds both pointers
        // without owning them, so it must not outlive the visitFonts call it is passed to.
        class PyFontVisitor
            : public VisitorTextFontInterface
        {
        public:
            PyFontVisitor( ScriptServiceInterface * _scriptService, PyObject * _callable )
                : m_scriptService( _scriptService )
                , m_callable( _callable )
            {
            }

        public:
            void visit( const TextFontInterfacePtr & _font ) override
            {
                PyObject * name = quillet::ptr( _font->getName() );

                // The callable receives a one-element tuple holding the font name. The local
                // reference is released afterwards, and Py_XDECREF also copes with a null
                // conversion.
                m_scriptService->invokeCallable( scriptobject( m_callable ), "(O)", name );

                Py_XDECREF( name );
            }

        protected:
            ScriptServiceInterface * m_scriptService;
            PyObject * m_callable;
        };
    }

    void NodeScriptMethod::s_visitFonts( PyObject * _callable )
    {
        TextServiceInterface * textService = Helper::getService<TextServiceInterface>( m_serviceProvider );
        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

        if( textService == nullptr || scriptService == nullptr )
        {
            return;
        }

        // The extra reference keeps the callable alive while the Python code run by each visit
        // could drop the script's own reference.
        Py_INCREF( _callable );

        PyFontVisitor visitor( scriptService, _callable );
        textService->visitFonts( &visitor );

        Py_DECREF( _callable );
    }

    bool NodeScriptMethod::s_hasFont( const tessel::const_string & _name )
    {
        TextServiceInterface * textService = Helper::getService<TextServiceInterface>( m_serviceProvider );

        if( textService == nullptr )
        {
            return false;
        }

        TextFontInterfacePtr font;

        // existFont fills font, which is then discarded; only the yes or no answer is used.
        return textService->existFont( _name, font );
    }

    bool NodeScriptMethod::s_validateFont( const tessel::const_string & _font, const String & _text, PyObject * _callable )
    {
        TextServiceInterface * textService = Helper::getService<TextServiceInterface>( m_serviceProvider );
        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( m_serviceProvider );

        TextFontInterfacePtr font;

        // Returns false without calling back when a service or the font is missing, or when the
        // text is not valid UTF-8. Otherwise it returns true after the checks.
        if( textService == nullptr || scriptService == nullptr || textService->existFont( _font, font ) == false )
        {
            return false;
        }

        WString text;

        if( Helper::utf8ToUnicode( m_serviceProvider, _text.c_str(), _text.size(), text ) == false )
        {
            return false;
        }

        Py_INCREF( _callable );

        // Each UTF-16 unit is converted back to UTF-8 on its own and decoded to a code point for
        // hasGlyph. The callable gets (message, code, character): code 0 for a unit that cannot be
        // converted or decoded, and the code point for a missing glyph.
        for( char16_t unit : text )
        {
            PyObject * character = quillet::unicode_from_wchar_size( &unit, 1 );

            String utf8;

            if( Helper::unicodeToUtf8( m_serviceProvider, &unit, 1, utf8 ) == false || utf8.empty() == true )
            {
                scriptService->invokeCallable( scriptobject( _callable ), "(snO)", "invalid utf8 ", (Py_ssize_t)0, character );
            }
            else
            {
                std::uint32_t code = 0;

                if( s_decodeUtf8( utf8, code ) == false )
                {
                    scriptService->invokeCallable( scriptobject( _callable ), "(snO)", "validate utf8 ", (Py_ssize_t)0, character );
                }
                else if( font->hasGlyph( code ) == false )
                {
                    scriptService->invokeCallable( scriptobject( _callable ), "(snO)", "not found glyph ", (Py_ssize_t)code, character );
                }
            }

            // Released on every pass, whether or not the character was reported.
            Py_XDECREF( character );
        }

        Py_DECREF( _callable );

        return true;
    }

    tessel::const_string NodeScriptMethod::s_getDefaultResourceFontName()
    {
        TextServiceInterface * textService = Helper::getService<TextServiceInterface>( m_serviceProvider );

        // Empty string when there is no text service.
        return textService != nullptr ? textService->getDefaultFontName() : tessel::const_string();
    }

    namespace
    {
        // The receiver of one download: tells the callable and goes with its reference.
        class PyHttpDownloadAssetReceiver final
            : public HttpDownloadAssetReceiver
        {
        public:
            explicit PyHttpDownloadAssetReceiver( PyObject * _callable )
                : m_callable( _callable )
            {
            }

            ~PyHttpDownloadAssetReceiver()
            {
            }

        public:
            // Called once per download. The receiver deletes itself after telling the script, so
            // it must be created with new and never touched again after this call.
            void onDownloadAssetComplete( std::uint32_t _id, bool _successful ) override
            {
                m_callable.call( "iO", (int)_id, _successful == true ? Py_True : Py_False );

                delete this;
            }

        protected:
            ScriptCallable m_callable;
        };
    }

    std::uint32_t NodeScriptMethod::s_downloadAsset( const String & _url, const tessel::const_string & _category, const tessel::const_string & _path, PyObject * _callable )
    {
        HttpSystemInterface * httpSystem = Helper::getService<HttpSystemInterface>( m_serviceProvider );

        if( httpSystem == nullptr )
        {
            return 0;
        }

        PyHttpDownloadAssetReceiver * receiver = new PyHttpDownloadAssetReceiver( _callable );

        // The system keeps the file inside its group and never writes over one.
        std::uint32_t id = httpSystem->downloadAsset( _url, _category, _path, receiver );

        // An id of 0 means no download started, so no completion will come and the receiver is
        // freed here. Otherwise it frees itself in onDownloadAssetComplete.
        if( id == 0 )
        {
            delete receiver;
        }

        return id;
    }

    void NodeScriptMethod::s_cancelDownloadAsset( std::uint32_t _id )
    {
        if( HttpSystemInterface * httpSystem = Helper::getService<HttpSystemInterface>( m_serviceProvider ); httpSystem != nullptr )
        {
            // Cancels by the id downloadAsset returned; without the service nothing happens.
            httpSystem->cancelAsset( _id );
        }
    }

    void NodeScriptMethod::s_cancelTask( ThreadTask * _task )
    {
        // A null task is ignored.
        if( _task != nullptr )
        {
            _task->cancel();
        }
    }

    bool NodeScriptMethod::s_joinTask( ThreadTask * _task )
    {
        ThreadServiceInterface * threadService = Helper::getService<ThreadServiceInterface>( m_serviceProvider );

        // False when the thread service is missing or no task is given; nothing is waited for.
        if( threadService == nullptr || _task == nullptr )
        {
            return false;
        }

        // The reference keeps the task for the whole wait.
        ThreadTaskInterfacePtr task( _task );

        return threadService->joinTask( task );
    }

    // Accepts only a single file-name component. It refuses empty, "." and "..", and any name
    // containing '/', '\\', ':' or NUL. Example: "audio" passes, "sub/audio" fails at '/', and
    // "C:audio" fails at ':'.
    bool isBareFileName( const WString & _name )
    {
        if( _name.empty() == true || _name == u"." || _name == u".." )
        {
            return false;
        }

        for( char16_t c : _name )
        {
            if( c == u'/' || c == u'\\' || c == u':' || c == u'\0' )
            {
                return false;
            }
        }

        return true;
    }

    bool NodeScriptMethod::s_loadPlugin( const WString & _name )
    {
        // A name with a folder, a drive or a way up could reach a library the game does not
        // ship; a bare name is looked for beside the program.
        if( isBareFileName( _name ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("Tavik.loadPlugin refused '%s': only a plug-in beside the program is loaded"
                , Helper::logText( _name ).c_str()
                );

            return false;
        }

        PluginServiceInterface * pluginService = Helper::getService<PluginServiceInterface>( m_serviceProvider );

        // True only when the service exists and loadPlugin hands back a non-null plugin.
        return pluginService != nullptr && pluginService->loadPlugin( _name ) != nullptr;
    }
}
