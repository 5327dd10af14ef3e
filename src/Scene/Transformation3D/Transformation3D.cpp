/*
 * Builds a 3D transform's local matrix from position, origin, coordinate, scale and orientation,
 * and pushes invalidation down a tree of related transforms whose world matrices are made only
 * when read. Each setter compares with the stored value and, on a change, calls changeLocal_,
 * which marks the local matrix and then runs invalidateWorldMatrix, and that walks the related
 * ones recursively through RelatedArray::each. Readers later rebuild through updateLocalMatrix and
 * updateWorldMatrix. RelatedArray keeps children in join order, leaves null holes while a walk
 * runs and closes them when none does. Its first heap arrays are recycled per thread through a
 * bounded stack.
 */
#include "Scene/Transformation3D/Transformation3D.h"

#include "Foundation/Math/equal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

namespace Tavik
{
    namespace
    {
        constexpr float s_epsilon = mt::setter_epsilon;
        // How many slots ahead of the current one each walk step prefetches.
        constexpr std::size_t s_relatedPrefetch = 16;
        constexpr float s_pi = 3.1415927f;
        constexpr float s_halfPi = 1.5707964f;
        constexpr float s_twoPi = 6.2831855f;

        // Open interval: a value exactly equal to plus or minus s_epsilon does not count as near
        // zero.
        bool s_nearZero( float _value )
        {
            return _value > -s_epsilon && _value < s_epsilon;
        }

        bool s_nearOne( float _value )
        {
            return _value > 1.f - s_epsilon && _value < 1.f + s_epsilon;
        }

        // Parabolic sine on [-pi, pi] with one correction step; u is already shifted by pi.
        float s_fastSinShifted( float _u )
        {
            // Adds or removes whole multiples of s_twoPi, which leaves the sine unchanged.
            if( _u < 0.f )
            {
                _u -= std::floor( _u * 0.15915494f ) * s_twoPi;
            }

            if( _u > s_twoPi )
            {
                _u -= std::floor( _u * 0.15915494f ) * s_twoPi;
            }

            // t is centred on zero, the range the parabola is fitted for, since the caller shifted
            // the angle by s_pi.
            float t = _u - s_pi;
            float y = 1.2732395f * t - 0.40528473f * t * std::fabs( t );

            // The correction step blends y toward y times its own magnitude, which pulls the
            // single parabola closer to the true sine.
            return y + 0.225f * (y * std::fabs( y ) - y);
        }

        // Arrays of the first heap capacity that ended on this thread, taken again, last given
        // first, by the next to grow past the ones kept in place: a tree destroyed and made again
        // gets its parents' arrays back without the allocator. Their addresses are kept apart
        // from them, so neither giving nor taking one reads a line of it. At most s_keptLimit
        // are kept; the rest go back to the allocator, and so do these when the thread ends.
        constexpr std::uint32_t s_firstHeapCapacity = 8;
        constexpr std::uint32_t s_keptLimit = 4096;

        // Trivially destroyed, so that it stays readable while the thread's objects end after
        // the release below.
        struct KeptArrays
        {
            Transformation3D *** arrays;
            std::uint32_t count;
            bool closed;
        };

        // The kept arrays start as null and are made on this thread's first keep. count is how
        // many are stacked, and closed marks that the release below has already run.
        thread_local KeptArrays s_kept = {nullptr, 0, false};

        struct KeptArraysRelease
        {
            ~KeptArraysRelease()
            {
                // Frees every kept array and then the stack of their addresses.
                for( std::uint32_t index = 0; index != s_kept.count; ++index )
                {
                    tessel_free( s_kept.arrays[index] );
                }

                tessel_free( s_kept.arrays );

                s_kept.arrays = nullptr;
                s_kept.count = 0;
                // Once closed, s_keepArray makes no new stack, so arrays released after this point
                // go straight to the allocator.
                s_kept.closed = true;
            }
        };

        Transformation3D ** s_allocateArray( std::uint32_t _capacity )
        {
            // The allocator's null result becomes std::bad_alloc, which is what grow_ callers see
            // when memory runs out.
            void * memory = tessel_malloc( _capacity * sizeof( Transformation3D * ) );

            if( memory == nullptr )
            {
                throw std::bad_alloc();
            }

            return static_cast<Transformation3D **>(memory);
        }

        // Hands out an array of s_firstHeapCapacity, reusing a kept one when any is stacked and
        // allocating otherwise.
        Transformation3D ** s_takeArray()
        {
            if( s_kept.count == 0 )
            {
                return s_allocateArray( s_firstHeapCapacity );
            }

            // Last kept, first taken: the stack pops from its end.
            Transformation3D ** elements = s_kept.arrays[--s_kept.count];

            // The next one taken is written as soon as a parent grows: its line is asked for now.
            if( s_kept.count != 0 )
            {
                __builtin_prefetch( s_kept.arrays[s_kept.count - 1], 1 );
            }

            return elements;
        }

        // Whether _elements is kept; false leaves it to the caller.
        bool s_keepArray( Transformation3D ** _elements ) noexcept
        {
            // The first keep on this thread builds the stack. Constructing the thread_local
            // release object here means its destructor runs at thread exit only on threads that
            // kept something.
            if( s_kept.arrays == nullptr )
            {
                if( s_kept.closed == true )
                {
                    return false;
                }

                void * memory = tessel_malloc( s_keptLimit * sizeof( Transformation3D ** ) );

                if( memory == nullptr )
                {
                    return false;
                }

                static thread_local KeptArraysRelease release;

                s_kept.arrays = static_cast<Transformation3D ***>(memory);
            }
            else if( s_kept.count == s_keptLimit )
            {
                // The stack is full, so the caller frees the array itself.
                return false;
            }

            s_kept.arrays[s_kept.count++] = _elements;

            return true;
        }
    }

    void Transformation3D::RelatedArray::grow_()
    {
        // Past the two kept in place, one allocation for up to eight (the allocator serves it as
        // fast as one for four), not one per doubling.
        if( m_capacity > std::numeric_limits<std::uint32_t>::max() / 2 )
        {
            throw std::length_error( "Transformation3D::RelatedArray::grow_ too many related" );
        }

        // Growth runs 2 in place, then 8, 16, 32 and so on.
        std::uint32_t capacity = m_capacity == s_inlineCapacity ? s_firstHeapCapacity : m_capacity * 2;

        // Only arrays of s_firstHeapCapacity come from the kept stack, which matches release_,
        // since it keeps only those.
        Transformation3D ** elements = capacity == s_firstHeapCapacity ? s_takeArray() : s_allocateArray( capacity );

        if( m_capacity == s_inlineCapacity )
        {
            // Growing only when full, the ones kept in place are copied as they stand, without
            // a call.
            static_assert( s_inlineCapacity == 2 );

            elements[0] = m_inline[0];
            elements[1] = m_inline[1];
        }
        else
        {
            // Copies all m_size slots, holes included, so each element's m_relationIndex still
            // points at its own slot.
            std::copy( m_heap, m_heap + m_size, elements );

            // Must run before m_heap and m_capacity are overwritten: release_ chooses between
            // keeping and freeing from the old capacity.
            this->release_();
        }

        m_heap = elements;
        m_capacity = capacity;
    }

    void Transformation3D::RelatedArray::release_() noexcept
    {
        // Keeps an array only if it has the first heap capacity and the stack takes it; an array
        // of any other size, or one refused because the stack is full or closed, goes to the
        // allocator.
        if( m_capacity == s_firstHeapCapacity && s_keepArray( m_heap ) == true )
        {
            return;
        }

        tessel_free( m_heap );
    }

    void Transformation3D::RelatedArray::erase( Transformation3D * _element ) noexcept
    {
        // The element must be in this array; its stored index finds the slot without a search.
        std::uint32_t index = _element->m_relationIndex;

        --m_count;

        // With no walk running, erasing the last slot just shortens the array and leaves no hole:
        // with m_size 3, erasing index 2 gives m_size 2.
        if( m_walks == 0 && index + 1 == m_size )
        {
            --m_size;

            return;
        }

        this->data_()[index] = nullptr;

        // Closing the holes moves every element after them: it waits until they are as many
        // as the elements, so each element moves a bounded number of times per leave.
        if( m_walks == 0 && m_count * 2 <= m_size )
        {
            this->compact_();
        }
    }

    // Slides the elements that remain to the front in order and rewrites each one's
    // m_relationIndex so that a later erase finds it. Storage and capacity are unchanged.
    void Transformation3D::RelatedArray::compact_() noexcept
    {
        Transformation3D ** elements = this->data_();

        std::uint32_t count = 0;

        for( std::uint32_t index = 0; index != m_size; ++index )
        {
            Transformation3D * element = elements[index];

            if( element == nullptr )
            {
                continue;
            }

            element->m_relationIndex = count;
            elements[count] = element;
            ++count;
        }

        m_size = count;
    }

    template<class F>
    void Transformation3D::RelatedArray::each( F _f )
    {
        // Counts the walk while it runs, also when _f throws.
        struct WalkGuard
        {
            explicit WalkGuard( RelatedArray & _array ) noexcept
                : array( _array )
            {
                ++array.m_walks;
            }

            ~WalkGuard()
            {
                // Only the last walk to finish compacts. erase skipped compaction while m_walks
                // was non-zero, so any holes it left are closed here.
                if( --array.m_walks == 0 && array.m_count != array.m_size )
                {
                    array.compact_();
                }
            }

            RelatedArray & array;
        };

        WalkGuard guard( *this );

        // The array may grow while _f runs: its size and storage are read again each step.
        for( std::uint32_t index = 0; index != m_size; ++index )
        {
            Transformation3D ** elements = this->data_();

            // The elements lie apart in memory: the line a move writes of the ones a few steps
            // ahead (that of the flags) is asked for now, so that it arrives while these are
            // visited.
            if( index + s_relatedPrefetch < m_size )
            {
                const Transformation3D * ahead = elements[index + s_relatedPrefetch];

                if( ahead != nullptr )
                {
                    __builtin_prefetch( &ahead->m_invalidateWorldMatrix, 1 );
                }
            }

            Transformation3D * element = elements[index];

            // Holes left by ones that left during this walk are skipped.
            if( element == nullptr )
            {
                continue;
            }

            _f( element );
        }
    }

    void Transformation3D::dropRelations_()
    {
        if( m_relation != nullptr )
        {
            m_relation->m_related.erase( this );
            m_relation = nullptr;
        }

        // Those related to this one keep no relation. Their world matrices, those of the ones
        // related to them and whatever each keeps made from its own are told to follow; ones
        // that join meanwhile are let go too.
        m_related.each( [this]( Transformation3D * _child )
        {
            // The walk is running, so erase only leaves a hole and the walk's indices stay valid;
            // the guard compacts once the walk ends.
            m_related.erase( _child );

            _child->m_relation = nullptr;
            _child->invalidateWorldMatrix();
        } );
    }

    // The default hook does nothing. It is called only while m_invalidateWorldHook is set, and the
    // constructor sets it.
    void Transformation3D::_invalidateWorldMatrix()
    {
    }

    float Transformation3D::fastSin( float _x )
    {
        // The shift by s_pi matches what s_fastSinShifted expects.
        return s_fastSinShifted( _x + s_pi );
    }

    float Transformation3D::fastCos( float _x )
    {
        // Cosine is taken as the sine of the angle plus s_halfPi.
        return s_fastSinShifted( _x + s_halfPi + s_pi );
    }

    // Runs through const readers, which is why the fields it writes are mutable. Clearing the flag
    // makes later reads and sets use the fields.
    void Transformation3D::writeUnitScaleOrientation_() const
    {
        m_scale = mt::vec3f( 1.f, 1.f, 1.f );
        m_orientation = mt::vec3f( 0.f, 0.f, 0.f );

        m_unitScaleOrientation = false;
    }

    mt::vec3f Transformation3D::scale_() const
    {
        return m_unitScaleOrientation == true ? mt::vec3f( 1.f, 1.f, 1.f ) : m_scale;
    }

    mt::vec3f Transformation3D::orientation_() const
    {
        return m_unitScaleOrientation == true ? mt::vec3f( 0.f, 0.f, 0.f ) : m_orientation;
    }

    // The matrix applies these steps in order for row vectors: translate by minus (origin +
    // coordinate), scale, rotate, then translate by coordinate + position. With s = 1, no
    // rotation, o = (1,0,0), c = 0 and p = (5,0,0), the translation row comes out as (4,0,0).
    bool Transformation3D::updateLocalMatrix() const
    {
        m_invalidateLocalMatrix = false;

        const mt::vec3f s = this->scale_();
        const mt::vec3f & o = m_origin;
        const mt::vec3f & c = m_coordinate;
        const mt::vec3f & p = m_position;

        mt::vec3f q( -s.x * (o.x + c.x), -s.y * (o.y + c.y), -s.z * (o.z + c.z) );

        const mt::vec3f orientation = this->orientation_();

        float ax = orientation.x;
        float ay = orientation.y;
        float az = orientation.z;

        mt::mat4f & m = m_localMatrix;

        m_translationLocalMatrix = false;

        // Only the x angle is non-zero: a 2D rotation mixes the first two rows, and the third row
        // keeps s.z alone.
        if( s_nearZero( ay ) == true && s_nearZero( az ) == true )
        {
            if( s_nearZero( ax ) == true )
            {
                m.v0 = mt::vec4f( s.x, 0.f, 0.f, 0.f );
                m.v1 = mt::vec4f( 0.f, s.y, 0.f, 0.f );
                m.v2 = mt::vec4f( 0.f, 0.f, s.z, 0.f );
                m.v3 = mt::vec4f( q.x, q.y, q.z, 1.f );

                // The translation-only flag needs a scale of exactly 1 and no rotation at all, so
                // makeWorldMatrix_ can use its cheaper multiply.
                m_translationLocalMatrix = s.x == 1.f && s.y == 1.f && s.z == 1.f;
            }
            else
            {
                float cs = fastCos( ax );
                float sn = fastSin( ax );

                m.v0 = mt::vec4f( s.x * cs, -s.x * sn, 0.f, 0.f );
                m.v1 = mt::vec4f( s.y * sn, s.y * cs, 0.f, 0.f );
                m.v2 = mt::vec4f( 0.f, 0.f, s.z, 0.f );
                m.v3 = mt::vec4f( q.x * cs + q.y * sn, -q.x * sn + q.y * cs, q.z, 1.f );
            }
        }
        else
        {
            float ca = fastCos( ax );
            float sa = fastSin( ax );
            float cb = fastCos( ay );
            float sb = fastSin( ay );
            float cg = fastCos( az );
            float sg = fastSin( az );

            // r combines the three angle rotations. Row i of m is row i of r scaled by s[i], and
            // the translation row is q multiplied by r.
            float r[3][3] = {
                {ca * cb, sg * sb * ca - cg * sa, cg * sb * ca + sa * sg},
                {sa * cb, cg * ca + sg * sa * sb, cg * sa * sb - sg * ca},
                {-sb, cb * sg, cg * cb}
            };

            for( int i = 0; i != 3; ++i )
            {
                m[i] = mt::vec4f( s[i] * r[i][0], s[i] * r[i][1], s[i] * r[i][2], 0.f );
            }

            m.v3 = mt::vec4f(
                q.x * r[0][0] + q.y * r[1][0] + q.z * r[2][0],
                q.x * r[0][1] + q.y * r[1][1] + q.z * r[2][1],
                q.x * r[0][2] + q.y * r[1][2] + q.z * r[2][2],
                1.f );
        }

        m.v3.x += c.x + p.x;
        m.v3.y += c.y + p.y;
        m.v3.z += c.z + p.z;

        // The sum quickly rejects most matrices before the entries are checked one by one.
        float sum = m.v0.x + m.v1.y + m.v2.z + m.v3.x + m.v3.y + m.v3.z;

        m_identityLocalMatrix = sum > 3.f - s_epsilon && sum < 3.f + s_epsilon
            && s_nearOne( m.v0.x ) && s_nearOne( m.v1.y ) && s_nearOne( m.v2.z )
            && s_nearZero( m.v3.x ) && s_nearZero( m.v3.y ) && s_nearZero( m.v3.z );

        return m_identityLocalMatrix;
    }

    void Transformation3D::updateWorldMatrix() const
    {
        // Cleared first. makeWorldMatrix_ may rebuild the relation's world matrix before this one
        // is composed from it.
        m_invalidateWorldMatrix = false;

        m_identityWorldMatrix = this->makeWorldMatrix_( m_worldMatrix );
    }

    void Transformation3D::changeLocal_()
    {
        // The local flag is set before invalidateWorldMatrix runs, so a hook that reads the world
        // matrix rebuilds it from the new local values.
        m_invalidateLocalMatrix = true;

        this->invalidateWorldMatrix();
    }

    void Transformation3D::setLocalPosition( const mt::vec3f & _position )
    {
        if( mt::equal_v3( m_position, _position ) == true )
        {
            return;
        }

        m_position = _position;

        this->changeLocal_();
    }

    void Transformation3D::setOrigin( const mt::vec3f & _origin )
    {
        if( mt::equal_v3( m_origin, _origin ) == true )
        {
            return;
        }

        m_origin = _origin;

        this->changeLocal_();
    }

    void Transformation3D::setCoordinate( const mt::vec3f & _coordinate )
    {
        if( mt::equal_v3( m_coordinate, _coordinate ) == true )
        {
            return;
        }

        m_coordinate = _coordinate;

        this->changeLocal_();
    }

    void Transformation3D::setScale( const mt::vec3f & _scale )
    {
        // Writes the unit values first so the comparison sees real fields. Setting (1,1,1) on a
        // fresh object therefore writes them, finds them equal and invalidates nothing.
        this->makeScaleOrientation_();

        if( mt::equal_v3( m_scale, _scale ) == true )
        {
            return;
        }

        m_scale = _scale;

        this->changeLocal_();
    }

    void Transformation3D::setOrientationX( float _angle )
    {
        this->makeScaleOrientation_();

        if( mt::equal_f( m_orientation.x, _angle ) == true )
        {
            return;
        }

        m_orientation.x = _angle;

        this->changeLocal_();
    }

    void Transformation3D::setOrientationY( float _angle )
    {
        this->makeScaleOrientation_();

        if( mt::equal_f( m_orientation.y, _angle ) == true )
        {
            return;
        }

        m_orientation.y = _angle;

        this->changeLocal_();
    }

    void Transformation3D::setOrientationZ( float _angle )
    {
        this->makeScaleOrientation_();

        if( mt::equal_f( m_orientation.z, _angle ) == true )
        {
            return;
        }

        m_orientation.z = _angle;

        this->changeLocal_();
    }

    void Transformation3D::setOrientation( const mt::vec3f & _orientation )
    {
        this->makeScaleOrientation_();

        if( mt::equal_v3( m_orientation, _orientation ) == true )
        {
            return;
        }

        m_orientation = _orientation;

        this->changeLocal_();
    }

    void Transformation3D::translate( const mt::vec3f & _delta )
    {
        this->setLocalPosition( m_position + _delta );
    }

    void Transformation3D::resetTransformation()
    {
        m_position = mt::vec3f( 0.f, 0.f, 0.f );
        m_origin = mt::vec3f( 0.f, 0.f, 0.f );
        m_coordinate = mt::vec3f( 0.f, 0.f, 0.f );

        // While the unit flag holds, the fields are unset and the flag already means unit scale
        // and orientation. The invalidation below runs even if nothing changed.
        if( m_unitScaleOrientation == false )
        {
            m_scale = mt::vec3f( 1.f, 1.f, 1.f );
            m_orientation = mt::vec3f( 0.f, 0.f, 0.f );
        }

        this->changeLocal_();
    }

    void Transformation3D::setTransformation( const mt::vec3f & _position, const mt::vec3f & _origin, const mt::vec3f & _coordinate, const mt::vec3f & _scale, const mt::vec3f & _orientation )
    {
        m_position = _position;
        m_origin = _origin;
        m_coordinate = _coordinate;
        m_scale = _scale;
        m_orientation = _orientation;
        // Writes every field without comparing, so it always invalidates.
        m_unitScaleOrientation = false;

        this->changeLocal_();
    }

    void Transformation3D::getTransformation( mt::vec3f & _position, mt::vec3f & _origin, mt::vec3f & _coordinate, mt::vec3f & _scale, mt::vec3f & _orientation ) const
    {
        _position = m_position;
        _origin = m_origin;
        _coordinate = m_coordinate;
        _scale = this->scale_();
        _orientation = this->orientation_();
    }

    void Transformation3D::lookAt( const mt::vec3f & _eye, const mt::vec3f & _target, const mt::vec3f & _up )
    {
        // d points forward, s is up crossed with d (normalized), and u is d crossed with s. D is
        // u's first component over its length.
        mt::vec3f d = _target - _eye;
        float dl = std::sqrt( d.x * d.x + d.y * d.y + d.z * d.z );

        mt::vec3f s( _up.y * d.z - _up.z * d.y, _up.z * d.x - _up.x * d.z, _up.x * d.y - _up.y * d.x );
        float sl = std::sqrt( s.x * s.x + s.y * s.y + s.z * s.z );
        s = mt::vec3f( s.x / sl, s.y / sl, s.z / sl );

        mt::vec3f u( d.y * s.z - d.z * s.y, d.z * s.x - d.x * s.z, d.x * s.y - d.y * s.x );
        float A = std::sqrt( u.x * u.x + u.y * u.y + u.z * u.z );
        float D = u.x / A;

        mt::vec3f orientation;

        // D at plus or minus 1 is the degenerate case where the general formula would divide by N
        // near zero, so the third angle is fixed at plus or minus s_halfPi.
        if( std::fabs( D ) > 1.f - s_epsilon && std::fabs( D ) < 1.f + s_epsilon )
        {
            if( D > -1.f - s_epsilon && D < -1.f + s_epsilon )
            {
                orientation = mt::vec3f( 0.f, std::atan2( d.y / dl, d.z / dl ), s_halfPi );
            }
            else
            {
                orientation = mt::vec3f( 0.f, std::atan2( -d.y / dl, -d.z / dl ), -s_halfPi );
            }
        }
        else
        {
            float K = std::asin( D );
            // The sine of (s_halfPi - K) is the cosine of K.
            float N = fastSin( s_halfPi - K );

            float ax = std::atan2( s.x / N, (d.x / dl) / N );
            float az = std::atan2( (u.y / A) / N, (u.z / A) / N );

            orientation = mt::vec3f( ax, -K, az );
        }

        // Only the position and orientation change, each invalidating only if it differs. The
        // scale is written only as the unit default.
        if( mt::equal_v3( m_position, _eye ) == false )
        {
            m_position = _eye;

            this->changeLocal_();
        }

        this->makeScaleOrientation_();

        if( mt::equal_v3( m_orientation, orientation ) == false )
        {
            m_orientation = orientation;

            this->changeLocal_();
        }
    }

    void Transformation3D::setWorldPosition( const mt::vec3f & _world )
    {
        const mt::mat4f & world = this->getWorldMatrix();

        mt::vec3f translation( world.v3.x, world.v3.y, world.v3.z );
        // Adds the gap between _world and the current world translation to the local position.
        // This lands exactly on _world when no relation scales or rotates the position.
        mt::vec3f position = m_position + (_world - translation);

        this->setLocalPosition( position );
    }

    void Transformation3D::setRelationTransformation( Transformation3D * _relation )
    {
        // Leaves the old relation before joining the new one. A relation that is passed again is
        // left and rejoined, which moves this one to the end of the join order.
        if( m_relation != nullptr )
        {
            m_relation->m_related.erase( this );
        }

        m_relation = nullptr;

        // Joined first: a relation is set only once its array holds this one, also when making
        // room fails.
        if( _relation != nullptr )
        {
            _relation->m_related.push_back( this );

            m_relation = _relation;
        }

        // Invalidates in every case, including a null or unchanged relation.
        this->invalidateWorldMatrix();
    }

    void Transformation3D::invalidateRelated_()
    {
        // invalidateWorldMatrix written out: most of the related ones have none related to them.
        m_related.each( []( Transformation3D * _child )
        {
            _child->m_invalidateWorldMatrix = true;
            _child->m_invalidateWorldDependent = true;
            _child->m_invalidateWorldBox = true;

            if( _child->m_related.empty() == false )
            {
                _child->invalidateRelated_();
            }

            if( _child->m_invalidateWorldHook == true )
            {
                _child->_invalidateWorldMatrix();
            }
        } );
    }

    void Transformation3D::invalidateWorldMatrix()
    {
        // Flags first, then the related ones, then the hook, so that every world matrix the hook
        // might read is already marked invalid.
        m_invalidateWorldMatrix = true;
        m_invalidateWorldDependent = true;
        m_invalidateWorldBox = true;

        if( m_related.empty() == false )
        {
            this->invalidateRelated_();
        }

        if( m_invalidateWorldHook == true )
        {
            this->_invalidateWorldMatrix();
        }
    }
}
