/*
 * Gives scripts access to a movie's named layers and timing. Lookups find layer nodes by name and
 * type (slots, sub-movies, sockets, events); the list methods fill Python lists of tuples through
 * visitors passed to filterLayer; the getters read frame timing and size from the movie's
 * resource; the path methods collect a layer's key-frame positions. The visitors own their list
 * until release hands it over, and appendTuple takes the references it is given, whether or not it
 * succeeds. Missing resources or layers are logged and give 0, (0,0) or None.
 */
#include "Script/NodeScriptMethod/NodeScriptMethod.h"

#include "Script/MovieLayerPath/MovieLayerPath.h"
#include "Script/ScriptObject/ScriptObject.h"

#include "Nodes/HotSpot/HotSpot.h"
#include "Nodes/Movie/Movie.h"
#include "Nodes/MovieEvent/MovieEvent.h"

#include "Resources/ResourceMovie/ResourceMovie.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "quillet/pyapi.h"
#include "quillet/type_cast.h"

#include <initializer_list>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Appends a tuple of the new references to the list, taking them; false (with the script
        // error set) when one is missing or the append fails.
        bool appendTuple( PyObject * _list, std::initializer_list<PyObject *> _items )
        {
            // The tuple is allocated before the loop. If that allocation fails, the loop still
            // runs so that every item's reference is released.
            PyObject * tuple = PyTuple_New( (Py_ssize_t)_items.size() );

            Py_ssize_t index = 0;
            bool complete = tuple != nullptr;

            for( PyObject * item : _items )
            {
                // A missing item does not stop the loop. Later items are still released, and index
                // does not advance past the gap.
                if( item == nullptr || tuple == nullptr )
                {
                    complete = false;
                    Py_XDECREF( item );

                    continue;
                }

                // PyTuple_SET_ITEM takes the item's reference, so no decrement follows on success.
                PyTuple_SET_ITEM( tuple, index++, item );
            }

            if( complete == false )
            {
                Py_XDECREF( tuple );

                return false;
            }

            bool appended = PyList_Append( _list, tuple ) == 0;

            // The list holds its own reference after a successful append, so the tuple's reference
            // is dropped in either case.
            Py_DECREF( tuple );

            return appended;
        }

        // The visitors the list methods fill their lists with: one tuple per layer, led by the
        // movie that holds the layer. The first failure ends the filling.
        class PythonVisitorMovie
            : public VisitorMovieNode
        {
        public:
            // m_failed is initialised from m_list, which works only because m_list is declared
            // first; reordering the fields would read it uninitialised.
            PythonVisitorMovie()
                : m_list( PyList_New( 0 ) )
                , m_failed( m_list == nullptr )
            {
            }

            ~PythonVisitorMovie()
            {
                // Drops the list when release was never called; release nulls m_list, so the list
                // is never dropped twice.
                Py_XDECREF( m_list );
            }

            // The list, passed on, or null with the script error set.
            PyObject * release()
            {
                // On success the caller receives the list's reference. On failure the list is
                // dropped and null is returned, with the error that failed the append still set.
                PyObject * list = m_failed == true ? nullptr : m_list;

                if( m_failed == true )
                {
                    Py_XDECREF( m_list );
                }

                m_list = nullptr;

                return list;
            }

        protected:
            void append_( std::initializer_list<PyObject *> _items )
            {
                // After a failure the visits still create items, so they are released here instead
                // of being appended.
                if( m_failed == true )
                {
                    for( PyObject * item : _items )
                    {
                        Py_XDECREF( item );
                    }

                    return;
                }

                m_failed = appendTuple( m_list, _items ) == false;
            }

        private:
            PyObject * m_list;
            bool m_failed;
        };

        class PythonVisitorMovieLayer
            : public PythonVisitorMovie
        {
        public:
            void visit( Movie * _movie, Node * _node ) override
            {
                // Each layer yields a pair: the movie holding it and the layer node itself.
                this->append_( {quillet::ptr( _movie ), quillet::ptr( _node )} );
            }
        };

        // (movie, the layer node's name, the layer node as a T): T is HotSpot for the sockets'
        // visitor and Movie for the sub-movies'.
        template<class T>
        class PythonVisitorMovieNamed
            : public PythonVisitorMovie
        {
        public:
            void visit( Movie * _movie, Node * _node ) override
            {
                // A null node gives an empty name rather than being dereferenced.
                tessel::const_string name = _node != nullptr ? _node->getName() : tessel::const_string();

                // A node that is not a T gives a null pointer for the third element.
                this->append_( {quillet::ptr( _movie ), quillet::ptr( name ), quillet::ptr( dynamic_cast<T *>(_node) )} );
            }
        };

        typedef PythonVisitorMovieNamed<HotSpot> PythonVisitorMovieSocket;
        typedef PythonVisitorMovieNamed<Movie> PythonVisitorMovieSubMovie;

        // A new list of the positions, each as _convert gives it; null with the script error set.
        template<class F>
        PyObject * pathList( const std::vector<mt::vec3f> & _path, F _convert )
        {
            // The list pointer is checked inside the loop. An empty path therefore returns
            // PyList_New's result unchecked, which is null with the error set if it failed.
            PyObject * list = PyList_New( 0 );

            for( const mt::vec3f & position : _path )
            {
                PyObject * item = quillet::ptr( _convert( position ) );

                // On any failure both the item and the list are released, so nothing leaks and the
                // caller sees null.
                if( list == nullptr || item == nullptr || PyList_Append( list, item ) != 0 )
                {
                    Py_XDECREF( item );
                    Py_XDECREF( list );

                    return nullptr;
                }

                // The list keeps its own reference, so this function's reference to the item is
                // dropped.
                Py_DECREF( item );
            }

            return list;
        }

        // The resource of a movie for its timing getters; null after the log naming _method.
        const ResourceMovie * timingResource( ServiceProviderInterface * _serviceProvider, const Movie * _movie, const char * _method )
        {
            const ResourceMovie * resource = _movie->getResourceMovie();

            if( resource == nullptr )
            {
                LOGGER_ERROR( _serviceProvider )("Movie.%s: '%s' not activate"
                    , _method
                    , _movie->getName().c_str()
                    );
            }

            return resource;
        }
    }

    Node * NodeScriptMethod::s_getMovieNode( Movie * _movie, const tessel::const_string & _name, const tessel::const_string & _type )
    {
        Node * node = nullptr;
        Movie * owner = nullptr;

        // Only the node is returned; the movie that holds it is discarded.
        if( _movie->getMovieNode( _name, _type, &node, &owner ) == false )
        {
            return nullptr;
        }

        return node;
    }

    bool NodeScriptMethod::s_hasMovieNode( Movie * _movie, const tessel::const_string & _name, const tessel::const_string & _type )
    {
        Node * node = nullptr;
        Movie * owner = nullptr;

        return _movie->hasMovieNode( _name, _type, &node, &owner );
    }

    Node * NodeScriptMethod::s_getMovieSlot( Movie * _movie, const tessel::const_string & _name )
    {
        return this->s_getMovieNode( _movie, _name, Helper::getService<Consts>( m_serviceProvider )->c_MovieSlot );
    }

    bool NodeScriptMethod::s_hasMovieSlot( Movie * _movie, const tessel::const_string & _name )
    {
        return this->s_hasMovieNode( _movie, _name, Helper::getService<Consts>( m_serviceProvider )->c_MovieSlot );
    }

    Node * NodeScriptMethod::s_getSubMovie( Movie * _movie, const tessel::const_string & _name )
    {
        return this->s_getMovieNode( _movie, _name, Helper::getService<Consts>( m_serviceProvider )->c_SubMovie );
    }

    bool NodeScriptMethod::s_hasSubMovie( Movie * _movie, const tessel::const_string & _name )
    {
        return this->s_hasMovieNode( _movie, _name, Helper::getService<Consts>( m_serviceProvider )->c_SubMovie );
    }

    Node * NodeScriptMethod::s_getSocket( Movie * _movie, const tessel::const_string & _name )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        Node * node = nullptr;
        Movie * owner = nullptr;

        // Image sockets are tried before shape sockets, so a name present in both gives the image
        // socket. The error is logged only when neither is found.
        if( _movie->hasMovieNode( _name, consts->c_MovieSocketImage, &node, &owner ) == true )
        {
            return node;
        }

        if( _movie->hasMovieNode( _name, consts->c_MovieSocketShape, &node, &owner ) == true )
        {
            return node;
        }

        LOGGER_ERROR( m_serviceProvider )("Movie::getSocket: %s not found %s"
            , _movie->getName().c_str()
            , _name.c_str()
            );

        return nullptr;
    }

    bool NodeScriptMethod::s_hasSocket( Movie * _movie, const tessel::const_string & _name )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        // Unlike s_getSocket, logs nothing when neither socket type exists.
        return this->s_hasMovieNode( _movie, _name, consts->c_MovieSocketImage ) == true
            || this->s_hasMovieNode( _movie, _name, consts->c_MovieSocketShape ) == true;
    }

    bool NodeScriptMethod::s_setMovieEvent( Movie * _movie, const tessel::const_string & _name, PyObject * _callable )
    {
        Node * node = nullptr;
        Movie * owner = nullptr;

        if( _movie->hasMovieNode( _name, Helper::getService<Consts>( m_serviceProvider )->c_MovieEvent, &node, &owner ) == false )
        {
            return false;
        }

        // A node found under the event type that is not a MovieEvent gives false, and no callable
        // is set.
        MovieEvent * event = dynamic_cast<MovieEvent *>(node);

        if( event == nullptr )
        {
            return false;
        }

        // Replaces any callable the event held before.
        event->setEvent( scriptobject( _callable ) );

        return true;
    }

    bool NodeScriptMethod::s_hasMovieEvent( Movie * _movie, const tessel::const_string & _name )
    {
        return this->s_hasMovieNode( _movie, _name, Helper::getService<Consts>( m_serviceProvider )->c_MovieEvent );
    }

    PyObject * NodeScriptMethod::s_getSockets( Movie * _movie )
    {
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        PythonVisitorMovieSocket visitor;
        // One visitor takes both passes, so image sockets come first and shape sockets after them
        // in a single list.
        _movie->filterLayer( consts->c_MovieSocketImage, &visitor );
        _movie->filterLayer( consts->c_MovieSocketShape, &visitor );

        return visitor.release();
    }

    PyObject * NodeScriptMethod::s_getSubMovies( Movie * _movie )
    {
        PythonVisitorMovieSubMovie visitor;
        _movie->filterLayer( Helper::getService<Consts>( m_serviceProvider )->c_SubMovie, &visitor );

        return visitor.release();
    }

    PyObject * NodeScriptMethod::s_filterLayers( Movie * _movie, const tessel::const_string & _type )
    {
        PythonVisitorMovieLayer visitor;
        _movie->filterLayer( _type, &visitor );

        return visitor.release();
    }

    float NodeScriptMethod::s_getFrameDuration( Movie * _movie )
    {
        const ResourceMovie * resource = timingResource( m_serviceProvider, _movie, "getFrameDuration" );

        return resource != nullptr ? resource->getFrameDuration() : 0.f;
    }

    float NodeScriptMethod::s_getDuration( Movie * _movie )
    {
        const ResourceMovie * resource = timingResource( m_serviceProvider, _movie, "getDuration" );

        return resource != nullptr ? resource->getDuration() : 0.f;
    }

    std::uint32_t NodeScriptMethod::s_getFrameCount( Movie * _movie )
    {
        const ResourceMovie * resource = timingResource( m_serviceProvider, _movie, "getFrameCount" );

        return resource != nullptr ? resource->getFrameCount() : 0;
    }

    mt::vec2f NodeScriptMethod::s_getSize( Movie * _movie )
    {
        const ResourceMovie * resource = timingResource( m_serviceProvider, _movie, "getSize" );

        return resource != nullptr ? resource->getSize() : mt::vec2f( 0.f, 0.f );
    }

    bool NodeScriptMethod::layerPath_( Movie * _movie, const tessel::const_string & _name, const char * _method, std::vector<mt::vec3f> & _path ) const
    {
        const MovieLayer * layer = nullptr;
        Movie * owner = nullptr;

        // Each failure logs once. The owner may be a sub-movie holding the layer, and its
        // resource, not _movie's, supplies the frames.
        if( _movie->getLayer( _name, &layer, &owner ) == false || layer == nullptr || owner == nullptr || owner->getResourceMovie() == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("Movie::%s: '%s' not found layer '%s'"
                , _method
                , _movie->getName().c_str()
                , _name.c_str()
                );

            return false;
        }

        const ResourceMovie * resource = owner->getResourceMovie();
        const MovieFramePackInterfacePtr & framePack = resource->getFramePack();

        std::uint32_t count = MovieLayerPath::frameCount( layer->in, layer->out, resource->getFrameDuration() );

        // The pack holds the frames it holds: a layer timed past them ends its path there.
        for( std::uint32_t frame = 0; framePack != nullptr && frame != count; ++frame )
        {
            MovieLayerFrame keyFrame;

            if( framePack->getLayerFrame( layer->index, frame, keyFrame ) == false )
            {
                break;
            }

            // Only the key frame's position is kept; the rest of the frame is not used.
            _path.push_back( keyFrame.position );
        }

        return true;
    }

    PyObject * NodeScriptMethod::s_getLayerPath( Movie * _movie, const tessel::const_string & _name )
    {
        std::vector<mt::vec3f> path;

        if( this->layerPath_( _movie, _name, "getLayerPath", path ) == false )
        {
            // None marks a missing layer, which scripts can tell apart from the empty list of a
            // layer with no frames.
            return quillet::ret_none();
        }

        return pathList( path, []( const mt::vec3f & _position ) { return _position; } );
    }

    PyObject * NodeScriptMethod::s_getLayerPath2( Movie * _movie, const tessel::const_string & _name )
    {
        std::vector<mt::vec3f> path;

        if( this->layerPath_( _movie, _name, "getLayerPath2", path ) == false )
        {
            return quillet::ret_none();
        }

        // Drops z so that the positions match the two-component points the other script methods
        // use.
        return pathList( path, []( const mt::vec3f & _position ) { return mt::vec2f( _position.x, _position.y ); } );
    }

    PyObject * NodeScriptMethod::s_getLayerPathLength( Movie * _movie, const tessel::const_string & _name )
    {
        std::vector<mt::vec3f> path;

        if( this->layerPath_( _movie, _name, "getLayerPathLength", path ) == false )
        {
            return quillet::ret_none();
        }

        // The path is measured over all its collected positions; an empty path is passed with a
        // size of 0.
        return PyFloat_FromDouble( (double)MovieLayerPath::length( path.data(), path.size() ) );
    }

    bool NodeScriptMethod::s_ResourceMovie_hasLayer( ResourceMovie * _resourceMovie, const tessel::const_string & _name )
    {
        // Passes null for the layer output, so this only tests for the layer's presence.
        return _resourceMovie->hasMovieLayer( _name, nullptr );
    }
}
