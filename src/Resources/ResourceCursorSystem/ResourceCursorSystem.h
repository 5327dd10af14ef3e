/*
 * Declares the path-only cursor; of the load steps it overrides only the loader, and it holds
 * nothing but the path.
 */
#pragma once

#include "Resources/ResourceCursor/ResourceCursor.h"

namespace Tavik
{
    // A cursor the platform knows by its path alone: no bytes.
    class ResourceCursorSystem
        : public ResourceCursor
    {
    public:
        ResourceCursorSystem();
        ~ResourceCursorSystem() override;

    public:
        const tessel::const_string & getPath() const override;
        const void * getBuffer( std::uint32_t & _size ) const override;

    public:
        void accept( ResourceVisitor * _visitor ) override;

    protected:
        bool _loader( const Ledgrin::Metadata * _metadata ) override;

    protected:
        // Set by _loader from the metadata's Path.
        tessel::const_string m_filePath;
    };
}
