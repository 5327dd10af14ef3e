#pragma once

#include "Interface/Input/GlobalMouseHandler.h"
#include "Interface/Input/GlobalKeyHandler.h"

#include <cstdint>

namespace Tavik
{
    // Fans every input event out to the registered global handlers, before mouse picking. The
    // player owns the one instance and hands it out through getGlobalHandleSystem. Ids count
    // from 1 over mouse and key handlers together and are never reused; 0 means none.
    class GlobalHandleSystemInterface
        : public GlobalMouseHandler
        , public GlobalKeyHandler
    {
    public:
        // A mouse handler hears events from the next update on; not owned.
        virtual std::uint32_t addGlobalMouseEventable( GlobalMouseHandler * _handler ) = 0;
        // The handler the id stood for, or null (logged) when the id is not registered.
        virtual GlobalMouseHandler * removeGlobalMouseEventable( std::uint32_t _id ) = 0;

        // A key handler hears the next key event; not owned.
        virtual std::uint32_t addGlobalKeyEventable( GlobalKeyHandler * _handler ) = 0;
        virtual GlobalKeyHandler * removeGlobalKeyEventable( std::uint32_t _id ) = 0;

        // Whether the id stands for a mouse or key handler not yet removed: a caller that may
        // take out only its own handlers asks before it removes.
        virtual bool hasGlobalEventable( std::uint32_t _id ) const = 0;

        // Once per frame, after the frame's input: applies the additions and removals.
        virtual void update() = 0;
        // Only reports handlers still registered; removes nothing.
        virtual void clear() = 0;
    };
}
