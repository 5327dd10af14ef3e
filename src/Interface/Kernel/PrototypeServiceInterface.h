#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Kernel/PrototypeGeneratorInterface.h"

namespace Tavik
{
    class VisitorPrototypeGenerator
    {
    public:
        virtual void visit( const tessel::const_string & _category, const tessel::const_string & _prototype, const PrototypeGeneratorInterfacePtr & _generator ) = 0;

    protected:
        ~VisitorPrototypeGenerator() = default;
    };

    // The registry of object generators under (category, prototype) names. Main thread only.
    class PrototypeServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "PrototypeService" )

    public:
        // Adds the generator, or replaces the pair's generator when none of its objects is in use.
        virtual bool addPrototype( const tessel::const_string & _category, const tessel::const_string & _prototype, const PrototypeGeneratorInterfacePtr & _generator ) = 0;

        virtual bool hasPrototype( const tessel::const_string & _category, const tessel::const_string & _prototype, PrototypeGeneratorInterfacePtr & _generator ) const = 0;

        virtual Factorable * generatePrototype( const tessel::const_string & _category, const tessel::const_string & _prototype ) = 0;

        // Every generator, sorted by category and then prototype in the const-string order.
        virtual void visitGenerators( VisitorPrototypeGenerator * _visitor ) const = 0;
    };
}

SERVICE_EXTERN( PrototypeService, Tavik::PrototypeServiceInterface )
