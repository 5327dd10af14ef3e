#include "Scene/GlobalHandleAdapter/GlobalHandleAdapter.h"

#include "Interface/GlobalHandleSystemInterface.h"
#include "Interface/PlayerServiceInterface.h"

#include "Foundation/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    GlobalHandleAdapter::GlobalHandleAdapter()
        : m_globalMouse( false )
        , m_globalKey( false )
        , m_globalMouseId( 0 )
        , m_globalKeyId( 0 )
    {
    }

    GlobalHandleAdapter::~GlobalHandleAdapter()
    {
    }

    GlobalHandleSystemInterface * GlobalHandleAdapter::getGlobalHandleSystem_() const
    {
        PlayerServiceInterface * playerService = Helper::getService<PlayerServiceInterface>( this->getServiceProvider() );

        if( playerService == nullptr )
        {
            return nullptr;
        }

        return playerService->getGlobalHandleSystem();
    }

    bool GlobalHandleAdapter::addMouseHandler_()
    {
        GlobalHandleSystemInterface * globalHandleSystem = this->getGlobalHandleSystem_();

        m_globalMouseId = globalHandleSystem == nullptr ? 0 : globalHandleSystem->addGlobalMouseEventable( this );

        return m_globalMouseId != 0;
    }

    bool GlobalHandleAdapter::removeMouseHandler_()
    {
        // Nothing registered, nothing to take back.
        if( m_globalMouseId == 0 )
        {
            return true;
        }

        GlobalHandleSystemInterface * globalHandleSystem = this->getGlobalHandleSystem_();

        bool removed = globalHandleSystem != nullptr && globalHandleSystem->removeGlobalMouseEventable( m_globalMouseId ) != nullptr;

        m_globalMouseId = 0;

        return removed;
    }

    bool GlobalHandleAdapter::addKeyHandler_()
    {
        GlobalHandleSystemInterface * globalHandleSystem = this->getGlobalHandleSystem_();

        m_globalKeyId = globalHandleSystem == nullptr ? 0 : globalHandleSystem->addGlobalKeyEventable( this );

        return m_globalKeyId != 0;
    }

    bool GlobalHandleAdapter::removeKeyHandler_()
    {
        if( m_globalKeyId == 0 )
        {
            return true;
        }

        GlobalHandleSystemInterface * globalHandleSystem = this->getGlobalHandleSystem_();

        bool removed = globalHandleSystem != nullptr && globalHandleSystem->removeGlobalKeyEventable( m_globalKeyId ) != nullptr;

        m_globalKeyId = 0;

        return removed;
    }

    bool GlobalHandleAdapter::enableGlobalMouseEvent( bool _value )
    {
        if( m_globalMouse == _value )
        {
            return true;
        }

        m_globalMouse = _value;

        if( this->isActivate() == false )
        {
            return true;
        }

        if( _value == true )
        {
            return this->addMouseHandler_();
        }

        return this->removeMouseHandler_();
    }

    bool GlobalHandleAdapter::enableGlobalKeyEvent( bool _value )
    {
        if( m_globalKey == _value )
        {
            return true;
        }

        m_globalKey = _value;

        if( this->isActivate() == false )
        {
            return true;
        }

        if( _value == true )
        {
            return this->addKeyHandler_();
        }

        return this->removeKeyHandler_();
    }

    bool GlobalHandleAdapter::activateGlobalHandle()
    {
        if( m_globalKey == true && this->addKeyHandler_() == false )
        {
            return false;
        }

        if( m_globalMouse == true && this->addMouseHandler_() == false )
        {
            // The node does not become active: it must not go on hearing keys.
            this->removeKeyHandler_();

            return false;
        }

        return true;
    }

    bool GlobalHandleAdapter::deactivateGlobalHandle()
    {
        bool keyRemoved = this->removeKeyHandler_();
        bool mouseRemoved = this->removeMouseHandler_();

        return keyRemoved == true && mouseRemoved == true;
    }

    bool GlobalHandleAdapter::handleGlobalMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        (void)_touchId; (void)_point; (void)_button; (void)_isDown;

        return true;
    }

    bool GlobalHandleAdapter::handleGlobalMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        (void)_touchId; (void)_point; (void)_button; (void)_isDown;

        return true;
    }

    bool GlobalHandleAdapter::handleGlobalMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        (void)_touchId; (void)_point; (void)_button; (void)_isDown;

        return true;
    }

    bool GlobalHandleAdapter::handleGlobalMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy )
    {
        (void)_touchId; (void)_point; (void)_dx; (void)_dy;

        return true;
    }

    bool GlobalHandleAdapter::handleGlobalMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel )
    {
        (void)_touchId; (void)_point; (void)_wheel;

        return true;
    }

    bool GlobalHandleAdapter::handleGlobalKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating )
    {
        (void)_point; (void)_key; (void)_char; (void)_isDown; (void)_repeating;

        return true;
    }
}
