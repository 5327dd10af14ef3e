/*
 * Calls a movie event layer's script callable when forward playback passes the layer's in frame.
 * The passed range is tested against the layer's in and out frames, the layer's frame at the in
 * frame is read from the movie resource's frame pack, and that frame's position goes to the
 * callable as a script vector. The callable holds one script reference, which setEvent takes and
 * gives back.
 */
#include "Nodes/MovieEvent/MovieEvent.h"

#include "Resources/ResourceMovie/ResourceMovie.h"

#include "Interface/Script/ScriptBindingInterface.h"

#include "Kernel/Eventable/EventCall.h"
#include "Kernel/Eventable/EventId.h"
#include "Kernel/Scriptable/ScriptBinding.h"


namespace Tavik
{
    MovieEvent::MovieEvent()
        : m_event( nullptr )
        , m_resourceMovie( nullptr )
    {
    }

    MovieEvent::~MovieEvent()
    {
        this->setEvent( nullptr );
    }

    void MovieEvent::setEvent( ScriptObject * _event )
    {
        ScriptBindingInterface * binding = ScriptBinding::get();

        if( binding != nullptr )
        {
            binding->incref( _event );
            // The new reference is taken before the old one is dropped, so a callable passed again
            // never loses its last reference in between.
            binding->decref( m_event );
        }

        m_event = binding != nullptr ? _event : nullptr;
    }

    void MovieEvent::setResourceMovie( ResourceMovie * _resourceMovie )
    {
        m_resourceMovie = _resourceMovie;
    }

    void MovieEvent::_movieForwardUpdate( float _time, std::uint32_t _first, std::uint32_t _last, const MovieLayer & _layer )
    {
        (void)_time;

        if( m_event == nullptr || m_resourceMovie == nullptr )
        {
            return;
        }

        const float frameDuration = m_resourceMovie->getFrameDuration();

        const std::uint32_t in = Helper::movieTimeToFrame( _layer.in, frameDuration );
        const std::uint32_t out = Helper::movieTimeToFrame( _layer.out, frameDuration );

        // The layer fires only on the pass whose range holds its in frame. With frames 10 to 14
        // passed, an in frame of 12 fires, an in frame of 8 returns here because it lay in an
        // earlier range, and an in frame of 15 waits for a later pass.
        if( in > _last || out < _first || in < _first )
        {
            return;
        }

        const MovieFramePackInterfacePtr & framePack = m_resourceMovie->getFramePack();

        MovieLayerFrame frame;

        if( framePack == nullptr || framePack->getLayerFrame( _layer.index, in, frame ) == false )
        {
            return;
        }

        ScriptBindingInterface * binding = ScriptBinding::get();

        if( binding == nullptr )
        {
            return;
        }

        ScriptObject * position = binding->makeVec3f( frame.position );

        if( position == nullptr )
        {
            return;
        }

        // A callable of the layer's own, not one of the node's events: no event id names it.
        EventCall call;
        call.initialize( m_serviceProvider, __EVENT_BEGIN__, m_event );
        call.callIgnoreResult( "(O)", position );

        // The vector was made for this call alone, so its reference is dropped once the callable
        // returns.
        binding->decref( position );
    }
}
