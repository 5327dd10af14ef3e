/*
 * Forwards a scene-effect layer's animated colour and transformation to a bound node whenever
 * either is invalidated. With no node bound, both hooks return at once.
 */
#include "Nodes/MovieSceneEffect/MovieSceneEffect.h"

namespace Tavik
{
    MovieSceneEffect::MovieSceneEffect()
        : m_propagateNode( nullptr )
    {
    }

    MovieSceneEffect::~MovieSceneEffect()
    {
    }

    void MovieSceneEffect::setPropagateNode( Node * _propagateNode )
    {
        m_propagateNode = _propagateNode;
    }

    void MovieSceneEffect::_invalidateColor()
    {
        // The effect's own children keep their colour: only the bound node takes it.
        if( m_propagateNode == nullptr )
        {
            return;
        }

        m_propagateNode->setLocalColor( this->getPersonalColor() );
    }

    void MovieSceneEffect::_invalidateWorldMatrix()
    {
        if( m_propagateNode == nullptr )
        {
            return;
        }

        mt::vec3f position;
        mt::vec3f origin;
        mt::vec3f coordinate;
        mt::vec3f scale;
        mt::vec3f orientation;

        // All five parts are read and set as a whole, so the bound node's own transformation is
        // replaced rather than combined with this one.
        this->getTransformation( position, origin, coordinate, scale, orientation );

        m_propagateNode->setTransformation( position, origin, coordinate, scale, orientation );
    }
}
