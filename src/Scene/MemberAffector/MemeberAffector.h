#pragma once

#include "Scene/Affector/Affector.h"
#include "Scene/ValueInterpolator/ValueOperations.h"

namespace Tavik
{
    // An affector that feeds each value it makes into a setter _method of a target _object.
    // `MemeberAffector` is the class's given name, misspelling and all, and stays so; the folder
    // and the family (MemberAffectorInterpolate, ...) are spelt MemberAffector.
    template<class C, class M>
    class MemeberAffector
        : public Affector
    {
    public:
        typedef C object_type;
        typedef M method_type;

    public:
        MemeberAffector()
            : m_object( nullptr )
            , m_method( nullptr )
        {
        }

    public:
        void setAffectorMember( C * _object, M _method )
        {
            m_object = _object;
            m_method = _method;
        }

        C * getObject() const
        {
            return m_object;
        }

    public:
        void complete() override
        {
            this->end_( true );
        }

    protected:
        // One step of the embedded interpolator or accumulator _values, fed to the setter.
        template<class T, class V>
        bool affect_( V & _values, float _timing )
        {
            T value = ValueOperations::zero<T>();

            bool done = _values.update( _timing, &value );

            (m_object->*m_method)( value );

            return done;
        }

        template<class V>
        void stop_( V & _values )
        {
            _values.stop();

            this->end_( false );
        }

    protected:
        C * m_object;
        M m_method;
    };
}
