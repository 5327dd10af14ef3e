// Any compiled-module file (.pyz) of a pak, read as the engine's loader reads it: header sizes,
// the zlib payload, the interpreter's magic and the marshalled object. No size the file claims
// may make the loader allocate beyond its bound or read past the file. The code object is never
// run: running arbitrary bytecode is not what the loader guards against.

#include "Support/FuzzPakFolder.h"

#include "Script/ScriptModuleLoaderCode/ScriptModuleLoaderCode.h"

#include "Codecs/ZipPlugin/ZipPlugin.h"

#include "Interface/File/ArchiveServiceInterface.h"
#include "Interface/File/CacheServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stream/MemoryInput.h"

#include "quillet/quillet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
    struct Loader
        : public Tavik::FuzzPakFolder
    {
        Tavik::PluginInterface * zip = nullptr;
        Tavik::ArchivatorInterfacePtr archivator;

        Loader()
            : Tavik::FuzzPakFolder( "dovaline-pyz-fuzz-" )
        {
            Tavik::initPluginZip( &zip );
            zip->initialize( provider );

            archivator = Tavik::Helper::getService<Tavik::ArchiveServiceInterface>( provider )->getArchivator( this->cs( "zip" ) );

            if( archivator == nullptr || quillet::initialize( false, false ) == false )
            {
                std::abort();
            }
        }

        // The interpreter's memory goes back before the leak check at exit.
        ~Loader()
        {
            quillet::finalize();
        }
    };
}

extern "C" int LLVMFuzzerTestOneInput( const std::uint8_t * _data, std::size_t _size )
{
    static Loader loader;

    Tavik::ServiceProviderInterface * provider = Tavik::fuzzProvider();

    Tavik::MemoryInputPtr stream = Tavik::Helper::getService<Tavik::CacheServiceInterface>( provider )->createMemoryInput();

    if( _size != 0 && stream->setMemory( _data, (std::uint32_t)_size ) == nullptr )
    {
        return 0;
    }

    PyObject * code = Tavik::ScriptModuleLoaderCode::unmarshal_code_( provider, loader.archivator, "fuzz", stream );

    Py_XDECREF( code );
    PyErr_Clear();

    return 0;
}
