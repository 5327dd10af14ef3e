#include "Support/TestApplication.h"

#include "Support/TestServices.h"

#include <cstdlib>
#include <sstream>

namespace Tavik
{
    // Uses default stream formatting; for example, the point (1.5, 2) gives "1.5:2".
    std::string testPointText( const mt::vec2f & _point )
    {
        std::ostringstream stream;
        stream << _point.x << ":" << _point.y;

        return stream.str();
    }

    namespace
    {
        // The fold expression puts a space before each argument. Bools print as 1 or 0, so
        // s_line("setVSync", true) gives "setVSync 1".
        template<class ... Args>
        std::string s_line( const char * _name, const Args & ... _args )
        {
            std::ostringstream stream;
            stream << _name;
            ((stream << " " << _args), ...);

            return stream.str();
        }
    }

    TestApplication & TestApplication::get()
    {
        // Heap-allocated and never deleted, so the instance is not torn down during static
        // destruction.
        static TestApplication * application = nullptr;

        if( application == nullptr )
        {
            application = new TestApplication();

            // Registration happens only on the call that creates the instance.
            if( TestServices::get().provider()->registerService( "ApplicationService", application ) == false )
            {
                std::abort();
            }
        }

        return *application;
    }

    TestApplication::TestApplication()
        : m_serviceProvider( nullptr )
    {
    }

    void TestApplication::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    ServiceProviderInterface * TestApplication::getServiceProvider() const
    {
        return m_serviceProvider;
    }

    bool TestApplication::initialize( const String & _commandLine )
    {
        this->record_( s_line( "initialize", _commandLine.c_str() ) );

        return true;
    }

    void TestApplication::finalize()
    {
        this->record_( "finalize" );
    }

    void TestApplication::setWindowSettings( const Resolution & _size, std::uint32_t _bits, bool _fullscreen, bool _vsync )
    {
        this->record_( s_line( "setWindowSettings", _size.getWidth(), _size.getHeight(), _bits, _fullscreen, _vsync ) );
    }

    // The four strings are ignored; only the call itself is recorded.
    bool TestApplication::setup( const tessel::const_string &, const tessel::const_string &, const tessel::const_string &, const tessel::const_string & )
    {
        this->record_( "setup" );

        return true;
    }

    bool TestApplication::initGame( const tessel::const_string &, const String & _scriptParameters )
    {
        this->record_( s_line( "initGame", _scriptParameters.c_str() ) );

        return true;
    }

    void TestApplication::finalizeGame()
    {
        this->record_( "finalizeGame" );
    }

    const tessel::const_string & TestApplication::getPlatformName() const
    {
        // Returns the member's default value.
        return m_empty;
    }

    const tessel::const_string & TestApplication::getProjectTitle() const
    {
        return m_empty;
    }

    bool TestApplication::getFullscreenMode() const
    {
        return fullscreen;
    }

    void TestApplication::setFullscreenMode( bool _fullscreen )
    {
        // The call is recorded before the field changes, and the field is what getFullscreenMode
        // reads back.
        this->record_( s_line( "setFullscreenMode", _fullscreen ) );

        fullscreen = _fullscreen;
    }

    void TestApplication::calcWindowResolution( Resolution & _resolution ) const
    {
        // Always 320 x 240, whatever the caller passed in.
        _resolution = Resolution( 320, 240 );
    }

    bool TestApplication::createRenderWindow( HWND )
    {
        this->record_( "createRenderWindow" );

        return true;
    }

    bool TestApplication::getVSync() const
    {
        return vsync;
    }

    void TestApplication::setVSync( bool _vsync )
    {
        this->record_( s_line( "setVSync", _vsync ) );

        vsync = _vsync;
    }

    bool TestApplication::hasWindowMaximizeBox() const
    {
        return maximizeBox;
    }

    bool TestApplication::isFocus() const
    {
        return focus;
    }

    void TestApplication::onFocus( bool _focus, const mt::vec2f & _point )
    {
        // Recorded but not forwarded.
        this->record_( s_line( "onFocus", _focus, testPointText( _point ) ) );
    }

    void TestApplication::turnSound( bool _turn )
    {
        this->record_( s_line( "turnSound", _turn ) );
    }

    bool TestApplication::onClose()
    {
        this->record_( "onClose" );

        return true;
    }

    void TestApplication::onPaint()
    {
        this->record_( "onPaint" );
    }

    bool TestApplication::beginUpdate()
    {
        this->record_( "beginUpdate" );

        return true;
    }

    void TestApplication::tick( float _timing )
    {
        this->record_( s_line( "tick", _timing ) );
    }

    bool TestApplication::render()
    {
        this->record_( "render" );

        return true;
    }

    void TestApplication::flush()
    {
        this->record_( "flush" );
    }

    void TestApplication::endUpdate()
    {
        this->record_( "endUpdate" );
    }

    void TestApplication::onAppMouseEnter( const mt::vec2f & _point )
    {
        this->record_( s_line( "onAppMouseEnter", testPointText( _point ) ) );
    }

    void TestApplication::onAppMouseLeave()
    {
        this->record_( "onAppMouseLeave" );
    }

    bool TestApplication::handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating )
    {
        this->record_( s_line( "handleKeyEvent", _key, _char, _isDown, _repeating, testPointText( _point ) ) );

        // Without a forward target, the event counts as unhandled.
        if( forward != nullptr )
        {
            return forward->handleKeyEvent( _point, _key, _char, _isDown, _repeating );
        }

        return false;
    }

    bool TestApplication::handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        this->record_( s_line( "handleMouseButtonEvent", _touchId, _button, _isDown, testPointText( _point ) ) );

        if( forward != nullptr )
        {
            // forward receives Begin, the event and End in that order, and the result of the
            // middle call is returned.
            forward->handleMouseButtonEventBegin( _touchId, _point, _button, _isDown );
            bool handled = forward->handleMouseButtonEvent( _touchId, _point, _button, _isDown );
            forward->handleMouseButtonEventEnd( _touchId, _point, _button, _isDown );

            return handled;
        }

        return false;
    }

    bool TestApplication::handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy )
    {
        this->record_( s_line( "handleMouseMove", _touchId, testPointText( _point ), _dx, _dy ) );

        if( forward != nullptr )
        {
            return forward->handleMouseMove( _touchId, _point, _dx, _dy );
        }

        return false;
    }

    bool TestApplication::handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel )
    {
        this->record_( s_line( "handleMouseWheel", _touchId, _wheel, testPointText( _point ) ) );

        if( forward != nullptr )
        {
            return forward->handleMouseWheel( _touchId, _point, _wheel );
        }

        return false;
    }

    // Never forwarded; it always reports unhandled.
    bool TestApplication::handleMousePosition( std::uint32_t _touchId, const mt::vec2f & _point )
    {
        this->record_( s_line( "handleMousePosition", _touchId, testPointText( _point ) ) );

        return false;
    }

    std::uint32_t TestApplication::getDebugMask() const
    {
        return debugMask;
    }

    void TestApplication::getGameViewport( float & _aspect, Viewport & _viewport ) const
    {
        // The aspect is width over height, or 0 when the height is not positive; for example, 800
        // x 600 gives about 1.333.
        _aspect = gameViewport.getHeight() > 0.f ? gameViewport.getWidth() / gameViewport.getHeight() : 0.f;
        _viewport = gameViewport;
    }

    const Resolution & TestApplication::getCurrentResolution() const
    {
        return currentResolution;
    }

    const Viewport & TestApplication::getRenderViewport() const
    {
        return renderViewport;
    }

    const Resolution & TestApplication::getContentResolution() const
    {
        return contentResolution;
    }

    void TestApplication::setParticlesEnabled( bool _enabled )
    {
        particlesEnabled = _enabled;
    }

    bool TestApplication::getParticlesEnabled() const
    {
        return particlesEnabled;
    }

    // The parameter map is ignored.
    bool TestApplication::onUserEvent( const tessel::const_string & _event, const TMapParams & )
    {
        this->record_( s_line( "onUserEvent", _event.c_str() ) );

        return true;
    }

    const WString & TestApplication::getCompanyName() const
    {
        return m_emptyWide;
    }

    const WString & TestApplication::getProjectName() const
    {
        return m_emptyWide;
    }

    const tessel::const_string & TestApplication::getProjectCodename() const
    {
        return m_empty;
    }

    std::uint32_t TestApplication::getProjectVersion() const
    {
        return 0;
    }

    void TestApplication::changeWindowResolution( const Resolution & _resolution )
    {
        this->record_( s_line( "changeWindowResolution", _resolution.getWidth(), _resolution.getHeight() ) );
    }

    void TestApplication::setFixedContentResolution( bool _fixed )
    {
        this->record_( s_line( "setFixedContentResolution", _fixed ) );
    }

    bool TestApplication::getFixedContentResolution() const
    {
        return false;
    }

    bool TestApplication::isValidWindowMode() const
    {
        return true;
    }

    void TestApplication::setInputMouseButtonEventBlock( bool _block )
    {
        this->record_( s_line( "setInputMouseButtonEventBlock", _block ) );
    }

    bool TestApplication::getInputMouseButtonEventBlock() const
    {
        return false;
    }

    void TestApplication::setCursorMode( bool _mode )
    {
        this->record_( s_line( "setCursorMode", _mode ) );
    }

    bool TestApplication::getCursorMode() const
    {
        return false;
    }

    void TestApplication::setCursorIcon( const tessel::const_string & _resourceName )
    {
        this->record_( s_line( "setCursorIcon", _resourceName.c_str() ) );
    }

    void TestApplication::minimizeWindow()
    {
        this->record_( "minimizeWindow" );
    }

    void TestApplication::setMouseBounded( bool _bounded )
    {
        this->record_( s_line( "setMouseBounded", _bounded ) );
    }

    bool TestApplication::getMouseBounded() const
    {
        return false;
    }

    void TestApplication::showKeyboard()
    {
        this->record_( "showKeyboard" );
    }

    void TestApplication::hideKeyboard()
    {
        this->record_( "hideKeyboard" );
    }

    void TestApplication::quit()
    {
        this->record_( "quit" );
    }

    std::vector<std::string> TestApplication::take()
    {
        std::vector<std::string> calls;
        // The swap leaves m_calls empty, so the next take sees only later calls.
        calls.swap( m_calls );

        return calls;
    }

    std::vector<std::string> TestApplication::calls( const std::string & _name ) const
    {
        std::vector<std::string> found;
        for( const std::string & line : m_calls )
        {
            // The name must be the whole first word: "tick" matches "tick" and "tick 16" but not
            // "tickle 1".
            if( line.compare( 0, _name.size(), _name ) == 0 && (line.size() == _name.size() || line[_name.size()] == ' ') )
            {
                found.push_back( line );
            }
        }

        return found;
    }

    // A const method that appends, so m_calls must be declared mutable.
    void TestApplication::record_( const std::string & _line ) const
    {
        m_calls.push_back( _line );
    }
}
