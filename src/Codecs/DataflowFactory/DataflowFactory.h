/*
 * Each factory builds dataflows of one type T through a FactorableUnique FactoryDefault, gives
 * every new dataflow the provider held since construction, and returns it only once its initialize
 * has succeeded.
 */
#pragma once

#include "Interface/Data/DataflowFactoryInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Kernel/Log/Logger.h"

namespace Tavik
{
    // Makes, hands the provider to and initialises one dataflow of type T.
    template<class T>
    class DataflowFactory
        : public DataflowFactoryInterface
    {
    public:
        explicit DataflowFactory( ServiceProviderInterface * _serviceProvider )
            : m_serviceProvider( _serviceProvider )
            , m_factory( new FactorableUnique<FactoryDefault<T>>() )
        {
        }

    public:
        DataflowInterfacePtr createDataflow() override
        {
            DataflowInterfacePtr dataflow( static_cast<T *>(m_factory->createObject()) );

            // The provider is set first so that it is already in place when initialize runs.
            dataflow->setServiceProvider( m_serviceProvider );

            // On a failed initialize the new dataflow goes out with the local pointer and the
            // caller receives null.
            if( dataflow->initialize() == false )
            {
                LOGGER_ERROR( m_serviceProvider )("DataflowFactory::createDataflow invalid initalize"
                    );

                return nullptr;
            }

            return dataflow;
        }

    protected:
        ServiceProviderInterface * m_serviceProvider;
        FactoryPtr m_factory;
    };
}
