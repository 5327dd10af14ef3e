#pragma once

#include "Interface/Kernel/PrototypeGeneratorInterface.h"

namespace Tavik
{
    class ServiceProviderInterface;

    // The category "Scene": a scene node named after the prototype a script asks for.
    class SceneCategoryGenerator
        : public PrototypeGeneratorInterface
    {
    public:
        explicit SceneCategoryGenerator( ServiceProviderInterface * _serviceProvider );
        ~SceneCategoryGenerator() override;

    public:
        // Made with new: the last reference deletes it.
        void destroy() override;

    public:
        Factorable * generate( const tessel::const_string & _category, const tessel::const_string & _prototype ) override;
        std::uint32_t count() const override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
    };
}
