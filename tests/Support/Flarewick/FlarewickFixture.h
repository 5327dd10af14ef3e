#pragma once

#include "Flarewick/AstralaxEmitter/AstralaxEmitter.h"
#include "Flarewick/AstralaxEmitterContainer/AstralaxEmitterContainer.h"
#include "Flarewick/AstralaxParticleSystem/AstralaxParticleSystem.h"

#include "Host/Magic/Magic.h"

#include "Foundation/tessel/const_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DovalineTest
{
    // A particle system of the plug-in's classes, driven directly, in the test program's
    // provider (with "CacheService" for the file bytes). Every test starts without handles.
    class FlarewickFixture
        : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

    protected:
        // An effect file of _text.
        static std::string file( const std::string & _text );

        // A container the system made and loaded from _bytes; _loaded tells whether the load
        // succeeded.
        Tavik::ParticleEmitterContainerInterfacePtr load( const std::string & _bytes, bool * _loaded = nullptr );

        Tavik::AstralaxEmitterContainer * container( const Tavik::ParticleEmitterContainerInterfacePtr & _container ) const;

        // The names and atlases a visit hands out.
        static std::vector<std::string> visitNames( const Tavik::ParticleEmitterContainerInterfacePtr & _container );

        tessel::const_string cs( const char * _text ) const;

        static bool logged( const std::string & _text );

        // Handles from _begin to _end that the particle library still knows.
        static std::vector<HM_EMITTER> liveHandles( HM_EMITTER _begin, HM_EMITTER _end );

        // A handle newer than all before it, given back at once.
        static HM_EMITTER nextHandle();

    protected:
        Tavik::ServiceProviderInterface * m_provider = nullptr;
        Tavik::ParticleSystemInterface * m_system = nullptr;
    };
}
