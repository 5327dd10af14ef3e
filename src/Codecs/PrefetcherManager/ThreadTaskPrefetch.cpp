#include "Codecs/PrefetcherManager/ThreadTaskPrefetch.h"

#include "Interface/File/FileServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

namespace Tavik
{
    ThreadTaskPrefetch::ThreadTaskPrefetch()
        : m_serviceProvider( nullptr )
    {
    }

    ThreadTaskPrefetch::~ThreadTaskPrefetch()
    {
    }

    void ThreadTaskPrefetch::initialize( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _type )
    {
        m_serviceProvider = _serviceProvider;

        // The worker reads these names while the main thread compares, copies and releases the
        // prefetcher's keys. Holder counts are plain words, so the task's names are holders of
        // their own, shared with no key: no copy on either thread changes a count of the other.
        m_fileGroup = Helper::stringizeString( _serviceProvider, _fileGroup.c_str(), _fileGroup.size() );
        m_filePath = Helper::stringizeString( _serviceProvider, _filePath.c_str(), _filePath.size() );
        m_type = Helper::stringizeString( _serviceProvider, _type.c_str(), _type.size() );
    }

    bool ThreadTaskPrefetch::makeStream_( const char * _groupMessage, const char * _streamMessage )
    {
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        m_group = fileService != nullptr ? fileService->getFileGroup( m_fileGroup ) : nullptr;

        if( m_group == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )(_groupMessage
                , m_fileGroup.c_str()
                );

            return false;
        }

        m_stream = m_group->createInputFile( m_filePath, false );

        if( m_stream == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )(_streamMessage
                , m_fileGroup.c_str()
                );

            m_group = nullptr;

            return false;
        }

        return true;
    }

    bool ThreadTaskPrefetch::openStream_()
    {
        return m_group->openInputFile( m_filePath, m_stream, 0, 0, false );
    }

    void ThreadTaskPrefetch::releaseStream_()
    {
        m_group = nullptr;
        m_stream = nullptr;
    }
}
