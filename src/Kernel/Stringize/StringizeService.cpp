/*
 * Turns a text into a const string by choosing a pooled holder for it. An external text is
 * referenced where it lies, a text under 256 bytes is copied into the smallest of five pooled
 * buffers that fits it, and a longer text gets its own allocated copy. Each maker copies and
 * terminates the text, hashes the result and sets the holder up. stringize then wraps that holder
 * in a const string, and stringizeLocal uses a holder the caller owns, with no pool and no copy.
 */
#include "Kernel/Stringize/StringizeService.h"

#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Foundation/tessel/allocator.h"

#include <cstring>
#include <new>

SERVICE_FACTORY( StringizeService, Tavik::StringizeServiceInterface, Tavik::StringizeService )

namespace Tavik
{
    StringizeService::StringizeService()
    {
    }

    StringizeService::~StringizeService()
    {
    }

    bool StringizeService::stringize( const char * _text, std::size_t _length, bool _external, tessel::const_string & _cstr )
    {
        // (size_t)-1 asks for the length to be measured, so the text must then end in a NUL: "abc"
        // gives 3.
        if( _length == static_cast<std::size_t>(-1) )
        {
            _length = std::strlen( _text );
        }

        tessel::const_string_holder * holder;

        // An external text is not copied, so it must outlive every const string made from it.
        if( _external == true )
        {
            holder = this->makeExternal_( _text, _length );
        }
        else if( _length < 256 )
        {
            // Lengths 0 to 255 fit the 256-byte buffer together with their NUL.
            holder = this->makeSize_( _text, _length );
        }
        else
        {
            holder = this->makeSTL_( _text, _length );
        }

        // Compared before it is replaced: re-stringizing the same text into the same variable
        // merges the two at once instead of keeping two copies.
        tessel::const_string cstr( holder );
        _cstr = cstr;

        // Returns true on every path here; makeSTL_ reports a failed allocation by throwing.
        return true;
    }

    void StringizeService::stringizeLocal( const char * _text, std::size_t _length, tessel::const_string & _cstr, tessel::const_string_holder_local & _holder )
    {
        // The caller's text is hashed and referenced as it is, with no copy, so both it and
        // _holder must outlive _cstr.
        tessel::const_string_holder::hash_type hash = tessel::const_string_holder::make_hash( _text, _length );

        _holder.setup( _text, _length, hash );

        tessel::const_string cstr( &_holder );
        _cstr = cstr;
    }

    template<class Buffer, std::uint32_t N>
    char * StringizeService::takeBuffer_( FactoryPoolStore<Buffer, N> & _pool, ConstStringHolderStringSize * _holder )
    {
        // The buffer now belongs to the holder, whose releaseString destroys it.
        Buffer * buffer = _pool.createObject();
        _holder->setBuffer( buffer );

        return buffer->getBuffer();
    }

    tessel::const_string_holder * StringizeService::makeSize_( const char * _text, std::size_t _length )
    {
        ConstStringHolderStringSize * holder = m_poolHolderSize.createObject();

        // The smallest buffer that takes the text and its NUL.
        char * buffer;
        // A length of 15 plus its NUL fills a 16-byte buffer, while a length of 16 goes to the
        // 32-byte one.
        if( _length < 16 )
        {
            buffer = this->takeBuffer_( m_poolBuffer16, holder );
        }
        else if( _length < 32 )
        {
            buffer = this->takeBuffer_( m_poolBuffer32, holder );
        }
        else if( _length < 64 )
        {
            buffer = this->takeBuffer_( m_poolBuffer64, holder );
        }
        else if( _length < 128 )
        {
            buffer = this->takeBuffer_( m_poolBuffer128, holder );
        }
        else
        {
            buffer = this->takeBuffer_( m_poolBuffer256, holder );
        }

        std::memcpy( buffer, _text, _length );
        buffer[_length] = '\0';

        holder->setup( buffer, _length, tessel::const_string_holder::make_hash( buffer, _length ), true );

        return holder;
    }

    tessel::const_string_holder * StringizeService::makeSTL_( const char * _text, std::size_t _length )
    {
        ConstStringHolderStringSTL * holder = m_poolHolderSTL.createObject();

        char * copy = static_cast<char *>(tessel_malloc( _length + 1 ));
        if( copy == nullptr )
        {
            // The holder is handed back before throwing, so no pooled holder is left without a
            // copy.
            holder->destroy();

            throw std::bad_alloc();
        }

        std::memcpy( copy, _text, _length );
        copy[_length] = '\0';
        holder->setCopy( copy );

        holder->setup( copy, _length, tessel::const_string_holder::make_hash( copy, _length ), true );

        return holder;
    }

    tessel::const_string_holder * StringizeService::makeExternal_( const char * _text, std::size_t _length )
    {
        ConstStringHolderStringExternal * holder = m_poolHolderExternal.createObject();
        holder->setValue( _text );

        holder->setup( _text, _length, tessel::const_string_holder::make_hash( _text, _length ), false );

        return holder;
    }
}
