#include "Resources/ResourceManager/ResourceManager.h"

#include "Resources/ResourcePlaylist/ResourcePlaylist.h"
#include "Resources/ResourceReference/ResourceReference.h"
#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/Resource/LoaderServiceInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Kernel/Consts/Consts.h"
#include "Foundation/Factory/Factory.h"
#include "Kernel/Stringize/ConstStringTable.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"

#include <algorithm>
#include <cstring>

SERVICE_FACTORY( ResourceService, Tavik::ResourceServiceInterface, Tavik::ResourceManager )

namespace Tavik
{
    namespace
    {
        constexpr char s_validationDash[] = "----------------------------------------------------------------------";
        constexpr char s_validationLine[] = "======================================================================";

        static_assert( sizeof( s_validationDash ) == 71 && sizeof( s_validationLine ) == 71, "lines of 70 characters" );

        // How many steps ahead the walks over every resource ask for what a step reads.
        constexpr std::size_t s_ahead = 6;

        // How many resources of one factory are ended together at most.
        constexpr std::uint32_t s_destroyRun = 64;

        // How many names of a block are hashed together.
        constexpr std::size_t s_hashRun = 64;

        inline void s_prefetch( const void * _address )
        {
            __builtin_prefetch( _address, 1, 3 );
        }

        // A resource's first lines: its bases and the names every resource has.
        inline void s_prefetchObject( const void * _object )
        {
            const char * object = static_cast<const char *>(_object);

            for( std::size_t offset = 0; offset < sizeof( ResourceReference ); offset += 64 )
            {
                __builtin_prefetch( object + offset, 1, 3 );
            }
        }
    }

    ResourceManager::ResourceManager()
        : m_lastGroupResources( nullptr )
    {
    }

    ResourceManager::~ResourceManager()
    {
        // The resources belong to finalize, or else to the caller, who ends them after: the
        // names they borrowed become their own, and the names of the entries still held go here.
        for( ResourceEntry & entry : m_entries )
        {
            entry.resource->ownNames();
            entry.endName();
        }

        this->destroyEntries_();
    }

    void ResourceManager::destroyEntries_()
    {
        m_index.clear();

        std::vector<ResourceEntry>().swap( m_entries );
    }

    void ResourceManager::reserve_( std::size_t _count )
    {
        std::size_t entries = m_entries.size() + _count;

        if( entries > m_entries.capacity() )
        {
            // Blocks that include many small ones would otherwise move every entry each time.
            m_entries.reserve( std::max( entries, m_entries.capacity() + m_entries.capacity() / 2 ) );
        }

        m_index.reserve( _count );
    }

    bool ResourceManager::initialize()
    {
        return true;
    }

    void ResourceManager::finalize()
    {
        m_lastGroupResources = nullptr;
        m_lastCategory = tessel::const_string::none();
        m_lastGroup = tessel::const_string::none();

        m_categories.clear();

        // Both walks ask for the resources a few entries ahead: they are spread over pools
        // and the table of their names, and each step would otherwise wait for its own.
        const std::size_t count = m_entries.size();

        // A resource still compiled frees what compiling made before any goes back to its pool:
        // releasing one gives back references it holds on others, which must still be there.
        for( std::size_t index = 0; index != count; ++index )
        {
            if( index + s_ahead < count )
            {
                s_prefetch( m_entries[index + s_ahead].resource );
            }

            m_entries[index].resource->release();
        }

        // The last references to the names of the blocks read are mostly let go here, a
        // block's one after another.
        ConstStringTable::BatchedEnds batchedEnds;

        // Runs of resources of one factory, in creation order, are ended by it at once: a pool
        // that knows its type ends them without asking each resource how.
        Factorable * run[s_destroyRun];
        std::uint32_t runCount = 0;
        Factory * runFactory = nullptr;

        auto endRun = [&run, &runCount, &runFactory]()
        {
            if( runCount != 0 )
            {
                runFactory->destroyObjects( run, runCount );
            }

            runCount = 0;
            runFactory = nullptr;
        };

        for( std::size_t index = 0; index != count; ++index )
        {
            if( index + s_ahead < count )
            {
                const ResourceEntry & next = m_entries[index + s_ahead];

                s_prefetchObject( next.resource );
                s_prefetch( next.name.holder() );
            }

            ResourceEntry & entry = m_entries[index];

            ResourceReference * resource = entry.resource;
            Factory * factory = resource->getFactory();

            if( factory != runFactory || runCount == s_destroyRun )
            {
                endRun();

                runFactory = factory;
            }

            // One made otherwise ends itself.
            if( factory == nullptr )
            {
                resource->destroy();
            }
            else
            {
                run[runCount++] = resource;
            }

            // An entry lets go of its name beside its resource, while that name is still at
            // hand.
            entry.endName();
        }

        endRun();

        this->destroyEntries_();

        m_lentNames.clear();
    }

    bool ResourceManager::loadResource( const tessel::const_string & _pak, const tessel::const_string & _path )
    {
        for( const std::pair<tessel::const_string, tessel::const_string> & loading : m_loading )
        {
            if( loading.first == _pak && loading.second == _path )
            {
                LOGGER_ERROR( m_serviceProvider )( "ResourceManager::loadResource: resource '%s:%s' includes itself"
                    , _pak.c_str()
                    , _path.c_str()
                    );

                return false;
            }
        }

        m_loading.emplace_back( _pak, _path );

        bool successful = this->loadBlock_( _pak, _path );

        m_loading.pop_back();

        return successful;
    }

    bool ResourceManager::loadBlock_( const tessel::const_string & _pak, const tessel::const_string & _path )
    {
        LoaderServiceInterface * loaderService = Helper::getService<LoaderServiceInterface>( m_serviceProvider );

        Vellum::Meta_DataBlock datablock;

        bool exist = false;

        if( loaderService == nullptr || loaderService->load( _pak, _path, &datablock, exist ) == false )
        {
            if( exist == true )
            {
                LOGGER_ERROR( m_serviceProvider )( "ResourceManager::loadResource: Invalid parse resource '%s:%s'"
                    , _pak.c_str()
                    , _path.c_str()
                    );
            }
            else
            {
                LOGGER_ERROR( m_serviceProvider )( "ResourceManager::loadResource: resource '%s:%s' not found"
                    , _pak.c_str()
                    , _path.c_str()
                    );
            }

            return false;
        }

        const tessel::const_string & groupName = datablock.get_Name();

        for( const Vellum::Meta_DataBlock::Meta_Include & include : datablock.get_Includes_Include() )
        {
            const tessel::const_string & path = include.get_Path();

            if( this->loadResource( _pak, path ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )( "ResourceManager::loadResource load %s:%s resource invalid load include %s"
                    , _pak.c_str()
                    , _path.c_str()
                    , path.c_str()
                    );

                return false;
            }
        }

        const Ledgrin::MetadataPointerArray<Vellum::Meta_DataBlock::Meta_Resource> & resources = datablock.get_Generators_Resource();

        this->reserve_( resources.size() );

        PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( m_serviceProvider );
        Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        // A block's resources all go to one group list; the log level is asked once a block.
        TVectorResources & groupResources = this->groupResources_( _pak, groupName );
        groupResources.reserve( groupResources.size() + resources.size() );

        tessel::const_string_holder * lentCategory = this->lendName_( _pak );
        tessel::const_string_holder * lentGroup = this->lendName_( groupName );

        LogServiceInterface * logService = Helper::getService<LogServiceInterface>( m_serviceProvider );
        const bool logInfo = logService != nullptr && logService->validMessage( LM_INFO, 0 ) == true;

        // The block's records share their type texts: a type found fit for a kind, and its
        // generator, are looked up once a block, however its types take turns.
        struct TypeFit
        {
            const tessel::const_string_holder * type;
            const char * kind;
            PrototypeGeneratorInterfacePtr generator;
        };

        std::vector<TypeFit> fits;
        const TypeFit * fitted = nullptr;

        const std::size_t count = resources.size();

        // The names are hashed a run at a time, a little ahead of the resources made under
        // them: the index asks for every one, and hashes made side by side cost a fraction.
        std::size_t hashed = 0;

        for( std::size_t index = 0; index != count; ++index )
        {
            if( hashed != count && index + 2 * s_ahead >= hashed )
            {
                tessel::const_string_holder * holders[s_hashRun];

                const std::size_t end = std::min( count, hashed + s_hashRun );

                for( std::size_t ahead = hashed; ahead != end; ++ahead )
                {
                    holders[ahead - hashed] = resources[ahead]->get_Name().holder();
                }

                tessel::const_string_holder::make_hashes( holders, end - hashed );

                hashed = end;
            }

            // The records ahead, then their names, are asked for before they are read.
            if( index + 2 * s_ahead < count )
            {
                s_prefetch( resources[index + 2 * s_ahead] );
            }

            if( index + s_ahead < count )
            {
                s_prefetch( resources[index + s_ahead]->get_Name().holder() );
            }

            // And the index slot its name starts from, once the name is at hand.
            if( index + 2 * s_ahead < count )
            {
                const std::uint32_t hash = static_cast<std::uint32_t>(resources[index + 2 * s_ahead]->get_Name().hash());

                s_prefetch( m_index.slotOf( hash ) );
            }

            const Vellum::Meta_DataBlock::Meta_Resource * meta = resources[index];

            const tessel::const_string & name = meta->get_Name();
            const tessel::const_string & type = meta->get_Type();

            auto fitsRecord = [&type, meta]( const TypeFit & _fit )
            {
                return _fit.type == type.holder() && _fit.kind == meta->getName();
            };

            // Most blocks hold runs of one type: the last one found is tried first.
            if( fitted == nullptr || fitsRecord( *fitted ) == false )
            {
                fitted = nullptr;

                for( const TypeFit & candidate : fits )
                {
                    if( fitsRecord( candidate ) == true )
                    {
                        fitted = &candidate;

                        break;
                    }
                }
            }

            if( fitted == nullptr )
            {
                // Each resource class of a kind reads the record as that kind: a record of
                // another kind would be read through the wrong layout. Types that are no kind's
                // own (a game's or a plug-in's) choose the record they read themselves.
                if( std::strcmp( type.c_str(), meta->getName() ) != 0 && Vellum::Meta_DataBlock::Meta_Resource::hasKind( type.c_str() ) == true )
                {
                    LOGGER_ERROR( m_serviceProvider )( "ResourceManager::loadResource: %s:%s resource %s of kind %s has type %s"
                        , _pak.c_str()
                        , groupName.c_str()
                        , name.c_str()
                        , meta->getName()
                        , type.c_str()
                        );

                    return false;
                }

                // A type without a generator is left to createResource_, which reports it.
                PrototypeGeneratorInterfacePtr generator;

                if( prototypeService != nullptr && consts != nullptr )
                {
                    prototypeService->hasPrototype( consts->c_Resource, type, generator );
                }

                fits.push_back( TypeFit{type.holder(), meta->getName(), generator} );
                fitted = &fits.back();
            }

            ResourceReference * resource = this->generateResource_( consts, type, fitted->generator.get() );

            if( resource != nullptr )
            {
                if( logInfo == true )
                {
                    this->logCreate_( _pak, groupName, name, type );
                }

                resource->lendNames( lentCategory, lentGroup );

                this->addResource_( name, resource, groupResources );
            }

            if( resource == nullptr )
            {
                LOGGER_ERROR( m_serviceProvider )( "ResourceManager::loadResource: invalid create resource %s:%s name %s type %s"
                    , _pak.c_str()
                    , groupName.c_str()
                    , name.c_str()
                    , type.c_str()
                    );

                return false;
            }

            if( resource->loader( meta ) == false )
            {
                LOGGER_ERROR( m_serviceProvider )( "ResourceManager::loadResource %s type [%s] invalid load"
                    , name.c_str()
                    , type.c_str()
                    );

                continue;
            }
        }

        return true;
    }

    ResourceReference * ResourceManager::createResource( const tessel::const_string & _category, const tessel::const_string & _group, const tessel::const_string & _name, const tessel::const_string & _type )
    {
        ResourceReference * resource = this->generateResource_( Helper::getService<Consts>( m_serviceProvider ), _type, nullptr );

        if( resource == nullptr )
        {
            return nullptr;
        }

        this->logCreate_( _category, _group, _name, _type );

        this->reserve_( 1 );

        resource->setCategory( _category );
        resource->setGroup( _group );

        this->addResource_( _name, resource, this->groupResources_( _category, _group ) );

        return resource;
    }

    // In the walk over a block's records, as adding one: the call was a good part of making one.
    [[gnu::always_inline]] inline ResourceReference * ResourceManager::generateResource_( const Consts * _consts, const tessel::const_string & _type, PrototypeGeneratorInterface * _generator )
    {
        ResourceReference * resource = nullptr;

        if( _generator != nullptr )
        {
            resource = static_cast<ResourceReference *>(_generator->generate( _consts->c_Resource, _type ));
        }
        else
        {
            PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( m_serviceProvider );

            if( prototypeService != nullptr && _consts != nullptr )
            {
                resource = static_cast<ResourceReference *>(prototypeService->generatePrototype( _consts->c_Resource, _type ));
            }
        }

        if( resource == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceManager createResource: not registered resource type '%s'"
                , _type.c_str()
                );

            return nullptr;
        }

        return resource;
    }

    void ResourceManager::logCreate_( const tessel::const_string & _category, const tessel::const_string & _group, const tessel::const_string & _name, const tessel::const_string & _type ) const
    {
        LOGGER_INFO( m_serviceProvider )( "ResourceManager::createResource category %s group %s name %s type %s"
            , _category.c_str()
            , _group.c_str()
            , _name.c_str()
            , _type.c_str()
            );
    }

    // In the walk over a block's records: the call and its saved registers were a good part of
    // adding one.
    [[gnu::always_inline]] inline void ResourceManager::addResource_( const tessel::const_string & _name, ResourceReference * _resource, TVectorResources & _groupResources )
    {
        _resource->setName( _name );

        m_entries.emplace_back( _name, _resource );

        m_index.insert( m_entries.back().name, static_cast<std::uint32_t>(m_entries.size()) );

        _groupResources.push_back( _resource );
    }

    tessel::const_string_holder * ResourceManager::lendName_( const tessel::const_string & _name )
    {
        tessel::const_string_holder * holder = _name.holder()->owner();

        // Blocks mostly come from one pak, and the last few lent are the ones asked for again.
        const std::size_t count = m_lentNames.size();

        for( std::size_t index = count; index != 0 && index + 4 > count; --index )
        {
            if( m_lentNames[index - 1].holder() == holder )
            {
                return holder;
            }
        }

        m_lentNames.emplace_back( _name );

        return m_lentNames.back().holder();
    }

    ResourceManager::TVectorResources & ResourceManager::groupResources_( const tessel::const_string & _category, const tessel::const_string & _group )
    {
        if( m_lastGroupResources == nullptr || m_lastCategory != _category || m_lastGroup != _group )
        {
            // The map's nodes stay where they are until finalize clears it.
            m_lastGroupResources = &m_categories[_category][_group];
            m_lastCategory = _category;
            m_lastGroup = _group;
        }

        return *m_lastGroupResources;
    }

    // In each look-up itself: games look names up by the thousand, and the call would be a
    // good part of one.
    [[gnu::always_inline]] inline const ResourceEntry * ResourceManager::findEntry_( const tessel::const_string & _name ) const
    {
        const std::uint32_t entry = m_index.find( _name );

        if( entry == 0 )
        {
            return nullptr;
        }

        return &m_entries[entry - 1];
    }

    ResourceEntry * ResourceManager::findEntry_( const tessel::const_string & _name )
    {
        return const_cast<ResourceEntry *>(static_cast<const ResourceManager *>(this)->findEntry_( _name ));
    }

    ResourceReference * ResourceManager::getResource( const tessel::const_string & _name )
    {
        const ResourceEntry * entry = this->findEntry_( _name );

        if( entry == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceManager::getResource: resource '%s' does not exist"
                , _name.c_str()
                );

            return nullptr;
        }

        if( entry->locked == true )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceManager::getResource: resource '%s' is LOCK!"
                , _name.c_str()
                );

            return nullptr;
        }

        ResourceReference * resource = entry->resource;

        if( resource->incrementReference() == false )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceManager::getResource: resource '%s' '%s' is not compile!"
                , _name.c_str()
                , resource->getType().c_str()
                );

            return nullptr;
        }

        return resource;
    }

    ResourcePlaylistInterface * ResourceManager::getResourcePlaylist( const tessel::const_string & _name )
    {
        ResourceReference * resource = this->getResource( _name );

        if( resource == nullptr )
        {
            return nullptr;
        }

        ResourcePlaylist * playlist = dynamic_cast<ResourcePlaylist *>(resource);

        if( playlist == nullptr )
        {
            resource->decrementReference();

            return nullptr;
        }

        return playlist;
    }

    ResourceReference * ResourceManager::getResourceReference( const tessel::const_string & _name ) const
    {
        const ResourceEntry * entry = this->findEntry_( _name );

        if( entry == nullptr )
        {
            LOGGER_MESSAGE( m_serviceProvider )( "ResourceManager::getResourceReference: resource '%s' does not exist"
                , _name.c_str()
                );

            return nullptr;
        }

        if( entry->locked == true )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceManager::getResourceReference: resource '%s' is LOCK!"
                , _name.c_str()
                );

            return nullptr;
        }

        return entry->resource;
    }

    bool ResourceManager::hasResource( const tessel::const_string & _name, ResourceReference ** _resource ) const
    {
        const ResourceEntry * entry = this->findEntry_( _name );

        if( entry == nullptr )
        {
            return false;
        }

        if( _resource != nullptr )
        {
            *_resource = entry->resource;
        }

        return true;
    }

    bool ResourceManager::validResource( const tessel::const_string & _name ) const
    {
        const ResourceEntry * entry = this->findEntry_( _name );

        if( entry == nullptr )
        {
            return false;
        }

        return entry->resource->isValid();
    }

    bool ResourceManager::validResourceType( const tessel::const_string & _name, const tessel::const_string & _type ) const
    {
        const ResourceEntry * entry = this->findEntry_( _name );

        if( entry == nullptr )
        {
            return false;
        }

        return entry->resource->getType() == _type;
    }

    void ResourceManager::visitResources( ResourceVisitor * _visitor ) const
    {
        for( const ResourceEntry & entry : m_entries )
        {
            entry.resource->accept( _visitor );
        }
    }

    void ResourceManager::visitResourceStates( ResourceStateVisitor * _visitor ) const
    {
        for( const ResourceEntry & entry : m_entries )
        {
            _visitor->visit( entry.resource );
        }
    }

    void ResourceManager::visitGroupResources( const tessel::const_string & _category, const tessel::const_string & _group, ResourceVisitor * _visitor ) const
    {
        TMapCategories::const_iterator it_category = m_categories.find( _category );

        if( it_category == m_categories.end() )
        {
            return;
        }

        TMapGroups::const_iterator it_group = it_category->second.find( _group );

        if( it_group == it_category->second.end() )
        {
            return;
        }

        for( ResourceReference * resource : it_group->second )
        {
            resource->accept( _visitor );
        }
    }

    bool ResourceManager::validationResources() const
    {
        LOGGER_MESSAGE( m_serviceProvider )( "ResourceManager::loadResource validation resource begin (PLEASE WAIT):" );
        LOGGER_MESSAGE( m_serviceProvider )( "%s", s_validationDash );

        bool successful = true;

        for( const ResourceEntry & entry : m_entries )
        {
            ResourceReference * resource = entry.resource;

            if( resource->isValid() == true )
            {
                continue;
            }

            LOGGER_ERROR( m_serviceProvider )( "ResourceManager::loadResource %s type [%s] invalid validation"
                , resource->getName().c_str()
                , resource->getType().c_str()
                );

            LOGGER_MESSAGE( m_serviceProvider )( "%s", s_validationLine );
            LOGGER_MESSAGE( m_serviceProvider ).logMessage( "\n", 1 );

            successful = false;
        }

        LOGGER_MESSAGE( m_serviceProvider ).logMessage( "\n", 1 );
        LOGGER_MESSAGE( m_serviceProvider )( "%s", s_validationDash );
        LOGGER_MESSAGE( m_serviceProvider )( "ResourceManager::loadResource validation resource complete!" );

        return successful;
    }

    void ResourceManager::dumpResources( const tessel::const_string & _tag )
    {
        (void)_tag;
    }

    bool ResourceManager::lockResource( const tessel::const_string & _name )
    {
        ResourceEntry * entry = this->findEntry_( _name );

        if( entry == nullptr )
        {
            return false;
        }

        if( entry->locked == true )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceManager getResource: resource '%s' is alredy LOCK!"
                , _name.c_str()
                );

            return false;
        }

        entry->locked = true;

        return true;
    }

    bool ResourceManager::unlockResource( const tessel::const_string & _name )
    {
        ResourceEntry * entry = this->findEntry_( _name );

        if( entry == nullptr )
        {
            return false;
        }

        if( entry->locked == false )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceManager getResource: resource '%s' is alredy UNLOCK!"
                , _name.c_str()
                );

            return false;
        }

        entry->locked = false;

        return true;
    }

    const tessel::const_string & ResourceManager::getResourceType( const tessel::const_string & _name ) const
    {
        const ResourceEntry * entry = this->findEntry_( _name );

        if( entry == nullptr )
        {
            LOGGER_MESSAGE( m_serviceProvider )( "ResourceManager::getResourceType: resource '%s' does not exist"
                , _name.c_str()
                );

            return tessel::const_string::none();
        }

        return entry->resource->getType();
    }
}
