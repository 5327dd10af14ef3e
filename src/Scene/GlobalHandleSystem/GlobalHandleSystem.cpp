/*
 * Collects the global mouse and key handlers and passes each input event to all of them. A new
 * mouse handler waits in a separate add list until the next update, while a new key handler joins
 * its list at once. A removed handler that has already joined a list is only marked dead, so a
 * dispatch in progress never has an entry erased under it; update later splices in the waiting
 * mouse handlers and sweeps the dead entries out. Mouse and key ids come from one shared counter,
 * and every caller holds on to its id to remove itself.
 */
#include "Scene/GlobalHandleSystem/GlobalHandleSystem.h"

#include "Interface/Scene/PlayerServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <algorithm>

namespace Tavik
{
    namespace
    {
        // Linear search for the first entry with the id; the shared counter keeps ids unique
        // across both lists.
        template<class TVector>
        typename TVector::iterator findHandler( TVector & _handlers, std::uint32_t _id )
        {
            return std::find_if( _handlers.begin(), _handlers.end(), [_id]( const typename TVector::value_type & _desc )
            {
                return _desc.id == _id;
            } );
        }

        // Erase-remove: keeps the order of the live entries and shrinks the vector in one pass.
        template<class TVector>
        void removeDead( TVector & _handlers )
        {
            _handlers.erase( std::remove_if( _handlers.begin(), _handlers.end(), []( const typename TVector::value_type & _desc )
            {
                return _desc.dead;
            } ), _handlers.end() );
        }

        // A handler may register others meanwhile, so the list is read again at every position;
        // only the entries present on entry are called.
        template<class TVector, class F>
        void dispatch( const TVector & _handlers, F _f )
        {
            const typename TVector::size_type count = _handlers.size();

            for( typename TVector::size_type index = 0; index != count; ++index )
            {
                const typename TVector::value_type & desc = _handlers[index];

                // A handler removed earlier in this same dispatch, for example by an earlier
                // handler, is skipped from that point on.
                if( desc.dead == true )
                {
                    continue;
                }

                _f( desc.handler );
            }
        }
    }

    GlobalHandleSystem::GlobalHandleSystem( ServiceProviderInterface * _serviceProvider )
        : m_serviceProvider( _serviceProvider )
        , m_enumerator( 0 )
    {
    }

    GlobalHandleSystem::~GlobalHandleSystem()
    {
    }

    bool GlobalHandleSystem::handleGlobalMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        dispatch( m_mouseHandlers, [&]( GlobalMouseHandler * _handler )
        {
            _handler->handleGlobalMouseButtonEvent( _touchId, _point, _button, _isDown );
        } );

        // Every dispatch returns false, whatever the handlers answer.
        return false;
    }

    bool GlobalHandleSystem::handleGlobalMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        dispatch( m_mouseHandlers, [&]( GlobalMouseHandler * _handler )
        {
            _handler->handleGlobalMouseButtonEventBegin( _touchId, _point, _button, _isDown );
        } );

        return false;
    }

    bool GlobalHandleSystem::handleGlobalMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        dispatch( m_mouseHandlers, [&]( GlobalMouseHandler * _handler )
        {
            _handler->handleGlobalMouseButtonEventEnd( _touchId, _point, _button, _isDown );
        } );

        return false;
    }

    bool GlobalHandleSystem::handleGlobalMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy )
    {
        // Only the move event is converted to world coordinates; the button and wheel events pass
        // the point on as received.
        PlayerServiceInterface * playerService = Helper::getService<PlayerServiceInterface>( m_serviceProvider );

        // Screen coordinates handed on as world ones would place every move wrongly.
        if( playerService == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("GlobalHandleSystem::handleGlobalMouseMove invalid get player service"
                );

            return false;
        }

        mt::vec2f worldPoint;
        playerService->calcGlobalMouseWorldPosition( _point, worldPoint );

        mt::vec2f worldDelta;
        // The delta is converted together with the point it starts at, not on its own.
        playerService->calcGlobalMouseWorldDelta( _point, mt::vec2f( _dx, _dy ), worldDelta );

        dispatch( m_mouseHandlers, [&]( GlobalMouseHandler * _handler )
        {
            _handler->handleGlobalMouseMove( _touchId, worldPoint, worldDelta.x, worldDelta.y );
        } );

        return false;
    }

    bool GlobalHandleSystem::handleGlobalMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel )
    {
        dispatch( m_mouseHandlers, [&]( GlobalMouseHandler * _handler )
        {
            _handler->handleGlobalMouseWheel( _touchId, _point, _wheel );
        } );

        return false;
    }

    bool GlobalHandleSystem::handleGlobalKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating )
    {
        dispatch( m_keyHandlers, [&]( GlobalKeyHandler * _handler )
        {
            _handler->handleGlobalKeyEvent( _point, _key, _char, _isDown, _repeating );
        } );

        return false;
    }

    std::uint32_t GlobalHandleSystem::addGlobalMouseEventable( GlobalMouseHandler * _handler )
    {
        // Pre-increment from 0, so the first id is 1. The adapter relies on 0 meaning no
        // registration.
        std::uint32_t id = ++m_enumerator;

        // Queued rather than added to m_mouseHandlers, so it hears nothing until the next update.
        m_mouseHandlersAdd.push_back( GlobalMouseHandlerDesc{id, _handler, false} );

        return id;
    }

    GlobalMouseHandler * GlobalHandleSystem::removeGlobalMouseEventable( std::uint32_t _id )
    {
        TVectorMouseHandlers::iterator it_add = findHandler( m_mouseHandlersAdd, _id );

        // A handler still waiting is erased outright, since no dispatch can be walking the add
        // list. It is never marked dead.
        if( it_add != m_mouseHandlersAdd.end() )
        {
            GlobalMouseHandler * handler = it_add->handler;

            m_mouseHandlersAdd.erase( it_add );

            return handler;
        }

        TVectorMouseHandlers::iterator it_found = findHandler( m_mouseHandlers, _id );

        // A handler already removed is handed back only once, so that no caller takes it twice.
        if( it_found == m_mouseHandlers.end() || it_found->dead == true )
        {
            LOGGER_ERROR( m_serviceProvider )("GlobalHandleSystem::removeGlobalMouseEventable not found %d"
                , static_cast<std::int32_t>(_id)
                );

            return nullptr;
        }

        // Only marked, not erased: dispatch skips it from now on, and update erases it.
        it_found->dead = true;

        return it_found->handler;
    }

    std::uint32_t GlobalHandleSystem::addGlobalKeyEventable( GlobalKeyHandler * _handler )
    {
        std::uint32_t id = ++m_enumerator;

        // Unlike the mouse handlers, a key handler joins the list that dispatch walks at once, so
        // it can hear the very next key event.
        m_keyHandlers.push_back( GlobalKeyHandlerDesc{id, _handler, false} );

        return id;
    }

    GlobalKeyHandler * GlobalHandleSystem::removeGlobalKeyEventable( std::uint32_t _id )
    {
        TVectorKeyHandlers::iterator it_found = findHandler( m_keyHandlers, _id );

        if( it_found == m_keyHandlers.end() || it_found->dead == true )
        {
            // Key and mouse ids share one count, and an unknown one reads the same for both.
            LOGGER_ERROR( m_serviceProvider )("GlobalHandleSystem::removeGlobalMouseEventable not found %d"
                , static_cast<std::int32_t>(_id)
                );

            return nullptr;
        }

        it_found->dead = true;

        return it_found->handler;
    }

    // True only for an id that is registered and not yet removed, whether it is still waiting or
    // already in a list.
    bool GlobalHandleSystem::hasGlobalEventable( std::uint32_t _id ) const
    {
        auto live = [_id]( const auto & _desc )
        {
            return _desc.id == _id && _desc.dead == false;
        };

        return std::any_of( m_mouseHandlersAdd.begin(), m_mouseHandlersAdd.end(), live )
            || std::any_of( m_mouseHandlers.begin(), m_mouseHandlers.end(), live )
            || std::any_of( m_keyHandlers.begin(), m_keyHandlers.end(), live );
    }

    void GlobalHandleSystem::update()
    {
        // Handlers of a later frame go before those of earlier frames.
        m_mouseHandlers.insert( m_mouseHandlers.begin(), m_mouseHandlersAdd.begin(), m_mouseHandlersAdd.end() );
        m_mouseHandlersAdd.clear();

        removeDead( m_mouseHandlers );
        removeDead( m_keyHandlers );
    }

    void GlobalHandleSystem::clear()
    {
        // Only reports handlers still registered; both lists are left as they are.
        if( m_mouseHandlers.empty() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("GlobalHandleSystem::clear global mouse handlers is not empty"
                );
        }

        if( m_keyHandlers.empty() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("GlobalHandleSystem::clear global key handlers is not empty"
                );
        }
    }
}
