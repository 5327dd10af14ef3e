/*
 * Parses an archive payload into a MovieFramePack: layer frames, time remaps, shapes and polygons,
 * in that order. load hands loadArchive_ the format's magic and version and a callback that runs
 * loadPayload_, turning any memory_reader exception into a plain false. loadPayload_ bounds each
 * count by the bytes left through s_checkCount, and by checkPackMemory_ against a running total,
 * before it sizes a list and fills it. s_read and s_readComponent do the reads, and the payload
 * must be used up exactly.
 */
#include "Codecs/DataflowAEK/DataflowAEK.h"

#include "Kernel/Log/Logger.h"
#include "Foundation/tessel/memory_reader.h"

namespace Tavik
{
    namespace
    {
        // An immutable frame is filled by one readPOD of the whole struct, so its 56 bytes are
        // also its record size in the file.
        static_assert( sizeof( MovieLayerFrame ) == 56, "an immutable frame is read as stored" );
        static_assert( sizeof( mt::vec3f ) == 12 && sizeof( mt::vec2f ) == 8, "vectors are read as stored" );

        // The least bytes each record takes in the file, so that no count reaches beyond what
        // the payload can hold before a list of that length is made.
        const std::size_t s_layerRecordMin = 5;
        // Time remap and shape records start with a u32 layer index and a u32 count, eight bytes;
        // a layer needs five, its u32 frame count and immutable byte, and a polygon five, its u32
        // layer index and point count byte.
        const std::size_t s_timeRemapRecordMin = 8;
        const std::size_t s_shapeRecordMin = 8;
        // A frame shape can be just its vertex count byte, when that count is zero.
        const std::size_t s_frameShapeMin = 1;
        const std::size_t s_polygonRecordMin = 5;

        // Compares by division, so count times size cannot overflow: with 22 bytes left and
        // five-byte records, 22 / 5 = 4, so a count of 4 passes and 5 throws.
        void s_checkCount( const tessel::memory_reader & _reader, std::size_t _count, std::size_t _recordMin )
        {
            if( _count > _reader.remaining() / _recordMin )
            {
                tessel::throw_memory_reader_exception();
            }
        }

        template<class T>
        T s_read( tessel::memory_reader & _reader )
        {
            // The value stays unset until readPOD fills it, so T needs only a default constructor.
            T value;
            _reader.readPOD( value );

            return value;
        }

        // One component: a single value into the frame field (marker 1), or one per frame.
        template<class T>
        void s_readComponent( tessel::memory_reader & _reader, MovieLayerFrames & _layer, std::uint32_t _bit, T & _single, T *& _values, std::uint64_t & _memory )
        {
            // Any marker other than 1, zero included, means a per-frame list follows.
            if( s_read<std::uint8_t>( _reader ) == 1 )
            {
                _reader.readPOD( _single );
                // The bit records that this component sits in the frame field and its list pointer
                // was not set.
                _layer.singleMask |= _bit;

                return;
            }

            // Checked before the allocation: a 30-frame vec3f list needs 30 * 12 = 360 bytes left,
            // or the exception ends the load.
            s_checkCount( _reader, _layer.count, sizeof( T ) );

            // Added to the running total that loadPayload_ checks after all eight components of
            // the layer.
            _memory += static_cast<std::uint64_t>(_layer.count) * sizeof( T );
            _values = new T[_layer.count];
            _reader.readPODs( _values, _layer.count );
        }
    }

    DataflowAEK::DataflowAEK()
    {
    }

    DataflowAEK::~DataflowAEK()
    {
    }

    bool DataflowAEK::load( const DataInterfacePtr & _data, const InputStreamInterfacePtr & _stream )
    {
        // loadPayload_ runs inside a try, so s_checkCount can stop parsing at any depth with one
        // exception.
        return this->loadArchive_( _data, _stream, DataflowAEK::magic, DataflowAEK::version, "DataflowAEK::load: invalid get data", [this]( MovieFramePack * _pack, const std::uint8_t * _payload, std::uint32_t _size )
        {
            try
            {
                return this->loadPayload_( _pack, _payload, _size );
            }
            catch( const tessel::memory_reader_exception & )
            {
                // A field announced beyond the payload: the pack is dropped by its caller.
                return false;
            }
        } );
    }

    // Returns false on a bad value or when bytes remain at the end; lists already sized are left
    // in the pack as they are.
    bool DataflowAEK::loadPayload_( MovieFramePack * _pack, const void * _payload, std::uint32_t _size ) const
    {
        tessel::memory_reader reader( _payload, _size );

        // What the pack's lists take so far. Shapes, polygons and layers are records of a fixed
        // size made from counts in the file, up to a hundred times the bytes they take there.
        std::uint64_t memory = 0;

        // The count is bounded twice before resize: by the bytes left at five per layer, and by
        // checkPackMemory_ on count times sizeof( MovieLayerFrames ).
        const std::uint32_t layerCount = s_read<std::uint32_t>( reader );
        s_checkCount( reader, layerCount, s_layerRecordMin );

        // The total counts bytes of the structs that will be made, not bytes of the file.
        memory += static_cast<std::uint64_t>(layerCount) * sizeof( MovieLayerFrames );
        if( this->checkPackMemory_( "DataflowAEK::load", memory ) == false )
        {
            return false;
        }

        MovieFramePack::TVectorLayers & layers = _pack->mutableLayers();
        layers.resize( layerCount );

        for( std::uint32_t i = 0; i != layerCount; ++i )
        {
            MovieLayerFrames & layer = layers[i];

            layer.count = s_read<std::uint32_t>( reader );

            const std::uint8_t immutable = s_read<std::uint8_t>( reader );

            // Writers store 0 or 1; any other byte would leave the layer both immutable and per frame.
            if( immutable > 1 )
            {
                LOGGER_ERROR( m_serviceProvider )("DataflowAEK::load: layer %u invalid immutable %u"
                    , i + 1
                    , static_cast<unsigned>(immutable)
                    );

                return false;
            }

            layer.immutable = immutable != 0;

            // A layer with no frames has no frame data after its immutable byte, even when
            // immutable.
            if( layer.count == 0 )
            {
                continue;
            }

            if( layer.immutable == true )
            {
                // An immutable layer stores one whole MovieLayerFrame and no per-frame lists.
                reader.readPOD( layer.frame );

                continue;
            }

            // Single values go straight into this frame; in the file the eight components follow
            // in the order read below, anchor point first and volume last.
            MovieLayerFrame & single = layer.frame;

            // Each list is no longer than its bytes in the payload: checked once a layer is read.
            s_readComponent( reader, layer, MOVIE_SINGLE_ANCHOR_POINT, single.anchorPoint, layer.anchorPoints, memory );
            s_readComponent( reader, layer, MOVIE_SINGLE_POSITION, single.position, layer.positions, memory );
            s_readComponent( reader, layer, MOVIE_SINGLE_ROTATION_X, single.rotation.x, layer.rotationsX, memory );
            s_readComponent( reader, layer, MOVIE_SINGLE_ROTATION_Y, single.rotation.y, layer.rotationsY, memory );
            s_readComponent( reader, layer, MOVIE_SINGLE_ROTATION_Z, single.rotation.z, layer.rotationsZ, memory );
            s_readComponent( reader, layer, MOVIE_SINGLE_SCALE, single.scale, layer.scales, memory );
            s_readComponent( reader, layer, MOVIE_SINGLE_OPACITY, single.opacity, layer.opacities, memory );
            s_readComponent( reader, layer, MOVIE_SINGLE_VOLUME, single.volume, layer.volumes, memory );

            if( this->checkPackMemory_( "DataflowAEK::load", memory ) == false )
            {
                return false;
            }
        }

        const std::uint32_t timeRemapCount = s_read<std::uint32_t>( reader );
        // Each remap needs at least its layer index and value count before any values.
        s_checkCount( reader, timeRemapCount, s_timeRemapRecordMin );

        memory += static_cast<std::uint64_t>(timeRemapCount) * sizeof( MovieLayerTimeRemap );
        if( this->checkPackMemory_( "DataflowAEK::load", memory ) == false )
        {
            return false;
        }

        MovieFramePack::TVectorTimeRemaps & timeRemaps = _pack->mutableTimeRemaps();
        timeRemaps.resize( timeRemapCount );

        for( MovieLayerTimeRemap & timeRemap : timeRemaps )
        {
            timeRemap.layerIndex = s_read<std::uint32_t>( reader );

            const std::uint32_t valueCount = s_read<std::uint32_t>( reader );
            // Values are four-byte floats, so 40 bytes left allow at most ten.
            s_checkCount( reader, valueCount, sizeof( float ) );

            memory += static_cast<std::uint64_t>(valueCount) * sizeof( float );
            if( this->checkPackMemory_( "DataflowAEK::load", memory ) == false )
            {
                return false;
            }

            timeRemap.values.resize( valueCount );
            // The list is sized first, and then the floats are read straight into its storage.
            reader.readPODs( timeRemap.values.data(), valueCount );
        }

        const std::uint32_t shapeCount = s_read<std::uint32_t>( reader );
        s_checkCount( reader, shapeCount, s_shapeRecordMin );

        memory += static_cast<std::uint64_t>(shapeCount) * sizeof( MovieLayerShapes );
        if( this->checkPackMemory_( "DataflowAEK::load", memory ) == false )
        {
            return false;
        }

        MovieFramePack::TVectorShapes & shapes = _pack->mutableShapes();
        shapes.resize( shapeCount );

        for( MovieLayerShapes & layerShapes : shapes )
        {
            layerShapes.layerIndex = s_read<std::uint32_t>( reader );

            const std::uint32_t frameCount = s_read<std::uint32_t>( reader );
            // Each frame shape takes at least one byte, so the frame count may be as large as the
            // bytes left.
            s_checkCount( reader, frameCount, s_frameShapeMin );

            memory += static_cast<std::uint64_t>(frameCount) * sizeof( MovieFrameShape );
            if( this->checkPackMemory_( "DataflowAEK::load", memory ) == false )
            {
                return false;
            }

            layerShapes.shapes.resize( frameCount );

            for( std::uint32_t f = 0; f != frameCount; ++f )
            {
                MovieFrameShape & shape = layerShapes.shapes[f];

                // The vertex count byte comes first; an empty shape is that byte alone, with no
                // index count after it.
                shape.vertexCount = s_read<std::uint8_t>( reader );

                if( shape.vertexCount == 0 )
                {
                    shape.indexCount = 0;

                    continue;
                }

                // Checked before the reads, so no read puts more than maxVertices values into
                // positions or uvs.
                if( shape.vertexCount > MovieFrameShape::maxVertices )
                {
                    LOGGER_ERROR( m_serviceProvider )("DataflowAEK::load: layer %u frame %u shape vertex %u:%u"
                        , layerShapes.layerIndex
                        , f
                        , static_cast<unsigned>(shape.vertexCount)
                        , MovieFrameShape::maxVertices
                        );

                    return false;
                }

                // All positions come first, then all uvs, and then the index count byte.
                reader.readPODs( shape.positions, shape.vertexCount );
                reader.readPODs( shape.uvs, shape.vertexCount );

                shape.indexCount = s_read<std::uint8_t>( reader );

                // Checked before the indices are read, for the same reason as the vertex limit.
                if( shape.indexCount > MovieFrameShape::maxIndices )
                {
                    LOGGER_ERROR( m_serviceProvider )("DataflowAEK::load: layer %u frame %u shape indices %u:%u"
                        , layerShapes.layerIndex
                        , f
                        , static_cast<unsigned>(shape.indexCount)
                        , MovieFrameShape::maxIndices
                        );

                    return false;
                }

                reader.readPODs( shape.indices, shape.indexCount );

                // The mesh is drawn from these indices: none may point past the shape's vertices.
                for( std::uint8_t k = 0; k != shape.indexCount; ++k )
                {
                    // With four vertices, index 3 passes and index 4 is refused.
                    if( shape.indices[k] >= shape.vertexCount )
                    {
                        LOGGER_ERROR( m_serviceProvider )("DataflowAEK::load: layer %u frame %u shape index %u out of %u vertices"
                            , layerShapes.layerIndex
                            , f
                            , static_cast<unsigned>(shape.indices[k])
                            , static_cast<unsigned>(shape.vertexCount)
                            );

                        return false;
                    }
                }
            }
        }

        const std::uint32_t polygonCount = s_read<std::uint32_t>( reader );
        s_checkCount( reader, polygonCount, s_polygonRecordMin );

        memory += static_cast<std::uint64_t>(polygonCount) * sizeof( MovieLayerPolygon );
        if( this->checkPackMemory_( "DataflowAEK::load", memory ) == false )
        {
            return false;
        }

        MovieFramePack::TVectorPolygons & polygons = _pack->mutablePolygons();
        polygons.resize( polygonCount );

        for( MovieLayerPolygon & polygon : polygons )
        {
            polygon.layerIndex = s_read<std::uint32_t>( reader );
            polygon.pointCount = s_read<std::uint8_t>( reader );

            // The point count is a single byte, checked against maxPoints before any point is read
            // into the polygon.
            if( polygon.pointCount > MovieLayerPolygon::maxPoints )
            {
                LOGGER_ERROR( m_serviceProvider )("DataflowAEK::load: layer %u polygon points %u:%u"
                    , polygon.layerIndex
                    , static_cast<unsigned>(polygon.pointCount)
                    , MovieLayerPolygon::maxPoints
                    );

                return false;
            }

            reader.readPODs( polygon.points, polygon.pointCount );
        }

        // A payload with bytes left after the last polygon is refused, even though everything read
        // was valid.
        return reader.remaining() == 0;
    }
}
