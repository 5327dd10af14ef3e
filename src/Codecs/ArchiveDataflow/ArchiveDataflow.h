#pragma once

#include "Codecs/Stream/StreamArchive.h"

#include "Interface/File/ArchivatorInterface.h"
#include "Interface/File/CacheServiceInterface.h"
#include "Interface/Data/DataflowInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <cstdint>

namespace Tavik
{
    // What the dataflows of the engine's own packed files share: the "lz4" archivator, packs of
    // T from a pool of 32, and a load that reads the stream header and the one archive block
    // into a cache buffer before the format's own reader parses it.
    template<class T>
    class ArchiveDataflow
        : public DataflowInterface
    {
    public:
        // The most memory one pack may ask for, far above any real pack: records of a fixed size
        // are made from counts in the file, so a small file could ask for hundreds of times its
        // own size.
        static const std::uint64_t maxPackMemory = 64ull * 1024 * 1024;

    public:
        ArchiveDataflow()
            : m_serviceProvider( nullptr )
            , m_pool( new FactorableUnique<FactoryPool<T, 32>>() )
        {
        }

        ~ArchiveDataflow() override
        {
        }

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override
        {
            m_serviceProvider = _serviceProvider;
        }

        ServiceProviderInterface * getServiceProvider() const override
        {
            return m_serviceProvider;
        }

    public:
        bool initialize() override
        {
            m_archivator = Helper::findArchivator( m_serviceProvider, "lz4" );

            return m_archivator != nullptr;
        }

    public:
        DataInterfacePtr create() override
        {
            return DataInterfacePtr( static_cast<T *>(m_pool->createObject()) );
        }

    protected:
        // False, after a log line naming _method, when a pack would take _bytes of memory, more
        // than a pack may.
        bool checkPackMemory_( const char * _method, std::uint64_t _bytes ) const
        {
            if( _bytes <= maxPackMemory )
            {
                return true;
            }

            LOGGER_ERROR( m_serviceProvider )("%s: pack asks for %llu bytes of memory, more than the %llu a pack may use"
                , _method
                , static_cast<unsigned long long>(_bytes)
                , static_cast<unsigned long long>(maxPackMemory)
                );

            return false;
        }

    protected:
        // Hands the payload to _read( pack, bytes, size ) and answers what it answers; the cache
        // buffer is unlocked whatever the answer. A wrong header or block logs _invalid.
        template<class F>
        bool loadArchive_( const DataInterfacePtr & _data, const InputStreamInterfacePtr & _stream, std::uint32_t _magic, std::uint32_t _version, const char * _invalid, F _read ) const
        {
            std::uint32_t bufferId = 0;
            void * memory = nullptr;
            std::uint32_t size = 0;

            if( Helper::loadStreamArchiveData( m_serviceProvider, _stream, m_archivator, _magic, _version, bufferId, memory, size ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("%s"
                    , _invalid
                    );

                return false;
            }

            bool successful = false;

            try
            {
                successful = _read( static_cast<T *>(_data.get()), static_cast<const std::uint8_t *>(memory), size );
            }
            catch( ... )
            {
                Helper::getService<CacheServiceInterface>( m_serviceProvider )->unlockBuffer( bufferId );

                throw;
            }

            Helper::getService<CacheServiceInterface>( m_serviceProvider )->unlockBuffer( bufferId );

            return successful;
        }

    protected:
        ServiceProviderInterface * m_serviceProvider;
        ArchivatorInterfacePtr m_archivator;
        FactoryPtr m_pool;
    };
}
