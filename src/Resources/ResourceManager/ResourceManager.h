#pragma once

#include "Interface/Resource/ResourceServiceInterface.h"

#include "Resources/ResourceEntry/ResourceEntry.h"
#include "Resources/ResourceNameIndex/ResourceNameIndex.h"

#include "Interface/Kernel/PrototypeGeneratorInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/map.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Tavik
{
    class Consts;

    // The resource service. Resources are kept in creation order, found by name through an
    // index hashed on the names' own hashes (ResourceNameIndex), and listed by category (pak)
    // and group (data block) in creation order.
    class ResourceManager
        : public ServiceBase<ResourceServiceInterface>
    {
    public:
        ResourceManager();
        ~ResourceManager() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        bool loadResource( const tessel::const_string & _pak, const tessel::const_string & _path ) override;

        ResourceReference * createResource( const tessel::const_string & _category, const tessel::const_string & _group, const tessel::const_string & _name, const tessel::const_string & _type ) override;

    public:
        ResourceReference * getResource( const tessel::const_string & _name ) override;
        ResourceReference * getResourceReference( const tessel::const_string & _name ) const override;
        ResourcePlaylistInterface * getResourcePlaylist( const tessel::const_string & _name ) override;

        bool hasResource( const tessel::const_string & _name, ResourceReference ** _resource ) const override;
        bool validResource( const tessel::const_string & _name ) const override;
        bool validResourceType( const tessel::const_string & _name, const tessel::const_string & _type ) const override;

    public:
        void visitResources( ResourceVisitor * _visitor ) const override;
        void visitGroupResources( const tessel::const_string & _category, const tessel::const_string & _group, ResourceVisitor * _visitor ) const override;
        void visitResourceStates( ResourceStateVisitor * _visitor ) const override;

    public:
        bool validationResources() const override;
        void dumpResources( const tessel::const_string & _tag ) override;

    public:
        bool lockResource( const tessel::const_string & _name );
        bool unlockResource( const tessel::const_string & _name );
        const tessel::const_string & getResourceType( const tessel::const_string & _name ) const;

    protected:
        typedef std::vector<ResourceReference *> TVectorResources;

    protected:
        const ResourceEntry * findEntry_( const tessel::const_string & _name ) const;
        ResourceEntry * findEntry_( const tessel::const_string & _name );
        void destroyEntries_();

        bool loadBlock_( const tessel::const_string & _pak, const tessel::const_string & _path );

        // Room for _count more resources, entries and names alike, growing by at least half.
        // Entries that move keep their names' holders, which the index borrows.
        void reserve_( std::size_t _count );

        // The group list of a category and group: the last one is kept, as a block's resources
        // all go to one.
        TVectorResources & groupResources_( const tessel::const_string & _category, const tessel::const_string & _group );

        // A resource of a type whose generator is already known, or looked up when null; null,
        // reported, when the type has none. A known generator was found through _consts, which
        // a block asks for once.
        ResourceReference * generateResource_( const Consts * _consts, const tessel::const_string & _type, PrototypeGeneratorInterface * _generator );

        void logCreate_( const tessel::const_string & _category, const tessel::const_string & _group, const tessel::const_string & _name, const tessel::const_string & _type ) const;

        // Names, lists and indexes a made resource, its category and group given. The entries have room for it.
        void addResource_( const tessel::const_string & _name, ResourceReference * _resource, TVectorResources & _groupResources );

        // The holder of _name that the service keeps a reference to until its resources end,
        // for a block's resources to borrow.
        tessel::const_string_holder * lendName_( const tessel::const_string & _name );

    protected:
        // Every entry in creation order. Their names are ended by finalize, or else by the
        // destructor; destroyEntries_ only lets go of the entries.
        std::vector<ResourceEntry> m_entries;

        // The position, plus one, of each name's first entry. A second resource of a name is
        // kept, visited and destroyed like any other, while look-ups keep finding the first.
        ResourceNameIndex m_index;

        typedef tessel::map<tessel::const_string, TVectorResources> TMapGroups;
        typedef tessel::map<tessel::const_string, TMapGroups> TMapCategories;
        TMapCategories m_categories;

        tessel::const_string m_lastCategory;
        tessel::const_string m_lastGroup;
        TVectorResources * m_lastGroupResources;

        // The category and group names lent to the resources of the blocks read, one reference
        // each, let go of after the resources end.
        std::vector<tessel::const_string> m_lentNames;

        // The data-block files being read, outermost first: an include of one of them is a cycle.
        std::vector<std::pair<tessel::const_string, tessel::const_string>> m_loading;
    };
}
