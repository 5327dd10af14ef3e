#pragma once

#include "Interface/Resource/ResourceServiceInterface.h"

#include "Resources/ResourceEntry/ResourceEntry.h"

#include "Foundation/Factory/Factory.h"
#include "Foundation/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/map.h"

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tavik
{
    // The resource service. Resources are kept in creation order, found by name through an
    // index hashed on the names' own hashes (a plain search tree in const-string order degrades
    // to a list on names a game's tools write in sequence, as their hashes come out nearly
    // sorted too; a balanced one reads a name's holder at every level), and listed by category
    // (pak) and group (data block) in creation order.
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

    public:
        bool validationResources() const override;
        void dumpResources( const tessel::const_string & _tag ) override;

    public:
        bool lockResource( const tessel::const_string & _name );
        bool unlockResource( const tessel::const_string & _name );
        const tessel::const_string & getResourceType( const tessel::const_string & _name ) const;

    protected:
        ResourceEntry * findEntry_( const tessel::const_string & _name ) const;
        void destroyEntries_();

        bool loadBlock_( const tessel::const_string & _pak, const tessel::const_string & _path );

    protected:
        FactoryPtr m_factoryResourceEntry;

        // Every entry in creation order; the index holds the first entry of each name.
        std::vector<ResourceEntry *> m_entries;
        // A name's own hash, kept in the index's nodes beside the name (a hash that may throw
        // is kept by the standard library rather than asked again), so that a lookup passes
        // over the other names of its bucket without reading their holders.
        struct IndexHash
        {
            std::size_t operator () ( const tessel::const_string & _name ) const
            {
                return tessel::const_string_hash()(_name);
            }
        };

        typedef std::unordered_map<tessel::const_string, ResourceEntry *, IndexHash, std::equal_to<tessel::const_string>, tessel::stl_allocator<std::pair<const tessel::const_string, ResourceEntry *>>> TMapIndex;
        TMapIndex m_index;

        typedef std::vector<ResourceReference *> TVectorResources;
        typedef tessel::map<tessel::const_string, TVectorResources> TMapGroups;
        typedef tessel::map<tessel::const_string, TMapGroups> TMapCategories;
        TMapCategories m_categories;

        // The data-block files being read, outermost first: an include of one of them is a cycle.
        std::vector<std::pair<tessel::const_string, tessel::const_string>> m_loading;
    };
}
