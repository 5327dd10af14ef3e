/*
 * Declares the service named "ArchiveService". It keeps archivators under type names and runs
 * compression and decompression through whichever archivator the caller passes. A caller registers
 * an archivator, fetches it with getArchivator, then hands it to decompress or to one of the
 * compress calls. Compressed results come back as MemoryInput objects held by intrusive pointer.
 */
#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/File/ArchivatorInterface.h"
#include "Interface/File/InputStreamInterface.h"
#include "Interface/File/OutputStreamInterface.h"

#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/intrusive_ptr.h"

#include <cstdint>

namespace Tavik
{
    /* Only declared here, because the header uses MemoryInput solely through MemoryInputPtr. */
    class MemoryInput;

    typedef tessel::intrusive_ptr<MemoryInput> MemoryInputPtr;

    class ArchiveServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ArchiveService" )

    public:
        virtual void registerArchivator( const tessel::const_string & _type, const ArchivatorInterfacePtr & _archivator ) = 0;
        virtual void unregisterArchivator( const tessel::const_string & _type ) = 0;

        virtual ArchivatorInterfacePtr getArchivator( const tessel::const_string & _type ) const = 0;

    public:
        /* Besides the bool answer, this writes a count into the out reference _uncompress. */
        virtual bool decompress( const ArchivatorInterfacePtr & _archivator, const InputStreamInterfacePtr & _stream, std::uint32_t _size, void * _memory, std::uint32_t _capacity, std::uint32_t & _uncompress ) = 0;

    public:
        virtual MemoryInputPtr compressStream( const ArchivatorInterfacePtr & _archivator, const InputStreamInterfacePtr & _stream ) = 0;
        virtual MemoryInputPtr compress( const ArchivatorInterfacePtr & _archivator, const void * _buffer, std::uint32_t _size ) = 0;
    };
}

SERVICE_EXTERN( ArchiveService, Tavik::ArchiveServiceInterface )
