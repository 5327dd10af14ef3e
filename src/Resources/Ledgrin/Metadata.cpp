#include "Resources/Ledgrin/Metadata.h"

#include "Resources/Ledgrin/MetadataAllocator.h"
#include "Resources/Ledgrin/Reader.h"

#include "Foundation/tessel/memory_reader_exception.h"

namespace Ledgrin
{
    Metadata::Metadata()
        : m_userData( nullptr )
    {
    }

    Metadata::~Metadata()
    {
    }

    void * Metadata::operator new( std::size_t _size )
    {
        void * memory = metadata_malloc( _size );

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
        if( _position == _size )
        {
            return true;
        }

        m_userData = _userData;

        Reader reader( _buffer, _size, _position, _userData );

        if( reader.getStrings() != m_strings.get() )
        {
            m_strings = reader.getStrings();
        }

        try
        {
            std::uint32_t attributeCount = reader.readCompact();

            if( this->_parseAttributes( reader, attributeCount ) == false )
            {
                return false;
            }

            reader.resync();

            std::uint32_t includeCount = reader.readCompact();

            for( std::uint32_t group = 0; group != includeCount; ++group )
            {
                std::uint32_t count;
                std::uint32_t id;
                if( this->prepareGroup_( reader, count, id ) == false )
                {
                    return false;
                }

                for( std::uint32_t index = 0; index != count; ++index )
                {
                    if( this->_parseInclude( _buffer, _size, _position, id ) == false )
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
                if( this->prepareGroup_( reader, count, id ) == false )
                {
                    return false;
                }

                for( std::uint32_t index = 0; index != count; ++index )
                {
                    std::uint32_t type = reader.readCompact();

                    if( this->_parseGenerator( _buffer, _size, _position, type ) == false )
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

    bool Metadata::prepareGroup_( Reader & _reader, std::uint32_t & _count, std::uint32_t & _id )
    {
        _count = _reader.readCompact();
        _id = _reader.readCompact();

        // Every child takes at least one byte, so a count beyond what is left is refused before
        // any room is made for it.
        if( _count > _reader.remaining() )
        {
            return false;
        }

        return this->_prepareIncludes( _id, _count );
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
