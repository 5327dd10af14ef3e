#pragma once

#include "Codecs/PrefetcherManager/ThreadTaskPrefetch.h"

#include "Interface/Data/DataflowInterface.h"
#include "Interface/Data/DataInterface.h"

namespace Tavik
{
    // Loads a file into a data object of a dataflow on the worker; the data object is the result.
    class ThreadTaskPrefetchDataflow
        : public ThreadTaskPrefetch
    {
    public:
        ThreadTaskPrefetchDataflow();
        ~ThreadTaskPrefetchDataflow() override;

    public:
        // Null until the task completed successfully.
        DataInterfacePtr getData() const;

    protected:
        bool _onRun() override;
        bool _onMain() override;
        void _onComplete( bool _successful ) override;

    protected:
        DataflowInterfacePtr m_worker;
        DataInterfacePtr m_target;
    };
}
