#include "Nodes/MovieSlot/MovieSlot.h"

#include "Kernel/Log/Logger.h"

namespace Tavik
{
    MovieSlot::MovieSlot()
        : m_leftParent( false )
    {
    }

    MovieSlot::~MovieSlot()
    {
    }

    void MovieSlot::setMovieName( const tessel::const_string & _movieName )
    {
        if( m_movieName == _movieName )
        {
            return;
        }

        m_movieName = _movieName;
    }

    void MovieSlot::_destroy()
    {
        for( Node * child = m_children.front(); child != nullptr; child = nextChild_( m_children, child ) )
        {
            LOGGER_ERROR( m_serviceProvider )("MovieSlot::_destroy slot %s:%s has children %s:%s!! (please remove, before release movie '%s')"
                , m_name.c_str()
                , m_type.c_str()
                , child->getName().c_str()
                , child->getType().c_str()
                , m_movieName.c_str()
                );
        }

        // What hangs on a slot belongs to the scripts: it outlives the movie, detached. The
        // slot itself then goes as any node does, its script object let go with it.
        this->removeAllChild();

        Node::_destroy();
    }

    void MovieSlot::_changeParent( Node * _oldParent, Node * _newParent )
    {
        // A move comes as two changes, away from the old parent and then to the new one.
        if( _newParent == nullptr )
        {
            m_leftParent = _oldParent != nullptr;

            return;
        }

        const bool moved = _oldParent != nullptr || m_leftParent == true;

        m_leftParent = false;

        if( moved == false )
        {
            return;
        }

        LOGGER_ERROR( m_serviceProvider )("MovieSlot::_changeParent slot %s:%s movie %s (please don't change parent it's dange)"
            , m_name.c_str()
            , m_type.c_str()
            , m_movieName.c_str()
            );
    }

    void MovieSlot::_localHide( bool _value )
    {
        this->hide( _value );
    }

    void MovieSlot::_setPersonalColor( const ColourValue & _color )
    {
        this->setLocalColor( _color );
    }

    void MovieSlot::_setPersonalAlpha( float _alpha )
    {
        this->setLocalAlpha( _alpha );
    }
}
