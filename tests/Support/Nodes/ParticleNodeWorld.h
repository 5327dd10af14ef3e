#pragma once

#include "Nodes/ParticleEmitter/ParticleEmitter.h"
#include "Nodes/ParticleEmitter2/ParticleEmitter2.h"

#include "Interface/Particle/ParticleSystemInterface.h"
#include "Interface/Kernel/PluginInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"
#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Resource/ResourceServiceInterface.h"

#include "Scene/RenderCamera/RenderCamera.h"

#include "Foundation/tessel/const_string.h"

#include <cstdint>
#include <string>

namespace DovalineTest
{
    // Particle emitter nodes over everything they draw through, for the whole program: the
    // resource tests' memory pak with PNG atlases and effect files, the resource service, the
    // particle services with the plug-in's particle system (its classes linked in) and a second
    // system that serves single effects, the real render services on a 128 x 96 window, the
    // test application (particles enabled) and the test script world.
    //
    // Resources: "Fire" (emitters "Spark[2]": still white sparks, 100 a second; "Smoke": ends by
    // itself after 400 ms; "Ember": looping, an additive grey-red run and a run of an atlas the
    // resource lacks; "Framed": with a background; "Crowd": 10000 particles a second; atlases
    // white.png and red.png of the folder "fx"), "Many" (nine atlases), "Broken" (a file that is
    // no effect), "Glow" (ResourceParticle over "fx/glow.fwp" with the image "White"), and
    // "Hit", a 4 x 4 hit mask with one opaque pixel at (2, 1).
    class ParticleNodeWorld
    {
    public:
        static constexpr std::uint32_t WIDTH = 128;
        static constexpr std::uint32_t HEIGHT = 96;

    public:
        static ParticleNodeWorld & get();

    public:
        tessel::const_string cs( const char * _text ) const;

        // A new node of the type, made by the prototype service, named _name.
        Tavik::ParticleEmitter * makeEmitter( const char * _name );
        Tavik::ParticleEmitter2 * makeEmitter2( const char * _name );

        template<class T>
        T * resource( const char * _name ) const
        {
            return dynamic_cast<T *>(resources->getResourceReference( this->cs( _name ) ));
        }

        // One frame: a background of the colour (0xRRGGBB), the node drawn, the scene ended;
        // then the pixel at (x, y) of what was drawn, as 0xRRGGBB.
        void draw( Tavik::Node * _node, std::uint32_t _background = 0 );
        std::uint32_t pixel( std::int32_t _x, std::int32_t _y ) const;

        // Whether two 0xRRGGBB colours differ by at most 3 in every channel.
        static bool near( std::uint32_t _expected, std::uint32_t _actual );

        const Tavik::RenderViewportInterface * viewport() const;
        const Tavik::RenderCameraInterface * camera() const;

    public:
        Tavik::ServiceProviderInterface * provider = nullptr;
        Tavik::ResourceServiceInterface * resources = nullptr;
        Tavik::RenderServiceInterface * render = nullptr;
        Tavik::PrototypeServiceInterface * prototypes = nullptr;

    private:
        ParticleNodeWorld();

    private:
        Tavik::PluginInterface * images = nullptr;
        Tavik::ParticleSystemInterface * system = nullptr;
    };
}
