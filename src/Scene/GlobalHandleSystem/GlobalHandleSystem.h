/*
 * Declares the global input hub: the handle methods take mouse button, move, wheel and key events,
 * and the add and remove methods register and drop mouse and key handlers by id. Each handler sits
 * in a descriptor with its id and a dead mark, so removal can flag an entry while a dispatch is
 * still walking its list. New mouse handlers go to a separate pending list, which update brings
 * into the live list. Key handlers have no pending list.
 */
#pragma once

#include "Interface/Input/GlobalHandleSystemInterface.h"

#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class ServiceProviderInterface;

    // Handlers may add and remove handlers while an event is dispatched: mouse additions wait
    // for the next update, removals only mark, and a dispatch walks the count taken on entry.
    class GlobalHandleSystem
        : public GlobalHandleSystemInterface
    {
    public:
        explicit GlobalHandleSystem( ServiceProviderInterface * _serviceProvider );
        ~GlobalHandleSystem() override;

        GlobalHandleSystem( const GlobalHandleSystem & ) = delete;
        GlobalHandleSystem & operator = ( const GlobalHandleSystem & ) = delete;

    public:
        bool handleGlobalMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleGlobalMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleGlobalMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleGlobalMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) override;
        bool handleGlobalMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) override;

    public:
        std::uint32_t addGlobalMouseEventable( GlobalMouseHandler * _handler ) override;
        GlobalMouseHandler * removeGlobalMouseEventable( std::uint32_t _id ) override;

        std::uint32_t addGlobalKeyEventable( GlobalKeyHandler * _handler ) override;
        GlobalKeyHandler * removeGlobalKeyEventable( std::uint32_t _id ) override;

        // Takes one id for a handler of either kind.
        bool hasGlobalEventable( std::uint32_t _id ) const override;

        void update() override;
        void clear() override;

    public:
        bool handleGlobalKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating ) override;

    protected:
        // One record per registration; the same layout serves both handler kinds through the two
        // typedefs below.
        template<class THandler>
        struct GlobalHandlerDesc
        {
            std::uint32_t id;
            THandler * handler;
            // Set by removal instead of erasing, so the entries a running dispatch counted on
            // entry stay where they are.
            bool dead;
        };

        typedef GlobalHandlerDesc<GlobalMouseHandler> GlobalMouseHandlerDesc;
        typedef GlobalHandlerDesc<GlobalKeyHandler> GlobalKeyHandlerDesc;

        typedef std::vector<GlobalMouseHandlerDesc, tessel::stl_allocator<GlobalMouseHandlerDesc>> TVectorMouseHandlers;
        typedef std::vector<GlobalKeyHandlerDesc, tessel::stl_allocator<GlobalKeyHandlerDesc>> TVectorKeyHandlers;

    protected:
        ServiceProviderInterface * m_serviceProvider;

        TVectorMouseHandlers m_mouseHandlers;
        // Mouse handlers added since the last update; dispatches do not reach them until update
        // moves them over.
        TVectorMouseHandlers m_mouseHandlersAdd;
        TVectorKeyHandlers m_keyHandlers;

        std::uint32_t m_enumerator;
    };
}
