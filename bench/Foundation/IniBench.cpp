/*
 * Times reading a generated game configuration, both parsing it and fetching the values a start-up
 * reads. The engine's IniStore is measured against a baseline that parses with std::istringstream
 * into nested std::map/multimap and converts values through string streams. The text is built once
 * and shared by all four benchmarks. The engine path is measured three ways: whole, load only
 * (copy into the store's buffer, then ini.load), and lookups only on a store loaded before timing.
 * Every run except lookups-only reports bytes of text per iteration.
 */
#include "Kernel/Ini/IniUtil.h"
#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/Stream/MemoryInput.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace
{
    // A game configuration of a few hundred keys: the sections the program reads, with lists of
    // plug-ins and modules, and a long [Params] section of the game's own parameters.
    std::string s_gameConfig()
    {
        std::string text =
            "; game configuration\n"
            "[Project]\nCompany = Dovaline Games\nName = Sample\nPlatform = PC\nCodename = sample\nVersion = 1.4.2\n\n"
            "[Game]\nAlreadyRunning = 1\nPersonalityModule = Personality\nContentResolution = 1024 768\n"
            "FixedContentResolution = 1\nFixedDisplayResolution = 0\nWindowModeCheck = 0\n"
            "AspectRatioViewport = 4 3 0 0 1024 768\nAspectRatioViewport = 16 9 -128 0 1152 768\n\n"
            "[Window]\nSize = 1024 768\nBits = 32\nFullscreen = 0\nVSync = 1\n\n"
            "[Locale]\nDefault = en\n\n"
            "[Plugins]\nName = Flarewick\n\n"
            "[Modules]\nName = ModuleTracelane\nName = ModuleCollision\nName = ModuleAreaOfInterest\n\n"
            "[Development]\nNoAccount = 0\nNoVideo = 0\n\n"
            "[Limit]\nMovieWidth = 16384\nMovieHeight = 16384\nTextureWidth = 2048\nTextureHeight = 2048\n"
            "AnimationMemoryLimit = 4194304\nNoStreamSoundDuration = 500.0\nVideoFrameRate = 30\n\n"
            "[Params]\n";

        // 300 parameters with values index * 37 % 1000: Param10 = 370, Param27 = 999, Param30 =
        // 110. Each carries a trailing "; tuned" so both parsers must strip inline comments.
        for( int index = 0; index != 300; ++index )
        {
            text += "Param" + std::to_string( index ) + " = " + std::to_string( index * 37 % 1000 ) + " ; tuned\n";
        }

        return text;
    }

    const std::string & s_text()
    {
        // Built on first call and reused by every benchmark.
        static const std::string text = s_gameConfig();
        return text;
    }

    // The lookups a start-up makes, in the engine's store.
    void s_lookups( const Tavik::IniUtil::IniStore & _store )
    {
        Tavik::String company;
        Tavik::IniUtil::getIniValue( _store, "Project", "Company", company );
        Tavik::Resolution content;
        Tavik::IniUtil::getIniValue( _store, "Game", "ContentResolution", content, nullptr );
        bool fixed = false;
        Tavik::IniUtil::getIniValue( _store, "Game", "FixedContentResolution", fixed );
        uint32_t bits = 0;
        Tavik::IniUtil::getIniValue( _store, "Window", "Bits", bits );
        float duration = 0.f;
        Tavik::IniUtil::getIniValue( _store, "Limit", "NoStreamSoundDuration", duration );
        Tavik::TVectorString modules;
        // Collects every Name entry under [Modules], three here, not just the first.
        Tavik::IniUtil::getIniValues( _store, "Modules", "Name", modules );

        int32_t sum = 0;
        // Every tenth parameter: 30 lookups, Param0 through Param290.
        for( int index = 0; index < 300; index += 10 )
        {
            char key[32];
            // "Param290" and its terminator fit easily in 32 bytes.
            std::snprintf( key, sizeof( key ), "Param%d", index );
            int32_t value = 0;
            Tavik::IniUtil::getIniValue( _store, "Params", key, value );
            sum += value;
        }

        // Each result is marked as used so none of the lookups can be dropped.
        benchmark::DoNotOptimize( company );
        benchmark::DoNotOptimize( content );
        benchmark::DoNotOptimize( fixed );
        benchmark::DoNotOptimize( bits );
        benchmark::DoNotOptimize( duration );
        benchmark::DoNotOptimize( modules );
        benchmark::DoNotOptimize( sum );
    }

    void IniStoreLoadAndLookups( benchmark::State & _state )
    {
        const std::string & text = s_text();
        std::unique_ptr<Tavik::IniUtil::IniStore> store( new Tavik::IniUtil::IniStore );

        Tavik::MemoryInput * input = new Tavik::FactorableUnique<Tavik::MemoryInput>();
        input->setMemory( text.data(), static_cast<uint32_t>(text.size()) );
        // Wraps the memory input in the interface pointer that loadIni takes.
        Tavik::InputStreamInterfacePtr stream( input );

        for( auto _ : _state )
        {
            // Rewinds, so every load reads the text from byte 0 and not from where the previous
            // pass stopped.
            stream->seek( 0 );
            if( Tavik::IniUtil::loadIni( *store, stream, nullptr ) == false )
            {
                // On a failed load the store's own error text names the skip.
                _state.SkipWithError( store->ini.getError() );
                break;
            }

            // Lookups are timed together with the load, as a start-up does both.
            s_lookups( *store );
        }

        _state.SetBytesProcessed( _state.iterations() * static_cast<int64_t>(text.size()) );
    }

    // The two halves apart: parsing only, and lookups only on a loaded store.
    void IniStoreLoad( benchmark::State & _state )
    {
        const std::string & text = s_text();
        std::unique_ptr<Tavik::IniUtil::IniStore> store( new Tavik::IniUtil::IniStore );

        for( auto _ : _state )
        {
            // The +1 copies the terminating zero, so buffer must hold at least text.size() + 1
            // bytes. Copying every pass gives each load the original bytes.
            std::memcpy( store->buffer, text.c_str(), text.size() + 1 );
            bool loaded = store->ini.load( store->buffer );
            benchmark::DoNotOptimize( loaded );
        }

        _state.SetBytesProcessed( _state.iterations() * static_cast<int64_t>(text.size()) );
    }

    void IniStoreLookups( benchmark::State & _state )
    {
        const std::string & text = s_text();
        std::unique_ptr<Tavik::IniUtil::IniStore> store( new Tavik::IniUtil::IniStore );
        std::memcpy( store->buffer, text.c_str(), text.size() + 1 );
        // Loaded once before timing. The result is not checked.
        store->ini.load( store->buffer );

        for( auto _ : _state )
        {
            // No byte count is set, since no text is parsed inside the loop.
            s_lookups( *store );
        }
    }

    // The common alternative: std::istringstream line by line into maps of std::string, and
    // conversions through string streams.
    typedef std::map<std::string, std::multimap<std::string, std::string>> StreamIni;

    // Strips spaces, tabs and carriage returns, so CRLF lines trim like LF lines. An all-blank
    // line gives an empty string.
    std::string s_trim( const std::string & _text )
    {
        std::string::size_type first = _text.find_first_not_of( " \t\r" );
        if( first == std::string::npos )
        {
            return std::string();
        }

        std::string::size_type last = _text.find_last_not_of( " \t\r" );
        return _text.substr( first, last - first + 1 );
    }

    bool s_parseStream( const std::string & _text, StreamIni & _ini )
    {
        std::istringstream stream( _text );
        std::string line;
        std::string section;
        while( std::getline( stream, line ) )
        {
            line = s_trim( line );
            // Blank lines and lines starting with ';' or '#' after trimming are skipped.
            if( line.empty() == true || line[0] == ';' || line[0] == '#' )
            {
                continue;
            }

            if( line.front() == '[' && line.back() == ']' )
            {
                // The section is the text between '[' and the first ']', so "[Params]" becomes
                // "Params".
                section = line.substr( 1, line.find( ']' ) - 1 );
                continue;
            }

            std::string::size_type equal = line.find( '=' );
            // With no '=' the whole line becomes the key, with an empty value, since substr(0,
            // npos) takes everything.
            std::string key = s_trim( line.substr( 0, equal ) );
            std::string value;
            if( equal != std::string::npos )
            {
                value = line.substr( equal + 1 );
                // The value is cut at the first ';' or '#' and trimmed. " 370 ; tuned" becomes
                // "370".
                value = s_trim( value.substr( 0, value.find_first_of( ";#" ) ) );
            }

            // operator[] creates the section on first use, and emplace keeps duplicate keys.
            _ini[section].emplace( key, value );
        }

        // Returns true in every case.
        return true;
    }

    template<class T>
    bool s_get( const StreamIni & _ini, const std::string & _section, const std::string & _key, T & _value )
    {
        StreamIni::const_iterator section = _ini.find( _section );
        if( section == _ini.end() )
        {
            return false;
        }

        // For a repeated key, multimap::find gives one of the matching entries.
        auto found = section->second.find( _key );
        if( found == section->second.end() )
        {
            return false;
        }

        std::istringstream value( found->second );
        // operator>> stops at whitespace. A string value with spaces yields only its first word,
        // and "1024 768" read into a number yields 1024.
        value >> _value;
        return value.fail() == false;
    }

    void IstringstreamLoadAndLookups( benchmark::State & _state )
    {
        const std::string & text = s_text();

        for( auto _ : _state )
        {
            StreamIni ini;
            s_parseStream( text, ini );

            std::string company;
            s_get( ini, "Project", "Company", company );
            uint32_t width = 0;
            s_get( ini, "Game", "ContentResolution", width );
            bool fixed = false;
            s_get( ini, "Game", "FixedContentResolution", fixed );
            uint32_t bits = 0;
            s_get( ini, "Window", "Bits", bits );
            float duration = 0.f;
            s_get( ini, "Limit", "NoStreamSoundDuration", duration );

            std::vector<std::string> modules;
            // equal_range yields all three Name entries in the order they were inserted.
            auto range = ini["Modules"].equal_range( "Name" );
            for( auto it = range.first; it != range.second; ++it )
            {
                modules.push_back( it->second );
            }

            int32_t sum = 0;
            for( int index = 0; index < 300; index += 10 )
            {
                int32_t value = 0;
                // The key string is built anew for each of the 30 lookups.
                s_get( ini, "Params", "Param" + std::to_string( index ), value );
                sum += value;
            }

            benchmark::DoNotOptimize( company );
            benchmark::DoNotOptimize( width );
            benchmark::DoNotOptimize( fixed );
            benchmark::DoNotOptimize( bits );
            benchmark::DoNotOptimize( duration );
            benchmark::DoNotOptimize( modules );
            benchmark::DoNotOptimize( sum );
        }

        // The same byte count as IniStoreLoadAndLookups, so the two rates can be set side by side.
        _state.SetBytesProcessed( _state.iterations() * static_cast<int64_t>(text.size()) );
    }
}

BENCHMARK( IniStoreLoadAndLookups );
BENCHMARK( IniStoreLoad );
BENCHMARK( IniStoreLookups );
BENCHMARK( IstringstreamLoadAndLookups );
