// The particle library call by call: files and their folders, handles, the time line, the
// simulation and the rendered runs the plug-in reads.

#include "Host/Magic/Magic.h"
#include "Host/Magic/MagicEffectFile.h"
#include "Host/Magic/MagicEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace
{
    // One run of the rendered list: the MAGIC_RENDERING header it came with, and the vertex
    // rectangles fetched for its count.
    struct ParticleRun
    {
        MAGIC_RENDERING rendering;
        std::vector<MAGIC_VERTEX_RECTANGLE> particles;
    };

    // One burst of a hundred particles a second that fly up at 100 units a second for 500 ms.
    const char * s_fountain =
        "atlas sparks.png\n"
        "atlas smoke.png\n"
        "emitter Fountain\n"
        "  position 100 200\n"
        "  interval 0 1000\n"
        "  step 10\n"
        "  type drop\n"
        "    frame 0 0 0.5 0.25\n"
        "    rate 100\n"
        "    life 500\n"
        "    speed 100\n"
        "    direction 90\n"
        "    size 4 8\n"
        "    color FF0000FF 000000FF\n"
        "  end\n"
        "end\n"
        "folder fire\n"
        "  emitter Flame\n"
        "    type\n"
        "    end\n"
        "  end\n"
        "  folder deep\n"
        "    emitter Ember\n"
        "    end\n"
        "  end\n"
        "  emitter Ash\n"
        "  end\n"
        "end\n";

    // Fixture that keeps each effect file's bytes alive for the whole test and tears down all
    // library state after each test, so no handle reaches the next test.
    class MagicTest
        : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            // Ends every file and emitter the test made.
            Magic_DestroyAll();
        }

        // The file's bytes stay where they are until the test ends.
        const char * bytes( const std::string & _text )
        {
            // m_files is a std::list, so earlier strings never move when more are added, and each
            // pointer handed out stays valid.
            m_files.push_back( magic::EffectFile::make( _text ) );

            return m_files.back().c_str();
        }

        HM_FILE open( const std::string & _text )
        {
            // Opens the header-wrapped bytes of the text. The handle is positive on success;
            // otherwise it is MAGIC_ERROR or MAGIC_UNKNOWN, as the first test shows.
            return Magic_OpenFileInMemory( this->bytes( _text ) );
        }

        // An instance of the emitter of that name at the top of a file of _text.
        HM_EMITTER load( const std::string & _text, const char * _name )
        {
            const HM_FILE file = this->open( _text );
            EXPECT_GT( file, 0 );

            const HM_EMITTER emitter = Magic_LoadEmitter( file, _name );
            EXPECT_NE( emitter, 0 );

            // The file is closed once the emitter is loaded, since emitters outlive their file.
            // The returned emitter is all that stays open.
            Magic_CloseFile( file );

            return emitter;
        }

        // Walks the rendered list. The first call fills rendering for the first run, that run's
        // count vertex rectangles are fetched one by one, and the next call moves on until a count
        // of 0 ends the list. A failing first call gives no runs.
        static std::vector<ParticleRun> render( HM_EMITTER _emitter )
        {
            std::vector<ParticleRun> runs;

            MAGIC_RENDERING rendering;
            if( Magic_CreateFirstRenderedParticlesList( _emitter, &rendering ) != MAGIC_SUCCESS )
            {
                return runs;
            }

            while( rendering.count != 0 )
            {
                ParticleRun run;
                run.rendering = rendering;
                // The global Magic_IsIntensive answer must agree with the flag of the run being
                // read.
                EXPECT_EQ( Magic_IsIntensive(), rendering.intensive );

                for( std::int32_t index = 0; index != rendering.count; ++index )
                {
                    MAGIC_VERTEX_RECTANGLE vertex;
                    Magic_GetNextParticleVertexes( &vertex );
                    run.particles.push_back( vertex );
                }

                runs.push_back( run );

                // Only called once all of this run's vertexes have been taken.
                Magic_CreateNextRenderedParticlesList( &rendering );
            }

            return runs;
        }

        static std::vector<MAGIC_VERTEX_RECTANGLE> particles( HM_EMITTER _emitter )
        {
            std::vector<MAGIC_VERTEX_RECTANGLE> all;

            for( const ParticleRun & run : MagicTest::render( _emitter ) )
            {
                all.insert( all.end(), run.particles.begin(), run.particles.end() );
            }

            return all;
        }

        static float centreX( const MAGIC_VERTEX_RECTANGLE & _v )
        {
            // The centre of a rectangle taken from two opposite corners, the first and the third,
            // with the corners going clockwise from the top left.
            return 0.5f * (_v.x1 + _v.x3);
        }

        static float centreY( const MAGIC_VERTEX_RECTANGLE & _v )
        {
            return 0.5f * (_v.y1 + _v.y3);
        }

        static bool same( const std::vector<MAGIC_VERTEX_RECTANGLE> & _a, const std::vector<MAGIC_VERTEX_RECTANGLE> & _b )
        {
            // Byte-for-byte equality of two vertex lists. memcmp is skipped when both lists are
            // empty, so no data pointer of an empty vector reaches it.
            return _a.size() == _b.size() && (_a.empty() == true || std::memcmp( _a.data(), _b.data(), _a.size() * sizeof( MAGIC_VERTEX_RECTANGLE ) ) == 0);
        }

    private:
        // Owns every file made by bytes for the lifetime of the test.
        std::list<std::string> m_files;
    };

    TEST_F( MagicTest, AFileOpensOnceFromItsBytesAndAnythingElseIsUnknown )
    {
        // fountain points into m_files, so the very same address can be passed again below.
        const char * fountain = this->bytes( s_fountain );

        const HM_FILE file = Magic_OpenFileInMemory( fountain );
        ASSERT_GT( file, 0 );

        // The same bytes while open; the same text elsewhere is another file.
        EXPECT_EQ( Magic_OpenFileInMemory( fountain ), MAGIC_ERROR );
        const HM_FILE copy = this->open( s_fountain );
        // Equal text at another address opens as a separate file, under a larger handle.
        EXPECT_GT( copy, file );

        std::string garbage = "not an effect file at all";
        std::string version = magic::EffectFile::make( "" );
        // With byte 4, the version, set to 9, an otherwise whole header is refused as unknown.
        version[4] = 9;
        EXPECT_EQ( Magic_OpenFileInMemory( garbage.c_str() ), MAGIC_UNKNOWN );
        EXPECT_EQ( Magic_OpenFileInMemory( version.c_str() ), MAGIC_UNKNOWN );
        // An emitter never closed by end is refused as unknown too, as are a null pointer and
        // bytes without a header.
        EXPECT_EQ( Magic_OpenFileInMemory( this->bytes( "emitter A\n" ) ), MAGIC_UNKNOWN );
        EXPECT_EQ( Magic_OpenFileInMemory( nullptr ), MAGIC_UNKNOWN );

        EXPECT_EQ( Magic_GetFileSizeInMemory( fountain, 12 ), std::strlen( s_fountain ) + 12 );
        // Bytes that are no header give a size of 0.
        EXPECT_EQ( Magic_GetFileSizeInMemory( garbage.c_str(), static_cast<std::uint32_t>(garbage.size()) ), 0u );

        EXPECT_EQ( Magic_CloseFile( file ), MAGIC_SUCCESS );
        // Closing the same handle a second time fails.
        EXPECT_EQ( Magic_CloseFile( file ), MAGIC_ERROR );

        // Closed, the bytes open again, under a new handle.
        const HM_FILE again = Magic_OpenFileInMemory( fountain );
        // The reopened handle is larger than copy's, so the number of the closed handle is not
        // reused.
        EXPECT_GT( again, copy );
    }

    TEST_F( MagicTest, TheFileIsCopiedAndItsEmittersOutliveIt )
    {
        std::string file = magic::EffectFile::make( s_fountain );

        const HM_FILE handle = Magic_OpenFileInMemory( file.c_str() );
        ASSERT_GT( handle, 0 );

        // The caller's bytes are overwritten after the open, yet the emitter still loads, which
        // shows the library read the file before this.
        std::fill( file.begin(), file.end(), 'x' );

        const HM_EMITTER emitter = Magic_LoadEmitter( handle, "Fountain" );
        ASSERT_NE( emitter, 0 );

        Magic_CloseFile( handle );

        // The closed handle no longer loads anything, yet the emitter taken before the close still
        // restarts, updates and draws particles.
        EXPECT_EQ( Magic_LoadEmitter( handle, "Fountain" ), 0 );

        Magic_Restart( emitter );
        EXPECT_TRUE( Magic_Update( emitter, 100.0 ) );
        EXPECT_FALSE( MagicTest::particles( emitter ).empty() );
    }

    TEST_F( MagicTest, FoldersAreWalkedWithTheirPlaceInEachLevelsRecord )
    {
        const HM_FILE file = this->open( s_fountain );

        std::vector<std::string> walk;

        // The plug-in's walk: every level has its own record, and the folder changes between
        // the calls of the level above.
        struct Walker
        {
            HM_FILE file;
            std::vector<std::string> & out;

            // Lists the current folder. Each emitter is recorded under _path, then loaded and
            // unloaded to show its name resolves there. Each folder is entered, walked with its
            // own MAGIC_FIND_DATA and left with '..'. The caller's record must then still find its
            // next entry.
            void folder( const std::string & _path )
            {
                MAGIC_FIND_DATA find;

                for( const char * name = Magic_FindFirst( file, &find, MAGIC_FIND_ALL ); name != nullptr; name = Magic_FindNext( file, &find ) )
                {
                    if( find.type == MAGIC_ENTRY_EMITTER )
                    {
                        out.push_back( _path + name );

                        const HM_EMITTER emitter = Magic_LoadEmitter( file, name );
                        EXPECT_NE( emitter, 0 ) << name;
                        Magic_UnloadEmitter( emitter );

                        continue;
                    }

                    EXPECT_EQ( Magic_SetCurrentFolder( file, name ), MAGIC_SUCCESS );
                    this->folder( _path + name + "/" );
                    EXPECT_EQ( Magic_SetCurrentFolder( file, ".." ), MAGIC_SUCCESS );
                }
            }
        } walker{file, walk};

        // The walk begins at the top folder, which '//' selects.
        ASSERT_EQ( Magic_SetCurrentFolder( file, "//" ), MAGIC_SUCCESS );
        walker.folder( "" );

        // Entries come in file order within each level, so deep's Ember is listed before Ash
        // because deep comes first in fire.
        EXPECT_EQ( walk, (std::vector<std::string>{"Fountain", "fire/Flame", "fire/deep/Ember", "fire/Ash"}) );

        // The top has no parent; an unknown folder leaves the current one.
        EXPECT_EQ( Magic_SetCurrentFolder( file, ".." ), MAGIC_ERROR );
        EXPECT_EQ( Magic_SetCurrentFolder( file, "water" ), MAGIC_ERROR );
        EXPECT_EQ( Magic_SetCurrentFolder( file, nullptr ), MAGIC_ERROR );

        // Emitters are found in the current folder only, by their whole name.
        EXPECT_EQ( Magic_LoadEmitter( file, "Flame" ), 0 );
        ASSERT_EQ( Magic_SetCurrentFolder( file, "fire" ), MAGIC_SUCCESS );
        EXPECT_NE( Magic_LoadEmitter( file, "Flame" ), 0 );
        // From inside fire, the top folder's Fountain is not found.
        EXPECT_EQ( Magic_LoadEmitter( file, "Fountain" ), 0 );

        // The modes pick emitters, folders or both.
        MAGIC_FIND_DATA find;
        // Inside fire, the folders mode finds only deep, and the emitters mode finds Flame and
        // then Ash.
        EXPECT_STREQ( Magic_FindFirst( file, &find, MAGIC_FIND_FOLDERS ), "deep" );
        EXPECT_EQ( Magic_FindNext( file, &find ), nullptr );
        EXPECT_STREQ( Magic_FindFirst( file, &find, MAGIC_FIND_EMITTERS ), "Flame" );
        EXPECT_STREQ( Magic_FindNext( file, &find ), "Ash" );
        EXPECT_EQ( Magic_FindNext( file, &find ), nullptr );

        // A record with a place no folder has finds nothing.
        find.folder = 99;
        EXPECT_EQ( Magic_FindNext( file, &find ), nullptr );
        // A handle past any opened file finds nothing either.
        EXPECT_EQ( Magic_FindFirst( file + 1000, &find, MAGIC_FIND_ALL ), nullptr );
    }

    TEST_F( MagicTest, AtlasesAreListedInTheFilesOrder )
    {
        const HM_FILE file = this->open( s_fountain );

        ASSERT_EQ( Magic_GetStaticAtlasCount( file ), 2 );

        MAGIC_STATIC_ATLAS atlas;
        // Atlases are indexed from 0 in file order, so index 1 is the second, smoke.png, and its
        // index field repeats 1.
        ASSERT_EQ( Magic_GetStaticAtlas( file, 1, &atlas ), MAGIC_SUCCESS );
        EXPECT_STREQ( atlas.file, "smoke.png" );
        EXPECT_EQ( atlas.index, 1 );

        // Index 2 is one past the two atlases and -1 is before the first; handle 0 counts none.
        EXPECT_EQ( Magic_GetStaticAtlas( file, 2, &atlas ), MAGIC_ERROR );
        EXPECT_EQ( Magic_GetStaticAtlas( file, -1, &atlas ), MAGIC_ERROR );
        EXPECT_EQ( Magic_GetStaticAtlasCount( 0 ), 0 );
    }

    TEST_F( MagicTest, HandlesAreNeverGivenOutTwiceSoStaleOnesAreHarmless )
    {
        const HM_EMITTER first = this->load( s_fountain, "Fountain" );
        // The duplicate gets a new handle, larger than the original's.
        const HM_EMITTER copy = Magic_DuplicateEmitter( first );
        ASSERT_GT( copy, first );

        EXPECT_EQ( Magic_UnloadEmitter( first ), MAGIC_SUCCESS );

        // Every call with the stale handle answers its failure and touches nothing.
        MAGIC_POSITION position = {1.f, 2.f};
        MAGIC_RENDERING rendering;
        MAGIC_BBOX box;
        EXPECT_EQ( Magic_UnloadEmitter( first ), MAGIC_ERROR );
        EXPECT_EQ( Magic_DuplicateEmitter( first ), 0 );
        EXPECT_EQ( Magic_SetEmitterPosition( first, &position ), MAGIC_ERROR );
        EXPECT_EQ( Magic_Restart( first ), MAGIC_ERROR );
        EXPECT_FALSE( Magic_Update( first, 16.0 ) );
        EXPECT_FALSE( Magic_InInterval( first ) );
        EXPECT_EQ( Magic_GetParticlesTypeCount( first ), 0 );
        EXPECT_EQ( Magic_CreateFirstRenderedParticlesList( first, &rendering ), MAGIC_ERROR );
        EXPECT_EQ( Magic_GetBBox( first, &box ), MAGIC_ERROR );
        // This call returns a float, so its failure is MAGIC_ERROR converted to float.
        EXPECT_EQ( Magic_GetBackgroundRect( first, nullptr ), static_cast<float>(MAGIC_ERROR) );

        // The copy lives on.
        EXPECT_EQ( Magic_Restart( copy ), MAGIC_SUCCESS );

        // After everything is destroyed, the copy's handle is stale too, and new handles are new.
        Magic_DestroyAll();
        // After Magic_DestroyAll no earlier handle works, while numbering goes on past copy for
        // new loads.
        EXPECT_EQ( Magic_UnloadEmitter( copy ), MAGIC_ERROR );

        const HM_EMITTER later = this->load( s_fountain, "Fountain" );
        EXPECT_GT( later, copy );
    }

    TEST_F( MagicTest, TheTimeLineRunsFromIntervalOneAndEndsAfterIntervalTwo )
    {
        // Interval 1 is at 200 ms and interval 2 at 1000 ms, with one step every 10 ms and one
        // type whose particles live 300 ms.
        const HM_EMITTER emitter = this->load(
            "emitter Burst\n"
            "  interval 200 1000\n"
            "  step 10\n"
            "  type\n"
            "    rate 50\n"
            "    life 300\n"
            "  end\n"
            "end\n", "Burst" );

        EXPECT_DOUBLE_EQ( Magic_GetInterval1( emitter ), 200.0 );
        EXPECT_DOUBLE_EQ( Magic_GetInterval2( emitter ), 1000.0 );
        EXPECT_DOUBLE_EQ( Magic_GetUpdateTime( emitter ), 10.0 );
        // True while interval 1 lies after the start; setting it to 0 below makes this false.
        EXPECT_TRUE( Magic_IsInterval1( emitter ) );

        // Before interval 1 nothing is shown; bringing it there runs the effect that far.
        Magic_Restart( emitter );
        EXPECT_FALSE( Magic_InInterval( emitter ) );
        // Given a file name the call fails; only the call without a file name succeeds here.
        EXPECT_EQ( Magic_EmitterToInterval1( emitter, 1.f, "state.bin" ), MAGIC_ERROR );
        EXPECT_EQ( Magic_EmitterToInterval1( emitter, 1.f, nullptr ), MAGIC_SUCCESS );
        EXPECT_NEAR( Magic_GetPosition( emitter ), 200.0, 1e-6 );
        EXPECT_TRUE( Magic_InInterval( emitter ) );
        EXPECT_FALSE( MagicTest::particles( emitter ).empty() );

        // Without loop it ends once it stopped emitting and the last particle died.
        EXPECT_EQ( Magic_GetLoopMode( emitter ), 0 );
        // From 200, 790 ms brings the time line to 990, still emitting. Another 200 reaches 1190,
        // past interval 2, but particles born near 1000 ms live to about 1300, so it is still
        // running. A further 200 reaches 1390, where all are dead, so Update returns false.
        EXPECT_TRUE( Magic_Update( emitter, 790.0 ) );
        EXPECT_TRUE( Magic_Update( emitter, 200.0 ) );
        EXPECT_FALSE( Magic_Update( emitter, 200.0 ) );
        EXPECT_FALSE( Magic_InInterval( emitter ) );
        // Once the effect has ended, further updates keep returning false.
        EXPECT_FALSE( Magic_Update( emitter, 16.0 ) );

        // With loop it comes back to interval 1 and never ends.
        Magic_Restart( emitter );
        EXPECT_EQ( Magic_SetLoopMode( emitter, 1 ), MAGIC_SUCCESS );
        EXPECT_EQ( Magic_SetLoopMode( emitter, 2 ), MAGIC_ERROR );
        EXPECT_EQ( Magic_GetLoopMode( emitter ), 1 );
        // From the restart at 0, the first 1000 ms reach interval 2, and the time line then loops
        // back to 200, each lap being 800 ms. The remaining 1350 ms are one full lap plus 550, and
        // 200 + 550 gives the 750 expected.
        EXPECT_TRUE( Magic_Update( emitter, 2350.0 ) );
        EXPECT_NEAR( Magic_GetPosition( emitter ), 750.0, 1e-3 );

        // Interval 1 moves within the time line only.
        EXPECT_EQ( Magic_SetInterval1( emitter, 0.0 ), MAGIC_SUCCESS );
        EXPECT_FALSE( Magic_IsInterval1( emitter ) );
        // 1000 is interval 2 itself and -1 lies before the start, so both are refused and interval
        // 1 stays at 0.
        EXPECT_EQ( Magic_SetInterval1( emitter, 1000.0 ), MAGIC_ERROR );
        EXPECT_EQ( Magic_SetInterval1( emitter, -1.0 ), MAGIC_ERROR );
        EXPECT_DOUBLE_EQ( Magic_GetInterval1( emitter ), 0.0 );
    }

    TEST_F( MagicTest, WithoutRandomModeEveryPlayIsTheSameEffect )
    {
        const HM_EMITTER a = this->load( s_fountain, "Fountain" );
        const HM_EMITTER b = this->load( s_fountain, "Fountain" );

        // Wide ranges of speed, direction and life, over an area, so that any difference in the
        // random draws would show in the vertices.
        const char * spread =
            "emitter Spray\n"
            "  step 10\n"
            "  area 50 50\n"
            "  type\n"
            "    rate 200\n"
            "    speed 10 90\n"
            "    direction 0 360\n"
            "    life 200 800\n"
            "  end\n"
            "end\n";
        const HM_EMITTER c = this->load( spread, "Spray" );
        const HM_EMITTER d = this->load( spread, "Spray" );

        // Each emitter is restarted and run for the same 333 ms.
        for( HM_EMITTER emitter : {a, b, c, d} )
        {
            Magic_Restart( emitter );
            Magic_Update( emitter, 333.0 );
        }

        EXPECT_TRUE( MagicTest::same( MagicTest::particles( a ), MagicTest::particles( b ) ) );
        EXPECT_TRUE( MagicTest::same( MagicTest::particles( c ), MagicTest::particles( d ) ) );

        // Running to a point behind the present starts over, and is the same effect again.
        const std::vector<MAGIC_VERTEX_RECTANGLE> at333 = MagicTest::particles( c );
        // Going back to 100 starts over and runs to 100; going forward to 333 then repeats the
        // first run exactly.
        Magic_SetPosition( c, 100.0 );
        EXPECT_NEAR( Magic_GetPosition( c ), 100.0, 1e-6 );
        Magic_SetPosition( c, 333.0 );
        EXPECT_TRUE( MagicTest::same( MagicTest::particles( c ), at333 ) );

        // A duplicate carries on from the same state.
        const HM_EMITTER e = Magic_DuplicateEmitter( c );
        Magic_Update( c, 50.0 );
        Magic_Update( e, 50.0 );
        // c and its duplicate e get the same 50 ms, and their particles stay identical.
        EXPECT_TRUE( MagicTest::same( MagicTest::particles( c ), MagicTest::particles( e ) ) );

        // In random mode a restart takes a new seed.
        EXPECT_EQ( Magic_SetRandomMode( d, true ), MAGIC_SUCCESS );
        EXPECT_TRUE( Magic_IsRandomMode( d ) );
        Magic_Restart( d );
        Magic_Update( d, 333.0 );
        // d now differs from c, which has the same text and has run the same time.
        EXPECT_FALSE( MagicTest::same( MagicTest::particles( c ), MagicTest::particles( d ) ) );
    }

    TEST_F( MagicTest, ParticlesAreBornMoveGrowAndFadeAsTheTypeSays )
    {
        const HM_EMITTER emitter = this->load( s_fountain, "Fountain" );

        Magic_Restart( emitter );
        // At rate 100, 300 ms gives 30 births, and none has reached its 500 ms life, so all 30 are
        // live.
        Magic_Update( emitter, 300.0 );

        const std::vector<ParticleRun> runs = MagicTest::render( emitter );
        ASSERT_EQ( runs.size(), 1u );
        // One type with the default atlas 0 and no intensive flag, so the list holds a single run.
        EXPECT_EQ( runs[0].rendering.texture_id, 0 );
        EXPECT_FALSE( runs[0].rendering.intensive );

        // A hundred a second for 300 ms.
        ASSERT_EQ( runs[0].particles.size(), 30u );

        for( const MAGIC_VERTEX_RECTANGLE & v : runs[0].particles )
        {
            // Straight up from the emitter, at most 300 ms at 100 units a second.
            EXPECT_NEAR( MagicTest::centreX( v ), 100.f, 1e-3f );
            EXPECT_LE( MagicTest::centreY( v ), 200.f );
            // Each particle flew up at 100 units a second for at most 300 ms, so it is at most 30
            // units above y 200; up is toward smaller y.
            EXPECT_GE( MagicTest::centreY( v ), 170.f - 1e-3f );

            // Corners clockwise from the top left, with the type's part of the atlas.
            EXPECT_FLOAT_EQ( v.x1, v.x4 );
            EXPECT_FLOAT_EQ( v.x2, v.x3 );
            EXPECT_FLOAT_EQ( v.y1, v.y2 );
            EXPECT_FLOAT_EQ( v.y3, v.y4 );
            EXPECT_LT( v.x1, v.x2 );
            EXPECT_LT( v.y1, v.y4 );
            EXPECT_FLOAT_EQ( v.u1, 0.f );
            EXPECT_FLOAT_EQ( v.v1, 0.f );
            EXPECT_FLOAT_EQ( v.u3, 0.5f );
            EXPECT_FLOAT_EQ( v.v3, 0.25f );

            // Older particles are larger, higher and more faded.
            const float travelled = 200.f - MagicTest::centreY( v );
            const float k = travelled / 50.f;
            EXPECT_NEAR( v.x2 - v.x1, 4.f + 4.f * k, 0.01f );
            EXPECT_NEAR( static_cast<float>(v.color >> 24), 255.f * (1.f - k), 1.5f );
            // Both colours share the RGB part 0000FF, so only alpha changes over the life.
            EXPECT_EQ( v.color & 0x00FFFFFFu, 0x0000FFu );
        }

        // Born until 1000 ms, none outlives its 500 ms.
        Magic_Update( emitter, 1200.0 );
        EXPECT_TRUE( MagicTest::particles( emitter ).empty() );
    }

    TEST_F( MagicTest, GravityBendsTheFlightAndScaleGrowsTheEffect )
    {
        const HM_EMITTER emitter = this->load(
            "emitter Arc\n"
            "  step 5\n"
            "  type\n"
            "    rate 20\n"
            "    life 2000\n"
            "    speed 100\n"
            "    direction 0\n"
            "    size 10\n"
            "    gravity 0 200\n"
            "  end\n"
            "end\n", "Arc" );

        Magic_Restart( emitter );
        // Life 2000 keeps every particle born in this first second alive.
        Magic_Update( emitter, 1000.0 );

        // The oldest particle flew right for about a second and fell about g t^2 / 2.
        std::vector<MAGIC_VERTEX_RECTANGLE> all = MagicTest::particles( emitter );
        ASSERT_FALSE( all.empty() );
        // The first vertex is taken as the oldest. After about 0.95 s of flight it has gone 100 *
        // 0.95 = 95 right and fallen 200 * 0.95 * 0.95 / 2, about 90. The tolerances cover where
        // in its first step it was born.
        const MAGIC_VERTEX_RECTANGLE & oldest = all.front();
        EXPECT_NEAR( MagicTest::centreX( oldest ), 95.f, 6.f );
        EXPECT_NEAR( MagicTest::centreY( oldest ), 90.f, 12.f );

        EXPECT_EQ( Magic_SetScale( emitter, 2.f ), MAGIC_SUCCESS );
        EXPECT_EQ( Magic_SetScale( emitter, -1.f ), MAGIC_ERROR );
        all = MagicTest::particles( emitter );
        // Scale 2 doubles the size 10 to 20. The refused negative scale leaves it at 2.
        EXPECT_NEAR( all.front().x2 - all.front().x1, 20.f, 1e-3f );
    }

    TEST_F( MagicTest, TypesOfOneAtlasAndBlendShareARunAndTheOthersFollowInTypeOrder )
    {
        // Types 0, 1 and 3 use atlas 0 without intensive, so they share one run. Type 2 uses atlas
        // 1 and is intensive, so it gets its own run. Type 3 has rate 0.
        const HM_EMITTER emitter = this->load(
            "emitter Mix\n"
            "  step 10\n"
            "  type\n"
            "    rate 100\n"
            "  end\n"
            "  type\n"
            "    rate 200\n"
            "  end\n"
            "  type\n"
            "    atlas 1\n"
            "    intensive 1\n"
            "    rate 300\n"
            "  end\n"
            "  type\n"
            "    rate 0\n"
            "  end\n"
            "end\n", "Mix" );

        EXPECT_EQ( Magic_GetParticlesTypeCount( emitter ), 4 );

        Magic_Restart( emitter );
        // In 100 ms, rates 100 and 200 give 10 + 20 = 30 particles in the first run. Rate 300
        // gives 30 in the second, and rate 0 gives none.
        Magic_Update( emitter, 100.0 );

        const std::vector<ParticleRun> runs = MagicTest::render( emitter );
        ASSERT_EQ( runs.size(), 2u );
        EXPECT_EQ( runs[0].rendering.count, 30 );
        EXPECT_EQ( runs[0].rendering.texture_id, 0 );
        EXPECT_FALSE( runs[0].rendering.intensive );
        EXPECT_EQ( runs[1].rendering.count, 30 );
        EXPECT_EQ( runs[1].rendering.texture_id, 1 );
        EXPECT_TRUE( runs[1].rendering.intensive );

        // The list ends with a count of 0, and a call past its end gives nothing.
        MAGIC_RENDERING rendering;
        // The render helper has already reached the end. A further next call still gives count 0,
        // and a further vertex fetch gives colour 0.
        Magic_CreateNextRenderedParticlesList( &rendering );
        EXPECT_EQ( rendering.count, 0 );
        MAGIC_VERTEX_RECTANGLE vertex;
        Magic_GetNextParticleVertexes( &vertex );
        EXPECT_EQ( vertex.color, 0u );

        // Unloading the emitter of the current list ends the list.
        ASSERT_EQ( Magic_CreateFirstRenderedParticlesList( emitter, &rendering ), MAGIC_SUCCESS );
        Magic_UnloadEmitter( emitter );
        Magic_CreateNextRenderedParticlesList( &rendering );
        EXPECT_EQ( rendering.count, 0 );
    }

    TEST_F( MagicTest, FactorsStopsAndInterruptsEndTheEmission )
    {
        const HM_EMITTER emitter = this->load( s_fountain, "Fountain" );
        ASSERT_EQ( Magic_SetLoopMode( emitter, 1 ), MAGIC_SUCCESS );

        // Type 0 exists with factor 1. Type 1 does not exist, so its factor reads 0 and cannot be
        // set. The direction diagram takes no factor.
        EXPECT_FLOAT_EQ( Magic_GetDiagramFactor( emitter, 0, MAGIC_DIAGRAM_NUMBER ), 1.f );
        EXPECT_FLOAT_EQ( Magic_GetDiagramFactor( emitter, 1, MAGIC_DIAGRAM_NUMBER ), 0.f );
        EXPECT_EQ( Magic_SetDiagramFactor( emitter, 1, MAGIC_DIAGRAM_NUMBER, 0.f ), MAGIC_ERROR );
        EXPECT_EQ( Magic_SetDiagramFactor( emitter, 0, MAGIC_DIAGRAM_DIRECTION, 0.f ), MAGIC_ERROR );

        // A factor of 0 lets the live particles die and makes no new ones.
        Magic_Restart( emitter );
        Magic_Update( emitter, 200.0 );
        ASSERT_EQ( Magic_SetDiagramFactor( emitter, 0, MAGIC_DIAGRAM_NUMBER, 0.f ), MAGIC_SUCCESS );
        // The emitter runs 600 ms more with no births. Particles live 500 ms, so those born by 200
        // ms are gone, while the loop keeps Update returning true.
        Magic_Update( emitter, 600.0 );
        EXPECT_TRUE( MagicTest::particles( emitter ).empty() );
        EXPECT_TRUE( Magic_Update( emitter, 16.0 ) );

        // Twice the factor, twice the particles.
        Magic_SetDiagramFactor( emitter, 0, MAGIC_DIAGRAM_NUMBER, 2.f );
        Magic_Restart( emitter );
        Magic_Update( emitter, 100.0 );
        // At rate 100 times factor 2, 100 ms gives 20 particles.
        EXPECT_EQ( MagicTest::particles( emitter ).size(), 20u );

        // A stop clears the particles and the effect is over until a restart.
        EXPECT_EQ( Magic_Stop( emitter ), MAGIC_SUCCESS );
        EXPECT_TRUE( MagicTest::particles( emitter ).empty() );
        EXPECT_FALSE( Magic_Update( emitter, 16.0 ) );
        Magic_Restart( emitter );
        EXPECT_TRUE( Magic_Update( emitter, 16.0 ) );

        // An interrupt lets the live particles finish, then the effect ends, loop or not.
        Magic_Update( emitter, 300.0 );
        EXPECT_FALSE( Magic_IsInterrupt( emitter ) );
        EXPECT_EQ( Magic_SetInterrupt( emitter, true ), MAGIC_SUCCESS );
        EXPECT_TRUE( Magic_IsInterrupt( emitter ) );
        const std::size_t live = MagicTest::particles( emitter ).size();
        // The time line is at 316 when the interrupt is set. The next 100 ms bring no births, and
        // the oldest particle, under 420 ms old, does not die, so the count is unchanged. After
        // 300 more, those born before about 216 are dead. By 916 every particle born up to 316 has
        // passed its 500 ms, so the effect ends despite the loop.
        EXPECT_TRUE( Magic_Update( emitter, 100.0 ) );
        EXPECT_EQ( MagicTest::particles( emitter ).size(), live );
        EXPECT_TRUE( Magic_Update( emitter, 300.0 ) );
        EXPECT_LT( MagicTest::particles( emitter ).size(), live );
        EXPECT_FALSE( Magic_Update( emitter, 200.0 ) );

        Magic_Restart( emitter );
        // A restart clears the interrupt.
        EXPECT_FALSE( Magic_IsInterrupt( emitter ) );
    }

    TEST_F( MagicTest, ParticlesFollowTheEmitterOnlyInPositionMode )
    {
        const char * text =
            "emitter Trail\n"
            "  step 10\n"
            "  type\n"
            "    rate 100\n"
            "    life 1000\n"
            "  end\n"
            "end\n";

        // Two instances of the same text, one of them switched to position mode.
        const HM_EMITTER free = this->load( text, "Trail" );
        const HM_EMITTER tied = this->load( text, "Trail" );
        ASSERT_EQ( Magic_SetEmitterPositionMode( tied, true ), MAGIC_SUCCESS );

        for( HM_EMITTER emitter : {free, tied} )
        {
            Magic_Restart( emitter );
            Magic_Update( emitter, 100.0 );

            MAGIC_POSITION position = {50.f, -20.f};
            // The move comes after 100 ms of births at the origin.
            ASSERT_EQ( Magic_SetEmitterPosition( emitter, &position ), MAGIC_SUCCESS );

            MAGIC_POSITION read;
            Magic_GetEmitterPosition( emitter, &read );
            EXPECT_FLOAT_EQ( read.x, 50.f );
        }

        for( const MAGIC_VERTEX_RECTANGLE & v : MagicTest::particles( free ) )
        {
            // With no speed given, the particles stay put. Free ones remain at the old origin,
            // while tied ones move with the emitter to (50, -20).
            EXPECT_NEAR( MagicTest::centreX( v ), 0.f, 1e-4f );
        }

        for( const MAGIC_VERTEX_RECTANGLE & v : MagicTest::particles( tied ) )
        {
            EXPECT_NEAR( MagicTest::centreX( v ), 50.f, 1e-4f );
            EXPECT_NEAR( MagicTest::centreY( v ), -20.f, 1e-4f );
        }

        // Switching the mode keeps every particle where it is.
        const std::vector<MAGIC_VERTEX_RECTANGLE> before = MagicTest::particles( tied );
        Magic_SetEmitterPositionMode( tied, false );
        EXPECT_TRUE( MagicTest::same( MagicTest::particles( tied ), before ) );

        MAGIC_POSITION nowhere = {NAN, 0.f};
        // A position with a NaN coordinate is refused.
        EXPECT_EQ( Magic_SetEmitterPosition( tied, &nowhere ), MAGIC_ERROR );
    }

    TEST_F( MagicTest, AnImageOrAModelIsWhereParticlesAreBorn )
    {
        const HM_EMITTER emitter = this->load(
            "emitter Shape\n"
            "  position 10 20\n"
            "  step 10\n"
            "  type\n"
            "    rate 500\n"
            "    life 1000\n"
            "  end\n"
            "end\n", "Shape" );

        // One opaque pixel at (3, 2) of a 5 x 4 mask, its top-left corner at the emitter.
        unsigned char mask[20] = {};
        // The index is row * width + column, so row 2, column 3 of a mask 5 wide is 13.
        mask[2 * 5 + 3] = 255;
        ASSERT_EQ( Magic_ChangeImage( emitter, -1, 5, 4, mask, 1 ), MAGIC_SUCCESS );

        Magic_Restart( emitter );
        Magic_Update( emitter, 100.0 );

        std::vector<MAGIC_VERTEX_RECTANGLE> all = MagicTest::particles( emitter );
        // At rate 500, 100 ms gives 50 particles, each born inside the one pixel: x from 10 + 3 to
        // 14 and y from 20 + 2 to 23.
        ASSERT_EQ( all.size(), 50u );
        for( const MAGIC_VERTEX_RECTANGLE & v : all )
        {
            EXPECT_GE( MagicTest::centreX( v ), 13.f );
            EXPECT_LE( MagicTest::centreX( v ), 14.f );
            EXPECT_GE( MagicTest::centreY( v ), 22.f );
            EXPECT_LE( MagicTest::centreY( v ), 23.f );
        }

        // A triangle relative to the emitter.
        const float triangle[6] = {0.f, 0.f, 30.f, 0.f, 0.f, 30.f};
        // Three x, y points relative to the emitter at (10, 20). Particles must fall where x and y
        // are at least 0 and x + y is at most 30, and some must reach past x + y = 15.
        ASSERT_EQ( Magic_ChangeModel( emitter, 0, 1, triangle ), MAGIC_SUCCESS );
        Magic_Restart( emitter );
        Magic_Update( emitter, 100.0 );

        all = MagicTest::particles( emitter );
        bool spread = false;
        for( const MAGIC_VERTEX_RECTANGLE & v : all )
        {
            const float x = MagicTest::centreX( v ) - 10.f;
            const float y = MagicTest::centreY( v ) - 20.f;
            EXPECT_GE( x, -1e-3f );
            EXPECT_GE( y, -1e-3f );
            EXPECT_LE( x + y, 30.f + 1e-3f );
            spread |= x + y > 15.f;
        }
        EXPECT_TRUE( spread );

        // Taken away, both leave the emitter's point.
        EXPECT_EQ( Magic_ChangeModel( emitter, -1, 0, nullptr ), MAGIC_SUCCESS );
        EXPECT_EQ( Magic_ChangeImage( emitter, -1, 0, 0, nullptr, 1 ), MAGIC_SUCCESS );
        Magic_Restart( emitter );
        Magic_Update( emitter, 20.0 );
        for( const MAGIC_VERTEX_RECTANGLE & v : MagicTest::particles( emitter ) )
        {
            EXPECT_NEAR( MagicTest::centreX( v ), 10.f, 1e-4f );
        }

        // What cannot be a shape is refused, and the shape stays as it was.
        const unsigned char clear[4] = {};
        const float flat[6] = {0.f, 0.f, 1.f, 1.f, 2.f, 2.f};
        // Each of these is refused: a mask with no opaque pixel, a null mask, a last argument of
        // 0, and a first argument of 1. So are three points on one line, a null model and a
        // negative third argument.
        EXPECT_EQ( Magic_ChangeImage( emitter, -1, 2, 2, clear, 1 ), MAGIC_ERROR );
        EXPECT_EQ( Magic_ChangeImage( emitter, -1, 2, 2, nullptr, 1 ), MAGIC_ERROR );
        EXPECT_EQ( Magic_ChangeImage( emitter, -1, 1, 1, mask, 0 ), MAGIC_ERROR );
        EXPECT_EQ( Magic_ChangeImage( emitter, 1, 5, 4, mask, 1 ), MAGIC_ERROR );
        EXPECT_EQ( Magic_ChangeModel( emitter, -1, 1, flat ), MAGIC_ERROR );
        EXPECT_EQ( Magic_ChangeModel( emitter, -1, 1, nullptr ), MAGIC_ERROR );
        EXPECT_EQ( Magic_ChangeModel( emitter, -1, -1, triangle ), MAGIC_ERROR );
    }

    TEST_F( MagicTest, DirectionsTurnTheFlightOfATypeOrTheEmitterItself )
    {
        const HM_EMITTER emitter = this->load(
            "emitter Turn\n"
            "  step 10\n"
            "  area 40 0\n"
            "  type\n"
            "    rate 100\n"
            "    speed 100\n"
            "    direction 0\n"
            "    life 1000\n"
            "  end\n"
            "end\n", "Turn" );

        // The type turned by 90 degrees flies up, not right.
        ASSERT_EQ( Magic_SetDiagramAddition( emitter, MAGIC_DIAGRAM_DIRECTION, 0, 90.f ), MAGIC_SUCCESS );
        Magic_Restart( emitter );
        Magic_Update( emitter, 200.0 );
        float lowest = 0.f;
        for( const MAGIC_VERTEX_RECTANGLE & v : MagicTest::particles( emitter ) )
        {
            lowest = std::min( lowest, MagicTest::centreY( v ) );
        }
        EXPECT_LT( lowest, -15.f );

        // The emitter turned by 90 degrees lays its area upright.
        ASSERT_EQ( Magic_SetDiagramAddition( emitter, MAGIC_DIAGRAM_DIRECTION, 0, 0.f ), MAGIC_SUCCESS );
        // The type is set back to 0 and the emitter itself is turned 90 degrees. The 40-wide area
        // then stands on end, so births lie within 20 units of y 0.
        ASSERT_EQ( Magic_SetDiagramAddition( emitter, MAGIC_DIAGRAM_DIRECTION, -1, 90.f ), MAGIC_SUCCESS );
        Magic_Restart( emitter );
        Magic_Update( emitter, 10.0 );
        for( const MAGIC_VERTEX_RECTANGLE & v : MagicTest::particles( emitter ) )
        {
            EXPECT_LE( std::fabs( MagicTest::centreY( v ) ), 20.f + 1e-3f );
        }

        // Type 1 does not exist, and the number diagram takes no addition.
        EXPECT_EQ( Magic_SetDiagramAddition( emitter, MAGIC_DIAGRAM_DIRECTION, 1, 0.f ), MAGIC_ERROR );
        EXPECT_EQ( Magic_SetDiagramAddition( emitter, MAGIC_DIAGRAM_NUMBER, 0, 0.f ), MAGIC_ERROR );
    }

    TEST_F( MagicTest, TheBoxHoldsEveryParticleAndTheBackgroundIsTheFilesOwn )
    {
        const HM_EMITTER emitter = this->load( s_fountain, "Fountain" );

        MAGIC_BBOX box;
        Magic_Restart( emitter );
        ASSERT_EQ( Magic_RecalcBBox( emitter ), MAGIC_SUCCESS );
        // Before any update the box starts at the emitter's point, x 100 and y 200.
        ASSERT_EQ( Magic_GetBBox( emitter, &box ), MAGIC_SUCCESS );
        EXPECT_FLOAT_EQ( box.x1, 100.f );
        EXPECT_FLOAT_EQ( box.y2, 200.f );

        Magic_Update( emitter, 300.0 );
        Magic_RecalcBBox( emitter );
        Magic_GetBBox( emitter, &box );

        for( const MAGIC_VERTEX_RECTANGLE & v : MagicTest::particles( emitter ) )
        {
            // Each particle's top-left and bottom-right corners lie inside the recalculated box.
            EXPECT_LE( box.x1, v.x1 );
            EXPECT_LE( box.y1, v.y1 );
            EXPECT_GE( box.x2, v.x3 );
            EXPECT_GE( box.y2, v.y3 );
        }

        MAGIC_RECT rect;
        // Without a background the rect is empty, left equal to right, and the returned scale is
        // 1.
        EXPECT_FLOAT_EQ( Magic_GetBackgroundRect( emitter, &rect ), 1.f );
        EXPECT_EQ( rect.left, rect.right );

        const HM_EMITTER framed = this->load( "emitter Framed\nbackground 5 6 105 56\nscale 0.5\nend\n", "Framed" );
        EXPECT_FLOAT_EQ( Magic_GetBackgroundRect( framed, &rect ), 0.5f );
        EXPECT_EQ( rect.left, 5 );
        EXPECT_EQ( rect.bottom, 56 );

        // An emitter is not a folder and has no emitters under it.
        EXPECT_FALSE( Magic_IsFolder( framed ) );
        EXPECT_EQ( Magic_GetEmitterCount( framed ), 0 );
        EXPECT_EQ( Magic_GetEmitter( framed, 0 ), 0 );
    }

    TEST_F( MagicTest, NoFileCanAskForMoreParticlesThanTheLimit )
    {
        const HM_EMITTER emitter = this->load(
            "emitter Flood\n"
            "  step 100\n"
            "  type\n"
            "    rate 1000000\n"
            "    life 10000\n"
            "  end\n"
            "end\n", "Flood" );

        Magic_Restart( emitter );
        // A million a second, each living 10 s, would ask for about 300000 particles in 300 ms.
        // The count is held at magic::MAX_PARTICLES.
        Magic_Update( emitter, 300.0 );

        MAGIC_RENDERING rendering;
        ASSERT_EQ( Magic_CreateFirstRenderedParticlesList( emitter, &rendering ), MAGIC_SUCCESS );
        EXPECT_EQ( static_cast<std::uint32_t>(rendering.count), magic::MAX_PARTICLES );
    }
}
