/*
 * Defines the out-of-line parts of the record base: allocation through the metadata allocator, the
 * virtual parse path, and readRoot, which checks the root id before reading the root record.
 */
#include "Resources/Ledgrin/Metadata.h"

#include "Resources/Ledgrin/MetadataAllocator.h"
#include "Resources/Ledgrin/MetadataParse.h"
#include "Resources/Ledgrin/Reader.h"

#include "Foundation/tessel/memory_reader_exception.h"

namespace Ledgrin
{
    void * Metadata::operator new( std::size_t _size )
    {
        void * memory = metadata_malloc( _size );

        // A null from the allocator becomes std::bad_alloc, as a throwing operator new must.
        if( memory == nullptr )
        {
            throw std::bad_alloc();
        }

        return memory;
    }

    void Metadata::operator delete( void * _memory )
    {
        metadata_free( _memory );
    }

    bool Metadata::parse( const void * _buffer, std::size_t _size, std::size_t & _position, const MetadataContext * _userData )
    {
        return this->_parseRecord( _buffer, _size, _position, _userData );
    }

    bool Metadata::_parseRecord( const void * _buffer, std::size_t _size, std::size_t & _position, const MetadataContext * _userData )
    {
        // Passing *this as a Metadata makes R the base class, so parse_ calls the record's
        // operations virtually.
        return Metadata::parseAs_( *this, _buffer, _size, _position, _userData );
    }

    bool readRoot( const void * _buffer, std::size_t _size, std::size_t & _position, Metadata * _root, const MetadataContext * _userData )
    {
        if( _position == _size )
        {
            return true;
        }

        Reader reader( _buffer, _size, _position, _userData );

        try
        {
            // The reader advances _position past the id, so the root's parse starts right after
            // it; any other id fails the read.
            if( reader.readCompact() != _root->getId() )
            {
                return false;
            }
        }
        catch( const tessel::memory_reader_exception & )
        {
            return false;
        }

        return _root->parse( _buffer, _size, _position, _userData );
    }
}
