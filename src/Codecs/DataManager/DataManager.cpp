/*
 * Keeps one dataflow per type name in a keyed_vector and uses it to build data from streams.
 * dataflow looks the type up, asks that dataflow to create an empty data object, then asks it to
 * load the object from the stream. A missing type, a null object or a failed load each logs an
 * error and returns null, so any object returned has loaded. getDataflow gives the registered
 * object itself. initialize and finalize do nothing.
 */
#include "Codecs/DataManager/DataManager.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"

SERVICE_FACTORY( DataService, Tavik::DataServiceInterface, Tavik::DataManager )

namespace Tavik
{
    DataManager::DataManager()
    {
    }

    DataManager::~DataManager()
    {
    }

    bool DataManager::initialize()
    {
        return true;
    }

    void DataManager::finalize()
    {
    }

    void DataManager::registerDataflow( const tessel::const_string & _type, const DataflowInterfacePtr & _dataflow )
    {
        m_dataflows.insert( _type, _dataflow );
    }

    void DataManager::unregisterDataflow( const tessel::const_string & _type )
    {
        m_dataflows.erase( _type );
    }

    DataflowInterfacePtr DataManager::getDataflow( const tessel::const_string & _type ) const
    {
        // A pointer into the map, null when the type is absent; the smart pointer is copied out on
        // return.
        const DataflowInterfacePtr * dataflow = m_dataflows.find( _type );

        if( dataflow == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DataManager::getDataflow '%s' don't register"
                , _type.c_str()
                );

            return nullptr;
        }

        return *dataflow;
    }

    DataInterfacePtr DataManager::dataflow( const tessel::const_string & _type, const InputStreamInterfacePtr & _stream )
    {
        const DataflowInterfacePtr * dataflow = m_dataflows.find( _type );

        if( dataflow == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DataManager::dataflow '%s' don't register"
                , _type.c_str()
                );

            return nullptr;
        }

        // The same dataflow both creates and loads, so an object is always filled by the flow that
        // made it.
        DataInterfacePtr data = (*dataflow)->create();

        if( data == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("DataManager::dataflow '%s' invalid create data"
                , _type.c_str()
                );

            return nullptr;
        }

        // A failed load returns null, not the partly loaded object.
        if( (*dataflow)->load( data, _stream ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("DataManager::dataflow '%s' invalid load data"
                , _type.c_str()
                );

            return nullptr;
        }

        return data;
    }
}
