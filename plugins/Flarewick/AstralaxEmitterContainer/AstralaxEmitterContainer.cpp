/*
 * Keeps, for each base name loaded from an effect file, a source emitter, its position and a stack
 * of instances loaded in advance, and hands those handles to emitters made from its own pool.
 * initialize must run before createEmitter so the pool listener is in place to finalize each
 * emitter as the pool destroys it. createEmitter finds the description, pops an instance or
 * duplicates the source, places it at the stored position and initializes a pooled emitter with
 * it. Descriptions come from addEmitterIds, and the destructor unloads every handle still held.
 */
#include "Flarewick/AstralaxEmitterContainer/AstralaxEmitterContainer.h"

#include "Flarewick/AstralaxEmitter/AstralaxEmitter.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"
#include "Foundation/Factory/MethodFactoryListenerInterface.h"
#include "Kernel/Log/Logger.h"

#include <cstring>

namespace Tavik
{
    // m_serviceProvider stays null until setServiceProvider, and every error logged here goes
    // through it.
    AstralaxEmitterContainer::AstralaxEmitterContainer()
        : m_serviceProvider( nullptr )
        , m_emitterPool( new FactorableUnique<FactoryPool<AstralaxEmitter, 16>>() )
    {
    }

    AstralaxEmitterContainer::~AstralaxEmitterContainer()
    {
        // Handed-out handles came back with their emitters, which all went before this.
        for( const EmitterDesc & desc : m_emitterDescs )
        {
            Magic_UnloadEmitter( desc.id );

            // A duplicate-on-demand description never has instances on its stack, because
            // releaseEmitterId unloads its handles instead of pushing them, so only its source is
            // unloaded here.
            for( HM_EMITTER id : desc.preloadedIds )
            {
                Magic_UnloadEmitter( id );
            }
        }

        m_atlases.clear();
        m_emitterPool = nullptr;
        m_emitterDescs.clear();
    }

    void AstralaxEmitterContainer::setServiceProvider( ServiceProviderInterface * _serviceProvider )
    {
        m_serviceProvider = _serviceProvider;
    }

    ServiceProviderInterface * AstralaxEmitterContainer::getServiceProvider() const
    {
        return m_serviceProvider;
    }

    bool AstralaxEmitterContainer::initialize()
    {
        typedef MethodFactoryListenerInterface<AstralaxEmitterContainer, void (AstralaxEmitterContainer::*)( AstralaxEmitter * ), AstralaxEmitter> TEmitterListener;

        // Without this listener, destroyed emitters would never have finalize called, and their
        // handles would not come back.
        m_emitterPool->setListener( new TEmitterListener( this, &AstralaxEmitterContainer::onEmitterDestroy_ ) );

        return true;
    }

    void AstralaxEmitterContainer::onEmitterDestroy_( AstralaxEmitter * _emitter )
    {
        _emitter->finalize();
    }

    bool AstralaxEmitterContainer::isValid() const
    {
        // Each description is checked on a throwaway duplicate, so the source emitter is never
        // moved or changed. The first bad background scale stops the check with false, and an
        // empty container counts as valid.
        for( const EmitterDesc & desc : m_emitterDescs )
        {
            const HM_EMITTER id = Magic_DuplicateEmitter( desc.id );

            MAGIC_RECT rect;
            const float scale = Magic_GetBackgroundRect( id, &rect );

            // The duplicate is unloaded before the scale is judged, so it goes on both the failing
            // and the passing path.
            Magic_UnloadEmitter( id );

            if( AstralaxEmitter::isBackgroundScaleValid( scale ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )("AstralaxEmitterContainer::isValid emitter %s background scale is not 1.f (%f if is zero, add background!) Please remove scale from source and re-export!"
                    , desc.name
                    , static_cast<double>(scale)
                    );

                return false;
            }
        }

        return true;
    }

    const TVectorParticleEmitterAtlas & AstralaxEmitterContainer::getAtlas() const
    {
        return m_atlases;
    }

    void AstralaxEmitterContainer::visitContainer( ParticleEmitterContainerVisitor * _visitor )
    {
        // Names are visited first, in the order they were added, and atlases after them.
        for( const EmitterDesc & desc : m_emitterDescs )
        {
            _visitor->visitEmitterName( desc.name );
        }

        for( const ParticleEmitterAtlas & atlas : m_atlases )
        {
            _visitor->visitAtlas( atlas );
        }
    }

    AstralaxEmitterContainer::EmitterDesc * AstralaxEmitterContainer::findDesc_( const char * _name )
    {
        // This is a linear, exact and case-sensitive match. addEmitterIds refuses a name that is
        // already present, so the first match is the only one.
        for( EmitterDesc & desc : m_emitterDescs )
        {
            if( std::strcmp( desc.name, _name ) == 0 )
            {
                return &desc;
            }
        }

        return nullptr;
    }

    ParticleEmitterInterfacePtr AstralaxEmitterContainer::createEmitter( const tessel::const_string & _name )
    {
        EmitterDesc * desc = this->findDesc_( _name.c_str() );

        if( desc == nullptr )
        {
            return nullptr;
        }

        HM_EMITTER id = 0;

        // Example: a description added with three instances hands them out one by one, and a
        // fourth call with none released returns null. A description added with none duplicates
        // its source on every call.
        if( desc->duplicateOnDemand == true )
        {
            id = Magic_DuplicateEmitter( desc->id );
        }
        else
        {
            if( desc->preloadedIds.empty() == true )
            {
                return nullptr;
            }

            // The stack is popped from the back, so the most recently released handle is the next
            // one handed out.
            id = desc->preloadedIds.back();
            desc->preloadedIds.pop_back();
        }

        // Tested before the library sees it.
        if( id == 0 )
        {
            return nullptr;
        }

        // Every handle starts at the source's stored position, whatever position an earlier user
        // left on a reused instance.
        Magic_SetEmitterPosition( id, &desc->position );

        AstralaxEmitter * emitter = static_cast<AstralaxEmitter *>(m_emitterPool->createObject());

        // Held from here: a failed initialize lets it go, and its handle comes back through
        // onEmitterDestroy_.
        ParticleEmitterInterfacePtr result( emitter );

        if( emitter->initialize( m_serviceProvider, this, id, desc->name ) == false )
        {
            return nullptr;
        }

        return result;
    }

    ParticleEmitterInterfacePtr AstralaxEmitterContainer::createSingleEmitter()
    {
        return nullptr;
    }

    bool AstralaxEmitterContainer::addEmitterIds( const char * _name, HM_EMITTER _id, const MAGIC_POSITION & _position, const TVectorEmitterIds & _instances )
    {
        if( this->findDesc_( _name ) != nullptr )
        {
            return false;
        }

        // With NAME_SIZE 32, names of up to 31 characters fit with their terminator, and a
        // 32-character name is refused.
        if( std::strlen( _name ) > NAME_SIZE - 1 )
        {
            LOGGER_ERROR( m_serviceProvider )("AstralaxEmitterContainer::addEmitterIds emitters name '%s' more %d len"
                , _name
                , static_cast<int>(NAME_SIZE)
                );

            return false;
        }

        EmitterDesc desc;
        std::strncpy( desc.name, _name, NAME_SIZE - 1 );
        desc.name[NAME_SIZE - 1] = '\0';
        desc.id = _id;
        desc.position = _position;
        desc.preloadedIds = _instances;
        // A description with no instances duplicates on demand. One with instances only ever hands
        // out those, so it runs dry at that count.
        desc.duplicateOnDemand = _instances.empty();

        m_emitterDescs.emplace_back( std::move( desc ) );

        return true;
    }

    void AstralaxEmitterContainer::releaseEmitterId( const char * _name, HM_EMITTER _id )
    {
        EmitterDesc * desc = this->findDesc_( _name );

        if( desc == nullptr )
        {
            return;
        }

        // A duplicated handle served one emitter and is unloaded, while a preloaded one goes back
        // on the stack for reuse. A call with an unknown name returns without touching the handle.
        if( desc->duplicateOnDemand == true )
        {
            Magic_UnloadEmitter( _id );

            return;
        }

        desc->preloadedIds.push_back( _id );
    }

    void AstralaxEmitterContainer::addAtlas( const ParticleEmitterAtlas & _atlas )
    {
        m_atlases.push_back( _atlas );
    }
}
