#pragma once

#include "Support/TestServices.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tavik
{
    // The tests' provider, for one fuzz input: what earlier inputs logged is forgotten, so a long
    // run does not grow with its log.
    inline ServiceProviderInterface * fuzzProvider()
    {
        TestServices & services = TestServices::get();
        services.logger().clear();

        return services.provider();
    }

    // Takes sized pieces off the front of a fuzz input: a few bytes steer the target, the rest is
    // the data under test.
    class FuzzInput
    {
    public:
        FuzzInput( const std::uint8_t * _data, std::size_t _size )
            : m_data( _data )
            , m_size( _size )
        {
        }

    public:
        std::uint8_t byte()
        {
            if( m_size == 0 )
            {
                return 0;
            }

            --m_size;
            return *m_data++;
        }

        // Up to _max bytes, their count taken from the next byte.
        std::string text( std::size_t _max )
        {
            std::size_t count = this->byte() % (_max + 1);
            if( count > m_size )
            {
                count = m_size;
            }

            std::string piece( reinterpret_cast<const char *>(m_data), count );
            m_data += count;
            m_size -= count;

            return piece;
        }

        std::string rest()
        {
            std::string piece( reinterpret_cast<const char *>(m_data), m_size );
            m_data += m_size;
            m_size = 0;

            return piece;
        }

        const std::uint8_t * data() const { return m_data; }
        std::size_t size() const { return m_size; }

    private:
        const std::uint8_t * m_data;
        std::size_t m_size;
    };
}
