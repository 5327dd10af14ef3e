/*
 * Template helpers for codec tests. makeDecoder and makeEncoder each build a private factory on
 * the shared environment's provider, create and initialise one codec, and return null if
 * initialisation fails, so callers only need to test for null. The other helpers set image options
 * on a decoder, view its data info as image info, and copy one row out of a decoded buffer.
 */
#pragma once

#include "Support/Codecs/CodecsEnvironment.h"

#include "Codecs/Codec/CodecFactory.h"

#include "Interface/Codec/ImageCodecInterface.h"

#include <cstdint>
#include <vector>

namespace DovalineTest
{
    // An initialised decoder of T from a factory of its own.
    template<class T>
    Tavik::DecoderInterfacePtr makeDecoder( const char * _type )
    {
        Tavik::DecoderFactoryInterfacePtr factory( new Tavik::DecoderFactory<T>( CodecsEnvironment::provider(), CodecsEnvironment::cs( _type ) ) );

        Tavik::DecoderInterfacePtr decoder = factory->createDecoder();

        // A decoder whose initialize fails is dropped, and null is returned in its place.
        if( decoder->initialize() == false )
        {
            return nullptr;
        }

        return decoder;
    }

    // An encoder of T from a factory of its own, initialised with _stream and given _pitch.
    template<class T>
    Tavik::EncoderInterfacePtr makeEncoder( const char * _type, const Tavik::OutputStreamInterfacePtr & _stream, std::uint32_t _pitch )
    {
        Tavik::EncoderFactoryInterfacePtr factory( new Tavik::EncoderFactory<T>( CodecsEnvironment::provider(), CodecsEnvironment::cs( _type ) ) );
        Tavik::EncoderInterfacePtr encoder = factory->createEncoder();

        if( encoder->initialize( _stream ) == false )
        {
            return nullptr;
        }

        // Options are set only after initialize has succeeded. Only pitch is given; every other
        // field keeps its default.
        Tavik::ImageCodecOptions options;
        options.pitch = _pitch;
        encoder->setOptions( &options );

        return encoder;
    }

    inline const Tavik::ImageCodecDataInfo * imageInfo( const Tavik::DecoderInterfacePtr & _decoder )
    {
        // The static_cast assumes the decoder reports image data info, so this helper is meant for
        // image decoders.
        return static_cast<const Tavik::ImageCodecDataInfo *>(_decoder->getCodecDataInfo());
    }

    inline bool setImageOptions( const Tavik::DecoderInterfacePtr & _decoder, std::uint32_t _flags, std::uint32_t _pitch, std::uint32_t _channels )
    {
        Tavik::ImageCodecOptions options;
        options.flags = _flags;
        options.pitch = _pitch;
        options.channels = _channels;

        return _decoder->setOptions( &options );
    }

    // Row r of a decoded buffer: _count bytes from its start.
    inline std::vector<std::uint8_t> bufferRow( const std::vector<std::uint8_t> & _buffer, std::uint32_t _pitch, std::uint32_t _r, std::uint32_t _count )
    {
        // Row r starts at r * _pitch; with pitch 16, r 2 and count 12 it copies bytes 32 to 43.
        // The buffer must hold at least r * _pitch + _count bytes.
        return std::vector<std::uint8_t>( _buffer.begin() + _r * _pitch, _buffer.begin() + _r * _pitch + _count );
    }
}
