// Any bytes as a binary metadata file in a mounted pak, and the same bytes as the payload of a
// well-formed file, loaded as every root record. A load either fills the record or fails and
// leaves it at its defaults; it never reads outside the file.

#include "Support/FuzzPakFolder.h"

#include "vellum-write/MetadataFile.h"

#include "Interface/Resource/LoaderServiceInterface.h"

#include "Resources/Vellum/Meta_DataBlock.h"
#include "Resources/Vellum/Meta_Font.h"
#include "Resources/Vellum/Meta_KeyFramesPack.h"
#include "Resources/Vellum/Meta_Pak.h"
#include "Resources/Vellum/Meta_Texts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
    // The loader service over the program's pak folder.
    struct Loader
        : public Tavik::FuzzPakFolder
    {
        Tavik::LoaderServiceInterface * loader = nullptr;
        tessel::const_string path;

        Loader()
            : Tavik::FuzzPakFolder( "dovaline-loader-fuzz-" )
        {
            loader = Tavik::TestServices::get().add<Tavik::LoaderServiceInterface>( &Tavik::serviceCreateLoaderService );

            if( loader->initialize( this->cs( "protocol.xml" ) ) == false )
            {
                std::abort();
            }

            path = this->cs( "fuzz.bin" );
        }

        void put( const std::string & _bytes ) const
        {
            Tavik::FuzzPakFolder::put( "fuzz.bin", _bytes );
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
