#pragma once

#include "Support/FuzzServices.h"

#include "Support/Codecs/TestInputStream.h"

#include "Codecs/Codec/CodecFactory.h"

#include "Interface/Codec/SoundCodecInterface.h"

#include "Kernel/Stringize/StringizeHelper.h"

#include <cstdlib>
#include <vector>

namespace Tavik
{
    // Prepares a sound decoder of T over the input, then decodes, seeks, tells and rewinds as a
    // sound buffer would, checking what the decoder promises: it never writes past the buffer
    // it is given, it delivers whole 16-bit samples of what its info describes, and positions
    // stay within the length.
    template<class T>
    void fuzzSoundDecoder( const std::uint8_t * _data, std::size_t _size, const char * _type )
    {
        ServiceProviderInterface * provider = fuzzProvider();
        TestServices::get().stringizeService();

        static DecoderFactoryInterfacePtr s_factory( new DecoderFactory<T>( provider, Helper::stringizeString( provider, _type, (std::size_t)-1 ) ) );

        SoundDecoderInterfacePtr decoder( static_cast<SoundDecoderInterface *>(s_factory->createDecoder().get()) );

        if( decoder->initialize() == false )
        {
            std::abort();
        }

        std::string bytes( reinterpret_cast<const char *>(_data), _size );

        if( decoder->prepareData( DovalineTest::testStream( bytes ) ) == false )
        {
            return;
        }

        const SoundCodecDataInfo * info = static_cast<const SoundCodecDataInfo *>(decoder->getCodecDataInfo());

        if( info->channels < 1 || info->channels > 2 || info->frequency == 0 || info->length < 0.f )
        {
            std::abort();
        }

        // A guard zone behind the chunk shows a write past its end.
        const std::size_t chunk = 4096;
        std::vector<unsigned char> buffer( chunk + 64, 0xA5 );

        std::size_t total = 0;

        for( int pass = 0; pass != 2; ++pass )
        {
            for( int step = 0; step != 256; ++step )
            {
                std::size_t count = decoder->decode( buffer.data(), chunk );

                for( std::size_t guard = chunk; guard != buffer.size(); ++guard )
                {
                    if( buffer[guard] != 0xA5 )
                    {
                        std::abort();
                    }
                }

                if( count > chunk || count % 2 != 0 )
                {
                    std::abort();
                }

                if( count == 0 )
                {
                    break;
                }

                total += count;
            }

            float position = decoder->tell();

            if( position < 0.f || position > info->length )
            {
                std::abort();
            }

            decoder->seek( info->length * 0.5f );
            decoder->seek( info->length + 1000.f );
            decoder->seek( -5.f );

            if( decoder->rewind() == false )
            {
                return;
            }
        }

        (void)total;
    }
}
