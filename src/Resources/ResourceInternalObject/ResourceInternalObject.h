/*
 * Declares a reference-counted resource holding just two names: they are read from metadata by
 * _loader and returned by the getters as references to the stored strings, and there is no image
 * or data behind them.
 */
#pragma once

#include "Resources/ResourceReference/ResourceReference.h"

namespace Tavik
{
    // Names an object that lives on the script side, by name and group.
    class ResourceInternalObject
        : public ResourceReference
    {
    public:
        ResourceInternalObject();
        ~ResourceInternalObject() override;

    public:
        const tessel::const_string & getInternalName() const noexcept
        {
            return m_internalName;
        }

        const tessel::const_string & getInternalGroup() const noexcept
        {
            return m_internalGroup;
        }

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _loader( const Ledgrin::Metadata * _metadata ) override;
        bool _compile() override;
        void _release() override;

    protected:
        // Both are empty until _loader runs, and _compile fails while either is empty.
        tessel::const_string m_internalName;
        tessel::const_string m_internalGroup;
    };
}
