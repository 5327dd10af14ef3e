#pragma once

#include "Host/Direct3D9/Direct3D9.h"
#include "Host/Direct3D9/HostGL.h"

#include <cstring>

// What the texture stages and the alpha test compute, as one key: each key is one small
// generated GLSL program that does what the fixed-function stages of Direct3D 9 do.
struct HostCombinerKey
{
    static const DWORD STAGES = 2;

    BYTE colorOp[STAGES];
    BYTE colorArg1[STAGES];
    BYTE colorArg2[STAGES];
    BYTE alphaOp[STAGES];
    BYTE alphaArg1[STAGES];
    BYTE alphaArg2[STAGES];
    BYTE texCoordIndex[STAGES];
    BYTE textureBound[STAGES];
    BYTE alphaFunc;

    bool operator < ( const HostCombinerKey & _other ) const
    {
        return std::memcmp( this, &_other, sizeof( HostCombinerKey ) ) < 0;
    }

    bool operator == ( const HostCombinerKey & _other ) const
    {
        return std::memcmp( this, &_other, sizeof( HostCombinerKey ) ) == 0;
    }
};

class HostCombinerProgram
{
public:
    // Vertex attribute slots, bound before linking.
    static const GLuint ATTRIBUTE_POSITION = 0;
    static const GLuint ATTRIBUTE_COLOR = 1;
    static const GLuint ATTRIBUTE_TEXCOORD0 = 2;
    static const GLuint ATTRIBUTE_TEXCOORD1 = 3;

    // Whether the device can compute these operations (the ones the engine's stages use).
    static bool isSupportedOperation( DWORD _operation );

    // Null with a message on standard error when the driver refuses the generated code.
    static HostCombinerProgram * create( const HostCombinerKey & _key );

public:
    ~HostCombinerProgram();

public:
    GLuint program;
    GLint transformLocation;
    GLint textureTransformLocation[HostCombinerKey::STAGES];
    GLint lightingLocation;
    GLint factorLocation;
    GLint alphaReferenceLocation;

    // Serials of the uniform values last sent to this program.
    DWORD transformSerial;
    DWORD textureTransformSerial;
    DWORD lightingSerial;
    DWORD factorSerial;
    DWORD alphaReferenceSerial;

private:
    HostCombinerProgram();
};
