/*
 * Measures tessel::const_string against std::string on two jobs over the same 400 generated names:
 * comparing pairs for equality, and looking keys up in a registry. Const strings come from the
 * shared stringize service. Each side of a comparison, and the keys versus the probes, come from
 * separate stringize calls over the same text. Pairs and probe orders come from fixed-seed mt19937
 * generators, so every run measures the same sequence. Variants run the timed loop on a freshly
 * started thread, or build each lookup key on the stack. A std::map<std::string> keyed by the same
 * names serves as the baseline.
 */
#include "Kernel/Stringize/StringizeService.h"
#include "Foundation/tessel/const_string.h"
#include "Foundation/tessel/const_string_holder_local.h"
#include "Foundation/tessel/keyed_vector.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // 400 names shaped like the engine's node and resource names.
    std::vector<std::string> s_names()
    {
        // 20 kinds × 20 objects give the 400 names, such as "Sprite_Door". Kinds contain no
        // underscore, so each name splits back into one pair and all 400 are distinct.
        const char * const kinds[] = {
            "Sprite", "Animation", "Movie", "HotSpot", "HotSpotImage", "Layer2D", "TextField", "Point",
            "SoundEmitter", "ParticleEmitter", "Mesh2D", "Window", "ResourceImageDefault", "ResourceAnimation",
            "ResourceMovie", "ResourceSound", "ResourceHIT", "ResourceVideo", "MovieSlot", "Camera2D"
        };

        const char * const objects[] = {
            "Background", "Door", "Key", "Hero", "Button_Play", "Button_Options", "Inventory", "Cursor",
            "Fire_01", "Fire_02", "Candle", "Curtain", "Map", "Lock", "Chest", "Bird", "Clock_Hand",
            "Dialog_Frame", "Hint", "Fade"
        };

        std::vector<std::string> names;
        for( const char * kind : kinds )
        {
            for( const char * object : objects )
            {
                names.push_back( std::string( kind ) + "_" + object );
            }
        }

        return names;
    }

    // Probe order: every name once, shuffled, so the search paths vary.
    std::vector<std::size_t> s_order( std::size_t _count )
    {
        std::vector<std::size_t> order( _count );
        for( std::size_t i = 0; i != _count; ++i )
        {
            order[i] = i;
        }

        // Seed 7 fixes the shuffle, so every run probes in the same order.
        std::shuffle( order.begin(), order.end(), std::mt19937( 7 ) );

        return order;
    }

    // Pairs of indices, half of them the same name.
    std::vector<std::pair<std::size_t, std::size_t>> s_pairs( std::size_t _count )
    {
        // Seed 11 fixes the pairs. 1,024 pairs are made whatever _count is.
        std::mt19937 random( 11 );
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        for( std::size_t i = 0; i != 1024; ++i )
        {
            std::size_t a = random() % _count;
            // Even pairs are equal by construction. Odd pairs draw b on its own, which matches a
            // about 1 time in 400, so slightly more than half are equal.
            std::size_t b = (i % 2 == 0) ? a : random() % _count;
            pairs.emplace_back( a, b );
        }

        return pairs;
    }

    // One service shared by all benchmarks; it stringizes every name.
    Tavik::StringizeService s_stringizeService;

    // The engine's way: every user made its own const string of the same text.
    std::vector<tessel::const_string> s_constStrings( const std::vector<std::string> & _names )
    {
        std::vector<tessel::const_string> strings;
        strings.reserve( _names.size() );
        for( const std::string & name : _names )
        {
            tessel::const_string cstr;
            // Each call makes a new const_string for the text, copied into the result vector.
            s_stringizeService.stringize( name.c_str(), name.size(), false, cstr );
            strings.push_back( cstr );
        }

        return strings;
    }

    // Compares the pairs, left against right, and counts the equal ones.
    template<class T>
    void s_compareAll( benchmark::State & _state, const std::vector<T> & _left, const std::vector<T> & _right, const std::vector<std::pair<std::size_t, std::size_t>> & _pairs )
    {
        for( auto _ : _state )
        {
            std::size_t equal = 0;
            for( const std::pair<std::size_t, std::size_t> & p : _pairs )
            {
                // The bool adds 0 or 1.
                equal += _left[p.first] == _right[p.second];
            }
            benchmark::DoNotOptimize( equal );
        }
        _state.SetItemsProcessed( _state.iterations() * _pairs.size() );
    }

    // Every key registered with its index.
    void s_register( tessel::keyed_vector<tessel::const_string, int> & _registry, const std::vector<tessel::const_string> & _keys )
    {
        for( std::size_t i = 0; i != _keys.size(); ++i )
        {
            // The value is the key's index, so a lookup's value identifies which name was hit.
            _registry.insert( _keys[i], int( i ) );
        }
    }

    // Looks every probe up in the registry, in the given order, and sums the values found.
    void s_lookUpAll( benchmark::State & _state, tessel::keyed_vector<tessel::const_string, int> & _registry, const std::vector<tessel::const_string> & _probes, const std::vector<std::size_t> & _order )
    {
        for( auto _ : _state )
        {
            int sum = 0;
            for( std::size_t i : _order )
            {
                // The find result is dereferenced without a check. Every probe must be registered,
                // which holds because probes are made from the same names as the keys.
                sum += *_registry.find( _probes[i] );
            }
            benchmark::DoNotOptimize( sum );
        }
        _state.SetItemsProcessed( _state.iterations() * _order.size() );
    }

    void equalityConstString( benchmark::State & _state )
    {
        std::vector<std::string> names = s_names();
        // Left and right come from two separate stringize passes over the same names.
        std::vector<tessel::const_string> left = s_constStrings( names );
        std::vector<tessel::const_string> right = s_constStrings( names );
        std::vector<std::pair<std::size_t, std::size_t>> pairs = s_pairs( names.size() );

        s_compareAll( _state, left, right, pairs );
    }

    // Runs _body on a thread of its own, as a worker compares names: there comparisons never
    // merge, so equal names of two holders compare their texts every time.
    template<class F>
    void s_onWorker( F _body )
    {
        // join returns only after _body has finished. Lambdas that capture the caller's locals by
        // reference therefore see them alive.
        std::thread worker( _body );
        worker.join();
    }

    void equalityConstStringWorker( benchmark::State & _state )
    {
        std::vector<std::string> names = s_names();
        std::vector<tessel::const_string> left = s_constStrings( names );
        std::vector<tessel::const_string> right = s_constStrings( names );
        std::vector<std::pair<std::size_t, std::size_t>> pairs = s_pairs( names.size() );

        s_onWorker( [&] { s_compareAll( _state, left, right, pairs ); } );
    }

    void equalityStdString( benchmark::State & _state )
    {
        // Two separate copies of the names, so equal pairs compare texts held in different
        // strings.
        std::vector<std::string> left = s_names();
        std::vector<std::string> right = s_names();
        std::vector<std::pair<std::size_t, std::size_t>> pairs = s_pairs( left.size() );

        s_compareAll( _state, left, right, pairs );
    }

    void lookupKeyedVector( benchmark::State & _state )
    {
        std::vector<std::string> names = s_names();
        std::vector<tessel::const_string> keys = s_constStrings( names );
        // Probes are a separate stringize pass from the registered keys.
        std::vector<tessel::const_string> probes = s_constStrings( names );
        std::vector<std::size_t> order = s_order( names.size() );

        tessel::keyed_vector<tessel::const_string, int> registry;
        // The registry is filled before timing starts, so only lookups are measured.
        s_register( registry, keys );

        s_lookUpAll( _state, registry, probes, order );
    }

    // Keys and probes of their own, looked up on a worker: every hit compares the texts.
    void lookupKeyedVectorWorker( benchmark::State & _state )
    {
        std::vector<std::string> names = s_names();
        std::vector<tessel::const_string> keys = s_constStrings( names );
        std::vector<tessel::const_string> probes = s_constStrings( names );
        std::vector<std::size_t> order = s_order( names.size() );

        tessel::keyed_vector<tessel::const_string, int> registry;
        s_register( registry, keys );

        s_onWorker( [&] { s_lookUpAll( _state, registry, probes, order ); } );
    }

    // A lookup key on the stack: no copy and no merge, so every hit compares the texts.
    void lookupKeyedVectorLocalKey( benchmark::State & _state )
    {
        std::vector<std::string> names = s_names();
        std::vector<tessel::const_string> keys = s_constStrings( names );
        std::vector<std::size_t> order = s_order( names.size() );

        tessel::keyed_vector<tessel::const_string, int> registry;
        s_register( registry, keys );

        for( auto _ : _state )
        {
            int sum = 0;
            for( std::size_t i : order )
            {
                const std::string & name = names[i];
                // The holder and key are destroyed at the end of each pass, so every lookup also
                // pays for making its key.
                tessel::const_string_holder_local holder;
                tessel::const_string key;
                s_stringizeService.stringizeLocal( name.c_str(), name.size(), key, holder );
                sum += *registry.find( key );
            }
            benchmark::DoNotOptimize( sum );
        }
        _state.SetItemsProcessed( _state.iterations() * order.size() );
    }

    void lookupStdMap( benchmark::State & _state )
    {
        std::vector<std::string> names = s_names();
        std::vector<std::string> probes = s_names();
        std::vector<std::size_t> order = s_order( names.size() );

        std::map<std::string, int> registry;
        // The names are distinct, so every emplace inserts and the map holds all 400.
        for( std::size_t i = 0; i != names.size(); ++i )
        {
            registry.emplace( names[i], int( i ) );
        }

        for( auto _ : _state )
        {
            int sum = 0;
            for( std::size_t i : order )
            {
                // As with the keyed vector, every probe is present, so ->second is reached on a
                // hit.
                sum += registry.find( probes[i] )->second;
            }
            benchmark::DoNotOptimize( sum );
        }
        _state.SetItemsProcessed( _state.iterations() * order.size() );
    }
}

BENCHMARK( equalityConstString )->Name( "Equality/const_string" );
// The timed loop runs on another thread, so wall-clock time is reported.
BENCHMARK( equalityConstStringWorker )->Name( "Equality/const_string/worker thread" )->UseRealTime();
BENCHMARK( equalityStdString )->Name( "Equality/std::string" );
BENCHMARK( lookupKeyedVector )->Name( "Lookup/keyed_vector<const_string>" );
BENCHMARK( lookupKeyedVectorWorker )->Name( "Lookup/keyed_vector<const_string>/worker thread" )->UseRealTime();
BENCHMARK( lookupKeyedVectorLocalKey )->Name( "Lookup/keyed_vector<const_string>/local key" );
BENCHMARK( lookupStdMap )->Name( "Lookup/std::map<std::string>" );
