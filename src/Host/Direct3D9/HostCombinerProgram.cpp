/*
 * Builds a GLSL 1.20 program that does Direct3D's fixed-function work for one HostCombinerKey. The
 * vertex shader transforms the position, scales the colour by lighting, and passes each stage's
 * texture coordinates through its texture matrix. The fragment shader runs the enabled texture
 * stages in order, each one rewriting `current`, and then applies the alpha test. create compiles
 * and links both shaders with fixed attribute slots, looks up the uniform locations, and points
 * the samplers at texture units 0 and 1. It returns null if any step fails. The caller owns the
 * object, and destroying it deletes the program.
 */
#include "Host/Direct3D9/HostCombinerProgram.h"

#include <cstdio>
#include <string>

namespace
{
    // The header leaves main open: create appends one texture-coordinate line per stage and then
    // the closing brace.
    const char * s_vertexHeader =
        "#version 120\n"
        "attribute vec3 a_position;\n"
        "attribute vec4 a_color;\n"
        "attribute vec2 a_texcoord0;\n"
        "attribute vec2 a_texcoord1;\n"
        "uniform mat4 u_transform;\n"
        "uniform mat4 u_textureTransform0;\n"
        "uniform mat4 u_textureTransform1;\n"
        "uniform float u_lighting;\n"
        "varying vec4 v_color;\n"
        "varying vec2 v_texcoord0;\n"
        "varying vec2 v_texcoord1;\n"
        "void main()\n"
        "{\n"
        // The matrices hold Direct3D's row-major values: M * v here is v * M there.
        "    gl_Position = u_transform * vec4(a_position, 1.0);\n"
        // Lit without normals, only the (black) ambient and emissive terms remain.
        "    v_color = vec4(a_color.rgb * (1.0 - u_lighting), a_color.a);\n";

    // Two-float coordinates go through a texture matrix as (u, v, 1, 0).
    std::string s_vertexTexcoord( DWORD _stage, DWORD _index )
    {
        // Stage 1 reading coordinate set 0 gives "v_texcoord1 = (u_textureTransform1 *
        // vec4(a_texcoord0, 1.0, 0.0)).xy". Any index other than 0 reads a_texcoord1.
        std::string stage = std::to_string( _stage );
        std::string source = _index == 0 ? "a_texcoord0" : "a_texcoord1";

        return "    v_texcoord" + stage + " = (u_textureTransform" + stage + " * vec4(" + source + ", 1.0, 0.0)).xy;\n";
    }

    // Builds the GLSL expression for one stage argument in a fixed order: pick the source, then
    // replicate alpha, then complement, then take the .rgb or .a swizzle. With both flags on stage
    // 0's texture, a colour argument becomes "(vec4(1.0) - vec4(texel0.a)).rgb".
    std::string s_argument( BYTE _argument, DWORD _stage, bool _alpha )
    {
        std::string value;
        // Only the selector bits choose the source; the modifier flags are tested separately
        // below.
        switch( _argument & D3DTA_SELECTMASK )
        {
        case D3DTA_DIFFUSE:
            value = "v_color";
            break;
        case D3DTA_CURRENT:
            value = "current";
            break;
        case D3DTA_TEXTURE:
            value = "texel" + std::to_string( _stage );
            break;
        case D3DTA_TFACTOR:
            value = "u_factor";
            break;
        default:
            // No specular colour in the vertex: it reads as zero.
            value = "vec4(0.0)";
            break;
        }

        if( (_argument & D3DTA_ALPHAREPLICATE) != 0 )
        {
            value = "vec4(" + value + ".a)";
        }

        if( (_argument & D3DTA_COMPLEMENT) != 0 )
        {
            value = "(vec4(1.0) - " + value + ")";
        }

        return value + (_alpha == true ? ".a" : ".rgb");
    }

    // Any operation not listed here, including D3DTOP_DISABLE on the alpha side, returns _current,
    // so the stage leaves that channel unchanged.
    std::string s_operation( BYTE _operation, const std::string & _argument1, const std::string & _argument2, const std::string & _current )
    {
        switch( _operation )
        {
        case D3DTOP_SELECTARG1:
            return _argument1;
        case D3DTOP_SELECTARG2:
            return _argument2;
        case D3DTOP_MODULATE:
            return "(" + _argument1 + " * " + _argument2 + ")";
        case D3DTOP_ADD:
            // The sum and difference are clamped to 0..1, so the next stage's `current` stays in
            // range.
            return "clamp(" + _argument1 + " + " + _argument2 + ", 0.0, 1.0)";
        case D3DTOP_SUBTRACT:
            return "clamp(" + _argument1 + " - " + _argument2 + ", 0.0, 1.0)";
        default:
            return _current;
        }
    }

    // Returns null for D3DCMP_ALWAYS and for any unknown value, which emits no alpha test.
    // D3DCMP_NEVER is handled by the caller.
    const char * s_alphaCompare( BYTE _function )
    {
        switch( _function )
        {
        case D3DCMP_LESS:
            return "<";
        case D3DCMP_EQUAL:
            return "==";
        case D3DCMP_LESSEQUAL:
            return "<=";
        case D3DCMP_GREATER:
            return ">";
        case D3DCMP_NOTEQUAL:
            return "!=";
        case D3DCMP_GREATEREQUAL:
            return ">=";
        default:
            return nullptr;
        }
    }

    std::string s_fragmentSource( const HostCombinerKey & _key )
    {
        std::string source =
            "#version 120\n"
            "uniform sampler2D u_texture0;\n"
            "uniform sampler2D u_texture1;\n"
            "uniform vec4 u_factor;\n"
            "uniform float u_alphaReference;\n"
            "varying vec4 v_color;\n"
            "varying vec2 v_texcoord0;\n"
            "varying vec2 v_texcoord1;\n"
            "void main()\n"
            "{\n"
            "    vec4 current = v_color;\n";

        // The first stage whose colour operation is disabled ends the chain: later stages are not
        // emitted even if they are enabled.
        for( DWORD stage = 0; stage != HostCombinerKey::STAGES; ++stage )
        {
            if( _key.colorOp[stage] == D3DTOP_DISABLE )
            {
                break;
            }

            std::string index = std::to_string( stage );
            // Each stage declares its own texel variable, so a stage's D3DTA_TEXTURE argument
            // reads only that stage's texture.
            if( _key.textureBound[stage] != 0 )
            {
                source += "    vec4 texel" + index + " = texture2D(u_texture" + index + ", v_texcoord" + index + ");\n";
            }
            else
            {
                // A stage without a texture samples opaque black.
                source += "    vec4 texel" + index + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
            }

            std::string color = s_operation( _key.colorOp[stage]
                , s_argument( _key.colorArg1[stage], stage, false )
                , s_argument( _key.colorArg2[stage], stage, false ), "current.rgb" );

            std::string alpha = s_operation( _key.alphaOp[stage]
                , s_argument( _key.alphaArg1[stage], stage, true )
                , s_argument( _key.alphaArg2[stage], stage, true ), "current.a" );

            // Each stage overwrites current, so the next stage's D3DTA_CURRENT argument reads this
            // stage's result.
            source += "    current = vec4(" + color + ", " + alpha + ");\n";
        }

        // D3DCMP_NEVER makes every fragment fail the test.
        if( _key.alphaFunc == D3DCMP_NEVER )
        {
            source += "    discard;\n";
        }
        else if( const char * compare = s_alphaCompare( _key.alphaFunc ) )
        {
            // Direct3D compares the 8-bit alpha with the 8-bit reference.
            source += "    if( !(floor(current.a * 255.0 + 0.5) " + std::string( compare ) + " u_alphaReference) ) discard;\n";
        }

        // An alpha of 0.5 rounds to floor(127.5 + 0.5) = 128, so u_alphaReference must be on the
        // same 0..255 scale for the comparison to mean anything.
        source += "    gl_FragColor = current;\n}\n";

        return source;
    }

    // Returns the shader name, or 0 after printing the info log and the full source. create treats
    // 0 as failure.
    GLuint s_compile( GLenum _type, const std::string & _source )
    {
        GLuint shader = HostGL::glCreateShader( _type );
        const GLchar * text = _source.c_str();
        HostGL::glShaderSource( shader, 1, &text, nullptr );
        HostGL::glCompileShader( shader );

        GLint status = GL_FALSE;
        HostGL::glGetShaderiv( shader, GL_COMPILE_STATUS, &status );
        if( status == GL_FALSE )
        {
            // The log is cut to 1023 characters plus the terminator.
            char log[1024] = {0};
            HostGL::glGetShaderInfoLog( shader, sizeof( log ), nullptr, log );
            std::fprintf( stderr, "HostCombinerProgram: shader not compiled: %s\n%s\n", log, _source.c_str() );
            HostGL::glDeleteShader( shader );
            return 0;
        }

        return shader;
    }
}

// This lists exactly the operations that s_operation turns into code, plus DISABLE. Any other
// operation would pass `current` through unchanged.
bool HostCombinerProgram::isSupportedOperation( DWORD _operation )
{
    switch( _operation )
    {
    case D3DTOP_DISABLE:
    case D3DTOP_SELECTARG1:
    case D3DTOP_SELECTARG2:
    case D3DTOP_MODULATE:
    case D3DTOP_ADD:
    case D3DTOP_SUBTRACT:
        return true;
    default:
        return false;
    }
}

HostCombinerProgram * HostCombinerProgram::create( const HostCombinerKey & _key )
{
    std::string vertexSource = s_vertexHeader;
    // Every stage gets a coordinate line, even when the fragment shader stops before that stage.
    for( DWORD stage = 0; stage != HostCombinerKey::STAGES; ++stage )
    {
        vertexSource += s_vertexTexcoord( stage, _key.texCoordIndex[stage] );
    }
    vertexSource += "}\n";

    GLuint vertexShader = s_compile( GL_VERTEX_SHADER, vertexSource );
    GLuint fragmentShader = s_compile( GL_FRAGMENT_SHADER, s_fragmentSource( _key ) );

    // OpenGL ignores deleting shader 0, so both calls are made whichever compile failed.
    if( vertexShader == 0 || fragmentShader == 0 )
    {
        HostGL::glDeleteShader( vertexShader );
        HostGL::glDeleteShader( fragmentShader );
        return nullptr;
    }

    GLuint program = HostGL::glCreateProgram();
    HostGL::glAttachShader( program, vertexShader );
    HostGL::glAttachShader( program, fragmentShader );
    // Attribute bindings take effect at link time, so they must come before glLinkProgram. Callers
    // feed vertex data to these slots.
    HostGL::glBindAttribLocation( program, ATTRIBUTE_POSITION, "a_position" );
    HostGL::glBindAttribLocation( program, ATTRIBUTE_COLOR, "a_color" );
    HostGL::glBindAttribLocation( program, ATTRIBUTE_TEXCOORD0, "a_texcoord0" );
    HostGL::glBindAttribLocation( program, ATTRIBUTE_TEXCOORD1, "a_texcoord1" );
    HostGL::glLinkProgram( program );
    // Shaders that are still attached are only flagged for deletion here, and they go away with
    // the program.
    HostGL::glDeleteShader( vertexShader );
    HostGL::glDeleteShader( fragmentShader );

    GLint status = GL_FALSE;
    HostGL::glGetProgramiv( program, GL_LINK_STATUS, &status );
    if( status == GL_FALSE )
    {
        char log[1024] = {0};
        HostGL::glGetProgramInfoLog( program, sizeof( log ), nullptr, log );
        std::fprintf( stderr, "HostCombinerProgram: program not linked: %s\n", log );
        HostGL::glDeleteProgram( program );
        return nullptr;
    }

    // A location of -1 for a uniform the compiler dropped is kept; OpenGL ignores glUniform calls
    // with -1.
    HostCombinerProgram * combiner = new HostCombinerProgram;
    combiner->program = program;
    combiner->transformLocation = HostGL::glGetUniformLocation( program, "u_transform" );
    combiner->textureTransformLocation[0] = HostGL::glGetUniformLocation( program, "u_textureTransform0" );
    combiner->textureTransformLocation[1] = HostGL::glGetUniformLocation( program, "u_textureTransform1" );
    combiner->lightingLocation = HostGL::glGetUniformLocation( program, "u_lighting" );
    combiner->factorLocation = HostGL::glGetUniformLocation( program, "u_factor" );
    combiner->alphaReferenceLocation = HostGL::glGetUniformLocation( program, "u_alphaReference" );

    // glUniform sets values on the program in use, so this program is left in use when create
    // returns.
    HostGL::glUseProgram( program );
    HostGL::glUniform1i( HostGL::glGetUniformLocation( program, "u_texture0" ), 0 );
    HostGL::glUniform1i( HostGL::glGetUniformLocation( program, "u_texture1" ), 1 );

    return combiner;
}

// Every location starts at -1 until create fills it in.
HostCombinerProgram::HostCombinerProgram()
    : program( 0 )
    , transformLocation( -1 )
    , textureTransformLocation{-1, -1}
    , lightingLocation( -1 )
    , factorLocation( -1 )
    , alphaReferenceLocation( -1 )
    , transformSerial( 0 )
    , textureTransformSerial( 0 )
    , lightingSerial( 0 )
    , factorSerial( 0 )
    , alphaReferenceSerial( 0 )
{
}

HostCombinerProgram::~HostCombinerProgram()
{
    HostGL::glDeleteProgram( program );
}
