/*
 * Declares the prefetch service and its bookkeeping: a key made of group, path and type, an entry
 * holding a use count and its task, and a kind that bundles a task pool with the map of live
 * entries. One kind exists for each task type, and the templated helpers work on any of them.
 */
#pragma once

#include "Interface/File/PrefetcherServiceInterface.h"
#include "Interface/Thread/ThreadQueueInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/Factory/FactoryPoolStore.h"

#include "Codecs/PrefetcherManager/ThreadTaskPrefetchImageDecoder.h"
#include "Codecs/PrefetcherManager/ThreadTaskPrefetchSoundDecoder.h"
#include "Codecs/PrefetcherManager/ThreadTaskPrefetchDataflow.h"

#include <map>

namespace Tavik
{
    // Prefetches images, sounds and data on the thread "ThreadPrefetcherManager" through one
    // task queue. Every operation belongs to the main thread.
    class PrefetcherManager
        : public ServiceBase<PrefetcherServiceInterface>
    {
    public:
        PrefetcherManager();
        ~PrefetcherManager() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        bool prefetchImageDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType ) override;
        void unfetchImageDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType ) override;
        bool getImageDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType, ImageDecoderInterfacePtr & _decoder ) override;

        bool prefetchSoundDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType ) override;
        void unfetchSoundDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType ) override;
        bool getSoundDecoder( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _codecType, SoundDecoderInterfacePtr & _decoder ) override;

        bool prefetchData( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _dataflowType ) override;
        void unfetchData( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _dataflowType ) override;
        bool getData( const tessel::const_string & _fileGroup, const tessel::const_string & _filePath, const tessel::const_string & _dataflowType, DataInterfacePtr & _data ) const override;

        PrefetcherDebugInfo getPrefetcherDebugInfo() const override;

    protected:
        // Holds the caller's strings; the task interns copies of its own when it is initialized.
        struct PrefetchKey
        {
            tessel::const_string fileGroup;
            tessel::const_string filePath;
            tessel::const_string type;

            bool operator < ( const PrefetchKey & _other ) const;
        };

        template<class T>
        struct PrefetchEntry
        {
            // Prefetch calls not yet matched by an unfetch; the entry is erased when this reaches
            // 0, so a stored entry always has at least 1.
            std::uint32_t useCount;
            // Keeps the task alive for as long as the entry exists, including after the task
            // finishes.
            tessel::intrusive_ptr<T> task;
        };

        template<class T>
        struct PrefetchKind
        {
            // prefetch_ creates each task of this kind from this pool.
            FactoryPoolStore<T, 16> pool;
            std::map<PrefetchKey, PrefetchEntry<T>> entries;
        };

        template<class T>
        bool prefetch_( PrefetchKind<T> & _kind, const PrefetchKey & _key );

        template<class T>
        void unfetch_( PrefetchKind<T> & _kind, const PrefetchKey & _key );

        // Returns null when the key is absent, the task is still running, or the task failed.
        template<class T>
        static T * findComplete_( const PrefetchKind<T> & _kind, const PrefetchKey & _key );

        template<class T>
        void join_( PrefetchKind<T> & _kind );

        template<class T>
        static std::uint32_t countComplete_( const PrefetchKind<T> & _kind );

    protected:
        // Null when there is no thread service; prefetch_ then refuses every request.
        ThreadQueueInterfacePtr m_threadQueue;

        PrefetchKind<ThreadTaskPrefetchImageDecoder> m_imageDecoders;
        PrefetchKind<ThreadTaskPrefetchSoundDecoder> m_soundDecoders;
        PrefetchKind<ThreadTaskPrefetchDataflow> m_data;
    };
}
