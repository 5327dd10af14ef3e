/*
 * Gives every resource-service operation an inert answer so a suite can derive and override only
 * what it checks. Lookups return null or false, visits call nothing, and initialize succeeds, so
 * without overrides every resource looks absent.
 */
#pragma once

#include "Interface/Resource/ResourceServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceBase.h"

namespace Tavik
{
    // A resource service that holds no resources: every operation is a no-op with a neutral
    // answer. Suites derive from it and replace the operations they watch.
    class StubResourceService
        : public ServiceBase<ResourceServiceInterface>
    {
    public:
        bool initialize() override { return true; }
        void finalize() override {}
        bool loadResource( const tessel::const_string &, const tessel::const_string & ) override { return false; }
        ResourceReference * createResource( const tessel::const_string &, const tessel::const_string &, const tessel::const_string &, const tessel::const_string & ) override { return nullptr; }
        ResourceReference * getResource( const tessel::const_string & ) override { return nullptr; }
        ResourceReference * getResourceReference( const tessel::const_string & ) const override { return nullptr; }
        ResourcePlaylistInterface * getResourcePlaylist( const tessel::const_string & ) override { return nullptr; }
        // The out pointer is left untouched, so a caller must initialise it itself.
        bool hasResource( const tessel::const_string &, ResourceReference ** ) const override { return false; }
        bool validResource( const tessel::const_string & ) const override { return false; }
        bool validResourceType( const tessel::const_string &, const tessel::const_string & ) const override { return false; }
        void visitResources( ResourceVisitor * ) const override {}
        void visitGroupResources( const tessel::const_string &, const tessel::const_string &, ResourceVisitor * ) const override {}
        void visitResourceStates( ResourceStateVisitor * ) const override {}
        // Reports overall validation as passed even though each single validity check answers
        // false.
        bool validationResources() const override { return true; }
        void dumpResources( const tessel::const_string & ) override {}
    };
}
