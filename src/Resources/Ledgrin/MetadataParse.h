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
        return Metadata::parse_<false>( _record, _buffer, _size, _position, _userData );
    }

    template<class R>
    bool Metadata::parseHeld_( R & _record, const void * _buffer, std::size_t _size, std::size_t & _position, const MetadataContext * _userData )
    {
        return Metadata::parse_<true>( _record, _buffer, _size, _position, _userData );
    }

    template<bool Held, class R>
    bool Metadata::parse_( R & _record, const void * _buffer, std::size_t _size, std::size_t & _position, const MetadataContext * _userData )
    {
        if( _position == _size )
        {
            return true;
        }

        Metadata & record = _record;

        record.m_userData = _userData;

        // The reader advances a position of this parse's own, which the compiler may keep in a
        // register, not the caller's on every read: the caller's is given it before a child is
        // read from there and whenever the parse ends, bar after a child that failed, which has
        // left the caller's where it stopped.
        std::size_t position = _position;

        Reader reader( _buffer, _size, position, _userData );

        if constexpr( Held == false || R::s_endsWithRoom == false )
        {
            if( reader.getStrings() != record.m_strings.get() )
            {
                record.m_strings = reader.getStrings();
            }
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
                    _position = position;

                    return false;
                }

                reader.resync();
            }
            else
            {
                // The record's own run of attributes, inline, through this reader.
                if( _record.parseAttributes_( reader, attributeCount ) == false )
                {
                    _position = position;

                    return false;
                }
            }

            // Most records hold no group: both counts zero, read in one step.
            if( reader.skipZeroPair() == true )
            {
                _position = position;

                return true;
            }

            std::uint32_t includeCount = reader.readCompact();

            for( std::uint32_t group = 0; group != includeCount; ++group )
            {
                std::uint32_t count;
                std::uint32_t id;
                if( prepareGroup( count, id ) == false )
                {
                    _position = position;

                    return false;
                }

                for( std::uint32_t index = 0; index != count; ++index )
                {
                    _position = position;

                    if( _record._parseInclude( _buffer, _size, _position, id ) == false )
                    {
                        return false;
                    }

                    position = _position;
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
                    _position = position;

                    return false;
                }

                for( std::uint32_t index = 0; index != count; ++index )
                {
                    std::uint32_t type = reader.readCompact();

                    _position = position;

                    if( _record._parseGenerator( _buffer, _size, _position, type ) == false )
                    {
                        return false;
                    }

                    position = _position;
                    reader.resync();
                }
            }
        }
        catch( const tessel::memory_reader_exception & )
        {
            _position = position;

            return false;
        }

        _position = position;

        return true;
    }
}
