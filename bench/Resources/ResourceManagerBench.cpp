// Loading a zip pak's data block of 10,000 resource descriptions into the resource service and
// looking up every name, against the floor of reading the same block through the loader service
// alone; and the name lookups alone against a std::map of the same names.

#include "Support/Resources/ResourcesEnvironment.h"

#include "vellum-write/DescriptionCompiler.h"

#include "Support/Codecs/ZipPakWriter.h"

#include "Resources/ResourceManager/ResourceManager.h"
#include "Resources/ResourcePrototypeGenerator/ResourcePrototypeGenerator.h"
#include "Resources/ResourceReference/ResourceReference.h"
#include "Resources/Vellum/Meta_DataBlock.h"

#include "Foundation/Consts/Consts.h"
#include "Foundation/ServiceProvider/ServiceHelper.h"

#include "Interface/Log/LogServiceInterface.h"

#include <benchmark/benchmark.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using DovalineTest::ResourcesEnvironment;
using namespace Tavik;

namespace
{
    const int s_resourceCount = 10000;

    // A constructor of its own, as every resource class of the engine has: the pool makes
    // objects value-initialised, which zeroes a class without one before making it.
    class BenchResource
        : public ResourceReference
    {
    public:
        BenchResource()
        {
        }

    public:
        void accept( ResourceVisitor * _visitor ) override
        {
            _visitor->visit( this );
        }

    protected:
        bool _loader( const Ledgrin::Metadata * _metadata ) override
        {
            m_path = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceFile *>(_metadata)->get_Path();

            return true;
        }

        tessel::const_string m_path;
    };

    struct Data
    {
        std::vector<tessel::const_string> names;
        std::vector<std::string> texts;

        Data()
        {
            ServiceProviderInterface * provider = ResourcesEnvironment::provider();
            PrototypeServiceInterface * prototypes = ResourcesEnvironment::prototypes();
            prototypes->addPrototype( Helper::getService<Consts>( provider )->c_Resource, ResourcesEnvironment::cs( "BenchResource" ), new ResourcePrototypeGenerator<BenchResource, 1024>( provider ) );

            // Names in text order, as a game's tools often write them.
            std::string xml = "<DataBlock Name=\"Bench\">\n";
            for( int index = 0; index != s_resourceCount; ++index )
            {
                char name[32];
                std::snprintf( name, sizeof( name ), "resource%05d", index );
                texts.emplace_back( name );
                xml += std::string( "  <ResourceFile Name=\"" ) + name + "\" Type=\"BenchResource\" Path=\"files/" + name + ".bin\"/>\n";
            }
            xml += "</DataBlock>\n";

            VellumWriter::DescriptionCompiler compiler;
            std::string file;
            if( compiler.compileFile( xml, file ) == false )
            {
                throw std::runtime_error( compiler.getError() );
            }

            DovalineTest::ZipPakWriter writer;
            writer.add( "bench.bin", file, 8 );
            if( ResourcesEnvironment::mountZip( "BenchPak", writer.build() ) == false )
            {
                throw std::runtime_error( "the bench pak does not mount" );
            }

            for( const std::string & text : texts )
            {
                names.push_back( ResourcesEnvironment::cs( text.c_str() ) );
            }

            // A game runs at the log service's default threshold unless started verbose: the
            // per-resource information lines are refused before they are formatted.
            Helper::getService<LogServiceInterface>( provider )->setVerboseLevel( LM_ERROR );
        }
    };

    Data & s_data()
    {
        static Data data;

        return data;
    }

    void BM_LoaderOnly( benchmark::State & _state )
    {
        Data & data = s_data();
        const tessel::const_string pak = ResourcesEnvironment::cs( "BenchPak" );
        const tessel::const_string path = ResourcesEnvironment::cs( "bench.bin" );

        for( auto _ : _state )
        {
            Vellum::Meta_DataBlock block;
            bool exist = false;
            if( ResourcesEnvironment::loader()->load( pak, path, &block, exist ) == false )
            {
                _state.SkipWithError( "load failed" );
                break;
            }

            benchmark::DoNotOptimize( block.get_Generators_Resource().size() );
        }

        (void)data;
    }

    void BM_LoadAndLookUpEveryName( benchmark::State & _state )
    {
        Data & data = s_data();
        const tessel::const_string pak = ResourcesEnvironment::cs( "BenchPak" );
        const tessel::const_string path = ResourcesEnvironment::cs( "bench.bin" );

        for( auto _ : _state )
        {
            ResourceServiceInterface * service = nullptr;
            serviceCreateResourceService( &service );
            service->setServiceProvider( ResourcesEnvironment::provider() );
            service->initialize();

            if( service->loadResource( pak, path ) == false )
            {
                _state.SkipWithError( "load failed" );
                break;
            }

            std::size_t found = 0;
            for( const tessel::const_string & name : data.names )
            {
                found += service->hasResource( name, nullptr ) == true ? 1 : 0;
            }

            if( found != data.names.size() )
            {
                _state.SkipWithError( "a name is missing" );
                break;
            }

            service->finalize();
            serviceDestroyResourceService( service );
        }
    }

    void BM_LookUpEveryName( benchmark::State & _state )
    {
        Data & data = s_data();

        ResourceServiceInterface * service = nullptr;
        serviceCreateResourceService( &service );
        service->setServiceProvider( ResourcesEnvironment::provider() );
        service->loadResource( ResourcesEnvironment::cs( "BenchPak" ), ResourcesEnvironment::cs( "bench.bin" ) );

        for( auto _ : _state )
        {
            for( const tessel::const_string & name : data.names )
            {
                benchmark::DoNotOptimize( service->hasResource( name, nullptr ) );
            }
        }

        service->finalize();
        serviceDestroyResourceService( service );
    }

    void BM_LookUpEveryNameStdMap( benchmark::State & _state )
    {
        Data & data = s_data();

        std::map<tessel::const_string, int> index;
        for( const tessel::const_string & name : data.names )
        {
            index.emplace( name, 0 );
        }

        for( auto _ : _state )
        {
            for( const tessel::const_string & name : data.names )
            {
                benchmark::DoNotOptimize( index.find( name ) );
            }
        }
    }
}

BENCHMARK( BM_LoaderOnly )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_LoadAndLookUpEveryName )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_LookUpEveryName )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_LookUpEveryNameStdMap )->Unit( benchmark::kMillisecond );

BENCHMARK_MAIN();
