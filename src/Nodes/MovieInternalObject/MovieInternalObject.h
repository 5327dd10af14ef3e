#pragma once

#include "Scene/Node/Node.h"

namespace Tavik
{
    class Movie;
    class ResourceInternalObject;
    class ScriptObject;

    // A movie layer that borrows a node from the game's scripts: compiling asks the movie's
    // script listener for the object the resource names ("onMovieGetInternal"), activation for
    // that object's node ("onMovieActivateInternal"), which then hangs on this layer until
    // deactivation gives it back ("onMovieDeactivateInternal").
    class MovieInternalObject
        : public Node
    {
    public:
        MovieInternalObject();
        ~MovieInternalObject() override;

    public:
        // The movie whose listener answers; not owned.
        void setMovie( Movie * _movie );
        Movie * getMovie() const
        {
            return m_movie;
        }

        // Gives a held reference on the old resource back, and recompiles a compiled node.
        void setResourceInternalObject( ResourceInternalObject * _resource );
        ResourceInternalObject * getResourceInternalObject() const
        {
            return m_resourceInternalObject;
        }

        // The script's object while compiled, and its node while active.
        ScriptObject * getInternalObject() const
        {
            return m_internalObject;
        }

        Node * getInternalNode() const
        {
            return m_internalNode;
        }

    protected:
        bool _activate() override;
        void _deactivate() override;

        bool _compile() override;
        void _release() override;

        void _localHide( bool _value ) override;

    protected:
        void releaseInternalObject_();

    protected:
        ResourceInternalObject * m_resourceInternalObject;
        bool m_resourceInternalObjectHeld;

        Movie * m_movie;

        ScriptObject * m_internalObject;
        Node * m_internalNode;
    };
}
