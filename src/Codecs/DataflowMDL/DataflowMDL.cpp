#include "Codecs/DataflowMDL/DataflowMDL.h"

#include "Codecs/Model3DPack/Model3DPack.h"
#include "Codecs/Stream/StreamArchive.h"

#include "Interface/CacheServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"
#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceHelper.h"

#include <cstring>

namespace Tavik
{
    namespace
    {
        const std::uint32_t s_headerSize = 32;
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
        : m_serviceProvider( nullptr )
        , m_poolModel3DPack( new FactorableUnique<FactoryPool<Model3DPack, 32>>() )
    {
    }

    DataflowMDL::~DataflowMDL()
    {
    }

    void DataflowMDL::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    ServiceProviderInterface * DataflowMDL::getServiceProvider() const
    {
        return m_serviceProvider;
    }

    bool DataflowMDL::initialize()
    {
        m_archivator = Helper::findArchivator( m_serviceProvider, "lz4" );

        return m_archivator != nullptr;
    }

    DataInterfacePtr DataflowMDL::create()
    {
        return DataInterfacePtr( static_cast<Model3DPack *>(m_poolModel3DPack->createObject()) );
    }

    bool DataflowMDL::load( const DataInterfacePtr & _data, const InputStreamInterfacePtr & _stream )
    {
        Model3DPack * pack = static_cast<Model3DPack *>(_data.get());

        std::uint32_t bufferId = 0;
        void * memory = nullptr;
        std::uint32_t size = 0;

        if( Helper::loadStreamArchiveData( m_serviceProvider, _stream, m_archivator, DataflowMDL::magic, DataflowMDL::version, bufferId, memory, size ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("DataflowMDL::load: invalid get data"
                );

            return false;
        }

        const bool successful = this->loadPayload_( pack, static_cast<const std::uint8_t *>(memory), size );

        Helper::getService<CacheServiceInterface>( m_serviceProvider )->unlockBuffer( bufferId );

        return successful;
    }

    bool DataflowMDL::loadPayload_( Model3DPack * _pack, const std::uint8_t * _payload, std::uint32_t _size ) const
    {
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
        const std::uint64_t needSize = s_headerSize + frameSize * frameCount;

        if( needSize > _size )
        {
            LOGGER_ERROR( m_serviceProvider )("DataflowMDL::load: mdl payload %u need %llu"
                , _size
                , static_cast<unsigned long long>(needSize)
                );

            return false;
        }

        _pack->setCounts( frameCount, vertexCount, indexCount );
        _pack->setFrameDelay( frameDelay );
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

            s_take( cursor, frame.indices, static_cast<std::size_t>(indexCount) * 2 );
        }

        return true;
    }
}
