#pragma once

#include "Interface/Input/GlobalMouseHandler.h"
#include "Interface/Input/GlobalKeyHandler.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;
    class GlobalHandleSystemInterface;
    class Eventable;
    class Scriptable;

    // The node side of global input: while the node is active and a script has asked for it,
    // the node hears every mouse or key event wherever it happens, as its global script events.
    // The node registers at activation and leaves at deactivation; a flag set while inactive
    // only records the wish.
    class GlobalHandleAdapter
        : public GlobalMouseHandler
        , public GlobalKeyHandler
    {
    public:
        GlobalHandleAdapter() noexcept
            : m_globalMouse( false )
            , m_globalKey( false )
            , m_globalMouseId( 0 )
            , m_globalKeyId( 0 )
        {
        }

        ~GlobalHandleAdapter() override = default;

    public:
        bool enableGlobalMouseEvent( bool _value );
        bool enableGlobalKeyEvent( bool _value );

        bool isGlobalMouseEvent() const
        {
            return m_globalMouse;
        }

        bool isGlobalKeyEvent() const
        {
            return m_globalKey;
        }

    public:
        // Registers what the flags ask for. A failure leaves nothing registered.
        bool activateGlobalHandle();
        // Removes every registration, even after one removal failed; false when any failed.
        bool deactivateGlobalHandle();

    public:
        bool handleGlobalMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleGlobalMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleGlobalMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleGlobalMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) override;
        bool handleGlobalMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) override;

        bool handleGlobalKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating ) override;

    public:
        virtual bool isActivate() const = 0;
        virtual Eventable * getEventable() = 0;
        virtual Scriptable * getScriptable() = 0;
        virtual ServiceProviderInterface * getServiceProvider() const = 0;

    protected:
        GlobalHandleSystemInterface * getGlobalHandleSystem_() const;

        bool addMouseHandler_();
        bool removeMouseHandler_();
        bool addKeyHandler_();
        bool removeKeyHandler_();

        // Raises _event with the node's script object first, when a handler is registered.
        template<class ... Args>
        void raise_( std::int32_t _event, const char * _format, Args ... _args );

    protected:
        bool m_globalMouse;
        bool m_globalKey;

        std::uint32_t m_globalMouseId;
        std::uint32_t m_globalKeyId;
    };
}
