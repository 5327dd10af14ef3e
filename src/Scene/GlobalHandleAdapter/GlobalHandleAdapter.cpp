/*
 * Connects a node to the global input system. The node registers itself with the system reached
 * through the player service, keeping one id for mouse and one for key registration, where 0 means
 * not registered. enableGlobalMouseEvent and enableGlobalKeyEvent record the wish and register or
 * unregister at once only while the node is active. activateGlobalHandle and
 * deactivateGlobalHandle do the same for both flags as the node's activation changes. The handle
 * methods the system calls turn each input into one or two script events raised with the node's
 * eventable and scriptable.
 */
#include "Scene/GlobalHandleAdapter/GlobalHandleAdapter.h"

#include "Interface/Input/GlobalHandleSystemInterface.h"
#include "Interface/Scene/PlayerServiceInterface.h"

#include "Kernel/Eventable/EventId.h"
#include "Kernel/Eventable/EventRaise.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    GlobalHandleSystemInterface * GlobalHandleAdapter::getGlobalHandleSystem_() const
    {
        // Without a player service there is no system. The add and remove helpers then treat that
        // as a failed registration or a failed removal.
        PlayerServiceInterface * playerService = Helper::getService<PlayerServiceInterface>( this->getServiceProvider() );

        if( playerService == nullptr )
        {
            return nullptr;
        }

        return playerService->getGlobalHandleSystem();
    }

    namespace
    {
        // Stores the id the system gives; 0 without a system.
        template<class F>
        bool addHandler( GlobalHandleSystemInterface * _system, std::uint32_t & _id, F _add )
        {
            _id = _system == nullptr ? 0 : _add( _system );

            return _id != 0;
        }

        // The id is cleared whatever the removal answers.
        template<class F>
        bool removeHandler( GlobalHandleSystemInterface * _system, std::uint32_t & _id, F _remove )
        {
            // Nothing registered, nothing to take back.
            if( _id == 0 )
            {
                return true;
            }

            bool removed = _system != nullptr && _remove( _system, _id ) == true;

            _id = 0;

            return removed;
        }
    }

    bool GlobalHandleAdapter::addMouseHandler_()
    {
        // On success the system's new id is kept in m_globalMouseId; on failure the id is 0, which
        // the later removal treats as nothing to remove.
        return addHandler( this->getGlobalHandleSystem_(), m_globalMouseId, [this]( GlobalHandleSystemInterface * _system )
        {
            return _system->addGlobalMouseEventable( this );
        } );
    }

    bool GlobalHandleAdapter::removeMouseHandler_()
    {
        return removeHandler( this->getGlobalHandleSystem_(), m_globalMouseId, []( GlobalHandleSystemInterface * _system, std::uint32_t _id )
        {
            // The system hands back the handler it removed, or null when the id is unknown or
            // already removed, so only a non-null answer counts as removed.
            return _system->removeGlobalMouseEventable( _id ) != nullptr;
        } );
    }

    bool GlobalHandleAdapter::addKeyHandler_()
    {
        return addHandler( this->getGlobalHandleSystem_(), m_globalKeyId, [this]( GlobalHandleSystemInterface * _system )
        {
            return _system->addGlobalKeyEventable( this );
        } );
    }

    bool GlobalHandleAdapter::removeKeyHandler_()
    {
        return removeHandler( this->getGlobalHandleSystem_(), m_globalKeyId, []( GlobalHandleSystemInterface * _system, std::uint32_t _id )
        {
            return _system->removeGlobalKeyEventable( _id ) != nullptr;
        } );
    }

    bool GlobalHandleAdapter::enableGlobalMouseEvent( bool _value )
    {
        // Asking for the current state changes nothing and reports success.
        if( m_globalMouse == _value )
        {
            return true;
        }

        // The flag is stored before registering. It therefore stays set even when registration
        // returns false, and the next activateGlobalHandle tries again.
        m_globalMouse = _value;

        // While inactive only the wish is recorded; activateGlobalHandle registers it later.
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
        // Keys are registered first, so a mouse failure only has a key registration to take back.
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
        // Nothing registered, either because neither flag was set or because deactivation has
        // already run. The system is not even looked up.
        if( m_globalKeyId == 0 && m_globalMouseId == 0 )
        {
            return true;
        }

        // Both removals run before the results are combined. Joining the calls with && would skip
        // the mouse removal after a failed key removal.
        bool keyRemoved = this->removeKeyHandler_();
        bool mouseRemoved = this->removeMouseHandler_();

        return keyRemoved == true && mouseRemoved == true;
    }

    template<class ... Args>
    void GlobalHandleAdapter::raise_( std::int32_t _event, const char * _format, Args ... _args )
    {
        // Forwards the format and arguments unchanged; the helper decides whether a handler exists
        // and calls it.
        Helper::raiseEvent( this->getServiceProvider(), this->getEventable(), this->getScriptable(), _event, _format, _args... );
    }

    bool GlobalHandleAdapter::handleGlobalMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        // The basic button event is always raised. The second form, which also carries the point,
        // is raised only while the global mouse flag is set.
        this->raise_( EVENT_GLOBAL_MOUSE_BUTTON, "(OIIO)", _touchId, _button, _isDown );

        if( m_globalMouse == true )
        {
            this->raise_( EVENT_GLOBAL_MOUSE_BUTTON2, "(OIffIO)", _touchId, _point.x, _point.y, _button, _isDown );
        }

        // Every handler here returns true, whatever the script does.
        return true;
    }

    bool GlobalHandleAdapter::handleGlobalMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        (void)_point;

        // Begin and end events carry no point, so the point argument is dropped.
        this->raise_( EVENT_GLOBAL_MOUSE_BUTTON_BEGIN, "(OIIO)", _touchId, _button, _isDown );

        return true;
    }

    bool GlobalHandleAdapter::handleGlobalMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        (void)_point;

        this->raise_( EVENT_GLOBAL_MOUSE_BUTTON_END, "(OIIO)", _touchId, _button, _isDown );

        return true;
    }

    bool GlobalHandleAdapter::handleGlobalMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy )
    {
        // The point and deltas arrive from the system already in world coordinates.
        this->raise_( EVENT_GLOBAL_MOUSE_MOVE, "(OIffff)", _touchId, _point.x, _point.y, _dx, _dy );

        return true;
    }

    bool GlobalHandleAdapter::handleGlobalMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel )
    {
        this->raise_( EVENT_GLOBAL_MOUSE_WHEEL, "(OIffi)", _touchId, _point.x, _point.y, _wheel );

        return true;
    }

    bool GlobalHandleAdapter::handleGlobalKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating )
    {
        (void)_point;

        // As with buttons, the basic key event always goes out, and the form that also carries the
        // repeat flag goes out only while the global key flag is set.
        this->raise_( EVENT_GLOBAL_KEY, "(OIIO)", _key, _char, _isDown );

        if( m_globalKey == true )
        {
            this->raise_( EVENT_GLOBAL_KEY2, "(OIIOO)", _key, _char, _isDown, _repeating );
        }

        return true;
    }
}
