/*
 * Keeps one dataflow per data type name and turns an input stream into data through the dataflow
 * registered for the type asked for; the caller casts the answered DataInterfacePtr to the
 * interface that type implies.
 */
#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Data/DataflowInterface.h"
#include "Interface/File/InputStreamInterface.h"
#include "Interface/File/OutputStreamInterface.h"

#include "Foundation/tessel/const_string.h"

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
        /* Register a dataflow before any lookup of its _type; unregisterDataflow removes it again. */
        virtual void registerDataflow( const tessel::const_string & _type, const DataflowInterfacePtr & _dataflow ) = 0;
        virtual void unregisterDataflow( const tessel::const_string & _type ) = 0;

    public:
        virtual DataflowInterfacePtr getDataflow( const tessel::const_string & _type ) const = 0;

    public:
        virtual DataInterfacePtr dataflow( const tessel::const_string & _type, const InputStreamInterfacePtr & _stream ) = 0;
    };
}

SERVICE_EXTERN( DataService, Tavik::DataServiceInterface )
