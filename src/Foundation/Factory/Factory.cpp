#include "Foundation/Factory/Factory.h"

namespace Tavik
{
    Factory::Factory() noexcept
        : m_count( 0 )
    {
    }

    Factory::~Factory()
    {
    }

    Factorable * Factory::createObject()
    {
        return this->createWith_( [this]()
        {
            return this->_createObject();
        } );
    }

    void Factory::destroyObject( Factorable * _object )
    {
        if( m_listener != nullptr )
        {
            m_listener->onFactoryDestroyObject( _object );
        }

        this->_destroyObject( _object );

        --m_count;

        // Nothing may touch the factory after its own destroy(): it may have deleted itself.
        if( --m_reference == 0 )
        {
            this->destroy();
        }
    }

    void Factory::destroyObjects( Factorable * const * _objects, std::uint32_t _count )
    {
        // The last one may end the factory: nothing of it is read after.
        for( std::uint32_t index = 0; index != _count; ++index )
        {
            _objects[index]->destroy();
        }
    }

    void Factory::setListener( const FactoryListenerInterfacePtr & _listener )
    {
        m_listener = _listener;
    }
}
