#pragma once

#include "Resources/Ledgrin/MetadataStrings.h"

#include "Foundation/tessel/const_string.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;
}

namespace Ledgrin
{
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

        // The table's strings, as they stood when it was given: every record read makes a
        // reader of them, which takes them from here in one step.
        const tessel::const_string * getMetadataStringBase() const noexcept
        {
            return m_metadataStringBase;
        }

        std::uint32_t getMetadataStringCount() const noexcept
        {
            return m_metadataStringCount;
        }

    protected:
        ~MetadataContext() = default;

        // The table of the block being read, its strings made; null once the reading is over.
        void setMetadataStrings_( MetadataStrings * _strings ) noexcept;

    private:
        MetadataStrings * m_metadataStrings = nullptr;
        const tessel::const_string * m_metadataStringBase = nullptr;
        std::uint32_t m_metadataStringCount = 0;
    };

    inline void MetadataContext::setMetadataStrings_( MetadataStrings * _strings ) noexcept
    {
        m_metadataStrings = _strings;
        m_metadataStringBase = _strings != nullptr ? _strings->find( 0 ) : nullptr;
        m_metadataStringCount = _strings != nullptr ? _strings->size() : 0;
    }
}
