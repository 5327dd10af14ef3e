/*
 * Checks how the render engine groups queued sprites into draw calls, fills its vertex and index
 * buffers, sets viewports and sends camera matrices, all read back from the fixture's recording
 * render system. Each test queues quads with quad() or addRenderQuad and finishes the frame with
 * frame() or endScene. Results are then read from drawVertexCounts(), rs->draws, the logged calls
 * of rs->calls() and the engine's debug info. Tests that need smaller buffers build an engine of
 * their own with makeRenderEngine, and afterwards hand the recording system back to the fixture's
 * engine as listener. Buffer failures are switched on through member pointers to the recording
 * system's flags.
 */
#include "RenderEngineFixture.h"

#include <string>

namespace Tavik
{
    namespace
    {
        // Gives the shared fixture a suite name of its own, so these tests report under
        // RenderEngineBatchTest.
        typedef RenderEngineFixture RenderEngineBatchTest;

        // Sprites A1, B, A2 (and A3) as the merge rules name them: A2 either lies apart from
        // B or overlaps it; the quads of A1 and A3 overlap nothing.
        struct MergeCase
        {
            // Label streamed after each failed expectation to tell the rows apart.
            const char * name;
            // Drawing order as letters: each 'B' queues the B sprite, each other letter the next A
            // sprite, counted A1, A2, A3.
            const char * sprites;
            // When true, A2 lies at x 150..250, across B's 100..200 square; when false, at x
            // 300..400, clear of it.
            bool a2OverlapsB;
            // Given to setBatchMode before the frame. The rows show mode 0 never merging and mode
            // 1 merging only neighbouring A sprites. Mode 2 differs from mode 1 only in the ABAA
            // row where A2 lies apart from B under the orthogonal camera.
            std::uint32_t mode;
            // True picks the fixture's camera, false the perspective camera; the last row shows
            // mode 2 giving mode 1's result under perspective.
            bool orthogonal;
            // Vertices of each draw call, in order (4 per sprite).
            std::vector<std::uint32_t> draws;
            // Expected debug-info batch count; in every row it equals the sprites saved by
            // merging, so one draw of 12 vertices gives 2 and one draw of 8 gives 1.
            std::uint32_t batch;
        };

        TEST_F( RenderEngineBatchTest, MergeModesFollowTheDrawingOrder )
        {
            // Three A sprites merge fully unless the mode is 0, while A B A stays three draws in
            // every mode; only the four-sprite rows tell modes 1 and 2 apart.
            const MergeCase cases[] = {
                {"AAA, mode 2", "AAA", false, 2, true, {12}, 2},
                {"AAA, mode 1", "AAA", false, 1, true, {12}, 2},
                {"AAA, mode 0", "AAA", false, 0, true, {4, 4, 4}, 0},
                {"A B A, mode 2", "ABA", false, 2, true, {4, 4, 4}, 0},
                {"A B A, mode 1", "ABA", false, 1, true, {4, 4, 4}, 0},
                {"A B A, mode 0", "ABA", false, 0, true, {4, 4, 4}, 0},
                {"A B A A apart, mode 2", "ABAA", false, 2, true, {8, 4, 4}, 1},
                {"A B A A overlapping, mode 2", "ABAA", true, 2, true, {4, 4, 8}, 1},
                {"A B A A, mode 1", "ABAA", false, 1, true, {4, 4, 8}, 1},
                {"A B A A, mode 0", "ABAA", false, 0, true, {4, 4, 4, 4}, 0},
                {"A B A A apart, perspective, mode 2", "ABAA", false, 2, false, {4, 4, 8}, 1},
            };

            // A and B use materials of ids 1 and 2; no expected row merges an A sprite with B.
            TestMaterialPtr a = material( 1 );
            TestMaterialPtr b = material( 2 );
            // A 1024 x 768 perspective camera for the row whose orthogonal flag is false.
            std::unique_ptr<RenderCamera> perspective = makeTestCamera( Viewport( 0.f, 0.f, 1024.f, 768.f ), false );

            for( const MergeCase & test : cases )
            {
                // The mode is set before beginScene and the call log is cleared after it, so each
                // row's checks see only its own frame.
                engine->setBatchMode( test.mode );
                engine->beginScene();
                rs->clearCalls();

                const RenderCamera * pass = test.orthogonal == true ? camera.get() : perspective.get();

                std::uint32_t aCount = 0;
                // Walks the letters in order, so the queue order is the string's order.
                for( const char * sprite = test.sprites; *sprite != '\0'; ++sprite )
                {
                    if( *sprite == 'B' )
                    {
                        // B always covers 100..200 on both axes.
                        quad( b, 100.f, 100.f, 200.f, 200.f, pass );
                        continue;
                    }

                    // aCount numbers the A sprites from 1, so the second A is A2.
                    ++aCount;
                    if( aCount == 2 )
                    {
                        // A2 spans y 150..250, so at x 150 it overlaps B by 50 on each axis, and
                        // at x 300 it lies 100 to B's right.
                        float x = test.a2OverlapsB == true ? 150.f : 300.f;
                        quad( a, x, 150.f, x + 100.f, 250.f, pass );
                    }
                    else
                    {
                        // A1 and A3 are 50 x 50 at y 500..550: aCount 1 gives x 600..650 and
                        // aCount 3 gives x 800..850, far from B and from A2.
                        quad( a, 500.f + 100.f * aCount, 500.f, 550.f + 100.f * aCount, 550.f, pass );
                    }
                }

                frame();

                // Compares each recorded draw's vertex count, in order, with the row; dips must
                // equal the number of draws.
                EXPECT_EQ( test.draws, drawVertexCounts() ) << test.name;
                EXPECT_EQ( test.batch, engine->getDebugInfo().batch ) << test.name;
                EXPECT_EQ( test.draws.size(), engine->getDebugInfo().dips ) << test.name;
            }
        }

        TEST_F( RenderEngineBatchTest, BoxesThatTouchCountAsOverlapping )
        {
            TestMaterialPtr a = material( 1 );
            TestMaterialPtr b = material( 2 );

            quad( a, 500.f, 500.f, 510.f, 510.f );
            quad( b, 100.f, 100.f, 200.f, 200.f );
            // This A2 shares B's edge at x 200 without covering it, yet the expected {4, 4, 8}
            // keeps it after B and merges it with A3, as for an overlapping A2.
            quad( a, 200.f, 100.f, 300.f, 200.f );
            quad( a, 700.f, 500.f, 710.f, 510.f );
            frame();

            EXPECT_EQ( (std::vector<std::uint32_t>{4, 4, 8}), drawVertexCounts() );
        }

        TEST_F( RenderEngineBatchTest, MaterialIdsSharingASlotWidenTheSearch )
        {
            // Ids 5 and 517 share an entry of the pass's table, so the last object of "id 5"
            // is the 517 sprite, and A2 before it may join A1.
            TestMaterialPtr a = material( 5 );
            TestMaterialPtr b = material( 2 );
            TestMaterialPtr c = material( 517 );

            // A1 of id 5, B, A2 of id 5, then the id 517 sprite; the expected {8, 4, 4} joins A1
            // and A2 ahead of B and leaves the 517 sprite alone.
            quad( a, 500.f, 500.f, 510.f, 510.f );
            quad( b, 100.f, 100.f, 200.f, 200.f );
            quad( a, 300.f, 300.f, 310.f, 310.f );
            quad( c, 700.f, 500.f, 710.f, 510.f );
            frame();

            EXPECT_EQ( (std::vector<std::uint32_t>{8, 4, 4}), drawVertexCounts() );
        }

        TEST_F( RenderEngineBatchTest, AMergedDrawCoversItsObjectsBackToBack )
        {
            TestMaterialPtr a = material( 1 );
            TestMaterialPtr b = material( 2 );

            // A1, B, A2, A3, where A2 and A3 lie apart from B and from each other.
            quad( a, 0.f, 0.f, 10.f, 10.f );
            quad( b, 100.f, 100.f, 200.f, 200.f );
            quad( a, 300.f, 300.f, 310.f, 310.f );
            quad( a, 400.f, 400.f, 410.f, 410.f );
            frame();

            // A1 and A2 merge ahead of B, leaving B and A3 as the second and third draws.
            ASSERT_EQ( 3u, rs->draws.size() );

            const RecordingRenderSystem::Draw & merged = rs->draws[0];
            EXPECT_EQ( 0u, merged.minIndex );
            EXPECT_EQ( 0u, merged.startIndex );
            EXPECT_EQ( 12u, merged.indexCount );
            // Each quad is two triangles of six indices; A2's six are A1's pattern plus 4, because
            // its vertices follow A1's four.
            EXPECT_EQ( (std::vector<std::uint16_t>{0, 3, 1, 1, 3, 2, 4, 7, 5, 5, 7, 6}), merged.indices );

            RenderVertex2D second;
            // Vertex 4 of the merged draw is A2's first corner at x 300, so the two objects sit
            // back to back in the vertex buffer.
            std::memcpy( &second, merged.vertices.data() + 4 * sizeof( RenderVertex2D ), sizeof( second ) );
            EXPECT_EQ( 300.f, second.position.x );

            // B's vertices start at 8, after the merged eight, and its indices at 12; A3 follows
            // at vertex 12 and index 18, six indices later.
            EXPECT_EQ( 8u, rs->draws[1].minIndex );
            EXPECT_EQ( 12u, rs->draws[1].startIndex );
            EXPECT_EQ( 12u, rs->draws[2].minIndex );
            EXPECT_EQ( 18u, rs->draws[2].startIndex );
        }

        TEST_F( RenderEngineBatchTest, TheBuffersAreLockedOncePerFrameOverTheFramesTotals )
        {
            TestMaterialPtr a = material( 1 );

            // Two quads of the same material: 8 vertices and 12 indices for the whole frame.
            quad( a, 0.f, 0.f, 10.f, 10.f );
            quad( a, 20.f, 0.f, 30.f, 10.f );
            frame();

            std::vector<std::string> vertexLocks = rs->calls( "lockVertexBuffer" );
            std::vector<std::string> indexLocks = rs->calls( "lockIndexBuffer" );
            // Exactly one lock of each buffer for the frame, not one per quad.
            ASSERT_EQ( 1u, vertexLocks.size() );
            ASSERT_EQ( 1u, indexLocks.size() );
            // Both locks start at offset 0; the index lock's 24 is 12 indices of two bytes, the
            // whole frame's count rather than one quad's share.
            EXPECT_NE( std::string::npos, vertexLocks[0].find( " 0 256 2" ) );
            EXPECT_NE( std::string::npos, indexLocks[0].find( " 0 24 0" ) );
        }

        TEST_F( RenderEngineBatchTest, AFrameBeyondTheVertexBufferIsDrawnInSeveralFills )
        {
            TestMaterialPtr a = material( 1 );
            TestMaterialPtr b = material( 2 );

            // Five objects of 8000 vertices: 40000 in all, beyond the 32000 of the buffer.
            std::vector<std::vector<RenderVertex2D>> objects( 5, std::vector<RenderVertex2D>( 8000 ) );
            for( std::uint32_t index = 0; index != objects.size(); ++index )
            {
                for( std::uint32_t quadIndex = 0; quadIndex != 2000; ++quadIndex )
                {
                    // Each object's quads carry the colour 0xFF000000 plus the object's index,
                    // which identifies the object in its draw below.
                    makeTestQuad( objects[index].data() + quadIndex * 4, 0.f, 0.f, 1.f, 1.f, 0xFF000000 + index );
                }

                // Materials alternate between a and b, so the objects stay apart as five draws of
                // 8000 vertices.
                engine->addRenderQuad( viewport.get(), camera.get(), index % 2 == 0 ? a : b, objects[index].data(), 8000, nullptr );
            }

            frame();

            // The 40000 vertices take two fills of the buffer, each with its own vertex lock.
            EXPECT_TRUE( env->logger().contains( "RenderEngine::makeBatches_: vertex buffer overflow" ) );
            EXPECT_EQ( 2u, rs->calls( "lockVertexBuffer" ).size() );

            ASSERT_EQ( 5u, rs->draws.size() );
            for( std::uint32_t index = 0; index != 5; ++index )
            {
                const RecordingRenderSystem::Draw & draw = rs->draws[index];
                EXPECT_EQ( 8000u, draw.vertexCount );
                // 2000 quads of 6 indices each make 12000.
                EXPECT_EQ( 12000u, draw.indexCount );

                RenderVertex2D first;
                // The vertex at minIndex has the object's own colour, so draws follow the queue
                // order. The first index equals minIndex, so after the refill each draw's indices
                // still point at its own vertices.
                std::memcpy( &first, draw.vertices.data() + draw.minIndex * sizeof( RenderVertex2D ), sizeof( first ) );
                EXPECT_EQ( 0xFF000000 + index, first.color ) << index;
                EXPECT_EQ( draw.minIndex, draw.indices[draw.startIndex] ) << index;
            }
        }

        TEST_F( RenderEngineBatchTest, TheOverflowLineComesAtTheBuffersSizeNotBelow )
        {
            // An engine whose vertex buffer holds 12 vertices, beside an index buffer of 48000.
            std::unique_ptr<RenderEngine> small = env->makeRenderEngine( 12, 48000 );
            small->beginScene();
            // The small engine reports to the same recording system, so its calls are cleared and
            // read like the fixture's.
            rs->clearCalls();

            TestMaterialPtr a = material( 1 );
            RenderVertex2D vertices[12];
            for( std::uint32_t index = 0; index != 3; ++index )
            {
                makeTestQuad( vertices + index * 4, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFF );
            }

            // 8 of the 12 vertices, below the buffer's size: no overflow line and one draw of 8.
            small->addRenderQuad( viewport.get(), camera.get(), a, vertices, 8, nullptr );
            small->endScene();
            EXPECT_FALSE( env->logger().contains( "vertex buffer overflow" ) );
            EXPECT_EQ( (std::vector<std::uint32_t>{8}), drawVertexCounts() );

            small->beginScene();
            rs->clearCalls();
            // All 12, exactly the buffer's size: the overflow line is logged already, yet the
            // object still comes out as one draw of 12.
            small->addRenderQuad( viewport.get(), camera.get(), a, vertices, 12, nullptr );
            small->endScene();
            EXPECT_TRUE( env->logger().contains( "RenderEngine::makeBatches_: vertex buffer overflow" ) );
            EXPECT_EQ( (std::vector<std::uint32_t>{12}), drawVertexCounts() );

            small->finalize();
            small.reset();
            // Hands the recording system back to the fixture's engine as listener, so later calls
            // reach it again.
            rs->setRenderSystemListener( engine.get() );
        }

        TEST_F( RenderEngineBatchTest, AnObjectLargerThanTheBufferIsLeftOutAlone )
        {
            // Room for 8 vertices only.
            std::unique_ptr<RenderEngine> small = env->makeRenderEngine( 8, 48000 );
            small->beginScene();
            rs->clearCalls();

            TestMaterialPtr a = material( 1 );
            TestMaterialPtr b = material( 2 );
            RenderVertex2D vertices[12];
            for( std::uint32_t index = 0; index != 3; ++index )
            {
                makeTestQuad( vertices + index * 4, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFF );
            }

            small->addRenderQuad( viewport.get(), camera.get(), a, vertices, 4, nullptr );
            // 12 vertices exceed the whole 8-vertex buffer.
            small->addRenderQuad( viewport.get(), camera.get(), b, vertices, 12, nullptr );
            small->addRenderQuad( viewport.get(), camera.get(), a, vertices, 8, nullptr );
            small->endScene();

            EXPECT_TRUE( env->logger().contains( "RenderEngine::insertRenderObject_ vertex buffer overrlow!" ) );
            // Only the 12-vertex B object is dropped, with its own log line; the A objects before
            // and after it still draw, as 4 and 8, not merged.
            EXPECT_EQ( (std::vector<std::uint32_t>{4, 8}), drawVertexCounts() );

            small->finalize();
            small.reset();
            rs->setRenderSystemListener( engine.get() );
        }

        struct LockFailureCase
        {
            const char * name;
            // Pointer to the recording system's bool that makes one buffer call fail; set and
            // cleared through rs->*failure.
            bool RecordingRenderSystem::*failure;
            const char * message;
        };

        TEST_F( RenderEngineBatchTest, ABufferFailureDrawsNothingAndLeavesNoBufferLocked )
        {
            const LockFailureCase cases[] = {
                {"vertex lock", &RecordingRenderSystem::failLockVertexBuffer, "RenderEngine::makeBatches_: failed to lock vertex buffer"},
                {"index lock", &RecordingRenderSystem::failLockIndexBuffer, "RenderEngine::makeBatches_: failed to lock indices buffer"},
                {"index unlock", &RecordingRenderSystem::failUnlockIndexBuffer, "RenderEngine::makeBatches_: failed to unlock indices buffer"},
                {"vertex unlock", &RecordingRenderSystem::failUnlockVertexBuffer, "RenderEngine::makeBatches_: failed to unlock vertex buffer"},
            };

            TestMaterialPtr a = material( 1 );

            for( const LockFailureCase & test : cases )
            {
                engine->beginScene();
                rs->clearCalls();
                env->logger().clear();

                // The flag is raised for this frame only and lowered right after, so each case
                // fails one call only.
                rs->*test.failure = true;
                quad( a, 0.f, 0.f, 10.f, 10.f );
                frame();
                rs->*test.failure = false;

                EXPECT_TRUE( env->logger().contains( test.message ) ) << test.name;
                // Whichever lock or unlock failed, the frame draws nothing, and endScene is still
                // the last call made.
                EXPECT_EQ( 0u, rs->draws.size() ) << test.name;
                EXPECT_EQ( "endScene", rs->calls().back() ) << test.name;

                // No buffer may stay locked after the failed frame.
                EXPECT_EQ( 0u, rs->lockedBuffers() ) << test.name;
            }

            // The next frame draws again.
            engine->beginScene();
            rs->clearCalls();
            // After all four failures, a normal frame draws its one quad.
            quad( a, 0.f, 0.f, 10.f, 10.f );
            frame();
            EXPECT_EQ( 1u, rs->draws.size() );
        }

        struct ViewportCase
        {
            const char * name;
            // Content resolution given to changeWindowMode.
            Resolution content;
            // Window rectangle the content is mapped into.
            Viewport renderViewport;
            // Pass viewport in content coordinates.
            Viewport viewport;
            // The single setViewport call the frame must make.
            const char * expected;
        };

        TEST_F( RenderEngineBatchTest, ViewportsMapFromContentIntoTheWindow )
        {
            // Content maps linearly onto renderViewport and is then clipped to the 1024 x 768
            // window. At half size, 512 becomes 1024; letterboxed, 100,50 moves by 112,84 to
            // 212,134. A viewport wholly outside clips to 0 0 0 0, and fractions pass through
            // unrounded.
            const ViewportCase cases[] = {
                {"content at half size", Resolution( 512, 384 ), Viewport( 0.f, 0.f, 1024.f, 768.f ), Viewport( 0.f, 0.f, 512.f, 384.f ), "setViewport 0 0 1024 768"},
                {"content letterboxed", Resolution( 800, 600 ), Viewport( 112.f, 84.f, 912.f, 684.f ), Viewport( 0.f, 0.f, 800.f, 600.f ), "setViewport 112 84 912 684"},
                {"part of the content", Resolution( 800, 600 ), Viewport( 112.f, 84.f, 912.f, 684.f ), Viewport( 100.f, 50.f, 200.f, 150.f ), "setViewport 212 134 312 234"},
                {"wholly right of the window", Resolution( 1024, 768 ), Viewport( 0.f, 0.f, 1024.f, 768.f ), Viewport( 2000.f, 0.f, 2100.f, 100.f ), "setViewport 0 0 0 0"},
                {"wholly above the window", Resolution( 1024, 768 ), Viewport( 0.f, 0.f, 1024.f, 768.f ), Viewport( 10.f, -200.f, 100.f, -100.f ), "setViewport 0 0 0 0"},
                {"across the left edge", Resolution( 1024, 768 ), Viewport( 0.f, 0.f, 1024.f, 768.f ), Viewport( -50.f, 10.f, 100.f, 110.f ), "setViewport 0 10 100 110"},
                {"across the bottom right corner", Resolution( 1024, 768 ), Viewport( 0.f, 0.f, 1024.f, 768.f ), Viewport( 1000.f, 700.f, 1100.f, 800.f ), "setViewport 1000 700 1024 768"},
                {"unrounded inside", Resolution( 1024, 768 ), Viewport( 0.f, 0.f, 1024.f, 768.f ), Viewport( 10.25f, 10.75f, 20.5f, 30.5f ), "setViewport 10.25 10.75 20.5 30.5"},
            };

            TestMaterialPtr a = material( 1 );

            for( const ViewportCase & test : cases )
            {
                // The window stays 1024 x 768 in every row; only the content and its rectangle
                // change.
                engine->changeWindowMode( Resolution( 1024, 768 ), test.content, test.renderViewport, false );

                TestViewport pass( test.viewport );
                RenderVertex2D vertices[4];
                makeTestQuad( vertices, 0.f, 0.f, 1.f, 1.f, 0xFFFFFFFF );

                engine->beginScene();
                rs->clearCalls();
                engine->addRenderQuad( &pass, camera.get(), a, vertices, 4, nullptr );
                frame();

                // Exactly one setViewport for the frame's single pass.
                EXPECT_EQ( (std::vector<std::string>{test.expected}), rs->calls( "setViewport" ) ) << test.name;
            }
        }

        TEST_F( RenderEngineBatchTest, APassSendsItsCamerasMatricesInWorldViewProjectionOrder )
        {
            TestMaterialPtr a = material( 1 );

            mt::mat4f world;
            mt::ident_m4( world );
            // A translation of 5 in x sits in row v3, printed as the fourth group of the world
            // matrix.
            world.v3.x = 5.f;
            mt::mat4f view;
            mt::ident_m4( view );
            view.v3.y = 7.f;
            mt::mat4f projection;
            mt::ident_m4( projection );
            projection.v0.x = 2.f;

            RenderCamera moved;
            // initialize takes the projection before the view, but the calls below must come out
            // world, view, projection.
            moved.initialize( world, projection, view, Viewport( 0.f, 0.f, 1024.f, 768.f ), env->name( "Window" ), true );

            quad( a, 0.f, 0.f, 10.f, 10.f, &moved );
            frame();

            std::vector<std::string> matrices;
            // Keeps, in call order, every set call whose name holds Matrix.
            for( const std::string & line : rs->calls( "set" ) )
            {
                if( line.find( "Matrix" ) != std::string::npos )
                {
                    matrices.push_back( line );
                }
            }

            ASSERT_EQ( 3u, matrices.size() );
            // Each matrix prints row by row with '/' between rows, so each translation lands in
            // the fourth group.
            EXPECT_EQ( "setWorldMatrix 1 0 0 0 / 0 1 0 0 / 0 0 1 0 / 5 0 0 1", matrices[0] );
            EXPECT_EQ( "setModelViewMatrix 1 0 0 0 / 0 1 0 0 / 0 0 1 0 / 0 7 0 1", matrices[1] );
            EXPECT_EQ( "setProjectionMatrix 2 0 0 0 / 0 1 0 0 / 0 0 1 0 / 0 0 0 1", matrices[2] );
        }
    }
}
