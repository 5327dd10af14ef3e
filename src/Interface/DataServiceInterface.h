/*
 * Maps ConstString data type names to dataflows and parses an input stream with the dataflow
 * registered for a given type. A dataflow must be registered before its type is asked for, and
 * getDataflow finds it again.
 */
#pragma once

#include "Interface/ServiceInterface.h"
#include "Interface/DataflowInterface.h"
#include "Interface/StreamInterface.h"

#include "Foundation/ConstString.h"

namespace Tavik
{
    class DataServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "DataService" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        virtual void registerDataflow( const ConstString & _type, const DataflowInterfacePtr & _dataflow ) = 0;
        virtual void unregisterDataflow( const ConstString & _type ) = 0;

    public:
        virtual DataflowInterfacePtr getDataflow( const ConstString & _type ) const = 0;

    public:
        /* The answer is the common data base; the caller casts it to the interface its type
           implies. */
        virtual DataInterfacePtr dataflow( const ConstString & _type, const InputStreamInterfacePtr & _stream ) = 0;
    };
}

SERVICE_EXTERN( DataService, Tavik::DataServiceInterface )
