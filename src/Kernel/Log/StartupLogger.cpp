/*
 * Collects logged text into complete lines. log appends characters to the unended line until a
 * line feed moves it into the kept lines, dropping the oldest line once MAX_LINES are held and
 * counting each one dropped. getText joins that count, the kept lines and any unended tail into
 * one text.
 */
#include "Kernel/Log/StartupLogger.h"

#include <cstdio>

namespace Tavik
{
    StartupLogger::StartupLogger()
        : m_leftOut( 0 )
    {
    }

    StartupLogger::~StartupLogger()
    {
    }

    void StartupLogger::log( EMessageLevel _level, std::uint32_t _flag, const char * _text, std::uint32_t _size )
    {
        (void)_level;
        (void)_flag;

        for( std::uint32_t index = 0; index != _size; ++index )
        {
            char ch = _text[index];

            if( ch != '\n' )
            {
                // Characters past MAX_LINE_LENGTH are dropped, but the line still ends at its own
                // line feed.
                if( m_unended.size() < MAX_LINE_LENGTH )
                {
                    m_unended += ch;
                }

                continue;
            }

            // The lines that explain a failure are its last ones.
            if( m_lines.size() == MAX_LINES )
            {
                m_lines.erase( m_lines.begin() );
                ++m_leftOut;
            }

            m_lines.push_back( m_unended );
            m_unended.clear();
        }
    }

    void StartupLogger::flush()
    {
    }

    String StartupLogger::getText() const
    {
        String text;

        // With 20 lines logged, 4 were dropped, so the text opens with "(4 lines before)".
        if( m_leftOut != 0 )
        {
            char line[64];
            std::snprintf( line, sizeof( line ), "(%u lines before)\n", m_leftOut );
            text += line;
        }

        for( const String & line : m_lines )
        {
            text += line;
            text += '\n';
        }

        if( m_unended.empty() == false )
        {
            text += m_unended;
            text += '\n';
        }

        return text;
    }
}
