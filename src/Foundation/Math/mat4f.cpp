/*
 * Holds the mat4f routines that are not inline: identity, transpose, general inverse and exact
 * comparison. They work on the row-by-row layout, through operator[] or through buff() as 16
 * contiguous floats.
 */
#include "Foundation/Math/mat4f.h"

namespace mt
{
    void ident_m4( mat4f & _out )
    {
        _out.v0 = vec4f( 1.f, 0.f, 0.f, 0.f );
        _out.v1 = vec4f( 0.f, 1.f, 0.f, 0.f );
        _out.v2 = vec4f( 0.f, 0.f, 1.f, 0.f );
        _out.v3 = vec4f( 0.f, 0.f, 0.f, 1.f );
    }

    void transpose_m4( mat4f & _out, const mat4f & _m )
    {
        // Building the result in r lets _out alias _m; writing straight into _out would overwrite
        // entries not yet read.
        mat4f r;
        for( int i = 0; i != 4; ++i )
        {
            for( int j = 0; j != 4; ++j )
            {
                r[i][j] = _m[j][i];
            }
        }

        _out = r;
    }

    void inv_m4( mat4f & _out, const mat4f & _m )
    {
        // buff() exposes the rows back to back, so m[4 * row + column].
        const float * m = _m.buff();
        float inv[16];

        // Each inv entry is a signed 3 x 3 minor, placed so that the array is the adjugate, the
        // transposed cofactor matrix.
        inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
        inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
        inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
        inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
        inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
        inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
        inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
        inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
        inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
        inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
        inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
        inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
        inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
        inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
        inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
        inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

        // Expands along the first row: inv[0], inv[4], inv[8] and inv[12] are the cofactors of
        // m[0] to m[3].
        float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
        // A singular matrix gives det = 0 and the output becomes infinities or NaNs; nothing
        // checks for it.
        float invDet = 1.f / det;

        float * out = _out.buff();
        for( int i = 0; i != 16; ++i )
        {
            // Every input is read before this loop writes, so _out may alias _m.
            out[i] = inv[i] * invDet;
        }
    }

    bool operator == ( const mat4f & _a, const mat4f & _b )
    {
        // The comparison is exact per component, with no epsilon: −0 equals +0, and a matrix
        // holding NaN never equals itself.
        return _a.v0 == _b.v0 && _a.v1 == _b.v1 && _a.v2 == _b.v2 && _a.v3 == _b.v3;
    }

    bool operator != ( const mat4f & _a, const mat4f & _b )
    {
        return !(_a == _b);
    }
}
