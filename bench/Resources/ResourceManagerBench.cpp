// Loading a zip pak's data block of 10,000 resource descriptions into the resource service and
// looking up every name, against the floor of reading the same block through the loader service
// alone, and against the same work done plainly (the block read through the loader, then plain
// objects made, indexed, looked up, released and ended, their names let go of a table's run at
// a time as the service does); and the name lookups alone against a std::map of the same names.

#include "Support/Resources/ResourcesEnvironment.h"

#include "vellum-write/DescriptionCompiler.h"

#include "Support/Codecs/ZipPakWriter.h"

#include "Resources/ResourceManager/ResourceManager.h"
#include "Resources/ResourcePrototypeGenerator/ResourcePrototypeGenerator.h"
#include "Resources/ResourceReference/ResourceReference.h"
#include "Resources/Vellum/Meta_DataBlock.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/Stringize/ConstStringTable.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include "Interface/Log/LogServiceInterface.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <new>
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

    // What the service does for each record, done plainly: an object with a virtual release,
    // holding its name, type and path, the category and group as bare pointers, made from
    // blocks of 1,024 with a free list, listed in creation order and in its group, and indexed
    // by open addressing on its name's hash (made four side by side, as the service does). Every
    // name is looked up by the same comparison, which merges equal names, then every object is
    // released and, after that, ended, their names let go of in runs as the service does.
    class FloorObject
    {
    public:
        virtual ~FloorObject() = default;

        virtual void release()
        {
            m_compiled = false;
        }

    public:
        tessel::const_string m_name;
        tessel::const_string m_type;
        tessel::const_string m_path;
        const void * m_category = nullptr;
        const void * m_group = nullptr;
        std::uint32_t m_references = 0;
        bool m_compiled = false;
    };

    class FloorPool
    {
    public:
        ~FloorPool()
        {
            for( void * block : m_blocks )
            {
                ::operator delete( block );
            }
        }

        void * take()
        {
            if( m_free == nullptr )
            {
                const std::size_t count = 1024;
                char * block = static_cast<char *>(::operator new( count * sizeof( FloorObject ) ));
                m_blocks.push_back( block );

                for( std::size_t index = count; index != 0; --index )
                {
                    m_free = new (block + (index - 1) * sizeof( FloorObject )) FreeLink{m_free};
                }
            }

            FreeLink * link = m_free;
            m_free = link->next;

            return link;
        }

        void give( FloorObject * _object )
        {
            _object->~FloorObject();
            m_free = new (_object) FreeLink{m_free};
        }

    private:
        struct FreeLink
        {
            FreeLink * next;
        };

        std::vector<void *> m_blocks;
        FreeLink * m_free = nullptr;
    };

    // Open addressing over a power-of-two table, filled to three quarters at most.
    class FloorIndex
    {
    public:
        void reset( std::size_t _count )
        {
            std::size_t capacity = 16;
            while( _count * 4 > capacity * 3 )
            {
                capacity *= 2;
            }

            m_slots.assign( capacity, Slot{nullptr, 0, 0} );
            m_mask = capacity - 1;
        }

        const void * slotOf( tessel::const_string_holder * _name ) const
        {
            return m_slots.data() + this->start_( static_cast<std::uint32_t>(_name->hash()) );
        }

        // The slot of the name, or the empty one where it would go.
        std::size_t probe( tessel::const_string_holder * _name ) const
        {
            const std::uint32_t hash = static_cast<std::uint32_t>(_name->hash());

            std::size_t at = this->start_( hash );
            while( m_slots[at].entry != 0 && (m_slots[at].hash != hash || m_slots[at].holder->equal( *_name ) == false) )
            {
                at = (at + 1) & m_mask;
            }

            return at;
        }

        void insert( tessel::const_string_holder * _name, std::uint32_t _entry )
        {
            Slot & slot = m_slots[this->probe( _name )];

            if( slot.entry == 0 )
            {
                slot = Slot{_name, static_cast<std::uint32_t>(_name->hash()), _entry};
            }
        }

        bool has( tessel::const_string_holder * _name ) const
        {
            return m_slots[this->probe( _name )].entry != 0;
        }

    private:
        std::size_t start_( std::uint32_t _hash ) const
        {
            return static_cast<std::size_t>((std::uint64_t( _hash ) * 0x9E3779B97F4A7C15ull) >> 32) & m_mask;
        }

        struct Slot
        {
            tessel::const_string_holder * holder;
            std::uint32_t hash;
            std::uint32_t entry;
        };

        std::vector<Slot> m_slots;
        std::size_t m_mask = 0;
    };

    void BM_LoadAndLookUpEveryNamePlainly( benchmark::State & _state )
    {
        Data & data = s_data();
        const tessel::const_string pak = ResourcesEnvironment::cs( "BenchPak" );
        const tessel::const_string path = ResourcesEnvironment::cs( "bench.bin" );

        FloorPool pool;

        for( auto _ : _state )
        {
            std::vector<FloorObject *> objects;
            std::vector<FloorObject *> group;
            FloorIndex index;

            {
                Vellum::Meta_DataBlock block;
                bool exist = false;
                if( ResourcesEnvironment::loader()->load( pak, path, &block, exist ) == false )
                {
                    _state.SkipWithError( "load failed" );
                    break;
                }

                const auto & records = block.get_Generators_Resource();
                const std::size_t count = records.size();

                std::vector<tessel::const_string_holder *> names( count );
                for( std::size_t record = 0; record != count; ++record )
                {
                    names[record] = records[record]->get_Name().holder();
                }
                tessel::const_string_holder::make_hashes( names.data(), count );

                index.reset( count );
                objects.reserve( count );
                group.reserve( count );

                const void * category = pak.holder();
                const void * groupName = block.get_Name().holder();

                for( std::size_t record = 0; record != count; ++record )
                {
                    // The slot a name goes to is asked for a few records ahead, as the service
                    // does: the index is larger than the nearest caches.
                    if( record + 8 < count )
                    {
                        __builtin_prefetch( index.slotOf( names[record + 8] ), 1, 3 );
                    }

                    const auto * meta = static_cast<const Vellum::Meta_DataBlock::Meta_ResourceFile *>(records[record]);

                    FloorObject * object = new (pool.take()) FloorObject;
                    object->m_name = meta->get_Name();
                    object->m_type = meta->get_Type();
                    object->m_path = meta->get_Path();
                    object->m_category = category;
                    object->m_group = groupName;

                    objects.push_back( object );
                    group.push_back( object );

                    index.insert( object->m_name.holder(), static_cast<std::uint32_t>(record + 1) );
                }
            }

            std::size_t found = 0;
            for( const tessel::const_string & name : data.names )
            {
                found += index.has( name.holder() ) == true ? 1 : 0;
            }

            for( FloorObject * object : objects )
            {
                object->release();
            }

            {
                Tavik::ConstStringTable::BatchedEnds batchedEnds;

                for( FloorObject * object : objects )
                {
                    pool.give( object );
                }
            }

            if( found != data.names.size() )
            {
                _state.SkipWithError( "a name is missing" );
                break;
            }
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
BENCHMARK( BM_LoadAndLookUpEveryNamePlainly )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_LookUpEveryName )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_LookUpEveryNameStdMap )->Unit( benchmark::kMillisecond );

BENCHMARK_MAIN();
