#pragma once

#include "Nodes/MovieNodeExtra/MovieNodeExtra.h"

namespace Tavik
{
    class ResourceMovie;
    class ScriptObject;

    // A movie's event layer: draws nothing and calls its script callable with the layer's
    // position when a frame range that the playback passes holds the layer's first frame.
    class MovieEvent
        : public MovieNodeExtra
    {
    public:
        MovieEvent();
        ~MovieEvent() override;

    public:
        // Keeps one reference on _event (null clears it) and drops the one on the old callable.
        void setEvent( ScriptObject * _event );
        ScriptObject * getEvent() const
        {
            return m_event;
        }

        // The movie whose frame pack the layer reads; not owned.
        void setResourceMovie( ResourceMovie * _resourceMovie );
        ResourceMovie * getResourceMovie() const
        {
            return m_resourceMovie;
        }

    protected:
        void _movieForwardUpdate( float _time, std::uint32_t _first, std::uint32_t _last, const MovieLayer & _layer ) override;

    protected:
        ScriptObject * m_event;
        ResourceMovie * m_resourceMovie;
    };
}
