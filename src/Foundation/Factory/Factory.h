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

        // createObject through _make, which makes the object or throws: kinds that know their
        // objects' type make them with no call between.
        template<class F>
        auto createWith_( F _make ) -> decltype( _make() )
        {
            // The new object's reference on its factory.
            ++m_count;
            ++m_reference;

            decltype( _make() ) object;

            try
            {
                object = _make();
            }
            catch( ... )
            {
                // No object was made: give back what it would have held. The caller still names
                // the factory, so the count is not taken as the factory's end here.
                --m_count;
                --m_reference;

                throw;
            }

            static_cast<Factorable *>(object)->setFactory( this );

            return object;
        }

    protected:
        FactoryListenerInterfacePtr m_listener;
        std::uint32_t m_count;
    };

    typedef tessel::intrusive_ptr<Factory> FactoryPtr;
}
