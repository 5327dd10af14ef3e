/*
 * Prefetch task that loads a file into a data object made by the dataflow named by the task's
 * type. _onRun resolves the group, an unopened stream, the dataflow and an empty data object.
 * _onMain opens the stream and has the dataflow load the object from it. _onComplete releases the
 * stream and the dataflow, and keeps the object only on success, where getData hands it out.
 */
#include "Codecs/PrefetcherManager/ThreadTaskPrefetchDataflow.h"

#include "Interface/Data/DataServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

namespace Tavik
{
    ThreadTaskPrefetchDataflow::ThreadTaskPrefetchDataflow()
    {
    }

    ThreadTaskPrefetchDataflow::~ThreadTaskPrefetchDataflow()
    {
    }

    DataInterfacePtr ThreadTaskPrefetchDataflow::getData() const
    {
        // Before completion the object may be half-loaded, so only a finished, successful task
        // exposes it.
        if( this->isComplete() == false || this->isSuccessful() == false )
        {
            return nullptr;
        }

        return m_target;
    }

    bool ThreadTaskPrefetchDataflow::_onRun()
    {
        if( this->makeStream_( "ThreadTaskPrefetchDataflow::_onRun can't get group '%s'", "ThreadTaskPrefetchDataflow::_onRun can't create input file '%s'" ) == false )
        {
            return false;
        }

        DataServiceInterface * dataService = Helper::getService<DataServiceInterface>( m_serviceProvider );

        DataflowInterfacePtr dataflow = dataService != nullptr ? dataService->getDataflow( m_type ) : nullptr;

        if( dataflow == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ThreadTaskPrefetchDataflow::_onRun: '%s':'%s' invalide get dataflow '%s'"
                , m_fileGroup.c_str()
                , m_filePath.c_str()
                , m_type.c_str()
                );

            // makeStream_ succeeded, so the group and stream it took are let go before failing.
            this->releaseStream_();

            return false;
        }

        DataInterfacePtr data = dataflow->create();

        if( data == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("ThreadTaskPrefetchDataflow::_onRun: '%s':'%s' dataflow invalid create data '%s'"
                , m_fileGroup.c_str()
                , m_filePath.c_str()
                , m_type.c_str()
                );

            this->releaseStream_();

            return false;
        }

        // Stored only when both exist, so _onMain uses them without further checks.
        m_worker = dataflow;
        m_target = data;

        return true;
    }

    bool ThreadTaskPrefetchDataflow::_onMain()
    {
        if( this->openStream_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("ThreadTaskPrefetchDataflow::_onMain: invalide open file '%s':'%s'"
                , m_fileGroup.c_str()
                , m_filePath.c_str()
                );

            return false;
        }

        // Whether the dataflow loaded the object from the stream is the task's success.
        return m_worker->load( m_target, m_stream );
    }

    void ThreadTaskPrefetchDataflow::_onComplete( bool _successful )
    {
        this->releaseStream_();

        // The dataflow is needed only for loading; the data object outlives it.
        m_worker = nullptr;

        // A half-loaded data object is no result.
        if( _successful == false )
        {
            m_target = nullptr;
        }
    }
}
