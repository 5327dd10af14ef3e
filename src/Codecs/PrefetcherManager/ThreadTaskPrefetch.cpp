#include "Codecs/PrefetcherManager/ThreadTaskPrefetch.h"

#include "Interface/File/FileServiceInterface.h"

#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceHelper.h"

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
        m_fileGroup = _fileGroup;
        m_filePath = _filePath;
        m_type = _type;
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
