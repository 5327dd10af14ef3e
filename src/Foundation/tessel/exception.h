#pragma once

#include <cstdint>
#include <exception>

namespace tessel
{
    // An error of the support library: its text and the source file and line that raised it.
    // The texts are kept as given, so they must live as long as the program (literals, __FILE__).
    class exception
        : public std::exception
    {
    public:
        exception( const char * _message, const char * _file, std::uint32_t _line ) noexcept;

    public:
        // The message.
        const char * what() const noexcept override;

        const char * file() const noexcept;
        std::uint32_t line() const noexcept;

    private:
        const char * m_message;
        const char * m_file;
        std::uint32_t m_line;
    };
}
