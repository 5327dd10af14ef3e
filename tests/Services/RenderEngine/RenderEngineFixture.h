#pragma once

#include "Support/Services/RenderTestEnvironment.h"
#include "Support/Services/TestMaterial.h"

#include "Services/RenderEngine/RenderEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Tavik
{
    // A fresh render service over the recording render system, a 1024 x 768 viewport, an
    // orthogonal camera over it, and quads with their own boxes.
    class RenderEngineFixture
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            env = &RenderTestEnvironment::get();
            rs = &env->renderSystem();
            rs->reset();

            engine = env->makeRenderEngine();

            viewport.reset( new TestViewport( Viewport( 0.f, 0.f, 1024.f, 768.f ) ) );
            camera = makeTestCamera( Viewport( 0.f, 0.f, 1024.f, 768.f ), true );

            engine->beginScene();
            rs->clearCalls();
            env->logger().clear();
        }

        void TearDown() override
        {
            engine->finalize();
            engine.reset();
        }

        // A material of that id over a stage of its own.
        TestMaterialPtr material( std::uint32_t _id )
        {
            stages.emplace_back( new RenderStage() );
            return TestMaterialPtr( new TestMaterial( _id, stages.back().get() ) );
        }

        // Queues one quad over the rectangle; the vertices live until the fixture ends.
        void quad( const RenderMaterialInterfacePtr & _material, float _x0, float _y0, float _x1, float _y1, const RenderCameraInterface * _camera = nullptr )
        {
            quads.emplace_back( new RenderVertex2D[4] );
            makeTestQuad( quads.back().get(), _x0, _y0, _x1, _y1, 0xFFFFFFFF );

            engine->addRenderQuad( viewport.get(), _camera != nullptr ? _camera : camera.get(), _material, quads.back().get(), 4, nullptr );
        }

        // The vertex count of each draw call of the last frame.
        std::vector<std::uint32_t> drawVertexCounts() const
        {
            std::vector<std::uint32_t> counts;
            for( const RecordingRenderSystem::Draw & draw : rs->draws )
            {
                counts.push_back( draw.vertexCount );
            }
            return counts;
        }

        void frame()
        {
            engine->endScene();
        }

    protected:
        RenderTestEnvironment * env = nullptr;
        RecordingRenderSystem * rs = nullptr;
        std::unique_ptr<RenderEngine> engine;
        std::unique_ptr<TestViewport> viewport;
        std::unique_ptr<RenderCamera> camera;
        std::vector<std::unique_ptr<RenderStage>> stages;
        std::vector<std::unique_ptr<RenderVertex2D[]>> quads;
    };
}
