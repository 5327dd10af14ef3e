#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Codec/DecoderFactoryInterface.h"
#include "Interface/Codec/EncoderFactoryInterface.h"

#include "Foundation/String.h"
#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // Turns a codec type name ("pngImage", "oggSound") into a decoder or an encoder, and a file
    // extension into a codec type. A created decoder is the interface of its type's family.
    class CodecServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "CodecService" )

    public:
        virtual bool initialize() = 0;
        virtual void finalize() = 0;

    public:
        // A type that is present keeps its first factory.
        virtual void registerDecoder( const tessel::const_string & _type, const DecoderFactoryInterfacePtr & _factory ) = 0;
        virtual void unregisterDecoder( const tessel::const_string & _type ) = 0;

        virtual void registerEncoder( const tessel::const_string & _type, const EncoderFactoryInterfacePtr & _factory ) = 0;
        virtual void unregisterEncoder( const tessel::const_string & _type ) = 0;

    public:
        // Initialised; null on failure.
        virtual DecoderInterfacePtr createDecoder( const tessel::const_string & _type ) = 0;

        // Not initialised; null when the type is unknown.
        virtual EncoderInterfacePtr createEncoder( const tessel::const_string & _type ) = 0;

    public:
        // The extension without its dot, case-sensitive; false when it is present already.
        virtual bool registerCodecExt( const String & _ext, const tessel::const_string & _type ) = 0;

        // The type of the text after the path's last dot, or the empty const string.
        virtual const tessel::const_string & findCodecType( const tessel::const_string & _path ) const = 0;
    };
}

SERVICE_EXTERN( CodecService, Tavik::CodecServiceInterface )
