/*
 * Builds a movie resource from its data-block record. _loader reads the frame timing, size,
 * anchor, camera and layer records. setupLayers_ then checks each layer's index, type and parent
 * chain, and inheritThreeD_ spreads the 3D state down to child layers. _convert derives the
 * key-frame pack from its source when a converter is named and settles the codec, and _isValid
 * checks the size limits and that the pack has a record for every layer. _compile takes the pack,
 * from the prefetcher when it has a matching one, and keeps it in m_framePack until _release.
 */
#include "Resources/ResourceMovie/ResourceMovie.h"

#include "Resources/ResourceShape/ResourceShape.h"
#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/Codec/CodecServiceInterface.h"
#include "Interface/Kernel/ConfigServiceInterface.h"
#include "Interface/Codec/ConverterServiceInterface.h"
#include "Interface/Data/DataServiceInterface.h"
#include "Interface/File/FileServiceInterface.h"
#include "Interface/File/PrefetcherServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include <cmath>
#include <cstring>

namespace Tavik
{
    namespace
    {
        // The largest layer index a record may give: the movie keeps a table slot for every
        // index up to the highest, so a stray huge one would ask for gigabytes.
        const std::uint32_t s_maxLayerIndex = 0xFFFF;

        // Two times closer than this count as equal when deciding whether a layer spans the whole
        // movie.
        const float s_timeEpsilon = 0.0001f;
        // The smallest frame duration that _compile and _isValid accept.
        const float s_frameDurationEpsilon = 0.00001f;

        // Each layer type and the state the movie gives its layers.
        struct LayerTypeState
        {
            // A pointer to a member of Consts, so the table is built once while the strings
            // themselves come from the Consts service found at run time.
            tessel::const_string Consts:: * type;
            std::uint32_t state;
        };

        const LayerTypeState s_layerTypes[] = {
            {&Consts::c_MovieSlot, MOVIE_LAYER_NODE},
            {&Consts::c_MovieSceneEffect, MOVIE_LAYER_NODE | MOVIE_LAYER_SCENE_EFFECT},
            {&Consts::c_MovieText, MOVIE_LAYER_NODE},
            {&Consts::c_MovieTextCenter, MOVIE_LAYER_NODE},
            {&Consts::c_MovieNullObject, MOVIE_LAYER_NODE},
            {&Consts::c_Image, MOVIE_LAYER_NODE},
            {&Consts::c_SolidSprite, MOVIE_LAYER_NODE},
            {&Consts::c_MovieSocketImage, MOVIE_LAYER_NODE},
            {&Consts::c_MovieSocketShape, MOVIE_LAYER_NODE},
            {&Consts::c_Animation, MOVIE_LAYER_NODE | MOVIE_LAYER_ANIMATABLE},
            {&Consts::c_Video, MOVIE_LAYER_NODE | MOVIE_LAYER_ANIMATABLE},
            {&Consts::c_Sound, MOVIE_LAYER_NODE | MOVIE_LAYER_ANIMATABLE | MOVIE_LAYER_AUDIO},
            {&Consts::c_SoundId, MOVIE_LAYER_NODE | MOVIE_LAYER_ANIMATABLE | MOVIE_LAYER_AUDIO | MOVIE_LAYER_SOUND_ID},
            {&Consts::c_MovieSprite, MOVIE_LAYER_NODE},
            {&Consts::c_ParticleEmitter, MOVIE_LAYER_NODE | MOVIE_LAYER_ANIMATABLE},
            {&Consts::c_ParticleEmitter2, MOVIE_LAYER_NODE | MOVIE_LAYER_ANIMATABLE},
            {&Consts::c_Movie, MOVIE_LAYER_NODE | MOVIE_LAYER_ANIMATABLE | MOVIE_LAYER_MOVIE},
            {&Consts::c_SubMovie, MOVIE_LAYER_NODE | MOVIE_LAYER_ANIMATABLE | MOVIE_LAYER_MOVIE | MOVIE_LAYER_SUB_MOVIE},
            {&Consts::c_MovieInternalObject, MOVIE_LAYER_NODE},
            {&Consts::c_MovieEvent, MOVIE_LAYER_EVENT},
        };

        // Linear search that returns the first match. An unknown type returns false and leaves
        // _state as the caller set it.
        bool s_findLayerState( const Consts * _consts, const tessel::const_string & _type, std::uint32_t & _state )
        {
            for( const LayerTypeState & layerType : s_layerTypes )
            {
                if( _consts->*layerType.type == _type )
                {
                    _state = layerType.state;

                    return true;
                }
            }

            return false;
        }

        // The record fields the 2D and 3D layer records share.
        template<class T>
        void s_loadLayer( const T & _meta, MovieLayer & _layer )
        {
            // Optional fields absent from the record keep the values a new MovieLayer starts with.
            _layer.name = _meta.get_Name();
            _layer.source = _meta.get_Source();
            _layer.type = _meta.get_Type();
            _layer.index = _meta.get_Index();
            _layer.in = _meta.get_In();
            _layer.out = _meta.get_Out();

            if( _meta.has_Parent() == true )
            {
                _layer.parent = _meta.get_Parent();
            }

            if( _meta.has_StartInterval() == true )
            {
                _layer.startInterval = _meta.get_StartInterval();
            }

            if( _meta.has_BlendingMode() == true )
            {
                _layer.blendingMode = _meta.get_BlendingMode();
            }

            if( _meta.has_TimeRemap() == true )
            {
                _layer.timeRemap = _meta.get_TimeRemap();
            }

            if( _meta.has_PlayCount() == true )
            {
                _layer.playCount = _meta.get_PlayCount();
            }

            if( _meta.has_Stretch() == true )
            {
                _layer.stretch = _meta.get_Stretch();
            }

            if( _meta.has_Shape() == true )
            {
                _layer.shape = _meta.get_Shape();
            }

            if( _meta.has_HideOnEnd() == true )
            {
                _layer.hideOnEnd = _meta.get_HideOnEnd();
            }
        }
    }

    ResourceMovie::ResourceMovie()
        : m_frameDuration( 0.f )
        , m_duration( 0.f )
        , m_loopSegment( 0.f, 0.f )
        , m_hasAnchorPoint( false )
        , m_anchorPoint( 0.f, 0.f, 0.f )
        , m_frameCount( 0 )
        , m_size( 0.f, 0.f )
        , m_hasCamera3D( false )
        , m_maxLayerIndex( 0 )
    {
    }

    ResourceMovie::~ResourceMovie()
    {
    }

    void ResourceMovie::accept( ResourceVisitor * _visitor )
    {
        _visitor->visitMovie( this );
    }

    // Finds the first layer with the name by linear search; _layer may be null to only test for
    // the layer.
    bool ResourceMovie::hasMovieLayer( const tessel::const_string & _name, const MovieLayer ** _layer ) const
    {
        for( const MovieLayer & layer : m_layers )
        {
            if( layer.name != _name )
            {
                continue;
            }

            if( _layer != nullptr )
            {
                *_layer = &layer;
            }

            return true;
        }

        return false;
    }

    ResourceShape * ResourceMovie::getSocketShape( const tessel::const_string & _name ) const
    {
        const MovieLayer * layer = nullptr;

        if( this->hasMovieLayer( _name, &layer ) == false )
        {
            return nullptr;
        }

        ResourceServiceInterface * resourceService = Helper::getService<ResourceServiceInterface>( m_serviceProvider );

        if( resourceService == nullptr )
        {
            return nullptr;
        }

        // Null when the layer's source names no resource, or names one that isn't a shape.
        return dynamic_cast<ResourceShape *>(resourceService->getResourceReference( layer->source ));
    }

    void ResourceMovie::visitResourceMovie( VisitorResourceMovie * _visitor ) const
    {
        // A movie that isn't compiled is only logged; its layers are still visited, with the pack
        // as _compile and _release last left it.
        if( this->isCompile() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceMovie::visitResourceMovie not compile"
                );
        }

        const MovieFramePackInterface * framePack = m_framePack.get();

        for( const MovieLayer & layer : m_layers )
        {
            _visitor->visit( framePack, layer );
        }
    }

    bool ResourceMovie::_loader( const Ledgrin::Metadata * _metadata )
    {
        // The cast relies on this resource being loaded only from movie records.
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceMovie *>(_metadata);

        if( metadata->has_FrameDuration() == true )
        {
            m_frameDuration = metadata->get_FrameDuration();
        }

        if( metadata->has_Duration() == true )
        {
            m_duration = metadata->get_Duration();
        }

        if( metadata->has_Width() == true )
        {
            m_size.x = metadata->get_Width();
        }

        if( metadata->has_Height() == true )
        {
            m_size.y = metadata->get_Height();
        }

        if( metadata->has_LoopSegment() == true )
        {
            m_loopSegment = metadata->get_LoopSegment();
        }

        // The flag is kept so that a record without an anchor can be told from an anchor at the
        // origin.
        m_hasAnchorPoint = metadata->has_AnchorPoint();

        if( m_hasAnchorPoint == true )
        {
            m_anchorPoint = metadata->get_AnchorPoint();
        }

        if( metadata->has_KeyFramesPackPath() == true )
        {
            m_filePath = metadata->get_KeyFramesPackPath();
        }

        if( metadata->has_KeyFramesPackCodec() == true )
        {
            m_codecType = metadata->get_KeyFramesPackCodec();
        }

        if( metadata->has_KeyFramesPackConverter() == true )
        {
            m_converterType = metadata->get_KeyFramesPackConverter();
        }

        // Without a codec the pack is made from its source by the one movie converter.
        if( m_codecType.size() == 0 )
        {
            const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

            if( consts != nullptr )
            {
                // This replaces any converter the record named.
                m_converterType = consts->c_xmlToAekMovie;
            }
        }

        // Cleared so that a second load doesn't add to the layers of the first.
        m_layers.clear();
        m_maxLayerIndex = 0;

        std::uint32_t ordinal = 0;

        for( const Vellum::Meta_DataBlock::Meta_ResourceMovie::Meta_MovieLayer2D & meta : metadata->get_Includes_MovieLayer2D() )
        {
            MovieLayer layer;
            s_loadLayer( meta, layer );

            if( meta.has_Polygon() == true )
            {
                layer.polygon = meta.get_Polygon();
            }

            // Only 2D layers are numbered, in record order from zero; 3D layers keep the ordinal a
            // new MovieLayer starts with.
            layer.ordinal = ordinal++;

            m_layers.push_back( layer );
        }

        for( const Vellum::Meta_DataBlock::Meta_ResourceMovie::Meta_MovieLayer3D & meta : metadata->get_Includes_MovieLayer3D() )
        {
            MovieLayer layer;
            s_loadLayer( meta, layer );

            // Set before setupLayers_, whose OR keeps it, so that inheritThreeD_ can pass it down
            // to children.
            layer.state = MOVIE_LAYER_THREED;

            m_layers.push_back( layer );
        }

        for( MovieLayer & layer : m_layers )
        {
            if( layer.in < 0.f )
            {
                // A layer that starts before the movie is moved to start at zero and skips ahead
                // in its own time by the same amount. For example, in -0.5 with startInterval 0
                // becomes in 0 with startInterval 0.5.
                layer.startInterval -= layer.in;
                layer.in = 0.f;
            }

            if( layer.out > m_duration )
            {
                // No layer plays past the movie's end.
                layer.out = m_duration;
            }
        }

        for( const Vellum::Meta_DataBlock::Meta_ResourceMovie::Meta_MovieCamera3D & meta : metadata->get_Includes_MovieCamera3D() )
        {
            // Each camera record overwrites the one before, so only the last one counts.
            m_camera3D.width = meta.get_Width();
            m_camera3D.height = meta.get_Height();
            m_camera3D.cameraPosition = meta.get_CameraPosition();
            m_camera3D.cameraInterest = meta.get_CameraInterest();
            m_camera3D.cameraFov = meta.get_CameraFOV();
            m_camera3D.cameraAspect = meta.get_CameraAspect();

            m_hasCamera3D = true;
        }

        if( this->setupLayers_() == false )
        {
            // A movie is built from all of its layers or from none.
            m_layers.clear();
            m_maxLayerIndex = 0;

            return false;
        }

        // Runs after setup because it follows parent links, which setup has checked for cycles.
        this->inheritThreeD_();

        // A duration shorter than half a frame has no frame step at all.
        const std::uint32_t frames = m_frameDuration > 0.f ? Helper::movieTimeToFrame( m_duration, m_frameDuration ) : 0;

        // One less than the frame count, and zero when there are no frames. With a frame duration
        // that isn't positive, no count is asked for.
        m_frameCount = frames > 0 ? frames - 1 : 0;

        return true;
    }

    bool ResourceMovie::setupLayers_()
    {
        // Without the constants no type can be matched, so every layer fails.
        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        if( consts == nullptr )
        {
            return false;
        }

        for( MovieLayer & layer : m_layers )
        {
            // A parent value of 0 ends a chain, so a layer with index 0 could never be found as a
            // parent. Indices above s_maxLayerIndex are refused for the table size.
            if( layer.index == 0 || layer.index > s_maxLayerIndex )
            {
                LOGGER_ERROR( m_serviceProvider )("ResourceMovie: '%s' layer '%s' invalid index %u"
                    , this->getName().c_str()
                    , layer.name.c_str()
                    , layer.index
                    );

                return false;
            }

            // One node per index: a second layer on an index would leave the first node to no one.
            if( &layer != this->findLayerByIndex_( layer.index ) )
            {
                // findLayerByIndex_ returns the first layer with an index, so the later of two
                // sharing layers is the one reported. With A and B both on index 3, A passes and B
                // fails.
                LOGGER_ERROR( m_serviceProvider )("ResourceMovie: '%s' layer '%s' index %u is taken by another layer"
                    , this->getName().c_str()
                    , layer.name.c_str()
                    , layer.index
                    );

                return false;
            }

            if( layer.index > m_maxLayerIndex )
            {
                // Tracks the highest index, which sets the size of the movie's per-index table.
                m_maxLayerIndex = layer.index;
            }

            std::uint32_t state = 0;

            if( s_findLayerState( consts, layer.type, state ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("ResourceMovie: '%s' can't setup layer2d '%s' type '%s'"
                    , this->getName().c_str()
                    , layer.source.c_str()
                    , layer.type.c_str()
                    );

                return false;
            }

            // An image cut by the pack's shapes is drawn through a mesh.
            if( layer.type == consts->c_Image && layer.shape == true )
            {
                state |= MOVIE_LAYER_MESH;
            }

            // The OR keeps the MOVIE_LAYER_THREED that _loader set for 3D records.
            layer.state |= state;

            if( (state & MOVIE_LAYER_SCENE_EFFECT) != 0 )
            {
                // A scene effect is cut loose from its parent's transformation.
                layer.parent = MOVIE_LAYER_NO_PARENT;
            }

            // True when the layer runs from 0 to the movie's duration within s_timeEpsilon,
            // checked on in and out after _loader clamped them.
            layer.wholeMovie = std::fabs( layer.in ) < s_timeEpsilon && std::fabs( layer.out - m_duration ) < s_timeEpsilon;
        }

        // A layer that is its own ancestor would tie its node's transformation to itself.
        for( const MovieLayer & layer : m_layers )
        {
            // Runs only after every index was checked to be unique, so each parent link leads to
            // exactly one layer.
            if( this->hasParentCycle_( layer ) == true )
            {
                LOGGER_ERROR( m_serviceProvider )("ResourceMovie: '%s' layer '%s' index %u parent %u leads back to itself"
                    , this->getName().c_str()
                    , layer.name.c_str()
                    , layer.index
                    , layer.parent
                    );

                return false;
            }
        }

        return true;
    }

    const MovieLayer * ResourceMovie::findLayerByIndex_( std::uint32_t _index ) const
    {
        // Linear search, so setupLayers_ and the parent walks take time quadratic in the layer
        // count. The first layer with an index wins.
        for( const MovieLayer & layer : m_layers )
        {
            if( layer.index == _index )
            {
                return &layer;
            }
        }

        return nullptr;
    }

    bool ResourceMovie::hasParentCycle_( const MovieLayer & _layer ) const
    {
        // Follows the parent links up from _layer. A parent of 0 or MOVIE_LAYER_NO_PARENT ends the
        // chain, and so does a parent index that no layer has, which is not treated as an error
        // here.
        const MovieLayer * ancestor = &_layer;

        // A walk longer than the layer list has met some layer twice.
        for( std::size_t step = 0; step <= m_layers.size(); ++step )
        {
            const std::uint32_t parent = ancestor->parent;

            if( parent == 0 || parent == MOVIE_LAYER_NO_PARENT )
            {
                return false;
            }

            ancestor = this->findLayerByIndex_( parent );

            if( ancestor == nullptr )
            {
                return false;
            }
        }

        // Reached only after more moves than there are layers, which a chain without a loop can't
        // make. It is also reached when the chain runs into a loop that doesn't pass through
        // _layer. With 1 under 2, 2 under 3 and 3 under 2, layer 1 is rejected as well.
        return true;
    }

    void ResourceMovie::inheritThreeD_()
    {
        for( MovieLayer & layer : m_layers )
        {
            // Layers that are already 3D, from 3D records or marked earlier in this loop, are left
            // as they are.
            if( layer.hasState( MOVIE_LAYER_THREED ) == true )
            {
                continue;
            }

            // The parents hold no cycle by now: the walk ends.
            for( const MovieLayer * ancestor = &layer; ; )
            {
                const std::uint32_t parent = ancestor->parent;

                if( parent == 0 || parent == MOVIE_LAYER_NO_PARENT )
                {
                    break;
                }

                ancestor = this->findLayerByIndex_( parent );

                if( ancestor == nullptr )
                {
                    break;
                }

                if( ancestor->hasState( MOVIE_LAYER_THREED ) == true )
                {
                    // A 2D layer below a 3D one at any depth becomes 3D. With layer 5 under 4 and
                    // 4 under the 3D layer 2, layer 5 is marked too.
                    layer.state |= MOVIE_LAYER_THREED;

                    break;
                }
            }
        }
    }

    bool ResourceMovie::_convert()
    {
        // With no pack path there is nothing to convert or read.
        if( m_filePath.size() == 0 )
        {
            return false;
        }

        if( m_converterType.size() != 0 )
        {
            // The pack's source is the file of the same name with the extension "xml".
            char sourcePath[260] = {'\0'};

            const std::size_t length = m_filePath.size();

            if( length < sizeof( sourcePath ) )
            {
                std::memcpy( sourcePath, m_filePath.c_str(), length + 1 );

                if( length > 2 )
                {
                    // Replaces the last three characters, so "a/b.pak" becomes "a/b.xml". A path
                    // of two characters or fewer is kept as it is.
                    std::memcpy( sourcePath + length - 3, "xml", 3 );
                }
            }

            const tessel::const_string source = Helper::stringizeString( m_serviceProvider, sourcePath, std::strlen( sourcePath ) );

            ConverterServiceInterface * converterService = Helper::getService<ConverterServiceInterface>( m_serviceProvider );

            // The converter is handed m_filePath as the converted pack's path, which is the one
            // _compile reads.
            if( converterService == nullptr || converterService->convert( m_converterType, m_category, source, m_filePath ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("ResourceMovie::_convert: '%s' can't convert '%s':'%s'"
                    , this->getName().c_str()
                    , source.c_str()
                    , m_converterType.c_str()
                    );

                return false;
            }
        }

        if( m_codecType.size() == 0 )
        {
            CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( m_serviceProvider );

            if( codecService != nullptr )
            {
                // Looked up on the pack's path after any conversion.
                m_codecType = codecService->findCodecType( m_filePath );
            }

            if( m_codecType.size() == 0 )
            {
                LOGGER_ERROR( m_serviceProvider )("ResourceMovie::_convert: '%s' you must determine codec for file '%s'"
                    , this->getName().c_str()
                    , m_filePath.c_str()
                    );

                return false;
            }
        }

        return true;
    }

    InputStreamInterfacePtr ResourceMovie::openFramePack_( const tessel::const_string & _path ) const
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        if( fileService == nullptr )
        {
            return nullptr;
        }

        // The pack is read from the resource's own category.
        return fileService->openInputFile( m_category, _path, false );
    }

    MovieFramePackInterfacePtr ResourceMovie::readFramePack_( const InputStreamInterfacePtr & _stream ) const
    {
        DataServiceInterface * dataService = Helper::getService<DataServiceInterface>( m_serviceProvider );

        if( dataService == nullptr )
        {
            return nullptr;
        }

        DataInterfacePtr data = dataService->dataflow( m_codecType, _stream );

        // Null when the dataflow fails, or when it gives data that isn't a frame pack.
        return MovieFramePackInterfacePtr( dynamic_cast<MovieFramePackInterface *>(data.get()) );
    }

    MovieFramePackInterfacePtr ResourceMovie::compileData_( const tessel::const_string & _path ) const
    {
        PrefetcherServiceInterface * prefetcherService = Helper::getService<PrefetcherServiceInterface>( m_serviceProvider );

        // A prefetched pack is used when one of the right kind exists. Otherwise, or without a
        // prefetcher, the file is read now.
        if( prefetcherService != nullptr )
        {
            DataInterfacePtr prefetched;

            if( prefetcherService->getData( m_category, _path, m_codecType, prefetched ) == true )
            {
                MovieFramePackInterfacePtr framePack( dynamic_cast<MovieFramePackInterface *>(prefetched.get()) );

                if( framePack != nullptr )
                {
                    return framePack;
                }
            }
        }

        InputStreamInterfacePtr stream = this->openFramePack_( _path );

        if( stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceMovie::compileData_: '%s' don`t open Frames Pack '%s'"
                , this->getName().c_str()
                , _path.c_str()
                );

            return nullptr;
        }

        MovieFramePackInterfacePtr framePack = this->readFramePack_( stream );

        if( framePack == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceMovie::compileData_: '%s' can` t dataflow '%s' from '%s'"
                , this->getName().c_str()
                , m_codecType.c_str()
                , _path.c_str()
                );

            return nullptr;
        }

        return framePack;
    }

    bool ResourceMovie::_compile()
    {
        // The base compile runs first, and its failure stops the movie's own.
        if( ResourceReference::_compile() == false )
        {
            return false;
        }

        if( m_filePath.size() == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceMovie::_compile: '%s' don`t have Key Frames Pack Path"
                , this->getName().c_str()
                );

            return false;
        }

        // Frames of no length, or of negative length, would never let the playback go on.
        if( (m_frameDuration >= s_frameDurationEpsilon) == false )
        {
            // The test is a negated >=, so a NaN duration lands here too.
            LOGGER_ERROR( m_serviceProvider )("ResourceMovie::_compile: '%s' invalid frame duration %f"
                , this->getName().c_str()
                , m_frameDuration
                );

            return false;
        }

        MovieFramePackInterfacePtr framePack = this->compileData_( m_filePath );

        if( framePack == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceMovie::_compile: '%s' can` t get frame pack '%s'"
                , this->getName().c_str()
                , m_filePath.c_str()
                );

            return false;
        }

        // Checked here as well as by validation, which may have been skipped: every layer reads
        // its own record of the pack.
        for( const MovieLayer & layer : m_layers )
        {
            if( framePack->hasLayer( layer.index ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("ResourceMovie::_compile: '%s' invalid layer %u '%s' type '%s'"
                    , this->getName().c_str()
                    , layer.index
                    , layer.name.c_str()
                    , layer.type.c_str()
                    );

                return false;
            }
        }

        // Stored only after every layer was found, so a failed compile leaves m_framePack
        // untouched.
        m_framePack = framePack;

        for( MovieLayer & layer : m_layers )
        {
            // Each layer copies its record's immutable flag, which is known only once the pack is
            // read.
            layer.immutable = m_framePack->getLayer( layer.index ).immutable;
        }

        return true;
    }

    void ResourceMovie::_release()
    {
        // The pack is dropped before the base class releases its own part.
        m_framePack = nullptr;

        ResourceReference::_release();
    }

    bool ResourceMovie::_isValid()
    {
        // The negated >= also rejects a NaN duration.
        if( (m_frameDuration >= s_frameDurationEpsilon) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceMovie::_isValid: '%s'm_frameDuration == 0.f"
                , this->getName().c_str()
                );

            return false;
        }

        const ConfigServiceInterface * configService = Helper::getService<ConfigServiceInterface>( m_serviceProvider );

        // The limits come from the "Limit" section of the config; they are 16384 by default, and
        // also when there is no config service.
        const std::uint32_t limitWidth = configService != nullptr ? configService->getValue( "Limit", "MovieWidth", 16384U ) : 16384U;
        const std::uint32_t limitHeight = configService != nullptr ? configService->getValue( "Limit", "MovieHeight", 16384U ) : 16384U;

        // Compared before converting: a size past any limit must not wrap into one.
        const double width = std::trunc( static_cast<double>(m_size.x) + 0.5 );
        const double height = std::trunc( static_cast<double>(m_size.y) + 0.5 );

        // Sizes are rounded half up, so a width of 1023.6 is checked as 1024. The negated <= also
        // rejects a NaN size.
        if( (width <= limitWidth) == false || (height <= limitHeight) == false )
        {
            // The logged sizes are clamped into int range so that the casts in the message stay
            // defined.
            LOGGER_ERROR( m_serviceProvider )("ResourceMovie::isValid %s invalid limit %d:%d size %d:%d"
                , this->getName().c_str()
                , static_cast<int>(limitWidth)
                , static_cast<int>(limitHeight)
                , static_cast<int>(std::fmin( std::fmax( width, -2147483648.0 ), 2147483647.0 ))
                , static_cast<int>(std::fmin( std::fmax( height, -2147483648.0 ), 2147483647.0 ))
                );

            return false;
        }

        if( m_filePath.size() == 0 )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceMovie::isValid: '%s' don`t have Key Frames Pack Path"
                , this->getName().c_str()
                );

            return false;
        }

        // The pack is read afresh rather than from the prefetcher, and it is dropped on return.
        InputStreamInterfacePtr stream = this->openFramePack_( m_filePath );

        if( stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ResourceMovie::isValid: '%s' invalid open file '%s'"
                , this->getName().c_str()
                , m_filePath.c_str()
                );

            return false;
        }

        MovieFramePackInterfacePtr framePack = this->readFramePack_( stream );

        if( framePack == nullptr )
        {
            return false;
        }

        const Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        // Every layer is checked and each fault is logged before the result is given.
        bool successful = true;

        for( const MovieLayer & layer : m_layers )
        {
            if( framePack->hasLayer( layer.index ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("ResourceMovie::isValid: '%s' invalid layer %d '%s' type '%s'"
                    , this->getName().c_str()
                    , static_cast<int>(layer.index)
                    , layer.name.c_str()
                    , layer.type.c_str()
                    );

                successful = false;

                continue;
            }

            if( consts == nullptr )
            {
                // Without the constants, the visibility check is skipped rather than failed.
                continue;
            }

            // Layers that only make sense seen or heard.
            const tessel::const_string * mustShow[] = {&consts->c_MovieSceneEffect, &consts->c_MovieText, &consts->c_MovieTextCenter, &consts->c_Sound, &consts->c_SoundId, &consts->c_MovieSprite, &consts->c_MovieSlot};

            bool checked = false;

            for( const tessel::const_string * type : mustShow )
            {
                checked |= *type == layer.type;
            }

            // A layer of one of these types that the pack hides for the whole movie is an error.
            if( checked == true && framePack->isLayerPermanentlyHide( layer.index ) == true )
            {
                LOGGER_ERROR( m_serviceProvider )("ResourceMovie::isValid: '%s' invalid layer '%d':'%s' type '%s' permanently hide"
                    , this->getName().c_str()
                    , static_cast<int>(layer.index)
                    , layer.name.c_str()
                    , layer.type.c_str()
                    );

                successful = false;
            }
        }

        return successful;
    }
}
