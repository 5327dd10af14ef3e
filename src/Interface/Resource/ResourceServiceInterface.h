#pragma once

#include "Interface/Kernel/ServiceInterface.h"

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    class Resource;
    class ResourceReference;
    class ResourcePlaylistInterface;
    class ResourceVisitor;

    // Sees every resource as the compile state it shares with nodes, for the layers that may
    // not know the resource classes.
    class ResourceStateVisitor
    {
    public:
        virtual void visit( const Resource * _resource ) = 0;

    protected:
        ~ResourceStateVisitor() = default;
    };

    // Every resource the game declares: created by type from the paks' data blocks, found by
    // name, compiled on the first reference and released on the last. Main thread only.
    class ResourceServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ResourceService" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        // Reads a data-block file from the file group named after the pak, its includes first.
        virtual bool loadResource( const tessel::const_string & _pak, const tessel::const_string & _path ) = 0;

        virtual ResourceReference * createResource( const tessel::const_string & _category, const tessel::const_string & _group, const tessel::const_string & _name, const tessel::const_string & _type ) = 0;

    public:
        // Takes a reference (compiling on the first) that the caller must drop.
        virtual ResourceReference * getResource( const tessel::const_string & _name ) = 0;
        // Neither references nor compiles.
        virtual ResourceReference * getResourceReference( const tessel::const_string & _name ) const = 0;
        // The playlist of that name, referenced as getResource does; null, holding nothing, when
        // there is none, it does not compile, or it is no playlist.
        virtual ResourcePlaylistInterface * getResourcePlaylist( const tessel::const_string & _name ) = 0;

        virtual bool hasResource( const tessel::const_string & _name, ResourceReference ** _resource ) const = 0;
        virtual bool validResource( const tessel::const_string & _name ) const = 0;
        virtual bool validResourceType( const tessel::const_string & _name, const tessel::const_string & _type ) const = 0;

    public:
        virtual void visitResources( ResourceVisitor * _visitor ) const = 0;
        virtual void visitGroupResources( const tessel::const_string & _category, const tessel::const_string & _group, ResourceVisitor * _visitor ) const = 0;
        virtual void visitResourceStates( ResourceStateVisitor * _visitor ) const = 0;

    public:
        virtual bool validationResources() const = 0;
        virtual void dumpResources( const tessel::const_string & _tag ) = 0;
    };
}

SERVICE_EXTERN( ResourceService, Tavik::ResourceServiceInterface )
