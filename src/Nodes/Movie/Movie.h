#pragma once

#include "Resources/MovieLayer/MovieLayer.h"

#include "Scene/Animatable/Animatable.h"
#include "Scene/Node/Node.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class Camera3D;
    class Movie;
    class RenderViewport;
    class ResourceMovie;

    // Sees the layer nodes of a movie and of the movies nested in it, with the movie that holds
    // each; the node may be null.
    class VisitorMovieNode
    {
    public:
        virtual void visit( Movie * _movie, Node * _node ) = 0;

    protected:
        ~VisitorMovieNode() = default;
    };

    // The node of one layer index: filled once, when the layer's node is made.
    struct MovieNodeEntry
    {
        Node * node = nullptr;
        // The same node as an animatable, or null when its type is not one.
        Animatable * animatable = nullptr;
        std::uint32_t ordinal = 0;
        // The node is a child of the movie (every layer but the scene effects).
        bool child = false;
        // The layer's first frame and the frame it is gone on, worked out once.
        std::uint32_t inFrame = 0;
        std::uint32_t outFrame = 0;
    };

    // Plays a movie resource. Setting the resource builds one node per layer, by the layer's
    // type; while compiled the movie holds the resource, ties each layer node to its parent
    // layer's, and every update moves the layers through the frame pack's key frames, shows and
    // hides them by their intervals, drives their own animations and hands the passing frames to
    // event layers. Lookups find layer nodes and records by name, also in nested movies.
    class Movie
        : public Node
        , public Animatable
    {
    public:
        typedef std::vector<MovieNodeEntry> TVectorMovieNodes;

    public:
        Movie();
        ~Movie() override;

    public:
        // Destroys the layer nodes and builds the new resource's; the same resource does
        // nothing. A resource whose layers cannot all be made leaves the movie without one.
        void setResourceMovie( ResourceMovie * _resourceMovie );
        ResourceMovie * getResourceMovie() const
        {
            return m_resourceMovie;
        }

        // By layer index minus 1; the entries of indices no layer uses are empty.
        const TVectorMovieNodes & getLayerNodes() const
        {
            return m_nodes;
        }

        // The node of a layer index, null when it has none.
        Node * getLayerNode( std::uint32_t _index ) const;

        // Made only for a resource with a 3D camera.
        Camera3D * getMovieCamera3D() const
        {
            return m_camera3D;
        }

        RenderViewport * getMovieRenderViewport() const
        {
            return m_renderViewport;
        }

        std::uint32_t getCurrentFrame() const
        {
            return m_currentFrame;
        }

        // Milliseconds already played inside the current frame.
        float getFrameTime() const
        {
            return m_frameTime;
        }

    public:
        // Every layer of the type (of every type when empty), here and in the nested "Movie"
        // layers, never inside "SubMovie" layers. Needs a resource.
        bool filterLayer( const tessel::const_string & _type, VisitorMovieNode * _visitor );

        // The first layer of the name and type, here or else in the nested movies: its node and
        // the movie that holds it. The outs stay as they were on a miss, which getMovieNode logs.
        bool getMovieNode( const tessel::const_string & _name, const tessel::const_string & _type, Node ** _node, Movie ** _movie );
        bool hasMovieNode( const tessel::const_string & _name, const tessel::const_string & _type, Node ** _node, Movie ** _movie );

        // Layer records by name, here or in the nested movies; the movie must be compiled.
        using Node::getLayer;
        bool hasLayer( const tessel::const_string & _name );
        bool getLayer( const tessel::const_string & _name, const MovieLayer ** _layer, Movie ** _movie );

    protected:
        bool _activate() override;
        void _deactivate() override;
        void _update( float _current, float _timing ) override;
        void _setEventListener( ScriptObject * _kwds ) override;
        void _destroy() override;

        bool _compile() override;
        void _release() override;

        void _localHide( bool _value ) override;

        void _setPersonalColor( const ColourValue & _color ) override;
        void _setPersonalAlpha( float _alpha ) override;

    protected:
        void _setReverse( bool _value ) override;
        void _setTiming( float _timing ) override;
        float _getTiming() const override;
        void _setFirstFrame() override;
        void _setLastFrame() override;
        void _setSpeedFactor( float _factor ) override;
        bool _play( float _time ) override;
        bool _restart( float _time, std::uint32_t _playId ) override;
        void _stop( std::uint32_t _playId ) override;
        void _end( std::uint32_t _playId ) override;
        bool _interrupt( std::uint32_t _playId ) override;

    protected:
        // Layers (MovieLayerCreators.cpp).
        bool createLayers_();
        void destroyLayers_();
        Node * createLayerNode_( const MovieLayer & _layer );
        bool createCamera3D_();

        Node * makeNode_( const MovieLayer & _layer, const tessel::const_string & _type );

        // A node of _type given its resource of type R named _resourceName through the setter
        // S offers; null, with nothing left behind, when any of them is missing.
        template<class S, class R>
        Node * makeSetNode_( const MovieLayer & _layer, const tessel::const_string & _type, const tessel::const_string & _resourceName, void (S:: * _set)( R * ) );

        Node * createMovieSlot_( const MovieLayer & _layer );
        Node * createMovieSceneEffect_( const MovieLayer & _layer );
        Node * createMovieText_( const MovieLayer & _layer );
        Node * createMovieTextCenter_( const MovieLayer & _layer );
        Node * createMovieSprite_( const MovieLayer & _layer );
        Node * createMovieNullObject_( const MovieLayer & _layer );
        Node * createImage_( const MovieLayer & _layer );
        Node * createSolidSprite_( const MovieLayer & _layer );
        Node * createMovieSocketImage_( const MovieLayer & _layer );
        Node * createMovieSocketShape_( const MovieLayer & _layer );
        Node * createAnimation_( const MovieLayer & _layer );
        Node * createMovie_( const MovieLayer & _layer );
        Node * createMovieInternalObject_( const MovieLayer & _layer );
        Node * createVideo_( const MovieLayer & _layer );
        Node * createSound_( const MovieLayer & _layer );
        Node * createSoundId_( const MovieLayer & _layer );
        Node * createParticleEmitter_( const MovieLayer & _layer );
        Node * createParticleEmitter2_( const MovieLayer & _layer );
        Node * createMovieEvent_( const MovieLayer & _layer );

        bool includesResource_( const ResourceMovie * _resourceMovie ) const;

        // The entry of a layer index; an empty one for an index the table has no place for.
        const MovieNodeEntry & getLayerEntry_( std::uint32_t _index ) const;

        bool updateParent_();
        bool compileTextLengths_();

    protected:
        // Playback (MoviePlayback.cpp).
        void updatePlayForward_( float _current );
        void updatePlayBackward_();
        std::uint32_t getLastFrame_() const;

        bool updateFrameNode_( const MovieLayer & _layer, Node * _node, std::uint32_t _frame, bool _interpolate, bool _force );
        void updateForward_( float _time, std::uint32_t _begin, std::uint32_t _end );
        void updateLayerForward_( std::uint32_t _begin, std::uint32_t _end, const MovieLayer & _layer, const MovieNodeEntry & _entry );
        void updateBackward_( std::uint32_t _begin, std::uint32_t _end );
        void updateStartFrame_();
        void updateTiming_();
        void updateTimeRemap_( const MovieLayer & _layer, Animatable * _animatable, std::uint32_t _frame );
        void stopAnimation_();
        void raiseMovieEnd_( std::uint32_t _playId, bool _isEnd );

        // A callback changed the movie's resource, or released it: the walk in progress stops.
        bool isGone_( const ResourceMovie * _resourceMovie ) const;

        // _f( layer, entry ) for every layer with a node, in record order, the sub-movies only
        // when _subMovies; the walk stops when a callback takes the resource away.
        template<class F>
        void foreachLayerNode_( bool _subMovies, F _f );

    protected:
        // Lookups (MovieLookups.cpp): the nested "Movie" layers, not the "SubMovie" ones.
        template<class F>
        bool anyNestedMovie_( F _f ) const;

        // The first layer of the name and type in this movie's own records.
        bool findOwnMovieNode_( const tessel::const_string & _name, const tessel::const_string & _type, Node ** _node, Movie ** _movie );

    protected:
        ResourceMovie * m_resourceMovie;
        bool m_resourceMovieHeld;

        Camera3D * m_camera3D;
        RenderViewport * m_renderViewport;

        TVectorMovieNodes m_nodes;

        float m_frameTime;
        std::uint32_t m_currentFrame;

        // The first frame the event layers have not been handed yet in this pass.
        std::uint32_t m_eventFrame;

        // The movie that built this one as its layer, up to which a movie may not include itself.
        Movie * m_parentMovie;
    };
}
