/*
 * A combinable holder copies its text with tessel_malloc, records the copy in s_copies, and is set
 * up over the copy rather than the caller's text. releaseString and destroyString both free the
 * copy through freeCopy_. destroyString also records the holder's address and deletes the holder.
 * reset clears every counter and list between tests.
 */
#include "Support/Foundation/ConstStringTestHolder.h"

#include "Foundation/tessel/allocator.h"

#include <cstring>

std::set<const void *> ConstStringTestHolder::s_copies;
std::size_t ConstStringTestHolder::s_holders = 0;
std::size_t ConstStringTestHolder::s_releaseCalls = 0;
std::vector<const void *> ConstStringTestHolder::s_destroyed;
std::size_t ConstStringTestHolder::s_badFrees = 0;

ConstStringTestHolder::ConstStringTestHolder( const char * _text, std::size_t _length, bool _combinable )
    : m_copy( nullptr )
{
    if( _combinable == true )
    {
        m_copy = static_cast<char *>(tessel_malloc( _length + 1 ));
        std::memcpy( m_copy, _text, _length );
        m_copy[_length] = '\0';
        s_copies.insert( m_copy );
        // From here on, the hash and the holder use the copy, so the caller's buffer may go away.
        _text = m_copy;
    }

    this->setup( _text, _length, tessel::const_string_holder::make_hash( _text, _length ), _combinable );
    ++s_holders;
}

ConstStringTestHolder::~ConstStringTestHolder()
{
    --s_holders;
}

tessel::const_string ConstStringTestHolder::make( const char * _text, bool _combinable )
{
    return tessel::const_string( new ConstStringTestHolder( _text, std::strlen( _text ), _combinable ) );
}

tessel::const_string ConstStringTestHolder::makeExternal( const char * _text )
{
    return ConstStringTestHolder::make( _text, false );
}

void ConstStringTestHolder::reset()
{
    s_copies.clear();
    s_holders = 0;
    s_releaseCalls = 0;
    s_destroyed.clear();
    s_badFrees = 0;
}

void ConstStringTestHolder::freeCopy_()
{
    if( m_copy == nullptr )
    {
        return;
    }

    // A copy that is not in the set, for example one made before reset() cleared it, is counted as
    // a bad free but is still freed.
    if( s_copies.erase( m_copy ) == 0 )
    {
        ++s_badFrees;
    }

    tessel_free( m_copy );
    m_copy = nullptr;
}

void ConstStringTestHolder::releaseString()
{
    ++s_releaseCalls;
    this->freeCopy_();
}

void ConstStringTestHolder::destroyString()
{
    // The address is recorded before the delete; afterwards it is only a value to compare with,
    // never one to use.
    s_destroyed.push_back( static_cast<tessel::const_string_holder *>(this) );
    this->freeCopy_();
    delete this;
}
