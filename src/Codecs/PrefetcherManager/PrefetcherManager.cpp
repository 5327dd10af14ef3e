/*
 * Runs the prefetch service: each prefetch call keys a request by group, path and type, and either
 * raises the use count of a matching entry or builds a task from the pool and queues it on the
 * worker thread. unfetch drops one use and cancels the task at zero, while the get calls hand out
 * results only from tasks that finished successfully. Image, sound and data requests live in three
 * separate maps that share this logic through the templated helpers, and finalize waits on every
 * task before cancelling the queue.
 */
#include "Codecs/PrefetcherManager/PrefetcherManager.h"

#include "Interface/Thread/ThreadServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

SERVICE_FACTORY( PrefetcherService, Tavik::PrefetcherServiceInterface, Tavik::PrefetcherManager )

namespace Tavik
{
    // Orders keys by path, then group, then type, which gives std::map a strict weak order; keys
    // equal in all three share one entry, while the same path in two groups makes two entries.
    bool PrefetcherManager::PrefetchKey::operator < ( const PrefetchKey & _other ) const
    {
        if( filePath < _other.filePath )
        {
            return true;
        }

        if( _other.filePath < filePath )
        {
            return false;
        }

        if( fileGroup < _other.fileGroup )
        {
            return true;
        }

        if( _other.fileGroup < fileGroup )
        {
            return false;
        }

        return type < _other.type;
    }

    PrefetcherManager::PrefetcherManager()
    {
    }

    PrefetcherManager::~PrefetcherManager()
    {
    }

    bool PrefetcherManager::initialize()
    {
        // Without a thread service initialize still succeeds, but m_threadQueue stays null and
        // every prefetch call then returns false.
        ThreadServiceInterface * threadService = Helper::getService<ThreadServiceInterface>( m_serviceProvider );

        if( threadService == nullptr )
        {
            return true;
        }

        tessel::const_string threadName = Helper::stringizeString( m_serviceProvider, "ThreadPrefetcherManager", 23 );

        // Fails silently without worker threads: then the queue is null and nothing prefetches.
        threadService->createThread( threadName, -1 );

        m_threadQueue = threadService->createTaskQueue( threadName, 2, 64 );

        return true;
    }

    void PrefetcherManager::finalize()
    {
        // All three kinds are joined before the queue is cancelled, so each task is waited on
        // while its queue still exists.
        this->join_( m_imageDecoders );
        this->join_( m_soundDecoders );
        this->join_( m_data );

        if( m_threadQueue != nullptr )
        {
            m_threadQueue->cancel();
            m_threadQueue = nullptr;
        }
    }

    template<class T>
    void PrefetcherManager::join_( PrefetchKind<T> & _kind )
    {
        ThreadServiceInterface * threadService = Helper::getService<ThreadServiceInterface>( m_serviceProvider );

        // When there is no thread service, tasks are not waited on, but the map is cleared all the
        // same.
        for( auto & value : _kind.entries )
        {
            if( threadService != nullptr )
            {
                threadService->joinTask( value.second.task );
            }
        }

        _kind.entries.clear();
    }

    template<class T>
    bool PrefetcherManager::prefetch_( PrefetchKind<T> & _kind, const PrefetchKey & _key )
    {
        if( m_threadQueue == nullptr )
        {
            return false;
        }

        // A repeat request for the same key adds a use instead of queuing a second task, so two
        // prefetches then need two unfetches.
        auto found = _kind.entries.find( _key );

        if( found != _kind.entries.end() )
        {
            ++found->second.useCount;

            return true;
        }

        // Tasks come from this kind's pool; the map entry and the queue each hold the task through
        // an intrusive pointer.
        tessel::intrusive_ptr<T> task( _kind.pool.createObject() );

        task->initialize( m_serviceProvider, _key.fileGroup, _key.filePath, _key.type );

        // The entry is stored before addTask, so a get for this key made right away finds it,
        // though still incomplete.
        _kind.entries.emplace( _key, PrefetchEntry<T>{1, task} );

        m_threadQueue->addTask( task );

        return true;
    }

    template<class T>
    void PrefetcherManager::unfetch_( PrefetchKind<T> & _kind, const PrefetchKey & _key )
    {
        auto found = _kind.entries.find( _key );

        if( found == _kind.entries.end() )
        {
            return;
        }

        // For example, after two prefetches the first unfetch leaves a count of 1 and the task
        // keeps running; the second unfetch reaches 0 and falls through.
        if( --found->second.useCount != 0 )
        {
            return;
        }

        // The task is cancelled while the map still holds it, and only then is the entry erased.
        found->second.task->cancel();

        _kind.entries.erase( found );
    }

    template<class T>
    T * PrefetcherManager::findComplete_( const PrefetchKind<T> & _kind, const PrefetchKey & _key )
    {
        auto found = _kind.entries.find( _key );

        if( found == _kind.entries.end() )
        {
            return nullptr;
        }

        T * task = found->second.task.get();

        // A task that finished but failed looks the same as one still running: both give null.
        if( task->isComplete() == false || task->isSuccessful() == false )
        {
            return nullptr;
        }

        return task;
    }

    template<class T>
    std::uint32_t PrefetcherManager::countComplete_( const PrefetchKind<T> & _kind )
    {
        std::uint32_t count = 0;

        for( const auto & value : _kind.entries )
        {
            // Counts finished tasks whether or not they succeeded.
            if( value.second.task->isComplete() == true )
            {
                ++count;
            }
        }

        return count;
    }

    bool PrefetcherManager::prefetchImageDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType )
    {
        return this->prefetch_( m_imageDecoders, PrefetchKey{_fileGroup, _filePath, _codecType} );
    }

    void PrefetcherManager::unfetchImageDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType )
    {
        this->unfetch_( m_imageDecoders, PrefetchKey{_fileGroup, _filePath, _codecType} );
    }

    bool PrefetcherManager::getImageDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType, ImageDecoderInterfacePtr & _decoder )
    {
        // The entry stays in the map after its decoder is taken; only unfetch removes it.
        ThreadTaskPrefetchImageDecoder * task = findComplete_( m_imageDecoders, PrefetchKey{_fileGroup, _filePath, _codecType} );

        if( task == nullptr )
        {
            return false;
        }

        // A decoder carries its read position: sharing it would let two holders read over each
        // other, so the first caller takes it and later ones load the file themselves.
        ImageDecoderInterfacePtr decoder = task->takeDecoder();

        if( decoder == nullptr )
        {
            return false;
        }

        _decoder = decoder;

        return true;
    }

    bool PrefetcherManager::prefetchSoundDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType )
    {
        return this->prefetch_( m_soundDecoders, PrefetchKey{_fileGroup, _filePath, _codecType} );
    }

    void PrefetcherManager::unfetchSoundDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType )
    {
        this->unfetch_( m_soundDecoders, PrefetchKey{_fileGroup, _filePath, _codecType} );
    }

    bool PrefetcherManager::getSoundDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType, SoundDecoderInterfacePtr & _decoder )
    {
        ThreadTaskPrefetchSoundDecoder * task = findComplete_( m_soundDecoders, PrefetchKey{_fileGroup, _filePath, _codecType} );

        if( task == nullptr )
        {
            return false;
        }

        // As with images, a sound decoder goes to one caller only; a second get on the same entry
        // fails.
        SoundDecoderInterfacePtr decoder = task->takeDecoder();

        if( decoder == nullptr )
        {
            return false;
        }

        _decoder = decoder;

        return true;
    }

    bool PrefetcherManager::prefetchData( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _dataflowType )
    {
        return this->prefetch_( m_data, PrefetchKey{_fileGroup, _filePath, _dataflowType} );
    }

    void PrefetcherManager::unfetchData( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _dataflowType )
    {
        this->unfetch_( m_data, PrefetchKey{_fileGroup, _filePath, _dataflowType} );
    }

    // Unlike the decoder getters this one only reads the entry, so it can be const and can answer
    // any number of callers.
    bool PrefetcherManager::getData( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _dataflowType, DataInterfacePtr & _data ) const
    {
        ThreadTaskPrefetchDataflow * task = findComplete_( m_data, PrefetchKey{_fileGroup, _filePath, _dataflowType} );

        if( task == nullptr )
        {
            return false;
        }

        // Data objects are read-only once loaded: every holder shares the one object.
        DataInterfacePtr data = task->getData();

        if( data == nullptr )
        {
            return false;
        }

        _data = data;

        return true;
    }

    PrefetcherDebugInfo PrefetcherManager::getPrefetcherDebugInfo() const
    {
        PrefetcherDebugInfo info;
        info.decoderCount = countComplete_( m_imageDecoders );
        info.dataCount = countComplete_( m_data );

        return info;
    }
}
