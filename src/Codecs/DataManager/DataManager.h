#pragma once

#include "Interface/Data/DataServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/keyed_vector.h"

namespace Tavik
{
    // Turns a stream into a loaded data object through the dataflow registered for its type.
    class DataManager
        : public ServiceBase<DataServiceInterface>
    {
    public:
        DataManager();
        ~DataManager() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        void registerDataflow( const tessel::const_string & _type, const DataflowInterfacePtr & _dataflow ) override;
        void unregisterDataflow( const tessel::const_string & _type ) override;

    public:
        DataflowInterfacePtr getDataflow( const tessel::const_string & _type ) const override;

    public:
        DataInterfacePtr dataflow( const tessel::const_string & _type, const InputStreamInterfacePtr & _stream ) override;

    protected:
        typedef tessel::keyed_vector<tessel::const_string, DataflowInterfacePtr> TMapDataflow;
        // Finding a const string may merge equal holders, so lookups change the keys.
        mutable TMapDataflow m_dataflows;
    };
}
