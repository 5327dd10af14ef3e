/*
 * Parses an INI text in place. load splits the text into lines, and loadLine_ trims each one and
 * sorts it into a comment, a section header or a setting; the current section pointer is carried
 * from line to line. loadSetting_ cuts the key and value out of the line by writing terminators
 * into it, then stores three pointers in the next slot of the fixed table. Every lookup walks the
 * table in file order, with a section_matcher that runs strcmp only when the section pointer
 * changes. Failures write their reason into m_error.
 */
#include "Foundation/tessel/ini.h"

#include <cstdio>
#include <cstring>

namespace tessel
{
    namespace
    {
        // Only space and tab: line breaks are already gone, since s_next_line cuts them out.
        bool s_is_blank( char _c )
        {
            return _c == ' ' || _c == '\t';
        }

        // The white space a formatted scan skips.
        bool s_is_space( char _c )
        {
            return _c == ' ' || _c == '\t' || _c == '\n' || _c == '\v' || _c == '\f' || _c == '\r';
        }

        void s_cut_trailing_blanks( char * _text )
        {
            // Walks back from the terminator; an all-blank text ends up empty.
            char * end = _text + std::strlen( _text );
            while( end != _text && s_is_blank( end[-1] ) == true )
            {
                --end;
            }

            *end = '\0';
        }

        // The next line of a text split at CR and LF, empty lines skipped; the line is ended in
        // place and _cursor moves behind it. Null when no line is left.
        char * s_next_line( char *& _cursor )
        {
            char * line = _cursor;
            // Skipping breaks here makes CRLF and blank lines yield no empty line: for
            // "a\r\n\r\nb" the first call ends "a" at the '\r', and the next call skips "\n\r\n"
            // and lands on 'b'.
            while( *line == '\r' || *line == '\n' )
            {
                ++line;
            }

            if( *line == '\0' )
            {
                _cursor = line;
                return nullptr;
            }

            char * end = line;
            while( *end != '\0' && *end != '\r' && *end != '\n' )
            {
                ++end;
            }

            // At the end of the text the cursor stays on the terminator, so the next call returns
            // null.
            if( *end != '\0' )
            {
                *end++ = '\0';
            }

            _cursor = end;

            return line;
        }
    }

    namespace
    {
        // Entries of one section share one section pointer, so the section's name is compared
        // once per run of entries instead of once per entry.
        class section_matcher
        {
        public:
            explicit section_matcher( const char * _section )
                : m_section( _section )
                , m_last( nullptr )
                , m_match( false )
            {
            }

            // The pointer test comes first. Headers with the same name at two places in the file
            // are still matched, because a new pointer always triggers a full strcmp.
            bool operator () ( const char * _entrySection )
            {
                if( _entrySection != m_last )
                {
                    m_last = _entrySection;
                    m_match = std::strcmp( _entrySection, m_section ) == 0;
                }

                return m_match;
            }

        private:
            const char * m_section;
            const char * m_last;
            bool m_match;
        };
    }

    ini::ini()
        : m_count( 0 )
    {
        m_error[0] = '\0';
    }

    bool ini::load( char * _text )
    {
        // Loading again drops the earlier entries, but the error text is left as it was.
        m_count = 0;

        const char * section = nullptr;

        char * cursor = _text;
        for( char * line = s_next_line( cursor ); line != nullptr; line = s_next_line( cursor ) )
        {
            if( this->loadLine_( line, section ) == false )
            {
                return false;
            }
        }

        return true;
    }

    bool ini::loadLine_( char * _line, const char *& _section )
    {
        char * line = _line;
        // Leading and trailing blanks are trimmed before the line is classified, so "  ; note" is
        // a comment and "  [a]  " is a header.
        while( s_is_blank( *line ) == true )
        {
            ++line;
        }

        s_cut_trailing_blanks( line );

        std::size_t length = std::strlen( line );
        if( length == 0 || line[0] == ';' || line[0] == '#' )
        {
            return true;
        }

        // A header needs '[' first and ']' last. The name ends at the first ']', so "[a]b]" names
        // section "a", and blanks inside the brackets are kept. "[]" fails.
        if( line[0] == '[' && line[length - 1] == ']' )
        {
            char * name = line + 1;
            char * close = std::strchr( name, ']' );
            if( close == name )
            {
                std::snprintf( m_error, error_size, "invalidate parse section: %s", line );
                return false;
            }

            *close = '\0';
            _section = name;

            return true;
        }

        // A setting before any header fails, so every stored entry has a section.
        if( _section == nullptr )
        {
            std::snprintf( m_error, error_size, "first element is not section" );
            return false;
        }

        return this->loadSetting_( line, _section );
    }

    bool ini::loadSetting_( char * _line, const char * _section )
    {
        // A line that starts with "=" has no key: it fails without a reason of its own, so the
        // error text keeps what it held.
        char * equal = std::strchr( _line, '=' );
        // Leading blanks were trimmed earlier, so this catches a line such as "  = x".
        if( equal == _line )
        {
            return false;
        }

        char * key = _line;
        const char * value = nullptr;

        // Without an '=', the value points at the key's own terminator: an empty string.
        if( equal == nullptr )
        {
            // A key alone: the whole (trimmed) line, with an empty value.
            value = key + std::strlen( key );
        }
        else
        {
            char * start = equal + 1;
            // Blanks after the '=' are skipped, so the value's first character decides its form.
            while( s_is_space( *start ) == true )
            {
                ++start;
            }

            char * text = nullptr;
            // The text after the opening quote must not start with the same quote and must not be
            // empty. So "" and a lone quote fall through to the plain branch and are kept with
            // their quote marks. Example: key = "a;b" ; c gives the value a;b, and the text after
            // the closing quote is ignored.
            if( start[0] == '"' && start[1] != '"' && start[1] != '\0' )
            {
                // Quoted: ";", "#" and "=" belong to the value. Unclosed, it runs to the line's end.
                text = start + 1;
                char * close = std::strchr( text, '"' );
                if( close != nullptr )
                {
                    *close = '\0';
                }
            }
            else if( start[0] == '\'' && start[1] != '\'' && start[1] != '\0' )
            {
                text = start + 1;
                char * close = std::strchr( text, '\'' );
                if( close != nullptr )
                {
                    *close = '\0';
                }
            }
            else if( start[0] != ';' && start[0] != '#' && start[0] != '\0' )
            {
                // Plain: the rest from ";" or "#" on is a comment.
                text = start;
                char * comment = std::strpbrk( text, ";#" );
                if( comment != nullptr )
                {
                    *comment = '\0';
                }
            }

            *equal = '\0';
            // The key is cut at the '=' only after the value has been read, and blanks before the
            // '=' are trimmed: "name  = x" gives the key "name".
            s_cut_trailing_blanks( key );

            if( text != nullptr )
            {
                s_cut_trailing_blanks( text );
                value = text;
            }
            else
            {
                value = key + std::strlen( key );
            }
        }

        // The entry is written before the limit check, so the entry that fills the last slot is
        // kept even though load then stops with an error.
        entry & e = m_entries[m_count];
        e.section = _section;
        e.key = key;
        e.value = value;

        ++m_count;

        if( m_count == max_entries )
        {
            std::snprintf( m_error, error_size, "elements is MAX %u", max_entries );
            return false;
        }

        return true;
    }

    // Only entries are scanned, so a header with no settings under it is not found.
    bool ini::hasSection( const char * _section ) const
    {
        section_matcher section_match( _section );
        for( uint32_t index = 0; index != m_count; ++index )
        {
            if( section_match( m_entries[index].section ) == true )
            {
                return true;
            }
        }

        return false;
    }

    // The first value in file order, or null.
    const char * ini::getSettingValue( const char * _section, const char * _key ) const
    {
        return this->getSettingValues( _section, _key, 0 );
    }

    uint32_t ini::countSettingValues( const char * _section, const char * _key ) const
    {
        section_matcher section_match( _section );
        uint32_t count = 0;
        for( uint32_t index = 0; index != m_count; ++index )
        {
            const entry & e = m_entries[index];
            if( section_match( e.section ) == true && std::strcmp( e.key, _key ) == 0 )
            {
                ++count;
            }
        }

        return count;
    }

    // _index counts only matching entries, starting at 0. The result is null when fewer than
    // _index + 1 entries match.
    const char * ini::getSettingValues( const char * _section, const char * _key, uint32_t _index ) const
    {
        section_matcher section_match( _section );
        uint32_t found = 0;
        for( uint32_t index = 0; index != m_count; ++index )
        {
            const entry & e = m_entries[index];
            if( section_match( e.section ) == false || std::strcmp( e.key, _key ) != 0 )
            {
                continue;
            }

            if( found == _index )
            {
                return e.value;
            }

            ++found;
        }

        return nullptr;
    }

    uint32_t ini::countSettings( const char * _section ) const
    {
        section_matcher section_match( _section );
        uint32_t count = 0;
        for( uint32_t index = 0; index != m_count; ++index )
        {
            if( section_match( m_entries[index].section ) == true )
            {
                ++count;
            }
        }

        return count;
    }

    // Entries of the section in file order; false when _index is past the last one.
    bool ini::getSettings( const char * _section, uint32_t _index, const char *& _key, const char *& _value ) const
    {
        section_matcher section_match( _section );
        uint32_t found = 0;
        for( uint32_t index = 0; index != m_count; ++index )
        {
            const entry & e = m_entries[index];
            if( section_match( e.section ) == false )
            {
                continue;
            }

            if( found == _index )
            {
                _key = e.key;
                _value = e.value;
                return true;
            }

            ++found;
        }

        return false;
    }

    // Only the first matching entry is replaced; later repeats of the key keep their values.
    bool ini::setSettingValue( const char * _section, const char * _key, const char * _value )
    {
        section_matcher section_match( _section );
        for( uint32_t index = 0; index != m_count; ++index )
        {
            entry & e = m_entries[index];
            if( section_match( e.section ) == true && std::strcmp( e.key, _key ) == 0 )
            {
                e.value = _value;
                return true;
            }
        }

        // A full table is left unchanged.
        if( m_count == max_entries )
        {
            return false;
        }

        entry & e = m_entries[m_count];
        e.section = _section;
        e.key = _key;
        e.value = _value;

        ++m_count;

        // An append that fills the last slot is stored, yet still returns false.
        return m_count != max_entries;
    }

    // Empty until a failure writes a reason; a failure with a line that starts with '=' writes
    // none.
    const char * ini::getError() const
    {
        return m_error;
    }
}
