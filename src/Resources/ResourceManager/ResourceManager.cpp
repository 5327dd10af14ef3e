#include "Resources/ResourceManager/ResourceManager.h"

#include "Resources/ResourcePlaylist/ResourcePlaylist.h"
#include "Resources/ResourceReference/ResourceReference.h"
#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/Resource/LoaderServiceInterface.h"
#include "Interface/Kernel/PrototypeServiceInterface.h"

#include "Foundation/Consts/Consts.h"
#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"
#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceCreator.h"
#include "Foundation/ServiceProvider/ServiceHelper.h"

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
    }

    ResourceManager::ResourceManager()
        : m_factoryResourceEntry( new FactorableUnique<FactoryPool<ResourceEntry, 512>>() )
    {
    }

    ResourceManager::~ResourceManager()
    {
        // The resources belong to finalize; only the entries still held go back here.
        this->destroyEntries_();
    }

    void ResourceManager::destroyEntries_()
    {
        m_index.clear();

        std::vector<ResourceEntry *> entries;
        entries.swap( m_entries );

        for( ResourceEntry * entry : entries )
        {
            entry->destroy();
        }
    }

    bool ResourceManager::initialize()
    {
        return true;
    }

    void ResourceManager::finalize()
    {
        m_categories.clear();

        // A resource still compiled frees what compiling made before any goes back to its pool:
        // releasing one gives back references it holds on others, which must still be there.
        for( ResourceEntry * entry : m_entries )
        {
            entry->resource->release();
        }

        for( ResourceEntry * entry : m_entries )
        {
            entry->resource->destroy();
        }

        this->destroyEntries_();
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

        m_index.reserve( m_index.size() + resources.size() );

        // The block's records share their type texts: a type found fit for a kind is not
        // looked up again for the next record of that kind.
        const tessel::const_string_holder * fitType = nullptr;
        const char * fitKind = nullptr;

        for( const Vellum::Meta_DataBlock::Meta_Resource * meta : resources )
        {
            const tessel::const_string & name = meta->get_Name();
            const tessel::const_string & type = meta->get_Type();

            // Each resource class of a kind reads the record as that kind: a record of another
            // kind would be read through the wrong layout. Types that are no kind's own (a
            // game's or a plug-in's) choose the record they read themselves.
            if( type.holder() != fitType || meta->getName() != fitKind )
            {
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

                fitType = type.holder();
                fitKind = meta->getName();
            }

            ResourceReference * resource = this->createResource( _pak, groupName, name, type );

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
        PrototypeServiceInterface * prototypeService = Helper::getService<PrototypeServiceInterface>( m_serviceProvider );
        Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        ResourceReference * resource = nullptr;

        if( prototypeService != nullptr && consts != nullptr )
        {
            resource = static_cast<ResourceReference *>(prototypeService->generatePrototype( consts->c_Resource, _type ));
        }

        if( resource == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )( "ResourceManager createResource: not registered resource type '%s'"
                , _type.c_str()
                );

            return nullptr;
        }

        LOGGER_INFO( m_serviceProvider )( "ResourceManager::createResource category %s group %s name %s type %s"
            , _category.c_str()
            , _group.c_str()
            , _name.c_str()
            , _type.c_str()
            );

        resource->setCategory( _category );
        resource->setGroup( _group );
        resource->setName( _name );

        ResourceEntry * entry = static_cast<ResourceEntry *>(m_factoryResourceEntry->createObject());
        entry->resource = resource;
        entry->locked = false;

        // A second resource of a name already in use is kept, visited and destroyed like any
        // other, while lookups keep finding the first.
        m_entries.push_back( entry );
        m_index.emplace( _name, entry );

        m_categories[_category][_group].push_back( resource );

        return resource;
    }

    ResourceEntry * ResourceManager::findEntry_( const tessel::const_string & _name ) const
    {
        TMapIndex::const_iterator it_found = m_index.find( _name );

        if( it_found == m_index.end() )
        {
            return nullptr;
        }

        return it_found->second;
    }

    ResourceReference * ResourceManager::getResource( const tessel::const_string & _name )
    {
        ResourceEntry * entry = this->findEntry_( _name );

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
        ResourceEntry * entry = this->findEntry_( _name );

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
        ResourceEntry * entry = this->findEntry_( _name );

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
        ResourceEntry * entry = this->findEntry_( _name );

        if( entry == nullptr )
        {
            return false;
        }

        return entry->resource->isValid();
    }

    bool ResourceManager::validResourceType( const tessel::const_string & _name, const tessel::const_string & _type ) const
    {
        ResourceEntry * entry = this->findEntry_( _name );

        if( entry == nullptr )
        {
            return false;
        }

        return entry->resource->getType() == _type;
    }

    void ResourceManager::visitResources( ResourceVisitor * _visitor ) const
    {
        for( ResourceEntry * entry : m_entries )
        {
            entry->resource->accept( _visitor );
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

        for( ResourceEntry * entry : m_entries )
        {
            ResourceReference * resource = entry->resource;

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
        ResourceEntry * entry = this->findEntry_( _name );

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
