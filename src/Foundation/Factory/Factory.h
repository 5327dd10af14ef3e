#pragma once

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/Factory/FactoryListenerInterface.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    // Makes and unmakes objects of one kind. Every live object holds one reference on its
    // factory, so a factory lives until its last object is gone, even after its owner let go.
    class Factory
        : public FactorablePtr
    {
    public:
        Factory() noexcept;
        ~Factory() override;

    public:
        // Never returns null; running out of memory throws.
        Factorable * createObject();
        void destroyObject( Factorable * _object );

        // Ends the _count objects at _objects, all made here, in turn, as destroy() on each
        // would. Ending many at once is left to the kinds that know their objects' type.
        virtual void destroyObjects( Factorable * const * _objects, std::uint32_t _count );

        void setListener( const FactoryListenerInterfacePtr & _listener );

        std::uint32_t countObject() const noexcept
        {
            return m_count;
        }

    protected:
        virtual Factorable * _createObject() = 0;
        virtual void _destroyObject( Factorable * _object ) = 0;

    protected:
        FactoryListenerInterfacePtr m_listener;
        std::uint32_t m_count;
    };

    typedef tessel::intrusive_ptr<Factory> FactoryPtr;
}
