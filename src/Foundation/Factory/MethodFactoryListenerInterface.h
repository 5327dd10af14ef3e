#pragma once

#include "Foundation/Factory/FactoryListenerInterface.h"

namespace Tavik
{
    // Forwards each ended object to a member function of its owner. The owner is held by plain
    // pointer: it must outlive every object of the factory, or clear the listener before it goes.
    template<class C, class M, class T>
    class MethodFactoryListenerInterface
        : public FactoryListenerInterface
    {
    public:
        MethodFactoryListenerInterface( C * _owner, M _method )
            : m_owner( _owner )
            , m_method( _method )
        {
        }

    public:
        // Made with plain new and owned by its holders' count.
        void destroy() override
        {
            delete this;
        }

    public:
        void onFactoryDestroyObject( Factorable * _object ) override
        {
            T * object = static_cast<T *>(_object);

            (m_owner->*m_method)( object );
        }

    protected:
        C * m_owner;
        M m_method;
    };
}
