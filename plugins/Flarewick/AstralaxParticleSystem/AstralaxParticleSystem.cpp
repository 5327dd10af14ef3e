/*
 * Registers AstralaxParticleSystem as the ParticleSystem service and fills emitter containers from
 * effect files held in memory. A caller first gets an empty container from
 * createParticleEmitterContainer, then passes it with a stream to
 * loadParticleEmitterContainerFromMemory. That reads the stream into memory, opens it in the
 * particle library and walks its folders depth first, loading each emitter and any instances its
 * name asks for. It then copies the file's static atlas names. Once the file is open it is closed
 * on every path, and loaded handles pass to the container, which unloads them.
 */
#include "Flarewick/AstralaxParticleSystem/AstralaxParticleSystem.h"

#include "Flarewick/AstralaxEmitterContainer/AstralaxEmitterContainer.h"

#include "Interface/File/CacheServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/Stream/CacheMemoryStream.h"

#include <cstdio>
#include <cstring>

SERVICE_FACTORY( ParticleSystem, Tavik::ParticleSystemInterface, Tavik::AstralaxParticleSystem )

namespace Tavik
{
    namespace
    {
        // Used on the paths where loadEmitter gives up after a source and some instances are
        // already loaded and nothing else holds them.
        void s_unloadAll( HM_EMITTER _id, const TVectorEmitterIds & _instances )
        {
            Magic_UnloadEmitter( _id );

            for( HM_EMITTER instance : _instances )
            {
                Magic_UnloadEmitter( instance );
            }
        }
    }

    AstralaxParticleSystem::AstralaxParticleSystem()
        : m_containerPool( new FactorableUnique<FactoryPool<AstralaxEmitterContainer, 16>>() )
    {
    }

    AstralaxParticleSystem::~AstralaxParticleSystem()
    {
        // The library is cleared before the container pool is released.
        Magic_DestroyAll();

        m_containerPool = nullptr;
    }

    bool AstralaxParticleSystem::initialize()
    {
        return true;
    }

    void AstralaxParticleSystem::finalize()
    {
    }

    ParticleEmitterContainerInterfacePtr AstralaxParticleSystem::createParticleEmitterContainer()
    {
        AstralaxEmitterContainer * container = static_cast<AstralaxEmitterContainer *>(m_containerPool->createObject());

        // The container is held from here, so a failed initialize releases it back to the pool
        // when result goes out of scope.
        ParticleEmitterContainerInterfacePtr result( container );

        // This is set before initialize, so anything the container logs goes through this system's
        // provider.
        container->setServiceProvider( m_serviceProvider );

        if( container->initialize() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("AstralaxParticleSystem::createEmitterContainerFromMemory invalid initialize container");

            return nullptr;
        }

        return result;
    }

    bool AstralaxParticleSystem::loadParticleEmitterContainerFromMemory( const ParticleEmitterContainerInterfacePtr & _container, const InputStreamInterfacePtr & _stream )
    {
        // Only a container of this system's pool is one of ours; any other would be taken apart
        // as if it were.
        if( _container == nullptr || _container->getFactory() != m_containerPool.get() )
        {
            LOGGER_ERROR( m_serviceProvider )("AstralaxParticleSystem::loadParticleEmitterContainerFromMemory invalid container: not made by this particle system");

            return false;
        }

        // The cast rests on the factory check above.
        AstralaxEmitterContainerPtr container( static_cast<AstralaxEmitterContainer *>(_container.get()) );

        if( _stream == nullptr || Helper::getService<CacheServiceInterface>( m_serviceProvider ) == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("AstralaxEmitterContainer2::initialize invalid get memory");

            return false;
        }

        // The stream's contents live in this object until the function returns, and the whole load
        // runs inside that span.
        CacheMemoryStream memory( m_serviceProvider, _stream, "AstralaxEmitterContainer2" );

        if( memory.getMemory() == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("AstralaxEmitterContainer2::initialize invalid get memory");

            return false;
        }

        return this->loadContainer_( container.get(), static_cast<const char *>(memory.getMemory()), memory.getSize() );
    }

    bool AstralaxParticleSystem::loadContainer_( AstralaxEmitterContainer * _container, const char * _bytes, std::uint32_t _size )
    {
        // The library reads as many bytes as the file's header says: a header that claims more
        // than the stream held is a broken file, not a reason to read past the buffer.
        const std::uint32_t declared = Magic_GetFileSizeInMemory( _bytes, _size );

        // Example: a 100-byte stream whose header declares 120 bytes is treated as an unknown
        // format and never opened, and a declared size of 0 is treated the same way.
        const HM_FILE file = declared == 0 || declared > _size ? MAGIC_UNKNOWN : Magic_OpenFileInMemory( _bytes );

        if( file == MAGIC_ERROR )
        {
            LOGGER_ERROR( m_serviceProvider )("AstralaxParticleSystem::createEmitterContainerFromMemory invalid open file in memory (alredy open)");

            return false;
        }

        if( file == MAGIC_UNKNOWN )
        {
            LOGGER_ERROR( m_serviceProvider )("AstralaxParticleSystem::createEmitterContainerFromMemory invalid open file in memory (invalid format or version)");

            return false;
        }

        // "//" is the root folder; loadEmittersFolder steps back up with ".." afterwards.
        if( this->loadEmittersFolder( "//", file, _container ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("AstralaxParticleSystem::createEmitterContainerFromMemory invalid load emitters");

            Magic_CloseFile( file );

            return false;
        }

        // Atlases are read only after all emitters load. An atlas failure here fails the call, but
        // the emitters already added stay in the container.
        if( this->loadAtlases_( file, _container ) == false )
        {
            Magic_CloseFile( file );

            return false;
        }

        Magic_CloseFile( file );

        return true;
    }

    bool AstralaxParticleSystem::loadAtlases_( HM_FILE _file, AstralaxEmitterContainer * _container )
    {
        const int count = Magic_GetStaticAtlasCount( _file );

        for( int index = 0; index < count; ++index )
        {
            MAGIC_STATIC_ATLAS magicAtlas;

            // An atlas the library fails to return is skipped, not treated as an error, so the
            // container may end up with fewer atlases than count.
            if( Magic_GetStaticAtlas( _file, index, &magicAtlas ) == MAGIC_ERROR )
            {
                continue;
            }

            // A null file name becomes an empty atlas name.
            const std::size_t length = magicAtlas.file != nullptr ? std::strlen( magicAtlas.file ) : 0;

            // A name the record cannot hold whole would load some other file, or none: the
            // effect is refused rather than drawn with the wrong atlas.
            if( length >= ParticleEmitterAtlas::FILE_SIZE )
            {
                LOGGER_ERROR( m_serviceProvider )("AstralaxParticleSystem::createEmitterContainerFromMemory invalid atlas %d name '%.64s...' (len %u > %u)"
                    , index
                    , magicAtlas.file
                    , static_cast<std::uint32_t>(length)
                    , static_cast<std::uint32_t>(ParticleEmitterAtlas::FILE_SIZE - 1)
                    );

                return false;
            }

            ParticleEmitterAtlas atlas;
            // Zeroing first keeps the name terminated, since the check above limits length to
            // FILE_SIZE - 1.
            std::memset( atlas.file, 0, sizeof( atlas.file ) );

            if( length != 0 )
            {
                std::memcpy( atlas.file, magicAtlas.file, length );
            }

            _container->addAtlas( atlas );
        }

        return true;
    }

    bool AstralaxParticleSystem::loadEmittersFolder( const char * _path, HM_FILE _file, AstralaxEmitterContainer * _container )
    {
        // The library's current folder is shared state. It is stepped back up even when loading
        // fails, so later calls start from the same place.
        Magic_SetCurrentFolder( _file, _path );

        const bool successful = this->loadEmitters_( _file, _container );

        Magic_SetCurrentFolder( _file, ".." );

        if( successful == false )
        {
            LOGGER_ERROR( m_serviceProvider )("AstralaxParticleSystem::loadEmittersFolder invalid load emitters %s"
                , _path
                );

            return false;
        }

        return true;
    }

    bool AstralaxParticleSystem::loadEmitters_( HM_FILE _file, AstralaxEmitterContainer * _container )
    {
        // Each level keeps its own place in its folder.
        MAGIC_FIND_DATA find;

        for( const char * name = Magic_FindFirst( _file, &find, MAGIC_FIND_ALL ); name != nullptr; name = Magic_FindNext( _file, &find ) )
        {
            // Emitters are loaded under their full name. Every other entry is taken as a folder
            // and walked recursively.
            if( find.type == MAGIC_ENTRY_EMITTER )
            {
                if( this->loadEmitter( name, _file, _container ) == false )
                {
                    LOGGER_ERROR( m_serviceProvider )("AstralaxParticleSystem::loadEmitters_ invalid load emitter %s"
                        , name
                        );

                    return false;
                }

                continue;
            }

            // Enter, walk and leave with "..". The first failure at any depth stops the whole
            // walk, and emitters added before it stay in the container.
            Magic_SetCurrentFolder( _file, name );

            const bool successful = this->loadEmitters_( _file, _container );

            Magic_SetCurrentFolder( _file, ".." );

            if( successful == false )
            {
                LOGGER_ERROR( m_serviceProvider )("AstralaxParticleSystem::loadEmittersFolder invalid load emitters %s"
                    , name
                    );

                LOGGER_ERROR( m_serviceProvider )("AstralaxParticleSystem::loadEmitters_ invalid load animate emitter %s"
                    , name
                    );

                return false;
            }
        }

        return true;
    }

    bool AstralaxParticleSystem::loadEmitter( const char * _name, HM_FILE _file, AstralaxEmitterContainer * _container )
    {
        // The source emitter is loaded under the full name, brackets included.
        const HM_EMITTER id = Magic_LoadEmitter( _file, _name );

        if( id == 0 )
        {
            return false;
        }

        MAGIC_POSITION position = {0.f, 0.f};
        Magic_GetEmitterPosition( id, &position );

        const std::size_t length = std::strlen( _name );

        // This is checked here as well as in addEmitterIds because the whole name, terminator
        // included, is copied into the fixed NAME_SIZE buffer below.
        if( length >= AstralaxEmitterContainer::NAME_SIZE )
        {
            LOGGER_ERROR( m_serviceProvider )("AstralaxParticleSystem::loadEmitter invalid emitterName %s (maybe len > %d)"
                , _name
                , static_cast<int>(AstralaxEmitterContainer::NAME_SIZE)
                );

            Magic_UnloadEmitter( id );

            return false;
        }

        char baseName[AstralaxEmitterContainer::NAME_SIZE];
        std::memcpy( baseName, _name, length + 1 );

        TVectorEmitterIds instances;

        // Example: "Spark[3]" gives base name "Spark", and countText "3]" is cut to "3", so three
        // more copies of "Spark[3]" are loaded. "Spark[3" parses the same way, "Spark[x]" or
        // "Spark[]" fails the load, and "Spark[0]" or a name with no '[' loads no instances and so
        // duplicates on demand.
        if( char * open = std::strchr( baseName, '[' ); open != nullptr )
        {
            *open = '\0';

            // The count runs from behind the '[' to the first ']', or to the end of the name.
            char countText[AstralaxEmitterContainer::NAME_SIZE];
            // countText has the same size as baseName and receives only its tail, so the copy
            // fits.
            std::strcpy( countText, open + 1 );

            if( char * close = std::strchr( countText, ']' ); close != nullptr )
            {
                *close = '\0';
            }

            unsigned int count = 0;

            // A count above MAX_PRELOADED_INSTANCES (1024) is refused. The source is unloaded
            // because nothing else holds it yet.
            if( std::sscanf( countText, "%u", &count ) != 1 || count == 4294967295u || count > MAX_PRELOADED_INSTANCES )
            {
                LOGGER_ERROR( m_serviceProvider )("AstralaxParticleSystem::loadEmitter invalid emitterName %s (maybe len > %d)"
                    , _name
                    , static_cast<int>(AstralaxEmitterContainer::NAME_SIZE)
                    );

                Magic_UnloadEmitter( id );

                return false;
            }

            instances.reserve( count );

            for( unsigned int index = 0; index != count; ++index )
            {
                // Each instance is a separate load of the same full name, so each gets its own
                // handle.
                const HM_EMITTER instance = Magic_LoadEmitter( _file, _name );

                if( instance == 0 )
                {
                    LOGGER_ERROR( m_serviceProvider )("AstralaxParticleSystem::loadEmitter invalid load instance %u of %s"
                        , index
                        , _name
                        );

                    // The instances loaded so far go with the source, so no partial set stays
                    // behind.
                    s_unloadAll( id, instances );

                    return false;
                }

                instances.push_back( instance );
            }
        }

        // The length was already checked, so a refusal here means a base name met twice, such as
        // "Spark" in one folder and "Spark[2]" in another.
        if( _container->addEmitterIds( baseName, id, position, instances ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("AstralaxParticleSystem::loadEmitter alredy add %s"
                , baseName
                );

            // The instances go too: nothing holds them once the description is refused.
            s_unloadAll( id, instances );

            return false;
        }

        return true;
    }
}
