#pragma once

#include "Resources/Ledgrin/MetadataStrings.h"

#include "Foundation/tessel/intrusive_ptr.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace Ledgrin
{
    class MetadataContext;
    class Reader;

    // Base of every record reader. A record knows its own schema; the parse loop walks the
    // encoding (attributes, include groups, generator groups) and hands each item to the
    // record's virtual operations. Records live on the engine's pooled allocator.
    class Metadata
    {
    public:
        // Inline, as every record's own: a block makes and ends its records by the thousand.
        Metadata() noexcept
            : m_userData( nullptr )
        {
        }

        virtual ~Metadata()
        {
        }

        Metadata( const Metadata & ) = delete;
        Metadata & operator = ( const Metadata & ) = delete;

    public:
        static void * operator new( std::size_t _size );
        static void operator delete( void * _memory );
        static void * operator new( std::size_t, void * _place ) noexcept
        {
            return _place;
        }
        static void operator delete( void *, void * ) noexcept
        {
        }

    public:
        // Reads one record at _position; false for anything the record does not define or that
        // does not fit in the data. A record that would start exactly at the end is empty.
        bool parse( const void * _buffer, std::size_t _size, std::size_t & _position, const MetadataContext * _userData );

        const MetadataContext * getUserData() const
        {
            return m_userData;
        }

    public:
        virtual bool _parseAttribute( const void * _buffer, std::size_t _size, std::size_t & _position, std::uint32_t _id ) = 0;

        // Reads _count attributes, each its id and value, in one call; false at the first the
        // record does not define. Throws what the reader throws. It may read through a copy of
        // _reader: the caller takes up the position again after it (Reader::resync).
        virtual bool _parseAttributes( Reader & _reader, std::uint32_t _count ) = 0;
        virtual bool _prepareIncludes( std::uint32_t _id, std::uint32_t _count ) = 0;
        virtual bool _parseInclude( const void * _buffer, std::size_t _size, std::size_t & _position, std::uint32_t _id ) = 0;
        virtual bool _parseGenerator( const void * _buffer, std::size_t _size, std::size_t & _position, std::uint32_t _id ) = 0;
        virtual std::uint32_t getId() const = 0;

        // What parse does: the parse with the record's operations called virtually. A record of
        // a final class reads as its own (parseAs_), so that a root reads its thousands of
        // children with no virtual call per child.
        virtual bool _parseRecord( const void * _buffer, std::size_t _size, std::size_t & _position, const MetadataContext * _userData );

        // The record's name in the schema ("ResourceImageDefault" for a resource kind).
        virtual const char * getName() const = 0;

        // Back to the state of a record just constructed, so that a failed load leaves nothing
        // of the file behind.
        virtual void _reset() = 0;

    public:
        // Whether a record of this class that a group holds in the block's room ends with that
        // room: it has no groups and no value that owns memory, and, held so, keeps no count of
        // the table (the group keeps one while it holds it). Each record class says so of itself.
        static constexpr bool s_endsWithRoom = false;

    protected:
        // The parse of _record with its operations called as R's (MetadataParse.h): a record
        // whose kind is known where it is made, of a final class, is read with no virtual call.
        template<class R>
        static bool parseAs_( R & _record, const void * _buffer, std::size_t _size, std::size_t & _position, const MetadataContext * _userData );

        // parseAs_ of a child that its group holds: one that ends with its room keeps no count
        // of the table.
        template<class R>
        static bool parseHeld_( R & _record, const void * _buffer, std::size_t _size, std::size_t & _position, const MetadataContext * _userData );

    private:
        template<bool Held, class R>
        static bool parse_( R & _record, const void * _buffer, std::size_t _size, std::size_t & _position, const MetadataContext * _userData );

    protected:
        const MetadataContext * m_userData;

        // The block's string table, which the record's strings point into.
        tessel::intrusive_ptr<MetadataStrings> m_strings;
    };

    // Reads the root id and, when it is _root's, the root record. Data that ends before the
    // root leaves the root at its defaults.
    bool readRoot( const void * _buffer, std::size_t _size, std::size_t & _position, Metadata * _root, const MetadataContext * _userData );
}
