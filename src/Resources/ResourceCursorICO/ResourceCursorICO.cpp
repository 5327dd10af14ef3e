/*
 * Reads a cursor file's path from metadata at load, then on compile reads the whole file from the
 * resource's category into a buffer from the tessel allocator, which getBuffer hands out with its
 * byte count. _release, a later compile and the destructor all go through freeBuffer_, so at most
 * one buffer is held, and a null buffer always comes with a size of 0.
 */
#include "Resources/ResourceCursorICO/ResourceCursorICO.h"

#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/File/FileServiceInterface.h"

#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Foundation/tessel/allocator.h"

namespace Tavik
{
    ResourceCursorICO::ResourceCursorICO()
        : m_buffer( nullptr )
        , m_bufferSize( 0 )
    {
    }

    ResourceCursorICO::~ResourceCursorICO()
    {
        // A cursor destroyed while compiled still gives its bytes back.
        this->freeBuffer_();
    }

    const tessel::const_string & ResourceCursorICO::getPath() const
    {
        return m_filePath;
    }

    const void * ResourceCursorICO::getBuffer( std::uint32_t & _size ) const
    {
        // Before any compile, and after a release, this gives null and 0.
        _size = m_bufferSize;

        return m_buffer;
    }

    void ResourceCursorICO::accept( ResourceVisitor * _visitor )
    {
        _visitor->visit( this );
    }

    bool ResourceCursorICO::_loader( const Ledgrin::Metadata * _metadata )
    {
        const auto * metadata = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceCursorICO *>(_metadata);

        m_filePath = metadata->get_Path();

        return true;
    }

    bool ResourceCursorICO::_compile()
    {
        // A missing file service and a file that fails to open both end the compile with false
        // before freeBuffer_, so the bytes of an earlier compile stay.
        FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( m_serviceProvider );

        InputStreamInterfacePtr stream;
        if( fileService != nullptr )
        {
            stream = fileService->openInputFile( m_category, m_filePath, false );
        }

        if( stream == nullptr )
        {
            return false;
        }

        std::uint32_t size = stream->size();

        // An empty file allocates nothing: size 0 leaves buffer null, skips the read and compiles
        // to null and 0.
        unsigned char * buffer = size != 0 ? static_cast<unsigned char *>(::tessel_malloc( size )) : nullptr;

        // A short read would hand the platform a cursor with a tail of stale bytes.
        if( size != 0 && stream->read( buffer, size ) != size )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceCursorICO::_compile: '%s' file '%s:%s' short read of %u bytes"
                , m_name.c_str()
                , m_category.c_str()
                , m_filePath.c_str()
                , size
                );

            ::tessel_free( buffer );

            return false;
        }

        // The old buffer is freed only after the new one has been read whole, so a failed compile
        // leaves the previous bytes in place.
        this->freeBuffer_();

        m_buffer = buffer;
        m_bufferSize = static_cast<std::uint32_t>(size);

        return true;
    }

    void ResourceCursorICO::_release()
    {
        this->freeBuffer_();
    }

    void ResourceCursorICO::freeBuffer_()
    {
        // Only a non-null buffer is freed, and both fields are then reset, so a second call does
        // nothing.
        if( m_buffer != nullptr )
        {
            ::tessel_free( m_buffer );
        }

        m_buffer = nullptr;
        m_bufferSize = 0;
    }
}
