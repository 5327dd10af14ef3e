#pragma once

#include <SDL2/SDL_opengl.h>

// The OpenGL entry points past 1.1 that the Direct3D 9 device needs, fetched from the driver once
// a context is current. They are the same for every context of the process (one driver).
#define HOST_GL_FUNCTIONS( X ) \
    X( PFNGLACTIVETEXTUREPROC, glActiveTexture ) \
    X( PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers ) \
    X( PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers ) \
    X( PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer ) \
    X( PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D ) \
    X( PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer ) \
    X( PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus ) \
    X( PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers ) \
    X( PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers ) \
    X( PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer ) \
    X( PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage ) \
    X( PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer ) \
    X( PFNGLGENBUFFERSPROC, glGenBuffers ) \
    X( PFNGLDELETEBUFFERSPROC, glDeleteBuffers ) \
    X( PFNGLBINDBUFFERPROC, glBindBuffer ) \
    X( PFNGLBUFFERDATAPROC, glBufferData ) \
    X( PFNGLBUFFERSUBDATAPROC, glBufferSubData ) \
    X( PFNGLCREATESHADERPROC, glCreateShader ) \
    X( PFNGLDELETESHADERPROC, glDeleteShader ) \
    X( PFNGLSHADERSOURCEPROC, glShaderSource ) \
    X( PFNGLCOMPILESHADERPROC, glCompileShader ) \
    X( PFNGLGETSHADERIVPROC, glGetShaderiv ) \
    X( PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog ) \
    X( PFNGLCREATEPROGRAMPROC, glCreateProgram ) \
    X( PFNGLDELETEPROGRAMPROC, glDeleteProgram ) \
    X( PFNGLATTACHSHADERPROC, glAttachShader ) \
    X( PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation ) \
    X( PFNGLLINKPROGRAMPROC, glLinkProgram ) \
    X( PFNGLGETPROGRAMIVPROC, glGetProgramiv ) \
    X( PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog ) \
    X( PFNGLUSEPROGRAMPROC, glUseProgram ) \
    X( PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation ) \
    X( PFNGLUNIFORM1IPROC, glUniform1i ) \
    X( PFNGLUNIFORM1FPROC, glUniform1f ) \
    X( PFNGLUNIFORM4FPROC, glUniform4f ) \
    X( PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv ) \
    X( PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer ) \
    X( PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray ) \
    X( PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray ) \
    X( PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f ) \
    X( PFNGLCOMPRESSEDTEXIMAGE2DPROC, glCompressedTexImage2D ) \
    X( PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC, glCompressedTexSubImage2D ) \
    X( PFNGLGENSAMPLERSPROC, glGenSamplers ) \
    X( PFNGLDELETESAMPLERSPROC, glDeleteSamplers ) \
    X( PFNGLBINDSAMPLERPROC, glBindSampler ) \
    X( PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri ) \
    X( PFNGLDRAWELEMENTSBASEVERTEXPROC, glDrawElementsBaseVertex ) \
    X( PFNGLPROVOKINGVERTEXPROC, glProvokingVertex )

class HostGL
{
public:
    // Fetches every entry point from the current context; false names the first one missing.
    // The optional ones below stay null where the driver lacks them.
    static bool load( const char ** _missing );

    // GL_ARB_clip_control (core in 4.5): turns the window's rows to run downwards.
    static PFNGLCLIPCONTROLPROC glClipControl;

#define HOST_GL_DECLARE( type, name ) static type name;
    HOST_GL_FUNCTIONS( HOST_GL_DECLARE )
#undef HOST_GL_DECLARE
};
