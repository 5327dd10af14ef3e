/*
 * Finds layers and layer nodes by name, and optionally by type, first in a movie's own resource
 * and then depth-first in the movies placed on its movie layers. Each public lookup checks its own
 * layers first, then hands a lambda to anyNestedMovie_, which stops at the first nested movie
 * whose lambda returns true. The get variants log when nothing matches, the has variants stay
 * silent, and filterLayer visits every match in the whole tree. Output pointers are written only
 * by the movie where the match is found.
 */
#include "Nodes/Movie/Movie.h"

#include "Resources/ResourceMovie/ResourceMovie.h"

#include "Kernel/Log/Logger.h"

namespace Tavik
{
    // Calls _f on each movie held by a layer marked MOVIE_LAYER_MOVIE and not
    // MOVIE_LAYER_SUB_MOVIE, in layer order, and returns true as soon as one call does. The
    // static_cast relies on that flag meaning the layer node is a Movie.
    template<class F>
    bool Movie::anyNestedMovie_( F _f ) const
    {
        for( const MovieLayer & layer : m_resourceMovie->getLayers() )
        {
            if( layer.hasState( MOVIE_LAYER_MOVIE ) == false || layer.hasState( MOVIE_LAYER_SUB_MOVIE ) == true )
            {
                continue;
            }

            Node * node = this->getLayerNode( layer.index );

            if( node == nullptr )
            {
                continue;
            }

            if( _f( static_cast<Movie *>(node) ) == true )
            {
                return true;
            }
        }

        return false;
    }

    // Matches only this movie's own layers, and both name and type must be equal. On the first
    // match it writes the layer node, which may be null, and this movie as owner; on no match the
    // outputs are left untouched.
    bool Movie::findOwnMovieNode_( const tessel::const_string & _name, const tessel::const_string & _type, Node ** _node, Movie ** _movie )
    {
        for( const MovieLayer & layer : m_resourceMovie->getLayers() )
        {
            if( layer.name != _name || layer.type != _type )
            {
                continue;
            }

            *_node = this->getLayerNode( layer.index );
            *_movie = this;

            return true;
        }

        return false;
    }

    bool Movie::filterLayer( const tessel::const_string & _type, VisitorMovieNode * _visitor )
    {
        if( m_resourceMovie == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie::filterLayer %s invalid not compile"
                , m_name.c_str()
                );

            return false;
        }

        for( const MovieLayer & layer : m_resourceMovie->getLayers() )
        {
            // An empty _type matches every layer; the visitor is called even when the layer node
            // is null.
            if( _type.size() != 0 && layer.type != _type )
            {
                continue;
            }

            _visitor->visit( this, this->getLayerNode( layer.index ) );
        }

        // Every nested movie is visited too: this is no search for a first match.
        this->anyNestedMovie_( [&_type, _visitor]( Movie * _movie )
        {
            _movie->filterLayer( _type, _visitor );

            return false;
        } );

        return true;
    }

    bool Movie::getMovieNode( const tessel::const_string & _name, const tessel::const_string & _type, Node ** _node, Movie ** _movie )
    {
        if( m_resourceMovie == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie.getMovieNode %s invalid not compile %s:%s"
                , m_name.c_str()
                , _name.c_str()
                , _type.c_str()
                );

            return false;
        }

        // Own layers are searched first, then each nested movie's whole subtree in layer order, so
        // the first nested movie holding the name wins even over a shallower match in a later one.
        if( this->findOwnMovieNode_( _name, _type, _node, _movie ) == true )
        {
            return true;
        }

        bool found = this->anyNestedMovie_( [&_name, &_type, _node, _movie]( Movie * _nested )
        {
            return _nested->getMovieNode( _name, _type, _node, _movie );
        } );

        if( found == true )
        {
            return true;
        }

        // Reached only after every nested movie has failed too; each nested getMovieNode that
        // fails logs its own miss as well, so one lookup can log several times.
        LOGGER_ERROR( m_serviceProvider )("Movie::getMovieNode: %s not found slot %s:%s"
            , m_name.c_str()
            , _name.c_str()
            , _type.c_str()
            );

        return false;
    }

    bool Movie::hasMovieNode( const tessel::const_string & _name, const tessel::const_string & _type, Node ** _node, Movie ** _movie )
    {
        if( m_resourceMovie == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie.hasMovieNode %s invalid not compile (%s:%s)"
                , m_name.c_str()
                , _name.c_str()
                , _type.c_str()
                );

            return false;
        }

        if( this->findOwnMovieNode_( _name, _type, _node, _movie ) == true )
        {
            return true;
        }

        // Same search as getMovieNode, but a miss returns false without logging, in nested movies
        // as well.
        return this->anyNestedMovie_( [&_name, &_type, _node, _movie]( Movie * _nested )
        {
            return _nested->hasMovieNode( _name, _type, _node, _movie );
        } );
    }

    bool Movie::hasLayer( const tessel::const_string & _name )
    {
        // Unlike the node lookups, this also needs m_compiled.
        if( m_compiled == false || m_resourceMovie == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie::hasLayer %s invalid get layer %s not compile"
                , m_name.c_str()
                , _name.c_str()
                );

            return false;
        }

        if( m_resourceMovie->hasMovieLayer( _name, nullptr ) == true )
        {
            return true;
        }

        return this->anyNestedMovie_( [&_name]( Movie * _nested )
        {
            return _nested->hasLayer( _name );
        } );
    }

    bool Movie::getLayer( const tessel::const_string & _name, const MovieLayer ** _layer, Movie ** _movie )
    {
        if( m_compiled == false || m_resourceMovie == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie::getLayer %s invalid get layer %s not compile"
                , m_name.c_str()
                , _name.c_str()
                );

            return false;
        }

        const MovieLayer * layer = nullptr;

        if( m_resourceMovie->hasMovieLayer( _name, &layer ) == true )
        {
            *_layer = layer;
            *_movie = this;

            return true;
        }

        // Nested getLayer calls set _layer and _movie to the movie that really owns the layer,
        // which may lie several levels down.
        bool found = this->anyNestedMovie_( [&_name, _layer, _movie]( Movie * _nested )
        {
            return _nested->getLayer( _name, _layer, _movie );
        } );

        if( found == true )
        {
            return true;
        }

        LOGGER_ERROR( m_serviceProvider )("Movie::getLayer %s not found layer %s"
            , m_name.c_str()
            , _name.c_str()
            );

        return false;
    }
}
