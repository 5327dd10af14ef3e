#include "Scene/MousePickerSystem/MousePickerSystem.h"

#include "Scene/Node/Node.h"

#include "Interface/Input/ArrowInterface.h"
#include "Interface/Input/InputServiceInterface.h"
#include "Interface/Input/MousePickerTrapInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <algorithm>
#include <cstddef>

namespace Tavik
{
    namespace
    {
        // Walks the live entries below _below from the top-most down until _f answers true, and
        // tells whether it did; only the entries whose state _wanted accepts. _f gets each entry
        // with its index. Read by index: a trap callback may set off a walk that rebuilds the list.
        template<class TVector, class W, class F>
        bool walkFromTopAt( const TVector & _entries, W _wanted, F _f, typename TVector::size_type _below )
        {
            for( typename TVector::size_type index = _below; index != 0; --index )
            {
                if( index > _entries.size() )
                {
                    continue;
                }

                const PickerTrapState * state = _entries[index - 1].state;

                if( state->dead == true || _wanted( state ) == false )
                {
                    continue;
                }

                const PickerEntry entry = _entries[index - 1];

                if( _f( entry, index - 1 ) == true )
                {
                    return true;
                }
            }

            return false;
        }

        template<class TVector, class W, class F>
        bool walkFromTop( const TVector & _entries, W _wanted, F _f, typename TVector::size_type _below )
        {
            return walkFromTopAt( _entries, _wanted, [&_f]( const PickerEntry & _entry, typename TVector::size_type )
            {
                return _f( _entry );
            }, _below );
        }

        template<class TVector, class W, class F>
        bool walkFromTop( const TVector & _entries, W _wanted, F _f )
        {
            return walkFromTop( _entries, _wanted, _f, _entries.size() );
        }

        template<class TVector, class F>
        bool walkFromTop( const TVector & _entries, F _f )
        {
            return walkFromTop( _entries, []( const PickerTrapState * )
            {
                return true;
            }, _f );
        }

        // What the world entries of a hover pass are handed: the arrow's click spot through one
        // camera and viewport, and its click mode.
        struct WorldClick
        {
            const RenderCameraInterface * camera;
            const RenderViewportInterface * viewport;
            mt::vec2f point;
            std::int32_t mode;
            bool known;
        };

        // Picks the entries below _index down to _stop, top-most first, until one says the
        // cursor is over it, or a world one is seen through another camera or viewport than
        // _world; tells where it stopped: _stop, or the index plus one of that entry, with
        // _picked telling which of the two it was. The loop of the hover pass for traps known
        // to be alive and not picked, so it keeps nothing else at hand across the calls.
        std::size_t s_pickRun( const PickerEntry * _entries, std::size_t _index, std::size_t _stop, const mt::vec2f & _point, const WorldClick & _world, ArrowInterface * _arrow, bool & _picked )
        {
            for( ; _index != _stop; --_index )
            {
                const PickerEntry & entry = _entries[_index - 1];

                bool picked;

                if( entry.world == false )
                {
                    picked = entry.trap->pick( _point, entry.viewport, entry.camera, _arrow );
                }
                else if( _world.known == true && entry.camera == _world.camera && entry.viewport == _world.viewport )
                {
                    picked = entry.trap->pickWorld( _point, _world.point, _world.mode, entry.viewport, entry.camera, _arrow );
                }
                else
                {
                    break;
                }

                if( picked == true )
                {
                    _picked = true;

                    return _index;
                }
            }

            _picked = false;

            return _index;
        }

        // No index of a list: past the last picked entry.
        constexpr std::size_t s_noIndex = ~std::size_t( 0 );

        bool s_picked( const PickerTrapState * _state )
        {
            return _state->picked;
        }

        // The arrow as one hover walk sees it. Every trap of the walk is tested at one cursor
        // point, nearly always through the same camera and viewport: the arrow converts the
        // point and tells its click mode once, and the answers hold until a handler runs,
        // which may move a camera or change the arrow.
        class WalkArrow
            : public ArrowInterface
        {
        public:
            explicit WalkArrow( ArrowInterface * _arrow )
                : m_arrow( _arrow )
                , m_camera( nullptr )
                , m_viewport( nullptr )
                , m_point( 0.f, 0.f )
                , m_world( 0.f, 0.f )
                , m_known( false )
                , m_clickMode( 0 )
                , m_clickModeKnown( false )
            {
            }

            // After a handler: the arrow it left to the picker, nothing known.
            void reset( ArrowInterface * _arrow )
            {
                m_arrow = _arrow;
                m_known = false;
                m_clickModeKnown = false;
            }

        public:
            // The arrow's click mode, asked once.
            std::int32_t clickMode() const
            {
                if( m_clickModeKnown == false )
                {
                    this->readClickMode_();
                }

                return m_clickMode;
            }

            // The arrow's click spot in the world, converted again only for another point,
            // camera or viewport.
            const mt::vec2f & worldClick( const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, const mt::vec2f & _screenPoint ) const
            {
                if( m_known == false || _camera != m_camera || _viewport != m_viewport || _screenPoint.x != m_point.x || _screenPoint.y != m_point.y )
                {
                    this->convert_( _camera, _viewport, _screenPoint );
                }

                return m_world;
            }

        public:
            std::int32_t getClickMode() const override
            {
                return this->clickMode();
            }

            float getRadius() const override
            {
                return m_arrow->getRadius();
            }

            const Polygon & getPolygon() const override
            {
                return m_arrow->getPolygon();
            }

            void screenToWorldClick( const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, const mt::vec2f & _screenPoint, mt::vec2f & _worldPoint ) const override
            {
                _worldPoint = this->worldClick( _camera, _viewport, _screenPoint );
            }

            void screenToWorldDelta( const RenderCameraInterface * _camera, const mt::vec2f & _screenPoint, const mt::vec2f & _screenDelta, mt::vec2f & _worldDelta ) const override
            {
                m_arrow->screenToWorldDelta( _camera, _screenPoint, _screenDelta, _worldDelta );
            }

            void onAppMouseLeave() override
            {
                m_arrow->onAppMouseLeave();
            }

            void onAppMouseEnter() override
            {
                m_arrow->onAppMouseEnter();
            }

        protected:
            // Out of line, so that the answer kept costs every trap of the walk no more than a
            // few compares.
            [[gnu::noinline]] void convert_( const RenderCameraInterface * _camera, const RenderViewportInterface * _viewport, const mt::vec2f & _screenPoint ) const
            {
                m_arrow->screenToWorldClick( _camera, _viewport, _screenPoint, m_world );

                m_camera = _camera;
                m_viewport = _viewport;
                m_point = _screenPoint;
                m_known = true;
            }

            [[gnu::noinline]] void readClickMode_() const
            {
                m_clickMode = m_arrow->getClickMode();
                m_clickModeKnown = true;
            }

        protected:
            ArrowInterface * m_arrow;

            mutable const RenderCameraInterface * m_camera;
            mutable const RenderViewportInterface * m_viewport;
            mutable mt::vec2f m_point;
            mutable mt::vec2f m_world;
            mutable bool m_known;

            mutable std::int32_t m_clickMode;
            mutable bool m_clickModeKnown;
        };
    }

    MousePickerSystem::MousePickerSystem( ServiceProviderInterface * _serviceProvider )
        : m_serviceProvider( _serviceProvider )
        , m_enumerator( 0 )
        , m_block( false )
        , m_handleValue( true )
        , m_arrow( nullptr )
        , m_scene( nullptr )
        , m_renderViewport( nullptr )
        , m_renderCamera( nullptr )
        , m_stateBlockUsed( 0 )
        , m_trapCount( 0 )
        , m_revision( 0 )
        , m_collectedRevision( 0 )
        , m_collectedTreeRevision( 0 )
        , m_collectedGeneration( 0 )
        , m_entriesGeneration( 0 )
        , m_pass( 1 )
        , m_pickedPass( 0 )
        , m_pickedWholePass( 0 )
    {
    }

    MousePickerSystem::~MousePickerSystem()
    {
    }

    void MousePickerSystem::setBlock( bool _value )
    {
        m_block = _value;
    }

    void MousePickerSystem::setHandleValue( bool _value )
    {
        m_handleValue = _value;
    }

    void MousePickerSystem::setArrow( ArrowInterface * _arrow )
    {
        m_arrow = _arrow;
    }

    void MousePickerSystem::setScene( Node * _scene )
    {
        m_scene = _scene;

        ++m_revision;
    }

    void MousePickerSystem::setRenderViewport( const RenderViewportInterface * _viewport )
    {
        m_renderViewport = _viewport;

        ++m_revision;
    }

    void MousePickerSystem::setRenderCamera( const RenderCameraInterface * _camera )
    {
        m_renderCamera = _camera;

        ++m_revision;
    }

    void MousePickerSystem::update()
    {
        TListPickerTrapState::iterator kept = m_traps.begin();

        for( PickerTrapState * state : m_traps )
        {
            if( state->dead == true )
            {
                m_freeStates.push_back( state );

                continue;
            }

            *kept++ = state;
        }

        if( kept != m_traps.end() )
        {
            // The kept entries may point at the states freed here.
            m_traps.erase( kept, m_traps.end() );

            m_collected.clear();
            m_entries.clear();

            ++m_revision;
            ++m_pass;
            ++m_collectedGeneration;
        }

        m_trapCount = static_cast<std::uint32_t>(m_traps.size());
    }

    void MousePickerSystem::clear()
    {
        this->update();
    }

    PickerTrapState * MousePickerSystem::regTrap( MousePickerTrapInterface * _trap )
    {
        ++m_enumerator;

        PickerTrapState * state = this->makeState_();
        *state = PickerTrapState{_trap, m_enumerator, false, false, false, _trap->isPickWorld()};

        m_traps.push_back( state );

        ++m_trapCount;

        ++m_revision;

        return state;
    }

    PickerTrapState * MousePickerSystem::makeState_()
    {
        if( m_freeStates.empty() == false )
        {
            PickerTrapState * state = m_freeStates.back();
            m_freeStates.pop_back();

            return state;
        }

        if( m_stateBlocks.empty() == true || m_stateBlockUsed == s_stateBlockSize )
        {
            m_stateBlocks.emplace_back( new PickerTrapState[s_stateBlockSize]() );
            m_stateBlockUsed = 0;
        }

        return &m_stateBlocks.back()[m_stateBlockUsed++];
    }

    void MousePickerSystem::unregTrap( PickerTrapState * _state )
    {
        // Found by address, so a state that was already freed is never read.
        for( PickerTrapState * held : m_traps )
        {
            PickerTrapState & state = *held;

            if( &state != _state )
            {
                continue;
            }

            state.dead = true;

            ++m_revision;
            ++m_pass;

            if( state.picked == true )
            {
                state.picked = false;

                state.trap->onHandleMouseLeave();
            }

            return;
        }
    }

    void MousePickerSystem::updateTraps()
    {
        InputServiceInterface * inputService = Helper::getService<InputServiceInterface>( m_serviceProvider );

        if( inputService == nullptr )
        {
            return;
        }

        const mt::vec2f & position = inputService->getCursorPosition();

        TVectorPickerEntry states;
        states.reserve( m_trapCount );

        this->pickStates_( position, states );
    }

    std::uint32_t MousePickerSystem::getPickerTrapCount() const
    {
        std::uint32_t count = 0;

        for( const PickerTrapState * state : m_traps )
        {
            if( state->dead == false )
            {
                ++count;
            }
        }

        return count;
    }

    bool MousePickerSystem::pickTraps( const mt::vec2f & _point, TVectorPickerTraps & _traps )
    {
        TVectorPickerEntry states;
        states.reserve( m_trapCount );

        if( this->pickStates_( _point, states ) == false )
        {
            return false;
        }

        for( TVectorPickerEntry::const_reverse_iterator it = states.rbegin(); it != states.rend(); ++it )
        {
            const PickerTrapState * state = it->state;

            if( state->dead == true || state->picked == false )
            {
                continue;
            }

            _traps.push_back( state->trap );
        }

        return true;
    }

    void MousePickerSystem::handleMousePosition( const mt::vec2f & _point )
    {
        this->pickStates_( _point, m_entries );
    }

    void MousePickerSystem::handleMouseLeave()
    {
        if( m_arrow == nullptr || m_scene == nullptr )
        {
            return;
        }

        this->syncEntries_();

        ++m_pass;

        walkFromTop( m_entries, []( const PickerEntry & _entry )
        {
            if( _entry.state->picked == true )
            {
                _entry.state->picked = false;

                _entry.state->trap->onHandleMouseLeave();
            }

            return false;
        } );
    }

    bool MousePickerSystem::handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating )
    {
        if( this->pickStates_( _point, m_entries ) == false )
        {
            return false;
        }

        // Keys go to every live trap, under the cursor or not.
        bool taken = walkFromTop( m_entries, [&]( const PickerEntry & _entry )
        {
            return _entry.state->trap->handleKeyEvent( _point, _key, _char, _isDown, _repeating );
        } );

        return taken == true ? m_handleValue : false;
    }

    template<class F>
    bool MousePickerSystem::dispatchMouse_( const mt::vec2f & _point, F _f )
    {
        // An enter or leave handler of the pass may have taken the arrow away.
        if( this->pickStates_( _point, m_entries ) == false || m_arrow == nullptr )
        {
            return false;
        }

        auto offer = [&]( const PickerEntry & _entry )
        {
            mt::vec2f worldPoint;
            m_arrow->screenToWorldClick( _entry.camera, _entry.viewport, _point, worldPoint );

            // Stops too when a handler took the arrow away.
            return _f( _entry, worldPoint ) == true || m_arrow == nullptr;
        };

        // The hover pass just told which entries it left picked; no other entry can be picked
        // while no other pass ran and the entries stay the ones it walked. The handlers may
        // change either: from there on the walk looks at every entry below.
        TVectorPickerEntry::size_type below = m_entries.size();

        if( m_pickedPass == m_pass )
        {
            std::uint32_t pass = m_pass;

            below = 0;

            // By index: a nested pass refills the list.
            for( TVectorPickerIndices::size_type next = 0; next < m_picked.size(); ++next )
            {
                std::uint32_t index = m_picked[next];

                const PickerTrapState * state = m_entries[index].state;

                if( state->dead == true || state->picked == false )
                {
                    continue;
                }

                const PickerEntry entry = m_entries[index];

                if( offer( entry ) == true )
                {
                    return m_arrow != nullptr ? m_handleValue : false;
                }

                if( m_pass != pass )
                {
                    below = index;

                    break;
                }
            }
        }

        bool taken = walkFromTop( m_entries, &s_picked, offer, below );

        return taken == true && m_arrow != nullptr ? m_handleValue : false;
    }

    bool MousePickerSystem::handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        return this->dispatchMouse_( _point, [&]( const PickerEntry & _entry, const mt::vec2f & _worldPoint )
        {
            return _entry.state->trap->handleMouseButtonEvent( _touchId, _worldPoint, _button, _isDown );
        } );
    }

    bool MousePickerSystem::handleMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        return this->dispatchMouse_( _point, [&]( const PickerEntry & _entry, const mt::vec2f & _worldPoint )
        {
            return _entry.state->trap->handleMouseButtonEventBegin( _touchId, _worldPoint, _button, _isDown );
        } );
    }

    bool MousePickerSystem::handleMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown )
    {
        return this->dispatchMouse_( _point, [&]( const PickerEntry & _entry, const mt::vec2f & _worldPoint )
        {
            return _entry.state->trap->handleMouseButtonEventEnd( _touchId, _worldPoint, _button, _isDown );
        } );
    }

    bool MousePickerSystem::handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy )
    {
        return this->dispatchMouse_( _point, [&]( const PickerEntry & _entry, const mt::vec2f & _worldPoint )
        {
            mt::vec2f worldDelta;
            m_arrow->screenToWorldDelta( _entry.camera, _point, mt::vec2f( _dx, _dy ), worldDelta );

            return _entry.state->trap->handleMouseMove( _touchId, _worldPoint, worldDelta.x, worldDelta.y );
        } );
    }

    bool MousePickerSystem::handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel )
    {
        return this->dispatchMouse_( _point, [&]( const PickerEntry & _entry, const mt::vec2f & _worldPoint )
        {
            return _entry.state->trap->handleMouseWheel( _touchId, _worldPoint, _wheel );
        } );
    }

    bool MousePickerSystem::pickStates_( const mt::vec2f & _point, TVectorPickerEntry & _states )
    {
        if( m_arrow == nullptr || m_scene == nullptr || m_renderCamera == nullptr )
        {
            return false;
        }

        InputServiceInterface * inputService = Helper::getService<InputServiceInterface>( m_serviceProvider );

        if( inputService == nullptr || inputService->validCursorPosition( _point ) == false )
        {
            return false;
        }

        if( &_states == &m_entries )
        {
            this->syncEntries_();
        }
        else
        {
            this->collectEntries_();

            _states = m_collected;
        }

        // The pass over the live entries tells the dispatch that follows which ones it left
        // picked, unless another pass starts meanwhile. When nothing has touched the entries
        // or their states since the last such pass went through all of them, its list tells
        // which ones are picked and none is dead: the pass then reads a state only for a trap
        // picked before or now.
        bool live = &_states == &m_entries;
        bool known = live == true && m_pickedWholePass == m_pass;

        std::uint32_t pass = ++m_pass;

        m_pickedBefore.clear();

        if( known == true )
        {
            m_pickedBefore.swap( m_picked );
        }

        m_picked.clear();

        TVectorPickerIndices::size_type before = 0;
        std::size_t nextBefore = m_pickedBefore.empty() == false ? m_pickedBefore[0] : s_noIndex;

        // The last entry is drawn on top: the hover pass runs from the top down.
        bool handled = false;

        WalkArrow arrow( m_arrow );

        // What the world entries last met were handed: consecutive entries nearly always share
        // camera and viewport, and then the arrow is not even asked. Forgotten with the arrow's
        // answers whenever a handler ran.
        WorldClick world{nullptr, nullptr, mt::vec2f( 0.f, 0.f ), 0, false};

        // Only a handler may change the list, so it is read again only after one ran; an index
        // above a list that shrank meanwhile leaves nothing to walk above it.
        const PickerEntry * entries = _states.data();
        TVectorPickerEntry::size_type index = _states.size();

        while( index != 0 )
        {
            bool picked = false;
            bool asked = false;

            if( known == true )
            {
                std::size_t stop = nextBefore != s_noIndex ? nextBefore + 1 : 0;

                index = s_pickRun( entries, index, stop, _point, world, &arrow, picked );

                if( index == 0 )
                {
                    break;
                }

                asked = picked;
            }

            --index;

            const PickerEntry & entry = entries[index];

            PickerTrapState * state = entry.state;

            if( asked == false )
            {
                // Whether the cursor was over the trap before.
                bool was;

                if( known == true )
                {
                    was = index == nextBefore;

                    if( was == true )
                    {
                        ++before;
                        nextBefore = before != m_pickedBefore.size() ? m_pickedBefore[before] : s_noIndex;
                    }
                }
                else
                {
                    if( state->dead == true )
                    {
                        continue;
                    }

                    was = state->picked;
                }

                const RenderViewportInterface * viewport = entry.viewport;
                const RenderCameraInterface * camera = entry.camera;

                if( entry.world == false )
                {
                    picked = entry.trap->pick( _point, viewport, camera, &arrow );
                }
                else
                {
                    if( world.known == false || camera != world.camera || viewport != world.viewport )
                    {
                        world.point = arrow.worldClick( camera, viewport, _point );
                        world.mode = arrow.clickMode();

                        world.camera = camera;
                        world.viewport = viewport;
                        world.known = true;
                    }

                    picked = entry.trap->pickWorld( _point, world.point, world.mode, viewport, camera, &arrow );
                }

                // The common case: the cursor is not over the trap and was not before; nothing
                // to tell anyone.
                if( picked == false && was == false )
                {
                    continue;
                }
            }

            bool called = false;

            if( (handled == true && m_handleValue == true) || m_block == true || picked == false )
            {
                if( state->picked == true )
                {
                    state->picked = false;

                    state->trap->onHandleMouseLeave();

                    called = true;
                }
            }
            else if( state->picked == true )
            {
                handled = state->handle;
            }
            else
            {
                state->picked = true;

                bool handle = state->trap->onHandleMouseEnter( _point );

                called = true;

                state->handle = handle;
                handled = handle;
            }

            if( live == true && state->picked == true )
            {
                m_picked.push_back( static_cast<std::uint32_t>(index) );
            }

            if( called == false )
            {
                continue;
            }

            // An enter or leave handler may have taken the arrow away.
            if( m_arrow == nullptr )
            {
                break;
            }

            // Or changed the entries or other states through the picker.
            if( m_pass != pass )
            {
                known = false;
            }

            arrow.reset( m_arrow );
            world.known = false;

            entries = _states.data();
            index = std::min( index, _states.size() );
        }

        if( live == true && m_pass == pass )
        {
            m_pickedPass = pass;

            if( index == 0 )
            {
                m_pickedWholePass = pass;
            }
        }

        return true;
    }

    void MousePickerSystem::collectEntries_()
    {
        std::uint32_t treeRevision = Node::getTreeRevision();

        if( m_collectedGeneration != 0 && m_collectedRevision == m_revision && m_collectedTreeRevision == treeRevision )
        {
            return;
        }

        m_collected.clear();

        if( m_scene != nullptr )
        {
            this->fillStates_( m_scene, m_renderViewport, m_renderCamera, m_collected );
        }

        m_collectedRevision = m_revision;
        m_collectedTreeRevision = treeRevision;

        // Never 0 again: 0 tells nothing was collected yet.
        if( ++m_collectedGeneration == 0 )
        {
            m_collectedGeneration = 1;
        }
    }

    void MousePickerSystem::syncEntries_()
    {
        this->collectEntries_();

        if( m_entriesGeneration == m_collectedGeneration )
        {
            return;
        }

        m_entries = m_collected;
        m_entriesGeneration = m_collectedGeneration;

        ++m_pass;
    }

    void MousePickerSystem::fillStates_( Node * _node, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, TVectorPickerEntry & _states ) const
    {
        const RenderViewportInterface * viewport = _node->getRenderViewport();

        if( viewport == nullptr )
        {
            viewport = _viewport;
        }

        const RenderCameraInterface * camera = _node->getRenderCamera();

        if( camera == nullptr )
        {
            camera = _camera;
        }

        MousePickerTrapInterface * trap = _node->getPickerTrap();

        if( trap != nullptr )
        {
            PickerTrapState * state = trap->getPickerState();

            // A dead state stays dead until the lists are emptied: the walks may leave it out.
            if( state != nullptr && state->dead == false )
            {
                _states.push_back( PickerEntry{state, state->trap, viewport, camera, state->world} );
            }
        }

        // Collecting changes no list: the walk links no place markers into them.
        _node->foreachChildrenSteady( [this, viewport, camera, &_states]( Node * _child )
        {
            this->fillStates_( _child, viewport, camera, _states );
        } );
    }
}
