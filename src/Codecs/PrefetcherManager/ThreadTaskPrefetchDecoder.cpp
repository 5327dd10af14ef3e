/*
 * Shared body of prefetch tasks that read a whole file into memory and let a decoder parse it
 * there. _onRun picks up the group and stream, asks the codec service for a decoder of the task's
 * type, which the subclass hook isDecoderKind_ must accept, and makes an empty memory input.
 * _onMain opens the stream, copies all of it into that memory and calls prepareData on it.
 * _onComplete drops the stream and the task's hold on the memory, and keeps the decoder only on
 * success.
 */
#include "Codecs/PrefetcherManager/ThreadTaskPrefetchDecoder.h"

#include "Interface/File/CacheServiceInterface.h"
#include "Interface/Codec/CodecServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <string>

namespace Tavik
{
    ThreadTaskPrefetchDecoder::ThreadTaskPrefetchDecoder()
    {
    }

    ThreadTaskPrefetchDecoder::~ThreadTaskPrefetchDecoder()
    {
    }

    bool ThreadTaskPrefetchDecoder::_onRun()
    {
        if( this->makeStream_( "FileEngine::openInputFile can't get group '%s'", "FileEngine::openInputFile can't create input file '%s'" ) == false )
        {
            return false;
        }

        CodecServiceInterface * codecService = Helper::getService<CodecServiceInterface>( m_serviceProvider );

        DecoderInterfacePtr decoder = codecService != nullptr ? codecService->createDecoder( m_type ) : nullptr;

        if( decoder == nullptr || this->isDecoderKind_( decoder ) == false )
        {
            // The format string is built at run time from the subclass's getMessageName_, so each
            // subclass's messages carry its own name.
            std::string message = std::string( this->getMessageName_() ) + "::_onRun: invalide create codec %s";

            LOGGER_ERROR( m_serviceProvider )(message.c_str()
                , m_type.c_str()
                );

            this->releaseStream_();

            return false;
        }

        CacheServiceInterface * cacheService = Helper::getService<CacheServiceInterface>( m_serviceProvider );

        // The memory is only created here; it is filled on the worker in _onMain.
        MemoryInputPtr target = cacheService != nullptr ? cacheService->createMemoryInput() : nullptr;

        if( target == nullptr )
        {
            this->releaseStream_();

            return false;
        }

        m_worker = decoder;
        m_target = target;

        return true;
    }

    bool ThreadTaskPrefetchDecoder::_onMain()
    {
        const std::string name = this->getMessageName_();

        if( this->openStream_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )((name + "::_onRun: invalide open file '%s':'%s'").c_str()
                , m_fileGroup.c_str()
                , m_filePath.c_str()
                );

            return false;
        }

        std::uint32_t size = m_stream->size();

        // The buffer takes the full stream size: a file of 1000 bytes gets 1000 bytes of memory,
        // all of which the read below must fill.
        void * memory = m_target->newMemory( size );

        if( memory == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )((name + "::_onMain: '%s' invalid alloc memory '%d'").c_str()
                , m_filePath.c_str()
                , size
                );

            return false;
        }

        std::uint32_t count = m_stream->read( memory, size );

        // A short read leaves the tail of the buffer unfilled, so anything short of the whole file
        // fails the task.
        if( count != size )
        {
            LOGGER_ERROR( m_serviceProvider )((name + "::_onMain: '%s' invalid read stream '%d'").c_str()
                , m_filePath.c_str()
                , size
                );

            return false;
        }

        if( m_worker->prepareData( m_target ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )((name + "::_onMain: decoder for file '%s' was not initialize").c_str()
                , m_filePath.c_str()
                );

            return false;
        }

        return true;
    }

    void ThreadTaskPrefetchDecoder::_onComplete( bool _successful )
    {
        this->releaseStream_();

        // The task keeps no reference of its own to the memory after completion, whatever the
        // outcome.
        m_target = nullptr;

        // A failed decoder is no result: it may hold a half-read header.
        if( _successful == false )
        {
            m_worker = nullptr;
        }
    }
}
