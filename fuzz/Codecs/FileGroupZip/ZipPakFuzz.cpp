// A zip pak from a game's folder: its records read one by one through the zip format, then the
// pak mounted through the file service and every entry it names looked up and read to its end.

#include "Codecs/FileGroupZip/ZipFormat.h"

#include "Interface/File/FileServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "Support/FuzzServices.h"
#include "Support/TestServices.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/Codecs/MemoryFileGroup.h"

#include <string>
#include <vector>

namespace
{
    using namespace Tavik;
    using namespace DovalineTest;

    // The names of the central directory found where the end record says it is.
    std::vector<std::string> s_readRecords( const std::string & _pak )
    {
        // Stays empty on any header failure, and then the mount pass below looks up no names.
        std::vector<std::string> names;

        const std::uint8_t * data = reinterpret_cast<const std::uint8_t *>(_pak.data());
        std::uint32_t size = static_cast<std::uint32_t>(_pak.size());

        // The end record is read only from the last end_record_size bytes, so a pak with trailing
        // bytes after it yields no names here.
        if( size < ZipFormat::end_record_size )
        {
            return names;
        }

        ZipFormat::EndRecord end;
        if( ZipFormat::readEndRecord( data + size - ZipFormat::end_record_size, ZipFormat::end_record_size, end ) == false )
        {
            return names;
        }

        // An offset equal to size is let through and leaves the reader at the very end.
        if( end.centralOffset > size )
        {
            return names;
        }

        tessel::memory_reader reader( data, size, end.centralOffset );

        // Caps the walk at 64 central entries, however many the directory claims.
        for( std::uint32_t index = 0; index != 64; ++index )
        {
            ZipFormat::CentralHeader header;
            if( ZipFormat::readCentralHeader( reader, header ) != ZipFormat::CENTRAL_READ_ENTRY )
            {
                break;
            }

            names.emplace_back( reinterpret_cast<const char *>(header.name), header.nameLength );

            ZipFormat::LocalHeader local;
            // The local offset is checked against size first, so the length passed on never wraps.
            if( header.localHeaderOffset <= size && ZipFormat::readLocalHeader( data + header.localHeaderOffset, size - header.localHeaderOffset, local ) == true )
            {
                // A small inflate straight from the bytes after the local header.
                std::uint32_t start = header.localHeaderOffset + ZipFormat::local_header_size;
                // When the local header sits near the end, start can pass size, and then no source
                // bytes are available.
                std::uint32_t available = start <= size ? size - start : 0;
                std::uint32_t source = header.compressedSize < available ? header.compressedSize : available;
                // Keeps targets below 65536; for example, 70000 becomes 4464. The buffer is one
                // byte larger than the length given to inflateRaw.
                std::uint32_t target = header.uncompressedSize % 65536u;

                std::vector<std::uint8_t> out( target + 1 );
                ZipFormat::inflateRaw( out.data(), target, data + start, source );
            }
        }

        return names;
    }
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t * _data, size_t _size )
{
    ServiceProviderInterface * provider = CodecsEnvironment::provider();
    Tavik::TestServices::get().logger().clear();

    // The copy serves both passes and, stored below, becomes the in-memory file that the mount
    // reads.
    std::string pak( reinterpret_cast<const char *>(_data), _size );

    std::vector<std::string> names = s_readRecords( pak );

    FileServiceInterface * fileService = Helper::getService<FileServiceInterface>( provider );

    // Must be in the memory file table before the mount so the zip group can open it; it is erased
    // at the end so that no run sees an earlier pak.
    MemoryFileGroup::files()["fuzz.pak"] = pak;

    tessel::const_string group = CodecsEnvironment::cs( "fuzz" );
    if( fileService->mountFileSystem( group, CodecsEnvironment::cs( "fuzz.pak" ), CodecsEnvironment::cs( "zip" ) ) == true )
    {
        std::vector<std::uint8_t> buffer( 4096 );

        for( const std::string & name : names )
        {
            tessel::const_string path = CodecsEnvironment::cs( name.c_str() );

            // The result is ignored; the call runs the lookup path for each name, whether or not
            // the entry exists.
            fileService->existFile( group, path, nullptr );

            InputStreamInterfacePtr stream = fileService->openInputFile( group, path, false );
            if( stream == nullptr )
            {
                continue;
            }

            std::uint32_t total = 0;
            for( ;; )
            {
                // Reads in 4096-byte chunks until a read returns 0.
                std::uint32_t read = stream->read( buffer.data(), static_cast<std::uint32_t>(buffer.size()) );
                if( read == 0 )
                {
                    break;
                }

                total += read;
            }

            // Every byte the stream reports must be readable, and no more; any mismatch aborts,
            // which libFuzzer counts as a crash.
            if( total != stream->size() )
            {
                std::abort();
            }
        }

        // The group is unmounted before its file is removed from the memory table.
        fileService->unmountFileGroup( group );
    }

    MemoryFileGroup::files().erase( "fuzz.pak" );

    return 0;
}
