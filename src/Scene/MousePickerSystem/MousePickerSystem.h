#pragma once

#include "Interface/Input/MousePickerSystemInterface.h"
#include "Interface/Input/PickerTrapState.h"

#include "Scene/MousePickerSystem/PickerEntry.h"

#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tavik
{
    class ServiceProviderInterface;

    // Trap callbacks may register and unregister traps during a walk: states only grow at the
    // end of the list and are freed at the next update, so the pick list never dangles.
    // The entries collected from the scene are kept and collected again only when a tree, a
    // trap registration or the picker's own scene, viewport or camera changed.
    class MousePickerSystem
        : public MousePickerSystemInterface
    {
    public:
        explicit MousePickerSystem( ServiceProviderInterface * _serviceProvider );
        ~MousePickerSystem() override;

        MousePickerSystem( const MousePickerSystem & ) = delete;
        MousePickerSystem & operator = ( const MousePickerSystem & ) = delete;

    public:
        bool handleKeyEvent( const mt::vec2f & _point, std::uint32_t _key, std::uint32_t _char, bool _isDown, bool _repeating ) override;
        bool handleMouseButtonEvent( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleMouseButtonEventBegin( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleMouseButtonEventEnd( std::uint32_t _touchId, const mt::vec2f & _point, std::uint32_t _button, bool _isDown ) override;
        bool handleMouseMove( std::uint32_t _touchId, const mt::vec2f & _point, float _dx, float _dy ) override;
        bool handleMouseWheel( std::uint32_t _touchId, const mt::vec2f & _point, std::int32_t _wheel ) override;

    public:
        void setBlock( bool _value ) override;
        void setHandleValue( bool _value ) override;

        void setArrow( ArrowInterface * _arrow ) override;
        void setScene( Node * _scene ) override;
        void setRenderViewport( const RenderViewportInterface * _viewport ) override;
        void setRenderCamera( const RenderCameraInterface * _camera ) override;

        void update() override;
        void clear() override;

        bool pickTraps( const mt::vec2f & _point, TVectorPickerTraps & _traps ) override;

        PickerTrapState * regTrap( MousePickerTrapInterface * _trap ) override;
        void unregTrap( PickerTrapState * _state ) override;
        void updateTraps() override;

        std::uint32_t getPickerTrapCount() const override;

        void handleMousePosition( const mt::vec2f & _point ) override;
        void handleMouseLeave() override;

    protected:
        typedef std::vector<PickerTrapState *, tessel::stl_allocator<PickerTrapState *>> TListPickerTrapState;
        typedef std::vector<std::unique_ptr<PickerTrapState[]>, tessel::stl_allocator<std::unique_ptr<PickerTrapState[]>>> TVectorPickerStateBlocks;
        typedef std::vector<PickerEntry, tessel::stl_allocator<PickerEntry>> TVectorPickerEntry;
        typedef std::vector<std::uint32_t, tessel::stl_allocator<std::uint32_t>> TVectorPickerIndices;

        // A free state, from the blocks.
        PickerTrapState * makeState_();

        bool pickStates_( const mt::vec2f & _point, TVectorPickerEntry & _states );
        // m_collected as the scene is now, collected again only when something changed.
        void collectEntries_();
        // m_entries as the scene is now; copied from m_collected only when that changed.
        void syncEntries_();
        void fillStates_( Node * _node, const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera, TVectorPickerEntry & _states ) const;

        // Offers a mouse event to the picked traps from the top down; _f answers whether the
        // trap took it.
        template<class F>
        bool dispatchMouse_( const mt::vec2f & _point, F _f );

    protected:
        ServiceProviderInterface * m_serviceProvider;

        std::uint32_t m_enumerator;

        bool m_block;
        bool m_handleValue;

        ArrowInterface * m_arrow;
        Node * m_scene;

        const RenderViewportInterface * m_renderViewport;
        const RenderCameraInterface * m_renderCamera;

        // The registered states, live and dead. They sit side by side in blocks, so that the
        // hover pass reads them as it reads its entries; the freed ones wait in m_freeStates.
        TListPickerTrapState m_traps;
        TVectorPickerStateBlocks m_stateBlocks;
        TListPickerTrapState m_freeStates;
        std::uint32_t m_stateBlockUsed;

        static constexpr std::uint32_t s_stateBlockSize = 64;
        TVectorPickerEntry m_entries;

        std::uint32_t m_trapCount;

        // The entries as last collected from the scene, and what they were collected at;
        // m_revision counts the picker's own changes. The walks of the events run over
        // m_entries, which a nested event may replace; other passes over copies.
        TVectorPickerEntry m_collected;
        std::uint32_t m_revision;
        std::uint32_t m_collectedRevision;
        std::uint32_t m_collectedTreeRevision;
        std::uint32_t m_collectedGeneration;
        std::uint32_t m_entriesGeneration;

        // m_pass counts the hover passes and every change of m_entries; m_picked holds, top-most
        // first, the indices in m_entries that pass m_pickedPass left picked.
        TVectorPickerIndices m_picked;
        std::uint32_t m_pass;
        std::uint32_t m_pickedPass;

        // The pass m_picked comes from when that pass walked every entry: m_picked then lists
        // every picked state of m_entries until m_pass moves on. Whatever else writes the picked
        // or dead flag of a state, or changes m_entries, moves m_pass on. m_pickedBefore is the
        // list a pass reads while it makes the next one.
        std::uint32_t m_pickedWholePass;
        TVectorPickerIndices m_pickedBefore;
    };
}
