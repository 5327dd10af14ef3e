#include "Resources/ResourceManager/ResourceManager.h"

#include "Resources/ResourceReference/ResourceReference.h"
#include "Resources/Vellum/Meta_DataBlock.h"

#include "Interface/LoaderServiceInterface.h"
#include "Interface/PrototypeServiceInterface.h"

#include "Foundation/Consts/Consts.h"
#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"
#include "Foundation/Log/Logger.h"
#include "Foundation/ServiceProvider/ServiceCreator.h"
#include "Foundation/ServiceProvider/ServiceHelper.h"

#include <algorithm>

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
        : m_root( nullptr )
        , m_factoryResourceEntry( new FactorableUnique<FactoryPool<ResourceEntry, 512>>() )
    {
    }

    ResourceManager::~ResourceManager()
    {
        // The resources belong to finalize; only the entries still in the index go back here.
        std::vector<ResourceEntry *> entries;
        this->walk_( [&entries]( ResourceEntry * _entry ) { entries.push_back( _entry ); } );

        for( ResourceEntry * entry : entries )
        {
            entry->destroy();
        }

        m_root = nullptr;
    }

    bool ResourceManager::initialize()
    {
        return true;
    }

    void ResourceManager::finalize()
    {
        m_categories.clear();

        std::vector<ResourceEntry *> entries;
        this->walk_( [&entries]( ResourceEntry * _entry ) { entries.push_back( _entry ); } );

        m_root = nullptr;

        for( ResourceEntry * entry : entries )
        {
            ResourceReference * resource = entry->resource;

            // A resource still compiled frees what compiling made before it goes back to its pool.
            resource->release();
            resource->destroy();
        }

        for( ResourceEntry * entry : entries )
        {
            entry->destroy();
        }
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

        for( const Vellum::Meta_DataBlock::Meta_Resource * meta : datablock.get_Generators_Resource() )
        {
            const tessel::const_string & name = meta->get_Name();
            const tessel::const_string & type = meta->get_Type();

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

        // A second resource of a name already in use enters the index below the first: lookups
        // keep finding the first, while visits and finalize see both.
        this->insertEntry_( entry );

        m_categories[_category][_group].push_back( resource );

        return resource;
    }

    void ResourceManager::insertEntry_( ResourceEntry * _entry )
    {
        if( m_root == nullptr )
        {
            m_root = _entry;

            return;
        }

        const tessel::const_string & name = _entry->resource->getName();

        ResourceEntry * node = m_root;

        for( ;; )
        {
            if( node->resource->getName() < name )
            {
                ResourceEntry * right = node->getRight();

                if( right == nullptr )
                {
                    node->m_right = _entry;
                    break;
                }

                node = right;
            }
            else
            {
                ResourceEntry * left = node->getLeft();

                if( left == nullptr )
                {
                    node->m_left = _entry;
                    break;
                }

                node = left;
            }
        }

        _entry->m_parent = node;
    }

    ResourceEntry * ResourceManager::findEntry_( const tessel::const_string & _name ) const
    {
        ResourceEntry * node = m_root;

        while( node != nullptr )
        {
            const tessel::const_string & name = node->resource->getName();

            if( name < _name )
            {
                node = node->getRight();
            }
            else if( _name < name )
            {
                node = node->getLeft();
            }
            else
            {
                return node;
            }
        }

        return nullptr;
    }

    template<class F>
    void ResourceManager::walk_( F _f ) const
    {
        std::vector<ResourceEntry *> stack;

        if( m_root != nullptr )
        {
            stack.push_back( m_root );
        }

        while( stack.empty() == false )
        {
            ResourceEntry * entry = stack.back();
            stack.pop_back();

            // Right first onto the stack, so that the whole left subtree comes out before it.
            if( ResourceEntry * right = entry->getRight() )
            {
                stack.push_back( right );
            }

            if( ResourceEntry * left = entry->getLeft() )
            {
                stack.push_back( left );
            }

            _f( entry );
        }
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
        this->walk_( [_visitor]( ResourceEntry * _entry ) { _entry->resource->accept( _visitor ); } );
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

        this->walk_( [this, &successful]( ResourceEntry * _entry )
        {
            ResourceReference * resource = _entry->resource;

            if( resource->isValid() == true )
            {
                return;
            }

            LOGGER_ERROR( m_serviceProvider )( "ResourceManager::loadResource %s type [%s] invalid validation"
                , resource->getName().c_str()
                , resource->getType().c_str()
                );

            LOGGER_MESSAGE( m_serviceProvider )( "%s", s_validationLine );
            LOGGER_MESSAGE( m_serviceProvider ).logMessage( "\n", 1 );

            successful = false;
        } );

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
