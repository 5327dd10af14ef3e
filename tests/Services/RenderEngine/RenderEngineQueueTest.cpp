/*
 * Checks how the render engine queues 2D objects and turns them into draw calls on the recording
 * render system. It covers index patterns for quads and lines, pass splitting by camera, culling
 * against the renderport, and growth of the object and pass queues up to their bounds. It also
 * covers refusal and logging of bad or oversized calls, debug vertices and counters, and vsync
 * forwarding. Objects are queued between beginScene, called in SetUp or explicitly, and frame(),
 * which ends the scene; draws are recorded only then, so assertions on rs->draws follow frame(). A
 * test that runs another frame calls beginScene and then clearCalls, so the recorded draws belong
 * to that frame alone.
 */
#include "RenderEngineFixture.h"

#include <string>

namespace Tavik
{
    namespace
    {
        // Alias so the fixture's tests are reported under a queue-specific suite name.
        typedef RenderEngineFixture RenderEngineQueueTest;

        TEST_F( RenderEngineQueueTest, QuadsUseTheQuadIndexPatternRebasedOnTheirVertices )
        {
            TestMaterialPtr a = material( 1 );

            RenderVertex2D vertices[8];
            makeTestQuad( vertices, 0.f, 0.f, 10.f, 10.f, 0xFFFFFFFF );
            makeTestQuad( vertices + 4, 20.f, 0.f, 30.f, 10.f, 0xFFFFFFFF );

            // A first quad puts the second object's vertices at 4 in the buffer.
            quad( a, 50.f, 50.f, 60.f, 60.f );
            // Eight vertices in one call are two quads; together with the fixture quad above, all
            // three share material a and the pass.
            engine->addRenderQuad( viewport.get(), camera.get(), a, vertices, 8, nullptr );
            frame();

            ASSERT_EQ( 1u, rs->draws.size() );
            const RecordingRenderSystem::Draw & draw = rs->draws[0];
            // The three quads merge into one draw: 4 vertices from the fixture quad plus 8 from
            // the array.
            EXPECT_EQ( 12u, draw.vertexCount );
            EXPECT_EQ( 18u, draw.indexCount );

            // Each quad uses the pattern 0, 3, 1, 1, 3, 2 shifted by the position of its first
            // vertex in the buffer: 0, 4 and 8.
            std::vector<std::uint16_t> expected = {0, 3, 1, 1, 3, 2, 4, 7, 5, 5, 7, 6, 8, 11, 9, 9, 11, 10};
            EXPECT_EQ( expected, std::vector<std::uint16_t>( draw.indices.begin(), draw.indices.begin() + 18 ) );

            RenderVertex2D copied;
            // Vertex 4 of the buffer is the first vertex of the array, read back byte for byte;
            // its x is 0 and its colour is unchanged.
            std::memcpy( &copied, draw.vertices.data() + 4 * sizeof( RenderVertex2D ), sizeof( copied ) );
            EXPECT_EQ( 0.f, copied.position.x );
            EXPECT_EQ( 0xFFFFFFFFu, copied.color );
        }

        TEST_F( RenderEngineQueueTest, LinesUseConsecutiveIndicesAndTheMaterialsPrimitive )
        {
            // No stage, but the material supplies the line-list primitive, which the draw must
            // carry.
            TestMaterialPtr lines( new TestMaterial( 3, nullptr, PT_LINELIST ) );

            RenderVertex2D vertices[4];
            makeTestQuad( vertices, 0.f, 0.f, 10.f, 10.f, 0xff00ff00 );

            // Lines take one index per vertex in order, 0 to 3, instead of the quad pattern.
            engine->addRenderLine( viewport.get(), camera.get(), lines, vertices, 4, nullptr );
            frame();

            ASSERT_EQ( 1u, rs->draws.size() );
            EXPECT_EQ( PT_LINELIST, rs->draws[0].primitive );
            EXPECT_EQ( (std::vector<std::uint16_t>{0, 1, 2, 3}), std::vector<std::uint16_t>( rs->draws[0].indices.begin(), rs->draws[0].indices.begin() + 4 ) );
        }

        TEST_F( RenderEngineQueueTest, AChangeOfCameraOpensAPassAndReturningOpensAnother )
        {
            TestMaterialPtr a = material( 1 );
            std::unique_ptr<RenderCamera> other = makeTestCamera( Viewport( 0.f, 0.f, 1024.f, 768.f ), true );

            quad( a, 0.f, 0.f, 10.f, 10.f );
            quad( a, 20.f, 0.f, 30.f, 10.f );
            // A different camera opens a new pass, and the next quad's return to the fixture
            // camera opens a third pass instead of rejoining the first.
            quad( a, 40.f, 0.f, 50.f, 10.f, other.get() );
            quad( a, 60.f, 0.f, 70.f, 10.f );
            frame();

            // Same material, but merging never crosses a pass.
            EXPECT_EQ( (std::vector<std::uint32_t>{8, 4, 4}), drawVertexCounts() );
            // Each pass sends one viewport call and one world matrix call, so there are three of
            // each.
            EXPECT_EQ( 3u, rs->calls( "setViewport" ).size() );
            EXPECT_EQ( 3u, rs->calls( "setWorldMatrix" ).size() );
        }

        // One culling input: a label for failure messages, the object's box, and whether an
        // orthogonal pass should draw it.
        struct CullCase
        {
            const char * name;
            mt::box2f box;
            bool drawn;
        };

        TEST_F( RenderEngineQueueTest, OrthogonalPassesCullAgainstTheWorldRenderportInclusively )
        {
            // The renderport is 0..1024 x 0..768; touching an edge keeps an object.
            const CullCase cases[] = {
                {"inside", mt::box2f( mt::vec2f( 10.f, 10.f ), mt::vec2f( 20.f, 20.f ) ), true},
                {"touches the right edge", mt::box2f( mt::vec2f( 1024.f, 10.f ), mt::vec2f( 1030.f, 20.f ) ), true},
                {"a unit beyond the right edge", mt::box2f( mt::vec2f( 1025.f, 10.f ), mt::vec2f( 1030.f, 20.f ) ), false},
                {"touches the left edge", mt::box2f( mt::vec2f( -10.f, 10.f ), mt::vec2f( 0.f, 20.f ) ), true},
                {"a unit beyond the left edge", mt::box2f( mt::vec2f( -10.f, 10.f ), mt::vec2f( -1.f, 20.f ) ), false},
                {"touches the bottom edge", mt::box2f( mt::vec2f( 10.f, 768.f ), mt::vec2f( 20.f, 800.f ) ), true},
                {"a unit beyond the bottom edge", mt::box2f( mt::vec2f( 10.f, 769.f ), mt::vec2f( 20.f, 800.f ) ), false},
                {"a unit above the top edge", mt::box2f( mt::vec2f( 10.f, -20.f ), mt::vec2f( 20.f, -1.f ) ), false},
            };

            TestMaterialPtr a = material( 1 );
            // A perspective camera is expected to draw every case, so only orthogonal passes cull.
            std::unique_ptr<RenderCamera> perspective = makeTestCamera( Viewport( 0.f, 0.f, 1024.f, 768.f ), false );

            RenderVertex2D vertices[4];
            // The vertices form a unit quad at the origin and are never out of view, so the
            // explicit box passed with them decides the culling.
            makeTestQuad( vertices, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFF );

            for( const CullCase & test : cases )
            {
                for( const RenderCamera * pass : {camera.get(), perspective.get()} )
                {
                    // Each case and camera gets a frame of its own, so the draw count is exactly 0
                    // or 1.
                    engine->beginScene();
                    rs->clearCalls();

                    engine->addRenderQuad( viewport.get(), pass, a, vertices, 4, &test.box );
                    engine->endScene();

                    bool expected = pass == perspective.get() ? true : test.drawn;
                    EXPECT_EQ( expected ? 1u : 0u, rs->draws.size() ) << test.name << (pass == perspective.get() ? " (perspective)" : "");
                }
            }

            // Culling is silent: a dropped object leaves no log entry.
            EXPECT_EQ( 0u, env->logger().take().size() );
        }

        TEST_F( RenderEngineQueueTest, WithoutABoxTheVerticesAreCulled )
        {
            TestMaterialPtr a = material( 1 );

            // x 2000 to 2010 lies wholly past the 1024 right edge and is dropped, while x 1000 to
            // 1030 overlaps the edge and is kept, so there is one draw of 4 vertices.
            quad( a, 2000.f, 10.f, 2010.f, 20.f );
            quad( a, 1000.f, 10.f, 1030.f, 20.f );
            frame();

            EXPECT_EQ( (std::vector<std::uint32_t>{4}), drawVertexCounts() );
        }

        TEST_F( RenderEngineQueueTest, TheQueueGrowsPastItsReserveAndDrawsEveryObject )
        {
            TestMaterialPtr a = material( 1 );
            TestMaterialPtr b = material( 2 );

            // Half again the reserve, so the object queue must grow during the first frame.
            const std::uint32_t count = RENDER_RESERVED_OBJECTS * 3 / 2;

            // Two frames: the second draws in the room the first one made.
            for( std::uint32_t frameIndex = 0; frameIndex != 2; ++frameIndex )
            {
                engine->beginScene();
                rs->clearCalls();

                for( std::uint32_t index = 0; index != count; ++index )
                {
                    // x wraps every 1000, which keeps every quad inside the 1024-wide renderport
                    // so that none is culled.
                    float x = float( index % 1000 );
                    // The first half uses a and the rest use b; only the total of drawn vertices
                    // is checked, not how they split into draws.
                    quad( index < count / 2 ? a : b, x, 0.f, x + 1.f, 1.f );
                }

                frame();

                // Growing the queue must not be reported as reaching a bound.
                EXPECT_FALSE( env->logger().contains( "max render" ) ) << frameIndex;
                env->logger().clear();

                std::uint32_t vertices = 0;
                for( std::uint32_t drawn : drawVertexCounts() )
                {
                    vertices += drawn;
                }

                // Every queued quad is drawn at 4 vertices each.
                EXPECT_EQ( count * 4, vertices ) << frameIndex;
            }
        }

        TEST_F( RenderEngineQueueTest, OnlyTheBoundRefusesObjectsAndTheFrameSaysSoOnce )
        {
            TestMaterialPtr a = material( 1 );
            TestMaterialPtr b = material( 2 );

            RenderVertex2D vertices[4];
            makeTestQuad( vertices, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFF );
            // The indices are passed with a count of 0, as are the vertices, so these objects add
            // nothing to the buffers.
            const RenderIndices2D indices[6] = {0, 3, 1, 1, 3, 2};

            // One quad, then objects without vertices up to the bound: cheap to queue, nothing
            // to draw.
            engine->addRenderQuad( viewport.get(), camera.get(), a, vertices, 4, nullptr );
            // The count starts at 1 because the quad above is the first object, so the loop fills
            // the queue to exactly RENDER_MAX_OBJECTS.
            for( std::uint32_t index = 1; index != RENDER_MAX_OBJECTS; ++index )
            {
                engine->renderObject2D( viewport.get(), camera.get(), a, vertices, 0, indices, 0, nullptr );
            }

            // Three objects past the bound, each of which is refused.
            for( std::uint32_t index = 0; index != 3; ++index )
            {
                engine->addRenderQuad( viewport.get(), camera.get(), b, vertices, 4, nullptr );
            }

            // Refusals are not logged as they happen.
            EXPECT_EQ( 0u, env->logger().take().size() );

            frame();

            std::vector<TestLogger::Entry> entries = env->logger().entries();
            ASSERT_EQ( 1u, entries.size() );
            EXPECT_EQ( LM_ERROR, entries[0].level );
            // A single error at the end of the frame names the bound and the number refused, here
            // 3.
            EXPECT_NE( std::string::npos, entries[0].text.find( "RenderEngine::renderObject2D max render objects 1000000: 3 refused this frame" ) ) << entries[0].text;

            // Only the first quad has vertices and the b quads were refused, which leaves one draw
            // of 4 vertices.
            EXPECT_EQ( (std::vector<std::uint32_t>{4}), drawVertexCounts() );
            env->logger().clear();

            // The next frame starts its count again.
            engine->beginScene();
            // The refusal count restarts, so one quad under the bound logs nothing.
            rs->clearCalls();
            engine->addRenderQuad( viewport.get(), camera.get(), b, vertices, 4, nullptr );
            frame();

            EXPECT_EQ( 0u, env->logger().take().size() );
            EXPECT_EQ( (std::vector<std::uint32_t>{4}), drawVertexCounts() );
        }

        TEST_F( RenderEngineQueueTest, AQueueGrownInTheMiddleOfAPassKeepsItsLastObjectsOfEachMaterial )
        {
            TestMaterialPtr a = material( 1 );
            TestMaterialPtr b = material( 2 );
            TestMaterialPtr c = material( 3 );
            // A separate material for the vertexless filler objects, so that they share no
            // material with a, b or c.
            TestMaterialPtr empty = material( 4 );

            RenderVertex2D none[4];
            makeTestQuad( none, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFF );
            const RenderIndices2D indices[6] = {0, 3, 1, 1, 3, 2};

            // A1, B, A2 apart from B, A3: the pass's last A is A3, queued before the queue grows;
            // objects without vertices fill the reserve, and C comes after the growth, in the
            // same pass. A2 joins A1 only through A3's place in the pass.
            for( std::uint32_t frameIndex = 0; frameIndex != 2; ++frameIndex )
            {
                engine->beginScene();
                rs->clearCalls();

                quad( a, 500.f, 500.f, 510.f, 510.f );
                quad( b, 100.f, 100.f, 200.f, 200.f );
                quad( a, 300.f, 300.f, 310.f, 310.f );
                quad( a, 700.f, 500.f, 710.f, 510.f );

                // The count starts at 4 because four quads are already queued, so the loop fills
                // the queue to RENDER_RESERVED_OBJECTS and C is the first object past the reserve.
                for( std::uint32_t index = 4; index != RENDER_RESERVED_OBJECTS; ++index )
                {
                    engine->renderObject2D( viewport.get(), camera.get(), empty, none, 0, indices, 0, nullptr );
                }

                quad( c, 900.f, 500.f, 910.f, 510.f );

                frame();

                // The draw counts are four draws, the first of 8 vertices from two merged a quads;
                // the second frame, run after the growth, must give the same result.
                EXPECT_EQ( (std::vector<std::uint32_t>{8, 4, 4, 4}), drawVertexCounts() ) << frameIndex;
                // The debug batch counter reads 1 in each frame.
                EXPECT_EQ( 1u, engine->getDebugInfo().batch ) << frameIndex;
                EXPECT_EQ( 0u, env->logger().take().size() ) << frameIndex;
            }
        }

        TEST_F( RenderEngineQueueTest, PassesGrowPastTheirReserveAndOnlyTheBoundRefusesNewOnes )
        {
            TestMaterialPtr a = material( 1 );

            std::vector<std::unique_ptr<RenderCamera>> cameras;
            // One camera more than the pass bound, so the last camera can be refused a pass.
            for( std::uint32_t index = 0; index != RENDER_MAX_PASSES + 1; ++index )
            {
                cameras.push_back( makeTestCamera( Viewport( 0.f, 0.f, 1024.f, 768.f ), true ) );
            }

            // Past the reserve: every pass is drawn.
            for( std::uint32_t index = 0; index != RENDER_RESERVED_PASSES + 1; ++index )
            {
                quad( a, 0.f, 0.f, 1.f, 1.f, cameras[index].get() );
            }

            frame();

            EXPECT_EQ( 0u, env->logger().take().size() );
            // Each camera opened a pass of its own, drawn with one call.
            EXPECT_EQ( RENDER_RESERVED_PASSES + 1, rs->draws.size() );

            // Up to the bound, passes of objects without vertices, but the last one's quad.
            engine->beginScene();
            rs->clearCalls();

            RenderVertex2D none[4];
            makeTestQuad( none, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFF );
            const RenderIndices2D indices[6] = {0, 3, 1, 1, 3, 2};

            // Passes for cameras 0 up to RENDER_MAX_PASSES - 2 each hold one vertexless object, so
            // the quad below opens the last allowed pass.
            for( std::uint32_t index = 0; index != RENDER_MAX_PASSES - 1; ++index )
            {
                engine->renderObject2D( viewport.get(), cameras[index].get(), a, none, 0, indices, 0, nullptr );
            }

            quad( a, 0.f, 0.f, 1.f, 1.f, cameras[RENDER_MAX_PASSES - 1].get() );

            // A further pass is refused, while the current one still takes objects.
            quad( a, 0.f, 0.f, 1.f, 1.f, cameras[RENDER_MAX_PASSES].get() );
            // A second object for the refused camera is also refused, making two refusals.
            quad( a, 0.f, 0.f, 1.f, 1.f, cameras[RENDER_MAX_PASSES].get() );
            // Back on the last allowed camera, the quad joins the still-current pass.
            quad( a, 0.f, 0.f, 1.f, 1.f, cameras[RENDER_MAX_PASSES - 1].get() );
            EXPECT_EQ( 0u, env->logger().take().size() );

            frame();

            std::vector<std::string> lines = env->logger().take();
            ASSERT_EQ( 1u, lines.size() );
            // The message counts refused objects, here two, and not refused passes.
            EXPECT_NE( std::string::npos, lines[0].find( "RenderEngine::renderObject2D max render passes 10000: 2 objects refused this frame" ) ) << lines[0];

            // The two quads of the last pass merge into one 8-vertex draw.
            EXPECT_EQ( (std::vector<std::uint32_t>{8}), drawVertexCounts() );
        }

        TEST_F( RenderEngineQueueTest, QuadAndLineCallsAboveTheirPatternsAreRefused )
        {
            TestMaterialPtr a = material( 1 );
            // 8004 vertices are 2001 quads, which need 2001 * 6 = 12006 indices, above the 12000
            // limit.
            std::vector<RenderVertex2D> vertices( 8004 );

            engine->addRenderQuad( viewport.get(), camera.get(), a, vertices.data(), 8004, nullptr );
            EXPECT_TRUE( env->logger().contains( "RenderEngine::addRenderQuad count 12006 > max count 12000" ) );

            // Lines use one index per vertex, so 4001 is above the 4000 limit.
            engine->addRenderLine( viewport.get(), camera.get(), a, vertices.data(), 4001, nullptr );
            EXPECT_TRUE( env->logger().contains( "RenderEngine::addRenderLine count 4001 > max count 4000" ) );
            env->logger().clear();

            // A count that is not a multiple of 4 draws the whole quads only.
            engine->addRenderQuad( viewport.get(), camera.get(), a, vertices.data(), 8000, nullptr );
            // 7 vertices give one whole quad and 6 indices; the 3 left over are not drawn.
            engine->addRenderQuad( viewport.get(), camera.get(), a, vertices.data(), 7, nullptr );
            engine->addRenderLine( viewport.get(), camera.get(), a, vertices.data(), 4000, nullptr );
            EXPECT_EQ( 0u, env->logger().take().size() );

            frame();

            ASSERT_EQ( 1u, rs->draws.size() );
            // All accepted calls end in one draw: 12000 and 6 quad indices plus 4000 line indices.
            EXPECT_EQ( 12000u + 6u + 4000u, rs->draws[0].indexCount );
        }

        TEST_F( RenderEngineQueueTest, NullArgumentsAreRefusedInOrder )
        {
            TestMaterialPtr a = material( 1 );
            RenderVertex2D vertices[4] = {};

            // Each call fills in one more argument, and only the first null one is reported, which
            // gives three messages.
            engine->renderObject2D( nullptr, nullptr, nullptr, vertices, 4, nullptr, 0, nullptr );
            engine->renderObject2D( viewport.get(), nullptr, nullptr, vertices, 4, nullptr, 0, nullptr );
            engine->renderObject2D( viewport.get(), camera.get(), nullptr, vertices, 4, nullptr, 0, nullptr );
            // With a material given, the call with null indices and a count of 6 logs nothing.
            engine->renderObject2D( viewport.get(), camera.get(), a, vertices, 4, nullptr, 6, nullptr );

            std::vector<std::string> lines = env->logger().take();
            ASSERT_EQ( 3u, lines.size() );
            EXPECT_NE( std::string::npos, lines[0].find( "RenderEngine::renderObject2D viewport == NULL" ) );
            EXPECT_NE( std::string::npos, lines[1].find( "RenderEngine::renderObject2D camera == NULL" ) );
            EXPECT_NE( std::string::npos, lines[2].find( "RenderEngine::renderObject2D _material == NULL" ) );

            frame();
            // None of the four calls queued anything that draws.
            EXPECT_EQ( 0u, rs->draws.size() );
        }

        TEST_F( RenderEngineQueueTest, DebugVerticesLastTheFrame )
        {
            // The whole debug vertex reserve can be taken in one request.
            EXPECT_NE( nullptr, engine->getDebugRenderVertex2D( RENDER_MAX_DEBUG_VERTICES ) );
            // Once it is taken, not even one more vertex is available in the same frame.
            EXPECT_EQ( nullptr, engine->getDebugRenderVertex2D( 1 ) );

            engine->endScene();
            // A new scene makes the debug vertices available again.
            engine->beginScene();

            EXPECT_NE( nullptr, engine->getDebugRenderVertex2D( 1 ) );
        }

        TEST_F( RenderEngineQueueTest, AnEmptyFrameOnlyEndsTheScene )
        {
            frame();

            // With nothing queued, endScene is the only render system call: no buffer locks and no
            // state.
            EXPECT_EQ( (std::vector<std::string>{"endScene"}), rs->calls() );
        }

        TEST_F( RenderEngineQueueTest, VSyncIsPassedOnOnlyWhenItChanges )
        {
            // Vsync is already off, so false is no change and is not passed on.
            engine->setVSync( false );
            EXPECT_EQ( 0u, rs->calls( "setVSync" ).size() );

            engine->setVSync( true );
            EXPECT_EQ( (std::vector<std::string>{"setVSync 1"}), rs->calls( "setVSync" ) );
            EXPECT_TRUE( engine->getVSync() );

            // Before the window exists the value is only kept, and the window is made with it.
            std::unique_ptr<RenderEngine> early( new RenderEngine() );
            early->setServiceProvider( env->provider() );
            early->initialize( 32000, 48000 );
            rs->clearCalls();

            early->setVSync( true );
            EXPECT_EQ( 0u, rs->calls( "setVSync" ).size() );

            Resolution resolution( 64, 48 );
            early->createRenderWindow( resolution, resolution, Viewport( 0.f, 0.f, 64.f, 48.f ), 32, false, nullptr, 0, 0 );
            // The window is created with vsync 1, the value kept earlier.
            EXPECT_EQ( (std::vector<std::string>{"createRenderWindow 64 48 32 0 1 0 0"}), rs->calls( "createRenderWindow" ) );

            early->finalize();
            early.reset();

            // Points the render system listener back at the fixture's engine after the second
            // engine has been used.
            rs->setRenderSystemListener( engine.get() );
        }

        TEST_F( RenderEngineQueueTest, DebugModeSumsTheQuadsAreas )
        {
            TestMaterialPtr a = material( 1 );

            engine->enableDebugMode( true );
            quad( a, 0.f, 0.f, 10.f, 20.f );
            quad( a, 0.f, 0.f, 3.f, 4.f );

            const RenderDebugInfo & info = engine->getDebugInfo();
            // Fillrate is the summed quad areas: 10 * 20 + 3 * 4 = 212.
            EXPECT_NEAR( 212.0, info.fillrate, 1e-6 );
            // Two triangles per quad.
            EXPECT_EQ( 4u, info.triangle );
            EXPECT_EQ( 2u, info.object );

            frame();
            engine->swapBuffers();
            // After the frame and swapBuffers, both quads count as one draw call and one batch.
            EXPECT_EQ( 1u, info.frameCount );
            EXPECT_EQ( 1u, info.dips );
            EXPECT_EQ( 1u, info.batch );

            engine->beginScene();
            // beginScene resets per-frame counters such as fillrate.
            EXPECT_EQ( 0.0, info.fillrate );
        }
    }
}
