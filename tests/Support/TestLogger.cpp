/*
 * Records every message that LoggerBase passes to log as an Entry, guarded by a mutex, so lines
 * logged from other threads can be read back safely by the test. take moves the texts out and
 * empties the list, so contains, count, text and entries see only what came after the last take or
 * clear. Flushes are counted separately and neither take nor clear resets that count.
 */
#include "Support/TestLogger.h"

namespace Tavik
{
    TestLogger::TestLogger( EMessageLevel _level, std::uint32_t _flag )
        : m_flushes( 0 )
    {
        // The verbosity fields belong to LoggerBase, so they are set in the body; a derived
        // constructor cannot initialize base members in its initializer list.
        m_verboseLevel = _level;
        m_verboseFlag = _flag;
    }

    void TestLogger::log( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size )
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        // _text is copied using the explicit _size, so it need not be null-terminated and may hold
        // embedded zero bytes.
        m_entries.push_back( Entry{_level, _flag, std::string( _text, _size )} );
    }

    void TestLogger::flush()
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        ++m_flushes;
    }

    std::vector<std::string> TestLogger::take()
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        std::vector<std::string> lines;
        for( Entry & entry : m_entries )
        {
            // Texts are moved out of the entries, and the entries are cleared right after, so the
            // moved-from strings are never read.
            lines.push_back( std::move( entry.text ) );
        }

        m_entries.clear();

        return lines;
    }

    void TestLogger::clear()
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        m_entries.clear();
    }

    bool TestLogger::contains( const std::string & _text ) const
    {
        return this->count( _text ) != 0;
    }

    std::size_t TestLogger::count( const std::string & _text ) const
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        std::size_t found = 0;
        for( const Entry & entry : m_entries )
        {
            // This is a substring match, so a line counts once however often _text appears in it.
            if( entry.text.find( _text ) != std::string::npos )
            {
                ++found;
            }
        }

        return found;
    }

    std::string TestLogger::text() const
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        std::string text;
        for( const Entry & entry : m_entries )
        {
            text += entry.text;
        }

        return text;
    }

    std::vector<TestLogger::Entry> TestLogger::entries() const
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        return m_entries;
    }

    std::uint32_t TestLogger::flushes() const
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        return m_flushes;
    }

    bool TestLogger::contains( EMessageLevel _level, const std::string & _text ) const
    {
        std::lock_guard<std::mutex> lock( m_mutex );

        for( const Entry & entry : m_entries )
        {
            if( entry.level == _level && entry.text.find( _text ) != std::string::npos )
            {
                return true;
            }
        }

        return false;
    }
}
