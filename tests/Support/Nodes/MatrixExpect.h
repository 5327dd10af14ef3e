/*
 * Provides gtest predicates for 4 x 4 matrices and viewports in node tests. Each returns an
 * AssertionResult whose failure message names the first entry or the corners found off.
 */
#pragma once

#include "Foundation/Math/mat4f.h"
#include "Foundation/Viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace Tavik
{
    // An entry of a matrix by row and column, and the value it must have.
    struct MatrixEntry
    {
        int row;
        int column;
        float value;
    };

    // The listed entries hold their values within _tolerance; every entry not listed is 0 when
    // _othersZero is set.
    inline ::testing::AssertionResult matrixHas( const mt::mat4f & _matrix, std::initializer_list<MatrixEntry> _entries, bool _othersZero, float _tolerance = 1e-6f )
    {
        // Marks the listed entries so that the zero check below skips them. Rows and columns must
        // be 0 to 3.
        bool listed[4][4] = {};

        for( const MatrixEntry & entry : _entries )
        {
            listed[entry.row][entry.column] = true;

            float actual = _matrix[entry.row][entry.column];

            // The tolerance is relative for expected values above 1 in size and absolute below
            // that. With _tolerance 1e-6, an expected 500 allows 5e-4 of error and an expected 0.2
            // allows 1e-6.
            if( std::fabs( actual - entry.value ) > _tolerance * std::fmax( 1.f, std::fabs( entry.value ) ) )
            {
                // The indices are printed run together, so row 2, column 3 reads as m23.
                return ::testing::AssertionFailure() << "m" << entry.row << entry.column << " is " << actual << ", not " << entry.value;
            }
        }

        // Unlisted entries must be exactly zero, with no tolerance.
        for( int row = 0; row != 4 && _othersZero == true; ++row )
        {
            for( int column = 0; column != 4; ++column )
            {
                if( listed[row][column] == false && _matrix[row][column] != 0.f )
                {
                    return ::testing::AssertionFailure() << "m" << row << column << " is " << _matrix[row][column] << ", not 0";
                }
            }
        }

        return ::testing::AssertionSuccess();
    }

    inline ::testing::AssertionResult isFinite( const mt::mat4f & _matrix )
    {
        // Walks all 16 entries through the flat buffer, looking for NaN or infinity.
        for( int index = 0; index != 16; ++index )
        {
            if( std::isfinite( _matrix.buff()[index] ) == false )
            {
                return ::testing::AssertionFailure() << "entry " << index << " is " << _matrix.buff()[index];
            }
        }

        return ::testing::AssertionSuccess();
    }

    inline ::testing::AssertionResult viewportIs( const Viewport & _viewport, float _x0, float _y0, float _x1, float _y1, float _tolerance = 1e-3f )
    {
        // Each corner coordinate is compared absolutely, with no scaling by its size.
        if( std::fabs( _viewport.begin.x - _x0 ) > _tolerance || std::fabs( _viewport.begin.y - _y0 ) > _tolerance
            || std::fabs( _viewport.end.x - _x1 ) > _tolerance || std::fabs( _viewport.end.y - _y1 ) > _tolerance )
        {
            return ::testing::AssertionFailure() << "(" << _viewport.begin.x << ", " << _viewport.begin.y << ")-(" << _viewport.end.x << ", " << _viewport.end.y << ")";
        }

        return ::testing::AssertionSuccess();
    }
}
