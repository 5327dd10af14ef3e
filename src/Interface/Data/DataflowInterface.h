#pragma once

#include "Interface/Data/DataInterface.h"
#include "Interface/File/InputStreamInterface.h"
#include "Interface/File/OutputStreamInterface.h"

#include "Foundation/Factory/FactorablePtr.h"
#include "Foundation/tessel/intrusive_ptr.h"

namespace Tavik
{
    class ServiceProviderInterface;

    // A parser of one packed data format. create runs on the main thread; load may run on a
    // worker thread and must not touch shared state without a lock.
    class DataflowInterface
        : public FactorablePtr
    {
    public:
        virtual void setServiceProvider( ServiceProviderInterface * _serviceProvider ) = 0;
        virtual ServiceProviderInterface * getServiceProvider() const = 0;

    public:
        virtual bool initialize() = 0;

    public:
        virtual DataInterfacePtr create() = 0;
        virtual bool load( const DataInterfacePtr & _data, const InputStreamInterfacePtr & _stream ) = 0;
    };

    typedef tessel::intrusive_ptr<DataflowInterface> DataflowInterfacePtr;
}
