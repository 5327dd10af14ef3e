#pragma once

#include "Kernel/Thread/ThreadTask.h"

#include "Interface/File/FileGroupInterface.h"
#include "Interface/File/InputStreamInterface.h"
#include "Interface/Kernel/ServiceProviderInterface.h"

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // What every prefetch task shares: the file it reads and the group and stream it reads
    // through, held from the run step until completion.
    class ThreadTaskPrefetch
        : public ThreadTask
    {
    public:
        ThreadTaskPrefetch();
        ~ThreadTaskPrefetch() override;

    public:
        void initialize( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _type );

    public:
        const tessel::const_string & getFileGroup() const { return m_fileGroup; }
        const tessel::const_string & getFilePath() const { return m_filePath; }
        const tessel::const_string & getType() const { return m_type; }

    protected:
        // The group and an unopened stream of it; false after logging one of the two messages.
        bool makeStream_( const char * _groupMessage, const char * _streamMessage );

        // On the worker: opens the stream on the whole file.
        bool openStream_();

        void releaseStream_();

    protected:
        ServiceProviderInterface * m_serviceProvider;

        tessel::const_string m_fileGroup;
        tessel::const_string m_filePath;
        tessel::const_string m_type;

        FileGroupInterfacePtr m_group;
        InputStreamInterfacePtr m_stream;
    };
}
