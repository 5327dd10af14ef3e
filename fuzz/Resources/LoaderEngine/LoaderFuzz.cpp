// Any bytes as a binary metadata file in a mounted pak, and the same bytes as the payload of a
// well-formed file, loaded as every root record. A load either fills the record or fails and
// leaves it at its defaults; it never reads outside the file.

#include "Support/FuzzServices.h"

#include "MetadataFile.h"

#include "Codecs/LZ4Plugin/LZ4Plugin.h"

#include "Interface/ArchiveServiceInterface.h"
#include "Interface/CacheServiceInterface.h"
#include "Interface/FileServiceInterface.h"
#include "Interface/LoaderServiceInterface.h"
#include "Interface/StringizeServiceInterface.h"

#include "Resources/Vellum/Meta_DataBlock.h"
#include "Resources/Vellum/Meta_Font.h"
#include "Resources/Vellum/Meta_KeyFramesPack.h"
#include "Resources/Vellum/Meta_Pak.h"
#include "Resources/Vellum/Meta_Texts.h"

#include "System/Win32FileGroup/Win32FileGroupDirectory.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryDefault.h"
#include "Foundation/Stringize/StringizeHelper.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace
{
    // The services of a load, on the tests' provider, with the pak "Pak" mounted over a folder
    // of its own in the temporary folder.
    struct Loader
    {
        Tavik::ServiceProviderInterface * provider;
        Tavik::LoaderServiceInterface * loader = nullptr;
        Tavik::PluginInterface * lz4 = nullptr;
        std::filesystem::path folder;
        tessel::const_string pak;
        tessel::const_string path;

        Loader()
            : provider( Tavik::TestServices::get().provider() )
        {
            folder = std::filesystem::temp_directory_path() / ("dovaline-loader-fuzz-" + std::to_string( std::random_device()() ));
            std::filesystem::create_directories( folder );

            Tavik::TestServices::get().threadService();

            Tavik::FileServiceInterface * fileService = Tavik::TestServices::get().add<Tavik::FileServiceInterface>( &Tavik::serviceCreateFileService );
            fileService->initialize();

            Tavik::FactoryPtr folderGroups = new Tavik::FactorableUnique<Tavik::FactoryDefault<Tavik::Win32FileGroupDirectory>>();
            fileService->registerFileGroupFactory( this->cs( "dir" ), folderGroups );

            pak = this->cs( "Pak" );
            fileService->mountFileSystem( pak, this->cs( (folder.string() + "/").c_str() ), this->cs( "dir" ) );

            Tavik::TestServices::get().add<Tavik::CacheServiceInterface>( &Tavik::serviceCreateCacheService )->initialize();
            Tavik::TestServices::get().add<Tavik::ArchiveServiceInterface>( &Tavik::serviceCreateArchiveService );

            Tavik::initPluginLZ4( &lz4 );
            lz4->initialize( provider );

            loader = Tavik::TestServices::get().add<Tavik::LoaderServiceInterface>( &Tavik::serviceCreateLoaderService );

            if( loader->initialize( this->cs( "protocol.xml" ) ) == false )
            {
                std::abort();
            }

            path = this->cs( "fuzz.bin" );
        }

        ~Loader()
        {
            std::error_code ignored;
            std::filesystem::remove_all( folder, ignored );
        }

        tessel::const_string cs( const char * _text ) const
        {
            return Tavik::Helper::stringizeString( provider, _text, (std::size_t)-1 );
        }

        void put( const std::string & _bytes ) const
        {
            std::ofstream file( folder / "fuzz.bin", std::ios::binary | std::ios::trunc );
            file.write( _bytes.data(), static_cast<std::streamsize>(_bytes.size()) );
        }

        template<class T>
        void load() const
        {
            T root;
            bool exist = false;
            if( loader->load( pak, path, &root, exist ) == false && root.getUserData() != nullptr )
            {
                // A failed load left part of the file in the record.
                std::abort();
            }
        }
    };
}

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    static const Loader loader;

    Tavik::fuzzProvider();

    std::string bytes( reinterpret_cast<const char *>(_data), _size );

    std::string file;
    bool wrapped = VellumWriter::makeMetadataFile( bytes, file, true );

    for( const std::string * content : {&bytes, wrapped == true ? &file : &bytes} )
    {
        loader.put( *content );

        loader.load<Vellum::Meta_DataBlock>();
        loader.load<Vellum::Meta_Pak>();
        loader.load<Vellum::Meta_Font>();
        loader.load<Vellum::Meta_Texts>();
        loader.load<Vellum::Meta_KeyFramesPack>();
    }

    return 0;
}
