// A particle effect file from a game's pak: header, text, and the emitters it describes. A file
// the reader takes is also opened by the particle library the way the plug-in opens it, walked,
// and each of its first emitters is run for a few frames and drawn.

#include "Host/Magic/Magic.h"
#include "Host/Magic/MagicEffectFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    int s_emitters = 0;

    void s_run( HM_EMITTER _emitter )
    {
        Magic_SetEmitterPositionMode( _emitter, (s_emitters & 1) != 0 );
        Magic_Restart( _emitter );

        // Running to a far interval 1 costs its whole time line: what the effect asks for, not
        // a fault of the reader.
        if( Magic_GetInterval1( _emitter ) <= 100.0 )
        {
            Magic_EmitterToInterval1( _emitter, 1.f, nullptr );
        }

        for( int frame = 0; frame != 3; ++frame )
        {
            Magic_Update( _emitter, 7.0 );

            MAGIC_RENDERING rendering;
            if( Magic_CreateFirstRenderedParticlesList( _emitter, &rendering ) != MAGIC_SUCCESS )
            {
                std::abort();
            }

            std::int32_t total = 0;
            while( rendering.count != 0 )
            {
                total += rendering.count;

                for( std::int32_t index = 0; index != rendering.count; ++index )
                {
                    MAGIC_VERTEX_RECTANGLE vertex;
                    Magic_GetNextParticleVertexes( &vertex );
                }

                Magic_CreateNextRenderedParticlesList( &rendering );
            }

            if( total > static_cast<std::int32_t>(65536) )
            {
                std::abort();
            }
        }

        MAGIC_BBOX box;
        Magic_RecalcBBox( _emitter );
        Magic_GetBBox( _emitter, &box );
    }

    void s_walk( HM_FILE _file, int _depth )
    {
        MAGIC_FIND_DATA find;

        for( const char * name = Magic_FindFirst( _file, &find, MAGIC_FIND_ALL ); name != nullptr; name = Magic_FindNext( _file, &find ) )
        {
            if( find.type == MAGIC_ENTRY_EMITTER )
            {
                const HM_EMITTER emitter = Magic_LoadEmitter( _file, name );
                if( emitter == 0 )
                {
                    std::abort();
                }

                if( s_emitters++ < 4 )
                {
                    s_run( emitter );
                }

                Magic_UnloadEmitter( emitter );

                continue;
            }

            if( _depth > 40 || Magic_SetCurrentFolder( _file, name ) != MAGIC_SUCCESS )
            {
                std::abort();
            }

            s_walk( _file, _depth + 1 );

            Magic_SetCurrentFolder( _file, ".." );
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    const char * bytes = reinterpret_cast<const char *>(_data);

    magic::EffectFile effect;
    const bool read = effect.read( bytes, _size, nullptr );

    // The library opens only what the reader takes, and reads no byte past the header's size.
    const std::uint32_t declared = Magic_GetFileSizeInMemory( bytes, static_cast<std::uint32_t>(_size) );

    if( declared == 0 || declared > _size )
    {
        if( read == true )
        {
            std::abort();
        }

        return 0;
    }

    std::vector<char> copy( bytes, bytes + declared );

    const HM_FILE file = Magic_OpenFileInMemory( copy.data() );

    if( (file > 0) != read )
    {
        std::abort();
    }

    if( file > 0 )
    {
        s_emitters = 0;

        Magic_SetCurrentFolder( file, "//" );
        s_walk( file, 0 );

        for( int index = 0; index != Magic_GetStaticAtlasCount( file ); ++index )
        {
            MAGIC_STATIC_ATLAS atlas;
            if( Magic_GetStaticAtlas( file, index, &atlas ) != MAGIC_SUCCESS || atlas.file == nullptr )
            {
                std::abort();
            }
        }

        Magic_CloseFile( file );
    }

    Magic_DestroyAll();

    return 0;
}
