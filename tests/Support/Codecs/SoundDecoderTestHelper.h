/*
 * Helpers for sound decoder tests. prepareSound builds a decoder of T over an in-memory stream of
 * a file, soundInfo reads its format, and decodeAll drains it into one string. They are used in
 * that order, since the decoder is handed out only after initialize and prepareData both succeed.
 */
#pragma once

#include "Support/Codecs/TestInputStream.h"

#include "Support/TestServices.h"

#include "Codecs/Codec/CodecFactory.h"

#include "Interface/Codec/SoundCodecInterface.h"

#include "Kernel/Stringize/StringizeHelper.h"

#include <string>

namespace DovalineTest
{
    inline tessel::const_string soundType( const char * _type )
    {
        Tavik::TestServices::get().stringizeService();

        return Tavik::Helper::stringizeString( Tavik::TestServices::get().provider(), _type, (std::size_t)-1 );
    }

    // An initialised sound decoder of T, prepared over a stream of _file; null when refused.
    template<class T>
    Tavik::SoundDecoderInterfacePtr prepareSound( const std::string & _file, const char * _type )
    {
        // This is static per T, so the factory and the type string of the first call serve every
        // later call with the same T.
        static Tavik::DecoderFactoryInterfacePtr s_factory( new Tavik::DecoderFactory<T>( Tavik::TestServices::get().provider(), soundType( _type ) ) );

        // The factory's decoder is cast to the sound interface, so T must produce one.
        Tavik::SoundDecoderInterfacePtr decoder( static_cast<Tavik::SoundDecoderInterface *>(s_factory->createDecoder().get()) );

        if( decoder->initialize() == false || decoder->prepareData( testStream( _file ) ) == false )
        {
            return nullptr;
        }

        return decoder;
    }

    inline const Tavik::SoundCodecDataInfo & soundInfo( const Tavik::SoundDecoderInterfacePtr & _decoder )
    {
        return *static_cast<const Tavik::SoundCodecDataInfo *>(_decoder->getCodecDataInfo());
    }

    // Decodes in chunks of _chunk bytes until a decode gives 0.
    inline std::string decodeAll( const Tavik::SoundDecoderInterfacePtr & _decoder, std::size_t _chunk = 4096 )
    {
        std::string out;
        std::string buffer( _chunk, '\0' );

        for( ;; )
        {
            std::size_t count = _decoder->decode( &buffer[0], buffer.size() );

            if( count == 0 )
            {
                return out;
            }

            out.append( buffer.data(), count );
        }
    }
}
