/*
 * Holds one texts file in a buffer of its own. readTextFile gets this object, calls allocate for
 * the room it needs and fills that room. The buffer lasts as long as the object.
 */
#include "Text/TextLocalePak/TextLocalePak.h"

#include "Text/TextFile/TextFile.h"

namespace Tavik
{
    TextLocalePak::TextLocalePak()
        : m_serviceProvider( nullptr )
    {
    }

    TextLocalePak::~TextLocalePak()
    {
    }

    bool TextLocalePak::initialize( ServiceProviderInterface * _serviceProvider, const tessel::const_string & _locale, const tessel::const_string & _pak, const tessel::const_string & _path )
    {
        m_serviceProvider = _serviceProvider;
        m_locale = _locale;

        std::uint32_t size = 0;
        if( Helper::readTextFile( m_serviceProvider, "TextManager::loadResource", _pak, _path, this, &size ) == false )
        {
            // After a failed read nothing is kept, so getSize gives 0.
            m_buffer.clear();

            return false;
        }

        return true;
    }

    char * TextLocalePak::allocate( std::uint32_t _size )
    {
        m_buffer.resize( _size );

        return m_buffer.data();
    }

    char * TextLocalePak::getMemory()
    {
        return m_buffer.data();
    }

    std::size_t TextLocalePak::getSize() const
    {
        // The last byte is the trailing NUL, which is not counted.
        return m_buffer.empty() == true ? 0 : m_buffer.size() - 1;
    }
}
