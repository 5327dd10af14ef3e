/*
 * Declares the archive service: a name-keyed table of archivators, plus compress and decompress
 * calls that take an archivator directly, so a caller can look one up once and reuse it.
 */
#pragma once

#include "Interface/File/ArchiveServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Kernel/Stream/MemoryInput.h"

#include "Foundation/tessel/keyed_vector.h"

namespace Tavik
{
    class ArchiveService
        : public ServiceBase<ArchiveServiceInterface>
    {
    public:
        ArchiveService();
        ~ArchiveService() override;

    public:
        void registerArchivator( const tessel::const_string & _type, const ArchivatorInterfacePtr & _archivator ) override;
        void unregisterArchivator( const tessel::const_string & _type ) override;

        ArchivatorInterfacePtr getArchivator( const tessel::const_string & _type ) const override;

    public:
        // _size is the compressed length at the stream's position, and _capacity is the room in
        // _memory.
        bool decompress( const ArchivatorInterfacePtr & _archivator, const InputStreamInterfacePtr & _stream, std::uint32_t _size, void * _memory, std::uint32_t _capacity, std::uint32_t & _uncompress ) override;

    public:
        MemoryInputPtr compressStream( const ArchivatorInterfacePtr & _archivator, const InputStreamInterfacePtr & _stream ) override;
        // Both return a memory input that holds just the compressed bytes, or null after a logged
        // failure.
        MemoryInputPtr compress( const ArchivatorInterfacePtr & _archivator, const void * _buffer, std::uint32_t _size ) override;

    protected:
        // The shared tail of decompress for the in-place and cached paths.
        bool decompressMemory_( const ArchivatorInterfacePtr & _archivator, const void * _compress, std::uint32_t _size, void * _memory, std::uint32_t _capacity, std::uint32_t & _uncompress );

    protected:
        typedef tessel::keyed_vector<tessel::const_string, ArchivatorInterfacePtr> TMapArchivators;
        // Finding a const string may merge equal holders, so lookups change the keys.
        mutable TMapArchivators m_archivators;
    };
}
