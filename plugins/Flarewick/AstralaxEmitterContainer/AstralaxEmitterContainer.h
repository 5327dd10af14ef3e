#pragma once

#include "Interface/Particle/ParticleEmitterContainerInterface.h"

#include "Host/Magic/Magic.h"

#include "Foundation/Factory/Factory.h"
#include "Foundation/tessel/stl_allocator.h"

#include <cstdint>
#include <vector>

namespace Tavik
{
    class AstralaxEmitter;

    typedef std::vector<HM_EMITTER, tessel::stl_allocator<HM_EMITTER>> TVectorEmitterIds;

    // The emitters of one effect file: each loaded once under its base name, with instances
    // loaded in advance where its name asks for them ("Spark[3]"). It hands emitter handles out
    // to the emitters it makes and takes them back when they go.
    class AstralaxEmitterContainer
        : public ParticleEmitterContainerInterface
    {
    public:
        static constexpr std::uint32_t NAME_SIZE = 32;

        struct EmitterDesc
        {
            char name[NAME_SIZE];
            // Loaded from the file and never handed out: the source of duplicates.
            HM_EMITTER id;
            MAGIC_POSITION position;
            // Used as a stack.
            TVectorEmitterIds preloadedIds;
            bool duplicateOnDemand;
        };

        typedef std::vector<EmitterDesc, tessel::stl_allocator<EmitterDesc>> TVectorEmitterDescs;

    public:
        AstralaxEmitterContainer();
        ~AstralaxEmitterContainer() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override;
        ServiceProviderInterface * getServiceProvider() const override;

        bool initialize() override;

        bool isValid() const override;

        const TVectorParticleEmitterAtlas & getAtlas() const override;

        void visitContainer( ParticleEmitterContainerVisitor * _visitor ) override;

        ParticleEmitterInterfacePtr createEmitter( const tessel::const_string & _name ) override;
        ParticleEmitterInterfacePtr createSingleEmitter() override;

    public:
        // False when the base name is taken or too long; nothing is kept then.
        bool addEmitterIds( const char * _name, HM_EMITTER _id, const MAGIC_POSITION & _position, const TVectorEmitterIds & _instances );
        void releaseEmitterId( const char * _name, HM_EMITTER _id );
        void addAtlas( const ParticleEmitterAtlas & _atlas );

        const TVectorEmitterDescs & getEmitterDescs() const
        {
            return m_emitterDescs;
        }

    protected:
        void onEmitterDestroy_( AstralaxEmitter * _emitter );

        EmitterDesc * findDesc_( const char * _name );

    protected:
        ServiceProviderInterface * m_serviceProvider;
        TVectorEmitterDescs m_emitterDescs;
        FactoryPtr m_emitterPool;
        TVectorParticleEmitterAtlas m_atlases;
    };

    typedef tessel::intrusive_ptr<AstralaxEmitterContainer> AstralaxEmitterContainerPtr;
}
