/*
 * Reads and writes the effect files described in Magic.h, which are a 12-byte little-endian header
 * followed by a line-based text. EffectFile::declaredSize checks the magic and the declared text
 * length, make puts a header in front of a text, and read checks size and version before it hands
 * the text to Parser. Parser walks the text line by line, trims each line and splits it into
 * tokens, then passes it to the handler of the innermost open block. The open blocks sit on a
 * stack of folder, emitter and particle-type scopes. Atlases and folders go straight into the
 * EffectFile, while emitters collect in the parser and move into the file only after the whole
 * text has parsed, so a failed read leaves all three lists empty.
 */
#include "Host/Magic/MagicEffectFile.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace magic
{
    namespace
    {
        // The four bytes every effect file starts with. They are compared with memcmp, so no
        // terminating zero is stored or needed.
        const char s_magic[4] = {'F', 'W', 'P', '1'};

        // Builds a little-endian u32 from four bytes, reading them as unsigned char so that bytes
        // above 0x7F do not sign-extend; the bytes 0x0C 0x00 0x00 0x00 give 12. The caller must
        // make sure four bytes are readable.
        std::uint32_t s_readU32( const char * _bytes )
        {
            const unsigned char * bytes = reinterpret_cast<const unsigned char *>(_bytes);

            return static_cast<std::uint32_t>(bytes[0])
                | (static_cast<std::uint32_t>(bytes[1]) << 8)
                | (static_cast<std::uint32_t>(bytes[2]) << 16)
                | (static_cast<std::uint32_t>(bytes[3]) << 24);
        }

        // Appends the low byte first, mirroring s_readU32: 12 becomes 0x0C 0x00 0x00 0x00.
        void s_writeU32( std::string & _out, std::uint32_t _value )
        {
            for( int shift = 0; shift != 32; shift += 8 )
            {
                _out.push_back( static_cast<char>((_value >> shift) & 0xFFu) );
            }
        }

        // A newline is not a blank here because parse has already split the text on it. A carriage
        // return is a blank, so lines ending in CRLF trim the same way as LF lines.
        bool s_isBlank( char _c )
        {
            return _c == ' ' || _c == '\t' || _c == '\r';
        }

        enum EScope
        {
            SCOPE_FOLDER,
            SCOPE_EMITTER,
            SCOPE_TYPE
        };

        // One open block. The kind picks the line handler, and the index names a folder in
        // EffectFile::folders or an emitter in m_emitters.
        struct Scope
        {
            EScope kind;
            std::uint32_t index;
        };

        // Fills an EffectFile from effect text. Use one instance per parse, because parse pushes
        // the root folder and root scope without clearing any earlier state.
        class Parser
        {
        public:
            Parser( EffectFile & _file )
                : m_file( _file )
            {
            }

        public:
            // Splits the text on '\n' with memchr and feeds each line to line_, stopping at the
            // first line that fails so that m_line names it. Folder 0 is the root, and its scope
            // stays at the bottom of the stack. A text that ends in '\n' yields no extra empty
            // line, because begin then equals _size.
            bool parse( const char * _text, std::size_t _size )
            {
                m_file.folders.emplace_back();
                m_scopes.push_back( Scope{SCOPE_FOLDER, 0} );

                std::size_t begin = 0;

                while( begin < _size )
                {
                    const void * found = std::memchr( _text + begin, '\n', _size - begin );
                    // The last line may have no newline; it then runs to the end of the text.
                    std::size_t end = found == nullptr ? _size : static_cast<std::size_t>(static_cast<const char *>(found) - _text);

                    ++m_line;

                    if( this->line_( _text + begin, _text + end ) == false )
                    {
                        return false;
                    }

                    begin = end + 1;
                }

                // Any scope left above the root means a folder, emitter or type block was never
                // closed.
                if( m_scopes.size() != 1 )
                {
                    return this->fail_( "a block is not closed with end" );
                }

                return true;
            }

            const std::string & error() const
            {
                return m_error;
            }

            std::uint32_t line() const
            {
                return m_line;
            }

        protected:
            // Stores the reason and returns false, so callers can fail in one statement. A later
            // call replaces the reason, as flag_ does over the reason int_ set.
            bool fail_( const char * _reason )
            {
                m_error = _reason;

                return false;
            }

            // Trims blanks from both ends, skips empty and '#' lines, and splits the rest into
            // blank-separated tokens. It keeps the text after the first token in m_rest, then
            // dispatches on the innermost scope. The tokens point into the caller's text, so they
            // are valid only for this line.
            bool line_( const char * _begin, const char * _end )
            {
                while( _begin != _end && s_isBlank( *_begin ) == true )
                {
                    ++_begin;
                }

                while( _end != _begin && s_isBlank( _end[-1] ) == true )
                {
                    --_end;
                }

                // '#' marks a comment only at the start of a trimmed line; anywhere else it is
                // part of a token or a name.
                if( _begin == _end || *_begin == '#' )
                {
                    return true;
                }

                m_tokens.clear();

                const char * at = _begin;
                while( at != _end )
                {
                    const char * token = at;
                    while( at != _end && s_isBlank( *at ) == false )
                    {
                        ++at;
                    }

                    m_tokens.emplace_back( token, at );

                    while( at != _end && s_isBlank( *at ) == true )
                    {
                        ++at;
                    }
                }

                // The rest of the line after the keyword: names may hold blanks.
                const char * rest = m_tokens[0].second;
                while( rest != _end && s_isBlank( *rest ) == true )
                {
                    ++rest;
                }

                // Copied into a string so that name_ can check it and hand it over whole. For
                // "emitter Big Fire", m_rest is "Big Fire" while the line has three tokens.
                m_rest.assign( rest, _end );

                // The innermost open block decides which words are allowed on this line.
                const Scope scope = m_scopes.back();

                switch( scope.kind )
                {
                case SCOPE_FOLDER:
                    return this->folderLine_( scope.index );
                case SCOPE_EMITTER:
                    return this->emitterLine_( scope.index );
                case SCOPE_TYPE:
                    return this->typeLine_( scope.index );
                }

                // Reached only if a scope holds a kind outside the three enumerators.
                return this->fail_( "unknown block" );
            }

            // Compares against the whole first token, so "end" does not match "ending", and
            // keywords are case-sensitive.
            bool keyword_( const char * _keyword ) const
            {
                const std::size_t length = std::strlen( _keyword );

                return static_cast<std::size_t>(m_tokens[0].second - m_tokens[0].first) == length
                    && std::memcmp( m_tokens[0].first, _keyword, length ) == 0;
            }

            // Counts the values after the keyword against inclusive bounds, so (1, 2) allows one
            // or two values.
            bool arguments_( std::size_t _min, std::size_t _max )
            {
                const std::size_t count = m_tokens.size() - 1;

                if( count < _min || count > _max )
                {
                    return this->fail_( "wrong number of values" );
                }

                return true;
            }

            // Uses the whole rest of the line as the name. It rejects an empty name, a name longer
            // than MAX_NAME_SIZE, and any name with a control character. A tab inside a name is
            // below 0x20, so it fails even though tabs separate tokens.
            bool name_( std::string & _out )
            {
                if( m_rest.empty() == true )
                {
                    return this->fail_( "a name is missing" );
                }

                if( m_rest.size() > MAX_NAME_SIZE )
                {
                    return this->fail_( "a name is too long" );
                }

                for( char c : m_rest )
                {
                    const unsigned char code = static_cast<unsigned char>(c);

                    if( code < 0x20 || code == 0x7F )
                    {
                        return this->fail_( "a name holds a control character" );
                    }
                }

                _out = m_rest;

                return true;
            }

            // Parses the token into a double with from_chars; the parse must use the whole token
            // and give a finite value, which is then range-checked inclusively and narrowed to
            // float. from_chars does not accept a leading '+', so one is skipped first: "+2.5"
            // reads as 2.5, while "inf", "nan" and "1.5x" fail.
            bool float_( std::size_t _token, float _min, float _max, float & _out )
            {
                const char * begin = m_tokens[_token].first;
                const char * end = m_tokens[_token].second;

                if( begin != end && *begin == '+' )
                {
                    ++begin;
                }

                double value = 0.0;
                std::from_chars_result result = std::from_chars( begin, end, value );

                if( result.ec != std::errc() || result.ptr != end || std::isfinite( value ) == false )
                {
                    return this->fail_( "not a number" );
                }

                if( value < _min || value > _max )
                {
                    return this->fail_( "a number is out of range" );
                }

                _out = static_cast<float>(value);

                return true;
            }

            // Reads through float_, so both the bounds and the stored value have float precision.
            bool double_( std::size_t _token, double _min, double _max, double & _out )
            {
                float value = 0.f;

                if( this->float_( _token, static_cast<float>(_min), static_cast<float>(_max), value ) == false )
                {
                    return false;
                }

                _out = value;

                return true;
            }

            // Reads into an int64 so that values just beyond int32 reach the range check instead
            // of failing as an overflow. Anything beyond int64 fails as not a whole number. Unlike
            // float_, a leading '+' is not accepted.
            bool int_( std::size_t _token, std::int32_t _min, std::int32_t _max, std::int32_t & _out )
            {
                const char * begin = m_tokens[_token].first;
                const char * end = m_tokens[_token].second;

                std::int64_t value = 0;
                std::from_chars_result result = std::from_chars( begin, end, value );

                if( result.ec != std::errc() || result.ptr != end )
                {
                    return this->fail_( "not a whole number" );
                }

                if( value < _min || value > _max )
                {
                    return this->fail_( "a number is out of range" );
                }

                _out = static_cast<std::int32_t>(value);

                return true;
            }

            // Accepts only 0 or 1, replacing the reason int_ gave with a plainer one.
            bool flag_( std::size_t _token, bool & _out )
            {
                std::int32_t value = 0;

                if( this->int_( _token, 0, 1, value ) == false )
                {
                    return this->fail_( "a switch is 0 or 1" );
                }

                _out = value == 1;

                return true;
            }

            // Accepts exactly eight hex digits with an optional 0x or 0X prefix, so "0xFF8000FF"
            // and "ff8000ff" both give 0xFF8000FF. The prefix is skipped only when more characters
            // follow, so "0x" alone fails the length check.
            bool colour_( std::size_t _token, std::uint32_t & _out )
            {
                const char * begin = m_tokens[_token].first;
                const char * end = m_tokens[_token].second;

                if( end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X') )
                {
                    begin += 2;
                }

                if( end - begin != 8 )
                {
                    return this->fail_( "a colour is eight hex digits AARRGGBB" );
                }

                std::uint32_t value = 0;
                std::from_chars_result result = std::from_chars( begin, end, value, 16 );

                if( result.ec != std::errc() || result.ptr != end )
                {
                    return this->fail_( "a colour is eight hex digits AARRGGBB" );
                }

                _out = value;

                return true;
            }

            // Handles the lines allowed inside a folder: atlas names, nested folders, emitters,
            // and end. A folder line or an emitter line opens a block.
            bool folderLine_( std::uint32_t _folder )
            {
                if( this->keyword_( "atlas" ) == true )
                {
                    std::string name;
                    if( this->name_( name ) == false )
                    {
                        return false;
                    }

                    // Atlases are counted across the whole file, whatever folder they appear in.
                    if( m_file.atlases.size() >= MAX_ATLASES )
                    {
                        return this->fail_( "too many atlases" );
                    }

                    m_file.atlases.emplace_back( std::move( name ) );

                    return true;
                }

                if( this->keyword_( "folder" ) == true )
                {
                    std::string name;
                    if( this->name_( name ) == false )
                    {
                        return false;
                    }

                    // Keeps folder names from clashing with the paths Magic_SetCurrentFolder
                    // takes, where ".." means the parent.
                    if( name == ".." || name.find( '/' ) != std::string::npos )
                    {
                        return this->fail_( "a folder name is neither '..' nor holds '/'" );
                    }

                    // A name needs to be unique only among entries of the same kind in this
                    // folder, so a folder and an emitter may share a name.
                    if( this->hasEntry_( _folder, MAGIC_ENTRY_FOLDER, name ) == true )
                    {
                        return this->fail_( "a folder of that name is here already" );
                    }

                    // m_scopes holds the root plus one entry per open block, so its size bounds
                    // how deep the new folder would sit.
                    if( m_file.folders.size() >= MAX_FOLDERS || m_scopes.size() > MAX_DEPTH )
                    {
                        return this->fail_( "too many folders" );
                    }

                    // The index is taken before the push, so it is the new folder's position in
                    // EffectFile::folders, which the parent's entry refers to.
                    const std::uint32_t index = static_cast<std::uint32_t>(m_file.folders.size());

                    FolderDesc folder;
                    folder.name = std::move( name );
                    folder.parent = _folder;
                    m_file.folders.emplace_back( std::move( folder ) );
                    m_file.folders[_folder].entries.push_back( FolderEntry{MAGIC_ENTRY_FOLDER, index} );

                    m_scopes.push_back( Scope{SCOPE_FOLDER, index} );

                    return true;
                }

                if( this->keyword_( "emitter" ) == true )
                {
                    std::string name;
                    if( this->name_( name ) == false )
                    {
                        return false;
                    }

                    if( this->hasEntry_( _folder, MAGIC_ENTRY_EMITTER, name ) == true )
                    {
                        return this->fail_( "an emitter of that name is here already" );
                    }

                    if( m_emitters.size() >= MAX_EMITTERS )
                    {
                        return this->fail_( "too many emitters" );
                    }

                    // Emitter indexes count across the file in declaration order. read moves
                    // m_emitters into EffectFile::emitters in the same order, so the folder entry
                    // stays valid.
                    const std::uint32_t index = static_cast<std::uint32_t>(m_emitters.size());

                    // Held by unique_ptr, so if the parse fails every emitter is freed along with
                    // the parser.
                    m_emitters.emplace_back( new EmitterDesc() );
                    m_emitters.back()->name = std::move( name );
                    m_file.folders[_folder].entries.push_back( FolderEntry{MAGIC_ENTRY_EMITTER, index} );

                    m_scopes.push_back( Scope{SCOPE_EMITTER, index} );

                    return true;
                }

                if( this->keyword_( "end" ) == true )
                {
                    // The root block has no end, so an end at the root is an error rather than an
                    // empty stack.
                    if( m_scopes.size() == 1 )
                    {
                        return this->fail_( "end without a block" );
                    }

                    m_scopes.pop_back();

                    return this->arguments_( 0, 0 );
                }

                return this->fail_( "unknown word in a folder" );
            }

            // Handles emitter settings. Each setting writes a field of the current emitter, and a
            // setting given twice keeps the later value. "type" opens a nested particle-type
            // block.
            bool emitterLine_( std::uint32_t _emitter )
            {
                EmitterDesc & emitter = *m_emitters[_emitter];

                // Positions and gravity are limited to plus or minus 1e7.
                const float far = 1e7f;

                if( this->keyword_( "position" ) == true )
                {
                    return this->arguments_( 2, 2 )
                        && this->float_( 1, -far, far, emitter.position.x )
                        && this->float_( 2, -far, far, emitter.position.y );
                }

                if( this->keyword_( "background" ) == true )
                {
                    const std::int32_t limit = 10000000;

                    if( this->arguments_( 4, 4 ) == false
                        || this->int_( 1, -limit, limit, emitter.background.left ) == false
                        || this->int_( 2, -limit, limit, emitter.background.top ) == false
                        || this->int_( 3, -limit, limit, emitter.background.right ) == false
                        || this->int_( 4, -limit, limit, emitter.background.bottom ) == false )
                    {
                        return false;
                    }

                    // An empty rectangle such as "0 0 0 0" passes; only reversed edges fail.
                    if( emitter.background.left > emitter.background.right || emitter.background.top > emitter.background.bottom )
                    {
                        return this->fail_( "a background runs left to right and top to bottom" );
                    }

                    return true;
                }

                if( this->keyword_( "scale" ) == true )
                {
                    return this->arguments_( 1, 1 )
                        && this->float_( 1, 0.f, 1000.f, emitter.backgroundScale );
                }

                // Both values are read before they are compared, and interval 1 must be strictly
                // smaller: "0 1000" passes and "500 500" fails.
                if( this->keyword_( "interval" ) == true )
                {
                    if( this->arguments_( 2, 2 ) == false
                        || this->double_( 1, 0.0, MAX_INTERVAL, emitter.interval1 ) == false
                        || this->double_( 2, 0.0, MAX_INTERVAL, emitter.interval2 ) == false )
                    {
                        return false;
                    }

                    if( emitter.interval1 >= emitter.interval2 )
                    {
                        return this->fail_( "interval 1 lies before interval 2" );
                    }

                    return true;
                }

                if( this->keyword_( "loop" ) == true )
                {
                    return this->arguments_( 1, 1 )
                        && this->flag_( 1, emitter.loop );
                }

                if( this->keyword_( "step" ) == true )
                {
                    return this->arguments_( 1, 1 )
                        && this->double_( 1, 1.0, 1000.0, emitter.step );
                }

                if( this->keyword_( "area" ) == true )
                {
                    return this->arguments_( 2, 2 )
                        && this->float_( 1, 0.f, 1e6f, emitter.areaWidth )
                        && this->float_( 2, 0.f, 1e6f, emitter.areaHeight );
                }

                // The type limit is counted per emitter and checked before the new type is
                // appended.
                if( this->keyword_( "type" ) == true )
                {
                    if( emitter.types.size() >= MAX_TYPES )
                    {
                        return this->fail_( "too many particle types" );
                    }

                    TypeDesc type;

                    // The name is optional: it only helps the reader of the file.
                    if( m_rest.empty() == false && this->name_( type.name ) == false )
                    {
                        return false;
                    }

                    emitter.types.emplace_back( std::move( type ) );

                    // A type scope carries its emitter's index, because the type being filled is
                    // always that emitter's last one.
                    m_scopes.push_back( Scope{SCOPE_TYPE, _emitter} );

                    return true;
                }

                if( this->keyword_( "end" ) == true )
                {
                    // Reached only when the emitter block is on top, so this pop returns to the
                    // folder that holds the emitter.
                    m_scopes.pop_back();

                    return this->arguments_( 0, 0 );
                }

                return this->fail_( "unknown word in an emitter" );
            }

            // Handles the settings of the emitter's last type; a setting given twice keeps the
            // later value.
            bool typeLine_( std::uint32_t _emitter )
            {
                TypeDesc & type = m_emitters[_emitter]->types.back();

                const float far = 1e7f;

                if( this->keyword_( "atlas" ) == true )
                {
                    return this->arguments_( 1, 1 )
                        && this->int_( 1, 0, static_cast<std::int32_t>(MAX_ATLASES) - 1, type.atlas );
                }

                if( this->keyword_( "frame" ) == true )
                {
                    return this->arguments_( 4, 4 )
                        && this->float_( 1, -far, far, type.frame[0] )
                        && this->float_( 2, -far, far, type.frame[1] )
                        && this->float_( 3, -far, far, type.frame[2] )
                        && this->float_( 4, -far, far, type.frame[3] );
                }

                if( this->keyword_( "intensive" ) == true )
                {
                    return this->arguments_( 1, 1 )
                        && this->flag_( 1, type.intensive );
                }

                if( this->keyword_( "rate" ) == true )
                {
                    return this->arguments_( 1, 1 )
                        && this->float_( 1, 0.f, 1e6f, type.rate );
                }

                // The second value is optional and must be at least the first. "life 500" gives
                // 500 to 500, "life 500 800" gives 500 to 800, and "life 800 500" fails. The
                // maximum is set to the minimum first, so the one-value form leaves no earlier
                // maximum behind.
                if( this->keyword_( "life" ) == true )
                {
                    if( this->arguments_( 1, 2 ) == false
                        || this->float_( 1, 1.f, 1e7f, type.lifeMin ) == false )
                    {
                        return false;
                    }

                    type.lifeMax = type.lifeMin;

                    return m_tokens.size() == 2 || this->float_( 2, type.lifeMin, 1e7f, type.lifeMax );
                }

                // Follows the same pattern as life, but speeds may be negative: "speed -20 20"
                // gives a range from -20 to 20.
                if( this->keyword_( "speed" ) == true )
                {
                    if( this->arguments_( 1, 2 ) == false
                        || this->float_( 1, -1e6f, 1e6f, type.speedMin ) == false )
                    {
                        return false;
                    }

                    type.speedMax = type.speedMin;

                    return m_tokens.size() == 2 || this->float_( 2, type.speedMin, 1e6f, type.speedMax );
                }

                // The spread falls back to 0 when only a direction is given, so an earlier spread
                // does not linger. A spread lies between 0 and 360.
                if( this->keyword_( "direction" ) == true )
                {
                    if( this->arguments_( 1, 2 ) == false
                        || this->float_( 1, -1e6f, 1e6f, type.direction ) == false )
                    {
                        return false;
                    }

                    type.spread = 0.f;

                    return m_tokens.size() == 2 || this->float_( 2, 0.f, 360.f, type.spread );
                }

                // The two sizes are checked independently, so, unlike life, the end may be
                // smaller, as in "size 32 4".
                if( this->keyword_( "size" ) == true )
                {
                    if( this->arguments_( 1, 2 ) == false
                        || this->float_( 1, 0.f, 1e6f, type.sizeStart ) == false )
                    {
                        return false;
                    }

                    type.sizeEnd = type.sizeStart;

                    return m_tokens.size() == 2 || this->float_( 2, 0.f, 1e6f, type.sizeEnd );
                }

                // A single colour sets both the start and the end.
                if( this->keyword_( "color" ) == true )
                {
                    if( this->arguments_( 1, 2 ) == false
                        || this->colour_( 1, type.colorStart ) == false )
                    {
                        return false;
                    }

                    type.colorEnd = type.colorStart;

                    return m_tokens.size() == 2 || this->colour_( 2, type.colorEnd );
                }

                if( this->keyword_( "gravity" ) == true )
                {
                    return this->arguments_( 2, 2 )
                        && this->float_( 1, -far, far, type.gravityX )
                        && this->float_( 2, -far, far, type.gravityY );
                }

                if( this->keyword_( "end" ) == true )
                {
                    m_scopes.pop_back();

                    return this->arguments_( 0, 0 );
                }

                return this->fail_( "unknown word in a particle type" );
            }

            // Scans this folder's entries of one kind. Emitter names are looked up in m_emitters
            // because the emitters are not in the file yet.
            bool hasEntry_( std::uint32_t _folder, std::int32_t _type, const std::string & _name ) const
            {
                for( const FolderEntry & entry : m_file.folders[_folder].entries )
                {
                    if( entry.type != _type )
                    {
                        continue;
                    }

                    const std::string & name = _type == MAGIC_ENTRY_FOLDER ? m_file.folders[entry.index].name : m_emitters[entry.index]->name;

                    if( name == _name )
                    {
                        return true;
                    }
                }

                return false;
            }

        public:
            // Public so that read can move the emitters out after a successful parse.
            std::vector<std::unique_ptr<EmitterDesc>> m_emitters;

        protected:
            EffectFile & m_file;

            // The open blocks, innermost last; it always holds at least the root while lines are
            // parsed.
            std::vector<Scope> m_scopes;
            // Begin and end pointers of the current line's tokens, pointing into the parsed text
            // and rebuilt for each line.
            std::vector<std::pair<const char *, const char *>> m_tokens;
            std::string m_rest;
            std::string m_error;
            // The 1-based number of the line being parsed, counting blank and comment lines, so
            // error messages match the line count of the text.
            std::uint32_t m_line = 0;
        };
    }

    // Returns the header size plus the declared text length, or 0 when the bytes are null, shorter
    // than the header, missing the magic, or declaring more than MAX_TEXT_SIZE bytes of text. A
    // declared length of 100 gives 112. The version, and whether that many bytes exist, are left
    // to the caller.
    std::uint32_t EffectFile::declaredSize( const char * _bytes, std::size_t _available )
    {
        if( _bytes == nullptr || _available < MAGIC_FILE_HEADER_SIZE || std::memcmp( _bytes, s_magic, 4 ) != 0 )
        {
            return 0;
        }

        const std::uint32_t length = s_readU32( _bytes + 8 );

        if( length > MAX_TEXT_SIZE )
        {
            return 0;
        }

        return MAGIC_FILE_HEADER_SIZE + length;
    }

    // Puts FILE_VERSION and the text's byte length in front of the text, which is the layout read
    // expects.
    std::string EffectFile::make( const std::string & _text )
    {
        std::string file( s_magic, 4 );
        s_writeU32( file, FILE_VERSION );
        s_writeU32( file, static_cast<std::uint32_t>(_text.size()) );
        file += _text;

        return file;
    }

    // Clears all three lists, then checks the header, the number of available bytes and the
    // version before parsing; bytes past the declared length are ignored. On failure, _error (when
    // given) receives a one-line reason, with parse errors prefixed by their line number.
    bool EffectFile::read( const char * _bytes, std::size_t _size, std::string * _error )
    {
        atlases.clear();
        folders.clear();
        emitters.clear();

        const std::uint32_t size = EffectFile::declaredSize( _bytes, _size );

        if( size == 0 || size > _size )
        {
            if( _error != nullptr )
            {
                *_error = "not an effect file: no FWP1 header, or fewer bytes than it declares";
            }

            return false;
        }

        const std::uint32_t version = s_readU32( _bytes + 4 );

        if( version != FILE_VERSION )
        {
            if( _error != nullptr )
            {
                *_error = "effect file version " + std::to_string( version ) + " is not " + std::to_string( FILE_VERSION );
            }

            return false;
        }

        Parser parser( *this );

        // Parsing fills atlases and folders directly, which is why they are cleared again when it
        // fails.
        if( parser.parse( _bytes + MAGIC_FILE_HEADER_SIZE, size - MAGIC_FILE_HEADER_SIZE ) == false )
        {
            if( _error != nullptr )
            {
                *_error = "line " + std::to_string( parser.line() ) + ": " + parser.error();
            }

            atlases.clear();
            folders.clear();

            return false;
        }

        // The emitters move in only now, keeping the order that their folder entries index.
        emitters.reserve( parser.m_emitters.size() );

        for( std::unique_ptr<EmitterDesc> & emitter : parser.m_emitters )
        {
            emitters.emplace_back( std::move( emitter ) );
        }

        return true;
    }
}
