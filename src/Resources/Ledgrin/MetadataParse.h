#pragma once

#include "Resources/Ledgrin/Metadata.h"
#include "Resources/Ledgrin/Reader.h"

#include "Foundation/tessel/memory_reader_exception.h"

#include <type_traits>

namespace Ledgrin
{
    // One record: its attributes, then its include groups, then its generator groups, each
    // group its child count and id (room is made for the children before they are read), then
    // the children. Called as R's own, every operation of a final R is a direct call that the
    // compiler may inline.
    template<class R>
    bool Metadata::parseAs_( R & _record, const void * _buffer, std::size_t _size, std::size_t & _position, const MetadataContext * _userData )
    {
        if( _position == _size )
        {
            return true;
        }

        Metadata & record = _record;

        record.m_userData = _userData;

        Reader reader( _buffer, _size, _position, _userData );

        if( reader.getStrings() != record.m_strings.get() )
        {
            record.m_strings = reader.getStrings();
        }

        // A group's child count and id, and room for the children. Every child takes at least
        // one byte, so a count beyond what is left is refused before any room is made for it.
        auto prepareGroup = [&_record, &reader]( std::uint32_t & _count, std::uint32_t & _id ) {
            _count = reader.readCompact();
            _id = reader.readCompact();

            if( _count > reader.remaining() )
            {
                return false;
            }

            return _record._prepareIncludes( _id, _count );
        };

        try
        {
            std::uint32_t attributeCount = reader.readCompact();

            if constexpr( std::is_same<R, Metadata>::value == true )
            {
                if( _record._parseAttributes( reader, attributeCount ) == false )
                {
                    return false;
                }

                reader.resync();
            }
            else
            {
                // The record's own run of attributes, inline, through this reader.
                if( _record.parseAttributes_( reader, attributeCount ) == false )
                {
                    return false;
                }
            }

            std::uint32_t includeCount = reader.readCompact();

            for( std::uint32_t group = 0; group != includeCount; ++group )
            {
                std::uint32_t count;
                std::uint32_t id;
                if( prepareGroup( count, id ) == false )
                {
                    return false;
                }

                for( std::uint32_t index = 0; index != count; ++index )
                {
                    if( _record._parseInclude( _buffer, _size, _position, id ) == false )
                    {
                        return false;
                    }

                    reader.resync();
                }
            }

            std::uint32_t generatorCount = reader.readCompact();

            for( std::uint32_t group = 0; group != generatorCount; ++group )
            {
                std::uint32_t count;
                std::uint32_t id;
                if( prepareGroup( count, id ) == false )
                {
                    return false;
                }

                for( std::uint32_t index = 0; index != count; ++index )
                {
                    std::uint32_t type = reader.readCompact();

                    if( _record._parseGenerator( _buffer, _size, _position, type ) == false )
                    {
                        return false;
                    }

                    reader.resync();
                }
            }
        }
        catch( const tessel::memory_reader_exception & )
        {
            return false;
        }

        return true;
    }
}
