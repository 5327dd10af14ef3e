#pragma once

#include "Foundation/Math/mat4f.h"
#include "Foundation/Math/vec3f.h"
#include "Foundation/tessel/allocator.h"

#include <cstdint>

namespace Tavik
{
    // Local transform and the lazily computed local and world matrices (row vectors, the
    // translation in the fourth row). A transformation related to another takes that one's world
    // matrix as its base.
    class Transformation3D
    {
    public:
        Transformation3D() noexcept
            : m_relationIndex( 0 )
            , m_position( 0.f, 0.f, 0.f )
            , m_origin( 0.f, 0.f, 0.f )
            , m_coordinate( 0.f, 0.f, 0.f )
            , m_scale( mt::uninitialized )
            , m_orientation( mt::uninitialized )
            , m_worldMatrix( mt::uninitialized )
            , m_localMatrix( mt::uninitialized )
            , m_identityLocalMatrix( true )
            , m_identityWorldMatrix( true )
            , m_invalidateLocalMatrix( true )
            , m_invalidateWorldMatrix( true )
            , m_translationLocalMatrix( true )
            , m_unitScaleOrientation( true )
            , m_flagsRest( 0 )
            , m_invalidateWorldDependent( true )
            , m_invalidateWorldBox( true )
            , m_invalidateWorldHook( true )
            , m_relation( nullptr )
        {
            // The matrices are made on first use: both start invalid, and every reader goes
            // through the update that builds them, so a new object writes neither. The scale and
            // orientation are too: until one is set they are the unit ones, which the local
            // matrix takes without reading them.
        }

        virtual ~Transformation3D()
        {
            if( m_relation != nullptr || m_related.empty() == false )
            {
                this->dropRelations_();
            }
        }

    protected:
        virtual void _invalidateWorldMatrix();

    public:
        virtual bool updateLocalMatrix() const;
        virtual void updateWorldMatrix() const;

    public:
        void setLocalPosition( const mt::vec3f & _position );
        const mt::vec3f & getLocalPosition() const
        {
            return m_position;
        }

        void setOrigin( const mt::vec3f & _origin );
        const mt::vec3f & getOrigin() const
        {
            return m_origin;
        }

        void setCoordinate( const mt::vec3f & _coordinate );
        const mt::vec3f & getCoordinate() const
        {
            return m_coordinate;
        }

        void setScale( const mt::vec3f & _scale );
        const mt::vec3f & getScale() const
        {
            this->makeScaleOrientation_();

            return m_scale;
        }

        void setOrientationX( float _angle );
        void setOrientationY( float _angle );
        void setOrientationZ( float _angle );
        float getOrientationX() const
        {
            this->makeScaleOrientation_();

            return m_orientation.x;
        }

        float getOrientationY() const
        {
            this->makeScaleOrientation_();

            return m_orientation.y;
        }

        float getOrientationZ() const
        {
            this->makeScaleOrientation_();

            return m_orientation.z;
        }

        void setOrientation( const mt::vec3f & _orientation );
        const mt::vec3f & getOrientation() const
        {
            this->makeScaleOrientation_();

            return m_orientation;
        }

        void setAngle( float _angle )
        {
            this->setOrientationX( _angle );
        }

        float getAngle() const
        {
            return this->getOrientationX();
        }

        void translate( const mt::vec3f & _delta );

        void resetTransformation();
        void setTransformation( const mt::vec3f & _position, const mt::vec3f & _origin, const mt::vec3f & _coordinate, const mt::vec3f & _scale, const mt::vec3f & _orientation );
        void getTransformation( mt::vec3f & _position, mt::vec3f & _origin, mt::vec3f & _coordinate, mt::vec3f & _scale, mt::vec3f & _orientation ) const;

        void lookAt( const mt::vec3f & _eye, const mt::vec3f & _target, const mt::vec3f & _up );

        // Moves the local position so that the world translation becomes _world.
        void setWorldPosition( const mt::vec3f & _world );

    public:
        void setRelationTransformation( Transformation3D * _relation );
        Transformation3D * getRelationTransformation() const
        {
            return m_relation;
        }

        void invalidateWorldMatrix();

        bool isInvalidateWorldMatrix() const
        {
            return m_invalidateWorldMatrix;
        }

        bool isIdentityLocalMatrix() const
        {
            return m_identityLocalMatrix;
        }

        bool isIdentityWorldMatrix() const
        {
            return m_identityWorldMatrix;
        }

        const mt::mat4f & getLocalMatrix() const
        {
            if( m_invalidateLocalMatrix == true )
            {
                this->updateLocalMatrix();
            }

            return m_localMatrix;
        }

        const mt::mat4f & getWorldMatrix() const
        {
            if( m_invalidateWorldMatrix == true )
            {
                this->updateWorldMatrix();
            }

            return m_worldMatrix;
        }

    public:
        // The fast approximations the matrices are built with (error below about 0.0011).
        static float fastSin( float _x );
        static float fastCos( float _x );

    protected:
        void changeLocal_();

        // Writes the unit scale and orientation into their fields the first time either is read
        // or set, so that a reader holds the same object before and after a later change.
        void makeScaleOrientation_() const
        {
            if( m_unitScaleOrientation == true )
            {
                this->writeUnitScaleOrientation_();
            }
        }

        // The world matrix as updateWorldMatrix makes it, into _world, leaving the one kept here
        // (and its flags) alone: for a node type that needs only what it makes from it, and
        // whose world matrix is made no other way. Returns whether it is the identity. Inline:
        // such a node type makes it once a move, and keeps it in registers.
        inline bool makeWorldMatrix_( mt::mat4f & _world ) const;

        // Leaves the parent's relation, and lets go of those related to this one.
        void dropRelations_();

        // Joins _relation (not null) as setRelationTransformation does, for a caller that
        // invalidates the world matrix itself once its own steps after the join are done. One
        // whose world matrix, what is made from it and its box are all still marked invalid,
        // with none related to it, is not marked again here: that would change nothing but call
        // the hook a second time, and the caller's invalidation calls it.
        void joinRelation_( Transformation3D * _relation )
        {
            if( m_relation != nullptr )
            {
                m_relation->m_related.erase( this );
                m_relation = nullptr;
            }

            _relation->m_related.push_back( this );
            m_relation = _relation;

            if( m_invalidateWorldMatrix == true && m_invalidateWorldDependent == true && m_invalidateWorldBox == true && m_related.empty() == true )
            {
                return;
            }

            this->invalidateWorldMatrix();
        }

        // Leaves the parent's relation without invalidating anything: for an object on its way
        // out, whose matrices nobody reads again, leaving a relation on its way out too (the
        // relation's array closes no holes for it).
        void leaveRelation_()
        {
            if( m_relation != nullptr )
            {
                m_relation->m_related.leave( this );
                m_relation = nullptr;
            }
        }

    private:
        // Tells the related ones, and those related to them, that their world matrices changed.
        void invalidateRelated_();

        void writeUnitScaleOrientation_() const;

        // The scale and orientation without writing them.
        mt::vec3f scale_() const;
        mt::vec3f orientation_() const;

        // Those related to this one, in the order they joined, as an array: a move reaches them
        // without following a chain of links from one to the next. A leaving one leaves a hole
        // while a walk runs (the walk goes past it) and the holes are closed when none does;
        // ones joining during a walk are visited by it. The first two are kept in place, in the
        // room a heap array's bounds would take: most parents hold that few, and joining and
        // leaving them then touches no line of the allocator's.
        class RelatedArray
        {
        public:
            RelatedArray() noexcept
                : m_count( 0 )
                , m_walks( 0 )
                , m_size( 0 )
                , m_capacity( s_inlineCapacity )
            {
            }

            ~RelatedArray()
            {
                if( m_capacity != s_inlineCapacity )
                {
                    this->release_();
                }
            }

            RelatedArray( const RelatedArray & ) = delete;
            RelatedArray & operator = ( const RelatedArray & ) = delete;

        public:
            bool empty() const noexcept
            {
                return m_count == 0;
            }

            // Inline: most joins find room, and only growing is worth a call.
            void push_back( Transformation3D * _element )
            {
                if( m_size == m_capacity )
                {
                    this->grow_();
                }

                _element->m_relationIndex = m_size;
                this->data_()[m_size] = _element;

                ++m_size;
                ++m_count;
            }

            void erase( Transformation3D * _element ) noexcept;

            // Leaves a hole and closes none: for one leaving a relation that is on its way out
            // too, whose array is let go of soon anyway. Once none is left the array is empty
            // again; holes that stay beside others are closed by the next erase or walk.
            void leave( Transformation3D * _element ) noexcept
            {
                this->data_()[_element->m_relationIndex] = nullptr;

                if( --m_count == 0 && m_walks == 0 )
                {
                    m_size = 0;
                }
            }

            // The slots in join order, holes (null) among them, _size of them: for a walk that
            // asks for the related ones' lines ahead. Joining may move them.
            Transformation3D * const * slots( std::uint32_t & _size ) const noexcept
            {
                _size = m_size;

                return const_cast<RelatedArray *>(this)->data_();
            }

            // _f sees each element in order, also those that join meanwhile; none that left.
            // _f may make elements join or leave.
            template<class F>
            void each( F _f );

        private:
            Transformation3D ** data_() noexcept
            {
                return m_capacity == s_inlineCapacity ? m_inline : m_heap;
            }

            void grow_();
            void release_() noexcept;
            void compact_() noexcept;

        private:
            static constexpr std::uint32_t s_inlineCapacity = 2;

            // First, beside the relation: a move reads only the count of one with none related.
            std::uint32_t m_count;
            std::uint32_t m_walks;
            // Slots in use, holes among them.
            std::uint32_t m_size;
            std::uint32_t m_capacity;

            union
            {
                Transformation3D * m_inline[s_inlineCapacity];
                Transformation3D ** m_heap;
            };
        };

    protected:
        // What a frame reads comes last, in one line: the local matrix's translation row (all a
        // translation-only matrix adds), the flags, the relation and the count of related ones,
        // the only line a move of a parent writes. The node puts it on a cache line, right
        // before a node type's own data (the node's layout table). Before it lies what only a
        // change of the local transform reads, then the world matrix.

        // The place in the relation's related array.
        std::uint32_t m_relationIndex;

        mt::vec3f m_position;
        mt::vec3f m_origin;
        mt::vec3f m_coordinate;
        // Unset while m_unitScaleOrientation holds, so that making a node leaves their line,
        // shared with the world matrix's first rows, alone.
        mutable mt::vec3f m_scale;
        mutable mt::vec3f m_orientation;

        mutable mt::mat4f m_worldMatrix;
        mutable mt::mat4f m_localMatrix;

        mutable bool m_identityLocalMatrix;
        mutable bool m_identityWorldMatrix;
        mutable bool m_invalidateLocalMatrix;
        mutable bool m_invalidateWorldMatrix;
        // The local matrix only translates: its first three rows are those of the identity.
        mutable bool m_translationLocalMatrix : 1;
        // The scale is (1, 1, 1) and the orientation (0, 0, 0), whatever their fields hold: set
        // by making, cleared once they are written. A bit beside the one above,
        // as the flags fill the room before the relation.
        mutable bool m_unitScaleOrientation : 1;
        // The rest of their byte, given a value with them: making an object then stores the
        // flags whole instead of reading them first.
        unsigned char m_flagsRest : 6;
        // Set with m_invalidateWorldMatrix, but cleared only by the node type that keeps
        // something made from the world matrix (a shape's world vertices) once it has made it
        // again: here, in the line a move writes anyway, rather than in the node type's own
        // data, so a move of a parent leaves that data's lines alone.
        mutable bool m_invalidateWorldDependent;
        // Set with m_invalidateWorldMatrix, cleared by the node when it makes its bounding box
        // again: a move of a parent marks the box here too, not in the box's own line.
        mutable bool m_invalidateWorldBox;
        // Whether _invalidateWorldMatrix is called on a move: a node type whose hook does
        // nothing clears it (and keeps the hook final), so a move makes no call per related one.
        bool m_invalidateWorldHook;

        Transformation3D * m_relation;
        RelatedArray m_related;
    };

    inline bool Transformation3D::makeWorldMatrix_( mt::mat4f & _world ) const
    {
        if( m_invalidateLocalMatrix == true )
        {
            this->updateLocalMatrix();
        }

        if( m_relation != nullptr )
        {
            if( m_relation->m_invalidateWorldMatrix == true )
            {
                m_relation->updateWorldMatrix();
            }

            if( m_relation->m_identityWorldMatrix == false )
            {
                if( m_identityLocalMatrix == true )
                {
                    _world = m_relation->m_worldMatrix;
                }
                else if( m_translationLocalMatrix == true )
                {
                    mt::mul_translation_m4( _world, m_localMatrix.v3, m_relation->m_worldMatrix );
                }
                else
                {
                    mt::mul_m4_m4( _world, m_localMatrix, m_relation->m_worldMatrix );
                }

                return false;
            }
        }

        _world = m_localMatrix;

        return m_identityLocalMatrix;
    }
}
