#pragma once

#include "Interface/File/InputStreamInterface.h"

#include <cstdint>

namespace Tavik
{
    class ServiceProviderInterface;

    // What the memory inputs share: a view of _size bytes read by moving a cursor. None of its
    // operations fails: a read at the end gives 0, a skip past the end stays where it was.
    class MemoryInputBase
        : public InputStreamInterface
    {
    public:
        MemoryInputBase() noexcept;
        ~MemoryInputBase() override;

    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) noexcept
        {
            m_serviceProvider = _serviceProvider;
        }

    public:
        std::uint32_t read( void * _buffer, std::uint32_t _count ) override;
        bool seek( std::uint32_t _position ) override;
        bool skip( std::uint32_t _count ) override;
        std::uint32_t tell() const override;
        std::uint32_t size() const override;
        bool eof() const override;
        bool time( std::uint64_t & _time ) const override;
        bool memory( void ** _data, std::uint32_t * _size ) override;

    public:
        void * getMemory( std::uint32_t & _size ) const noexcept
        {
            _size = m_size;

            return m_data;
        }

    protected:
        void setView_( std::uint8_t * _data, std::uint32_t _size ) noexcept;

    protected:
        ServiceProviderInterface * m_serviceProvider;

        std::uint8_t * m_data;
        std::uint32_t m_size;

        std::uint8_t * m_pos;
        std::uint8_t * m_end;
    };
}
