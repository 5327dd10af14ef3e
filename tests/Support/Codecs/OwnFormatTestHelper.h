#pragma once

#include "Support/Codecs/DecoderTestHelper.h"
#include "Support/StringOutput.h"

#include "Foundation/Factory/FactorableUnique.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace DovalineTest
{
    // Bytes 0 .. _size - 1 of a pattern that differs from level to level.
    inline std::string patternBytes( std::size_t _size, std::uint32_t _seed )
    {
        std::string bytes( _size, '\0' );

        for( std::size_t i = 0; i != _size; ++i )
        {
            bytes[i] = static_cast<char>((i * 131 + _seed * 17 + (i >> 7)) & 0xFF);
        }

        return bytes;
    }

    // The file an encoder of T writes for _buffer and _dataInfo; _result takes encode's answer.
    // _limit caps the bytes the output stream takes.
    template<class T>
    std::string encodeToString( const char * _type, const void * _buffer, const void * _dataInfo, std::size_t & _result, std::size_t _limit = std::string::npos )
    {
        Tavik::StringOutput * output = new Tavik::FactorableUnique<Tavik::StringOutput>( _limit );
        Tavik::OutputStreamInterfacePtr stream( output );

        Tavik::EncoderFactoryInterfacePtr factory( new Tavik::EncoderFactory<T>( CodecsEnvironment::provider(), CodecsEnvironment::cs( _type ) ) );
        Tavik::EncoderInterfacePtr encoder = factory->createEncoder();

        _result = encoder->initialize( stream ) == true ? encoder->encode( _buffer, _dataInfo ) : 0;

        return output->data;
    }

    // Every proper prefix of _file goes through _load without a crash; _load answers whether
    // the whole decode succeeded, which no prefix may claim.
    template<class F>
    void expectEveryPrefixFails( const std::string & _file, F _load )
    {
        for( std::size_t size = 0; size != _file.size(); ++size )
        {
            EXPECT_FALSE( _load( _file.substr( 0, size ) ) ) << "cut at " << size;
        }
    }
}
