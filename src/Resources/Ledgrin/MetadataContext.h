#pragma once

#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;
}

namespace Ledgrin
{
    class MetadataStrings;

    // What the value readers need of whoever runs a parse: the file's string table, and the
    // provider through which text is converted.
    class MetadataContext
    {
    public:
        virtual Tavik::ServiceProviderInterface * getServiceProvider() const = 0;

        // False for an index beyond the table.
        virtual bool getConstString( std::uint32_t _index, tessel::const_string & _value ) const = 0;

        // The same table as the records of the block keep it, which they refer to instead of
        // holding copies; null while none is being read.
        MetadataStrings * getMetadataStrings() const noexcept
        {
            return m_metadataStrings;
        }

    protected:
        ~MetadataContext() = default;

    protected:
        MetadataStrings * m_metadataStrings = nullptr;
    };
}
