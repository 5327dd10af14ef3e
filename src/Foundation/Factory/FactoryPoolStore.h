#pragma once

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"

#include <cstdint>

namespace Tavik
{
    // The member through which an owner holds one pool. The pool outlives the store for as long
    // as any object of it is alive.
    template<class T, std::uint32_t N>
    class FactoryPoolStore
    {
    public:
        typedef FactorableUnique<FactoryPool<T, N>> pool_type;

    public:
        FactoryPoolStore()
            : m_factory( new pool_type() )
        {
        }

        ~FactoryPoolStore()
        {
            this->release();
        }

        FactoryPoolStore( const FactoryPoolStore & ) = delete;
        FactoryPoolStore & operator = ( const FactoryPoolStore & ) = delete;

    public:
        // Never returns null.
        T * createObject()
        {
            Factorable * object = m_factory->createObject();

            return static_cast<T *>(object);
        }

        std::uint32_t countObject() const noexcept
        {
            return m_factory->countObject();
        }

        void setListener( const FactoryListenerInterfacePtr & _listener )
        {
            m_factory->setListener( _listener );
        }

        const FactoryPtr & getFactory() const noexcept
        {
            return m_factory;
        }

        // Drops the store's reference; the pool goes now, or with its last object.
        void release()
        {
            m_factory.reset();
        }

    protected:
        FactoryPtr m_factory;
    };
}
