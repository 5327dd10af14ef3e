#include "Support/TestLogger.h"

namespace Tavik
{
    void TestLogger::setVerboseLevel( EMessageLevel )
    {
    }

    void TestLogger::setVerboseFlag( std::uint32_t )
    {
    }

    bool TestLogger::validMessage( EMessageLevel, std::uint32_t ) const
    {
        return true;
    }

    void TestLogger::log( EMessageLevel _level, std::uint32_t, const char * _text, std::uint32_t _size )
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        m_lines.emplace_back( _text, _size );
        m_levels.push_back( _level );
    }

    void TestLogger::flush()
    {
    }

    std::vector<std::string> TestLogger::take()
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        std::vector<std::string> lines;
        lines.swap( m_lines );
        m_levels.clear();

        return lines;
    }

    void TestLogger::clear()
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        m_lines.clear();
        m_levels.clear();
    }

    bool TestLogger::contains( const std::string & _text ) const
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        for( const std::string & line : m_lines )
        {
            if( line.find( _text ) != std::string::npos )
            {
                return true;
            }
        }

        return false;
    }

    bool TestLogger::contains( EMessageLevel _level, const std::string & _text ) const
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        for( std::size_t index = 0; index != m_lines.size(); ++index )
        {
            if( m_levels[index] == _level && m_lines[index].find( _text ) != std::string::npos )
            {
                return true;
            }
        }

        return false;
    }
}
