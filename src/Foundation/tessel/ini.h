#pragma once

#include <cstdint>

namespace tessel
{
    // An INI text parsed in place into a fixed table: every section, key and value points into
    // the loaded text (or, after setSettingValue, into text the caller keeps alive). Nothing is
    // allocated. Entries keep file order; a key may repeat, which is how lists are written.
    class ini
    {
    public:
        static constexpr uint32_t max_entries = 1024;
        static constexpr uint32_t error_size = 256;

        struct entry
        {
            const char * section;
            const char * key;
            const char * value;
        };

    public:
        ini();

    public:
        // Parses a NUL-terminated text, writing terminators into it; the text must outlive the
        // table. False at the first line that cannot be read, with the reason in getError; the
        // entries before that line stay.
        bool load( char * _text );

        bool hasSection( const char * _section ) const;

        const char * getSettingValue( const char * _section, const char * _key ) const;

        uint32_t countSettingValues( const char * _section, const char * _key ) const;
        const char * getSettingValues( const char * _section, const char * _key, uint32_t _index ) const;

        uint32_t countSettings( const char * _section ) const;
        bool getSettings( const char * _section, uint32_t _index, const char *& _key, const char *& _value ) const;

        // Replaces the first value of the key or appends a setting. The pointers are kept, not
        // copied. False when the table is or becomes full.
        bool setSettingValue( const char * _section, const char * _key, const char * _value );

        const char * getError() const;

        uint32_t getCount() const
        {
            return m_count;
        }

    private:
        bool loadLine_( char * _line, const char *& _section );
        bool loadSetting_( char * _line, const char * _section );

    private:
        entry m_entries[max_entries];
        uint32_t m_count;
        char m_error[error_size];
    };
}
