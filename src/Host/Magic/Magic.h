#pragma once

#include <cstdint>

// The particle library the plug-in draws its effects with: effect files opened from memory,
// their folders walked, emitters loaded and duplicated, advanced in time and handed out as
// rendered particle quads. It stands in for the particle SDK the plug-in was written against,
// with the calls, records and answers the plug-in relies on.
//
// Handles are positive int32 numbers (0: none), counted up and never given out twice, so a
// handle that was unloaded, or freed by Magic_DestroyAll, stays unknown: every call given one
// answers MAGIC_ERROR (or false, 0, null) and changes nothing. Emitter calls take the emitter
// first. All calls belong to one thread; the rendering calls keep one current list.
//
// Effect files: a 12-byte header ("FWP1", version 1, the text's length, both little-endian
// u32) and the effect's text; see tools/particle-write/README.md.

#define MAGIC_SUCCESS -1
#define MAGIC_ERROR -2
#define MAGIC_UNKNOWN -3

// Modes of Magic_FindFirst.
#define MAGIC_FIND_EMITTERS 1
#define MAGIC_FIND_FOLDERS 2
#define MAGIC_FIND_ALL 3

// The type of a found entry.
#define MAGIC_ENTRY_FOLDER 0
#define MAGIC_ENTRY_EMITTER 1

// Diagrams: the per-type curves that factors and additions change.
#define MAGIC_DIAGRAM_NUMBER 1
#define MAGIC_DIAGRAM_DIRECTION 9

#define MAGIC_FILE_HEADER_SIZE 12u

typedef std::int32_t HM_FILE;
typedef std::int32_t HM_EMITTER;

struct MAGIC_POSITION
{
    float x;
    float y;
};

// One entry of a folder walk. The walk's place is kept here, not in the file, so that walks of
// several folders can be under way at once.
struct MAGIC_FIND_DATA
{
    std::int32_t folder;
    std::int32_t index;
    // MAGIC_ENTRY_EMITTER or MAGIC_ENTRY_FOLDER.
    std::int32_t type;
    std::int32_t mode;
    const char * name;
};

// The name stays valid until the file is closed.
struct MAGIC_STATIC_ATLAS
{
    const char * file;
    std::int32_t index;
};

struct MAGIC_RECT
{
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// One run of particles that share an atlas and a blend mode.
struct MAGIC_RENDERING
{
    std::int32_t count;
    std::int32_t texture_id;
    bool intensive;
};

// One particle: its corners clockwise from the top left, each (x, y, u, v), and its colour,
// packed ARGB.
struct MAGIC_VERTEX_RECTANGLE
{
    float x1, y1, u1, v1;
    float x2, y2, u2, v2;
    float x3, y3, u3, v3;
    float x4, y4, u4, v4;
    std::uint32_t color;
};

struct MAGIC_BBOX
{
    float x1;
    float y1;
    float x2;
    float y2;
};

// Files.

// The file's handle; MAGIC_ERROR when the same bytes are open already, MAGIC_UNKNOWN when they
// hold no effect of this version. Everything is copied: the bytes may go after the call.
HM_FILE Magic_OpenFileInMemory( const char * _bytes );

// The bytes a file spans by its header, so that a caller that knows how many it has can check
// them before the open; 0 when fewer than MAGIC_FILE_HEADER_SIZE are _available or they start
// no effect file.
std::uint32_t Magic_GetFileSizeInMemory( const char * _bytes, std::uint32_t _available );

// Emitters loaded from the file stay.
int Magic_CloseFile( HM_FILE _file );

// "//" the top, ".." the parent, otherwise a folder of the current one.
int Magic_SetCurrentFolder( HM_FILE _file, const char * _path );

// The first entry of the current folder, null when there is none.
const char * Magic_FindFirst( HM_FILE _file, MAGIC_FIND_DATA * _data, int _mode );
const char * Magic_FindNext( HM_FILE _file, MAGIC_FIND_DATA * _data );

int Magic_GetStaticAtlasCount( HM_FILE _file );
int Magic_GetStaticAtlas( HM_FILE _file, int _index, MAGIC_STATIC_ATLAS * _atlas );

// Emitters.

// A new instance of the emitter of the current folder with that full name; 0 when none.
HM_EMITTER Magic_LoadEmitter( HM_FILE _file, const char * _name );
// An independent copy in the same state; 0 for an unknown handle.
HM_EMITTER Magic_DuplicateEmitter( HM_EMITTER _emitter );
int Magic_UnloadEmitter( HM_EMITTER _emitter );

// Every emitter and file goes; their handles stay unknown.
void Magic_DestroyAll();

// Emitters made of other emitters; the emitters of these files are all single.
bool Magic_IsFolder( HM_EMITTER _emitter );
int Magic_GetEmitterCount( HM_EMITTER _emitter );
HM_EMITTER Magic_GetEmitter( HM_EMITTER _emitter, int _index );

int Magic_GetEmitterPosition( HM_EMITTER _emitter, MAGIC_POSITION * _position );
int Magic_SetEmitterPosition( HM_EMITTER _emitter, const MAGIC_POSITION * _position );

// True: live particles move with the emitter.
int Magic_SetEmitterPositionMode( HM_EMITTER _emitter, bool _move );
int Magic_SetScale( HM_EMITTER _emitter, float _scale );

// The background's scale, MAGIC_ERROR for an unknown handle; the rectangle is empty when the
// effect has no background.
float Magic_GetBackgroundRect( HM_EMITTER _emitter, MAGIC_RECT * _rect );

// Emission from the opaque pixels of an image (its top-left corner at the emitter), for one
// particle type or all (-1). A width of 0 and no data goes back to emission from the emitter.
int Magic_ChangeImage( HM_EMITTER _emitter, int _type, int _width, int _height, const unsigned char * _data, int _bytesPerPixel );

// Emission from a triangle list, 3 points of (x, y) per triangle, relative to the emitter. A
// count of 0 goes back to emission from the emitter.
int Magic_ChangeModel( HM_EMITTER _emitter, int _type, int _count, const float * _points );

// The effect's time line, in milliseconds: it is seen from interval 1 and emits until
// interval 2.
double Magic_GetInterval1( HM_EMITTER _emitter );
double Magic_GetInterval2( HM_EMITTER _emitter );
int Magic_SetInterval1( HM_EMITTER _emitter, double _position );
bool Magic_IsInterval1( HM_EMITTER _emitter );
// Runs the effect from where it stands to interval 1. Only a null _file is supported.
int Magic_EmitterToInterval1( HM_EMITTER _emitter, float _speedFactor, const char * _file );
bool Magic_InInterval( HM_EMITTER _emitter );

// The simulation step, milliseconds.
double Magic_GetUpdateTime( HM_EMITTER _emitter );

// Advances by _time milliseconds; false when the effect has ended.
bool Magic_Update( HM_EMITTER _emitter, double _time );

// Runs the effect to _position on its time line, from the start when that lies behind.
int Magic_SetPosition( HM_EMITTER _emitter, double _position );
double Magic_GetPosition( HM_EMITTER _emitter );

int Magic_Restart( HM_EMITTER _emitter );
// Clears the particles and emits nothing until the next restart.
int Magic_Stop( HM_EMITTER _emitter );

// 1 loops from interval 2 back to interval 1, 0 ends.
int Magic_SetLoopMode( HM_EMITTER _emitter, int _mode );
int Magic_GetLoopMode( HM_EMITTER _emitter );

// Interrupted: no new particles; the effect ends when the last one is gone.
bool Magic_IsInterrupt( HM_EMITTER _emitter );
int Magic_SetInterrupt( HM_EMITTER _emitter, bool _interrupt );

// Off: the same effect every time (a fixed seed at every restart).
int Magic_SetRandomMode( HM_EMITTER _emitter, bool _random );
bool Magic_IsRandomMode( HM_EMITTER _emitter );
int Magic_SetInterpolationMode( HM_EMITTER _emitter, bool _interpolation );

int Magic_GetParticlesTypeCount( HM_EMITTER _emitter );

// MAGIC_DIAGRAM_NUMBER scales how many particles a type emits.
float Magic_GetDiagramFactor( HM_EMITTER _emitter, int _type, int _diagram );
int Magic_SetDiagramFactor( HM_EMITTER _emitter, int _type, int _diagram, float _factor );

// MAGIC_DIAGRAM_DIRECTION adds degrees to the direction particles of a type fly in, or, with -1,
// turns the emitter itself: where its particles are born around it.
int Magic_SetDiagramAddition( HM_EMITTER _emitter, int _diagram, int _type, float _addition );

// Rendering: the first run of the emitter's particles; MAGIC_SUCCESS when the list is ready.
// The runs that follow come from Magic_CreateNextRenderedParticlesList, the particles of the
// current run from Magic_GetNextParticleVertexes; a count of 0 ends the list.
int Magic_CreateFirstRenderedParticlesList( HM_EMITTER _emitter, MAGIC_RENDERING * _rendering );
void Magic_CreateNextRenderedParticlesList( MAGIC_RENDERING * _rendering );
void Magic_GetNextParticleVertexes( MAGIC_VERTEX_RECTANGLE * _vertexes );

// Whether the current run is drawn additively.
bool Magic_IsIntensive();

// The box of the live particles, the emitter's position when there are none.
int Magic_RecalcBBox( HM_EMITTER _emitter );
int Magic_GetBBox( HM_EMITTER _emitter, MAGIC_BBOX * _bbox );
