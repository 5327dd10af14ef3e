/*
 * Declares the Direct3D 9 names the render system compiles against: numeric result codes, enums
 * and flag macros, plain structures passed by pointer, and abstract interfaces. Every interface
 * inherits IUnknown's reference counting. IDirect3D9 answers adapter queries and creates the
 * device. The device creates buffers, textures and shaders, binds them through its Set methods and
 * draws with DrawIndexedPrimitive. The value macros are grouped by the state or parameter they are
 * passed with.
 */
#pragma once

#include "Host/Types.h"

// The Direct3D 9 calls, types and result codes the render system is written against, served by
// our own device over OpenGL. Only what the render system and its tests use is here.

#define D3D_SDK_VERSION 32u
// Adapter ordinal 0, passed as _adapter to the IDirect3D9 queries and CreateDevice.
#define D3DADAPTER_DEFAULT 0u

// A colour packed into one 32-bit value, as Clear's _color takes it.
typedef DWORD D3DCOLOR;

// The first character lands in the lowest byte: MAKEFOURCC( 'D', 'X', 'T', '1' ) is 0x44 | 0x58 <<
// 8 | 0x54 << 16 | 0x31 << 24 = 0x31545844. The BYTE casts keep only each argument's low 8 bits.
#define MAKEFOURCC( ch0, ch1, ch2, ch3 ) \
    (static_cast<DWORD>(static_cast<BYTE>(ch0)) | (static_cast<DWORD>(static_cast<BYTE>(ch1)) << 8) | \
    (static_cast<DWORD>(static_cast<BYTE>(ch2)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(ch3)) << 24))

// Result codes: the facility of Direct3D is 0x876.
#define D3D_OK S_OK
// The code is ORed under the facility word with the top bit set, so every result is negative as an
// HRESULT: MAKE_D3DHRESULT( 2156 ) is 0x88760000 | 0x86C = 0x8876086C. Codes must stay below
// 0x10000, or they would alter the facility bits.
#define MAKE_D3DHRESULT( code ) (static_cast<HRESULT>(0x88760000u | static_cast<DWORD>(code)))
#define D3DERR_WRONGTEXTUREFORMAT MAKE_D3DHRESULT( 2072 )
#define D3DERR_UNSUPPORTEDCOLOROPERATION MAKE_D3DHRESULT( 2073 )
#define D3DERR_UNSUPPORTEDCOLORARG MAKE_D3DHRESULT( 2074 )
#define D3DERR_UNSUPPORTEDALPHAOPERATION MAKE_D3DHRESULT( 2075 )
#define D3DERR_UNSUPPORTEDALPHAARG MAKE_D3DHRESULT( 2076 )
#define D3DERR_TOOMANYOPERATIONS MAKE_D3DHRESULT( 2077 )
#define D3DERR_UNSUPPORTEDTEXTUREFILTER MAKE_D3DHRESULT( 2082 )
#define D3DERR_DRIVERINTERNALERROR MAKE_D3DHRESULT( 2087 )
#define D3DERR_NOTFOUND MAKE_D3DHRESULT( 2150 )
#define D3DERR_MOREDATA MAKE_D3DHRESULT( 2151 )
#define D3DERR_DEVICELOST MAKE_D3DHRESULT( 2152 )
#define D3DERR_DEVICENOTRESET MAKE_D3DHRESULT( 2153 )
#define D3DERR_NOTAVAILABLE MAKE_D3DHRESULT( 2154 )
// Same facility as the codes above with a low code outside their run. Results are matched by their
// whole value, so the order of codes carries no meaning.
#define D3DERR_OUTOFVIDEOMEMORY MAKE_D3DHRESULT( 380 )
#define D3DERR_INVALIDDEVICE MAKE_D3DHRESULT( 2155 )
#define D3DERR_INVALIDCALL MAKE_D3DHRESULT( 2156 )
#define D3DERR_WASSTILLDRAWING MAKE_D3DHRESULT( 540 )
// General codes outside the Direct3D facility, written as full 32-bit values instead of built with
// MAKE_D3DHRESULT.
#define E_NOTIMPL (static_cast<HRESULT>(0x80004001u))
#define E_FAIL (static_cast<HRESULT>(0x80004005u))
#define E_OUTOFMEMORY (static_cast<HRESULT>(0x8007000Eu))
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))

typedef enum _D3DFORMAT
{
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_G16R16 = 34,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_A4L4 = 52,
    // The compressed formats are FourCC codes far above the small numbered formats. Each stays
    // below 0x7fffffff because its last character's byte is below 0x80: DXT5 is 0x35545844.
    D3DFMT_DXT1 = MAKEFOURCC( 'D', 'X', 'T', '1' ),
    D3DFMT_DXT2 = MAKEFOURCC( 'D', 'X', 'T', '2' ),
    D3DFMT_DXT3 = MAKEFOURCC( 'D', 'X', 'T', '3' ),
    D3DFMT_DXT4 = MAKEFOURCC( 'D', 'X', 'T', '4' ),
    D3DFMT_DXT5 = MAKEFOURCC( 'D', 'X', 'T', '5' ),
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    // A member of 0x7fffffff makes the enum's underlying type at least 32 bits wide, and every
    // enum in this header ends with one.
    D3DFMT_FORCE_DWORD = 0x7fffffff
} D3DFORMAT;

typedef enum _D3DDEVTYPE
{
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
    D3DDEVTYPE_FORCE_DWORD = 0x7fffffff
} D3DDEVTYPE;

typedef enum _D3DPOOL
{
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
    D3DPOOL_FORCE_DWORD = 0x7fffffff
} D3DPOOL;

typedef enum _D3DRESOURCETYPE
{
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
    D3DRTYPE_FORCE_DWORD = 0x7fffffff
} D3DRESOURCETYPE;

typedef enum _D3DSWAPEFFECT
{
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
    D3DSWAPEFFECT_FORCE_DWORD = 0x7fffffff
} D3DSWAPEFFECT;

typedef enum _D3DMULTISAMPLE_TYPE
{
    D3DMULTISAMPLE_NONE = 0,
    // Only the no-multisampling value is declared, for the MultiSampleType fields below.
    D3DMULTISAMPLE_FORCE_DWORD = 0x7fffffff
} D3DMULTISAMPLE_TYPE;

typedef enum _D3DRENDERSTATETYPE
{
    // Keys for SetRenderState and GetRenderState, whose values are the DWORD macros further down.
    // Gaps in the numbering are states not declared here.
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_LIGHTING = 137,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_FORCE_DWORD = 0x7fffffff
} D3DRENDERSTATETYPE;

typedef enum _D3DTEXTURESTAGESTATETYPE
{
    // Keys for SetTextureStageState and GetTextureStageState, applied to the stage named by
    // _stage. COLOROP and ALPHAOP take the D3DTOP_ values, and the four ARG keys take the D3DTA_
    // values.
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
    D3DTSS_FORCE_DWORD = 0x7fffffff
} D3DTEXTURESTAGESTATETYPE;

typedef enum _D3DSAMPLERSTATETYPE
{
    // Keys for SetSamplerState and GetSamplerState: the ADDRESS keys take D3DTADDRESS_ values and
    // the filter keys take D3DTEXF_ values.
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    D3DSAMP_FORCE_DWORD = 0x7fffffff
} D3DSAMPLERSTATETYPE;

typedef enum _D3DTRANSFORMSTATETYPE
{
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    // Consecutive values, so D3DTS_TEXTURE0 + n names stage n's texture transform for n of 0 or 1.
    // WORLD stands apart at 256.
    D3DTS_TEXTURE0 = 16,
    D3DTS_TEXTURE1 = 17,
    D3DTS_WORLD = 256,
    D3DTS_FORCE_DWORD = 0x7fffffff
} D3DTRANSFORMSTATETYPE;

typedef enum _D3DPRIMITIVETYPE
{
    // Kinds passed as DrawIndexedPrimitive's _type.
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
    D3DPT_FORCE_DWORD = 0x7fffffff
} D3DPRIMITIVETYPE;

// Values of the render states.
#define D3DBLEND_ZERO 1u
// Blend factors for D3DRS_SRCBLEND and D3DRS_DESTBLEND, numbered up from ZERO at 1.
#define D3DBLEND_ONE 2u
#define D3DBLEND_SRCCOLOR 3u
#define D3DBLEND_INVSRCCOLOR 4u
#define D3DBLEND_SRCALPHA 5u
#define D3DBLEND_INVSRCALPHA 6u
#define D3DBLEND_DESTALPHA 7u
#define D3DBLEND_INVDESTALPHA 8u
#define D3DBLEND_DESTCOLOR 9u
#define D3DBLEND_INVDESTCOLOR 10u

// Comparisons for D3DRS_ZFUNC and D3DRS_ALPHAFUNC, numbered 1 to 8.
#define D3DCMP_NEVER 1u
#define D3DCMP_LESS 2u
#define D3DCMP_EQUAL 3u
#define D3DCMP_LESSEQUAL 4u
#define D3DCMP_GREATER 5u
#define D3DCMP_NOTEQUAL 6u
#define D3DCMP_GREATEREQUAL 7u
#define D3DCMP_ALWAYS 8u

// Values for D3DRS_CULLMODE; no culling is 1, not 0.
#define D3DCULL_NONE 1u
#define D3DCULL_CW 2u
#define D3DCULL_CCW 3u

#define D3DFILL_POINT 1u
#define D3DFILL_WIREFRAME 2u
#define D3DFILL_SOLID 3u

#define D3DSHADE_FLAT 1u
#define D3DSHADE_GOURAUD 2u
#define D3DSHADE_PHONG 3u

// Separate bits, ORed for D3DRS_COLORWRITEENABLE: all four channels give 0xF, and red, green and
// blue without alpha give 0x7.
#define D3DCOLORWRITEENABLE_RED 1u
#define D3DCOLORWRITEENABLE_GREEN 2u
#define D3DCOLORWRITEENABLE_BLUE 4u
#define D3DCOLORWRITEENABLE_ALPHA 8u

// Values for D3DRS_ZENABLE.
#define D3DZB_FALSE 0u
#define D3DZB_TRUE 1u

// Values of the texture-stage states.
#define D3DTOP_DISABLE 1u
#define D3DTOP_SELECTARG1 2u
#define D3DTOP_SELECTARG2 3u
#define D3DTOP_MODULATE 4u
#define D3DTOP_ADD 7u
#define D3DTOP_SUBTRACT 10u

// An argument keeps its source in the low four bits and modifiers above them. D3DTA_TEXTURE |
// D3DTA_COMPLEMENT is 0x12, and 0x12 & D3DTA_SELECTMASK gives back 2. Because D3DTA_DIFFUSE is 0,
// an argument with no source bits selects it.
#define D3DTA_SELECTMASK 0x0000000fu
#define D3DTA_DIFFUSE 0x00000000u
#define D3DTA_CURRENT 0x00000001u
#define D3DTA_TEXTURE 0x00000002u
#define D3DTA_TFACTOR 0x00000003u
#define D3DTA_SPECULAR 0x00000004u
#define D3DTA_COMPLEMENT 0x00000010u
#define D3DTA_ALPHAREPLICATE 0x00000020u

// Values for D3DTSS_TEXTURETRANSFORMFLAGS.
#define D3DTTFF_DISABLE 0u
#define D3DTTFF_COUNT2 2u

// Values of the sampler states.
#define D3DTADDRESS_WRAP 1u
#define D3DTADDRESS_MIRROR 2u
#define D3DTADDRESS_CLAMP 3u

// Values for the filter keys of SetSamplerState. The gap between 3 and 6 is filters not declared
// here.
#define D3DTEXF_NONE 0u
#define D3DTEXF_POINT 1u
#define D3DTEXF_LINEAR 2u
#define D3DTEXF_ANISOTROPIC 3u
#define D3DTEXF_PYRAMIDALQUAD 6u
#define D3DTEXF_GAUSSIANQUAD 7u

// Creation flags, usages, locks, clears and presentation.
#define D3DCREATE_FPU_PRESERVE 0x00000002u
// Bits ORed together into CreateDevice's _behaviorFlags.
#define D3DCREATE_MULTITHREADED 0x00000004u
#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020u
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040u
#define D3DCREATE_MIXED_VERTEXPROCESSING 0x00000080u

// Bits for the _usage of the Create methods and for Usage in the descriptions.
#define D3DUSAGE_RENDERTARGET 0x00000001u
#define D3DUSAGE_WRITEONLY 0x00000008u
#define D3DUSAGE_DYNAMIC 0x00000200u

// Bits for the _flags of the buffers' Lock and the texture's LockRect.
#define D3DLOCK_READONLY 0x00000010u
#define D3DLOCK_NOSYSLOCK 0x00000800u
#define D3DLOCK_NOOVERWRITE 0x00001000u
#define D3DLOCK_DISCARD 0x00002000u

// Bits for Clear's _flags, ORed together to clear several buffers in one call.
#define D3DCLEAR_TARGET 0x00000001u
#define D3DCLEAR_ZBUFFER 0x00000002u
#define D3DCLEAR_STENCIL 0x00000004u

#define D3DPRESENT_INTERVAL_DEFAULT 0x00000000u
#define D3DPRESENT_INTERVAL_ONE 0x00000001u
// Only the top bit is set, so this value stands apart from the counted intervals 0 and 1.
#define D3DPRESENT_INTERVAL_IMMEDIATE 0x80000000u

// Flexible vertex format bits: position, colours and texture coordinate sets of two floats.
#define D3DFVF_XYZ 0x002u
// Mask over every position bit; D3DFVF_XYZ is one pattern within it.
#define D3DFVF_POSITION_MASK 0x400Eu
#define D3DFVF_DIFFUSE 0x040u
#define D3DFVF_SPECULAR 0x080u
// The texture-set count sits in bits 8 to 11, so (fvf & D3DFVF_TEXCOUNT_MASK) >>
// D3DFVF_TEXCOUNT_SHIFT gives it back. D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2 is 0x242, and its
// count is 0x200 >> 8 = 2.
#define D3DFVF_TEXCOUNT_MASK 0xf00u
#define D3DFVF_TEXCOUNT_SHIFT 8u
#define D3DFVF_TEX0 0x000u
#define D3DFVF_TEX1 0x100u
#define D3DFVF_TEX2 0x200u

// Length of the Driver and Description arrays in D3DADAPTER_IDENTIFIER9.
#define MAX_DEVICE_IDENTIFIER_STRING 512

typedef struct _D3DMATRIX
{
    // Sixteen floats in one block, indexed m[row][column]; SetTransform takes a pointer to this.
    float m[4][4];
} D3DMATRIX;

typedef struct _D3DRECT
{
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
} D3DRECT;

typedef struct _D3DVIEWPORT9
{
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    // The depth range the viewport maps onto, alongside the pixel rectangle above it.
    float MinZ;
    float MaxZ;
} D3DVIEWPORT9;

typedef struct _D3DDISPLAYMODE
{
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
} D3DDISPLAYMODE;

typedef struct _D3DADAPTER_IDENTIFIER9
{
    // Fixed-size character arrays, filled in place by GetAdapterIdentifier.
    char Driver[MAX_DEVICE_IDENTIFIER_STRING];
    char Description[MAX_DEVICE_IDENTIFIER_STRING];
    char DeviceName[32];
    LARGE_INTEGER DriverVersion;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
} D3DADAPTER_IDENTIFIER9;

typedef struct _D3DCAPS9
{
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD PresentationIntervals;
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    DWORD MaxTextureBlendStages;
    DWORD MaxSimultaneousTextures;
    DWORD PixelShaderVersion;
} D3DCAPS9;

// Filled by the caller and passed to CreateDevice and later to Reset. Both take a non-const
// pointer.
typedef struct _D3DPRESENT_PARAMETERS_
{
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
} D3DPRESENT_PARAMETERS;

typedef struct _D3DSURFACE_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
} D3DSURFACE_DESC;

typedef struct _D3DVERTEXBUFFER_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    DWORD FVF;
} D3DVERTEXBUFFER_DESC;

typedef struct _D3DINDEXBUFFER_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
} D3DINDEXBUFFER_DESC;

typedef struct _D3DLOCKED_RECT
{
    // Pitch is the byte distance from one row to the next in the locked area, and pBits points at
    // its first byte.
    INT Pitch;
    void * pBits;
} D3DLOCKED_RECT;

class IDirect3DDevice9;

// Reference counting as the platform's objects do it: an object ends with its last Release.
class IUnknown
{
public:
    // Each AddRef must be matched by one Release.
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // The destructor is protected, so code holding an interface pointer cannot delete through it
    // and must call Release.
    virtual ~IUnknown() = default;
};

class IDirect3DResource9
    : public IUnknown
{
public:
    // Hands back the device that made this resource.
    virtual HRESULT GetDevice( IDirect3DDevice9 ** _device ) = 0;
};

class IDirect3DVertexBuffer9
    : public IDirect3DResource9
{
public:
    // Lock hands out a pointer to _size bytes from _offset through _data. Writes go through it
    // until the matching Unlock.
    virtual HRESULT Lock( UINT _offset, UINT _size, void ** _data, DWORD _flags ) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc( D3DVERTEXBUFFER_DESC * _desc ) = 0;
};

class IDirect3DIndexBuffer9
    : public IDirect3DResource9
{
public:
    virtual HRESULT Lock( UINT _offset, UINT _size, void ** _data, DWORD _flags ) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc( D3DINDEXBUFFER_DESC * _desc ) = 0;
};

class IDirect3DSurface9
    : public IDirect3DResource9
{
public:
    virtual HRESULT GetDesc( D3DSURFACE_DESC * _desc ) = 0;
};

class IDirect3DBaseTexture9
    : public IDirect3DResource9
{
public:
    // Number of levels; GetLevelDesc, GetSurfaceLevel, LockRect and UnlockRect take a level index
    // below it.
    virtual DWORD GetLevelCount() = 0;
};

class IDirect3DTexture9
    : public IDirect3DBaseTexture9
{
public:
    virtual HRESULT GetLevelDesc( UINT _level, D3DSURFACE_DESC * _desc ) = 0;
    virtual HRESULT GetSurfaceLevel( UINT _level, IDirect3DSurface9 ** _surface ) = 0;
    // LockRect fills the D3DLOCKED_RECT for one level, and UnlockRect for the same level ends that
    // access.
    virtual HRESULT LockRect( UINT _level, D3DLOCKED_RECT * _lockedRect, const RECT * _rect, DWORD _flags ) = 0;
    virtual HRESULT UnlockRect( UINT _level ) = 0;
};

class IDirect3DPixelShader9
    : public IUnknown
{
};

class IDirect3DDevice9
    : public IUnknown
{
public:
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT Reset( D3DPRESENT_PARAMETERS * _parameters ) = 0;
    virtual HRESULT Present( const RECT * _sourceRect, const RECT * _destRect, HWND _destWindow, const void * _dirtyRegion ) = 0;

    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Clear( DWORD _count, const D3DRECT * _rects, DWORD _flags, D3DCOLOR _color, float _z, DWORD _stencil ) = 0;
    virtual HRESULT SetViewport( const D3DVIEWPORT9 * _viewport ) = 0;
    virtual HRESULT GetViewport( D3DVIEWPORT9 * _viewport ) = 0;

    virtual HRESULT SetRenderState( D3DRENDERSTATETYPE _state, DWORD _value ) = 0;
    virtual HRESULT GetRenderState( D3DRENDERSTATETYPE _state, DWORD * _value ) = 0;
    virtual HRESULT SetTextureStageState( DWORD _stage, D3DTEXTURESTAGESTATETYPE _type, DWORD _value ) = 0;
    virtual HRESULT GetTextureStageState( DWORD _stage, D3DTEXTURESTAGESTATETYPE _type, DWORD * _value ) = 0;
    virtual HRESULT SetSamplerState( DWORD _sampler, D3DSAMPLERSTATETYPE _type, DWORD _value ) = 0;
    virtual HRESULT GetSamplerState( DWORD _sampler, D3DSAMPLERSTATETYPE _type, DWORD * _value ) = 0;
    virtual HRESULT SetTransform( D3DTRANSFORMSTATETYPE _state, const D3DMATRIX * _matrix ) = 0;

    // Each Create method hands the new object back through its pointer-to-pointer argument.
    virtual HRESULT CreateVertexBuffer( UINT _length, DWORD _usage, DWORD _fvf, D3DPOOL _pool, IDirect3DVertexBuffer9 ** _buffer, HANDLE * _sharedHandle ) = 0;
    virtual HRESULT CreateIndexBuffer( UINT _length, DWORD _usage, D3DFORMAT _format, D3DPOOL _pool, IDirect3DIndexBuffer9 ** _buffer, HANDLE * _sharedHandle ) = 0;
    virtual HRESULT CreateTexture( UINT _width, UINT _height, UINT _levels, DWORD _usage, D3DFORMAT _format, D3DPOOL _pool, IDirect3DTexture9 ** _texture, HANDLE * _sharedHandle ) = 0;
    virtual HRESULT CreatePixelShader( const DWORD * _function, IDirect3DPixelShader9 ** _shader ) = 0;

    virtual HRESULT SetFVF( DWORD _fvf ) = 0;
    // SetStreamSource, SetIndices and SetFVF set the vertices, indices and vertex layout that
    // DrawIndexedPrimitive reads.
    virtual HRESULT SetStreamSource( UINT _stream, IDirect3DVertexBuffer9 * _buffer, UINT _offset, UINT _stride ) = 0;
    virtual HRESULT SetIndices( IDirect3DIndexBuffer9 * _buffer ) = 0;
    virtual HRESULT SetTexture( DWORD _stage, IDirect3DBaseTexture9 * _texture ) = 0;
    virtual HRESULT SetPixelShader( IDirect3DPixelShader9 * _shader ) = 0;
    virtual HRESULT SetRenderTarget( DWORD _index, IDirect3DSurface9 * _surface ) = 0;
    virtual HRESULT GetRenderTarget( DWORD _index, IDirect3DSurface9 ** _surface ) = 0;

    // _primitiveCount counts primitives, not indices. Two triangles of a list read 6 indices from
    // _startIndex, while two triangles of a strip read 4.
    virtual HRESULT DrawIndexedPrimitive( D3DPRIMITIVETYPE _type, INT _baseVertexIndex, UINT _minVertexIndex, UINT _numVertices, UINT _startIndex, UINT _primitiveCount ) = 0;
};

class IDirect3D9
    : public IUnknown
{
public:
    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier( UINT _adapter, DWORD _flags, D3DADAPTER_IDENTIFIER9 * _identifier ) = 0;
    virtual UINT GetAdapterModeCount( UINT _adapter, D3DFORMAT _format ) = 0;
    // Modes are read one at a time by index, so a caller first counts them with
    // GetAdapterModeCount for the same adapter and format.
    virtual HRESULT EnumAdapterModes( UINT _adapter, D3DFORMAT _format, UINT _mode, D3DDISPLAYMODE * _displayMode ) = 0;
    virtual HRESULT GetAdapterDisplayMode( UINT _adapter, D3DDISPLAYMODE * _displayMode ) = 0;
    virtual HRESULT CheckDeviceFormat( UINT _adapter, D3DDEVTYPE _deviceType, D3DFORMAT _adapterFormat, DWORD _usage, D3DRESOURCETYPE _resourceType, D3DFORMAT _checkFormat ) = 0;
    virtual HRESULT GetDeviceCaps( UINT _adapter, D3DDEVTYPE _deviceType, D3DCAPS9 * _caps ) = 0;
    // The new device is returned through _device, built from the adapter, type, window and the
    // parameters filled by the caller.
    virtual HRESULT CreateDevice( UINT _adapter, D3DDEVTYPE _deviceType, HWND _focusWindow, DWORD _behaviorFlags, D3DPRESENT_PARAMETERS * _parameters, IDirect3DDevice9 ** _device ) = 0;
};

// Function-pointer type with Direct3DCreate9's signature, for calling it through a pointer.
typedef IDirect3D9 * (*PFN_Direct3DCreate9)( UINT _sdkVersion );

// The library's only export: null for any SDK version but ours.
IDirect3D9 * Direct3DCreate9( UINT _sdkVersion );

// The DirectX error-string routines: a result code's name and description.
const WCHAR * DXGetErrorStringW( HRESULT _result );
// Companion of DXGetErrorStringW; both take a result code such as the D3DERR_ values above.
const WCHAR * DXGetErrorDescriptionW( HRESULT _result );
