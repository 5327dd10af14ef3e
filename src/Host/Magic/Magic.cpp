/*
 * Implements the Magic particle API over EffectFile and Emitter. One process-wide Library maps
 * integer handles to effect files parsed from caller memory and to emitters. Emitters are loaded
 * by name from a file's current folder, or copied from another emitter, and are then updated and
 * queried through their handle. Rendering is a single cursor:
 * Magic_CreateFirstRenderedParticlesList groups particle types into runs,
 * Magic_CreateNextRenderedParticlesList steps through the runs, and Magic_GetNextParticleVertexes
 * walks the particles of the current run. Calls that change an emitter's particles, or remove the
 * emitter, drop the cursor so it never points at a stale or destroyed emitter.
 */
#include "Host/Magic/Magic.h"

#include "Host/Magic/MagicEffectFile.h"
#include "Host/Magic/MagicEmitter.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>

namespace magic
{
    namespace
    {
        struct OpenFile
        {
            EffectFile effect;
            // The bytes it was opened from: the same bytes may not be open twice.
            const char * bytes = nullptr;
            // Index into effect.folders of the folder that names are resolved in; 0 is the root.
            std::uint32_t folder = 0;
        };

        // One run of the current rendering list: the types [typeBegin, typeEnd) in order.
        struct Run
        {
            std::uint32_t typeBegin;
            std::uint32_t typeEnd;
            // Sum of the particle counts of all types in the run.
            std::int32_t count;
            std::int32_t texture;
            bool intensive;
        };

        // Cursor over one emitter's particles; emitter is kept valid because s_forgetList clears
        // the cursor whenever that handle is unloaded or its particles change.
        struct RenderList
        {
            const Emitter * emitter = nullptr;
            HM_EMITTER handle = 0;

            std::vector<Run> runs;
            // Index of the current run; equal to runs.size() once every run is used up.
            std::size_t run = 0;
            std::uint32_t type = 0;
            // Index of the next particle within the current type.
            std::size_t particle = 0;
        };

        struct Library
        {
            std::unordered_map<HM_FILE, std::unique_ptr<OpenFile>> files;
            std::unordered_map<HM_EMITTER, std::unique_ptr<Emitter>> emitters;

            // Handles are never given out twice: a stale one stays unknown.
            HM_FILE nextFile = 1;
            // Zero is never given out, so it can mean failure for emitter handles.
            HM_EMITTER nextEmitter = 1;

            RenderList list;
        };

        Library & s_library()
        {
            static Library library;

            return library;
        }

        OpenFile * s_file( HM_FILE _file )
        {
            Library & library = s_library();

            auto found = library.files.find( _file );

            return found == library.files.end() ? nullptr : found->second.get();
        }

        Emitter * s_emitter( HM_EMITTER _emitter )
        {
            Library & library = s_library();

            auto found = library.emitters.find( _emitter );

            return found == library.emitters.end() ? nullptr : found->second.get();
        }

        // At the last counter value no handle is given; the emitter is then destroyed with the
        // unique_ptr and 0 is answered.
        HM_EMITTER s_add( std::unique_ptr<Emitter> && _emitter )
        {
            Library & library = s_library();

            if( library.nextEmitter == std::numeric_limits<HM_EMITTER>::max() )
            {
                return 0;
            }

            const HM_EMITTER handle = library.nextEmitter++;
            library.emitters.emplace( handle, std::move( _emitter ) );

            return handle;
        }

        // With 0 the list is dropped whatever emitter it belongs to; otherwise it is dropped only
        // if it belongs to that handle.
        void s_forgetList( HM_EMITTER _emitter )
        {
            RenderList & list = s_library().list;

            if( _emitter == 0 || list.handle == _emitter )
            {
                list = RenderList();
            }
        }

        // A zero count is what tells the caller that no run, or no further run, is left.
        void s_fillRun( MAGIC_RENDERING * _rendering )
        {
            const RenderList & list = s_library().list;

            if( list.emitter == nullptr || list.run >= list.runs.size() )
            {
                _rendering->count = 0;
                _rendering->texture_id = 0;
                _rendering->intensive = false;

                return;
            }

            const Run & run = list.runs[list.run];

            _rendering->count = run.count;
            _rendering->texture_id = run.texture;
            _rendering->intensive = run.intensive;
        }

        // The shape is for one type or, with -1, for all of them.
        bool s_applyShape( Emitter & _emitter, int _type, const std::shared_ptr<const EmissionShape> & _shape, bool _model )
        {
            // The type is checked before the loop, so a bad index changes no type.
            if( _type < -1 || _type >= static_cast<int>(_emitter.typeCount()) )
            {
                return false;
            }

            for( std::uint32_t index = 0; index != _emitter.typeCount(); ++index )
            {
                if( _type != -1 && static_cast<int>(index) != _type )
                {
                    continue;
                }

                // A null shape clears the override, and types given the same shape share it
                // through the shared_ptr.
                TypeState & type = _emitter.type( index );

                if( _model == true )
                {
                    type.model = _shape;
                }
                else
                {
                    type.image = _shape;
                }
            }

            return true;
        }
    }
}

using namespace magic;

HM_FILE Magic_OpenFileInMemory( const char * _bytes )
{
    Library & library = s_library();

    // A null pointer and unreadable data both answer MAGIC_UNKNOWN, while bytes that are already
    // open and an exhausted handle counter answer MAGIC_ERROR.
    if( _bytes == nullptr )
    {
        return MAGIC_UNKNOWN;
    }

    for( const auto & entry : library.files )
    {
        if( entry.second->bytes == _bytes )
        {
            return MAGIC_ERROR;
        }
    }

    // The header tells the size: no byte beyond it is read.
    const std::uint32_t size = EffectFile::declaredSize( _bytes, MAGIC_FILE_HEADER_SIZE );

    std::unique_ptr<OpenFile> file( new OpenFile() );

    if( size == 0 || file->effect.read( _bytes, size, nullptr ) == false )
    {
        return MAGIC_UNKNOWN;
    }

    // The counter is checked only after parsing, so a failure here discards a successful read.
    if( library.nextFile == std::numeric_limits<HM_FILE>::max() )
    {
        return MAGIC_ERROR;
    }

    file->bytes = _bytes;

    const HM_FILE handle = library.nextFile++;
    library.files.emplace( handle, std::move( file ) );

    return handle;
}

std::uint32_t Magic_GetFileSizeInMemory( const char * _bytes, std::uint32_t _available )
{
    return EffectFile::declaredSize( _bytes, _available );
}

int Magic_CloseFile( HM_FILE _file )
{
    // A closed handle stays unknown from then on, because file handles are never reissued.
    return s_library().files.erase( _file ) == 1 ? MAGIC_SUCCESS : MAGIC_ERROR;
}

int Magic_SetCurrentFolder( HM_FILE _file, const char * _path )
{
    OpenFile * file = s_file( _file );

    if( file == nullptr || _path == nullptr )
    {
        return MAGIC_ERROR;
    }

    // "//" returns to the root, ".." goes up one level and fails at the root, and any other text
    // must be the exact name of a direct subfolder of the current folder.
    if( std::strcmp( _path, "//" ) == 0 )
    {
        file->folder = 0;

        return MAGIC_SUCCESS;
    }

    const FolderDesc & current = file->effect.folders[file->folder];

    if( std::strcmp( _path, ".." ) == 0 )
    {
        if( file->folder == 0 )
        {
            return MAGIC_ERROR;
        }

        file->folder = current.parent;

        return MAGIC_SUCCESS;
    }

    for( const FolderEntry & entry : current.entries )
    {
        if( entry.type == MAGIC_ENTRY_FOLDER && file->effect.folders[entry.index].name == _path )
        {
            file->folder = entry.index;

            return MAGIC_SUCCESS;
        }
    }

    return MAGIC_ERROR;
}

// _data->index moves past every entry examined, even a skipped one, so each call resumes after the
// last answer; mode is a bit mask over MAGIC_FIND_EMITTERS and MAGIC_FIND_FOLDERS.
const char * Magic_FindNext( HM_FILE _file, MAGIC_FIND_DATA * _data )
{
    OpenFile * file = s_file( _file );

    if( file == nullptr || _data == nullptr )
    {
        return nullptr;
    }

    const EffectFile & effect = file->effect;

    if( _data->folder < 0 || static_cast<std::size_t>(_data->folder) >= effect.folders.size() || _data->index < 0 )
    {
        return nullptr;
    }

    const std::vector<FolderEntry> & entries = effect.folders[_data->folder].entries;

    while( static_cast<std::size_t>(_data->index) < entries.size() )
    {
        const FolderEntry & entry = entries[_data->index++];

        // Any entry that is not an emitter is filtered as a folder.
        const int wanted = entry.type == MAGIC_ENTRY_EMITTER ? MAGIC_FIND_EMITTERS : MAGIC_FIND_FOLDERS;

        if( (_data->mode & wanted) == 0 )
        {
            continue;
        }

        _data->type = entry.type;
        // The name points into the open file, so it lives only until the file is closed.
        _data->name = entry.type == MAGIC_ENTRY_EMITTER ? effect.emitters[entry.index]->name.c_str() : effect.folders[entry.index].name.c_str();

        return _data->name;
    }

    // A null name marks the end of the folder, as does the null return.
    _data->name = nullptr;

    return nullptr;
}

const char * Magic_FindFirst( HM_FILE _file, MAGIC_FIND_DATA * _data, int _mode )
{
    OpenFile * file = s_file( _file );

    if( file == nullptr || _data == nullptr )
    {
        return nullptr;
    }

    // The search starts in the file's current folder, as set by Magic_SetCurrentFolder.
    _data->folder = static_cast<std::int32_t>(file->folder);
    _data->index = 0;
    _data->type = MAGIC_ENTRY_FOLDER;
    _data->mode = _mode;
    _data->name = nullptr;

    return Magic_FindNext( _file, _data );
}

int Magic_GetStaticAtlasCount( HM_FILE _file )
{
    OpenFile * file = s_file( _file );

    return file == nullptr ? 0 : static_cast<int>(file->effect.atlases.size());
}

int Magic_GetStaticAtlas( HM_FILE _file, int _index, MAGIC_STATIC_ATLAS * _atlas )
{
    OpenFile * file = s_file( _file );

    if( file == nullptr || _atlas == nullptr || _index < 0 || static_cast<std::size_t>(_index) >= file->effect.atlases.size() )
    {
        return MAGIC_ERROR;
    }

    _atlas->file = file->effect.atlases[_index].c_str();
    _atlas->index = _index;

    return MAGIC_SUCCESS;
}

HM_EMITTER Magic_LoadEmitter( HM_FILE _file, const char * _name )
{
    OpenFile * file = s_file( _file );

    if( file == nullptr || _name == nullptr )
    {
        return 0;
    }

    const EffectFile & effect = file->effect;

    // Only the current folder is searched, not its subfolders; the first emitter with that name
    // wins.
    for( const FolderEntry & entry : effect.folders[file->folder].entries )
    {
        if( entry.type == MAGIC_ENTRY_EMITTER && effect.emitters[entry.index]->name == _name )
        {
            return s_add( std::unique_ptr<Emitter>( new Emitter( effect.emitters[entry.index] ) ) );
        }
    }

    return 0;
}

HM_EMITTER Magic_DuplicateEmitter( HM_EMITTER _emitter )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr )
    {
        return 0;
    }

    return s_add( std::unique_ptr<Emitter>( new Emitter( *emitter ) ) );
}

int Magic_UnloadEmitter( HM_EMITTER _emitter )
{
    s_forgetList( _emitter );

    return s_library().emitters.erase( _emitter ) == 1 ? MAGIC_SUCCESS : MAGIC_ERROR;
}

void Magic_DestroyAll()
{
    Library & library = s_library();

    s_forgetList( 0 );

    library.emitters.clear();
    library.files.clear();
}

// Emitters have no children here: none is a folder, it has no child count, and asking for a child
// gives no handle.
bool Magic_IsFolder( HM_EMITTER )
{
    return false;
}

int Magic_GetEmitterCount( HM_EMITTER )
{
    return 0;
}

HM_EMITTER Magic_GetEmitter( HM_EMITTER, int )
{
    return 0;
}

int Magic_GetEmitterPosition( HM_EMITTER _emitter, MAGIC_POSITION * _position )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr || _position == nullptr )
    {
        return MAGIC_ERROR;
    }

    *_position = emitter->position();

    return MAGIC_SUCCESS;
}

int Magic_SetEmitterPosition( HM_EMITTER _emitter, const MAGIC_POSITION * _position )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr || _position == nullptr || std::isfinite( _position->x ) == false || std::isfinite( _position->y ) == false )
    {
        return MAGIC_ERROR;
    }

    emitter->setPosition( *_position );

    return MAGIC_SUCCESS;
}

int Magic_SetEmitterPositionMode( HM_EMITTER _emitter, bool _move )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr )
    {
        return MAGIC_ERROR;
    }

    emitter->setMoveParticles( _move );

    return MAGIC_SUCCESS;
}

int Magic_SetScale( HM_EMITTER _emitter, float _scale )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr || std::isfinite( _scale ) == false || _scale < 0.f )
    {
        return MAGIC_ERROR;
    }

    emitter->setScale( _scale );

    return MAGIC_SUCCESS;
}

float Magic_GetBackgroundRect( HM_EMITTER _emitter, MAGIC_RECT * _rect )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr || _rect == nullptr )
    {
        // On failure MAGIC_ERROR is answered as a float, since the return value carries the
        // background scale.
        return static_cast<float>(MAGIC_ERROR);
    }

    *_rect = emitter->desc().background;

    return emitter->desc().backgroundScale;
}

int Magic_ChangeImage( HM_EMITTER _emitter, int _type, int _width, int _height, const unsigned char * _data, int _bytesPerPixel )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr || _bytesPerPixel < 1 || _bytesPerPixel > 4 || _width < 0 || _height < 0 )
    {
        return MAGIC_ERROR;
    }

    std::shared_ptr<EmissionShape> shape;

    // A width and height of zero with null data clears the image shape; any other mix of zero and
    // non-zero values fails.
    if( _width != 0 || _height != 0 || _data != nullptr )
    {
        // The cap is 1 << 26 pixels (67,108,864), so width * height in 64 bits also bounds the
        // reads from _data.
        if( _width == 0 || _height == 0 || _data == nullptr || static_cast<std::uint64_t>(_width) * static_cast<std::uint64_t>(_height) > (1u << 26) )
        {
            return MAGIC_ERROR;
        }

        shape = std::make_shared<EmissionShape>();

        // The last byte of a pixel is its alpha.
        for( int y = 0; y != _height; ++y )
        {
            for( int x = 0; x != _width; ++x )
            {
                const std::size_t pixel = static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x);

                // With 1 byte per pixel that byte is the alpha; with 4 it is the fourth byte.
                if( _data[pixel * _bytesPerPixel + _bytesPerPixel - 1] != 0 )
                {
                    // Each opaque pixel adds its centre: for a 2x1 image whose second pixel is
                    // opaque, pixels becomes {1.5, 0.5}.
                    shape->pixels.push_back( static_cast<float>(x) + 0.5f );
                    shape->pixels.push_back( static_cast<float>(y) + 0.5f );
                }
            }
        }

        // An image with no opaque pixel is refused rather than applied.
        if( shape->pixels.empty() == true )
        {
            return MAGIC_ERROR;
        }
    }

    return s_applyShape( *emitter, _type, shape, false ) == true ? MAGIC_SUCCESS : MAGIC_ERROR;
}

int Magic_ChangeModel( HM_EMITTER _emitter, int _type, int _count, const float * _points )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr || _count < 0 || _count > (1 << 20) )
    {
        return MAGIC_ERROR;
    }

    std::shared_ptr<EmissionShape> shape;

    // A count of 0 clears the model shape; otherwise _points holds 6 floats per triangle, as three
    // x,y pairs.
    if( _count != 0 )
    {
        if( _points == nullptr )
        {
            return MAGIC_ERROR;
        }

        shape = std::make_shared<EmissionShape>();
        shape->triangles.assign( _points, _points + 6 * static_cast<std::size_t>(_count) );

        float total = 0.f;

        for( int triangle = 0; triangle != _count; ++triangle )
        {
            const float * p = _points + 6 * triangle;
            // Half the absolute cross product: for (0,0), (2,0), (0,2) this is 0.5 * |2*2 - 0*0| =
            // 2.
            const float area = 0.5f * std::fabs( (p[2] - p[0]) * (p[5] - p[1]) - (p[4] - p[0]) * (p[3] - p[1]) );

            if( std::isfinite( area ) == false )
            {
                return MAGIC_ERROR;
            }

            total += area;
            // Areas are stored as running totals, so two such triangles give {2, 4}.
            shape->areas.push_back( total );
        }

        // A model whose triangles are all degenerate, with a total of 0, is refused.
        if( total <= 0.f || std::isfinite( total ) == false )
        {
            return MAGIC_ERROR;
        }
    }

    return s_applyShape( *emitter, _type, shape, true ) == true ? MAGIC_SUCCESS : MAGIC_ERROR;
}

double Magic_GetInterval1( HM_EMITTER _emitter )
{
    Emitter * emitter = s_emitter( _emitter );

    return emitter == nullptr ? 0.0 : emitter->interval1();
}

double Magic_GetInterval2( HM_EMITTER _emitter )
{
    Emitter * emitter = s_emitter( _emitter );

    return emitter == nullptr ? 0.0 : emitter->desc().interval2;
}

int Magic_SetInterval1( HM_EMITTER _emitter, double _position )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr || emitter->setInterval1( _position ) == false )
    {
        return MAGIC_ERROR;
    }

    return MAGIC_SUCCESS;
}

bool Magic_IsInterval1( HM_EMITTER _emitter )
{
    Emitter * emitter = s_emitter( _emitter );

    return emitter != nullptr && emitter->interval1() > 0.0;
}

int Magic_EmitterToInterval1( HM_EMITTER _emitter, float _speedFactor, const char * _file )
{
    Emitter * emitter = s_emitter( _emitter );

    // Only a call without a file name succeeds; a speed factor that is zero, negative or NaN fails
    // because the comparison is written as "greater than zero".
    if( emitter == nullptr || _file != nullptr || (_speedFactor > 0.f) == false )
    {
        return MAGIC_ERROR;
    }

    emitter->toInterval1();

    return MAGIC_SUCCESS;
}

bool Magic_InInterval( HM_EMITTER _emitter )
{
    Emitter * emitter = s_emitter( _emitter );

    return emitter != nullptr && emitter->inInterval();
}

double Magic_GetUpdateTime( HM_EMITTER _emitter )
{
    Emitter * emitter = s_emitter( _emitter );

    return emitter == nullptr ? 0.0 : emitter->desc().step;
}

bool Magic_Update( HM_EMITTER _emitter, double _time )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr )
    {
        return false;
    }

    // The particles are about to change, so a render list built over them must not be walked
    // further.
    s_forgetList( _emitter );

    return emitter->update( _time );
}

int Magic_SetPosition( HM_EMITTER _emitter, double _position )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr )
    {
        return MAGIC_ERROR;
    }

    s_forgetList( _emitter );

    emitter->toPosition( _position );

    return MAGIC_SUCCESS;
}

double Magic_GetPosition( HM_EMITTER _emitter )
{
    Emitter * emitter = s_emitter( _emitter );

    return emitter == nullptr ? 0.0 : emitter->time();
}

int Magic_Restart( HM_EMITTER _emitter )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr )
    {
        return MAGIC_ERROR;
    }

    s_forgetList( _emitter );

    emitter->restart();

    return MAGIC_SUCCESS;
}

int Magic_Stop( HM_EMITTER _emitter )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr )
    {
        return MAGIC_ERROR;
    }

    s_forgetList( _emitter );

    emitter->stop();

    return MAGIC_SUCCESS;
}

int Magic_SetLoopMode( HM_EMITTER _emitter, int _mode )
{
    Emitter * emitter = s_emitter( _emitter );

    // Only 0 and 1 are accepted as loop modes.
    if( emitter == nullptr || (_mode != 0 && _mode != 1) )
    {
        return MAGIC_ERROR;
    }

    emitter->setLoop( _mode == 1 );

    return MAGIC_SUCCESS;
}

int Magic_GetLoopMode( HM_EMITTER _emitter )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr )
    {
        return MAGIC_ERROR;
    }

    return emitter->loop() == true ? 1 : 0;
}

bool Magic_IsInterrupt( HM_EMITTER _emitter )
{
    Emitter * emitter = s_emitter( _emitter );

    return emitter != nullptr && emitter->isInterrupt();
}

int Magic_SetInterrupt( HM_EMITTER _emitter, bool _interrupt )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr )
    {
        return MAGIC_ERROR;
    }

    // An interrupt is undone only by a restart.
    if( _interrupt == true )
    {
        emitter->interrupt();
    }

    return MAGIC_SUCCESS;
}

int Magic_SetRandomMode( HM_EMITTER _emitter, bool _random )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr )
    {
        return MAGIC_ERROR;
    }

    emitter->setRandom( _random );

    return MAGIC_SUCCESS;
}

bool Magic_IsRandomMode( HM_EMITTER _emitter )
{
    Emitter * emitter = s_emitter( _emitter );

    return emitter != nullptr && emitter->isRandom();
}

int Magic_SetInterpolationMode( HM_EMITTER _emitter, bool )
{
    // Particles are always born at random moments of a step, which is what interpolation buys.
    return s_emitter( _emitter ) == nullptr ? MAGIC_ERROR : MAGIC_SUCCESS;
}

int Magic_GetParticlesTypeCount( HM_EMITTER _emitter )
{
    Emitter * emitter = s_emitter( _emitter );

    return emitter == nullptr ? 0 : static_cast<int>(emitter->typeCount());
}

float Magic_GetDiagramFactor( HM_EMITTER _emitter, int _type, int _diagram )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr || _diagram != MAGIC_DIAGRAM_NUMBER || _type < 0 || static_cast<std::uint32_t>(_type) >= emitter->typeCount() )
    {
        return 0.f;
    }

    return emitter->type( static_cast<std::uint32_t>(_type) ).factor;
}

int Magic_SetDiagramFactor( HM_EMITTER _emitter, int _type, int _diagram, float _factor )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr || _diagram != MAGIC_DIAGRAM_NUMBER || _type < 0 || static_cast<std::uint32_t>(_type) >= emitter->typeCount() || std::isfinite( _factor ) == false )
    {
        return MAGIC_ERROR;
    }

    emitter->type( static_cast<std::uint32_t>(_type) ).factor = _factor;

    return MAGIC_SUCCESS;
}

// Unlike the factor calls, the diagram comes before the type here; a type of -1 sets the emitter's
// direction instead of a type's addition.
int Magic_SetDiagramAddition( HM_EMITTER _emitter, int _diagram, int _type, float _addition )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr || _diagram != MAGIC_DIAGRAM_DIRECTION || std::isfinite( _addition ) == false )
    {
        return MAGIC_ERROR;
    }

    if( _type == -1 )
    {
        emitter->setDirection( _addition );

        return MAGIC_SUCCESS;
    }

    if( _type < 0 || static_cast<std::uint32_t>(_type) >= emitter->typeCount() )
    {
        return MAGIC_ERROR;
    }

    emitter->type( static_cast<std::uint32_t>(_type) ).addition = _addition;

    return MAGIC_SUCCESS;
}

int Magic_CreateFirstRenderedParticlesList( HM_EMITTER _emitter, MAGIC_RENDERING * _rendering )
{
    Emitter * emitter = s_emitter( _emitter );

    // The previous list is dropped first, so even a failed call leaves no list.
    s_forgetList( 0 );

    if( emitter == nullptr || _rendering == nullptr )
    {
        return MAGIC_ERROR;
    }

    RenderList & list = s_library().list;
    list.emitter = emitter;
    list.handle = _emitter;

    // Neighbouring types that share an atlas and a blend mode make one run.
    for( std::uint32_t index = 0; index != emitter->typeCount(); ++index )
    {
        const std::size_t count = emitter->type( index ).particles.size();

        if( count == 0 )
        {
            continue;
        }

        const TypeDesc & desc = emitter->desc().types[index];

        if( list.runs.empty() == false )
        {
            Run & last = list.runs.back();

            if( last.texture == desc.atlas && last.intensive == desc.intensive && last.typeEnd == index )
            {
                last.typeEnd = index + 1;
                last.count += static_cast<std::int32_t>(count);

                continue;
            }
        }

        list.runs.push_back( Run{index, index + 1, static_cast<std::int32_t>(count), desc.atlas, desc.intensive} );
    }

    if( list.runs.empty() == false )
    {
        // The walk starts at the first run's first type with particle 0.
        list.type = list.runs[0].typeBegin;
    }

    s_fillRun( _rendering );

    return MAGIC_SUCCESS;
}

void Magic_CreateNextRenderedParticlesList( MAGIC_RENDERING * _rendering )
{
    RenderList & list = s_library().list;

    if( _rendering == nullptr )
    {
        return;
    }

    // The run index stops at runs.size(), so repeated calls after the end keep answering a zero
    // count.
    if( list.emitter != nullptr && list.run < list.runs.size() )
    {
        ++list.run;

        if( list.run < list.runs.size() )
        {
            list.type = list.runs[list.run].typeBegin;
            list.particle = 0;
        }
    }

    s_fillRun( _rendering );
}

void Magic_GetNextParticleVertexes( MAGIC_VERTEX_RECTANGLE * _vertexes )
{
    RenderList & list = s_library().list;

    if( _vertexes == nullptr )
    {
        return;
    }

    // The rectangle is zeroed first, so a call with nothing left gives an all-zero rectangle.
    std::memset( _vertexes, 0, sizeof( MAGIC_VERTEX_RECTANGLE ) );

    if( list.emitter == nullptr || list.run >= list.runs.size() )
    {
        return;
    }

    const Run & run = list.runs[list.run];
    const Emitter & emitter = *list.emitter;

    // Types in the run that have no particles are passed over; each call gives at most one
    // particle.
    while( list.type < run.typeEnd )
    {
        const std::vector<Particle> & particles = emitter.type( list.type ).particles;

        if( list.particle < particles.size() )
        {
            emitter.vertexes( list.type, particles[list.particle++], *_vertexes );

            return;
        }

        ++list.type;
        list.particle = 0;
    }
}

bool Magic_IsIntensive()
{
    const RenderList & list = s_library().list;

    return list.emitter != nullptr && list.run < list.runs.size() && list.runs[list.run].intensive;
}

// Nothing is stored to recalculate, so only the handle is checked.
int Magic_RecalcBBox( HM_EMITTER _emitter )
{
    return s_emitter( _emitter ) == nullptr ? MAGIC_ERROR : MAGIC_SUCCESS;
}

int Magic_GetBBox( HM_EMITTER _emitter, MAGIC_BBOX * _bbox )
{
    Emitter * emitter = s_emitter( _emitter );

    if( emitter == nullptr || _bbox == nullptr )
    {
        return MAGIC_ERROR;
    }

    *_bbox = emitter->bbox();

    return MAGIC_SUCCESS;
}
