// Any bytes as a binary metadata file in a mounted pak, and the same bytes as the payload of a
// well-formed file, loaded as every root record. A load either fills the record or fails and
// leaves it at its defaults; it never reads outside the file.

#include "Support/FuzzServices.h"

#include "Fixture/ResourcesEnvironment.h"

#include "MetadataFile.h"

#include "Resources/Vellum/Meta_DataBlock.h"
#include "Resources/Vellum/Meta_Font.h"
#include "Resources/Vellum/Meta_KeyFramesPack.h"
#include "Resources/Vellum/Meta_Pak.h"
#include "Resources/Vellum/Meta_Texts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using DovalineTest::ResourcesEnvironment;

namespace
{
    template<class T>
    void s_load( const tessel::const_string & _path )
    {
        T root;
        bool exist = false;
        if( ResourcesEnvironment::loader()->load( ResourcesEnvironment::pak(), _path, &root, exist ) == false )
        {
            if( root.getUserData() != nullptr )
            {
                std::abort();
            }
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    static const tessel::const_string path = ResourcesEnvironment::cs( "fuzz.bin" );

    Tavik::fuzzProvider();

    std::string bytes( reinterpret_cast<const char *>(_data), _size );

    std::string file;
    bool wrapped = VellumWriter::makeMetadataFile( bytes, file );

    for( const std::string * content : {&bytes, wrapped == true ? &file : &bytes} )
    {
        ResourcesEnvironment::putFile( "fuzz.bin", *content );

        s_load<Vellum::Meta_DataBlock>( path );
        s_load<Vellum::Meta_Pak>( path );
        s_load<Vellum::Meta_Font>( path );
        s_load<Vellum::Meta_Texts>( path );
        s_load<Vellum::Meta_KeyFramesPack>( path );
    }

    return 0;
}
