/*
 * Defines the HostGL function pointers, all starting null. load fills them from the current
 * context through SDL and stops at the first name SDL cannot resolve. glClipControl is looked up
 * only when its extension is reported, so load can succeed with it left null.
 */
#include "Host/Direct3D9/HostGL.h"

#include <SDL2/SDL.h>

#define HOST_GL_DEFINE( type, name ) type HostGL::name = nullptr;
HOST_GL_FUNCTIONS( HOST_GL_DEFINE )
#undef HOST_GL_DEFINE

PFNGLCLIPCONTROLPROC HostGL::glClipControl = nullptr;

bool HostGL::load( const char ** _missing )
{
// _missing has to be non-null, and it is written only on failure.
#define HOST_GL_LOAD( type, name ) \
    HostGL::name = reinterpret_cast<type>(SDL_GL_GetProcAddress( #name )); \
    if( HostGL::name == nullptr ) \
    { \
        *_missing = #name; \
        return false; \
    }
    HOST_GL_FUNCTIONS( HOST_GL_LOAD )
#undef HOST_GL_LOAD

    // A name alone proves nothing: the loader answers for names the driver does not implement.
    HostGL::glClipControl = nullptr;
    if( SDL_GL_ExtensionSupported( "GL_ARB_clip_control" ) == SDL_TRUE )
    {
        HostGL::glClipControl = reinterpret_cast<PFNGLCLIPCONTROLPROC>(SDL_GL_GetProcAddress( "glClipControl" ));
    }

    return true;
}
