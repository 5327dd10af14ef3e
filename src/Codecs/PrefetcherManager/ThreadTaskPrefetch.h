#pragma once

#include "Foundation/Thread/ThreadTask.h"

#include "Interface/FileGroupInterface.h"
#include "Interface/InputStreamInterface.h"
#include "Interface/ServiceProviderInterface.h"

#include "Foundation/ConstString.h"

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
        void initialize( ServiceProviderInterface * _serviceProvider, const ConstString & _fileGroup, const ConstString & _filePath, const ConstString & _type );

    public:
        const ConstString & getFileGroup() const { return m_fileGroup; }
        const ConstString & getFilePath() const { return m_filePath; }
        const ConstString & getType() const { return m_type; }

    protected:
        // The group and an unopened stream of it; false after logging one of the two messages.
        bool makeStream_( const char * _groupMessage, const char * _streamMessage );

        // On the worker: opens the stream on the whole file.
        bool openStream_();

        void releaseStream_();

    protected:
        ServiceProviderInterface * m_serviceProvider;

        ConstString m_fileGroup;
        ConstString m_filePath;
        ConstString m_type;

        FileGroupInterfacePtr m_group;
        InputStreamInterfacePtr m_stream;
    };
}
