/*
 * Keeps an error's message, source file and line as the pointers and number given, and hands them
 * back unchanged.
 */
#include "Foundation/tessel/exception.h"

namespace tessel
{
    // A null text is replaced by an empty literal, so what and file never return null.
    exception::exception( const char * _message, const char * _file, std::uint32_t _line ) noexcept
        : m_message( _message == nullptr ? "" : _message )
        , m_file( _file == nullptr ? "" : _file )
        , m_line( _line )
    {
    }

    const char * exception::what() const noexcept
    {
        return m_message;
    }

    const char * exception::file() const noexcept
    {
        return m_file;
    }

    std::uint32_t exception::line() const noexcept
    {
        return m_line;
    }
}
