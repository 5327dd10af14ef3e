/*
 * Parses the decompressed payload of a model pack into a Model3DPack. load hands loadArchive_ the
 * class magic and version with a lambda that calls loadPayload_. loadPayload_ reads a fixed header
 * of counts, frame delay and camera values, checks the counts against the frame limits and the
 * payload length, sizes the pack, then copies each frame's camera vectors, positions, uvs and
 * indices straight from the bytes. Every frame shares the same vertex and index counts.
 */
#include "Codecs/DataflowMDL/DataflowMDL.h"

#include "Kernel/Log/Logger.h"

#include <cstring>

namespace Tavik
{
    namespace
    {
        // Eight 4-byte fields: frame, vertex and index counts, then frame delay, field of view,
        // width, height and right sign as floats.
        const std::uint32_t s_headerSize = 32;
        // Camera position, direction and up of every frame, three vec3f of 12 bytes each.
        const std::uint32_t s_cameraSize = 36;

        static_assert( sizeof( mt::vec3f ) == 12 && sizeof( mt::vec2f ) == 8, "frame vectors are copied as stored" );

        // Takes the next _size bytes of the payload; the caller has checked they are there.
        void s_take( const std::uint8_t *& _cursor, void * _to, std::size_t _size )
        {
            std::memcpy( _to, _cursor, _size );
            _cursor += _size;
        }
    }

    DataflowMDL::DataflowMDL()
    {
    }

    DataflowMDL::~DataflowMDL()
    {
    }

    bool DataflowMDL::load( const DataInterfacePtr & _data, const InputStreamInterfacePtr & _stream )
    {
        return this->loadArchive_( _data, _stream, DataflowMDL::magic, DataflowMDL::version, "DataflowMDL::load: invalid get data", [this]( Model3DPack * _pack, const std::uint8_t * _payload, std::uint32_t _size )
        {
            return this->loadPayload_( _pack, _payload, _size );
        } );
    }

    bool DataflowMDL::loadPayload_( Model3DPack * _pack, const std::uint8_t * _payload, std::uint32_t _size ) const
    {
        // The header fields below are read without further checks, so all 32 bytes must be present
        // first.
        if( _size < s_headerSize )
        {
            LOGGER_ERROR( m_serviceProvider )("DataflowMDL::load: mdl payload %u shorter than its header"
                , _size
                );

            return false;
        }

        const std::uint8_t * cursor = _payload;

        std::uint32_t frameCount;
        std::uint32_t vertexCount;
        std::uint32_t indexCount;
        float frameDelay;
        float cameraFOV;
        float cameraWidth;
        float cameraHeight;
        float cameraRightSign;

        s_take( cursor, &frameCount, 4 );
        s_take( cursor, &vertexCount, 4 );
        s_take( cursor, &indexCount, 4 );
        s_take( cursor, &frameDelay, 4 );
        s_take( cursor, &cameraFOV, 4 );
        s_take( cursor, &cameraWidth, 4 );
        s_take( cursor, &cameraHeight, 4 );
        s_take( cursor, &cameraRightSign, 4 );

        // Checked before anything is written, so a frame's positions, uvs and indices never go
        // past the record's fixed capacity.
        if( vertexCount > Model3DFrame::maxVertices || indexCount > Model3DFrame::maxIndices )
        {
            LOGGER_ERROR( m_serviceProvider )("DataflowMDL::load: mdl overflow vertex %d:%d indices %d:%d"
                , vertexCount
                , Model3DFrame::maxVertices
                , indexCount
                , Model3DFrame::maxIndices
                );

            return false;
        }

        // The frames must all be in the payload before a frame list of that length is made.
        const std::uint64_t frameSize = s_cameraSize + static_cast<std::uint64_t>(vertexCount) * 20 + static_cast<std::uint64_t>(indexCount) * 2;
        // Each frame is 36 camera bytes, 20 per vertex (12 position, 8 uv) and 2 per index: 4
        // vertices, 6 indices and 10 frames give 36 + 80 + 12 = 128 per frame and 32 + 1280 = 1312
        // needed. Products are taken in 64 bits so large counts cannot wrap; extra trailing bytes
        // are ignored.
        const std::uint64_t needSize = s_headerSize + frameSize * frameCount;

        if( needSize > _size )
        {
            LOGGER_ERROR( m_serviceProvider )("DataflowMDL::load: mdl payload %u need %llu"
                , _size
                , static_cast<unsigned long long>(needSize)
                );

            return false;
        }

        // Every frame takes a record of the largest size in memory, whatever its counts.
        if( this->checkPackMemory_( "DataflowMDL::load", static_cast<std::uint64_t>(frameCount) * sizeof( Model3DFrame ) ) == false )
        {
            return false;
        }

        // setCounts must come before mutableFrame, which indexes the frame list it sizes.
        _pack->setCounts( frameCount, vertexCount, indexCount );
        _pack->setFrameDelay( frameDelay );
        // The camera receives width over height as its aspect, so 1920 by 1080 gives about 1.78.
        _pack->setCamera( cameraFOV, cameraWidth / cameraHeight, cameraRightSign );

        for( std::uint32_t i = 0; i != frameCount; ++i )
        {
            Model3DFrame & frame = _pack->mutableFrame( i );

            s_take( cursor, &frame.cameraPosition, 12 );
            s_take( cursor, &frame.cameraDirection, 12 );
            s_take( cursor, &frame.cameraUp, 12 );

            for( std::uint32_t v = 0; v != vertexCount; ++v )
            {
                s_take( cursor, &frame.positions[v], 12 );
            }

            for( std::uint32_t v = 0; v != vertexCount; ++v )
            {
                s_take( cursor, &frame.uvs[v], 8 );
            }

            // Indices are 2 bytes each and are copied as one block.
            s_take( cursor, frame.indices, static_cast<std::size_t>(indexCount) * 2 );
        }

        return true;
    }
}
